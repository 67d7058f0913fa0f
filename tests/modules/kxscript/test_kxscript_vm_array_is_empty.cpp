// "a.is_empty()" on an Array in a local slot, which the interpreter answers
// itself, gives what the method gives through the general call (on an
// untyped value, called by name), for every kind of Array.

#include "kxscript_script_fixture.h"

#include "modules/kxscript/kxscript_opcodes.h"

#include <algorithm>

namespace {

using KXScriptArrayIsEmptyTest = KXScriptScriptTest;

Variant call_one(const Ref<KXScript> &p_script, const char *p_function, const Variant &p_argument) {
	const Variant *args[1] = { &p_argument };
	Callable::CallError error;
	return p_script->call_method(p_function, args, 1, error);
}

TEST_F(KXScriptArrayIsEmptyTest, LocalAndGeneralFormsAgree) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"static func local_form(a: Array) -> bool:\n"
			"\tif a.is_empty():\n"
			"\t\treturn true\n"
			"\treturn false\n"
			"static func called_form(a: Array) -> bool:\n"
			"\treturn local_form(a)\n"
			"static func general_form(a) -> bool:\n"
			"\treturn a.is_empty()\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	const std::vector<int32_t> code = code_of(function(script, "local_form"));
	ASSERT_NE(std::find(code.begin(), code.end(), int32_t(OPC_CALL_BUILTIN_TYPE_VALIDATED)), code.end());

	Array read_only = Array({ 1 });
	read_only.make_read_only();
	Array empty_read_only;
	empty_read_only.make_read_only();
	Array typed;
	typed.set_typed(Variant::INT, StringName(), Variant());
	Array emptied = Array({ 1, 2 });
	emptied.clear();
	const struct Case {
		Array argument;
		bool expected;
	} cases[] = {
		{ Array(), true },
		{ Array({ 1 }), false },
		{ Array({ Array() }), false },
		{ read_only, false },
		{ empty_read_only, true },
		{ typed, true },
		{ emptied, true },
	};
	// Twice: the second run goes through the handler kept for the position.
	for (int run = 0; run < 2; run++) {
		for (const Case &test : cases) {
			// First inside the activation of a caller of the same script, so
			// the handler is chosen there.
			const Variant called = call_one(script, "called_form", test.argument);
			const Variant local = call_one(script, "local_form", test.argument);
			const Variant general = call_one(script, "general_form", test.argument);
			ASSERT_EQ(local.get_type(), Variant::BOOL);
			EXPECT_EQ(bool(local), test.expected) << stringify_element(test.argument, 0).utf8().get_data();
			EXPECT_EQ(called, local);
			EXPECT_EQ(bool(general), test.expected) << stringify_element(test.argument, 0).utf8().get_data();
		}
	}
	EXPECT_EQ(take_err(), "");
}

} // namespace

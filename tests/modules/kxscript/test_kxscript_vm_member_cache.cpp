// Member reads and writes by name on other KXScript instances: one
// instruction meets instances of several scripts, whose members of the same
// name differ in declared type and accessors; each access behaves as the
// general one would (conversion, refusal, setter, getter), whatever the
// instruction met before.

#include "kxscript_script_fixture.h"

#include "support/report_text.h"

namespace {

using KXScriptMemberCacheTest = KXScriptScriptTest;

Variant instance_of(const Ref<KXScript> &p_script) {
	Callable::CallError error;
	return p_script->_new(nullptr, 0, error);
}

Variant call_with(const Ref<KXScript> &p_script, const char *p_function, const Variant &p_first, const Variant &p_second) {
	const Variant *args[2] = { &p_first, &p_second };
	Callable::CallError error;
	return p_script->call_method(p_function, args, 2, error);
}

TEST_F(KXScriptMemberCacheTest, OneWriteAndReadFollowTheMemberOfEachScript) {
	Error error = FAILED;
	Ref<KXScript> typed = compile("var value: float = 0.5\n", &error);
	ASSERT_EQ(error, OK) << take_err();
	Ref<KXScript> untyped = compile("var value = 0\n", &error);
	ASSERT_EQ(error, OK) << take_err();
	Ref<KXScript> accessed = compile(
			"var log := []\n"
			"var value: int:\n"
			"\tset(v):\n"
			"\t\tlog.append(v)\n"
			"\t\tvalue = v * 10\n"
			"\tget:\n"
			"\t\treturn value + 1\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	Ref<KXScript> caller = compile(
			"static func put(o, v):\n"
			"\to.value = v\n"
			"\treturn o.value\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();

	const Variant a = instance_of(typed);
	const Variant b = instance_of(untyped);
	const Variant c = instance_of(accessed);
	struct Case {
		const Variant *object;
		Variant written;
		Variant read;
	} cases[] = {
		{ &a, 2.25, 2.25 },
		// An int given to a float member is converted on the way in.
		{ &a, 3, 3.0 },
		{ &b, "text", "text" },
		{ &b, 4, 4 },
		{ &c, 5, 51 },
		{ &a, 1.5, 1.5 },
		{ &c, 6, 61 },
		{ &b, 2.5, 2.5 },
	};
	for (const Case &test : cases) {
		const Variant result = call_with(caller, "put", *test.object, test.written);
		EXPECT_EQ(result, test.read) << String(test.written).utf8().get_data();
		EXPECT_EQ(result.get_type(), test.read.get_type()) << String(test.written).utf8().get_data();
	}
	Object *with_setter = c;
	ASSERT_NE(with_setter, nullptr);
	Array log;
	log.push_back(5);
	log.push_back(6);
	EXPECT_EQ(with_setter->get("log"), Variant(log));
	EXPECT_EQ(take_err(), "");

	// A value the declared type refuses leaves the member as it was.
	call_with(caller, "put", a, Array());
	EXPECT_EQ(report_heads(take_err()), std::vector<std::string>{ "SCRIPT ERROR: Cannot set member 'value' of a value of type 'RefCounted' to a value of type 'Array'." });
	Object *typed_object = a;
	EXPECT_EQ(typed_object->get("value"), Variant(1.5));
}

} // namespace

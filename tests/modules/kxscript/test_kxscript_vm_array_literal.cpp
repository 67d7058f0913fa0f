// Array literals and element reads at constant positions: an Array literal
// returned at once takes its elements without copying them, and gives what
// the same literal stored in a variable first gives; a literal of stack
// slots gives what one with a constant among them gives, and every empty
// literal is a new Array; a read at a constant position gives what the
// general read gives, faults included.

#include "kxscript_script_fixture.h"

#include "core/object/ref_counted.h"
#include "modules/kxscript/kxscript_opcodes.h"
#include "support/report_text.h"

#include <vector>

namespace {

using KXScriptArrayLiteralTest = KXScriptScriptTest;

Variant call_with(const Ref<KXScript> &p_script, const char *p_function, const std::vector<Variant> &p_args) {
	std::vector<const Variant *> args;
	for (const Variant &arg : p_args) {
		args.push_back(&arg);
	}
	Callable::CallError error;
	return p_script->call_method(p_function, args.data(), int(args.size()), error);
}

// Whether the function's code has an Array literal that the next
// instruction returns.
bool has_returned_literal(const std::vector<int32_t> &p_code) {
	for (size_t i = 0; i + 1 < p_code.size(); i++) {
		if (p_code[i] != OPC_CONSTRUCT_ARRAY) {
			continue;
		}
		const size_t next = i + 3 + size_t(p_code[i + 1]);
		if (next < p_code.size() && p_code[next] == OPC_RETURN) {
			return true;
		}
	}
	return false;
}

const char *const SOURCE =
		"static func pair(a, b) -> Array:\n"
		"\treturn [a, b]\n"
		"static func pair_stored(a, b) -> Array:\n"
		"\tvar r := [a, b]\n"
		"\treturn r\n"
		"static func twice(a) -> Array:\n"
		"\treturn [a, a]\n"
		"static func with_constant(a) -> Array:\n"
		"\treturn [a, 1]\n"
		"static func nested(a, b) -> Array:\n"
		"\treturn [[a], pair(a, b), b]\n"
		"static func nested_stored(a, b) -> Array:\n"
		"\tvar r := [[a], pair_stored(a, b), b]\n"
		"\treturn r\n"
		"static func local_kept(a) -> Array:\n"
		"\tvar kept := [a]\n"
		"\tvar out := [kept, a]\n"
		"\tkept.append(2)\n"
		"\treturn [out, kept]\n"
		"static func empties() -> Array:\n"
		"\tvar x := []\n"
		"\tvar y := []\n"
		"\tx.append(1)\n"
		"\treturn [x, y, []]\n"
		"static func stack_form(a, b) -> Array:\n"
		"\tvar one = 1\n"
		"\tvar r := [a, one, b]\n"
		"\treturn r\n"
		"static func general_form(a, b) -> Array:\n"
		"\tvar r := [a, 1, b]\n"
		"\treturn r\n"
		"static func into_element(a, b):\n"
		"\ta = [a, b]\n"
		"\treturn a\n"
		"static func first(t: Array):\n"
		"\treturn t[0]\n"
		"static func last(t: Array):\n"
		"\treturn t[-1]\n"
		"static func past_end(t: Array):\n"
		"\treturn t[5]\n"
		"static func at(t, i):\n"
		"\treturn t[i]\n";

TEST_F(KXScriptArrayLiteralTest, ReturnedLiteralsMatchStoredOnes) {
	Error error = FAILED;
	Ref<KXScript> script = compile(SOURCE, &error);
	ASSERT_EQ(error, OK) << take_err();
	ASSERT_TRUE(has_returned_literal(code_of(function(script, "pair"))));
	ASSERT_FALSE(has_returned_literal(code_of(function(script, "pair_stored"))));

	Ref<RefCounted> object;
	object.instantiate();
	const Array inner({ 1, "x" });
	const Variant held(object);
	const std::vector<std::vector<Variant>> cases = {
		{ 1, "x" },
		{ inner, held },
		{ Variant(), 2.5 },
		{ inner, inner },
		{ held, held },
	};
	const int references = object->get_reference_count();
	// Twice: the second run goes through the handlers kept for the positions.
	for (int run = 0; run < 2; run++) {
		for (const std::vector<Variant> &args : cases) {
			const std::vector<Variant> before = args;
			const Variant fast = call_with(script, "pair", args);
			EXPECT_EQ(fast, call_with(script, "pair_stored", args));
			EXPECT_EQ(call_with(script, "nested", args), call_with(script, "nested_stored", args));
			// The arguments stay with the caller, and the Array holds the
			// very instances handed in.
			EXPECT_EQ(args, before);
			if (args[0].get_type() == Variant::ARRAY) {
				EXPECT_TRUE(Array(Array(fast)[0]).is_same_instance(inner));
			}
			// Operands all on the stack, or a constant among them.
			const Variant stack = call_with(script, "stack_form", args);
			EXPECT_EQ(stack, call_with(script, "general_form", args));
			EXPECT_EQ(stack, Variant(Array({ args[0], 1, args[1] })));
			EXPECT_EQ(call_with(script, "into_element", args), Variant(Array({ args[0], args[1] })));
		}
		// Every empty literal is a new Array.
		const Array empties = call_with(script, "empties", {});
		EXPECT_EQ(empties, Array({ Array({ 1 }), Array(), Array() }));
		EXPECT_FALSE(Array(empties[1]).is_same_instance(empties[2]));
		EXPECT_EQ(object->get_reference_count(), references);
		EXPECT_EQ(call_with(script, "twice", { inner }), Variant(Array({ inner, inner })));
		EXPECT_EQ(call_with(script, "with_constant", { held }), Variant(Array({ held, 1 })));
		EXPECT_EQ(object->get_reference_count(), references);

		const Variant kept = call_with(script, "local_kept", { held });
		const Array expected_kept({ held, 2 });
		EXPECT_EQ(kept, Variant(Array({ Array({ expected_kept, held }), expected_kept })));
		EXPECT_EQ(object->get_reference_count(), references + 3);
	}
	EXPECT_EQ(object->get_reference_count(), references);
	EXPECT_EQ(inner, Array({ 1, "x" }));
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXScriptArrayLiteralTest, ConstantPositionReadsMatchTheGeneralRead) {
	Error error = FAILED;
	Ref<KXScript> script = compile(SOURCE, &error);
	ASSERT_EQ(error, OK) << take_err();

	Ref<RefCounted> object;
	object.instantiate();
	const Array inner({ 3 });
	const Array items({ Variant(object), "two", inner });
	const int references = object->get_reference_count();
	for (int run = 0; run < 2; run++) {
		EXPECT_EQ(call_with(script, "first", { items }), call_with(script, "at", { items, 0 }));
		EXPECT_EQ(call_with(script, "last", { items }), call_with(script, "at", { items, -1 }));
		EXPECT_TRUE(Array(call_with(script, "last", { items })).is_same_instance(inner));
		EXPECT_EQ(object->get_reference_count(), references);
	}
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(call_with(script, "past_end", { items }), Variant());
	const std::vector<std::string> fast_fault = report_heads(take_err());
	EXPECT_EQ(fast_fault, std::vector<std::string>{ "SCRIPT ERROR: Index 5 is out of bounds of the Array being read." });
	EXPECT_EQ(call_with(script, "at", { items, 5 }), Variant());
	EXPECT_EQ(report_heads(take_err()).size(), 1u);
}

} // namespace

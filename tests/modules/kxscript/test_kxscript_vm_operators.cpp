// Number operators on typed operands, which the interpreter computes in its
// own handlers (also together with the copy of the result that follows):
// each result equals the operator table's own evaluation of the same
// operands, overflow, division by zero and NaN included, also when the
// instruction runs a second time. Array element reads and temporaries
// handed to variables, which have handlers of their own too.

#include "kxscript_script_fixture.h"

#include "modules/kxscript/kxscript_opcodes.h"
#include "support/report_text.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using KXScriptOperatorTest = KXScriptScriptTest;

struct OperatorCase {
	const char *type_a;
	Variant a;
	const char *symbol;
	Variant::Operator op;
	const char *type_b;
	Variant b;
};

TEST_F(KXScriptOperatorTest, TypedNumberOperatorsMatchTheOperatorTable) {
	const int64_t max = std::numeric_limits<int64_t>::max();
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const OperatorCase cases[] = {
		{ "int", max, "+", Variant::OP_ADD, "int", int64_t(1) },
		{ "int", -max, "-", Variant::OP_SUBTRACT, "int", int64_t(2) },
		{ "int", max, "*", Variant::OP_MULTIPLY, "int", int64_t(2) },
		{ "int", int64_t(-3), "<", Variant::OP_LESS, "int", int64_t(2) },
		{ "int", int64_t(2), "<=", Variant::OP_LESS_EQUAL, "int", int64_t(2) },
		{ "int", int64_t(2), ">", Variant::OP_GREATER, "int", int64_t(2) },
		{ "int", int64_t(2), ">=", Variant::OP_GREATER_EQUAL, "int", int64_t(3) },
		{ "int", int64_t(7), "==", Variant::OP_EQUAL, "int", int64_t(7) },
		{ "int", int64_t(7), "!=", Variant::OP_NOT_EQUAL, "int", int64_t(7) },
		{ "float", 0.1, "+", Variant::OP_ADD, "float", 0.2 },
		{ "float", 1.5, "-", Variant::OP_SUBTRACT, "float", 4.0 },
		{ "float", 1e308, "*", Variant::OP_MULTIPLY, "float", 10.0 },
		{ "float", -1.0, "/", Variant::OP_DIVIDE, "float", 0.0 },
		{ "float", nan, "<", Variant::OP_LESS, "float", 1.0 },
		{ "float", 1.0, "<=", Variant::OP_LESS_EQUAL, "float", nan },
		{ "float", 2.5, ">", Variant::OP_GREATER, "float", 2.25 },
		{ "float", 2.5, ">=", Variant::OP_GREATER_EQUAL, "float", 2.5 },
		{ "int", int64_t(3), "+", Variant::OP_ADD, "float", 0.5 },
		{ "int", int64_t(3), "-", Variant::OP_SUBTRACT, "float", 0.5 },
		{ "int", int64_t(3), "*", Variant::OP_MULTIPLY, "float", 0.5 },
		{ "int", int64_t(1), "/", Variant::OP_DIVIDE, "float", 0.0 },
		{ "float", 0.5, "+", Variant::OP_ADD, "int", int64_t(3) },
		{ "float", 0.5, "-", Variant::OP_SUBTRACT, "int", int64_t(3) },
		{ "float", 0.5, "*", Variant::OP_MULTIPLY, "int", max },
		{ "float", 0.5, "/", Variant::OP_DIVIDE, "int", int64_t(4) },
	};

	std::string source;
	for (size_t i = 0; i < std::size(cases); i++) {
		const OperatorCase &c = cases[i];
		source += "static func case_" + std::to_string(i) + "(a: " + c.type_a + ", b: " + c.type_b + "):\n" +
				"\treturn a " + c.symbol + " b\n";
		// The result goes to a temporary the next instruction copies into
		// the variable.
		source += "static func stored_" + std::to_string(i) + "(a: " + c.type_a + ", b: " + c.type_b + "):\n" +
				"\tvar r := a " + c.symbol + " b\n" +
				"\treturn r\n";
	}
	Error error = FAILED;
	Ref<KXScript> script = compile(source.c_str(), &error);
	ASSERT_EQ(error, OK) << take_err();

	for (size_t i = 0; i < std::size(cases); i++) {
		const OperatorCase &c = cases[i];
		SCOPED_TRACE(std::string(c.type_a) + " " + c.symbol + " " + c.type_b + " (case " + std::to_string(i) + ")");
		const std::string name = "case_" + std::to_string(i);
		const std::vector<int32_t> code = code_of(function(script, name.c_str()));
		ASSERT_GE(code.size(), size_t(6));
		EXPECT_EQ(code[0], OPC_OPERATOR_VALIDATED);
		EXPECT_NE(code[5], OPC_ASSIGN);
		Variant expected;
		bool valid = false;
		Variant::evaluate(c.op, c.a, c.b, expected, valid);
		ASSERT_TRUE(valid);
		const std::string stored = "stored_" + std::to_string(i);
		const std::vector<int32_t> stored_code = code_of(function(script, stored.c_str()));
		ASSERT_GE(stored_code.size(), size_t(8));
		EXPECT_EQ(stored_code[0], OPC_OPERATOR_VALIDATED);
		EXPECT_EQ(stored_code[5], OPC_ASSIGN);
		EXPECT_EQ(stored_code[7], stored_code[3]);
		const Variant *args[2] = { &c.a, &c.b };
		for (int run = 0; run < 4; run++) {
			Callable::CallError call_error;
			const Variant result = script->call_method(StringName((run % 2 ? stored : name).c_str()), args, 2, call_error);
			ASSERT_EQ(call_error.error, Callable::CallError::CALL_OK);
			ASSERT_EQ(result.get_type(), expected.get_type());
			if (expected.get_type() == Variant::FLOAT && std::isnan(double(expected))) {
				EXPECT_TRUE(std::isnan(double(result)));
			} else {
				EXPECT_EQ(result, expected);
			}
		}
	}
	EXPECT_EQ(take_err(), "");
}

// The same operators with operands among the constants (on either side)
// and among the member variables, and with a member variable as the target
// of the copy that follows: every form gives the same results, on the first
// run and on the runs after it.
TEST_F(KXScriptOperatorTest, NumberOperatorsReachConstantAndMemberOperands) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"var m: float = 2.5\n"
			"var k: int = 10\n"
			"func forms(a: float, b: float, n: int) -> Array:\n"
			"\tvar r := a - 0.5\n"
			"\tvar s := 0.5 - b\n"
			"\tvar t := m - a\n"
			"\tm -= b\n"
			"\tk = k - n\n"
			"\treturn [r, s, t, m, k, a * 2.0 - b, n - 1, 2 - n, n < 2, 3 * n + k]\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	Callable::CallError call_error;
	const Variant object = script->_new(nullptr, 0, call_error);
	Object *owner = object;
	ASSERT_NE(owner, nullptr);
	const Variant a = 4.0;
	const Variant b = 1.5;
	const Variant n = int64_t(3);
	const Variant *args[3] = { &a, &b, &n };
	for (int run = 0; run < 3; run++) {
		SCOPED_TRACE("run " + std::to_string(run));
		const double m = 2.5 - 1.5 * (run + 1);
		const int64_t k = 10 - 3 * (run + 1);
		const Array result = owner->call_method("forms", args, 3, call_error);
		ASSERT_EQ(call_error.error, Callable::CallError::CALL_OK);
		const std::vector<Variant> expected = { 3.5, -1.0, 2.5 - 1.5 * run - 4.0, m, k, 6.5, int64_t(2), int64_t(-1), false, 9 + k };
		ASSERT_EQ(size_t(result.size()), expected.size());
		for (size_t i = 0; i < expected.size(); i++) {
			EXPECT_EQ(result[i], expected[i]) << "element " << i;
		}
	}
	EXPECT_EQ(take_err(), "");
}

// Element reads of typed Arrays held in variables: an index counts from
// the end when negative; one past either end is the script error of the
// read, on the first run of the instruction and on the runs after it.
TEST_F(KXScriptOperatorTest, ArrayElementReadsFromVariables) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"static func at(a: Array[float], i: int) -> float:\n"
			"\tvar x := a[i]\n"
			"\treturn x\n"
			"static func nested(a: Array[Array], i: int) -> Array:\n"
			"\tvar x := a[i]\n"
			"\treturn x\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	Array floats;
	floats.set_typed(Variant::FLOAT, StringName(), Variant());
	floats.push_back(0.5);
	floats.push_back(1.5);
	floats.push_back(2.5);
	struct Case {
		int64_t index;
		Variant expected;
		const char *error;
	};
	const Case cases[] = {
		{ 1, 1.5, "" },
		{ -1, 2.5, "" },
		{ -3, 0.5, "" },
		{ 3, 0.0, "SCRIPT ERROR: Index 3 is out of bounds of the Array being read." },
		{ -4, 0.0, "SCRIPT ERROR: Index -4 is out of bounds of the Array being read." },
	};
	for (int run = 0; run < 2; run++) {
		for (const Case &c : cases) {
			SCOPED_TRACE("index " + std::to_string(c.index) + ", run " + std::to_string(run));
			const Variant array = floats;
			const Variant index = c.index;
			const Variant *args[2] = { &array, &index };
			Callable::CallError call_error;
			EXPECT_EQ(script->call_method("at", args, 2, call_error), c.expected);
			const std::vector<std::string> heads = report_heads(take_err());
			EXPECT_EQ(heads.empty() ? std::string() : heads[0], std::string(c.error));
		}
	}
	Array inner;
	inner.push_back(7);
	Array outer;
	outer.set_typed(Variant::ARRAY, StringName(), Variant());
	outer.push_back(inner);
	const Variant array = outer;
	const Variant index = int64_t(0);
	const Variant *args[2] = { &array, &index };
	Callable::CallError call_error;
	for (int run = 0; run < 2; run++) {
		const Variant result = script->call_method("nested", args, 2, call_error);
		EXPECT_TRUE(Array(result).is_same_instance(inner));
	}
	EXPECT_EQ(take_err(), "");
}

// A temporary holding an object, copied into a typed variable and cleared
// right after: the variable holds the same object, and no reference is
// gained or lost on the way.
TEST_F(KXScriptOperatorTest, TemporariesHandedToVariablesKeepTheirReferences) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"class Box:\n"
			"\tvar v := 1\n"
			"static func make() -> Box:\n"
			"\treturn Box.new()\n"
			"static func pick(a: Array[Box], i: int) -> Box:\n"
			"\tvar b: Box = a[i]\n"
			"\tvar c: Box = a[i]\n"
			"\tb = c\n"
			"\treturn b\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	Callable::CallError call_error;
	const Variant box = script->call_method("make", nullptr, 0, call_error);
	RefCounted *object = Object::cast_to<RefCounted>(box.get_validated_object());
	ASSERT_NE(object, nullptr);
	Array boxes;
	boxes.set_typed(Variant::OBJECT, StringName("RefCounted"), box.get_validated_object()->get_script());
	boxes.push_back(box);
	const int baseline = object->get_reference_count();
	const Variant array = boxes;
	const Variant index = int64_t(-1);
	const Variant *args[2] = { &array, &index };
	for (int run = 0; run < 3; run++) {
		{
			const Variant picked = script->call_method("pick", args, 2, call_error);
			ASSERT_EQ(call_error.error, Callable::CallError::CALL_OK);
			EXPECT_EQ(picked.get_validated_object(), object);
			EXPECT_EQ(object->get_reference_count(), baseline + 1);
		}
		EXPECT_EQ(object->get_reference_count(), baseline);
	}
	EXPECT_EQ(take_err(), "");
}

// An operator's result copied into an untyped variable that holds a value of
// another type (a String, a float) replaces that value, on every run.
TEST_F(KXScriptOperatorTest, OperatorResultReplacesAValueOfAnotherType) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"static func f(a: int, b: int):\n"
			"\tvar r = \"text\"\n"
			"\tr = a + b\n"
			"\tvar s = 0.5\n"
			"\ts = a * b\n"
			"\tvar t = a\n"
			"\tt -= b\n"
			"\treturn [r, s, t]\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	const std::vector<int32_t> code = code_of(function(script, "f"));
	int fused_pairs = 0;
	for (size_t i = 0; i + 7 < code.size(); i++) {
		fused_pairs += code[i] == OPC_OPERATOR_VALIDATED && code[i + 5] == OPC_ASSIGN && code[i + 7] == code[i + 3];
	}
	EXPECT_GE(fused_pairs, 2);
	const Variant a = int64_t(3);
	const Variant b = int64_t(4);
	const Variant *args[2] = { &a, &b };
	for (int run = 0; run < 3; run++) {
		Callable::CallError call_error;
		const Array result = script->call_method("f", args, 2, call_error);
		ASSERT_EQ(call_error.error, Callable::CallError::CALL_OK);
		ASSERT_EQ(result.size(), 3);
		EXPECT_EQ(result[0].get_type(), Variant::INT);
		EXPECT_EQ(int64_t(result[0]), 7);
		EXPECT_EQ(result[1].get_type(), Variant::INT);
		EXPECT_EQ(int64_t(result[1]), 12);
		EXPECT_EQ(int64_t(result[2]), -1);
	}
	EXPECT_EQ(take_err(), "");
}

} // namespace

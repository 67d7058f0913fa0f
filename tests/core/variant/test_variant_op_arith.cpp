// The arithmetic operators: addition and subtraction, division, remainder,
// power, sign, shifts and bitwise operators, and the products of numbers,
// vectors and colours.

#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4i.h"
#include "core/variant/test_variant_op.h"

#include <cmath>
#include <limits>

namespace variant_op_test {

using VariantOpArithTest = VariantOpTest;

struct OpCase {
	Variant::Operator op;
	Variant a;
	Variant b;
	Variant expected;
};

// Each case through all three kinds: valid, with the expected value and
// type (NaN equal to NaN).
inline void expect_cases(const std::initializer_list<OpCase> &p_cases) {
	int index = 0;
	for (const OpCase &c : p_cases) {
		bool valid = false;
		const Variant result = op_all_kinds(c.op, c.a, c.b, &valid);
		EXPECT_TRUE(valid) << "case " << index;
		EXPECT_TRUE(result.deep_equal(c.expected, 0, true)) << "case " << index << ": " << utf8_text(result.stringify()) << " (" << utf8_text(Variant::get_type_name(result.get_type())) << ") expected " << utf8_text(c.expected.stringify());
		index++;
	}
}

// Each pair has no evaluator: invalid and Nil.
inline void expect_unregistered(const std::initializer_list<OpCase> &p_cases) {
	int index = 0;
	for (const OpCase &c : p_cases) {
		bool valid = true;
		const Variant result = op_eval(c.op, c.a, c.b, &valid);
		EXPECT_FALSE(valid) << "case " << index;
		EXPECT_EQ(result.get_type(), Variant::NIL) << "case " << index;
		index++;
	}
}

constexpr int64_t INT_MAX64 = std::numeric_limits<int64_t>::max();
constexpr int64_t INT_MIN64 = std::numeric_limits<int64_t>::min();
constexpr int32_t INT_MAX32 = std::numeric_limits<int32_t>::max();
constexpr int32_t INT_MIN32 = std::numeric_limits<int32_t>::min();

TEST_F(VariantOpArithTest, AdditionAndSubtraction) {
	expect_cases({
			{ Variant::OP_ADD, INT_MAX64, 1, INT_MIN64 },
			{ Variant::OP_SUBTRACT, INT_MIN64, 1, INT_MAX64 },
			{ Variant::OP_ADD, Vector2i(INT_MAX32, 0), Vector2i(1, 0), Vector2i(INT_MIN32, 0) },
			{ Variant::OP_SUBTRACT, Vector3i(INT_MIN32, 1, 2), Vector3i(1, 1, 1), Vector3i(INT_MAX32, 0, 1) },
			{ Variant::OP_ADD, 1, 0.5, 1.5 },
			{ Variant::OP_SUBTRACT, 1.5, 1, 0.5 },
			{ Variant::OP_ADD, "ab", StringName("cd"), "abcd" },
			{ Variant::OP_ADD, StringName("ab"), StringName("cd"), "abcd" },
			{ Variant::OP_ADD, StringName(), "x", "x" },
			{ Variant::OP_ADD, Color(0.5, 0.5, 0.5, 1), Color(0.5, 0.5, 0.5, 1), Color(1, 1, 1, 2) },
			{ Variant::OP_SUBTRACT, Quaternion(1, 2, 3, 4), Quaternion(1, 1, 1, 1), Quaternion(0, 1, 2, 3) },
			{ Variant::OP_ADD, Vector4(1, 2, 3, 4), Vector4(1, 1, 1, 1), Vector4(2, 3, 4, 5) },
	});
	expect_unregistered({
			{ Variant::OP_ADD, 1, "1", Variant() },
			{ Variant::OP_ADD, Vector2(), 1.0, Variant() },
			{ Variant::OP_ADD, Vector2(), Vector2i(), Variant() },
			{ Variant::OP_SUBTRACT, "a", "b", Variant() },
			{ Variant::OP_SUBTRACT, Array(), Array(), Variant() },
			{ Variant::OP_SUBTRACT, PackedByteArray(), PackedByteArray(), Variant() },
			{ Variant::OP_ADD, Array(), PackedByteArray(), Variant() },
			{ Variant::OP_ADD, PackedInt32Array(), PackedInt64Array(), Variant() },
			{ Variant::OP_ADD, Transform2D(), Transform2D(), Variant() },
	});
}

TEST_F(VariantOpArithTest, ArrayConcatenationKeepsSharedTyping) {
	Array ints_a;
	ints_a.set_typed(Variant::INT, StringName(), Variant());
	ints_a.push_back(1);
	Array ints_b;
	ints_b.set_typed(Variant::INT, StringName(), Variant());
	ints_b.push_back(2);
	const Array plain{ 3 };

	Variant sum = op_all_kinds(Variant::OP_ADD, ints_a, ints_b);
	const Array typed = sum;
	EXPECT_EQ(typed.get_typed_builtin(), (uint32_t)Variant::INT);
	EXPECT_TRUE(typed == Array({ 1, 2 }));
	EXPECT_FALSE(((Array)op_eval(Variant::OP_ADD, ints_a, plain)).is_typed());
	EXPECT_FALSE(((Array)op_eval(Variant::OP_ADD, plain, ints_a)).is_typed());
	EXPECT_EQ(ints_a.size(), 1);

	// The result is a new array; one held by the result Variant is released,
	// not changed.
	Array held{ 9 };
	Variant result = held;
	bool valid = false;
	Variant::evaluate(Variant::OP_ADD, Variant(plain), Variant(plain), result, valid);
	EXPECT_TRUE(valid);
	EXPECT_TRUE(held == Array({ 9 }));
	EXPECT_TRUE((Array)result == Array({ 3, 3 }));
}

TEST_F(VariantOpArithTest, PackedConcatenationLeavesTheOperandsAlone) {
	PackedInt32Array a;
	a.push_back(1);
	a.push_back(2);
	PackedInt32Array b;
	b.push_back(3);
	const Variant va = a;
	const Variant vb = b;
	PackedInt32Array expected = a;
	expected.push_back(3);
	expect_cases({
			{ Variant::OP_ADD, va, vb, expected },
			{ Variant::OP_ADD, va, PackedInt32Array(), a },
	});
	EXPECT_EQ(((PackedInt32Array)va).size(), 2);
	EXPECT_EQ(((PackedInt32Array)vb).size(), 1);
	PackedStringArray s;
	s.push_back("x");
	PackedStringArray ss = s;
	ss.push_back("x");
	expect_cases({ { Variant::OP_ADD, s, s, ss } });
}

TEST_F(VariantOpArithTest, Division) {
	expect_cases({
			{ Variant::OP_DIVIDE, INT_MIN64, -1, INT_MIN64 },
			{ Variant::OP_DIVIDE, 7, -2, -3 },
			{ Variant::OP_DIVIDE, -7, 2, -3 },
			{ Variant::OP_DIVIDE, 1.0, 0, INF },
			{ Variant::OP_DIVIDE, 1, 0.0, INF },
			{ Variant::OP_DIVIDE, 0.0, 0.0, QNAN },
			{ Variant::OP_DIVIDE, Vector2i(INT_MIN32, 5), -1, Vector2i(INT_MIN32, -5) },
			{ Variant::OP_DIVIDE, Vector2i(6, 9), (int64_t)4294967295LL, Vector2i(-6, -9) },
			{ Variant::OP_DIVIDE, Vector2i(3, 4), 2.0, Vector2(1.5, 2) },
			{ Variant::OP_DIVIDE, Vector2i(3, 4), QNAN, Vector2(NAN, NAN) },
			{ Variant::OP_DIVIDE, Vector3i(7, -7, 8), Vector3i(2, 2, -1), Vector3i(3, -3, -8) },
			{ Variant::OP_DIVIDE, Vector2(1, 1), 0, Vector2(INFINITY, INFINITY) },
			{ Variant::OP_DIVIDE, Quaternion(0, 0, 0, 1), 0, Quaternion(NAN, NAN, NAN, INFINITY) },
			{ Variant::OP_DIVIDE, Color(1, 1, 1, 1), 2, Color(0.5, 0.5, 0.5, 0.5) },
			{ Variant::OP_DIVIDE, Color(1, 1, 1, 1), Color(2, 4, 1, 2), Color(0.5, 0.25, 1, 0.5) },
	});
	Transform2D t;
	t.columns[2] = Vector2(2, 4);
	const Transform2D halved = op_all_kinds(Variant::OP_DIVIDE, t, 2);
	EXPECT_EQ(halved.columns[2], Vector2(1, 2));
	EXPECT_EQ(halved.columns[0], Vector2(0.5, 0));
	expect_unregistered({
			{ Variant::OP_DIVIDE, 2, Vector2(), Variant() },
			{ Variant::OP_DIVIDE, Vector2(), Vector2i(), Variant() },
			{ Variant::OP_DIVIDE, Rect2(), 2, Variant() },
	});
}

// The checked kind reports a zero integer divisor with its message in the
// result; nothing is printed.
TEST_F(VariantOpArithTest, ZeroIntegerDivisorsAreReportedByTheCheckedKind) {
	const OpCase failures[] = {
		{ Variant::OP_DIVIDE, 1, 0, "Division by zero error" },
		{ Variant::OP_DIVIDE, Vector2i(4, 6), Vector2i(2, 0), "Division by zero error" },
		{ Variant::OP_DIVIDE, Vector2i(6, 9), (int64_t)4294967296LL, "Division by zero error" },
		{ Variant::OP_DIVIDE, Vector2i(3, 4), -0.0, "Division by zero error" },
		{ Variant::OP_MODULE, 5, 0, "Modulo by zero error" },
		{ Variant::OP_MODULE, Vector3i(1, 2, 3), Vector3i(1, 0, 1), "Modulo by zero error" },
		{ Variant::OP_MODULE, Vector2i(7, 9), (int64_t)4294967296LL, "Modulo by zero error" },
	};
	for (const OpCase &c : failures) {
		Variant result = 12;
		bool valid = true;
		Variant::evaluate(c.op, c.a, c.b, result, valid);
		EXPECT_FALSE(valid);
		EXPECT_EQ(result.get_type(), Variant::STRING);
		EXPECT_EQ(utf8_text(result), utf8_text(c.expected));
	}
	EXPECT_EQ(take_err(), "");
}

// The validated and pointer kinds are handed to native callers: a zero
// divisor or the least value by -1 gives a defined value (0 for a zero
// divisor) and never traps.
TEST_F(VariantOpArithTest, ValidatedAndPointerKindsNeverTrapOnIntegerDivisors) {
	struct Case {
		Variant::Operator op;
		Variant a, b, expected;
	};
	const Case cases[] = {
		{ Variant::OP_DIVIDE, 5, 0, 0 },
		{ Variant::OP_MODULE, 5, 0, 0 },
		{ Variant::OP_DIVIDE, INT_MIN64, -1, INT_MIN64 },
		{ Variant::OP_MODULE, INT_MIN64, -1, 0 },
		{ Variant::OP_DIVIDE, Vector2i(INT_MIN32, 3), Vector2i(-1, 0), Vector2i(INT_MIN32, 0) },
		{ Variant::OP_MODULE, Vector2i(INT_MIN32, 3), Vector2i(-1, 0), Vector2i(0, 0) },
		{ Variant::OP_DIVIDE, Vector4i(1, 2, 3, 4), 0, Vector4i() },
		{ Variant::OP_MODULE, Vector4i(1, 2, 3, 4), (int64_t)4294967296LL, Vector4i() },
	};
	for (const Case &c : cases) {
		const Variant::Type ret = Variant::get_operator_return_type(c.op, c.a.get_type(), c.b.get_type());
		Variant validated = op_default(ret);
		Variant::get_validated_operator_evaluator(c.op, c.a.get_type(), c.b.get_type())(&c.a, &c.b, &validated);
		EXPECT_TRUE(validated.deep_equal(c.expected)) << utf8_text(validated.stringify());
		Variant a = c.a;
		Variant b = c.b;
		Variant native = op_default(ret);
		Variant::get_ptr_operator_evaluator(c.op, c.a.get_type(), c.b.get_type())(op_native(a), op_native(b), op_native(native));
		EXPECT_TRUE(native.deep_equal(c.expected)) << utf8_text(native.stringify());
	}
}

TEST_F(VariantOpArithTest, IntegerVectorDivisionByVectorGivesTheResultItsType) {
	const Variant a = Vector2i(8, 9);
	const Variant b = Vector2i(2, 3);
	Variant result = "not a vector";
	Variant::get_validated_operator_evaluator(Variant::OP_DIVIDE, Variant::VECTOR2I, Variant::VECTOR2I)(&a, &b, &result);
	EXPECT_TRUE(result.deep_equal(Vector2i(4, 3)));
	result = 1.5;
	Variant::get_validated_operator_evaluator(Variant::OP_MODULE, Variant::VECTOR2I, Variant::VECTOR2I)(&a, &b, &result);
	EXPECT_TRUE(result.deep_equal(Vector2i(0, 0)));
}

TEST_F(VariantOpArithTest, Remainder) {
	expect_cases({
			{ Variant::OP_MODULE, -7, 3, -1 },
			{ Variant::OP_MODULE, 7, -3, 1 },
			{ Variant::OP_MODULE, -7, -3, -1 },
			{ Variant::OP_MODULE, INT_MIN64, -1, 0 },
			{ Variant::OP_MODULE, Vector2i(5, -5), Vector2i(3, 3), Vector2i(2, -2) },
			{ Variant::OP_MODULE, Vector4i(INT_MIN32, 7, -7, 0), -1, Vector4i(0, 0, 0, 0) },
			{ Variant::OP_MODULE, Vector4i(9, 9, 9, 9), Vector4i(2, -1, 4, -5), Vector4i(1, 0, 1, 4) },
			{ Variant::OP_MODULE, Vector2i(7, 9), (int64_t)4294967300LL, Vector2i(3, 1) },
			{ Variant::OP_MODULE, Vector2i(7, 9), (int64_t)4294967295LL, Vector2i(0, 0) },
	});
	expect_unregistered({
			{ Variant::OP_MODULE, 1.5, 1.0, Variant() },
			{ Variant::OP_MODULE, 3, 1.0, Variant() },
			{ Variant::OP_MODULE, 3, Vector2i(), Variant() },
	});
}

TEST_F(VariantOpArithTest, PowerSignShiftsAndBits) {
	const Variant nil;
	expect_cases({
			{ Variant::OP_POWER, 2, 10, 1024 },
			{ Variant::OP_POWER, 2, -1, 0 },
			{ Variant::OP_POWER, -2, 3, -8 },
			{ Variant::OP_POWER, -1, -3, -1 },
			{ Variant::OP_POWER, 0, 0, 1 },
			{ Variant::OP_POWER, 2, 62, (int64_t)4611686018427387904LL },
			{ Variant::OP_POWER, 4, 0.5, 2.0 },
			{ Variant::OP_POWER, 2.0, -1, 0.5 },
			{ Variant::OP_POWER, -8.0, 0.5, QNAN },
			{ Variant::OP_NEGATE, INT_MIN64, nil, INT_MIN64 },
			{ Variant::OP_NEGATE, Vector2i(INT_MIN32, 1), nil, Vector2i(INT_MIN32, -1) },
			{ Variant::OP_NEGATE, 0.0, nil, -0.0 },
			{ Variant::OP_NEGATE, Color(0.25, 0.5, 1, 1), nil, Color(0.75, 0.5, 0, 0) },
			{ Variant::OP_NEGATE, Plane(Vector3(0, 1, 0), 5), nil, Plane(Vector3(0, -1, 0), -5) },
			{ Variant::OP_NEGATE, Quaternion(1, -2, 3, 4), nil, Quaternion(-1, 2, -3, -4) },
			{ Variant::OP_POSITIVE, Vector3(1, 2, 3), nil, Vector3(1, 2, 3) },
			{ Variant::OP_POSITIVE, -4, nil, -4 },
			{ Variant::OP_SHIFT_LEFT, 1, 63, INT_MIN64 },
			{ Variant::OP_SHIFT_LEFT, 1, 64, 1 },
			{ Variant::OP_SHIFT_LEFT, 1, -1, INT_MIN64 },
			{ Variant::OP_SHIFT_RIGHT, 5, 65, 2 },
			{ Variant::OP_SHIFT_RIGHT, -8, 1, -4 },
			{ Variant::OP_SHIFT_RIGHT, -1, 63, -1 },
			{ Variant::OP_BIT_NEGATE, 0, nil, -1 },
			{ Variant::OP_BIT_AND, 12, 10, 8 },
			{ Variant::OP_BIT_OR, 12, 10, 14 },
			{ Variant::OP_BIT_XOR, 12, 10, 6 },
	});
	// -0.0 is kept as such (deep equality does not tell it from 0.0).
	EXPECT_TRUE(std::signbit((double)op_eval(Variant::OP_NEGATE, 0.0, nil)));
	expect_unregistered({
			{ Variant::OP_NEGATE, 1, 1, Variant() },
			{ Variant::OP_NEGATE, Rect2(), nil, Variant() },
			{ Variant::OP_BIT_AND, true, true, Variant() },
			{ Variant::OP_SHIFT_LEFT, Vector2i(), 1, Variant() },
			{ Variant::OP_POWER, Vector2(), 2, Variant() },
	});
}

// An int power that is infinite, NaN or outside the int range converts to
// the least int rather than through an undefined cast.
TEST_F(VariantOpArithTest, OutOfRangeIntegerPowersGiveTheLeastInt) {
	expect_cases({
			{ Variant::OP_POWER, 0, -1, INT_MIN64 },
			{ Variant::OP_POWER, 2, 63, INT_MIN64 },
			{ Variant::OP_POWER, -2, 63, INT_MIN64 },
			{ Variant::OP_POWER, 10, 400, INT_MIN64 },
			{ Variant::OP_POWER, -10, 401, INT_MIN64 },
	});
}

TEST_F(VariantOpArithTest, NumberProducts) {
	expect_cases({
			{ Variant::OP_MULTIPLY, INT_MAX64, 2, -2 },
			{ Variant::OP_MULTIPLY, INT_MIN64, -1, INT_MIN64 },
			{ Variant::OP_MULTIPLY, 3, 0.5, 1.5 },
			{ Variant::OP_MULTIPLY, Vector2i(INT_MAX32, 1), 2, Vector2i(-2, 2) },
			{ Variant::OP_MULTIPLY, (int64_t)4294967299LL, Vector3i(1, 2, 3), Vector3i(3, 6, 9) },
			{ Variant::OP_MULTIPLY, Vector3i(16777217, 0, 0), 1.0, Vector3(16777216, 0, 0) },
			{ Variant::OP_MULTIPLY, 0.5, Vector2i(3, -4), Vector2(1.5, -2) },
			{ Variant::OP_MULTIPLY, Color(1, 1, 1, 1), 0.5, Color(0.5, 0.5, 0.5, 0.5) },
			{ Variant::OP_MULTIPLY, 2, Quaternion(0, 0, 0, 1), Quaternion(0, 0, 0, 2) },
			{ Variant::OP_MULTIPLY, Vector2(INFINITY, 1), 0.0, Vector2(NAN, 0) },
			{ Variant::OP_MULTIPLY, Vector3(1, 2, 3), Vector3(2, 2, -1), Vector3(2, 4, -3) },
			{ Variant::OP_MULTIPLY, Vector4i(INT_MAX32, 2, 3, 4), Vector4i(2, 2, 2, 2), Vector4i(-2, 4, 6, 8) },
			{ Variant::OP_MULTIPLY, Color(0.5, 1, 1, 0.5), Color(0.5, 0.5, 1, 0.5), Color(0.25, 0.5, 1, 0.25) },
	});
	// The number is rounded once to a 32-bit float.
	const int64_t big = ((int64_t)1 << 60) + ((int64_t)1 << 36) + 1;
	EXPECT_EQ(((Vector2)op_all_kinds(Variant::OP_MULTIPLY, big, Vector2(1, 0))).x, std::ldexp(1.0f, 60) + std::ldexp(1.0f, 37));
	const double scale = 1.0 + std::ldexp(1.0, -24) + std::ldexp(1.0, -50);
	EXPECT_EQ(((Vector2)op_all_kinds(Variant::OP_MULTIPLY, scale, Vector2(3, 0))).x, 3.0f + std::ldexp(1.0f, -21));

	Transform2D t;
	t.columns[2] = Vector2(10, 20);
	EXPECT_EQ(((Transform2D)op_all_kinds(Variant::OP_MULTIPLY, t, 2)).columns[2], Vector2(20, 40));
	Transform3D t3;
	t3.origin = Vector3(1, 2, 3);
	EXPECT_EQ(((Transform3D)op_all_kinds(Variant::OP_MULTIPLY, t3, 2.0)).origin, Vector3(2, 4, 6));
	expect_unregistered({
			{ Variant::OP_MULTIPLY, 2, Transform2D(), Variant() },
			{ Variant::OP_MULTIPLY, Vector2(), Vector2i(), Variant() },
			{ Variant::OP_MULTIPLY, true, 2, Variant() },
			{ Variant::OP_MULTIPLY, Rect2(), 2, Variant() },
	});
}

} // namespace variant_op_test

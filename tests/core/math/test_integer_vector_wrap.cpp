#include "core/math/vector2i.h"
#include "core/math/vector3i.h"
#include "core/math/vector4i.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <cstdint>

// Integer vector arithmetic is 32-bit two's complement: overflow wraps, in
// the C++ operators and in script operators alike (no undefined behaviour,
// which the sanitizer build would stop on).

TEST(IntegerVectorWrapTest, OperatorsWrapOnOverflow) {
	EXPECT_EQ(Vector2i(INT32_MAX, 1) + Vector2i(1, 1), Vector2i(INT32_MIN, 2));
	EXPECT_EQ(Vector2i(INT32_MIN, 0) - Vector2i(1, 0), Vector2i(INT32_MAX, 0));
	EXPECT_EQ(Vector2i(65536, 3) * Vector2i(65536, 3), Vector2i(0, 9));
	EXPECT_EQ(Vector2i(INT32_MAX, 2) * 2, Vector2i(-2, 4));
	EXPECT_EQ(-Vector2i(INT32_MIN, 5), Vector2i(INT32_MIN, -5));

	EXPECT_EQ(Vector3i(INT32_MAX, 0, 1) + Vector3i(1, 0, 1), Vector3i(INT32_MIN, 0, 2));
	EXPECT_EQ(Vector3i(0, INT32_MIN, 0) - Vector3i(0, 1, 0), Vector3i(0, INT32_MAX, 0));
	EXPECT_EQ(Vector3i(0, 0, 1 << 30) * 4, Vector3i(0, 0, 0));
	EXPECT_EQ(-Vector3i(INT32_MIN, 1, 0), Vector3i(INT32_MIN, -1, 0));

	EXPECT_EQ(Vector4i(1, 2, 3, INT32_MAX) + Vector4i(0, 0, 0, 1), Vector4i(1, 2, 3, INT32_MIN));
	EXPECT_EQ(Vector4i(INT32_MIN, 0, 0, 0) - Vector4i(1, 0, 0, 0), Vector4i(INT32_MAX, 0, 0, 0));
	EXPECT_EQ(Vector4i(0, 0, 65536, 0) * Vector4i(0, 0, 65536, 0), Vector4i(0, 0, 0, 0));
	EXPECT_EQ(-Vector4i(0, 0, 0, INT32_MIN), Vector4i(0, 0, 0, INT32_MIN));
}

TEST(IntegerVectorWrapTest, ScriptOperatorsWrapOnOverflow) {
	struct Case {
		Variant::Operator op;
		Variant a;
		Variant b;
		Variant expected;
	};
	const Case cases[] = {
		{ Variant::OP_ADD, Vector2i(INT32_MAX, 0), Vector2i(1, 0), Vector2i(INT32_MIN, 0) },
		{ Variant::OP_SUBTRACT, Vector3i(INT32_MIN, 0, 0), Vector3i(1, 0, 0), Vector3i(INT32_MAX, 0, 0) },
		{ Variant::OP_MULTIPLY, Vector4i(65536, 1, 1, 1), Vector4i(65536, 1, 1, 1), Vector4i(0, 1, 1, 1) },
		{ Variant::OP_MULTIPLY, Vector2i(INT32_MAX, 1), int64_t(2), Vector2i(-2, 2) },
		{ Variant::OP_NEGATE, Vector3i(INT32_MIN, 0, 0), Variant(), Vector3i(INT32_MIN, 0, 0) },
	};
	for (const Case &c : cases) {
		Variant result;
		bool valid = false;
		Variant::evaluate(c.op, c.a, c.b, result, valid);
		EXPECT_TRUE(valid) << Variant::get_operator_name(c.op).utf8().get_data();
		EXPECT_EQ(result, c.expected) << Variant::get_operator_name(c.op).utf8().get_data();
	}
}

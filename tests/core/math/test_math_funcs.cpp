#include "core/math/math_funcs.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MathFuncs, EaseCurves) {
	struct Case {
		double x, curve, expected;
	};
	const Case cases[] = {
		{ 0.25, 2, 0.0625 },
		{ 0.25, 0.5, 0.4375 }, // 1 - 0.75^2
		{ 0.25, -2, 0.125 },
		{ 0.75, -2, 0.875 },
		{ 2, 1, 1 }, // x clamped to 1
		{ -1, 3, 0 }, // x clamped to 0
		{ 0.5, 0, 0 },
		{ 0.5, NAN, 0 },
	};
	for (const Case &c : cases) {
		EXPECT_DOUBLE_EQ(Math::ease(c.x, c.curve), c.expected) << c.x << " " << c.curve;
	}
}

TEST(MathFuncs, ApproximateEqualityIsRelativeToTheFirstOperand) {
	EXPECT_TRUE(Math::is_equal_approx(1000.0f, 1000.009f));
	EXPECT_FALSE(Math::is_equal_approx(0.0f, 0.00002f));
	EXPECT_TRUE(Math::is_equal_approx(INFINITY, INFINITY));
	EXPECT_FALSE(Math::is_equal_approx(NAN, NAN));
	EXPECT_TRUE(Math::is_same(NAN, NAN));
	EXPECT_FALSE(Math::is_same(0.0f, NAN));
}

TEST(MathFuncs, PositiveModuloTakesTheSignOfTheDivisor) {
	EXPECT_EQ(Math::fposmod(-1.0f, 3.0f), 2.0f);
	EXPECT_EQ(Math::fposmod(5.0f, 3.0f), 2.0f);
	EXPECT_EQ(Math::fposmod(1.0f, -3.0f), -2.0f);
	float z = Math::fposmod(-3.0f, 3.0f);
	EXPECT_EQ(z, 0.0f);
	EXPECT_FALSE(std::signbit(z));
}

TEST(MathFuncs, SnappingRoundsHalvesUp) {
	EXPECT_EQ(Math::snapped(0.5, 1.0), 1.0);
	EXPECT_EQ(Math::snapped(-0.5, 1.0), 0.0);
	EXPECT_EQ(Math::snapped(2.5, 0.0), 2.5);
	EXPECT_EQ(Math::snapped(7.0, 5.0), 5.0);
}

TEST(MathFuncs, ClampedInverseTrigonometry) {
	EXPECT_EQ(Math::acos(1.5f), 0.0f);
	EXPECT_EQ(Math::acos(-1.5f), (float)Math_PI);
	EXPECT_EQ(Math::asin(2.0f), (float)(Math_PI / 2));
	EXPECT_EQ(Math::asin(-2.0f), (float)(-Math_PI / 2));
}

TEST(MathFuncs, AngleInterpolationTakesTheShortWay) {
	const float a = Math::deg_to_rad(170.0f);
	const float b = Math::deg_to_rad(-170.0f);
	EXPECT_NEAR(Math::abs(Math::lerp_angle(a, b, 0.5f)), (float)Math_PI, 1e-5);
}

TEST(MathFuncs, CubicInTimeUsesFixedWeightsForZeroTimes) {
	// With every time 0 the weights are 0, 0.5, 1, 0, 1, 0.5: a1 = pre,
	// a2 = (from + to) / 2, a3 = post, b1 = pre, b2 = post.
	float r = Math::cubic_interpolate_in_time(2.0f, 4.0f, 10.0f, 20.0f, 0.3f, 0.0f, 0.0f, 0.0f);
	EXPECT_TRUE(Math::is_finite(r));
	EXPECT_FLOAT_EQ(r, 15.0f);
	// Uniform times reproduce the ends.
	EXPECT_FLOAT_EQ(Math::cubic_interpolate_in_time(2.0f, 4.0f, 0.0f, 6.0f, 0.0f, 1.0f, -1.0f, 2.0f), 2.0f);
	EXPECT_FLOAT_EQ(Math::cubic_interpolate_in_time(2.0f, 4.0f, 0.0f, 6.0f, 1.0f, 1.0f, -1.0f, 2.0f), 4.0f);
}

#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/vector2i.h"
#include "core/math/vector3i.h"
#include "core/math/vector4i.h"
#include "math_test_support.h"

#include <type_traits>

using Vector3ReportTest = math_test::ReportTest;

static_assert(std::is_trivially_copyable_v<Vector2> && std::is_trivially_copyable_v<Vector2i>);
static_assert(std::is_trivially_copyable_v<Vector3> && std::is_trivially_copyable_v<Vector3i>);
static_assert(std::is_trivially_copyable_v<Vector4> && std::is_trivially_copyable_v<Vector4i>);
static_assert(std::is_standard_layout_v<Vector3>);

TEST(Vector, LayoutAndAxisIndexing) {
	Vector3 v(1, 2, 3);
	EXPECT_EQ(v[Vector3::AXIS_X], 1);
	EXPECT_EQ(v[Vector3::AXIS_Z], 3);
	const float *raw = reinterpret_cast<const float *>(&v);
	EXPECT_EQ(raw[1], 2);
	Vector4i w(1, 2, 3, 4);
	EXPECT_EQ(w[Vector4i::AXIS_W], 4);
	Vector2 size(3, 4);
	EXPECT_EQ(size.width, 3);
	EXPECT_EQ(size.height, 4);
}

TEST(Vector, ApproximateEquality) {
	EXPECT_TRUE(Vector2(1000, 0).is_equal_approx(Vector2(1000.009f, 0)));
	EXPECT_FALSE(Vector2(0, 0).is_equal_approx(Vector2(0.00002f, 0)));
	EXPECT_TRUE(Vector2(INFINITY, 0).is_equal_approx(Vector2(INFINITY, 0)));
	EXPECT_FALSE(Vector3(NAN, 0, 0).is_equal_approx(Vector3(NAN, 0, 0)));
	EXPECT_TRUE(Vector3(NAN, 0, 0).is_same(Vector3(NAN, 0, 0)));
	EXPECT_FALSE(Vector3(NAN, 0, 0).is_same(Vector3(0, 0, 0)));
	EXPECT_TRUE(Vector4(0.000009f, -0.000009f, 0, 0).is_zero_approx());
	EXPECT_FALSE(Vector4(0.00001f, 0, 0, 0).is_zero_approx());
	EXPECT_FALSE(Vector3(0, INFINITY, 0).is_finite());
}

TEST(Vector, NormalisationNeverYieldsNaN) {
	EXPECT_EQ(Vector3(0, 0, 0).normalized(), Vector3(0, 0, 0));
	EXPECT_EQ(Vector3(INFINITY, 1, 0).normalized(), Vector3(0, 0, 0));
	EXPECT_EQ(Vector2(NAN, 1).normalized(), Vector2(0, 0));
	EXPECT_EQ(Vector4(0, 0, 0, 0).normalized(), Vector4(0, 0, 0, 0));
	EXPECT_EQ(Vector2(3, 4).normalized(), Vector2(0.6f, 0.8f));
	Vector3 v(0, 5, 0);
	v.normalize();
	EXPECT_EQ(v, Vector3(0, 1, 0));
	// The squared length is compared with a tolerance of 0.001.
	EXPECT_TRUE(Vector2(1.0004f, 0).is_normalized());
	EXPECT_FALSE(Vector2(1.001f, 0).is_normalized());
}

TEST(Vector, Snapping) {
	EXPECT_EQ(Vector2(1, 1.5f).snappedf(1), Vector2(1, 2));
	EXPECT_EQ(Vector2(-0.5f, 2.5f).snapped(Vector2(1, 0)), Vector2(0, 2.5f));
	EXPECT_EQ(Vector3(0.26f, 0.74f, -0.26f).snappedf(0.5f), Vector3(0.5f, 0.5f, -0.5f));
	EXPECT_EQ(Vector2i(7, -7).snappedi(5), Vector2i(5, -5));
	EXPECT_EQ(Vector3i(7, 8, 2).snapped(Vector3i(4, 0, 4)), Vector3i(8, 8, 4));
	EXPECT_EQ(Vector4i(2, 3, 6, 7).snappedi(4), Vector4i(4, 4, 8, 8));
}

TEST(Vector, PositiveModulo) {
	EXPECT_EQ(Vector2(-1, 5).posmod(3), Vector2(2, 2));
	EXPECT_EQ(Vector2(1, -5).posmod(-3), Vector2(-2, -2));
	Vector2 z = Vector2(-3, 0).posmod(3);
	EXPECT_FALSE(std::signbit(z.x));
	EXPECT_FALSE(std::signbit(z.y));
	EXPECT_EQ(Vector3(-1, 5, 7).posmodv(Vector3(3, 3, -4)), Vector3(2, 2, -1));
}

TEST(Vector, MoveTowardAndLimitLength) {
	EXPECT_EQ(Vector2(0, 0).move_toward(Vector2(3, 4), 10), Vector2(3, 4));
	EXPECT_EQ(Vector2(0, 0).move_toward(Vector2(3, 4), 1), Vector2(0.6f, 0.8f));
	EXPECT_EQ(Vector3(1, 1, 1).move_toward(Vector3(1, 1, 1.000005f), 0), Vector3(1, 1, 1.000005f));
	EXPECT_EQ(Vector3(0, 0, 0).move_toward(Vector3(0, 0, 2), -1), Vector3(0, 0, -1));

	EXPECT_EQ(Vector2(3, 4).limit_length(0), Vector2(0, 0));
	EXPECT_EQ(Vector2(0, 0).limit_length(0), Vector2(0, 0));
	EXPECT_EQ(Vector3(0, 3, 4).limit_length(1), Vector3(0, 0.6f, 0.8f));
	EXPECT_EQ(Vector3(0, 0.3f, 0.4f).limit_length(1), Vector3(0, 0.3f, 0.4f));
}

TEST(Vector, DirectionalOperations) {
	EXPECT_FLOAT_EQ(Vector2(1, 0).angle_to(Vector2(0, 1)), (float)(Math_PI / 2));
	EXPECT_FLOAT_EQ(Vector2(1, 0).angle_to(Vector2(0, -1)), (float)(-Math_PI / 2));
	EXPECT_FLOAT_EQ(Vector2(1, 1).angle_to_point(Vector2(1, 3)), (float)(Math_PI / 2));
	EXPECT_FLOAT_EQ(Vector2(2, 3).cross(Vector2(4, 5)), -2);
	EXPECT_EQ(Vector3(1, 0, 0).cross(Vector3(0, 1, 0)), Vector3(0, 0, 1));
	EXPECT_COMPONENTS_NEAR(Vector2(1, 0).rotated((float)(Math_PI / 2)), Vector2(0, 1), 2, 1e-7);

	const Vector2 v(3, -4), n(0, 1);
	EXPECT_EQ(v.slide(n), Vector2(3, 0));
	EXPECT_EQ(v.reflect(n), Vector2(-3, -4));
	EXPECT_EQ(v.bounce(n), Vector2(3, 4));
	EXPECT_EQ(Vector3(2, 2, 0).project(Vector3(2, 0, 0)), Vector3(2, 0, 0));
	EXPECT_EQ(Vector3(1, 2, 3).direction_to(Vector3(1, 2, 5)), Vector3(0, 0, 1));
	EXPECT_FLOAT_EQ(Vector4(1, 1, 1, 1).distance_to(Vector4(2, 2, 2, 2)), 2);
	// Rotation about an axis.
	EXPECT_COMPONENTS_NEAR(Vector3(1, 0, 0).rotated(Vector3(0, 0, 1), (float)(Math_PI / 2)), Vector3(0, 1, 0), 3, 1e-6);
}

TEST(Vector, OctahedralRoundTrip) {
	const Vector3 dirs[] = {
		Vector3(0, 0, 1), Vector3(0, 0, -1), Vector3(1, 0, 0), Vector3(0, -1, 0),
		Vector3(1, 2, 3).normalized(), Vector3(-1, 2, -3).normalized(), Vector3(0.3f, -0.5f, -0.8f).normalized(),
		Vector3(-0.9f, -0.1f, -0.2f).normalized()
	};
	for (const Vector3 &d : dirs) {
		Vector2 e = d.octahedron_encode();
		EXPECT_GE(e.x, 0.0f);
		EXPECT_LE(e.x, 1.0f);
		EXPECT_GE(e.y, 0.0f);
		EXPECT_LE(e.y, 1.0f);
		EXPECT_COMPONENTS_NEAR(Vector3::octahedron_decode(e), d, 3, 2e-6);
	}
	EXPECT_EQ(Vector3(0, 0, 1).octahedron_encode(), Vector2(0.5f, 0.5f));
	EXPECT_EQ(Vector3::octahedron_decode(Vector2(NAN, 0)), Vector3(0, 0, 0));
}

TEST(Vector, TangentEncodingCarriesTheSign) {
	const Vector3 dirs[] = { Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, -1, 0), Vector3(0, 0, -1), Vector3(1, -2, 0.5f).normalized() };
	for (const Vector3 &d : dirs) {
		Vector2 pos = d.octahedron_tangent_encode(1.0f);
		Vector2 neg = d.octahedron_tangent_encode(-1.0f);
		EXPECT_GT(pos.y, 0.5f);
		EXPECT_LT(neg.y, 0.5f);
		EXPECT_EQ(pos.x, neg.x);
		EXPECT_EQ(d.octahedron_tangent_encode(0.0f).y, pos.y);
	}
}

TEST(Vector, CubicInterpolationInTime) {
	const Vector3 a(0, 0, 0), b(1, 2, 3), pre(-1, -2, -3), post(2, 4, 6);
	EXPECT_EQ(a.cubic_interpolate_in_time(b, pre, post, 0, 1, -1, 2), a);
	EXPECT_COMPONENTS_NEAR(a.cubic_interpolate_in_time(b, pre, post, 1, 1, -1, 2), b, 3, 1e-6);
	// Collinear evenly spaced points give the linear blend.
	EXPECT_COMPONENTS_NEAR(a.cubic_interpolate_in_time(b, pre, post, 0.5f, 1, -1, 2), Vector3(0.5f, 1, 1.5f), 3, 1e-6);
	Vector2 z = Vector2(0, 0).cubic_interpolate_in_time(Vector2(1, 1), Vector2(-1, 0), Vector2(5, 5), 0.5f, 0, 0, 0);
	EXPECT_TRUE(z.is_finite());
}

TEST(Vector, PlainComponentOperations) {
	EXPECT_EQ(Vector3(-1.5f, 2.5f, 0).abs(), Vector3(1.5f, 2.5f, 0));
	EXPECT_EQ(Vector3(-1.5f, 2.5f, 0).floor(), Vector3(-2, 2, 0));
	EXPECT_EQ(Vector3(-1.5f, 2.5f, 0).ceil(), Vector3(-1, 3, 0));
	EXPECT_EQ(Vector3(-1.5f, 2.5f, 0).round(), Vector3(-2, 3, 0));
	EXPECT_EQ(Vector3(-1.5f, 2.5f, 0).sign(), Vector3(-1, 1, 0));
	EXPECT_EQ(Vector2(1, 5).min(Vector2(3, 2)), Vector2(1, 2));
	EXPECT_EQ(Vector2i(1, 5).max(Vector2i(3, 2)), Vector2i(3, 5));
	EXPECT_EQ(Vector2(0, 10).lerp(Vector2(10, 20), 0.25f), Vector2(2.5f, 12.5f));
	EXPECT_EQ(Vector4(1, 2, 3, 4) * 2 - Vector4(1, 1, 1, 1), Vector4(1, 3, 5, 7));
	EXPECT_EQ(Vector3i(-4, 6, 8) / 2, Vector3i(-2, 3, 4));
	EXPECT_EQ(Vector2(Vector2i(3, -4)), Vector2(3, -4));
	EXPECT_EQ(Vector3i(Vector3(1.9f, -1.9f, 0)), Vector3i(1, -1, 0));
}

TEST_F(Vector3ReportTest, AnyPerpendicular) {
	EXPECT_EQ(Vector3(0, 0, 5).get_any_perpendicular(), Vector3(0, 1, 0));
	EXPECT_EQ(Vector3(0, 5, 0).get_any_perpendicular(), Vector3(0, 0, -1));
	Vector3 p = Vector3(3, 1, 2).get_any_perpendicular();
	EXPECT_NEAR(p.dot(Vector3(3, 1, 2)), 0, 1e-6);
	EXPECT_TRUE(p.is_normalized());
	EXPECT_TRUE(take_reports().empty());

	EXPECT_EQ(Vector3(0, 0.000001f, 0).get_any_perpendicular(), Vector3(0, 0, 0));
	std::vector<math_test::Report> r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Condition \"is_zero_approx()\" is true. Returning: Vector3(0, 0, 0)");
	EXPECT_EQ(r[0].detail, "The Vector3 must not be zero.");
}

// Float vectors truncate to integer vectors with one defined result for every
// component, NaN and values beyond 32 bits included.
TEST(Vector, IntegerVectorsFromFloatsSaturate) {
	const double nan = std::nan("");
	EXPECT_EQ(Vector2i(Vector2(-2.9f, 2.9f)), Vector2i(-2, 2));
	EXPECT_EQ(Vector3i(Vector3(nan, 1e20, -1e20)), Vector3i(0, INT32_MAX, INT32_MIN));
	EXPECT_EQ(Vector4i(Vector4(INFINITY, -INFINITY, 3e9, 7.5f)), Vector4i(INT32_MAX, INT32_MIN, INT32_MAX, 7));
	EXPECT_EQ(Rect2i(Rect2(0.5f, nan, 1e30, -1.5f)), Rect2i(0, 0, INT32_MAX, -1));
	static_assert(Math::truncate_to_int64(-9.5e18) == INT64_MIN);
	static_assert(Math::truncate_to_int64(9.2e18) == int64_t(9.2e18));
}

#include "core/math/basis.h"
#include "math_test_support.h"

namespace quaternion_test {
Quaternion rz(float a) { return Quaternion(Vector3(0, 0, 1), a); }
} // namespace quaternion_test

TEST(Quaternion, ProductComposesLikeBases) {
	const Quaternion a = Quaternion::from_euler(Vector3(0.3f, -0.7f, 1.1f));
	const Quaternion b(Vector3(1, 2, 3).normalized(), 0.9f);
	EXPECT_BASIS_NEAR(Basis(a * b), Basis(a) * Basis(b), 1e-6);
	const Vector3 v(1, -2, 0.5f);
	EXPECT_COMPONENTS_NEAR(a.xform(v), Basis(a).xform(v), 3, 1e-6);
	EXPECT_COMPONENTS_NEAR(a.xform_inv(a.xform(v)), v, 3, 1e-6);
	EXPECT_EQ(a.inverse(), Quaternion(-a.x, -a.y, -a.z, a.w));
	EXPECT_FLOAT_EQ(Quaternion(1, 2, 3, 4).dot(Quaternion(2, 0, 1, 1)), 9);
	EXPECT_TRUE(Quaternion(1, 2, 3, 4).normalized().is_normalized());
}

TEST(Quaternion, SlerpTakesTheShortestPath) {
	const Quaternion expected(0, 0, 0.2474040f, 0.9689124f);
	const Quaternion r = quaternion_test::rz(0.2f).slerp(quaternion_test::rz(1.4f), 0.25f);
	EXPECT_COMPONENTS_NEAR(r, expected, 4, 1e-6);
	EXPECT_COMPONENTS_NEAR(quaternion_test::rz(0.2f).slerp(-quaternion_test::rz(1.4f), 0.25f), expected, 4, 1e-6);
	const Quaternion q = Quaternion::from_euler(Vector3(0.1f, 0.2f, 0.3f));
	EXPECT_EQ(q.slerp(q, 0.3f), q * 0.7f + q * 0.3f); // The linear branch.
	EXPECT_COMPONENTS_NEAR(q.slerp(quaternion_test::rz(2), 0), q, 4, 1e-6);
	EXPECT_COMPONENTS_NEAR(q.slerp(quaternion_test::rz(2), 1), quaternion_test::rz(2), 4, 1e-6);
}

TEST(Quaternion, SlerpniKeepsTheLongArc) {
	const Quaternion a = quaternion_test::rz(0.2f), b = quaternion_test::rz(1.4f);
	EXPECT_COMPONENTS_NEAR(a.slerpni(b, 0.25f), a.slerp(b, 0.25f), 4, 1e-6);
	const Quaternion long_way = a.slerpni(-b, 0.25f);
	EXPECT_FALSE(long_way.is_equal_approx(a.slerp(-b, 0.25f)));
	EXPECT_FALSE(long_way.is_equal_approx(-a.slerp(-b, 0.25f)));
	EXPECT_NEAR(long_way.length(), 1.0f, 1e-5);
	EXPECT_EQ(a.slerpni(a, 0.5f), a); // |dot| > 0.9999 returns this.
}

TEST(Quaternion, LogExpAxisAngle) {
	const Vector3 axis(0.6f, 0, 0.8f);
	const Quaternion q(axis, 0.7f);
	EXPECT_COMPONENTS_NEAR(q.log(), Quaternion(0.42f, 0, 0.56f, 0), 4, 1e-6);
	EXPECT_COMPONENTS_NEAR(Quaternion(0.42f, 0, 0.56f, 0).exp(), q, 4, 1e-6);
	EXPECT_EQ(Quaternion(0.000001f, 0, 0, 0).exp(), Quaternion());
	EXPECT_EQ(Quaternion(0, 0, 0, 0).exp(), Quaternion());
	EXPECT_EQ(Quaternion(INFINITY, 0, 0, 0).exp(), Quaternion());
	EXPECT_EQ(Quaternion().log(), Quaternion(0, 0, 0, 0));
	EXPECT_EQ(Quaternion(0, 0, 0, -1).log(), Quaternion(0, 0, 0, 0));

	EXPECT_COMPONENTS_NEAR(q.get_axis(), axis, 3, 1e-6);
	EXPECT_NEAR(q.get_angle(), 0.7f, 1e-6);
	EXPECT_EQ(Quaternion(0.001f, 0.002f, 0, 0.999995f).get_axis(), Vector3(0.001f, 0.002f, 0));
	EXPECT_EQ(Quaternion(0, 0, 0, 2).get_angle(), 0.0f);
	EXPECT_EQ(Quaternion(0, 0, 0, -2).get_angle(), 6.2831855f);
	EXPECT_NEAR(quaternion_test::rz(0.2f).angle_to(quaternion_test::rz(1.4f)), 1.2f, 1e-5);
	EXPECT_EQ(Quaternion(Vector3(), 1.0f), Quaternion(0, 0, 0, 0));
}

TEST(Quaternion, EulerConstructionIsYXZ) {
	const Vector3 e(0.3f, -0.7f, 1.1f);
	EXPECT_COMPONENTS_NEAR(Quaternion::from_euler(e), Basis::from_euler(e, EULER_ORDER_YXZ).get_quaternion(), 4, 1e-6);
	EXPECT_COMPONENTS_NEAR(Quaternion::from_euler(e).get_euler(), e, 3, 1e-5);
	EXPECT_COMPONENTS_NEAR(Quaternion::from_euler(e).get_euler(EULER_ORDER_ZYX), Basis::from_euler(e).get_euler(EULER_ORDER_ZYX), 3, 1e-5);
}

TEST(Quaternion, ShortestArc) {
	EXPECT_EQ(Quaternion(Vector3(0, 0, 2), Vector3(0, 0, 5)), Quaternion());
	const Quaternion half(Vector3(1, 0, 0), Vector3(-1, 0, 0));
	EXPECT_EQ(half.w, 0.0f);
	EXPECT_NEAR(Vector3(half.x, half.y, half.z).dot(Vector3(1, 0, 0)), 0, 1e-7);
	EXPECT_COMPONENTS_NEAR(half.xform(Vector3(1, 0, 0)), Vector3(-1, 0, 0), 3, 1e-6);
	const Vector3 a(1, 2, 3), b(-2, 0.5f, 1);
	const Quaternion arc(a, b);
	EXPECT_TRUE(arc.is_normalized());
	EXPECT_COMPONENTS_NEAR(arc.xform(a.normalized()), b.normalized(), 3, 1e-6);
}

TEST(Quaternion, SphericalCubicInterpolation) {
	const Quaternion pre = quaternion_test::rz(-0.5f), from = quaternion_test::rz(0), to = quaternion_test::rz(0.5f), post = quaternion_test::rz(1.0f);
	EXPECT_COMPONENTS_NEAR(from.spherical_cubic_interpolate(to, pre, post, 0), from, 4, 1e-6);
	EXPECT_COMPONENTS_NEAR(from.spherical_cubic_interpolate(to, pre, post, 1), to, 4, 1e-6);
	// Evenly spaced rotations about one axis interpolate uniformly.
	EXPECT_COMPONENTS_NEAR(from.spherical_cubic_interpolate(to, pre, post, 0.5f), quaternion_test::rz(0.25f), 4, 1e-6);
	EXPECT_COMPONENTS_NEAR(from.spherical_cubic_interpolate_in_time(to, pre, post, 0.5f, 1, -1, 2), quaternion_test::rz(0.25f), 4, 1e-6);
	// Inputs are normalised and flipped onto one hemisphere first.
	EXPECT_COMPONENTS_NEAR((from * 2.0f).spherical_cubic_interpolate(-to, pre, -post, 0.5f), quaternion_test::rz(0.25f), 4, 1e-6);

	const float times[][3] = { { 0, -1, 2 }, { 1, 0, 2 }, { 1, -1, 1 }, { 1, -1, 0 } };
	for (const auto &t : times) {
		EXPECT_TRUE(from.spherical_cubic_interpolate_in_time(to, pre, post, 0.3f, t[0], t[1], t[2]).is_finite());
	}
}

TEST(Quaternion, Comparisons) {
	EXPECT_TRUE(Quaternion(0, 0, 0, 1).is_equal_approx(Quaternion(0.000001f, 0, 0, 1)));
	EXPECT_FALSE(Quaternion(0, 0, 0, 1).is_equal_approx(Quaternion(0.0001f, 0, 0, 1)));
	EXPECT_TRUE(Quaternion(NAN, 0, 0, 1).is_same(Quaternion(NAN, 0, 0, 1)));
	EXPECT_FALSE(Quaternion(NAN, 0, 0, 1).is_finite());
}

#include "core/math/transform_2d.h"
#include "math_test_support.h"

#include <type_traits>

static_assert(std::is_trivially_copyable_v<Transform2D>);

namespace transform_2d_test {
void expect_identity(const Transform2D &p_t, float p_tol) {
	EXPECT_COMPONENTS_NEAR(p_t.columns[0], Vector2(1, 0), 2, p_tol);
	EXPECT_COMPONENTS_NEAR(p_t.columns[1], Vector2(0, 1), 2, p_tol);
	EXPECT_COMPONENTS_NEAR(p_t.columns[2], Vector2(0, 0), 2, p_tol);
}
} // namespace transform_2d_test

TEST(Transform2D, AffineInverse) {
	const Transform2D t(0.3f, Vector2(2, 3), 0.1f, Vector2(5, -4));
	transform_2d_test::expect_identity(t * t.affine_inverse(), 2e-6f);
	transform_2d_test::expect_identity(t.affine_inverse() * t, 2e-6f);
	const Transform2D r(1.2f, Vector2(3, 4));
	transform_2d_test::expect_identity(r * r.inverse(), 1e-6f);
	const Vector2 p(7, 8);
	EXPECT_COMPONENTS_NEAR(t.affine_inverse().xform(t.xform(p)), p, 2, 1e-5);
	EXPECT_COMPONENTS_NEAR(r.xform_inv(r.xform(p)), p, 2, 1e-5);
}

TEST(Transform2D, Decomposition) {
	const Transform2D mirrored(Vector2(2, 0), Vector2(0, -3), Vector2());
	EXPECT_EQ(mirrored.get_scale(), Vector2(2, -3));
	EXPECT_EQ(mirrored.get_rotation(), 0);
	EXPECT_EQ(mirrored.get_skew(), 0);

	const Transform2D t(0.3f, Vector2(2, 3), 0.1f, Vector2(5, -4));
	EXPECT_NEAR(t.get_rotation(), 0.3f, 1e-6);
	EXPECT_COMPONENTS_NEAR(t.get_scale(), Vector2(2, 3), 2, 1e-6);
	EXPECT_NEAR(t.get_skew(), 0.1f, 1e-6);
	EXPECT_EQ(Transform2D(Vector2(1, 0), Vector2(2, 0), Vector2()).get_skew(), 0); // Singular.
}

TEST(Transform2D, RotationAndScaleSetters) {
	Transform2D t;
	t.set_scale(Vector2(2, 3));
	t.set_rotation((float)(Math_PI / 2));
	EXPECT_COMPONENTS_NEAR(t.columns[0], Vector2(0, 2), 2, 1e-6);
	EXPECT_COMPONENTS_NEAR(t.columns[1], Vector2(-3, 0), 2, 1e-6);
	EXPECT_EQ(t.columns[2], Vector2(0, 0));

	Transform2D bad(Vector2(1, 0), Vector2(NAN, 1), Vector2());
	bad.set_scale(Vector2(2, 2));
	EXPECT_EQ(bad.columns[1], Vector2(0, 0));
	EXPECT_EQ(bad.columns[0], Vector2(2, 0));
}

TEST(Transform2D, LocalAndParentVariants) {
	const Transform2D t(Vector2(1, 0), Vector2(0, 1), Vector2(1, 1));
	EXPECT_EQ(t.scaled(Vector2(2, 3)).columns[2], Vector2(2, 3));
	EXPECT_EQ(t.scaled_local(Vector2(2, 3)).columns[2], Vector2(1, 1));
	EXPECT_EQ(t.scaled_local(Vector2(2, 3)).columns[1], Vector2(0, 3));
	EXPECT_EQ(t.rotated_local(1.0f).columns[2], Vector2(1, 1));
	EXPECT_COMPONENTS_NEAR(t.rotated((float)(Math_PI / 2)).columns[2], Vector2(-1, 1), 2, 1e-6);
	EXPECT_EQ(t.translated(Vector2(2, 0)).columns[2], Vector2(3, 1));
	const Transform2D r((float)(Math_PI / 2), Vector2(1, 1));
	EXPECT_COMPONENTS_NEAR(r.translated_local(Vector2(2, 0)).columns[2], Vector2(1, 3), 2, 1e-6);

	const Transform2D skewed(0.4f, Vector2(2, 5), 0.3f, Vector2(1, 2));
	const Transform2D o = skewed.orthonormalized();
	EXPECT_TRUE(o.columns[0].is_normalized());
	EXPECT_TRUE(o.columns[1].is_normalized());
	EXPECT_NEAR(o.columns[0].dot(o.columns[1]), 0, 1e-6);
	EXPECT_EQ(o.columns[2], Vector2(1, 2));
}

TEST(Transform2D, InterpolationTakesTheShortWay) {
	const Transform2D a(Math::deg_to_rad(170.0f), Vector2());
	const Transform2D b(Math::deg_to_rad(-170.0f), Vector2(10, 0));
	const Transform2D mid = a.interpolate_with(b, 0.5f);
	EXPECT_NEAR(Math::abs(mid.get_rotation()), (float)Math_PI, 1e-5);
	EXPECT_COMPONENTS_NEAR(mid.columns[2], Vector2(5, 0), 2, 1e-6);

	const Transform2D s1(0, Vector2(1, 1), 0, Vector2());
	const Transform2D s3(0, Vector2(3, -3), 0, Vector2());
	EXPECT_COMPONENTS_NEAR(s1.interpolate_with(s3, 0.5f).get_scale(), Vector2(2, -1), 2, 1e-6);
	EXPECT_TRUE(s1.interpolate_with(s3, 0).is_equal_approx(s1));
}

TEST(Transform2D, ConformalityAndComparisons) {
	EXPECT_TRUE(Transform2D(0.7f, Vector2(2, 2), 0, Vector2(3, 3)).is_conformal());
	EXPECT_TRUE(Transform2D(0.7f, Vector2(2, -2), 0, Vector2()).is_conformal());
	EXPECT_FALSE(Transform2D(0.7f, Vector2(2, 3), 0, Vector2()).is_conformal());
	EXPECT_FALSE(Transform2D(0.7f, Vector2(2, 2), 0.2f, Vector2()).is_conformal());

	Transform2D n;
	n.columns[2].x = NAN;
	EXPECT_TRUE(n.is_same(n));
	EXPECT_FALSE(n.is_equal_approx(n));
	EXPECT_FALSE(n.is_finite());
	EXPECT_FALSE(n == n);
}

TEST(Transform2D, LookingAtKeepsOriginAndDropsScale) {
	const Transform2D t(0.5f, Vector2(2, 3), 0, Vector2(1, 1));
	const Transform2D l = t.looking_at(Vector2(1, 5));
	EXPECT_NEAR(l.get_rotation(), (float)(Math_PI / 2), 1e-5);
	EXPECT_COMPONENTS_NEAR(l.get_scale(), Vector2(1, 1), 2, 1e-5);
	EXPECT_EQ(l.columns[2], Vector2(1, 1));
}

TEST(Transform2D, CompositionMapsThroughTheRightOperandFirst) {
	const Transform2D move(0, Vector2(10, 0));
	const Transform2D turn((float)(Math_PI / 2), Vector2());
	EXPECT_COMPONENTS_NEAR((turn * move).xform(Vector2(0, 0)), Vector2(0, 10), 2, 1e-5);
	EXPECT_COMPONENTS_NEAR((move * turn).xform(Vector2(1, 0)), Vector2(10, 1), 2, 1e-6);
	EXPECT_COMPONENTS_NEAR(turn.basis_xform(Vector2(1, 0)), Vector2(0, 1), 2, 1e-6);
	EXPECT_FLOAT_EQ(Transform2D(0, Vector2(2, 3), 0, Vector2()).determinant(), 6);
}

#include "core/math/transform_interpolator.h"
#include "math_test_support.h"

namespace transform_interpolator_test {
const float quarter = (float)(Math_PI / 2);
Basis ry(float a) { return Basis(Vector3(0, 1, 0), a); }
} // namespace transform_interpolator_test

TEST(TransformInterpolator, TwoDimensionalFlipSnapsTheBasis) {
	const Transform2D prev(0.3f, Vector2(10, 0));
	const Transform2D curr(Vector2(1, 0), Vector2(0, -1), Vector2(20, 10)); // Determinant -1.
	for (float f : { 0.0f, 0.25f, 0.9f }) {
		Transform2D r;
		TransformInterpolator::interpolate_transform_2d(prev, curr, r, f);
		EXPECT_EQ(r.columns[0], curr.columns[0]);
		EXPECT_EQ(r.columns[1], curr.columns[1]);
		EXPECT_COMPONENTS_NEAR(r.columns[2], Vector2(10 + 10 * f, 10 * f), 2, 1e-5);
	}
	Transform2D r;
	const Transform2D same_sign(1.2f, Vector2(2, 2), 0, Vector2(4, 4));
	TransformInterpolator::interpolate_transform_2d(prev, same_sign, r, 0);
	EXPECT_TRUE(r.is_equal_approx(prev));
	TransformInterpolator::interpolate_transform_2d(prev, same_sign, r, 0.5f);
	EXPECT_TRUE(r.is_equal_approx(prev.interpolate_with(same_sign, 0.5f)));
}

TEST(TransformInterpolator, SlerpClassification) {
	using namespace transform_interpolator_test;
	Quaternion q;
	EXPECT_EQ(TransformInterpolator::test_basis_for_slerp(ry(0.4f), q), 1);
	EXPECT_COMPONENTS_NEAR(q, ry(0.4f).get_quaternion(), 4, 1e-6);
	EXPECT_EQ(TransformInterpolator::test_basis_for_slerp(ry(0.4f) * Basis::from_scale(Vector3(1, 2, 1)), q), 2);
	EXPECT_EQ(TransformInterpolator::test_basis_for_slerp(Basis(1, 0.2f, 0, 0, 1, 0, 0, 0, 1), q), 0); // Skew.
	EXPECT_EQ(TransformInterpolator::test_basis_for_slerp(Basis::from_scale(Vector3(1, 1, -1)), q), 0); // Reflection.
	EXPECT_EQ(TransformInterpolator::test_basis_for_slerp(Basis(0, 0, 0, 0, 0, 0, 0, 0, 0), q), 0);

	const Basis m(0, -1, 0, 1, 0, 0, 0, 0, 1); // A quarter turn about z.
	EXPECT_COMPONENTS_NEAR(TransformInterpolator::basis_to_quaternion_unchecked(m), m.get_quaternion(), 4, 1e-7);
	EXPECT_EQ(TransformInterpolator::basis_to_quaternion_unchecked(Basis::from_scale(Vector3(-1, -1, 1))), Quaternion(0, 0, 1, 0));

	Basis b(2, 0, 0, 0, 0, 0, 0, 0, 3);
	Vector3 lengths = TransformInterpolator::basis_orthonormalize_with_scale(b);
	EXPECT_EQ(lengths, Vector3(2, 0, 3));
	EXPECT_EQ(b.get_column(0), Vector3(1, 0, 0));
	EXPECT_EQ(b.get_column(1), Vector3(0, 0, 0));
}

TEST(TransformInterpolator, RotationMethod) {
	using namespace transform_interpolator_test;
	Transform3D r;
	const Transform3D prev(Basis(), Vector3(1, 2, 3));
	const Transform3D curr(ry(quarter), Vector3(3, 2, 1));
	TransformInterpolator::interpolate_transform_3d(prev, curr, r, 0.5f);
	EXPECT_BASIS_NEAR(r.basis, ry(quarter / 2), 1e-6);
	EXPECT_EQ(r.origin, Vector3(2, 2, 2));

	TransformInterpolator::interpolate_transform_3d(prev, curr, r, 0);
	EXPECT_EQ(r.origin, prev.origin);
	EXPECT_BASIS_NEAR(r.basis, prev.basis, 1e-6);

	// Equal rotations take the linear method and return the same basis.
	TransformInterpolator::interpolate_transform_3d(curr, curr, r, 0.3f);
	EXPECT_EQ(r.basis, curr.basis);
}

TEST(TransformInterpolator, ScaledRotationMethod) {
	using namespace transform_interpolator_test;
	Transform3D r;
	const Transform3D prev(Basis::from_scale(Vector3(2, 2, 2)), Vector3());
	const Transform3D curr(Basis(Vector3(0, 0, 1), quarter) * Basis::from_scale(Vector3(4, 4, 4)), Vector3());
	TransformInterpolator::interpolate_transform_3d(prev, curr, r, 0.5f);
	EXPECT_BASIS_NEAR(r.basis, Basis(Vector3(0, 0, 1), quarter / 2) * Basis::from_scale(Vector3(3, 3, 3)), 2e-6);

	// Non-uniform scale of an orthogonal basis: column lengths move linearly.
	const Transform3D stretched(ry(0.3f) * Basis::from_scale(Vector3(1, 2, 1)), Vector3());
	for (float f : { 0.25f, 0.5f, 1.0f }) {
		TransformInterpolator::interpolate_transform_3d(Transform3D(ry(1.3f), Vector3()), stretched, r, f);
		EXPECT_NEAR(r.basis.get_column(1).length(), 1 + f, 1e-5);
		EXPECT_NEAR(r.basis.get_column(0).length(), 1, 1e-5);
	}
}

TEST(TransformInterpolator, LinearMethodNeverLeavesAZeroAxis) {
	Transform3D r;
	const Transform3D zero(Basis(0, 0, 0, 0, 0, 0, 0, 0, 0), Vector3());
	const Transform3D skewed(Basis(1, 0.5f, 0, 0, 1, 0, 0, 0, 1), Vector3());
	TransformInterpolator::interpolate_transform_3d(skewed, zero, r, 1);
	EXPECT_EQ(r.basis, Basis::from_scale(Vector3(0.0001f, 0.0001f, 0.0001f)));
	TransformInterpolator::interpolate_transform_3d(skewed, Transform3D(), r, 0.5f);
	EXPECT_BASIS_NEAR(r.basis, Basis(1, 0.25f, 0, 0, 1, 0, 0, 0, 1), 1e-7);
	// A reflection forces the linear method too.
	TransformInterpolator::interpolate_transform_3d(Transform3D(), Transform3D(Basis::from_scale(Vector3(1, 1, -1)), Vector3()), r, 0.5f);
	EXPECT_EQ(r.basis, Basis::from_scale(Vector3(1, 1, 0.0001f)));
}

TEST(TransformInterpolator, UncheckedSlerp) {
	const Quaternion a = Basis(Vector3(0, 0, 1), 0.2f).get_quaternion();
	const Quaternion b = Basis(Vector3(0, 0, 1), 1.4f).get_quaternion();
	EXPECT_COMPONENTS_NEAR(TransformInterpolator::quaternion_slerp_unchecked(a, b, 0.25f), Quaternion(0, 0, 0.2474040f, 0.9689124f), 4, 1e-6);
	EXPECT_COMPONENTS_NEAR(TransformInterpolator::quaternion_slerp_unchecked(a, -b, 0.25f), Quaternion(0, 0, 0.2474040f, 0.9689124f), 4, 1e-6);
	EXPECT_EQ(TransformInterpolator::quaternion_slerp_unchecked(a * 2.0f, a * 2.0f, 0.5f), a * 2.0f); // No normalisation.
}

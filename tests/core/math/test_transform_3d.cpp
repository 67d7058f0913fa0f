#include "core/math/transform_3d.h"
#include "math_test_support.h"

#include <type_traits>

static_assert(std::is_trivially_copyable_v<Transform3D> && std::is_trivially_copyable_v<Plane>);

TEST(Transform3D, AffineInverseWithNonUniformScale) {
	Transform3D t(Basis::from_euler(Vector3(0.3f, -0.7f, 1.1f)) * Basis::from_scale(Vector3(2, 0.5f, 3)), Vector3(5, -4, 2));
	const Transform3D identity;
	Transform3D p = t * t.affine_inverse();
	EXPECT_BASIS_NEAR(p.basis, identity.basis, 2e-6);
	EXPECT_COMPONENTS_NEAR(p.origin, Vector3(), 3, 5e-6);
	p = t.affine_inverse() * t;
	EXPECT_BASIS_NEAR(p.basis, identity.basis, 2e-6);
	EXPECT_COMPONENTS_NEAR(p.origin, Vector3(), 3, 5e-6);

	const Transform3D rigid(Basis::from_euler(Vector3(0.3f, -0.7f, 1.1f)), Vector3(1, 2, 3));
	EXPECT_COMPONENTS_NEAR(rigid.inverse().xform(rigid.xform(Vector3(4, 5, 6))), Vector3(4, 5, 6), 3, 5e-6);
	EXPECT_COMPONENTS_NEAR(rigid.xform_inv(rigid.xform(Vector3(4, 5, 6))), Vector3(4, 5, 6), 3, 5e-6);
}

TEST(Transform3D, LocalAndParentVariants) {
	const Transform3D t(Basis(), Vector3(1, 0, 0));
	const float quarter = (float)(Math_PI / 2);
	EXPECT_COMPONENTS_NEAR(t.rotated(Vector3(0, 1, 0), quarter).origin, Vector3(0, 0, -1), 3, 1e-6);
	EXPECT_EQ(t.rotated_local(Vector3(0, 1, 0), quarter).origin, Vector3(1, 0, 0));
	EXPECT_EQ(t.scaled(Vector3(2, 2, 2)).origin, Vector3(2, 0, 0));
	EXPECT_EQ(t.scaled_local(Vector3(2, 2, 2)).origin, Vector3(1, 0, 0));
	EXPECT_EQ(t.scaled_local(Vector3(2, 3, 4)).basis, Basis::from_scale(Vector3(2, 3, 4)));
	EXPECT_EQ(t.translated(Vector3(0, 1, 0)).origin, Vector3(1, 1, 0));
	const Transform3D turned = Transform3D().rotated(Vector3(0, 1, 0), quarter);
	EXPECT_COMPONENTS_NEAR(turned.translated_local(Vector3(1, 0, 0)).origin, Vector3(0, 0, -1), 3, 1e-6);

	const Transform3D skewed(Basis(1, 0.5f, 0, 0, 2, 0.3f, 0.1f, 0, 1), Vector3(1, 2, 3));
	const Transform3D o = skewed.orthonormalized();
	EXPECT_TRUE(o.basis.is_orthonormal());
	EXPECT_EQ(o.origin, Vector3(1, 2, 3));
}

TEST(Transform3D, CompositionMovesTheOriginWithTheOldBasis) {
	const Transform3D a(Basis(Vector3(0, 0, 1), (float)(Math_PI / 2)), Vector3(1, 0, 0));
	const Transform3D b(Basis::from_scale(Vector3(2, 2, 2)), Vector3(1, 0, 0));
	Transform3D c = a;
	c *= b;
	EXPECT_COMPONENTS_NEAR(c.origin, Vector3(1, 1, 0), 3, 1e-6);
	EXPECT_BASIS_NEAR(c.basis, a.basis * b.basis, 0);
	EXPECT_COMPONENTS_NEAR(c.xform(Vector3(1, 0, 0)), a.xform(b.xform(Vector3(1, 0, 0))), 3, 1e-6);
}

TEST(Transform3D, Interpolation) {
	const Transform3D a(Basis(), Vector3(0, 0, 0));
	const Transform3D b(Basis(Vector3(0, 1, 0), 1.0f) * Basis::from_scale(Vector3(3, 3, 3)), Vector3(4, 0, 0));
	const Transform3D start = a.interpolate_with(b, 0);
	EXPECT_BASIS_NEAR(start.basis, a.basis, 1e-6);
	EXPECT_EQ(start.origin, a.origin);
	const Transform3D end = a.interpolate_with(b, 1);
	EXPECT_BASIS_NEAR(end.basis, b.basis, 2e-6);
	EXPECT_COMPONENTS_NEAR(end.origin, b.origin, 3, 1e-6);
	const Transform3D mid = a.interpolate_with(b, 0.5f);
	EXPECT_COMPONENTS_NEAR(mid.basis.get_scale(), Vector3(2, 2, 2), 3, 1e-5);
	EXPECT_BASIS_NEAR(mid.basis, Basis(Vector3(0, 1, 0), 0.5f) * Basis::from_scale(Vector3(2, 2, 2)), 2e-6);
	EXPECT_EQ(mid.origin, Vector3(2, 0, 0));
}

TEST(Transform3D, ComparisonsAndPlanes) {
	Transform3D n;
	n.origin.y = NAN;
	EXPECT_TRUE(n.is_same(n));
	EXPECT_FALSE(n.is_equal_approx(n));
	EXPECT_FALSE(n.is_finite());
	EXPECT_TRUE(Transform3D().is_finite());

	const Transform3D t(Basis::from_scale(Vector3(1, 2, 1)), Vector3(0, 3, 0));
	const Plane p = t.xform(Plane(Vector3(0, 1, 0), 1));
	EXPECT_COMPONENTS_NEAR(p.normal, Vector3(0, 1, 0), 3, 1e-6);
	EXPECT_FLOAT_EQ(p.d, 5);
	const Transform3D shear(Basis(1, 1, 0, 0, 1, 0, 0, 0, 1), Vector3());
	const Plane q = shear.xform(Plane(Vector3(1, 0, 0), 2));
	// Points of the plane stay on the transformed plane.
	for (const Vector3 &pt : { Vector3(2, 0, 0), Vector3(2, 5, 1), Vector3(2, -3, 7) }) {
		EXPECT_NEAR(q.distance_to(shear.xform(pt)), 0, 1e-5);
	}
}

TEST(Transform3D, LookingAt) {
	const Transform3D t(Basis::from_scale(Vector3(2, 2, 2)), Vector3(1, 1, 1));
	const Transform3D l = t.looking_at(Vector3(1, 1, -5));
	EXPECT_BASIS_NEAR(l.basis, Basis(), 1e-6);
	EXPECT_EQ(l.origin, Vector3(1, 1, 1));
}

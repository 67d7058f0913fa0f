#include "core/math/basis.h"
#include "math_test_support.h"

#include <type_traits>

static_assert(std::is_trivially_copyable_v<Basis> && std::is_trivially_copyable_v<Quaternion>);

using BasisReportTest = math_test::ReportTest;

namespace basis_test {
const EulerOrder all_orders[] = { EULER_ORDER_XYZ, EULER_ORDER_XZY, EULER_ORDER_YXZ, EULER_ORDER_YZX, EULER_ORDER_ZXY, EULER_ORDER_ZYX };
const float half_pi = (float)(Math_PI / 2);

Basis rx(float a) { return Basis(Vector3(1, 0, 0), a); }
Basis ry(float a) { return Basis(Vector3(0, 1, 0), a); }
Basis rz(float a) { return Basis(Vector3(0, 0, 1), a); }
} // namespace basis_test

TEST(Basis, EulerOrdersNameTheFactorsLeftToRight) {
	using namespace basis_test;
	const Vector3 e(0.3f, -0.7f, 1.1f);
	const Basis expected[] = {
		rx(e.x) * ry(e.y) * rz(e.z), rx(e.x) * rz(e.z) * ry(e.y), ry(e.y) * rx(e.x) * rz(e.z),
		ry(e.y) * rz(e.z) * rx(e.x), rz(e.z) * rx(e.x) * ry(e.y), rz(e.z) * ry(e.y) * rx(e.x)
	};
	for (int i = 0; i < 6; i++) {
		EXPECT_BASIS_NEAR(Basis::from_euler(e, all_orders[i]), expected[i], 1e-6);
	}
}

TEST(Basis, EulerRoundTripInEveryOrder) {
	using namespace basis_test;
	const Vector3 angles[] = { Vector3(0.3f, -0.7f, 1.1f), Vector3(-1.2f, 1.2f, 0.1f), Vector3(1.0f, -1.4f, -1.3f), Vector3(0, 0, 0) };
	for (EulerOrder order : all_orders) {
		for (const Vector3 &a : angles) {
			Vector3 back = Basis::from_euler(a, order).get_euler(order);
			SCOPED_TRACE(order);
			EXPECT_COMPONENTS_NEAR(back, a, 3, 2e-5);
		}
	}
}

TEST(Basis, GimbalLockAndSingleAxisShortcuts) {
	using namespace basis_test;
	Vector3 e = Basis::from_euler(Vector3(0.2f, half_pi, 0.4f), EULER_ORDER_XYZ).get_euler(EULER_ORDER_XYZ);
	EXPECT_COMPONENTS_NEAR(e, Vector3(0.6f, half_pi, 0), 3, 1e-6);
	EXPECT_EQ(e.y, 1.5707964f);
	EXPECT_EQ(e.z, 0.0f);
	e = Basis::from_euler(Vector3(0.2f, -half_pi, 0.4f), EULER_ORDER_XYZ).get_euler(EULER_ORDER_XYZ);
	EXPECT_COMPONENTS_NEAR(e, Vector3(-0.2f, -half_pi, 0), 3, 1e-6);

	e = Basis::from_euler(Vector3(0, 0.5f, 0), EULER_ORDER_XYZ).get_euler(EULER_ORDER_XYZ);
	EXPECT_EQ(e.x, 0.0f);
	EXPECT_FLOAT_EQ(e.y, 0.5f);
	EXPECT_EQ(e.z, 0.0f);
	e = Basis::from_euler(Vector3(0.5f, 0, 0), EULER_ORDER_YXZ).get_euler(EULER_ORDER_YXZ);
	EXPECT_FLOAT_EQ(e.x, 0.5f);
	EXPECT_EQ(e.y, 0.0f);
	EXPECT_EQ(e.z, 0.0f);

	// Locked middle angles in the other orders still rebuild the same rotation.
	for (EulerOrder order : all_orders) {
		for (float middle : { half_pi, -half_pi }) {
			Vector3 in(0.3f, 0.3f, 0.3f);
			switch (order) {
				case EULER_ORDER_XYZ:
				case EULER_ORDER_ZYX:
					in.y = middle;
					break;
				case EULER_ORDER_XZY:
				case EULER_ORDER_YZX:
					in.z = middle;
					break;
				default:
					in.x = middle;
			}
			Basis b = Basis::from_euler(in, order);
			SCOPED_TRACE(order);
			EXPECT_BASIS_NEAR(Basis::from_euler(b.get_euler(order), order), b, 2e-6);
		}
	}
}

TEST_F(BasisReportTest, InvalidEulerOrder) {
	Basis b = basis_test::rx(0.4f);
	EXPECT_EQ(b.get_euler((EulerOrder)6), Vector3());
	std::vector<math_test::Report> r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Method/function failed. Returning: Vector3()");
	EXPECT_EQ(r[0].detail, "Invalid parameter for get_euler(order)");

	Basis copy = b;
	copy.set_euler(Vector3(1, 2, 3), (EulerOrder)6);
	EXPECT_EQ(copy, b);
	r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Method/function failed.");
	EXPECT_EQ(r[0].detail, "Invalid Euler order parameter.");

	// With scale: the rotation stays the identity, so only the scale remains.
	Basis scaled;
	scaled.set_euler_scale(Vector3(1, 2, 3), Vector3(2, 3, 4), (EulerOrder)7);
	EXPECT_EQ(scaled, Basis::from_scale(Vector3(2, 3, 4)));
	take_reports();
}

TEST(Basis, ScaleAndShapeTests) {
	EXPECT_EQ(Basis::from_scale(Vector3(2, 3, -4)).get_scale(), Vector3(-2, -3, -4));
	EXPECT_EQ(Basis(1, 2, 3, 2, 4, 6, 0, 0, 1).get_scale(), Vector3(0, 0, 0));
	EXPECT_TRUE(basis_test::ry(0.7f).is_orthonormal());
	EXPECT_FALSE(Basis::from_scale(Vector3(2, 2, 2)).is_orthonormal());
	EXPECT_TRUE(Basis::from_scale(Vector3(2, 2, 2)).rotated(Vector3(0, 1, 0), 0.3f).is_conformal());
	EXPECT_FALSE(Basis::from_scale(Vector3(2, 2, 3)).is_conformal());
	Basis n;
	n.rows[1][2] = NAN;
	EXPECT_TRUE(n.is_same(n));
	EXPECT_FALSE(n.is_equal_approx(n));
	EXPECT_FALSE(n.is_finite());
	EXPECT_EQ(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9).scaled(Vector3(1, 0, 2)), Basis(1, 2, 3, 0, 0, 0, 14, 16, 18));
	EXPECT_EQ(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9).scaled_local(Vector3(1, 0, 2)), Basis(1, 0, 6, 4, 0, 12, 7, 0, 18));
	EXPECT_FLOAT_EQ(Basis(2, 0, 1, 1, 3, 0, 0, 1, 4).determinant(), 25);
}

TEST(Basis, InversionAndOrthonormalisation) {
	const Basis b(2, 0.5f, 1, 1, 3, -0.2f, 0.3f, 1, 4);
	EXPECT_BASIS_NEAR(b * b.inverse(), Basis(), 1e-6);
	EXPECT_BASIS_NEAR(b.inverse() * b, Basis(), 1e-6);
	EXPECT_FALSE(Basis(1, 2, 3, 2, 4, 6, 0, 0, 1).inverse().is_finite());
	EXPECT_EQ(b.transposed().transposed(), b);

	Basis o = b.orthonormalized();
	EXPECT_TRUE(o.is_orthonormal());
	EXPECT_COMPONENTS_NEAR(o.get_column(0), b.get_column(0).normalized(), 3, 1e-6);

	// A zero first column stays zero; the others are orthonormalised.
	Basis z(0, 1, 1, 0, 1, 0, 0, 0, 1);
	z.orthonormalize();
	EXPECT_EQ(z.get_column(0), Vector3());
	EXPECT_COMPONENTS_NEAR(z.get_column(1), Vector3(1, 1, 0).normalized(), 3, 1e-6);
	EXPECT_NEAR(z.get_column(1).dot(z.get_column(2)), 0, 1e-6);
	EXPECT_TRUE(z.get_column(2).is_normalized());
}

TEST(Basis, QuaternionConversions) {
	EXPECT_EQ(Basis::from_scale(Vector3(-1, -1, 1)).get_quaternion(), Quaternion(0, 0, 1, 0));
	EXPECT_EQ(Basis::from_scale(Vector3(1, -1, -1)).get_quaternion(), Quaternion(1, 0, 0, 0));
	EXPECT_EQ(Basis::from_scale(Vector3(-1, 1, -1)).get_quaternion(), Quaternion(0, 1, 0, 0));
	EXPECT_EQ(Basis().get_quaternion(), Quaternion(0, 0, 0, 1));

	const Basis r = Basis::from_euler(Vector3(0.3f, -0.7f, 1.1f));
	EXPECT_BASIS_NEAR(Basis(r.get_quaternion()), r, 1e-6);
	// A non-unit quaternion is normalised implicitly.
	EXPECT_BASIS_NEAR(Basis(r.get_quaternion() * 3.0f), r, 1e-6);
	EXPECT_FALSE(Basis(Quaternion(0, 0, 0, 0)).is_finite());

	// The rotation quaternion ignores scale and reflection.
	const Basis scaled_reflected = r * Basis::from_scale(Vector3(-2, -3, -4));
	EXPECT_TRUE(scaled_reflected.get_rotation_quaternion().is_equal_approx(r.get_quaternion()) ||
			scaled_reflected.get_rotation_quaternion().is_equal_approx(-r.get_quaternion()));
	EXPECT_COMPONENTS_NEAR(scaled_reflected.get_euler_normalized(), r.get_euler(), 3, 1e-5);
	Basis with_scale(r.get_quaternion(), Vector3(2, 3, 4));
	EXPECT_COMPONENTS_NEAR(with_scale.get_scale(), Vector3(2, 3, 4), 3, 1e-5);
}

TEST(Basis, AxisAngle) {
	struct Case {
		Basis basis;
		Vector3 axis;
		float angle;
	};
	const Vector3 tilted(0, 0.6f, 0.8f);
	const Case cases[] = {
		{ Basis(), Vector3(0, 1, 0), 0 },
		{ Basis::from_scale(Vector3(1, -1, -1)), Vector3(1, 0, 0), (float)Math_PI },
		{ Basis::from_scale(Vector3(-1, -1, -1)), Vector3(0.70710677f, 0.70710677f, 0), (float)Math_PI },
		{ Basis(tilted, 0.7f), tilted, 0.7f },
		{ Basis(Vector3(1, 0, 0), -1.2f), Vector3(-1, 0, 0), 1.2f },
	};
	for (const Case &c : cases) {
		Vector3 axis;
		float angle;
		c.basis.get_axis_angle(axis, angle);
		EXPECT_COMPONENTS_NEAR(axis, c.axis, 3, 1e-6);
		EXPECT_NEAR(angle, c.angle, 1e-6);
	}
}

TEST(Basis, RotationsLocalAndParent) {
	const Basis b = Basis::from_scale(Vector3(1, 2, 3));
	const Basis r(Vector3(0, 0, 1), 0.5f);
	EXPECT_EQ(b.rotated(Vector3(0, 0, 1), 0.5f), r * b);
	EXPECT_EQ(b.rotated_local(Vector3(0, 0, 1), 0.5f), b * r);
	Basis local = b;
	local.rotate_local(Vector3(0, 0, 1), 0.5f);
	EXPECT_EQ(local, b * r);

	Basis align;
	align.rotate_to_align(Vector3(1, 0, 0), Vector3(0, 1, 0));
	EXPECT_COMPONENTS_NEAR(align.xform(Vector3(1, 0, 0)), Vector3(0, 1, 0), 3, 1e-6);
	Basis parallel = b;
	parallel.rotate_to_align(Vector3(1, 0, 0), Vector3(2, 0, 0));
	EXPECT_EQ(parallel, b);
	EXPECT_COMPONENTS_NEAR(Basis(Vector3(0, 1, 0), (float)(Math_PI / 2)).xform(Vector3(1, 0, 0)), Vector3(0, 0, -1), 3, 1e-6);
	EXPECT_FLOAT_EQ(b.tdotz(Vector3(0, 0, 1)), 3);
	EXPECT_EQ(b.xform_inv(Vector3(1, 1, 1)), Vector3(1, 2, 3));
}

TEST(Basis, SlerpInterpolatesRowLengths) {
	const Basis a = Basis::from_scale(Vector3(2, 1, 1));
	const Basis b = Basis::from_scale(Vector3(1, 1, 3));
	EXPECT_BASIS_NEAR(a.slerp(b, 0.5f), Basis::from_scale(Vector3(1.5f, 1, 2)), 1e-6);
	const Basis r1 = basis_test::rz(0.2f), r2 = basis_test::rz(1.4f);
	EXPECT_BASIS_NEAR(r1.slerp(r2, 0.25f), basis_test::rz(0.5f), 1e-6);
}

TEST(Basis, SphericalHarmonicRotation) {
	const float coefficients[9] = { 0.9f, 0.2f, -0.4f, 0.3f, 0.5f, -0.1f, 0.25f, 0.6f, -0.35f };
	float identity[9];
	std::copy(coefficients, coefficients + 9, identity);
	Basis().rotate_sh(identity);
	for (int i = 0; i < 9; i++) {
		EXPECT_NEAR(identity[i], coefficients[i], 2e-6) << i;
	}

	// A rotation keeps the energy of each band.
	float rotated[9];
	std::copy(coefficients, coefficients + 9, rotated);
	Basis::from_euler(Vector3(0.3f, -0.7f, 1.1f)).rotate_sh(rotated);
	EXPECT_EQ(rotated[0], coefficients[0]);
	auto band = [](const float *p_c, int p_from, int p_to) {
		float e = 0;
		for (int i = p_from; i < p_to; i++) {
			e += p_c[i] * p_c[i];
		}
		return e;
	};
	EXPECT_NEAR(band(rotated, 1, 4), band(coefficients, 1, 4), 1e-5);
	EXPECT_NEAR(band(rotated, 4, 9), band(coefficients, 4, 9), 1e-5);

	// Rotating there and back returns the coefficients.
	Basis::from_euler(Vector3(0.3f, -0.7f, 1.1f)).inverse().rotate_sh(rotated);
	for (int i = 0; i < 9; i++) {
		EXPECT_NEAR(rotated[i], coefficients[i], 1e-5) << i;
	}
}

TEST_F(BasisReportTest, LookingAt) {
	Basis b = Basis::looking_at(Vector3(0, 0, -5));
	EXPECT_BASIS_NEAR(b, Basis(), 1e-6);
	b = Basis::looking_at(Vector3(1, 0, 0), Vector3(0, 1, 0), true);
	EXPECT_COMPONENTS_NEAR(b.get_column(2), Vector3(1, 0, 0), 3, 1e-6);
	EXPECT_TRUE(take_reports().empty());

	b = Basis::looking_at(Vector3(0, 1, 0), Vector3(0, 1, 0));
	std::vector<math_test::Report> r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].type, ERROR_TYPE_WARNING);
	EXPECT_EQ(r[0].message, "Target and up vectors are colinear. This is not advised as it may cause unwanted rotation around local Z axis.");
	EXPECT_EQ(b.get_column(2), Vector3(0, -1, 0));
	EXPECT_TRUE(b.is_orthonormal());
}

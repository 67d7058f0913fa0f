#include "core/math/projection.h"
#include "core/math/transform_3d.h"
#include "core/templates/vector.h"
#include "math_test_support.h"

#include <type_traits>

static_assert(std::is_trivially_copyable_v<Projection>);

using ProjectionReportTest = math_test::ReportTest;

namespace projection_test {
void expect_matrix_near(const Projection &p_a, const Projection &p_b, float p_tol) {
	for (int c = 0; c < 4; c++) {
		for (int r = 0; r < 4; r++) {
			EXPECT_NEAR(p_a.columns[c][r], p_b.columns[c][r], p_tol) << "column " << c << " row " << r;
		}
	}
}
void expect_plane_near(const Plane &p_plane, float p_x, float p_y, float p_z, float p_d) {
	EXPECT_NEAR(p_plane.normal.x, p_x, 1e-4);
	EXPECT_NEAR(p_plane.normal.y, p_y, 1e-4);
	EXPECT_NEAR(p_plane.normal.z, p_z, 1e-4);
	EXPECT_NEAR(p_plane.d, p_d, 1e-4);
}
} // namespace projection_test

TEST(Projection, Perspective) {
	Projection p = Projection::create_perspective(70, 1.5f, 0.1f, 100);
	EXPECT_NEAR(p[0][0], 0.9521f, 1e-4);
	EXPECT_NEAR(p[1][1], 1.4281f, 1e-4);
	EXPECT_NEAR(p[2][2], -1.002f, 1e-4);
	EXPECT_EQ(p[2][3], -1);
	EXPECT_NEAR(p[3][2], -0.2002f, 1e-4);
	EXPECT_EQ(p[3][3], 0);
	EXPECT_EQ(p[0][1], 0);

	Projection flipped = Projection::create_perspective(70, 1.5f, 0.1f, 100, true);
	EXPECT_NEAR(flipped[0][0], 1.4281f, 1e-4);
	EXPECT_NEAR(flipped[1][1], 2.1422f, 1e-4);

	// Degenerate input keeps the previous contents.
	Projection kept = p;
	kept.set_perspective(70, 0, 0.1f, 100);
	EXPECT_EQ(kept, p);
	kept.set_perspective(70, 1.5f, 5, 5);
	EXPECT_EQ(kept, p);
	kept.set_perspective(0, 1.5f, 0.1f, 100);
	EXPECT_EQ(kept, p);
}

TEST(Projection, ClipPlanes) {
	using projection_test::expect_plane_near;
	const Projection p = Projection::create_perspective(70, 1.5f, 0.1f, 100);
	Vector<Plane> planes = p.get_projection_planes(Transform3D());
	ASSERT_EQ(planes.size(), 6);
	expect_plane_near(planes[Projection::PLANE_NEAR], 0, 0, 1, -0.1f);
	expect_plane_near(planes[Projection::PLANE_FAR], 0, 0, -1, 100);
	expect_plane_near(planes[Projection::PLANE_LEFT], -0.6895f, 0, 0.7242f, 0);
	expect_plane_near(planes[Projection::PLANE_TOP], 0, 0.8192f, 0.5736f, 0);
	expect_plane_near(planes[Projection::PLANE_RIGHT], 0.6895f, 0, 0.7242f, 0);
	expect_plane_near(planes[Projection::PLANE_BOTTOM], 0, -0.8192f, 0.5736f, 0);
	EXPECT_EQ(p.get_projection_plane(Projection::PLANE_TOP), planes[Projection::PLANE_TOP]);

	planes = p.get_projection_planes(Transform3D(Basis(), Vector3(5, 0, 0)));
	EXPECT_NEAR(planes[Projection::PLANE_LEFT].d, -3.4477f, 1e-4);
	EXPECT_NEAR(planes[Projection::PLANE_RIGHT].d, 3.4477f, 1e-4);

	EXPECT_EQ(p.get_projection_plane((Projection::Planes)6), Plane(0, 0, 0, 0));
	Projection zero{ Vector4(), Vector4(), Vector4(), Vector4() };
	EXPECT_EQ(zero.get_projection_plane(Projection::PLANE_NEAR), Plane(0, 0, 0, 0));
	EXPECT_EQ(zero.get_projection_planes(Transform3D(Basis(), Vector3(1, 2, 3)))[0], Plane(0, 0, 0, 0));
}

TEST(Projection, Endpoints) {
	const Projection p = Projection::create_perspective(90, 1, 1, 10);
	Vector3 points[8];
	ASSERT_TRUE(p.get_endpoints(Transform3D(), points));
	const Vector3 expected[8] = {
		Vector3(-10, 10, -10), Vector3(-10, -10, -10), Vector3(10, 10, -10), Vector3(10, -10, -10),
		Vector3(-1, 1, -1), Vector3(-1, -1, -1), Vector3(1, 1, -1), Vector3(1, -1, -1)
	};
	for (int i = 0; i < 8; i++) {
		EXPECT_COMPONENTS_NEAR(points[i], expected[i], 3, 2e-4);
	}
	ASSERT_TRUE(p.get_endpoints(Transform3D(Basis(), Vector3(0, 5, 0)), points));
	EXPECT_COMPONENTS_NEAR(points[4], Vector3(-1, 6, -1), 3, 2e-5);
}

TEST_F(ProjectionReportTest, EndpointsOfADegenerateVolume) {
	const Projection ortho_flat = Projection(Vector4(1, 0, 0, 0), Vector4(1, 0, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1));
	Vector3 points[8];
	EXPECT_FALSE(ortho_flat.get_endpoints(Transform3D(), points));
	std::vector<math_test::Report> r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Condition \"!res\" is true. Returning: false");
}

TEST_F(ProjectionReportTest, Frustum) {
	Projection f = Projection::create_frustum(-1, 3, -2, 2, 1, 11);
	EXPECT_EQ(f[0][0], 0.5f);
	EXPECT_EQ(f[1][1], 0.5f);
	EXPECT_EQ(f[2][0], 0.5f);
	EXPECT_EQ(f[2][1], 0.0f);
	EXPECT_FLOAT_EQ(f[2][2], -1.2f);
	EXPECT_EQ(f[2][3], -1);
	EXPECT_FLOAT_EQ(f[3][2], -2.2f);
	EXPECT_EQ(f[3][3], 0);
	EXPECT_TRUE(take_reports().empty());

	EXPECT_EQ(Projection::create_frustum(1, 1, 2, 1, 1, 2), Projection());
	std::vector<math_test::Report> r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Condition \"p_right <= p_left\" is true.");
	EXPECT_EQ(Projection::create_frustum(0, 1, 2, 1, 1, 2), Projection());
	r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Condition \"p_top <= p_bottom\" is true.");
	EXPECT_EQ(Projection::create_frustum(0, 1, 0, 1, 2, 2), Projection());
	r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Condition \"p_far <= p_near\" is true.");
}

TEST_F(ProjectionReportTest, StereoProjections) {
	const Projection mono = Projection::create_perspective_hmd(70, 1.5f, 0.1f, 100, false, 0, 0.065f, 2);
	projection_test::expect_matrix_near(mono, Projection::create_perspective(70, 1.5f, 0.1f, 100), 2e-6f);
	const Projection left = Projection::create_perspective_hmd(70, 1.5f, 0.1f, 100, false, 1, 0.065f, 2);
	const Projection right = Projection::create_perspective_hmd(70, 1.5f, 0.1f, 100, false, 2, 0.065f, 2);
	EXPECT_NEAR(left[2][0], 0.0155f, 1e-4);
	EXPECT_NEAR(left[3][0], 0.0309f, 1e-4);
	EXPECT_FLOAT_EQ(right[2][0], -left[2][0]);
	EXPECT_FLOAT_EQ(right[3][0], -left[3][0]);

	EXPECT_EQ(Projection::create_for_hmd(0, 1.5f, 0.065f, 0.14f, 0.04f, 1.5f, 0.1f, 100), Projection());
	const Projection hmd_left = Projection::create_for_hmd(1, 1, 0.06f, 0.14f, 0.04f, 1, 0.1f, 100);
	const Projection hmd_right = Projection::create_for_hmd(2, 1, 0.06f, 0.14f, 0.04f, 1, 0.1f, 100);
	// f1 = 0.75, f2 = 1, f3 = 0.875: the frustum of the left eye spans -f2..f1.
	projection_test::expect_matrix_near(hmd_left, Projection::create_frustum(-0.1f, 0.075f, -0.0875f, 0.0875f, 0.1f, 100), 1e-5f);
	EXPECT_FLOAT_EQ(hmd_right[2][0], -hmd_left[2][0]);
	EXPECT_TRUE(take_reports().empty());
}

TEST(Projection, Orthogonal) {
	Projection o;
	o.set_orthogonal(-2, 2, -1, 1, 1, 11);
	EXPECT_EQ(o[0][0], 0.5f);
	EXPECT_EQ(o[1][1], 1);
	EXPECT_FLOAT_EQ(o[2][2], -0.2f);
	EXPECT_FLOAT_EQ(o[3][2], -1.2f);
	EXPECT_EQ(o[3][3], 1);
	EXPECT_EQ(o[3][0], 0);
	// Size is the height unless flipped.
	EXPECT_EQ(Projection::create_orthogonal_aspect(2, 2, 1, 11), o);
	EXPECT_EQ(Projection::create_orthogonal_aspect(4, 2, 1, 11, true), o);
}

TEST(Projection, InverseAndDeterminant) {
	const Projection m(Vector4(2, 0.5f, -1, 0.3f), Vector4(0.1f, 3, 0.2f, -0.4f), Vector4(-0.7f, 0.6f, 1.5f, 0.2f), Vector4(1, -2, 0.5f, 2.5f));
	projection_test::expect_matrix_near(m * m.inverse(), Projection(), 1e-6f);
	projection_test::expect_matrix_near(m.inverse() * m, Projection(), 1e-6f);
	const Projection p = Projection::create_perspective(70, 1.5f, 0.1f, 100);
	projection_test::expect_matrix_near(p * p.inverse(), Projection(), 2e-6f);

	EXPECT_FLOAT_EQ(Projection().determinant(), 1);
	EXPECT_FLOAT_EQ(Projection(Vector4(2, 0, 0, 0), Vector4(0, 3, 0, 0), Vector4(0, 0, 4, 0), Vector4(0, 0, 0, 5)).determinant(), 120);
	EXPECT_NEAR(m.determinant() * m.inverse().determinant(), 1, 1e-5);
	// A row swap flips the sign.
	Projection swapped(Vector4(0, 1, 0, 0), Vector4(1, 0, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1));
	EXPECT_EQ(swapped.determinant(), -1);
	projection_test::expect_matrix_near(swapped.inverse(), swapped, 0);
}

TEST_F(ProjectionReportTest, SingularInverseKeepsTheMatrix) {
	const Projection zero{ Vector4(), Vector4(), Vector4(), Vector4() };
	EXPECT_TRUE(zero.inverse().is_same(zero));
	std::vector<math_test::Report> r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Condition \"0.0 == r0[0]\" is true.");

	const Projection flat(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 0, 0), Vector4(0, 0, 0, 1));
	EXPECT_EQ(flat.inverse(), flat);
	r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Condition \"0.0 == r2[2]\" is true.");

	const Projection rank1(Vector4(1, 0, 0, 0), Vector4(1, 0, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1));
	EXPECT_EQ(rank1.inverse(), rank1);
	r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Condition \"0.0 == r1[1]\" is true.");

	const Projection last(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 0));
	EXPECT_EQ(last.inverse(), last);
	r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Condition \"0.0 == r3[3]\" is true.");
}

TEST(Projection, FromTransformAndComparison) {
	const Transform3D t(Basis(Vector3(0, 1, 0), 0.5f), Vector3(1, 2, 3));
	const Projection p(t);
	EXPECT_EQ(p[3], Vector4(1, 2, 3, 1));
	EXPECT_EQ(p[0][3], 0);
	const Vector3 v(4, 5, 6);
	const Vector4 h = p.xform(Vector4(v.x, v.y, v.z, 1));
	EXPECT_COMPONENTS_NEAR(Vector3(h.x, h.y, h.z), t.xform(v), 3, 1e-6);
	Projection n;
	n[1][2] = NAN;
	EXPECT_TRUE(n.is_same(n));
	EXPECT_FALSE(n == n);
}

#include "core/math/plane.h"
#include "math_test_support.h"

TEST(Plane, ConstructionAndDistances) {
	Plane p(Vector3(0, 1, 0), 2);
	EXPECT_EQ(p.distance_to(Vector3(5, 5, 5)), 3);
	EXPECT_TRUE(p.is_point_over(Vector3(0, 2.5f, 0)));
	EXPECT_FALSE(p.is_point_over(Vector3(0, 2, 0)));
	EXPECT_EQ(Plane(Vector3(0, 0, 1), Vector3(4, 5, 6)).d, 6);
	// Normal from three points: (a - c) x (a - b).
	Plane t(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
	EXPECT_EQ(t.normal, Vector3(0, 0, -1));
	EXPECT_EQ(t.d, 0);
	// Collinear points give a zero normal.
	EXPECT_EQ(Plane(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2)).normal, Vector3());
	EXPECT_EQ(p.project(Vector3(1, 7, 1)), Vector3(1, 2, 1));
	EXPECT_EQ(Plane(0, 2, 0, 4).normalized(), Plane(0, 1, 0, 2));
}

TEST(Plane, ThreePlaneIntersection) {
	Vector3 point;
	EXPECT_TRUE(Plane(1, 0, 0, 1).intersect_3(Plane(0, 1, 0, 2), Plane(0, 0, 1, 3), &point));
	EXPECT_EQ(point, Vector3(1, 2, 3));
	Vector3 untouched(9, 9, 9);
	EXPECT_FALSE(Plane(1, 0, 0, 1).intersect_3(Plane(1, 0, 0, 2), Plane(0, 0, 1, 3), &untouched));
	EXPECT_EQ(untouched, Vector3(9, 9, 9));
	EXPECT_TRUE(Plane(1, 0, 0, 1).intersect_3(Plane(0, 1, 0, 2), Plane(0, 0, 1, 3)));
}

TEST(Plane, SegmentIntersection) {
	const Plane ground(0, 1, 0, 0);
	struct Case {
		Vector3 from, to;
		bool hit;
		Vector3 point;
	};
	const Case cases[] = {
		{ Vector3(0, 1, 0), Vector3(0, -1, 0), true, Vector3(0, 0, 0) },
		{ Vector3(0, 1, 0), Vector3(0, 0.5f, 0), false, Vector3() },
		{ Vector3(0, 1, 0), Vector3(0, 0, 0), true, Vector3(0, 0, 0) }, // Ends on the plane.
		{ Vector3(0, 0, 0), Vector3(5, 0, 0), false, Vector3() }, // Lies in the plane.
		{ Vector3(2, 3, 0), Vector3(2, -1, 4), true, Vector3(2, 0, 3) },
	};
	for (const Case &c : cases) {
		Vector3 point;
		EXPECT_EQ(ground.intersects_segment(c.from, c.to, &point), c.hit);
		if (c.hit) {
			EXPECT_COMPONENTS_NEAR(point, c.point, 3, 1e-6);
		}
	}
}

TEST(Plane, RayIntersection) {
	const Plane ground(0, 1, 0, 0);
	Vector3 point;
	EXPECT_TRUE(ground.intersects_ray(Vector3(0, 1, 0), Vector3(0, -1, 0), &point));
	EXPECT_EQ(point, Vector3(0, 0, 0));
	EXPECT_FALSE(ground.intersects_ray(Vector3(0, 1, 0), Vector3(0, 1, 0), &point));
	EXPECT_FALSE(ground.intersects_ray(Vector3(0, 1, 0), Vector3(1, 0, 0), &point));
	EXPECT_TRUE(ground.intersects_ray(Vector3(3, 0, 3), Vector3(0, 1, 0), &point)); // Starts on the plane.
	EXPECT_EQ(point, Vector3(3, 0, 3));
}

TEST(Plane, ComparisonsAndInPlaneDirection) {
	EXPECT_TRUE(Plane(0, 1, 0, 1000).is_equal_approx(Plane(0, 1, 0, 1000.005f)));
	EXPECT_FALSE(Plane(0, 1, 0, 0).is_equal_approx(Plane(0, 1, 0, 0.0001f)));
	EXPECT_TRUE(Plane(NAN, 1, 0, 0).is_same(Plane(NAN, 1, 0, 0)));
	EXPECT_FALSE(Plane(0, 1, 0, INFINITY).is_finite());
	EXPECT_EQ(-Plane(0, 1, 0, 2), Plane(0, -1, 0, -2));

	EXPECT_EQ(Plane::in_plane_direction(Vector3(1, 0, 0)), Vector3(0, 1, 0));
	EXPECT_EQ(Plane::in_plane_direction(Vector3(0, 0, 1)), Vector3(1, 0, 0));
	EXPECT_EQ(Plane::in_plane_direction(Vector3(NAN, 0, 0)), Vector3(0, 0, 0));
	Vector3 d = Plane::in_plane_direction(Vector3(1, 1, 1).normalized());
	EXPECT_NEAR(d.dot(Vector3(1, 1, 1)), 0, 1e-6);
	EXPECT_TRUE(d.is_normalized());
}

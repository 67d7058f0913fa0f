#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "math_test_support.h"

#include <type_traits>

static_assert(std::is_trivially_copyable_v<Rect2> && std::is_trivially_copyable_v<Rect2i> && std::is_trivially_copyable_v<AABB>);

TEST(Rect2, EdgesOfContainmentAndOverlap) {
	const Rect2 r(0, 0, 10, 10);
	EXPECT_TRUE(r.has_point(Vector2(0, 0)));
	EXPECT_FALSE(r.has_point(Vector2(10, 5)));
	EXPECT_TRUE(r.has_point(Vector2(9.999f, 9.999f)));

	const Rect2 right(10, 0, 5, 5);
	EXPECT_FALSE(r.intersects(right));
	EXPECT_TRUE(r.intersects(right, true));
	EXPECT_EQ(r.intersection(right), Rect2());
	EXPECT_EQ(r.intersection(Rect2(5, 5, 10, 10)), Rect2(5, 5, 5, 5));
	EXPECT_TRUE(r.encloses(Rect2(0, 0, 10, 10)));
	EXPECT_FALSE(r.encloses(Rect2(1, 1, 10, 1)));
	EXPECT_EQ(r.merge(Rect2(-5, 2, 1, 20)), Rect2(-5, 0, 15, 22));
}

TEST(Rect2, PlainOperations) {
	const Rect2 r(1, 2, 4, 6);
	EXPECT_EQ(r.get_center(), Vector2(3, 5));
	EXPECT_EQ(r.get_area(), 24);
	EXPECT_TRUE(r.has_area());
	EXPECT_FALSE(Rect2(0, 0, 0, 5).has_area());
	EXPECT_EQ(r.grow(1), Rect2(0, 1, 6, 8));
	EXPECT_EQ(r.grow_side(SIDE_LEFT, 1), Rect2(0, 2, 5, 6));
	EXPECT_EQ(r.grow_side(SIDE_BOTTOM, 2), Rect2(1, 2, 4, 8));
	EXPECT_EQ(r.grow_individual(1, 2, 3, 4), Rect2(0, 0, 8, 12));
	EXPECT_EQ(r.expand(Vector2(10, 0)), Rect2(1, 0, 9, 8));
	EXPECT_EQ(Rect2(5, 5, -2, -3).abs(), Rect2(3, 2, 2, 3));
	EXPECT_TRUE(r.is_equal_approx(Rect2(1, 2, 4, 6.00001f)));
	EXPECT_FALSE(Rect2(0, 0, NAN, 1).is_finite());
	EXPECT_EQ(Rect2(Rect2i(1, 2, 3, 4)), Rect2(1, 2, 3, 4));
}

TEST(Rect2, SegmentIntersection) {
	const Rect2 r(0, 0, 10, 10);
	Vector2 point, normal;
	EXPECT_TRUE(r.intersects_segment(Vector2(-1, 5), Vector2(20, 5), &point, &normal));
	EXPECT_EQ(point, Vector2(0, 5));
	EXPECT_EQ(normal, Vector2(-1, 0));
	EXPECT_TRUE(r.intersects_segment(Vector2(20, 5), Vector2(-1, 5), &point, &normal));
	EXPECT_EQ(point, Vector2(10, 5));
	EXPECT_EQ(normal, Vector2(1, 0));
	EXPECT_FALSE(r.intersects_segment(Vector2(-1, -1), Vector2(-1, 20)));
	EXPECT_FALSE(r.intersects_segment(Vector2(-5, 3), Vector2(3, -5))); // Passes the corner.
	EXPECT_TRUE(r.intersects_segment(Vector2(2, 2), Vector2(3, 3), &point, &normal));
	EXPECT_EQ(point, Vector2(2, 2));
	EXPECT_EQ(normal, Vector2(0, 0));
}

TEST(Rect2, TransformedOverlap) {
	const Rect2 a(0, 0, 10, 10);
	EXPECT_TRUE(a.intersects_transformed(Transform2D(), Rect2(5, 5, 10, 10)));
	EXPECT_FALSE(a.intersects_transformed(Transform2D(), Rect2(10, 0, 5, 5))); // On the edge: outside.
	EXPECT_FALSE(a.intersects_transformed(Transform2D(0, Vector2(20, 20)), Rect2(0, 0, 5, 5)));
	// A diamond whose box overlaps the corner region but whose body does not.
	const Transform2D rot45((float)(Math_PI / 4), Vector2(13, -3));
	EXPECT_FALSE(a.intersects_transformed(rot45, Rect2(0, 0, 4, 4)));
	EXPECT_TRUE(a.intersects_transformed(Transform2D((float)(Math_PI / 4), Vector2(9, -1)), Rect2(0, 0, 4, 4)));
}

TEST(Rect2i, IntegerEdges) {
	const Rect2i r(0, 0, 10, 10);
	EXPECT_TRUE(r.has_point(Vector2i(0, 0)));
	EXPECT_FALSE(r.has_point(Vector2i(10, 5)));
	EXPECT_FALSE(r.intersects(Rect2i(10, 0, 5, 5)));
	EXPECT_EQ(r.intersection(Rect2i(10, 0, 5, 5)), Rect2i());
	EXPECT_EQ(r.intersection(Rect2i(-2, 3, 5, 20)), Rect2i(0, 3, 3, 7));
	EXPECT_EQ(r.merge(Rect2i(20, 20, 1, 1)), Rect2i(0, 0, 21, 21));
	EXPECT_TRUE(r.encloses(Rect2i(2, 2, 8, 8)));
	EXPECT_EQ(r.get_center(), Vector2i(5, 5));
	EXPECT_EQ(r.grow(2), Rect2i(-2, -2, 14, 14));
	EXPECT_EQ(r.expand(Vector2i(-1, 12)), Rect2i(-1, 0, 11, 12));
	EXPECT_EQ(Rect2i(5, 5, -2, -3).abs(), Rect2i(3, 2, 2, 3));
	EXPECT_EQ(r.get_area(), 100);
	EXPECT_EQ(Rect2i(Rect2(1.7f, 2.2f, 3.9f, 4)), Rect2i(1, 2, 3, 4));
}

TEST(AABB, EdgesOfContainmentAndOverlap) {
	const AABB box(Vector3(0, 0, 0), Vector3(10, 10, 10));
	EXPECT_TRUE(box.has_point(Vector3(10, 10, 10)));
	EXPECT_FALSE(box.has_point(Vector3(10, 10, 10.001f)));
	const AABB touching(Vector3(10, 0, 0), Vector3(5, 5, 5));
	EXPECT_FALSE(box.intersects(touching));
	EXPECT_EQ(box.intersection(touching), AABB(Vector3(10, 0, 0), Vector3(0, 5, 5)));
	EXPECT_EQ(box.intersection(AABB(Vector3(11, 0, 0), Vector3(1, 1, 1))), AABB());
	EXPECT_TRUE(box.encloses(AABB(Vector3(1, 1, 1), Vector3(9, 9, 9))));
	EXPECT_EQ(AABB(Vector3(1, 1, 1), Vector3(1, 1, 1)).merge(AABB()), AABB(Vector3(0, 0, 0), Vector3(2, 2, 2)));
	EXPECT_EQ(box.get_support(Vector3(0, 0, 0)), Vector3(0, 0, 0));
	EXPECT_EQ(box.get_support(Vector3(1, -1, 0.5f)), Vector3(10, 0, 10));
}

TEST(AABB, PlainOperations) {
	AABB box(Vector3(1, 2, 3), Vector3(4, 5, 6));
	EXPECT_EQ(box.get_volume(), 120);
	EXPECT_TRUE(box.has_volume());
	EXPECT_EQ(box.get_center(), Vector3(3, 4.5f, 6));
	EXPECT_EQ(box.get_longest_axis_index(), 2);
	EXPECT_EQ(box.get_longest_axis(), Vector3(0, 0, 1));
	EXPECT_EQ(box.get_longest_axis_size(), 6);
	EXPECT_EQ(box.get_shortest_axis_index(), 0);
	EXPECT_EQ(box.get_shortest_axis_size(), 4);
	EXPECT_EQ(box.grow(1), AABB(Vector3(0, 1, 2), Vector3(6, 7, 8)));
	EXPECT_EQ(box.expand(Vector3(0, 0, 0)), AABB(Vector3(0, 0, 0), Vector3(5, 7, 9)));
	EXPECT_EQ(AABB(Vector3(5, 5, 5), Vector3(-1, 2, -3)).abs(), AABB(Vector3(4, 5, 2), Vector3(1, 2, 3)));
	for (int i = 0; i < 8; i++) {
		EXPECT_TRUE(box.has_point(box.get_endpoint(i)));
	}
	EXPECT_EQ(box.get_endpoint(0), box.position);
	EXPECT_EQ(box.get_endpoint(7), box.get_end());
	EXPECT_TRUE(AABB(Vector3(NAN, 0, 0), Vector3()).is_same(AABB(Vector3(NAN, 0, 0), Vector3())));
	EXPECT_FALSE(AABB(Vector3(NAN, 0, 0), Vector3()).is_equal_approx(AABB(Vector3(NAN, 0, 0), Vector3())));
}

using AABBReportTest = math_test::ReportTest;

TEST_F(AABBReportTest, EndpointIndexOutOfRange) {
	EXPECT_EQ(AABB(Vector3(1, 1, 1), Vector3(1, 1, 1)).get_endpoint(8), Vector3());
	EXPECT_EQ(AABB(Vector3(1, 1, 1), Vector3(1, 1, 1)).get_endpoint(-1), Vector3());
	std::vector<math_test::Report> r = take_reports();
	ASSERT_EQ(r.size(), 2u);
	EXPECT_EQ(r[0].message, "Method/function failed. Returning: Vector3()");
	EXPECT_EQ(r[1].message, "Method/function failed. Returning: Vector3()");
}

TEST(AABB, SegmentRayAndPlane) {
	const AABB box(Vector3(0, 0, 0), Vector3(10, 10, 10));
	Vector3 point, normal;
	EXPECT_TRUE(box.intersects_segment(Vector3(2, 2, 2), Vector3(3, 3, 3), &point, &normal));
	EXPECT_EQ(point, Vector3(2, 2, 2));
	EXPECT_EQ(normal, Vector3(0, 0, 0));
	EXPECT_TRUE(box.intersects_segment(Vector3(5, 20, 5), Vector3(5, -20, 5), &point, &normal));
	EXPECT_EQ(point, Vector3(5, 10, 5));
	EXPECT_EQ(normal, Vector3(0, 1, 0));

	bool inside = true;
	EXPECT_TRUE(box.intersects_ray(Vector3(-5, 5, 5), Vector3(1, 0, 0), inside, &point));
	EXPECT_FALSE(inside);
	EXPECT_EQ(point, Vector3(0, 5, 5));
	EXPECT_TRUE(box.intersects_ray(Vector3(5, 5, 5), Vector3(0, 0, -1), inside, &point));
	EXPECT_TRUE(inside);
	EXPECT_FALSE(box.intersects_ray(Vector3(-5, 5, 5), Vector3(-1, 0, 0), inside)); // Box behind.
	EXPECT_FALSE(box.intersects_ray(Vector3(-5, 11, 5), Vector3(1, 0, 0), inside)); // Parallel, outside the slab.
	EXPECT_TRUE(box.intersects_ray(Vector3(-5, 10, 5), Vector3(1, 0, 0), inside, &point)); // Parallel, inside the slab.
	EXPECT_EQ(point, Vector3(0, 10, 5));
	EXPECT_TRUE(box.intersects_ray(Vector3(20, 20, 20), Vector3(-1, -1, -1), inside, &point));
	EXPECT_COMPONENTS_NEAR(point, Vector3(10, 10, 10), 3, 1e-5);

	EXPECT_FALSE(box.intersects_plane(Plane(0, 1, 0, 20)));
	EXPECT_TRUE(box.intersects_plane(Plane(0, 1, 0, 5)));
	// One corner exactly on the plane, the rest over it: that corner counts as under.
	EXPECT_TRUE(box.intersects_plane(Plane(Vector3(1, 1, 1).normalized(), 0)));
}

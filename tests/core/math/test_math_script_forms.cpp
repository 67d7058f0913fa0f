#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

TEST(MathScriptForms, AABBHitsGiveThePointAndMissesNil) {
	const AABB box(Vector3(0, 0, 0), Vector3(10, 10, 10));
	Variant v = box.intersects_segment_bind(Vector3(5, 20, 5), Vector3(5, -20, 5));
	ASSERT_EQ(v.get_type(), Variant::VECTOR3);
	EXPECT_EQ(Vector3(v), Vector3(5, 10, 5));
	EXPECT_EQ(box.intersects_segment_bind(Vector3(20, 20, 20), Vector3(30, 30, 30)).get_type(), Variant::NIL);

	// A ray starting inside reports its origin.
	v = box.intersects_ray_bind(Vector3(5, 5, 5), Vector3(0, 0, -1));
	ASSERT_EQ(v.get_type(), Variant::VECTOR3);
	EXPECT_EQ(Vector3(v), Vector3(5, 5, 5));
	v = box.intersects_ray_bind(Vector3(-5, 5, 5), Vector3(1, 0, 0));
	EXPECT_EQ(Vector3(v), Vector3(0, 5, 5));
	EXPECT_EQ(box.intersects_ray_bind(Vector3(-5, 5, 5), Vector3(-1, 0, 0)).get_type(), Variant::NIL);
}

TEST(MathScriptForms, PlaneHitsGiveThePointAndMissesNil) {
	const Plane ground(0, 1, 0, 0);
	Variant v = ground.intersects_ray_bind(Vector3(0, 1, 0), Vector3(0, -1, 0));
	ASSERT_EQ(v.get_type(), Variant::VECTOR3);
	EXPECT_EQ(Vector3(v), Vector3(0, 0, 0));
	EXPECT_EQ(ground.intersects_ray_bind(Vector3(0, 1, 0), Vector3(0, 1, 0)).get_type(), Variant::NIL);
	v = ground.intersects_segment_bind(Vector3(0, 1, 0), Vector3(0, -1, 0));
	EXPECT_EQ(Vector3(v), Vector3(0, 0, 0));
	EXPECT_EQ(ground.intersects_segment_bind(Vector3(0, 1, 0), Vector3(0, 0.5f, 0)).get_type(), Variant::NIL);
	EXPECT_EQ(ground.intersects_segment_bind(Vector3(0, 0, 0), Vector3(5, 0, 0)).get_type(), Variant::NIL);
}

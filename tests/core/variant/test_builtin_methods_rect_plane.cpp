// The built-in methods of Rect2, Rect2i, Plane and Quaternion: the registered
// lists (names in order, types, flags, defaults, signature hashes) and calls
// by name with known results through all three entries.

#include "builtin_methods_check.h"
#include "support/builtin_method_dump.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "support/capture_logger.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace bmc = builtin_methods_check;

class BuiltinRectPlaneMethodsTest : public CaptureTest {};

TEST_F(BuiltinRectPlaneMethodsTest, MethodLists) {
	const struct {
		Variant::Type type;
		int count;
		const char *expected;
	} lists[] = {
		{ Variant::RECT2, 16,
				"get_center()->Vector2 const #90bdb11d\n"
				"get_area()->float const #1bccc9cd\n"
				"has_area()->bool const #e99198b5\n"
				"has_point(Vector2)->bool const #be2d390a\n"
				"is_equal_approx(Rect2)->bool const #71bcb404\n"
				"is_finite()->bool const #e99198b5\n"
				"intersects(Rect2,bool)->bool const =bool:false #30d572a0\n"
				"encloses(Rect2)->bool const #71bcb404\n"
				"intersection(Rect2)->Rect2 const #881379cf\n"
				"merge(Rect2)->Rect2 const #881379cf\n"
				"expand(Vector2)->Rect2 const #117afac9\n"
				"get_support(Vector2)->Vector2 const #78cda773\n"
				"grow(float)->Rect2 const #025d3b72\n"
				"grow_side(int,float)->Rect2 const #f90331de\n"
				"grow_individual(float,float,float,float)->Rect2 const #beefdba1\n"
				"abs()->Rect2 const #b93b0802\n" },
		{ Variant::RECT2I, 13,
				"get_center()->Vector2i const #cd4b826a\n"
				"get_area()->int const #bd229528\n"
				"has_area()->bool const #e99198b5\n"
				"has_point(Vector2i)->bool const #138fc82a\n"
				"intersects(Rect2i)->bool const #ccb93ba5\n"
				"encloses(Rect2i)->bool const #ccb93ba5\n"
				"intersection(Rect2i)->Rect2i const #2ac32441\n"
				"merge(Rect2i)->Rect2i const #2ac32441\n"
				"expand(Vector2i)->Rect2i const #50c6a9c8\n"
				"grow(int)->Rect2i const #5e0f703a\n"
				"grow_side(int,int)->Rect2i const #be352617\n"
				"grow_individual(int,int,int,int)->Rect2i const #70e03b38\n"
				"abs()->Rect2i const #578f8da4\n" },
		{ Variant::PLANE, 11,
				"normalized()->Plane const #3eb12374\n"
				"get_center()->Vector3 const #69e45eb4\n"
				"is_equal_approx(Plane)->bool const #448e3479\n"
				"is_finite()->bool const #e99198b5\n"
				"is_point_over(Vector3)->bool const #68407387\n"
				"distance_to(Vector3)->float const #3e76dfcf\n"
				"has_point(Vector3,float)->bool const =float:0.00001 #4afe7110\n"
				"project(Vector3)->Vector3 const #ae40c34f\n"
				"intersect_3(Plane,Plane)->Nil const #77ed7cd4\n"
				"intersects_ray(Vector3,Vector3)->Nil const #7a1408f9\n"
				"intersects_segment(Vector3,Vector3)->Nil const #7a1408f9\n" },
		{ Variant::QUATERNION, 19,
				"length()->float const #1bccc9cd\n"
				"length_squared()->float const #1bccc9cd\n"
				"normalized()->Quaternion const #fecd7dc5\n"
				"is_normalized()->bool const #e99198b5\n"
				"is_equal_approx(Quaternion)->bool const #6443ad67\n"
				"is_finite()->bool const #e99198b5\n"
				"inverse()->Quaternion const #fecd7dc5\n"
				"log()->Quaternion const #fecd7dc5\n"
				"exp()->Quaternion const #fecd7dc5\n"
				"angle_to(Quaternion)->float const #c165ecb3\n"
				"dot(Quaternion)->float const #c165ecb3\n"
				"slerp(Quaternion,float)->Quaternion const #69b6d72c\n"
				"slerpni(Quaternion,float)->Quaternion const #69b6d72c\n"
				"spherical_cubic_interpolate(Quaternion,Quaternion,Quaternion,float)->Quaternion const #80352918\n"
				"spherical_cubic_interpolate_in_time(Quaternion,Quaternion,Quaternion,float,float,float,float)->Quaternion const #5597faf3\n"
				"get_euler(int)->Vector3 const =int:2 #53251c59\n"
				"from_euler(Vector3)->Quaternion static #f19b02ff\n"
				"get_axis()->Vector3 const #69e45eb4\n"
				"get_angle()->float const #1bccc9cd\n" },
	};
	for (const auto &list : lists) {
		SCOPED_TRACE(bmc::type_name_of(list.type));
		EXPECT_EQ(builtin_method_tables()->builtin_method_names[list.type].size(), list.count);
		EXPECT_EQ(builtin_method_dump::method_list(list.type), list.expected);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinRectPlaneMethodsTest, Rect2CallsByName) {
	const Rect2 r2(0, 0, 2, 2);
	const Rect2 r10(0, 0, 10, 10);
	bmc::expect_calls({
			// Touching edges overlap only with the border flag.
			{ r2, "intersects", { Rect2(2, 0, 2, 2) }, false },
			{ r2, "intersects", { Rect2(2, 0, 2, 2), true }, true },
			{ r2, "intersects", { Rect2(1, 1, 2, 2) }, true },
			{ r2, "intersection", { Rect2(2, 0, 2, 2) }, Rect2(0, 0, 0, 0) },
			{ r2, "intersection", { Rect2(1, 1, 2, 2) }, Rect2(1, 1, 1, 1) },
			{ r10, "intersection", { Rect2(5, 5, 10, 10) }, Rect2(5, 5, 5, 5) },
			{ r10, "merge", { Rect2(5, 5, 10, 10) }, Rect2(0, 0, 15, 15) },
			// An empty rectangle still brings its position.
			{ r2, "merge", { Rect2() }, Rect2(0, 0, 2, 2) },
			{ Rect2(5, 5, 2, 2), "merge", { Rect2() }, Rect2(0, 0, 7, 7) },
			// Start inclusive, end exclusive; a NaN coordinate fails no test.
			{ r2, "has_point", { Vector2(0, 0) }, true },
			{ r2, "has_point", { Vector2(2, 1) }, false },
			{ r10, "has_point", { Vector2(10, 5) }, false },
			{ r10, "has_point", { Vector2(9.99f, 9.99f) }, true },
			{ r10, "has_point", { Vector2(NAN, 5) }, true },
			{ r10, "has_point", { Vector2(-1, NAN) }, false },
			{ r2, "encloses", { r2 }, true },
			{ r2, "encloses", { Rect2(1, 1, 2, 1) }, false },
			{ r2, "grow_side", { int64_t(SIDE_RIGHT), 1.0 }, Rect2(0, 0, 3, 2) },
			{ r2, "grow_side", { int64_t(SIDE_LEFT), 1.0 }, Rect2(-1, 0, 3, 2) },
			{ r2, "grow_side", { int64_t(SIDE_TOP), 1.0 }, Rect2(0, -1, 2, 3) },
			{ r2, "grow_side", { int64_t(SIDE_BOTTOM), 1.0 }, Rect2(0, 0, 2, 3) },
			{ r2, "grow_side", { 7, 1.0 }, r2 },
			{ r2, "grow_side", { 4, 10.0 }, r2 },
			{ r2, "grow_side", { -1, 10.0 }, r2 },
			// Only the low 32 bits of the side count: 2^32 + 2 is the right side.
			{ r2, "grow_side", { int64_t(4294967298LL), 1.0 }, Rect2(0, 0, 3, 2) },
			{ r2, "grow_individual", { 1.0, 2.0, 3.0, 4.0 }, Rect2(-1, -2, 6, 8) },
			{ r2, "grow", { 0.5 }, Rect2(-0.5f, -0.5f, 3, 3) },
			{ r2, "grow", { -2.0 }, Rect2(2, 2, -2, -2) },
			{ Rect2(0, 0, -2, 3), "abs", {}, Rect2(-2, 0, 2, 3) },
			{ Rect2(10, 10, -5, -5), "abs", {}, Rect2(5, 5, 5, 5) },
			{ Rect2(1, 2, 3, 4), "get_support", { Vector2(1, -1) }, Vector2(4, 2) },
			{ Rect2(1, 2, 3, 4), "get_support", { Vector2(0, 0) }, Vector2(1, 2) },
			{ Rect2(1, 2, 3, 4), "get_support", { Vector2(-1, 1) }, Vector2(1, 6) },
			{ Rect2(0, 0, -1, 5), "has_area", {}, false },
			{ Rect2(0, 0, -1, 5), "get_area", {}, -5.0 },
			{ Rect2(1, 1, 3, 0.5f), "get_area", {}, 1.5 },
			{ Rect2(1, 2, 3, 4), "get_center", {}, Vector2(2.5f, 4) },
			{ Rect2(5, 5, 1, 1), "expand", { Vector2(0, 8) }, Rect2(0, 5, 6, 3) },
			{ Rect2(0, 0, INFINITY, 1), "is_finite", {}, false },
			{ r2, "is_finite", {}, true },
			{ Rect2(100000, 0, 1, 1), "is_equal_approx", { Rect2(100000.5f, 0, 1, 1) }, true },
			{ r2, "is_equal_approx", { Rect2(0, 0, 2, 2.0001f) }, false },
	});
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinRectPlaneMethodsTest, Rect2iCallsByName) {
	const Rect2i r2(0, 0, 2, 2);
	bmc::expect_calls({
			// No border flag: touching rectangles do not intersect.
			{ r2, "intersects", { Rect2i(2, 0, 2, 2) }, false },
			{ Rect2i(0, 0, 10, 10), "intersects", { Rect2i(10, 0, 5, 5) }, false },
			{ r2, "intersects", { Rect2i(1, 1, 2, 2) }, true },
			{ r2, "intersection", { Rect2i(2, 0, 2, 2) }, Rect2i() },
			{ r2, "intersection", { Rect2i(1, 1, 2, 2) }, Rect2i(1, 1, 1, 1) },
			{ r2, "merge", { Rect2i(5, 5, 1, 1) }, Rect2i(0, 0, 6, 6) },
			{ Rect2i(5, 5, 1, 1), "expand", { Vector2i(0, 0) }, Rect2i(0, 0, 6, 6) },
			{ r2, "encloses", { r2 }, true },
			{ r2, "has_point", { Vector2i(1, 1) }, true },
			{ r2, "has_point", { Vector2i(2, 0) }, false },
			// Halves truncate toward zero.
			{ Rect2i(0, 0, 3, 3), "get_center", {}, Vector2i(1, 1) },
			{ Rect2i(0, 0, -3, -3), "get_center", {}, Vector2i(-1, -1) },
			// The area is formed in 64 bits.
			{ Rect2i(0, 0, 100000, 100000), "get_area", {}, int64_t(10000000000LL) },
			{ Rect2i(0, 0, -1, 5), "has_area", {}, false },
			{ r2, "grow", { 3 }, Rect2i(-3, -3, 8, 8) },
			// Amounts are the low 32 bits of the script int.
			{ r2, "grow", { int64_t(4294967297LL) }, Rect2i(-1, -1, 4, 4) },
			{ r2, "grow_side", { int64_t(SIDE_TOP), 2 }, Rect2i(0, -2, 2, 4) },
			{ r2, "grow_side", { 9, 2 }, r2 },
			{ r2, "grow_individual", { 1, 2, 3, 4 }, Rect2i(-1, -2, 6, 8) },
			{ Rect2i(10, 10, -5, -5), "abs", {}, Rect2i(5, 5, 5, 5) },
			// The smallest size has no positive twin and stays.
			{ Rect2i(0, 0, INT32_MIN, 1), "abs", {}, Rect2i(INT32_MIN, 0, INT32_MIN, 1) },
			// Component arithmetic wraps in 32 bits: an end past the largest
			// value is negative.
			{ Rect2i(INT32_MAX, 0, 1, 1), "has_point", { Vector2i(INT32_MAX, 0) }, false },
			{ Rect2i(INT32_MAX, 0, 1, 1), "intersects", { Rect2i(0, 0, 1, 1) }, false },
			{ Rect2i(INT32_MAX, 0, 1, 1), "encloses", { Rect2i(INT32_MAX, 0, 1, 1) }, true },
			{ Rect2i(INT32_MAX - 1, 0, 4, 2), "get_center", {}, Vector2i(INT32_MIN, 1) },
			{ Rect2i(INT32_MIN, 0, 1, 1), "grow", { 1 }, Rect2i(INT32_MAX, -1, 3, 3) },
			{ Rect2i(0, 0, INT32_MAX, 1), "grow_side", { int64_t(SIDE_RIGHT), 1 }, Rect2i(0, 0, INT32_MIN, 1) },
			{ Rect2i(0, 0, INT32_MAX, 1), "merge", { Rect2i(-1, 0, 1, 1) }, Rect2i(-1, 0, INT32_MIN, 1) },
			{ Rect2i(0, 0, 1, 1), "expand", { Vector2i(INT32_MIN, 0) }, Rect2i(INT32_MIN, 0, -INT32_MAX, 1) },
			{ Rect2i(INT32_MAX, 0, 1, 1), "intersection", { Rect2i(0, 0, 1, 1) }, Rect2i() },
	});
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinRectPlaneMethodsTest, PlaneCallsByName) {
	const Plane y1(0, 1, 0, 1); // The plane y = 1.
	bmc::expect_calls({
			{ Plane(0, 0, 0, 5), "normalized", {}, Plane(0, 0, 0, 0) },
			{ Plane(0, 2, 0, 4), "normalized", {}, Plane(0, 1, 0, 2) },
			{ y1, "get_center", {}, Vector3(0, 1, 0) },
			{ y1, "is_point_over", { Vector3(0, 1, 0) }, false },
			{ y1, "is_point_over", { Vector3(0, 1.5f, 0) }, true },
			{ y1, "distance_to", { Vector3(0, 3, 0) }, 2.0 },
			{ y1, "distance_to", { Vector3(4, -1, 4) }, -2.0 },
			// The default tolerance is 0.00001.
			{ y1, "has_point", { Vector3(0, 1.000005f, 0) }, true },
			{ y1, "has_point", { Vector3(0, 1.000001f, 0) }, true },
			{ y1, "has_point", { Vector3(0, 1.1f, 0) }, false },
			{ y1, "has_point", { Vector3(0, 1.1f, 0), 0.2 }, true },
			{ y1, "project", { Vector3(5, 7, 5) }, Vector3(5, 1, 5) },
			{ y1, "is_equal_approx", { Plane(0, 1, 0, 1.000001f) }, true },
			{ y1, "is_equal_approx", { Plane(0, 1, 0, 1.1f) }, false },
			{ Plane(0, 1, 0, NAN), "is_finite", {}, false },
			// Intersections: a Vector3, or nil.
			{ Plane(1, 0, 0, 1), "intersect_3", { Plane(0, 1, 0, 2), Plane(0, 0, 1, 3) }, Vector3(1, 2, 3) },
			{ Plane(1, 0, 0, 1), "intersect_3", { Plane(1, 0, 0, 2), Plane(0, 0, 1, 3) }, Variant() },
			{ y1, "intersects_ray", { Vector3(0, 3, 0), Vector3(0, -1, 0) }, Vector3(0, 1, 0) },
			{ y1, "intersects_ray", { Vector3(0, 5, 0), Vector3(0, -1, 0) }, Vector3(0, 1, 0) },
			{ y1, "intersects_ray", { Vector3(0, 3, 0), Vector3(0, 1, 0) }, Variant() },
			{ y1, "intersects_ray", { Vector3(0, 3, 0), Vector3(1, 0, 0) }, Variant() },
			{ y1, "intersects_segment", { Vector3(0, 3, 0), Vector3(0, -3, 0) }, Vector3(0, 1, 0) },
			{ y1, "intersects_segment", { Vector3(0, 5, 0), Vector3(0, -5, 0) }, Vector3(0, 1, 0) },
			{ y1, "intersects_segment", { Vector3(0, 3, 0), Vector3(0, 2, 0) }, Variant() },
			{ y1, "intersects_segment", { Vector3(0, 5, 0), Vector3(0, 3, 0) }, Variant() },
			// A segment ending exactly on the plane hits it.
			{ y1, "intersects_segment", { Vector3(0, 3, 0), Vector3(0, 1, 0) }, Vector3(0, 1, 0) },
	});
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinRectPlaneMethodsTest, QuaternionCallsByName) {
	const Quaternion identity;
	const float h = 0.70710678f;
	const Quaternion half_turn_y(0, 1, 0, 0);
	const Quaternion quarter_y(0, h, 0, h);
	bmc::expect_calls({
			{ Quaternion(1, 2, 2, 4), "length", {}, 5.0 },
			{ Quaternion(1, 2, 2, 4), "length_squared", {}, 25.0 },
			{ Quaternion(1, 2, 2, 4), "normalized", {}, Quaternion(0.2f, 0.4f, 0.4f, 0.8f), true },
			// No test for zero length: every component is NaN.
			{ Quaternion(0, 0, 0, 0), "normalized", {}, Quaternion(NAN, NAN, NAN, NAN) },
			// Squared length 1.0008 is normalised, 1.002001 is not.
			{ Quaternion(0, 0, 0, 1.0004f), "is_normalized", {}, true },
			{ Quaternion(0, 0, 0, 1.001f), "is_normalized", {}, false },
			{ Quaternion(0, 0, 0, 1.000001f), "is_equal_approx", { identity }, true },
			{ Quaternion(0, 0, INFINITY, 1), "is_finite", {}, false },
			{ Quaternion(1, 2, 3, 4), "inverse", {}, Quaternion(-1, -2, -3, 4) },
			{ identity, "get_axis", {}, Vector3(0, 0, 0) },
			{ identity, "get_angle", {}, 0.0 },
			{ identity, "log", {}, Quaternion(0, 0, 0, 0) },
			{ Quaternion(0, 0, 0, 0), "exp", {}, identity },
			{ quarter_y, "get_axis", {}, Vector3(0, 1, 0), true },
			{ quarter_y, "get_angle", {}, 1.5707963267948966, true },
			{ quarter_y, "log", {}, Quaternion(0, 1.5707964f, 0, 0), true },
			{ Quaternion(0, 1.5707964f, 0, 0), "exp", {}, quarter_y, true },
			// w below -1 gives a full turn, above 1 no turn.
			{ Quaternion(0, 0, 0, -2), "get_angle", {}, double(6.2831855f) },
			{ Quaternion(0, 0, 0, 2), "get_angle", {}, 0.0 },
			// The cosine is clamped: a dot product rounding above 1 gives 0.
			{ identity, "angle_to", { identity }, 0.0 },
			{ Quaternion(0, 0, 0, 1.0001f), "angle_to", { Quaternion(0, 0, 0, 1.0001f) }, 0.0 },
			{ identity, "angle_to", { half_turn_y }, 3.141592653589793, true },
			{ Quaternion(1, 2, 3, 4), "dot", { Quaternion(1, 1, 1, 1) }, 10.0 },
			// The shorter arc: q towards -q stays at q.
			{ quarter_y, "slerp", { -quarter_y, 0.5 }, quarter_y },
			{ quarter_y, "slerpni", { -quarter_y, 0.5 }, quarter_y },
			{ identity, "slerp", { half_turn_y, 0.5 }, quarter_y, true },
			{ identity, "slerpni", { half_turn_y, 0.5 }, quarter_y, true },
			{ identity, "spherical_cubic_interpolate", { half_turn_y, identity, half_turn_y, 0.0 }, identity, true },
			{ identity, "spherical_cubic_interpolate", { half_turn_y, identity, half_turn_y, 1.0 }, half_turn_y, true },
			{ identity, "spherical_cubic_interpolate_in_time", { half_turn_y, identity, half_turn_y, 1.0, 1.0, 0.0, 2.0 }, half_turn_y, true },
			// The default order is YXZ.
			{ quarter_y, "get_euler", {}, Vector3(0, 1.5707964f, 0), true },
			{ quarter_y, "get_euler", { int64_t(EULER_ORDER_XYZ) }, Vector3(0, 1.5707964f, 0), true },
			{ Variant(), "from_euler", { Vector3(0, 0, 0) }, identity, false, Variant::QUATERNION },
			{ Variant(), "from_euler", { Vector3(0, 1.5707964f, 0) }, quarter_y, true, Variant::QUATERNION },
	});
	EXPECT_EQ(take_err(), "");

	// The default order is the one of order 2, and differs from XYZ on a
	// rotation about two axes.
	const Quaternion two_axes = Quaternion::from_euler(Vector3(0.3f, 0.4f, 0.5f));
	Variant base = two_axes;
	Variant ret_default, ret_yxz, ret_xyz;
	Callable::CallError error;
	const Variant yxz = int64_t(EULER_ORDER_YXZ), xyz = int64_t(EULER_ORDER_XYZ);
	const Variant *yxz_arg[] = { &yxz }, *xyz_arg[] = { &xyz };
	base.callp("get_euler", nullptr, 0, ret_default, error);
	base.callp("get_euler", yxz_arg, 1, ret_yxz, error);
	base.callp("get_euler", xyz_arg, 1, ret_xyz, error);
	EXPECT_EQ(ret_default, ret_yxz);
	EXPECT_TRUE(Vector3(ret_default).is_equal_approx(Vector3(0.3f, 0.4f, 0.5f))) << bmc::text_of(ret_default);
	EXPECT_NE(ret_default, ret_xyz);
}

TEST_F(BuiltinRectPlaneMethodsTest, QuaternionGetEulerRejectsAnUnknownOrder) {
	bmc::expect_call({ Quaternion(), "get_euler", { 7 }, Vector3() });
	// Once per entry: call, validated, pointer.
	const std::string err = take_err();
	const std::string report = "ERROR: Invalid parameter for get_euler(order)\n   at: get_euler (core/math/basis.cpp:";
	EXPECT_EQ(bmc::count_reports(err, report), 3u) << err;
}

// The built-in methods of AABB: the registered list (names in order, types,
// flags, signature hashes) and calls by name with known results through all
// three entries.

#include "builtin_methods_check.h"
#include "support/builtin_method_dump.h"
#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "support/capture_logger.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bmc = builtin_methods_check;

class BuiltinAABBMethodsTest : public CaptureTest {};

TEST_F(BuiltinAABBMethodsTest, MethodList) {
	EXPECT_EQ(builtin_method_tables()->builtin_method_names[Variant::AABB].size(), 25);
	EXPECT_EQ(builtin_method_dump::method_list(Variant::AABB),
			"abs()->AABB const #5dfd1ae4\n"
			"get_center()->Vector3 const #69e45eb4\n"
			"get_volume()->float const #1bccc9cd\n"
			"has_volume()->bool const #e99198b5\n"
			"has_surface()->bool const #e99198b5\n"
			"has_point(Vector3)->bool const #68407387\n"
			"is_equal_approx(AABB)->bool const #11e0d2bc\n"
			"is_finite()->bool const #e99198b5\n"
			"intersects(AABB)->bool const #11e0d2bc\n"
			"encloses(AABB)->bool const #11e0d2bc\n"
			"intersects_plane(Plane)->bool const #448e3479\n"
			"intersection(AABB)->AABB const #4bc918e2\n"
			"merge(AABB)->AABB const #4bc918e2\n"
			"expand(Vector3)->AABB const #a9f89e8a\n"
			"grow(float)->AABB const #0e422a8b\n"
			"get_support(Vector3)->Vector3 const #ae40c34f\n"
			"get_longest_axis()->Vector3 const #69e45eb4\n"
			"get_longest_axis_index()->int const #bd229528\n"
			"get_longest_axis_size()->float const #1bccc9cd\n"
			"get_shortest_axis()->Vector3 const #69e45eb4\n"
			"get_shortest_axis_index()->int const #bd229528\n"
			"get_shortest_axis_size()->float const #1bccc9cd\n"
			"get_endpoint(int)->Vector3 const #53251c59\n"
			"intersects_segment(Vector3,Vector3)->Nil const #7a1408f9\n"
			"intersects_ray(Vector3,Vector3)->Nil const #7a1408f9\n");
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinAABBMethodsTest, CallsByName) {
	const AABB unit(Vector3(0, 0, 0), Vector3(1, 1, 1));
	const AABB beside(Vector3(1, 0, 0), Vector3(1, 1, 1));
	const AABB odd(Vector3(1, 1, 1), Vector3(-2, 3, -4));
	const AABB flat(Vector3(2, 3, 4), Vector3(0, 0, 0));
	bmc::expect_calls({
			{ odd, "abs", {}, AABB(Vector3(-1, 1, -3), Vector3(2, 3, 4)) },
			{ odd, "get_volume", {}, 24.0 },
			{ odd, "has_volume", {}, false },
			{ odd, "has_surface", {}, true },
			{ flat, "has_volume", {}, false },
			{ flat, "has_surface", {}, false },
			{ flat, "has_point", { Vector3(2, 3, 4) }, true },
			{ AABB(Vector3(1, 2, 3), Vector3(2, 4, 6)), "get_center", {}, Vector3(2, 4, 6) },
			// Both faces inclusive; a NaN coordinate fails no test.
			{ unit, "has_point", { Vector3(1, 1, 1) }, true },
			{ unit, "has_point", { Vector3(1.0001f, 0, 0) }, false },
			{ unit, "has_point", { Vector3(0.5f, NAN, 0.5f) }, true },
			// Touching boxes do not intersect, yet share a flat box.
			{ unit, "intersects", { beside }, false },
			{ unit, "intersects", { AABB(Vector3(0.5f, 0.5f, 0.5f), Vector3(1, 1, 1)) }, true },
			{ unit, "intersection", { beside }, AABB(Vector3(1, 0, 0), Vector3(0, 1, 1)) },
			{ unit, "intersection", { AABB(Vector3(3, 0, 0), Vector3(1, 1, 1)) }, AABB() },
			{ unit, "merge", { beside }, AABB(Vector3(0, 0, 0), Vector3(2, 1, 1)) },
			{ beside, "merge", { AABB() }, AABB(Vector3(0, 0, 0), Vector3(2, 1, 1)) },
			{ unit, "encloses", { unit }, true },
			{ unit, "encloses", { beside }, false },
			{ unit, "expand", { Vector3(2, -1, 0.5f) }, AABB(Vector3(0, -1, 0), Vector3(2, 2, 1)) },
			// A NaN coordinate is never strictly outside: the box stays.
			{ unit, "expand", { Vector3(NAN, 2, 0.5f) }, AABB(Vector3(0, 0, 0), Vector3(1, 2, 1)) },
			{ unit, "grow", { 0.5 }, AABB(Vector3(-0.5f, -0.5f, -0.5f), Vector3(2, 2, 2)) },
			{ unit, "grow", { -1.0 }, AABB(Vector3(1, 1, 1), Vector3(-1, -1, -1)) },
			{ unit, "get_support", { Vector3(1, -1, 0) }, Vector3(1, 0, 0) },
			{ unit, "get_support", { Vector3(0, 0, 0) }, Vector3(0, 0, 0) },
			{ unit, "is_equal_approx", { AABB(Vector3(0, 0, 0.000001f), Vector3(1, 1, 1)) }, true },
			{ AABB(Vector3(0, INFINITY, 0), Vector3(1, 1, 1)), "is_finite", {}, false },
			{ unit, "intersects_plane", { Plane(0, 1, 0, 0.5f) }, true },
			{ unit, "intersects_plane", { Plane(0, 1, 0, 2) }, false },
			// A corner exactly on the plane counts as under it.
			{ unit, "intersects_plane", { Plane(0, 1, 0, 0) }, true },
			// Ties: x before y, and z only when strictly longer or shorter.
			{ AABB(Vector3(), Vector3(2, 2, 2)), "get_longest_axis", {}, Vector3(1, 0, 0) },
			{ AABB(Vector3(), Vector3(2, 2, 2)), "get_longest_axis_index", {}, int64_t(0) },
			{ AABB(Vector3(), Vector3(2, 2, 2)), "get_shortest_axis", {}, Vector3(1, 0, 0) },
			{ AABB(Vector3(), Vector3(2, 2, 2)), "get_shortest_axis_index", {}, int64_t(0) },
			{ AABB(Vector3(), Vector3(1, 3, 3)), "get_longest_axis", {}, Vector3(0, 1, 0) },
			{ AABB(Vector3(), Vector3(1, 3, 3)), "get_longest_axis_index", {}, int64_t(1) },
			{ AABB(Vector3(), Vector3(1, 3, 3)), "get_longest_axis_size", {}, 3.0 },
			{ AABB(Vector3(), Vector3(3, 1, 1)), "get_shortest_axis", {}, Vector3(0, 1, 0) },
			{ AABB(Vector3(), Vector3(3, 1, 1)), "get_shortest_axis_index", {}, int64_t(1) },
			{ AABB(Vector3(), Vector3(3, 2, 1)), "get_shortest_axis_index", {}, int64_t(2) },
			{ AABB(Vector3(), Vector3(3, 2, 1)), "get_shortest_axis_size", {}, 1.0 },
			{ AABB(Vector3(), Vector3(1, 2, 3)), "get_longest_axis_index", {}, int64_t(2) },
			{ AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)), "get_endpoint", { 0 }, Vector3(1, 2, 3) },
			{ AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)), "get_endpoint", { 1 }, Vector3(1, 2, 9) },
			{ AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)), "get_endpoint", { 2 }, Vector3(1, 7, 3) },
			{ AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)), "get_endpoint", { 4 }, Vector3(5, 2, 3) },
			{ unit, "get_endpoint", { 7 }, Vector3(1, 1, 1) },
			// The segment's entry point, its start when it starts inside, or nil.
			{ unit, "intersects_segment", { Vector3(-1, 0.5f, 0.5f), Vector3(2, 0.5f, 0.5f) }, Vector3(0, 0.5f, 0.5f) },
			{ unit, "intersects_segment", { Vector3(0.5f, 0.5f, 0.5f), Vector3(2, 0.5f, 0.5f) }, Vector3(0.5f, 0.5f, 0.5f) },
			{ unit, "intersects_segment", { Vector3(2, 2, 2), Vector3(3, 3, 3) }, Variant() },
			{ unit, "intersects_ray", { Vector3(0.5f, 0.5f, 0.5f), Vector3(1, 0, 0) }, Vector3(0.5f, 0.5f, 0.5f) },
			{ unit, "intersects_ray", { Vector3(-1, 0.5f, 0.5f), Vector3(1, 0, 0) }, Vector3(0, 0.5f, 0.5f) },
			{ unit, "intersects_ray", { Vector3(-1, 0.5f, 0.5f), Vector3(-1, 0, 0) }, Variant() },
	});
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinAABBMethodsTest, GetEndpointReportsAnIndexPastTheCorners) {
	// The low 32 bits of the index, read as unsigned, must be at most 7: 8,
	// every negative index and 2^32 + 8 are refused; 2^32 + 7 is corner 7.
	const AABB unit(Vector3(0, 0, 0), Vector3(1, 1, 1));
	const int64_t refused[] = { 8, -1, int64_t(4294967304LL) };
	for (int64_t index : refused) {
		SCOPED_TRACE(index);
		bmc::expect_call({ unit, "get_endpoint", { index }, Vector3() });
		const std::string err = take_err();
		const std::string report = "ERROR: Method/function failed. Returning: Vector3()\n   at: get_endpoint (core/math/aabb.cpp:";
		EXPECT_EQ(bmc::count_reports(err, report), 3u) << err;
	}
	bmc::expect_call({ unit, "get_endpoint", { int64_t(4294967303LL) }, Vector3(1, 1, 1) });
	EXPECT_EQ(take_err(), "");
}

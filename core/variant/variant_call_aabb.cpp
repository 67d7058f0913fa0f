#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of AABB, in the order scripts list them. Every one is const
// and leaves the box unchanged; the segment and ray tests give the entry
// point as a Vector3 or nil.

void register_builtin_methods_aabb() {
	bind_builtin_method<&AABB::abs>("abs");
	bind_builtin_method<&AABB::get_center>("get_center");
	bind_builtin_method<&AABB::get_volume>("get_volume");
	bind_builtin_method<&AABB::has_volume>("has_volume");
	bind_builtin_method<&AABB::has_surface>("has_surface");
	bind_builtin_method<&AABB::has_point>("has_point");
	bind_builtin_method<&AABB::is_equal_approx>("is_equal_approx");
	bind_builtin_method<&AABB::is_finite>("is_finite");
	bind_builtin_method<&AABB::intersects>("intersects");
	bind_builtin_method<&AABB::encloses>("encloses");
	bind_builtin_method<&AABB::intersects_plane>("intersects_plane");
	bind_builtin_method<&AABB::intersection>("intersection");
	bind_builtin_method<&AABB::merge>("merge");
	bind_builtin_method<&AABB::expand>("expand");
	bind_builtin_method<&AABB::grow>("grow");
	bind_builtin_method<&AABB::get_support>("get_support");
	bind_builtin_method<&AABB::get_longest_axis>("get_longest_axis");
	bind_builtin_method<&AABB::get_longest_axis_index>("get_longest_axis_index");
	bind_builtin_method<&AABB::get_longest_axis_size>("get_longest_axis_size");
	bind_builtin_method<&AABB::get_shortest_axis>("get_shortest_axis");
	bind_builtin_method<&AABB::get_shortest_axis_index>("get_shortest_axis_index");
	bind_builtin_method<&AABB::get_shortest_axis_size>("get_shortest_axis_size");
	bind_builtin_method<&AABB::get_endpoint>("get_endpoint");
	bind_builtin_method<&AABB::intersects_segment_bind>("intersects_segment");
	bind_builtin_method<&AABB::intersects_ray_bind>("intersects_ray");
}

#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of Plane and Quaternion, in the order scripts list them. All
// are const except the static Quaternion.from_euler.

// The point shared with the two other planes as a Vector3, or nil when the
// three planes do not meet in a single point.
Variant plane_intersect_3(const Plane &p_self, const Plane &p_plane1, const Plane &p_plane2) {
	Vector3 point;
	if (p_self.intersect_3(p_plane1, p_plane2, &point)) {
		return point;
	}
	return Variant();
}

void register_builtin_methods_plane_quaternion() {
	// Plane.
	bind_builtin_method<&Plane::normalized>("normalized");
	bind_builtin_method<&Plane::get_center>("get_center");
	bind_builtin_method<&Plane::is_equal_approx>("is_equal_approx");
	bind_builtin_method<&Plane::is_finite>("is_finite");
	bind_builtin_method<&Plane::is_point_over>("is_point_over");
	bind_builtin_method<&Plane::distance_to>("distance_to");
	bind_builtin_method<&Plane::has_point>("has_point", { 0.00001 });
	bind_builtin_method<&Plane::project>("project");
	bind_builtin_method<&plane_intersect_3>("intersect_3");
	bind_builtin_method<&Plane::intersects_ray_bind>("intersects_ray");
	bind_builtin_method<&Plane::intersects_segment_bind>("intersects_segment");

	// Quaternion.
	bind_builtin_method<&Quaternion::length>("length");
	bind_builtin_method<&Quaternion::length_squared>("length_squared");
	bind_builtin_method<&Quaternion::normalized>("normalized");
	bind_builtin_method<&Quaternion::is_normalized>("is_normalized");
	bind_builtin_method<&Quaternion::is_equal_approx>("is_equal_approx");
	bind_builtin_method<&Quaternion::is_finite>("is_finite");
	bind_builtin_method<&Quaternion::inverse>("inverse");
	bind_builtin_method<&Quaternion::log>("log");
	bind_builtin_method<&Quaternion::exp>("exp");
	bind_builtin_method<&Quaternion::angle_to>("angle_to");
	bind_builtin_method<&Quaternion::dot>("dot");
	bind_builtin_method<&Quaternion::slerp>("slerp");
	bind_builtin_method<&Quaternion::slerpni>("slerpni");
	bind_builtin_method<&Quaternion::spherical_cubic_interpolate>("spherical_cubic_interpolate");
	bind_builtin_method<&Quaternion::spherical_cubic_interpolate_in_time>("spherical_cubic_interpolate_in_time");
	bind_builtin_method<&Quaternion::get_euler>("get_euler", { int64_t(EULER_ORDER_YXZ) });
	bind_builtin_static_method<&Quaternion::from_euler, Quaternion>("from_euler");
	bind_builtin_method<&Quaternion::get_axis>("get_axis");
	bind_builtin_method<&Quaternion::get_angle>("get_angle");
}

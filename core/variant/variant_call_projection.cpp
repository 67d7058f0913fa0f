#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/rect2.h"
#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of Projection: ten static constructors first, then the
// queries and derived projections (get_fovy among them is static too).

// The plane index arrives as the low 32 bits of a script int; an index
// outside the six planes gives the zero plane before it can reach the enum.
Plane projection_get_projection_plane(const Projection &p_self, int32_t p_plane) {
	if (p_plane < Projection::PLANE_NEAR || p_plane > Projection::PLANE_BOTTOM) {
		return Plane(0, 0, 0, 0);
	}
	return p_self.get_projection_plane(Projection::Planes(p_plane));
}

void register_builtin_methods_projection() {
	bind_builtin_static_method<&Projection::create_depth_correction, Projection>("create_depth_correction");
	bind_builtin_static_method<&Projection::create_light_atlas_rect, Projection>("create_light_atlas_rect");
	bind_builtin_static_method<&Projection::create_perspective, Projection>("create_perspective", { false });
	bind_builtin_static_method<&Projection::create_perspective_hmd, Projection>("create_perspective_hmd");
	bind_builtin_static_method<&Projection::create_for_hmd, Projection>("create_for_hmd");
	bind_builtin_static_method<&Projection::create_orthogonal, Projection>("create_orthogonal");
	bind_builtin_static_method<&Projection::create_orthogonal_aspect, Projection>("create_orthogonal_aspect", { false });
	bind_builtin_static_method<&Projection::create_frustum, Projection>("create_frustum");
	bind_builtin_static_method<&Projection::create_frustum_aspect, Projection>("create_frustum_aspect", { false });
	bind_builtin_static_method<&Projection::create_fit_aabb, Projection>("create_fit_aabb");

	bind_builtin_method<&Projection::determinant>("determinant");
	bind_builtin_method<&Projection::perspective_znear_adjusted>("perspective_znear_adjusted");
	bind_builtin_method<&projection_get_projection_plane>("get_projection_plane");
	bind_builtin_method<&Projection::flipped_y>("flipped_y");
	bind_builtin_method<&Projection::jitter_offseted>("jitter_offseted");
	bind_builtin_static_method<&Projection::get_fovy, Projection>("get_fovy");
	bind_builtin_method<&Projection::get_z_far>("get_z_far");
	bind_builtin_method<&Projection::get_z_near>("get_z_near");
	bind_builtin_method<&Projection::get_aspect>("get_aspect");
	bind_builtin_method<&Projection::get_fov>("get_fov");
	bind_builtin_method<&Projection::is_orthogonal>("is_orthogonal");
	bind_builtin_method<&Projection::get_viewport_half_extents>("get_viewport_half_extents");
	bind_builtin_method<&Projection::get_far_plane_half_extents>("get_far_plane_half_extents");
	bind_builtin_method<&Projection::inverse>("inverse");
	bind_builtin_method<&Projection::get_pixels_per_meter>("get_pixels_per_meter");
	bind_builtin_method<&Projection::get_lod_multiplier>("get_lod_multiplier");
}

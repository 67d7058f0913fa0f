#include "servers/rendering/rendering_light_culler.h"

#include "core/math/math_funcs.h"
#include "core/reporting/error_macros.h"
#include "core/templates/vector.h"

#include <cmath>

namespace light_culler_planes {

// The unit direction, or zero when it has no finite length.
static Vector3 safe_direction(const Vector3 &p_vector) {
	const real_t length = p_vector.length();
	if (!(length > 0) || !std::isfinite(length)) {
		return Vector3();
	}
	return p_vector / length;
}

} // namespace light_culler_planes

void RenderingLightCuller::set_caster_culling(bool p_enabled) {
	data.active = p_enabled;
	data.caster_culling_directional = p_enabled;
	data.caster_culling_regular = p_enabled;
}

void RenderingLightCuller::prepare_camera(const Transform3D &p_cam_transform, const Projection &p_cam_projection) {
	if (!data.active) {
		return;
	}
	data.camera_transform = p_cam_transform;
	data.camera_projection = p_cam_projection;
	const Vector<Plane> planes = p_cam_projection.get_projection_planes(p_cam_transform);
	for (int i = 0; i < 6 && i < planes.size(); i++) {
		data.frustum_planes[i] = planes[i];
	}
	data.regular_cull_planes.num_cull_planes = 0;
	data.directional_cull_planes.clear();
	create_frustum_points();
}

bool RenderingLightCuller::create_frustum_points() {
	static const int corners[8][3] = {
		{ Projection::PLANE_FAR, Projection::PLANE_LEFT, Projection::PLANE_TOP },
		{ Projection::PLANE_FAR, Projection::PLANE_LEFT, Projection::PLANE_BOTTOM },
		{ Projection::PLANE_FAR, Projection::PLANE_RIGHT, Projection::PLANE_TOP },
		{ Projection::PLANE_FAR, Projection::PLANE_RIGHT, Projection::PLANE_BOTTOM },
		{ Projection::PLANE_NEAR, Projection::PLANE_LEFT, Projection::PLANE_TOP },
		{ Projection::PLANE_NEAR, Projection::PLANE_LEFT, Projection::PLANE_BOTTOM },
		{ Projection::PLANE_NEAR, Projection::PLANE_RIGHT, Projection::PLANE_TOP },
		{ Projection::PLANE_NEAR, Projection::PLANE_RIGHT, Projection::PLANE_BOTTOM },
	};
	const Plane *planes = data.frustum_planes;
	for (int i = 0; i < 8; i++) {
		const bool res = planes[corners[i][0]].intersect_3(planes[corners[i][1]], planes[corners[i][2]], &data.frustum_points[i]);
		ERR_FAIL_COND_V(!res, false);
	}
	return true;
}

void RenderingLightCuller::prepare_directional_light_begin(int32_t p_directional_light_id, const Transform3D &p_light_transform) {
	ERR_FAIL_COND(p_directional_light_id > 512);
	if (p_directional_light_id < 0) {
		return;
	}
	if (data.directional_cull_planes.size() < uint32_t(p_directional_light_id) + 1) {
		data.directional_cull_planes.resize(uint32_t(p_directional_light_id) + 1);
	}
	DirectionalCullRecord &record = data.directional_cull_planes[p_directional_light_id];
	record.source = LightCullSource();
	record.source.pos = p_light_transform.origin;
	record.source.dir = light_culler_planes::safe_direction(-p_light_transform.basis.get_column(2));
	record.source.type = SOURCE_DIRECTIONAL;
	for (LightCullPlanes &cascade : record.cascades) {
		cascade.num_cull_planes = 0;
	}
}

bool RenderingLightCuller::cull_directional_light(const Vector3 &p_center, const Vector3 &p_half_extents, int32_t p_directional_light_id, uint32_t p_cascade_id) const {
	ERR_FAIL_INDEX_V(p_directional_light_id, (int32_t)data.directional_cull_planes.size(), false);
	if (p_cascade_id >= MAX_CASCADES) {
		return false;
	}
	const LightCullPlanes &cascade = data.directional_cull_planes[p_directional_light_id].cascades[p_cascade_id];
	for (int32_t i = 0; i < cascade.num_cull_planes; i++) {
		const Plane &plane = cascade.planes[i];
		const real_t reach = Math::abs(plane.normal.x) * p_half_extents.x + Math::abs(plane.normal.y) * p_half_extents.y + Math::abs(plane.normal.z) * p_half_extents.z;
		if (plane.distance_to(p_center) > reach) {
			return true;
		}
	}
	return false;
}

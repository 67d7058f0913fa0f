// Light captured by lightmaps for geometry that has no lightmap of its own:
// each capturing lightmap is sampled at the geometry's centre, its
// spherical harmonics turned into world space and weighed by how deep the
// point lies inside its bounds; an interior lightmap replaces what the
// exterior ones gave.

#include "servers/rendering/renderer_scene_cull.h"

#include "core/math/math_funcs.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_light_storage.h"

using namespace scene_cull;

namespace {

constexpr int SH_COUNT = 9;

// Rotates the red, green and blue harmonics of a capture by a basis.
void rotate_capture(const Basis &p_rotation, Color *r_sh) {
	for (int channel = 0; channel < 3; channel++) {
		real_t values[SH_COUNT];
		for (int i = 0; i < SH_COUNT; i++) {
			values[i] = r_sh[i][channel];
		}
		p_rotation.rotate_sh(values);
		for (int i = 0; i < SH_COUNT; i++) {
			r_sh[i][channel] = values[i];
		}
	}
}

// 1 deep inside the bounds, falling to 0 at their faces (a blend of the
// box and sphere distances from the centre).
float capture_weight(const Vector3 &p_point, const AABB &p_bounds) {
	const Vector3 u = ((p_point - p_bounds.position) / p_bounds.size) * 2 - Vector3(1, 1, 1);
	const real_t length = u.length();
	real_t blend = Math::max(Math::abs(u.x), Math::max(Math::abs(u.y), Math::abs(u.z)));
	blend = length + (blend - length) * blend;
	return float(Math::max(0.0, 1.0 - double(blend) * double(blend)));
}

} // namespace

void RendererSceneCull::_update_instance_lightmap_captures(Instance *p_instance) {
	InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(p_instance->base_data);
	ERR_FAIL_NULL(geom->geometry_instance);

	const bool first = p_instance->lightmap_sh.is_empty();
	p_instance->lightmap_sh.resize(SH_COUNT);
	p_instance->lightmap_target_sh.resize(SH_COUNT);

	Color accum[SH_COUNT];
	for (Color &c : accum) {
		c = Color(0, 0, 0, 1);
	}
	float accum_weight = 0;
	bool inside = false;
	const uint32_t count = geom->lightmap_captures.size();
	const Vector3 center = p_instance->transform.xform(p_instance->aabb.get_center());

	for (Instance *lightmap : geom->lightmap_captures) {
		const bool interior = RSG::light_storage->lightmap_is_interior(lightmap->base);
		if (inside && !interior) {
			continue; // Inside an interior: exterior light does not reach.
		}
		const Vector3 point = lightmap->transform.affine_inverse().xform(center);
		const AABB bounds = RSG::light_storage->lightmap_get_aabb(lightmap->base);
		Color sh[SH_COUNT];
		for (Color &c : sh) {
			c = Color(0, 0, 0, 1);
		}
		RSG::light_storage->lightmap_tap_sh_light(lightmap->base, point, sh);
		rotate_capture(lightmap->transform.basis.orthonormalized(), sh);

		const float weight = count == 1 ? 1.0f : capture_weight(point, bounds);
		if (interior && !inside) {
			for (int i = 0; i < SH_COUNT; i++) {
				accum[i] = sh[i] * weight;
			}
			accum_weight = weight;
			inside = true;
		} else {
			for (int i = 0; i < SH_COUNT; i++) {
				accum[i] = accum[i] + sh[i] * weight;
			}
			accum_weight += weight;
		}
	}

	if (accum_weight > 0) {
		Color *target = p_instance->lightmap_target_sh.ptrw();
		Color *capture = p_instance->lightmap_sh.ptrw();
		for (int i = 0; i < SH_COUNT; i++) {
			target[i] = accum[i] / accum_weight;
			if (first) {
				capture[i] = target[i];
			}
		}
	}
	geom->geometry_instance->set_lightmap_capture(p_instance->lightmap_sh.ptr());
}

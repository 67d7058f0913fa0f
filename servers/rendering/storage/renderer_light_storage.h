#pragma once

// RendererLightStorage: lights, shadow atlases, reflection probes and
// lightmaps, with the per-instance objects the scene culler makes for them.
// The base owns nothing: creations answer the empty RID.

#include "core/math/aabb.h"
#include "core/math/color.h"
#include "core/math/projection.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/templates/rid.h"

#include <cstdint>

class RendererLightStorage {
public:
	// 0 directional, 1 omni, 2 spot, 3 area.
	virtual uint32_t light_get_type(RID p_light) const { return 1; }
	virtual RID light_instance_create(RID p_light) { return RID(); }
	virtual void light_instance_free(RID p_light_instance) {}
	virtual void light_instance_set_transform(RID p_light_instance, const Transform3D &p_transform) {}
	// The light's world box, for shadow-atlas placement.
	virtual void light_instance_set_aabb(RID p_light_instance, const AABB &p_aabb) {}
	virtual uint32_t light_get_max_sdfgi_cascade(RID p_light) const { return 0; }
	virtual AABB light_get_aabb(RID p_light) const { return AABB(); }
	// 0 disabled, 1 static, 2 dynamic.
	virtual uint32_t light_get_bake_mode(RID p_light) const { return 0; }
	virtual uint32_t light_get_cull_mask(RID p_light) const { return 0xFFFFFFFF; }
	virtual bool light_has_projector(RID p_light) const { return false; }
	virtual float light_get_param(RID p_light, uint32_t p_param) const { return 0.0f; }
	virtual bool light_has_shadow(RID p_light) const { return false; }
	// 0 light and sky, 1 light only, 2 sky only.
	virtual uint32_t light_directional_get_sky_mode(RID p_light) const { return 0; }
	virtual void light_instance_mark_visible(RID p_light_instance) {}
	virtual void set_directional_shadow_light_count(int p_count) {}
	virtual void light_instance_set_shadow_transform(RID p_light_instance, const Projection &p_projection, const Transform3D &p_transform, float p_far, float p_split, int p_pass, float p_shadow_texel_size, float p_bias_scale, float p_range_begin, const Vector2 &p_uv_scale) {}

	virtual RID reflection_probe_instance_create(RID p_probe) { return RID(); }
	virtual void reflection_probe_instance_free(RID p_instance) {}
	virtual void reflection_probe_instance_set_transform(RID p_instance, const Transform3D &p_transform) {}
	virtual void reflection_probe_release_atlas_index(RID p_instance) {}
	virtual AABB reflection_probe_get_aabb(RID p_probe) const { return AABB(); }
	virtual uint32_t reflection_probe_get_reflection_mask(RID p_probe) const { return 0xFFFFFFFF; }
	virtual bool reflection_probe_instance_needs_redraw(RID p_instance) { return false; }
	virtual bool reflection_probe_instance_has_reflection(RID p_instance) { return false; }

	virtual RID lightmap_instance_create(RID p_lightmap) { return RID(); }
	virtual void lightmap_instance_free(RID p_lightmap_instance) {}
	virtual AABB lightmap_get_aabb(RID p_lightmap) const { return AABB(); }
	// How fast a captured light follows its target, per second.
	virtual float lightmap_get_probe_capture_update_speed() const { return 0.0f; }
	virtual bool lightmap_is_interior(RID p_lightmap) const { return false; }
	// The captured light at a point of the lightmap's space, as 9 colours of
	// order-2 spherical harmonics.
	virtual void lightmap_tap_sh_light(RID p_lightmap, const Vector3 &p_point, Color *r_sh) {}
	virtual void lightmap_instance_set_transform(RID p_lightmap_instance, const Transform3D &p_transform) {}

	virtual RID shadow_atlas_create() { return RID(); }
	virtual void shadow_atlas_set_size(RID p_atlas, int p_size, bool p_16_bits) {}
	virtual void shadow_atlas_set_quadrant_subdivision(RID p_atlas, int p_quadrant, int p_subdivision) {}
	virtual void shadow_atlas_free(RID p_atlas) {}
	virtual RID reflection_atlas_create() { return RID(); }
	virtual void reflection_atlas_set_size(RID p_atlas, int p_reflection_size, int p_reflection_count) {}
	virtual void reflection_atlas_free(RID p_atlas) {}

	virtual ~RendererLightStorage() = default;
};

#pragma once

// RenderGeometryInstance: the renderer's per-instance object for drawn
// geometry (meshes, multimeshes, particles). The scene culler hands it the
// instance's state and the lights, probes and decals it is paired with.

#include "core/math/aabb.h"
#include "core/math/color.h"
#include "core/math/rect2.h"
#include "core/math/transform_3d.h"
#include "core/templates/rid.h"
#include "core/templates/vector.h"

#include <cstdint>

class RenderGeometryInstance {
public:
	virtual ~RenderGeometryInstance() = default;

	virtual void set_skeleton(RID p_skeleton) = 0;
	virtual void set_material_override(RID p_override) = 0;
	virtual void set_material_overlay(RID p_overlay) = 0;
	virtual void set_surface_materials(const Vector<RID> &p_materials) = 0;
	virtual void set_mesh_instance(RID p_mesh_instance) = 0;
	virtual void set_transform(const Transform3D &p_transform, const AABB &p_aabb, const AABB &p_transformed_aabb) = 0;
	virtual void set_layer_mask(uint32_t p_layer_mask) = 0;
	virtual void set_pivot_data(float p_sorting_offset, bool p_use_aabb_center) = 0;
	virtual void set_lod_bias(float p_lod_bias) = 0;
	virtual void set_transparency(float p_transparency) = 0;
	virtual void set_use_baked_light(bool p_enable) = 0;
	virtual void set_use_dynamic_gi(bool p_enable) = 0;
	virtual void set_use_lightmap(RID p_lightmap_instance, const Rect2 &p_lightmap_uv_scale, int p_lightmap_slice_index) = 0;
	virtual void set_lightmap_capture(const Color *p_sh9) = 0;
	virtual void set_instance_shader_uniforms_offset(int32_t p_offset) = 0;
	virtual void set_cast_double_sided_shadows(bool p_enable) = 0;
	// The transform jumped: no motion vectors from the previous one.
	virtual void reset_motion_vectors() = 0;

	virtual void set_parent_fade_alpha(float p_alpha) = 0;

	virtual void clear_light_instances() = 0;
	// Type 1 omni, 2 spot, 3 area; the slot is the light's place among the
	// object's lights of that type.
	virtual void pair_light_instance(RID p_light_instance, uint32_t p_type, uint32_t p_slot) = 0;
	virtual void pair_reflection_probe_instances(const RID *p_reflection_probe_instances, uint32_t p_reflection_probe_instance_count) = 0;
	virtual void pair_decal_instances(const RID *p_decal_instances, uint32_t p_decal_instance_count) = 0;
	virtual void pair_voxel_gi_instances(const RID *p_voxel_gi_instances, uint32_t p_voxel_gi_instance_count) = 0;
	virtual void set_softshadow_projector_pairing(bool p_softshadow, bool p_projector) = 0;
};

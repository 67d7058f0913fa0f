#pragma once

// Test support for the scene culler: a geometry instance that reports each
// call by name and does nothing else.

#include "servers/rendering/render_geometry_instance.h"

class GeometryInstanceDouble : public RenderGeometryInstance {
protected:
	virtual void on_call(const char *p_name) {}

public:
	void set_skeleton(RID) override { on_call("set_skeleton"); }
	void set_material_override(RID) override { on_call("set_material_override"); }
	void set_material_overlay(RID) override { on_call("set_material_overlay"); }
	void set_surface_materials(const Vector<RID> &) override { on_call("set_surface_materials"); }
	void set_mesh_instance(RID) override { on_call("set_mesh_instance"); }
	void set_transform(const Transform3D &, const AABB &, const AABB &) override { on_call("set_transform"); }
	void set_layer_mask(uint32_t) override { on_call("set_layer_mask"); }
	void set_pivot_data(float, bool) override { on_call("set_pivot_data"); }
	void set_lod_bias(float) override { on_call("set_lod_bias"); }
	void set_transparency(float) override { on_call("set_transparency"); }
	void set_use_baked_light(bool) override { on_call("set_use_baked_light"); }
	void set_use_dynamic_gi(bool) override { on_call("set_use_dynamic_gi"); }
	void set_use_lightmap(RID, const Rect2 &, int) override { on_call("set_use_lightmap"); }
	void set_lightmap_capture(const Color *) override { on_call("set_lightmap_capture"); }
	void set_instance_shader_uniforms_offset(int32_t) override { on_call("set_instance_shader_uniforms_offset"); }
	void set_cast_double_sided_shadows(bool) override { on_call("set_cast_double_sided_shadows"); }
	void set_parent_fade_alpha(float) override { on_call("set_parent_fade_alpha"); }
	void reset_motion_vectors() override { on_call("reset_motion_vectors"); }
	void clear_light_instances() override { on_call("clear_light_instances"); }
	void pair_light_instance(RID, uint32_t, uint32_t) override { on_call("pair_light_instance"); }
	void pair_reflection_probe_instances(const RID *, uint32_t) override { on_call("pair_reflection_probe_instances"); }
	void pair_decal_instances(const RID *, uint32_t) override { on_call("pair_decal_instances"); }
	void pair_voxel_gi_instances(const RID *, uint32_t) override { on_call("pair_voxel_gi_instances"); }
	void set_softshadow_projector_pairing(bool, bool) override { on_call("set_softshadow_projector_pairing"); }
};

#pragma once

// RendererSceneRender: the 3D scene renderer that the scene culler drives.
// The base draws nothing: it makes no geometry instances and pairs nothing.

#include "core/templates/rid.h"

#include <cstdint>

class RenderGeometryInstance;

class RendererSceneRender {
	int32_t debug_draw = 0;

public:
	// The per-frame update (dirty skies and the like).
	virtual void update() {}
	virtual void set_scene_debug_draw(int32_t p_debug_draw) { debug_draw = p_debug_draw; }
	int32_t get_scene_debug_draw() const { return debug_draw; }
	virtual uint64_t get_pipeline_compilations(int p_source) { return 0; }
	virtual void gi_set_use_half_resolution(bool p_enable) {}
	// The instance kinds (one bit each) that geometry instances pair with.
	virtual uint32_t geometry_instance_get_pair_mask() { return 0; }

	// The renderer's object of a drawn instance; null when it has none.
	virtual RenderGeometryInstance *geometry_instance_create(RID p_base) { return nullptr; }
	virtual void geometry_instance_free(RenderGeometryInstance *p_geometry_instance) {}
	virtual RID voxel_gi_instance_create(RID p_voxel_gi) { return RID(); }
	virtual RID fog_volume_instance_create(RID p_fog_volume) { return RID(); }
	virtual void fog_volume_instance_set_active(RID p_fog_volume_instance, bool p_active) {}
	// Frees a renderer object (environment, sky, probe or volume instance);
	// false when it owns none of that RID.
	virtual bool free(RID p_rid) { return false; }

	virtual ~RendererSceneRender() = default;
};

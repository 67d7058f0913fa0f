#pragma once

// RendererSceneRender: the 3D scene renderer that the scene culler drives.
// The base draws nothing: it makes no geometry instances and pairs nothing.

#include <cstdint>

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

	virtual ~RendererSceneRender() = default;
};

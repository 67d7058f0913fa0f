#pragma once

// RendererSceneCull: the rendering server's 3D scene culler, the one
// RenderingMethod. It keeps cameras, scenarios (3D worlds) and instances,
// and each frame brings their spatial indexes up to date and culls them for
// the scene renderer.

#include "servers/rendering/rendering_method.h"

#include <cstdint>

class RendererSceneRender;

class RendererSceneCull : public RenderingMethod {
	static inline RendererSceneCull *singleton = nullptr;

	RendererSceneRender *scene_render = nullptr;
	uint32_t geometry_instance_pair_mask = 0;
	int32_t indexer_update_iterations = 0;
	uint32_t thread_cull_threshold = 200;

public:
	static RendererSceneCull *get_singleton() { return singleton; }

	void set_scene_render(RendererSceneRender *p_scene_render);
	RendererSceneRender *get_scene_render() const { return scene_render; }
	uint32_t get_geometry_instance_pair_mask() const { return geometry_instance_pair_mask; }
	void set_indexer_update_iterations(int32_t p_iterations) { indexer_update_iterations = p_iterations; }
	int32_t get_indexer_update_iterations() const { return indexer_update_iterations; }
	void set_thread_cull_threshold(uint32_t p_threshold) { thread_cull_threshold = p_threshold; }
	uint32_t get_thread_cull_threshold() const { return thread_cull_threshold; }

	void update() override;
	void render_probes() override {}
	void update_visibility_notifiers() override {}
	void set_scene_debug_draw(int p_debug_draw) override;
	bool free(RID p_rid) override;
	uint64_t get_pipeline_compilations(int p_source) override;
	void gi_set_use_half_resolution(bool p_enable) override;
	void gi_set_debug_probe_select(const Vector3 &p_position, const Vector3 &p_dir) override {}

	void set_physics_interpolation_enabled(bool p_enabled) override {}
	void tick() override {}
	void prepare_draw(bool p_will_draw) override {}

	RendererSceneCull();
	~RendererSceneCull() override;
};

#include "servers/rendering/renderer_scene_cull.h"

#include "core/object/worker_thread_pool.h"
#include "core/os/memory.h"
#include "servers/rendering/renderer_scene_render.h"

RendererSceneCull::RendererSceneCull() :
		pair_allocator(4096) {
	singleton = this;
	scene_cull_result.init(cull_result_pools);
	// One result per worker thread for the threaded cull.
	WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	scene_cull_result_thread_count = pool ? pool->get_thread_count() : 0;
	if (scene_cull_result_thread_count > 0) {
		scene_cull_result_threads = memnew_arr(SceneCullResult, scene_cull_result_thread_count);
		for (uint32_t i = 0; i < scene_cull_result_thread_count; i++) {
			scene_cull_result_threads[i].init(cull_result_pools);
		}
	}
	for (RenderShadowRecord &record : render_shadow_data) {
		record.instances.set_page_pool(&cull_result_pools.geometry_instances);
	}
	for (RenderSDFGIRecord &record : render_sdfgi_data) {
		record.instances.set_page_pool(&cull_result_pools.geometry_instances);
	}
}

RendererSceneCull::~RendererSceneCull() {
	if (scene_cull_result_threads) {
		memdelete_arr(scene_cull_result_threads);
	}
	if (singleton == this) {
		singleton = nullptr;
	}
}

void RendererSceneCull::set_scene_render(RendererSceneRender *p_scene_render) {
	scene_render = p_scene_render;
	geometry_instance_pair_mask = scene_render ? scene_render->geometry_instance_get_pair_mask() : 0;
}

void RendererSceneCull::set_scene_debug_draw(int p_debug_draw) {
	if (scene_render) {
		scene_render->set_scene_debug_draw(p_debug_draw);
	}
}

bool RendererSceneCull::free(RID p_rid) {
	if (p_rid.is_null()) {
		return true;
	}
	if (scene_render && scene_render->free(p_rid)) {
		return true;
	}
	if (camera_owner.owns(p_rid)) {
		camera_owner.free(p_rid);
		return true;
	}
	if (scenario_owner.owns(p_rid)) {
		_free_scenario(p_rid);
		return true;
	}
	if (instance_owner.owns(p_rid)) {
		_free_instance(p_rid);
		return true;
	}
	return false;
}

uint64_t RendererSceneCull::get_pipeline_compilations(int p_source) {
	return scene_render ? scene_render->get_pipeline_compilations(p_source) : 0;
}

void RendererSceneCull::gi_set_use_half_resolution(bool p_enable) {
	if (scene_render) {
		scene_render->gi_set_use_half_resolution(p_enable);
	}
}

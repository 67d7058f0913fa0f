// Scene rendering: one view of one scenario turned into one call of the
// scene renderer. The visibility ranges are brought up to date bin by bin,
// the directional lights and SDFGI regions picked, the scenario culled on
// the calling thread or over the worker threads, and the shadow passes and
// SDFGI data gathered for the renderer.

#include "servers/rendering/renderer_scene_cull.h"

#include "core/object/worker_thread_pool.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"
#include "servers/rendering/renderer_viewport.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_light_storage.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"

using namespace scene_cull;

namespace scene_render_pass {

constexpr uint32_t LIGHT_DIRECTIONAL_SKY_MODE_SKY_ONLY = 2;

void timestamp(const char *p_name) {
	if (RSG::utilities && RSG::utilities->capturing_timestamps) {
		RSG::utilities->capture_timestamp(String(p_name));
	}
}

} // namespace scene_render_pass

bool RendererSceneCull::_add_shadow_record(RID p_light_instance, int32_t p_pass, PagedArray<RenderGeometryInstance *> &p_casters) {
	if (render_shadow_data_count >= MAX_SHADOW_RECORDS) {
		return false;
	}
	RenderShadowRecord &record = render_shadow_data[render_shadow_data_count++];
	record.light = p_light_instance;
	record.pass = p_pass;
	record.instances.merge_unordered(p_casters);
	return true;
}

void RendererSceneCull::_render_scene(const RenderCameraData *p_camera_data, const Ref<RenderSceneBuffers> &p_render_buffers, RID p_environment, RID p_force_camera_attributes, RID p_compositor, uint32_t p_visible_layers, RID p_scenario, RID p_viewport, RID p_shadow_atlas, RID p_reflection_probe, int p_reflection_probe_pass, float p_screen_mesh_lod_threshold, float p_second_float, RenderInfo *r_render_info) {
	// The probe being rendered: the probe list item whose renderer-side
	// instance was handed in.
	Instance *render_reflection_probe = nullptr;
	if (p_reflection_probe.is_valid()) {
		for (SelfList<InstanceReflectionProbeData> *item = reflection_probe_render_list.first(); item; item = item->next()) {
			if (item->self()->instance == p_reflection_probe) {
				render_reflection_probe = item->self()->owner;
				break;
			}
		}
	}
	const bool rendering_probe = p_reflection_probe.is_valid();
	const Transform3D &camera_transform = p_camera_data->camera_transform;
	const Projection &camera_projection = p_camera_data->camera_projection;
	light_culler.prepare_camera(camera_transform, camera_projection);

	Scenario *scenario = scenario_owner.get_or_null(p_scenario);
	ERR_FAIL_NULL(scenario);
	ERR_FAIL_COND(p_render_buffers.is_null());
	ERR_FAIL_NULL(scene_render);

	render_pass++;
	scene_render->set_render_pass(render_pass);
	if (!rendering_probe) {
		scene_render->sdfgi_camera_update(p_render_buffers, p_environment, camera_transform.origin);
	}

	scene_render_pass::timestamp("Update Visibility Dependencies");
	WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	if (scenario->instance_visibility.get_bin_count() > 0) {
		if (!scenario->viewport_visibility_masks.has(p_viewport)) {
			scenario_add_viewport_visibility_mask(p_scenario, p_viewport);
		}
		VisibilityCullData visibility_data;
		uint64_t *mask = scenario->viewport_visibility_masks.getptr(p_viewport);
		if (!mask) {
			mask = &scenario->viewport_visibility_masks.insert(p_viewport, 0)->value;
		}
		visibility_data.viewport_bit = *mask;
		visibility_data.scenario = scenario;
		visibility_data.view_position = camera_transform.origin;
		// Highest bin first, so a parent's state is final before its
		// dependants are looked at. Bin 0 is checked by the cull itself.
		for (uint32_t bin = scenario->instance_visibility.get_bin_count() - 1; bin > 0; bin--) {
			const uint64_t start = scenario->instance_visibility.get_bin_start(bin);
			const uint64_t size = scenario->instance_visibility.get_bin_size(bin);
			if (size == 0) {
				continue;
			}
			if (size <= thread_cull_threshold || !pool || pool->get_thread_count() == 0) {
				_visibility_cull(visibility_data, start, start + size);
			} else {
				visibility_data.range_start = start;
				visibility_data.range_count = size;
				const WorkerThreadPool::GroupID group = pool->add_template_group_task(this, &RendererSceneCull::_visibility_cull_threaded, &visibility_data, int(pool->get_thread_count()), -1, true, String("VisibilityCullInstances"));
				pool->wait_for_group_task_completion(group);
			}
		}
	}

	scene_render_pass::timestamp("Cull 3D Scene");
	frame_cull.view_frustum = CullFrustum(camera_projection.get_projection_planes(camera_transform));

	// Directional lights: at most eight; those with shadows get cascades.
	frame_cull.directional_shadow_count = 0;
	LocalVector<RID> directional_lights;
	Instance *shadow_lights[MAX_DIRECTIONAL_LIGHTS];
	uint32_t shadow_light_count = 0;
	uint32_t taken = 0;
	for (const List<Instance *>::Element *element = scenario->directional_lights.front(); element && taken < MAX_DIRECTIONAL_LIGHTS; element = element->next()) {
		Instance *light = element->get();
		if (!light->visible || !(light->layer_mask & p_visible_layers)) {
			continue;
		}
		taken++;
		InstanceLightData *data = static_cast<InstanceLightData *>(light->base_data);
		if (!data) {
			continue;
		}
		if (p_shadow_atlas.is_valid() && RSG::light_storage->light_has_shadow(light->base) && RSG::light_storage->light_directional_get_sky_mode(light->base) != scene_render_pass::LIGHT_DIRECTIONAL_SKY_MODE_SKY_ONLY) {
			shadow_lights[shadow_light_count++] = light;
		}
		directional_lights.push_back(data->instance);
	}
	RSG::light_storage->set_directional_shadow_light_count(int(shadow_light_count));
	for (uint32_t i = 0; i < shadow_light_count; i++) {
		light_culler.prepare_directional_light_begin(int32_t(i), shadow_lights[i]->transform);
		_light_instance_setup_directional_shadow(int(i), shadow_lights[i], camera_transform, camera_projection, p_camera_data->orthogonal);
	}

	// The SDFGI regions the renderer wants re-voxelised.
	frame_cull.sdfgi_region_count = 0;
	if (!rendering_probe) {
		frame_cull.sdfgi_light_cascade_count = 0;
		// No more regions than records, whatever the renderer answers.
		int regions = scene_render->sdfgi_dirty_region_count(p_render_buffers);
		regions = regions < 0 ? 0 : (regions > int(SDFGI_MAX_REGIONS) ? int(SDFGI_MAX_REGIONS) : regions);
		for (int r = 0; r < regions; r++) {
			frame_cull.sdfgi_region_bounds[r] = scene_render->sdfgi_dirty_region_aabb(p_render_buffers, r);
			frame_cull.sdfgi_region_cascade[r] = scene_render->sdfgi_dirty_region_cascade(p_render_buffers, r);
			const bool new_cascade = r == 0 || frame_cull.sdfgi_region_cascade[r] != frame_cull.sdfgi_region_cascade[r - 1];
			if (new_cascade && frame_cull.sdfgi_light_cascade_count < SDFGI_MAX_CASCADES) {
				frame_cull.sdfgi_light_cascades[frame_cull.sdfgi_light_cascade_count++] = frame_cull.sdfgi_region_cascade[r];
			}
		}
		frame_cull.sdfgi_region_count = uint32_t(regions);
	}

	// The cull, on this thread up to the threshold.
	scene_cull_result.clear();
	CullData cull_data;
	cull_data.frame_cull = &frame_cull;
	cull_data.scenario = scenario;
	cull_data.shadow_atlas = p_shadow_atlas;
	cull_data.view_transform = camera_transform;
	cull_data.visible_layers = p_visible_layers;
	cull_data.probe_instance = render_reflection_probe;
	cull_data.occlusion_buffer = occlusion_cull.get_viewport_buffer(p_viewport);
	cull_data.view_projection = &camera_projection;
	const uint64_t *viewport_bit = scenario->viewport_visibility_masks.getptr(p_viewport);
	cull_data.viewport_bit = viewport_bit ? *viewport_bit : 0;
	const uint64_t records = scenario->instance_data.size();
	if (records <= thread_cull_threshold || scene_cull_result_thread_count == 0 || !pool) {
		_scene_cull(cull_data, scene_cull_result, 0, records);
	} else {
		for (uint32_t i = 0; i < scene_cull_result_thread_count; i++) {
			scene_cull_result_threads[i].clear();
		}
		const WorkerThreadPool::GroupID group = pool->add_template_group_task(this, &RendererSceneCull::_scene_cull_threaded, &cull_data, int(scene_cull_result_thread_count), -1, true, String("RenderCullInstances"));
		pool->wait_for_group_task_completion(group);
		for (uint32_t i = 0; i < scene_cull_result_thread_count; i++) {
			scene_cull_result.merge(scene_cull_result_threads[i]);
		}
	}

	if (!scene_cull_result.mesh_instances.is_empty()) {
		for (uint64_t i = 0; i < scene_cull_result.mesh_instances.size(); i++) {
			RSG::mesh_storage->mesh_instance_queue_update(scene_cull_result.mesh_instances[i]);
		}
		RSG::mesh_storage->flush_mesh_instance_updates();
	}

	// One shadow pass per cascade of each directional light.
	render_shadow_data_count = 0;
	for (uint32_t i = 0; i < frame_cull.directional_shadow_count; i++) {
		DirectionalShadow &shadow = frame_cull.directional_shadows[i];
		for (uint32_t c = 0; c < shadow.cascade_count && c < MAX_DIRECTIONAL_LIGHT_CASCADES; c++) {
			const ShadowCascade &cascade = shadow.cascades[c];
			RSG::light_storage->light_instance_set_shadow_transform(shadow.light_instance, cascade.shadow_projection, cascade.shadow_transform, cascade.depth_range, cascade.split_far, int(c), cascade.texel_size, cascade.bias_range, cascade.camera_depth, cascade.atlas_uv_scale);
			_add_shadow_record(shadow.light_instance, int32_t(c), scene_cull_result.directional_shadow_casters[i][c]);
		}
	}

	// Positional lights redraw their shadows as they need.
	if (p_shadow_atlas.is_valid()) {
		for (uint64_t d = 0; d < scene_cull_result.lights.size(); d++) {
			_update_positional_light_shadow(uint32_t(d), scene_cull_result.lights[d], *p_camera_data, p_shadow_atlas, scenario, p_visible_layers);
		}
	}

	// The SDFGI data.
	sdfgi_update_data.static_update = false;
	const uint32_t sdfgi_regions = frame_cull.sdfgi_region_count;
	if (sdfgi_regions > 0) {
		for (uint32_t r = 0; r < sdfgi_regions; r++) {
			render_sdfgi_data[r].instances.merge_unordered(scene_cull_result.sdfgi_region_geometry[r]);
			render_sdfgi_data[r].region = int32_t(r);
		}
		bool has_static_lights = false;
		for (uint32_t c = 0; c < frame_cull.sdfgi_light_cascade_count; c++) {
			has_static_lights = has_static_lights || !scene_cull_result.sdfgi_cascade_lights[c].is_empty();
		}
		if (has_static_lights) {
			sdfgi_update_data.cascade_count = frame_cull.sdfgi_light_cascade_count;
			sdfgi_update_data.cascades = frame_cull.sdfgi_light_cascades;
			sdfgi_update_data.cascade_light_lists = scene_cull_result.sdfgi_cascade_lights;
			sdfgi_update_data.static_update = true;
		}
	}
	if (!rendering_probe) {
		// A copy that outlives the call: a probe render passes it on.
		sdfgi_directional_lights = directional_lights;
		sdfgi_update_data.directional_light_list = &sdfgi_directional_lights;
		sdfgi_update_data.dynamic_light_instances = scenario->dynamic_lights.ptr();
		sdfgi_update_data.dynamic_light_count = scenario->dynamic_lights.size();
	}

	for (const RID &light_instance : directional_lights) {
		scene_cull_result.light_instances.push_back(light_instance);
	}

	const RID camera_attributes = p_force_camera_attributes.is_valid() ? p_force_camera_attributes : scenario->camera_attributes;
	const RID reflection_atlas = rendering_probe ? RID() : scenario->reflection_atlas;
	const bool has_viewport = p_viewport.is_valid() && RSG::viewport;
	RID occluder_debug_texture;
	const RenderCameraData *prev_camera_data = p_camera_data;
	if (has_viewport) {
		occluder_debug_texture = RSG::viewport->viewport_get_occluder_debug_texture(p_viewport);
		prev_camera_data = RSG::viewport->viewport_get_prev_camera_data(p_viewport);
	}

	scene_render_pass::timestamp("Render 3D Scene");
	scene_render->render_scene(p_render_buffers, p_camera_data, prev_camera_data, scene_cull_result.geometry_instances, scene_cull_result.light_instances, scene_cull_result.reflections, scene_cull_result.voxel_gi_instances, scene_cull_result.decals, scene_cull_result.lightmaps, scene_cull_result.fog_volumes, p_environment, camera_attributes, p_compositor, p_shadow_atlas, occluder_debug_texture, reflection_atlas, p_reflection_probe, p_reflection_probe_pass, p_screen_mesh_lod_threshold, p_second_float, render_shadow_data, int(render_shadow_data_count), render_sdfgi_data, int(sdfgi_regions), &sdfgi_update_data, r_render_info);

	if (has_viewport) {
		RSG::viewport->viewport_set_prev_camera_data(p_viewport, p_camera_data);
	}

	for (uint32_t i = 0; i < render_shadow_data_count; i++) {
		render_shadow_data[i].instances.reset();
	}
	render_shadow_data_count = 0;
	for (uint32_t r = 0; r < sdfgi_regions; r++) {
		render_sdfgi_data[r].instances.reset();
	}
}

// Rendering a camera of a viewport: the camera's projection for the
// viewport's aspect, its stereo views, the temporal jitter of the frame and
// the environment and compositor it draws with.

#include "servers/rendering/renderer_scene_cull.h"

#include "core/math/projection.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/templates/paged_array.h"
#include "core/templates/self_list.h"
#include "servers/rendering/renderer_compositor.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_utilities.h"

namespace camera_render_pass {

// The radical inverse of p_index in p_base (a Halton sequence entry).
static float halton(uint32_t p_index, uint32_t p_base) {
	float f = 1.0f;
	float r = 0.0f;
	while (p_index > 0) {
		f = f / float(p_base);
		r = r + f * float(p_index % p_base);
		p_index = p_index / p_base;
	}
	return r;
}

// A projection is orthogonal when its w row takes nothing from z.
static bool is_orthogonal(const Projection &p_projection) {
	return p_projection.columns[2][3] == 0.0f;
}

} // namespace camera_render_pass

void RendererSceneCull::render_camera(const Ref<RenderSceneBuffers> &p_render_buffers, RID p_camera, RID p_scenario, RID p_viewport, Vector2 p_viewport_size, uint32_t p_jitter_phase_count, float p_screen_mesh_lod_threshold, float p_second_float, RID p_shadow_atlas, RenderInfo *r_render_info) {
	Camera *camera = camera_owner.get_or_null(p_camera);
	ERR_FAIL_NULL(camera);

	Vector2 jitter;
	float jitter_frame = 0.0f;
	if (p_jitter_phase_count > 0) {
		const uint32_t old_count = camera_jitter_array.size();
		if (old_count != p_jitter_phase_count) {
			camera_jitter_array.resize(p_jitter_phase_count);
			for (uint32_t i = old_count; i < p_jitter_phase_count; i++) {
				camera_jitter_array[i] = Vector2(2.0f * camera_render_pass::halton(i, 2) - 1.0f, 2.0f * camera_render_pass::halton(i, 3) - 1.0f);
			}
		}
		const uint64_t frame = RSG::compositor ? RSG::compositor->get_frame_number() : 0;
		const uint32_t k = uint32_t(frame % uint64_t(p_jitter_phase_count));
		jitter = camera_jitter_array[k] / p_viewport_size;
		jitter_frame = float(k);
	}

	const float aspect = p_viewport_size.x / p_viewport_size.y;
	bool orthogonal = false;
	Projection projection;
	bool built = true;
	switch (camera->type) {
		case Camera::PERSPECTIVE:
			projection.set_perspective(camera->fov, aspect, camera->znear, camera->zfar, camera->vertical_aspect);
			break;
		case Camera::ORTHOGONAL:
			projection.set_orthogonal(camera->size, aspect, camera->znear, camera->zfar, camera->vertical_aspect);
			orthogonal = true;
			break;
		case Camera::FRUSTUM: {
			const float size = camera->vertical_aspect ? camera->size : camera->size * aspect;
			projection.set_frustum(camera->offset.x - size / 2, camera->offset.x + size / 2, camera->offset.y - size / aspect / 2, camera->offset.y + size / aspect / 2, camera->znear, camera->zfar);
		} break;
		default:
			built = false;
			break;
	}
	if (built) {
		camera->view_offsets.resize(1);
		camera->view_offsets[0] = Transform3D();
		camera->view_projections.resize(1);
		camera->view_projections[0] = projection;
	}

	const uint32_t views = camera->view_projections.size();
	for (const Projection &view : camera->view_projections) {
		orthogonal = orthogonal || camera_render_pass::is_orthogonal(view);
	}
	RenderCameraData camera_data;
	if (views == 1 && camera->view_offsets.size() == 1) {
		camera_data.set_camera(camera->transform * camera->view_offsets[0], camera->view_projections[0], orthogonal, camera->vertical_aspect, jitter, jitter_frame, camera->cull_mask);
	} else if (views == 2) {
		camera_data.set_multiview_camera(camera->transform, camera->view_offsets, camera->view_projections, orthogonal, camera->vertical_aspect, camera->cull_mask);
	} else {
		ERR_FAIL_MSG("Unsupported camera setup.");
	}

	// The camera's environment and compositor, else the scenario's.
	Scenario *scenario = p_scenario.is_valid() ? scenario_owner.get_or_null(p_scenario) : nullptr;
	RID environment;
	ERR_FAIL_NULL(scene_render);
	if (scene_render->is_environment(camera->environment)) {
		environment = camera->environment;
	} else if (scenario && scene_render->is_environment(scenario->environment)) {
		environment = scenario->environment;
	} else if (scenario && scene_render->is_environment(scenario->fallback_environment)) {
		environment = scenario->fallback_environment;
	}
	RID compositor;
	if (scene_render->is_compositor(camera->compositor)) {
		compositor = camera->compositor;
	} else if (scenario && scene_render->is_compositor(scenario->compositor)) {
		compositor = scenario->compositor;
	}

	if (RSG::utilities && RSG::utilities->capturing_timestamps) {
		RSG::utilities->capture_timestamp(String("Update Occlusion Buffer"));
	}
	occlusion_cull.buffer_update(p_viewport, camera_data.camera_transform, camera_data.camera_projection, camera_data.orthogonal);

	_render_scene(&camera_data, p_render_buffers, environment, camera->camera_attributes, compositor, camera->cull_mask, p_scenario, p_viewport, p_shadow_atlas, RID(), -1, p_screen_mesh_lod_threshold, p_second_float, r_render_info);
}

void RendererSceneCull::render_empty_scene(const Ref<RenderSceneBuffers> &p_render_buffers, RID p_scenario, RID p_shadow_atlas, float p_second_float) {
	Scenario *scenario = scenario_owner.get_or_null(p_scenario);
	ERR_FAIL_NULL(scenario);
	ERR_FAIL_NULL(scene_render);

	const RID environment = scenario->environment.is_valid() ? scenario->environment : scenario->fallback_environment;
	if (RSG::utilities && RSG::utilities->capturing_timestamps) {
		RSG::utilities->capture_timestamp(String("Render Empty 3D Scene"));
	}
	RenderCameraData camera_data;
	camera_data.set_camera(Transform3D(), Projection(), true, false);

	PagedArray<RenderGeometryInstance *> no_instances;
	PagedArray<RID> no_lights;
	PagedArray<RID> no_reflection_probes;
	PagedArray<RID> no_voxel_gi;
	PagedArray<RID> no_decals;
	PagedArray<RID> no_lightmaps;
	PagedArray<RID> no_fog_volumes;
	scene_render->render_scene(p_render_buffers, &camera_data, &camera_data, no_instances, no_lights, no_reflection_probes, no_voxel_gi, no_decals, no_lightmaps, no_fog_volumes, environment, RID(), scenario->compositor, p_shadow_atlas, RID(), scenario->reflection_atlas, RID(), 0, 0.0f, p_second_float, nullptr, 0, nullptr, 0, nullptr, nullptr);
}

void RendererSceneCull::update_visibility_notifiers() {
	// The cull threads that add to the list have finished: no lock.
	const uint64_t frame_number = RSG::compositor ? RSG::compositor->get_frame_number() : 0;
	SelfList<scene_cull::InstanceVisibilityNotifierData> *item = visible_notifier_list.first();
	while (item) {
		SelfList<scene_cull::InstanceVisibilityNotifierData> *next = item->next();
		scene_cull::InstanceVisibilityNotifierData *notifier = item->self();
		if (notifier->just_visible) {
			notifier->just_visible = false;
			RSG::utilities->visibility_notifier_call(notifier->base, true, RSG::threaded);
		} else if (notifier->visible_in_frame != frame_number) {
			visible_notifier_list.remove(item);
			RSG::utilities->visibility_notifier_call(notifier->base, false, RSG::threaded);
		}
		item = next;
	}
}

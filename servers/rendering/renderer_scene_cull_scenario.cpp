// The scene culler's scenarios: creation with their indexes, cull arrays
// and atlases, the environment-like handles, and one visibility bit per
// viewport that renders the scenario.

#include "servers/rendering/renderer_scene_cull.h"

#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_light_storage.h"

void scene_cull::VisibilityArray::_update_idx(InstanceVisibilityData &p_element, uint64_t p_idx) {
	Instance *instance = p_element.instance;
	instance->visibility_index = int32_t(p_idx);
	if (instance->scenario && instance->array_index != -1) {
		instance->scenario->instance_data[instance->array_index].visibility_index = int32_t(p_idx);
	}
}

RID RendererSceneCull::scenario_allocate() {
	return scenario_owner._allocate_rid();
}

void RendererSceneCull::scenario_initialize(RID p_rid) {
	Scenario *scenario = scenario_owner.get_or_null(p_rid, true);
	if (!scenario) {
		return; // The owner reported the handle.
	}
	new (scenario) Scenario;
	scenario->self = p_rid;

	RendererLightStorage *light_storage = RSG::light_storage;
	scenario->reflection_probe_shadow_atlas = light_storage->shadow_atlas_create();
	light_storage->shadow_atlas_set_size(scenario->reflection_probe_shadow_atlas, 1024, true);
	light_storage->shadow_atlas_set_quadrant_subdivision(scenario->reflection_probe_shadow_atlas, 0, 4);
	light_storage->shadow_atlas_set_quadrant_subdivision(scenario->reflection_probe_shadow_atlas, 1, 4);
	light_storage->shadow_atlas_set_quadrant_subdivision(scenario->reflection_probe_shadow_atlas, 2, 4);
	light_storage->shadow_atlas_set_quadrant_subdivision(scenario->reflection_probe_shadow_atlas, 3, 8);
	scenario->reflection_atlas = light_storage->reflection_atlas_create();

	scenario->instance_aabbs.set_page_pool(&instance_aabb_page_pool);
	scenario->instance_data.set_page_pool(&instance_data_page_pool);
	scenario->instance_visibility.set_page_pool(&instance_visibility_data_page_pool);
	scenarios.push_back(scenario);
}

void RendererSceneCull::scenario_set_environment(RID p_scenario, RID p_environment) {
	Scenario *scenario = scenario_owner.get_or_null(p_scenario);
	ERR_FAIL_NULL(scenario);
	scenario->environment = p_environment;
}

void RendererSceneCull::scenario_set_camera_attributes(RID p_scenario, RID p_camera_attributes) {
	Scenario *scenario = scenario_owner.get_or_null(p_scenario);
	ERR_FAIL_NULL(scenario);
	scenario->camera_attributes = p_camera_attributes;
}

void RendererSceneCull::scenario_set_fallback_environment(RID p_scenario, RID p_environment) {
	Scenario *scenario = scenario_owner.get_or_null(p_scenario);
	ERR_FAIL_NULL(scenario);
	scenario->fallback_environment = p_environment;
}

void RendererSceneCull::scenario_set_compositor(RID p_scenario, RID p_compositor) {
	Scenario *scenario = scenario_owner.get_or_null(p_scenario);
	ERR_FAIL_NULL(scenario);
	scenario->compositor = p_compositor;
}

void RendererSceneCull::scenario_set_reflection_atlas_size(RID p_scenario, int p_reflection_size, int p_reflection_count) {
	Scenario *scenario = scenario_owner.get_or_null(p_scenario);
	ERR_FAIL_NULL(scenario);
	RSG::light_storage->reflection_atlas_set_size(scenario->reflection_atlas, p_reflection_size, p_reflection_count);
}

bool RendererSceneCull::is_scenario(RID p_scenario) const {
	return scenario_owner.owns(p_scenario);
}

RID RendererSceneCull::scenario_get_environment(RID p_scenario) {
	Scenario *scenario = scenario_owner.get_or_null(p_scenario);
	ERR_FAIL_NULL_V(scenario, RID());
	return scenario->environment;
}

void RendererSceneCull::scenario_add_viewport_visibility_mask(RID p_scenario, RID p_viewport) {
	Scenario *scenario = scenario_owner.get_or_null(p_scenario);
	ERR_FAIL_NULL(scenario);
	ERR_FAIL_COND(scenario->viewport_visibility_masks.has(p_viewport));

	int bit = 0;
	while (bit < 64 && (scenario->used_viewport_visibility_bits & (uint64_t(1) << bit))) {
		bit++;
	}
	if (bit == 64) {
		ERR_PRINT("Only 64 viewports per scenario allowed when using visibility ranges.");
		bit = 63;
	}
	const uint64_t mask = uint64_t(1) << bit;
	scenario->viewport_visibility_masks.insert(p_viewport, mask);
	scenario->used_viewport_visibility_bits |= mask;
	scenario->viewport_visibility_bit_users[bit]++;
}

void RendererSceneCull::scenario_remove_viewport_visibility_mask(RID p_scenario, RID p_viewport) {
	Scenario *scenario = scenario_owner.get_or_null(p_scenario);
	ERR_FAIL_NULL(scenario);
	const uint64_t *mask = scenario->viewport_visibility_masks.getptr(p_viewport);
	if (!mask) {
		return;
	}
	const int bit = __builtin_ctzll(*mask);
	// A shared bit stays in use while another viewport still holds it.
	if (--scenario->viewport_visibility_bit_users[bit] == 0) {
		scenario->used_viewport_visibility_bits &= ~*mask;
	}
	scenario->viewport_visibility_masks.erase(p_viewport);
}

void RendererSceneCull::_free_scenario(RID p_rid) {
	Scenario *scenario = scenario_owner.get_or_null(p_rid);
	ERR_FAIL_NULL(scenario);
	while (scenario->instances.first()) {
		instance_set_scenario(scenario->instances.first()->self()->self, RID());
	}
	RSG::light_storage->shadow_atlas_free(scenario->reflection_probe_shadow_atlas);
	RSG::light_storage->reflection_atlas_free(scenario->reflection_atlas);
	for (uint32_t i = 0; i < scenarios.size(); i++) {
		if (scenarios[i] == scenario) {
			scenarios.remove_at_unordered(i);
			break;
		}
	}
	scenario_owner.free(p_rid);
}

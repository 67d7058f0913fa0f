// The scene culler's instances: two-step creation, base and scenario
// changes with their renderer-side objects and bookkeeping lists, and the
// placement and visibility setters. Setters only change the record and
// queue the instance; the update step re-indexes and re-pairs it.

#include "servers/rendering/renderer_scene_cull.h"
#include "servers/rendering/renderer_scene_cull_helpers.h"

#include "core/math/math_funcs.h"
#include "servers/rendering/renderer_scene_occlusion_cull.h"
#include "servers/rendering/renderer_scene_render.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/rendering_server_enums.h"
#include "servers/rendering/storage/renderer_light_storage.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"
#include "servers/rendering/storage/renderer_particles_storage.h"
#include "servers/rendering/storage/renderer_texture_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"

using namespace scene_cull;

namespace {

// A non-directional light with the dynamic bake mode: listed in its
// scenario's dynamic lights while visible.
bool is_dynamic_light(const Instance *p_instance) {
	const InstanceLightData *light = static_cast<const InstanceLightData *>(p_instance->base_data);
	return light && RSG::light_storage->light_get_type(p_instance->base) != LIGHT_DIRECTIONAL && light->bake_mode == LIGHT_BAKE_DYNAMIC;
}

} // namespace

RID RendererSceneCull::instance_allocate() {
	return instance_owner._allocate_rid();
}

void RendererSceneCull::instance_initialize(RID p_rid) {
	Instance *instance = instance_owner.get_or_null(p_rid, true);
	if (!instance) {
		return; // The owner reported the handle.
	}
	new (instance) Instance;
	instance->self = p_rid;
	instance->dependency_tracker.changed_callback = &RendererSceneCull::_instance_dependency_changed;
	instance->dependency_tracker.deleted_callback = &RendererSceneCull::_instance_dependency_deleted;
}

void RendererSceneCull::_instance_queue_update(Instance *p_instance, bool p_update_aabb, bool p_update_dependencies) {
	if (p_update_aabb) {
		p_instance->update_aabb = true;
	}
	if (p_update_dependencies) {
		p_instance->update_dependencies = true;
	}
	if (!p_instance->update_item.in_list()) {
		instance_update_list.add(&p_instance->update_item);
	}
}

void RendererSceneCull::_detach_base(Instance *p_instance) {
	if (p_instance->scenario && p_instance->index_id.is_valid()) {
		_unpair_instance(p_instance);
	}
	if (p_instance->mesh_instance.is_valid()) {
		RSG::mesh_storage->mesh_instance_free(p_instance->mesh_instance);
		p_instance->mesh_instance = RID();
	}
	Scenario *scenario = p_instance->scenario;
	switch (p_instance->base_type) {
		case INSTANCE_MESH:
		case INSTANCE_MULTIMESH:
		case INSTANCE_PARTICLES: {
			InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(p_instance->base_data);
			if (geom && geom->geometry_instance) {
				scene_render->geometry_instance_free(geom->geometry_instance);
			}
		} break;
		case INSTANCE_PARTICLES_COLLISION: {
			InstanceParticlesCollisionData *collision = static_cast<InstanceParticlesCollisionData *>(p_instance->base_data);
			RSG::utilities->free(collision->instance);
		} break;
		case INSTANCE_LIGHT: {
			InstanceLightData *light = static_cast<InstanceLightData *>(p_instance->base_data);
			if (scenario) {
				if (p_instance->visible && is_dynamic_light(p_instance)) {
					erase_first(scenario->dynamic_lights, light->instance);
				}
				if (light->directional_element) {
					scenario->directional_lights.erase(light->directional_element);
					light->directional_element = nullptr;
				}
			}
			RSG::light_storage->light_instance_free(light->instance);
		} break;
		case INSTANCE_REFLECTION_PROBE: {
			InstanceReflectionProbeData *probe = static_cast<InstanceReflectionProbeData *>(p_instance->base_data);
			RSG::light_storage->reflection_probe_instance_free(probe->instance);
			if (probe->update_list.in_list()) {
				reflection_probe_render_list.remove(&probe->update_list);
			}
		} break;
		case INSTANCE_DECAL: {
			RSG::texture_storage->decal_instance_free(static_cast<InstanceDecalData *>(p_instance->base_data)->instance);
		} break;
		case INSTANCE_VOXEL_GI: {
			InstanceVoxelGIData *voxel_gi = static_cast<InstanceVoxelGIData *>(p_instance->base_data);
			if (voxel_gi->update_element.in_list()) {
				voxel_gi_update_list.remove(&voxel_gi->update_element);
			}
			scene_render->free(voxel_gi->probe_instance);
		} break;
		case INSTANCE_LIGHTMAP: {
			InstanceLightmapData *lightmap = static_cast<InstanceLightmapData *>(p_instance->base_data);
			while (!lightmap->users.is_empty()) {
				Instance *user = *lightmap->users.begin();
				lightmap->users.erase(user);
				user->lightmap = nullptr;
			}
			RSG::light_storage->lightmap_instance_free(lightmap->instance);
		} break;
		case INSTANCE_OCCLUDER: {
			if (scenario && p_instance->visible) {
				RendererSceneOcclusionCull::get_singleton()->scenario_remove_instance(scenario->self, p_instance->self);
			}
		} break;
		case INSTANCE_FOG_VOLUME: {
			scene_render->free(static_cast<InstanceFogVolumeData *>(p_instance->base_data)->instance);
		} break;
		default:
			break;
	}
	if (p_instance->base_data) {
		memdelete(p_instance->base_data);
		p_instance->base_data = nullptr;
	}
	p_instance->materials.clear();
}

bool RendererSceneCull::_attach_base(Instance *p_instance, RID p_base) {
	Scenario *scenario = p_instance->scenario;
	switch (p_instance->base_type) {
		case INSTANCE_MESH:
		case INSTANCE_MULTIMESH:
		case INSTANCE_PARTICLES: {
			RenderGeometryInstance *geometry_instance = scene_render->geometry_instance_create(p_base);
			// A base the renderer cannot draw leaves the instance without a
			// base rather than with a kind and no renderer object.
			ERR_FAIL_NULL_V_MSG(geometry_instance, false, "Parameter \"geom->geometry_instance\" is null.");
			InstanceGeometryData *geom = memnew(InstanceGeometryData);
			geom->geometry_instance = geometry_instance;
			p_instance->base_data = geom;
			geometry_instance->set_skeleton(p_instance->skeleton);
			geometry_instance->set_material_override(p_instance->material_override);
			geometry_instance->set_material_overlay(p_instance->material_overlay);
			geometry_instance->set_surface_materials(p_instance->materials);
			geometry_instance->set_transform(p_instance->transform, p_instance->aabb, p_instance->transformed_aabb);
			geometry_instance->set_layer_mask(p_instance->layer_mask);
			geometry_instance->set_pivot_data(p_instance->sorting_offset, p_instance->use_aabb_center);
			geometry_instance->set_lod_bias(p_instance->lod_bias);
			geometry_instance->set_transparency(p_instance->transparency);
			geometry_instance->set_use_baked_light(p_instance->baked_light);
			geometry_instance->set_use_dynamic_gi(p_instance->dynamic_gi);
			geometry_instance->set_use_lightmap(RID(), p_instance->lightmap_uv_scale, p_instance->lightmap_slice_index);
			geometry_instance->set_instance_shader_uniforms_offset(p_instance->instance_uniforms.get_location());
			geometry_instance->set_cast_double_sided_shadows(p_instance->cast_shadows == 2);
			if (p_instance->lightmap_sh.size() == 9) {
				geometry_instance->set_lightmap_capture(p_instance->lightmap_sh.ptr());
			}
			for (Instance *dep : p_instance->visibility_dependencies) {
				if (dep->scenario != p_instance->scenario) {
					continue; // Records link within one scenario only.
				}
				ERR_CONTINUE(dep->array_index == -1);
				ERR_CONTINUE(dep->scenario->instance_data[dep->array_index].parent_array_index != -1);
				dep->scenario->instance_data[dep->array_index].parent_array_index = p_instance->array_index;
			}
		} break;
		case INSTANCE_PARTICLES_COLLISION: {
			InstanceParticlesCollisionData *collision = memnew(InstanceParticlesCollisionData);
			collision->instance = RSG::particles_storage->particles_collision_instance_create(p_base);
			RSG::particles_storage->particles_collision_instance_set_active(collision->instance, p_instance->visible);
			p_instance->base_data = collision;
		} break;
		case INSTANCE_LIGHT: {
			InstanceLightData *light = memnew(InstanceLightData);
			p_instance->base_data = light;
			if (scenario && RSG::light_storage->light_get_type(p_base) == LIGHT_DIRECTIONAL) {
				light->directional_element = scenario->directional_lights.push_back(p_instance);
			}
			light->instance = RSG::light_storage->light_instance_create(p_base);
		} break;
		case INSTANCE_REFLECTION_PROBE: {
			InstanceReflectionProbeData *probe = memnew(InstanceReflectionProbeData);
			probe->owner = p_instance;
			probe->instance = RSG::light_storage->reflection_probe_instance_create(p_base);
			p_instance->base_data = probe;
		} break;
		case INSTANCE_DECAL: {
			InstanceDecalData *decal = memnew(InstanceDecalData);
			decal->owner = p_instance;
			decal->instance = RSG::texture_storage->decal_instance_create(p_base);
			RSG::texture_storage->decal_instance_set_sorting_offset(decal->instance, p_instance->sorting_offset);
			p_instance->base_data = decal;
		} break;
		case INSTANCE_VOXEL_GI: {
			InstanceVoxelGIData *voxel_gi = memnew(InstanceVoxelGIData);
			voxel_gi->owner = p_instance;
			if (scenario) {
				voxel_gi_update_list.add(&voxel_gi->update_element);
			}
			voxel_gi->probe_instance = scene_render->voxel_gi_instance_create(p_base);
			p_instance->base_data = voxel_gi;
		} break;
		case INSTANCE_LIGHTMAP: {
			InstanceLightmapData *lightmap = memnew(InstanceLightmapData);
			lightmap->instance = RSG::light_storage->lightmap_instance_create(p_base);
			p_instance->base_data = lightmap;
		} break;
		case INSTANCE_OCCLUDER: {
			if (scenario) {
				RendererSceneOcclusionCull::get_singleton()->scenario_set_instance(scenario->self, p_instance->self, p_base, p_instance->transform, p_instance->visible);
			}
		} break;
		case INSTANCE_VISIBLITY_NOTIFIER: {
			InstanceVisibilityNotifierData *notifier = memnew(InstanceVisibilityNotifierData);
			notifier->base = p_base;
			p_instance->base_data = notifier;
		} break;
		case INSTANCE_FOG_VOLUME: {
			InstanceFogVolumeData *fog = memnew(InstanceFogVolumeData);
			fog->instance = scene_render->fog_volume_instance_create(p_base);
			scene_render->fog_volume_instance_set_active(fog->instance, p_instance->visible);
			p_instance->base_data = fog;
		} break;
		default:
			break;
	}
	return true;
}

void RendererSceneCull::instance_set_base(RID p_instance, RID p_base) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);

	if (instance->base_type != INSTANCE_NONE) {
		_detach_base(instance);
	}
	instance->base_type = INSTANCE_NONE;
	instance->base = RID();

	if (p_base.is_valid()) {
		uint32_t kind = RSG::utilities->get_base_type(p_base);
		if (kind == INSTANCE_NONE && occlusion_cull.is_occluder(p_base)) {
			kind = INSTANCE_OCCLUDER;
		}
		if (kind == INSTANCE_NONE || kind >= INSTANCE_MAX) {
			if (!unhandled_base_reported.exchange(true)) {
				ERR_PRINT("unimplemented base type encountered in renderer scene cull");
			}
			return;
		}
		instance->base_type = kind;
		if (!_attach_base(instance, p_base)) {
			instance->base_type = INSTANCE_NONE; // Rolled back: no base.
			_instance_queue_update(instance, true, true);
			return;
		}
		instance->base = p_base;
		if (kind == INSTANCE_MESH) {
			_instance_update_mesh_instance(instance);
		}
		RSG::utilities->base_update_dependency(p_base, &instance->dependency_tracker);
	}
	_instance_queue_update(instance, true, true);
}

void RendererSceneCull::instance_set_scenario(RID p_instance, RID p_scenario) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);

	if (instance->scenario) {
		Scenario *old = instance->scenario;
		old->instances.remove(&instance->scenario_item);
		if (instance->index_id.is_valid()) {
			_unpair_instance(instance);
		}
		switch (instance->base_type) {
			case INSTANCE_PARTICLES_COLLISION:
				particle_colliders_to_update.erase(instance);
				break;
			case INSTANCE_LIGHT: {
				InstanceLightData *light = static_cast<InstanceLightData *>(instance->base_data);
				if (instance->visible && is_dynamic_light(instance)) {
					erase_first(old->dynamic_lights, light->instance);
				}
				if (light->directional_element) {
					old->directional_lights.erase(light->directional_element);
					light->directional_element = nullptr;
				}
			} break;
			case INSTANCE_REFLECTION_PROBE:
				RSG::light_storage->reflection_probe_release_atlas_index(static_cast<InstanceReflectionProbeData *>(instance->base_data)->instance);
				break;
			case INSTANCE_VOXEL_GI: {
				InstanceVoxelGIData *voxel_gi = static_cast<InstanceVoxelGIData *>(instance->base_data);
				if (voxel_gi->update_element.in_list()) {
					voxel_gi_update_list.remove(&voxel_gi->update_element);
				}
			} break;
			case INSTANCE_OCCLUDER:
				if (instance->visible) {
					occlusion_cull.scenario_remove_instance(old->self, instance->self);
				}
				break;
			default:
				break;
		}
		instance->scenario = nullptr;
	}

	if (p_scenario.is_null()) {
		return;
	}
	Scenario *scenario = scenario_owner.get_or_null(p_scenario);
	ERR_FAIL_NULL(scenario);
	instance->scenario = scenario;
	scenario->instances.add(&instance->scenario_item);
	switch (instance->base_type) {
		case INSTANCE_OCCLUDER:
			occlusion_cull.scenario_set_instance(scenario->self, instance->self, instance->base, instance->transform, instance->visible);
			break;
		case INSTANCE_VOXEL_GI: {
			InstanceVoxelGIData *voxel_gi = static_cast<InstanceVoxelGIData *>(instance->base_data);
			if (!voxel_gi->update_element.in_list()) {
				voxel_gi_update_list.add(&voxel_gi->update_element);
			}
		} break;
		case INSTANCE_LIGHT: {
			InstanceLightData *light = static_cast<InstanceLightData *>(instance->base_data);
			if (RSG::light_storage->light_get_type(instance->base) == LIGHT_DIRECTIONAL) {
				light->directional_element = scenario->directional_lights.push_back(instance);
			}
		} break;
		default:
			break;
	}
	_instance_queue_update(instance, true, true);
}

void RendererSceneCull::instance_set_layer_mask(RID p_instance, uint32_t p_mask) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	if (instance->layer_mask == p_mask) {
		return;
	}
	if (is_geometry(instance->base_type)) {
		_unpair_instance(instance);
		_instance_queue_update(instance, false, false);
	}
	instance->layer_mask = p_mask;
	if (instance->scenario && instance->array_index >= 0) {
		instance->scenario->instance_data[instance->array_index].layer_mask = p_mask;
	}
	if (is_geometry(instance->base_type) && instance->base_data) {
		InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(instance->base_data);
		ERR_FAIL_NULL(geom->geometry_instance);
		geom->geometry_instance->set_layer_mask(p_mask);
		if (geom->can_cast_shadows) {
			for (Instance *light : geom->lights) {
				mark_shadow_dirty(light);
			}
		}
	}
}

void RendererSceneCull::instance_set_pivot_data(RID p_instance, float p_sorting_offset, bool p_use_aabb_center) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	instance->sorting_offset = p_sorting_offset;
	instance->use_aabb_center = p_use_aabb_center;
	if (is_geometry(instance->base_type) && instance->base_data) {
		InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(instance->base_data);
		ERR_FAIL_NULL(geom->geometry_instance);
		geom->geometry_instance->set_pivot_data(p_sorting_offset, p_use_aabb_center);
	} else if (instance->base_type == INSTANCE_DECAL && instance->base_data) {
		RSG::texture_storage->decal_instance_set_sorting_offset(static_cast<InstanceDecalData *>(instance->base_data)->instance, p_sorting_offset);
	}
}

void RendererSceneCull::instance_set_transform(RID p_instance, const Transform3D &p_transform) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	if (instance->transform == p_transform) {
		return;
	}
	instance->transform = p_transform;
	_instance_queue_update(instance, true, false);
}

void RendererSceneCull::instance_attach_object_instance_id(RID p_instance, ObjectID p_id) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	instance->object_id = p_id;
}

void RendererSceneCull::instance_set_blend_shape_weight(RID p_instance, int p_shape, float p_weight) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	if (instance->update_item.in_list()) {
		// A base set just now makes its mesh instance in this update.
		_update_dirty_instance(instance);
	}
	if (instance->mesh_instance.is_valid()) {
		RSG::mesh_storage->mesh_instance_set_blend_shape_weight(instance->mesh_instance, p_shape, p_weight);
	}
	_instance_queue_update(instance, false, false);
}

void RendererSceneCull::instance_set_surface_override_material(RID p_instance, int p_surface, RID p_material) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	if (instance->base_type == INSTANCE_MESH) {
		// The slot is checked against the mesh before anything grows: a
		// script index must not allocate past the mesh's surfaces.
		const int surface_count = Math::min(RSG::mesh_storage->mesh_get_surface_count(instance->base), RenderingServerEnums::MAX_MESH_SURFACES);
		if (instance->materials.size() < surface_count) {
			instance->materials.resize(surface_count);
		}
	}
	ERR_FAIL_INDEX(p_surface, instance->materials.size());
	instance->materials.write[p_surface] = p_material;
	_instance_queue_update(instance, false, true);
}

void RendererSceneCull::instance_set_visible(RID p_instance, bool p_visible) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	if (instance->visible == p_visible) {
		return;
	}
	instance->visible = p_visible;
	if (p_visible) {
		if (instance->scenario) {
			_instance_queue_update(instance, true, false);
		}
	} else {
		_unpair_instance(instance);
	}
	switch (instance->base_type) {
		case INSTANCE_LIGHT:
			if (instance->scenario && is_dynamic_light(instance)) {
				const RID light_instance = static_cast<InstanceLightData *>(instance->base_data)->instance;
				if (p_visible) {
					instance->scenario->dynamic_lights.push_back(light_instance);
				} else {
					erase_first(instance->scenario->dynamic_lights, light_instance);
				}
			}
			break;
		case INSTANCE_PARTICLES_COLLISION:
			RSG::particles_storage->particles_collision_instance_set_active(static_cast<InstanceParticlesCollisionData *>(instance->base_data)->instance, p_visible);
			break;
		case INSTANCE_FOG_VOLUME:
			scene_render->fog_volume_instance_set_active(static_cast<InstanceFogVolumeData *>(instance->base_data)->instance, p_visible);
			break;
		case INSTANCE_OCCLUDER:
			if (instance->scenario) {
				occlusion_cull.scenario_set_instance(instance->scenario->self, instance->self, instance->base, instance->transform, p_visible);
			}
			break;
		default:
			break;
	}
}

void RendererSceneCull::instance_geometry_set_transparency(RID p_instance, float p_transparency) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	instance->transparency = p_transparency;
	if (is_geometry(instance->base_type) && instance->base_data) {
		InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(instance->base_data);
		ERR_FAIL_NULL(geom->geometry_instance);
		geom->geometry_instance->set_transparency(p_transparency);
	}
}

void RendererSceneCull::instance_teleport(RID p_instance) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	instance->teleported = true;
}

void RendererSceneCull::instance_set_custom_aabb(RID p_instance, AABB p_aabb) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	// Any non-zero float (a NaN included) makes a custom box.
	const bool zero = p_aabb.position.x == 0 && p_aabb.position.y == 0 && p_aabb.position.z == 0 && p_aabb.size.x == 0 && p_aabb.size.y == 0 && p_aabb.size.z == 0;
	if (!zero) {
		if (!instance->custom_aabb) {
			instance->custom_aabb = memnew(AABB);
		}
		*instance->custom_aabb = p_aabb;
	} else if (instance->custom_aabb) {
		memdelete(instance->custom_aabb);
		instance->custom_aabb = nullptr;
	}
	if (instance->scenario) {
		_instance_queue_update(instance, true, false);
	}
}

void RendererSceneCull::instance_attach_skeleton(RID p_instance, RID p_skeleton) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	if (instance->skeleton == p_skeleton) {
		return;
	}
	instance->skeleton = p_skeleton;
	if (p_skeleton.is_valid()) {
		RSG::mesh_storage->skeleton_update_dependency(p_skeleton, &instance->dependency_tracker);
	}
	_instance_queue_update(instance, true, true);
	if (is_geometry(instance->base_type) && instance->base_data) {
		_instance_update_mesh_instance(instance);
		InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(instance->base_data);
		ERR_FAIL_NULL(geom->geometry_instance);
		geom->geometry_instance->set_skeleton(p_skeleton);
	}
}

void RendererSceneCull::instance_set_extra_visibility_margin(RID p_instance, real_t p_margin) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	instance->extra_margin = p_margin;
	_instance_queue_update(instance, true, false);
}

void RendererSceneCull::instance_set_ignore_culling(RID p_instance, bool p_enabled) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	instance->ignore_all_culling = p_enabled;
	if (instance->scenario && instance->array_index >= 0) {
		uint32_t &flags = instance->scenario->instance_data[instance->array_index].flags;
		if (p_enabled) {
			flags |= CULL_IGNORE_ALL;
		} else {
			flags &= ~CULL_IGNORE_ALL;
		}
	}
}

bool RendererSceneCull::_update_visibility_depth(Instance *p_instance) {
	HashSet<Instance *> seen;
	Instance *instance = p_instance;
	while (instance) {
		if (seen.has(instance)) {
			return true; // A cycle.
		}
		seen.insert(instance);
		uint32_t depth = 0;
		if (!instance->visibility_dependencies.is_empty()) {
			for (const Instance *dep : instance->visibility_dependencies) {
				depth = Math::max(depth, dep->visibility_dependencies_depth);
			}
			depth++;
		}
		instance->visibility_dependencies_depth = depth;
		if (instance->scenario && instance->visibility_index != -1) {
			instance->scenario->instance_visibility.move(instance->visibility_index, depth);
		}
		instance = instance->visibility_parent;
	}
	return false;
}

void RendererSceneCull::instance_set_visibility_parent(RID p_instance, RID p_parent_instance) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	if (instance->visibility_parent) {
		Instance *old_parent = instance->visibility_parent;
		old_parent->visibility_dependencies.erase(instance);
		instance->visibility_parent = nullptr;
		_update_visibility_depth(old_parent);
	}
	if (p_parent_instance.is_valid()) {
		Instance *parent = instance_owner.get_or_null(p_parent_instance);
		ERR_FAIL_COND(p_parent_instance.is_valid() && !parent);
		parent->visibility_dependencies.insert(instance);
		instance->visibility_parent = parent;
		if (_update_visibility_depth(parent)) {
			ERR_PRINT("Cycle detected in the visibility dependencies tree. The latest change to visibility_parent will have no effect.");
			parent->visibility_dependencies.erase(instance);
			instance->visibility_parent = nullptr;
			// The walk wrote depths through the cycle: recompute them now
			// that the link is gone.
			_update_visibility_depth(parent);
			_update_visibility_depth(instance);
		}
	}
	_update_instance_visibility_dependencies(instance);
}

void RendererSceneCull::_unpair_instance(Instance *p_instance) {
	if (!p_instance->index_id.is_valid()) {
		return;
	}
	while (SelfList<InstancePairRecord> *item = p_instance->pairs.first()) {
		InstancePairRecord *pair = item->self();
		_instance_unpair(pair->a, pair->b);
		pair->a->pairs.remove(&pair->list_a);
		pair->b->pairs.remove(&pair->list_b);
		pair_allocator.free(pair);
	}

	Scenario *scenario = p_instance->scenario;
	const bool geometry = is_geometry(p_instance->base_type);
	scenario->indexers[geometry ? Scenario::INDEXER_GEOMETRY : Scenario::INDEXER_VOLUMES].remove(p_instance->index_id);
	p_instance->index_id = DynamicBVH::ID();

	// The last records move into the hole.
	const int32_t index = p_instance->array_index;
	const int32_t last = int32_t(scenario->instance_data.size()) - 1;
	if (index != last) {
		scenario->instance_aabbs[index] = scenario->instance_aabbs[last];
		scenario->instance_data[index] = scenario->instance_data[last];
		Instance *moved = scenario->instance_data[index].instance;
		moved->array_index = index;
		if (moved->visibility_index != -1) {
			scenario->instance_visibility[moved->visibility_index].array_index = index;
		}
		for (Instance *dep : moved->visibility_dependencies) {
			if (dep->scenario == scenario && dep->array_index != -1) {
				scenario->instance_data[dep->array_index].parent_array_index = index;
			}
		}
	}
	scenario->instance_aabbs.pop_back();
	scenario->instance_data.pop_back();
	p_instance->array_index = -1;

	if (geometry) {
		InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(p_instance->base_data);
		ERR_FAIL_NULL(geom->geometry_instance);
		geom->geometry_instance->clear_light_instances();
		geom->geometry_instance->pair_reflection_probe_instances(nullptr, 0);
		geom->geometry_instance->pair_decal_instances(nullptr, 0);
		geom->geometry_instance->pair_voxel_gi_instances(nullptr, 0);
	}
	for (Instance *dep : p_instance->visibility_dependencies) {
		if (dep->scenario == scenario && dep->array_index != -1) {
			scenario->instance_data[dep->array_index].parent_array_index = -1;
		}
	}
	// Out of the arrays: its visibility record goes too.
	_update_instance_visibility_dependencies(p_instance);
}

void RendererSceneCull::_free_instance(RID p_rid) {
	Instance *instance = instance_owner.get_or_null(p_rid);
	ERR_FAIL_NULL(instance);
	instance_set_visibility_parent(p_rid, RID());
	while (!instance->visibility_dependencies.is_empty()) {
		instance_set_visibility_parent((*instance->visibility_dependencies.begin())->self, RID());
	}
	instance_set_scenario(p_rid, RID());
	if (instance->base_type != INSTANCE_NONE) {
		_detach_base(instance);
	}
	// Its block of instance shader parameters goes back to the storage.
	instance->instance_uniforms.free(p_rid);
	if (instance->update_item.in_list()) {
		instance_update_list.remove(&instance->update_item);
	}
	instance_owner.free(p_rid);
}

// The scene culler's update step: it drains the dirty-instance list, newest
// first, recomputing each instance's bounds, pushing its transform to the
// storage of its kind, moving it in the scenario's index, writing its cull
// record and re-forming its pairs with the instances it overlaps.

#include "servers/rendering/renderer_scene_cull.h"
#include "servers/rendering/renderer_scene_cull_helpers.h"

#include "core/math/math_funcs.h"
#include "servers/rendering/renderer_scene_render.h"
#include "servers/rendering/rendering_server_enums.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_gi.h"
#include "servers/rendering/storage/renderer_light_storage.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"
#include "servers/rendering/storage/renderer_particles_storage.h"
#include "servers/rendering/storage/renderer_texture_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"

#include <cmath>

using namespace scene_cull;

namespace {

// The visibility parent's record index: records link within one scenario,
// so a parent elsewhere (or none) gives -1.
int32_t parent_array_index(const Instance *p_instance) {
	const Instance *parent = p_instance->visibility_parent;
	return parent && parent->scenario == p_instance->scenario ? parent->array_index : -1;
}

bool has_extent(const AABB &p_box) {
	return p_box.size.x > 0 || p_box.size.y > 0 || p_box.size.z > 0;
}

// fmod that lands in [0, q).
float positive_mod(float p_a, float p_q) {
	float r = std::fmod(p_a, p_q);
	return r < 0 ? r + p_q : r;
}

} // namespace

AABB RendererSceneCull::transform_aabb(const Transform3D &p_transform, const AABB &p_box) {
	const Vector3 pos = p_box.position;
	const Vector3 end = p_box.position + p_box.size;
	Vector3 min = p_transform.origin;
	Vector3 max = p_transform.origin;
	for (int i = 0; i < 3; i++) {
		for (int j = 0; j < 3; j++) {
			const real_t a = p_transform.basis[i][j] * pos[j];
			const real_t b = p_transform.basis[i][j] * end[j];
			min[i] += Math::min(a, b);
			max[i] += Math::max(a, b);
		}
	}
	return AABB(min, max - min);
}

AABB RendererSceneCull::quantized_index_box(const AABB &p_box, const AABB &p_previous) {
	const AABB motion = p_box.merge(p_previous);
	const real_t motion_size = motion.get_longest_axis_size();
	const real_t size = p_box.get_longest_axis_size();
	if (!(motion_size < 2 * size)) {
		return p_box;
	}
	const float q = float(std::pow(2.0, std::ceil(std::log(double(motion_size)) / 0.6931471805599453)) * 0.5);
	AABB quantized;
	Vector3 end = p_box.position + p_box.size;
	for (int i = 0; i < 3; i++) {
		quantized.position[i] = p_box.position[i] - positive_mod(p_box.position[i], q);
		end[i] = end[i] - positive_mod(end[i], q) + q;
	}
	quantized.size = end - quantized.position;
	return quantized;
}

void RendererSceneCull::update() {
	for (Scenario *scenario : scenarios) {
		scenario->indexers[Scenario::INDEXER_GEOMETRY].optimize_incremental(indexer_update_iterations);
		scenario->indexers[Scenario::INDEXER_VOLUMES].optimize_incremental(indexer_update_iterations);
	}
	if (scene_render) {
		scene_render->update();
	}
	update_dirty_instances();
	render_particle_colliders();
}

void RendererSceneCull::render_particle_colliders() {
	if (!scene_render) {
		particle_colliders_to_update.clear();
		return;
	}
	LocalVector<RenderGeometryInstance *> geometry;
	for (Instance *collider : particle_colliders_to_update) {
		// The base may have changed since the collider was queued.
		if (!collider->scenario || collider->base_type != INSTANCE_PARTICLES_COLLISION || !RSG::particles_storage->particles_collision_is_heightfield(collider->base)) {
			continue;
		}
		geometry.clear();
		DynamicBVH &index = collider->scenario->indexers[Scenario::INDEXER_GEOMETRY];
		if (!index.is_empty()) {
			auto gather = [&](void *p_data) {
				Instance *instance = static_cast<Instance *>(p_data);
				InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(instance->base_data);
				if (geom && geom->geometry_instance) {
					geometry.push_back(geom->geometry_instance);
				}
				return false;
			};
			index.aabb_query(collider->transformed_aabb, gather);
		}
		scene_render->render_particle_collider_heightfield(collider->base, collider->transform, geometry);
	}
	particle_colliders_to_update.clear();
}

void RendererSceneCull::update_dirty_instances() {
	while (SelfList<Instance> *item = instance_update_list.first()) {
		_update_dirty_instance(item->self());
	}
	RSG::utilities->update_dirty_resources();
}

void RendererSceneCull::_update_instance_aabb(Instance *p_instance) {
	if (p_instance->base_type != INSTANCE_NONE && !p_instance->base.is_valid()) {
		ERR_PRINT("Condition \"p_instance->base_type != RenderingServerEnums::INSTANCE_NONE && !p_instance->base.is_valid()\" is true.");
		return;
	}
	AABB box;
	const RID base = p_instance->base;
	switch (p_instance->base_type) {
		case INSTANCE_MESH:
			box = p_instance->custom_aabb ? *p_instance->custom_aabb : RSG::mesh_storage->mesh_get_aabb(base, p_instance->skeleton);
			break;
		case INSTANCE_MULTIMESH:
			box = p_instance->custom_aabb ? *p_instance->custom_aabb : RSG::mesh_storage->multimesh_get_aabb(base);
			break;
		case INSTANCE_PARTICLES:
			box = p_instance->custom_aabb ? *p_instance->custom_aabb : RSG::particles_storage->particles_get_aabb(base);
			break;
		case INSTANCE_PARTICLES_COLLISION:
			box = RSG::particles_storage->particles_collision_get_aabb(base);
			break;
		case INSTANCE_LIGHT:
			box = RSG::light_storage->light_get_aabb(base);
			break;
		case INSTANCE_REFLECTION_PROBE:
			box = RSG::light_storage->reflection_probe_get_aabb(base);
			break;
		case INSTANCE_DECAL:
			box = RSG::texture_storage->decal_get_aabb(base);
			break;
		case INSTANCE_VOXEL_GI:
			box = RSG::gi ? RSG::gi->voxel_gi_get_bounds(base) : AABB();
			break;
		case INSTANCE_LIGHTMAP:
			box = RSG::light_storage->lightmap_get_aabb(base);
			break;
		case INSTANCE_VISIBLITY_NOTIFIER:
			box = RSG::utilities->visibility_notifier_get_aabb(base);
			break;
		case INSTANCE_FOG_VOLUME:
			box = RSG::fog ? RSG::fog->fog_volume_get_aabb(base) : AABB();
			break;
		default:
			break;
	}
	const real_t margin = p_instance->extra_margin;
	if (margin != 0 || margin != margin) {
		box.position -= Vector3(margin, margin, margin);
		box.size += Vector3(margin, margin, margin) * 2;
	}
	p_instance->aabb = box;
}

void RendererSceneCull::_update_dirty_instance(Instance *p_instance) {
	if (p_instance->update_aabb) {
		_update_instance_aabb(p_instance);
	}
	bool geometry_missing = false;
	if (p_instance->update_dependencies) {
		geometry_missing = !_update_instance_dependencies(p_instance);
	}
	// Off the list before anything else can re-queue it.
	instance_update_list.remove(&p_instance->update_item);
	if (!geometry_missing) {
		_update_instance(p_instance);
	}
	p_instance->teleported = false;
	p_instance->update_aabb = false;
	p_instance->update_dependencies = false;
}

void RendererSceneCull::_update_instance(Instance *p_instance) {
	p_instance->version++;
	const RID base = p_instance->base;
	const Transform3D &transform = p_instance->transform;
	switch (p_instance->base_type) {
		case INSTANCE_NONE:
			return;
		case INSTANCE_PARTICLES:
			RSG::particles_storage->particles_set_emission_transform(base, transform);
			break;
		case INSTANCE_PARTICLES_COLLISION: {
			InstanceParticlesCollisionData *collision = static_cast<InstanceParticlesCollisionData *>(p_instance->base_data);
			if (RSG::particles_storage->particles_collision_is_heightfield(base)) {
				// Its height field is drawn again after the update.
				particle_colliders_to_update.insert(p_instance);
			}
			RSG::particles_storage->particles_collision_instance_set_transform(collision->instance, transform);
			collision->cull_mask = RSG::particles_storage->particles_collision_get_cull_mask(base);
		} break;
		case INSTANCE_LIGHT: {
			InstanceLightData *light = static_cast<InstanceLightData *>(p_instance->base_data);
			RSG::light_storage->light_instance_set_transform(light->instance, transform);
			RSG::light_storage->light_instance_set_aabb(light->instance, transform_aabb(transform, p_instance->aabb));
			mark_shadow_dirty(p_instance);
			const uint32_t bake = RSG::light_storage->light_get_bake_mode(base);
			if (RSG::light_storage->light_get_type(base) != LIGHT_DIRECTIONAL && bake != light->bake_mode) {
				Scenario *scenario = p_instance->scenario;
				if (p_instance->visible && scenario && light->bake_mode == LIGHT_BAKE_DYNAMIC) {
					erase_first(scenario->dynamic_lights, light->instance);
				}
				light->bake_mode = bake;
				if (p_instance->visible && scenario && bake == LIGHT_BAKE_DYNAMIC) {
					scenario->dynamic_lights.push_back(light->instance);
				}
			}
			light->max_sdfgi_cascade = RSG::light_storage->light_get_max_sdfgi_cascade(base);
			light->cull_mask = RSG::light_storage->light_get_cull_mask(base);
		} break;
		case INSTANCE_REFLECTION_PROBE:
			RSG::light_storage->reflection_probe_instance_set_transform(static_cast<InstanceReflectionProbeData *>(p_instance->base_data)->instance, transform);
			set_cull_flag(p_instance, CULL_PROBE_DIRTY);
			break;
		case INSTANCE_DECAL: {
			InstanceDecalData *decal = static_cast<InstanceDecalData *>(p_instance->base_data);
			RSG::texture_storage->decal_instance_set_transform(decal->instance, transform);
			decal->cull_mask = RSG::texture_storage->decal_get_cull_mask(base);
		} break;
		case INSTANCE_VOXEL_GI:
			scene_render->voxel_gi_instance_set_transform(static_cast<InstanceVoxelGIData *>(p_instance->base_data)->probe_instance, transform);
			break;
		case INSTANCE_LIGHTMAP:
			RSG::light_storage->lightmap_instance_set_transform(static_cast<InstanceLightmapData *>(p_instance->base_data)->instance, transform);
			break;
		case INSTANCE_OCCLUDER:
			if (p_instance->scenario) {
				occlusion_cull.scenario_set_instance(p_instance->scenario->self, p_instance->self, base, transform, p_instance->visible);
			}
			break;
		case INSTANCE_FOG_VOLUME:
			scene_render->fog_volume_instance_set_transform(static_cast<InstanceFogVolumeData *>(p_instance->base_data)->instance, transform);
			break;
		default:
			break;
	}

	if (!has_extent(p_instance->aabb)) {
		return;
	}
	if (p_instance->base_type == INSTANCE_LIGHTMAP) {
		// The captured geometry samples the moved lightmap again.
		for (Instance *captured : static_cast<InstanceLightmapData *>(p_instance->base_data)->geometries) {
			_instance_queue_update(captured, true, false);
		}
	}
	const AABB world = transform_aabb(transform, p_instance->aabb);
	p_instance->transformed_aabb = world;

	if (is_geometry(p_instance->base_type)) {
		InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(p_instance->base_data);
		if (geom->can_cast_shadows) {
			for (Instance *light : geom->lights) {
				mark_shadow_dirty(light);
			}
		}
		if (!p_instance->lightmap && !geom->lightmap_captures.is_empty()) {
			_update_instance_lightmap_captures(p_instance);
		} else if (!p_instance->lightmap_sh.is_empty()) {
			ERR_FAIL_NULL(geom->geometry_instance);
			p_instance->lightmap_sh.clear();
			p_instance->lightmap_target_sh.clear();
			geom->geometry_instance->set_lightmap_capture(nullptr);
		}
		ERR_FAIL_NULL(geom->geometry_instance);
		geom->geometry_instance->set_transform(transform, p_instance->aabb, world);
		if (p_instance->teleported) {
			geom->geometry_instance->reset_motion_vectors();
		}
	}

	if (!p_instance->scenario || !p_instance->visible || p_instance->transform.basis.determinant() == 0) {
		p_instance->prev_transformed_aabb = world;
		return;
	}

	Scenario *scenario = p_instance->scenario;
	DynamicBVH &index = scenario->indexers[is_geometry(p_instance->base_type) ? Scenario::INDEXER_GEOMETRY : Scenario::INDEXER_VOLUMES];
	if (p_instance->index_id.is_valid()) {
		AABB index_box = world;
		if (world != p_instance->prev_transformed_aabb) {
			index_box = quantized_index_box(world, p_instance->prev_transformed_aabb);
		}
		index.update(p_instance->index_id, index_box);
		scenario->instance_aabbs[p_instance->array_index] = InstanceCullBounds(world);
	} else {
		p_instance->index_id = index.insert(world, p_instance);
		p_instance->array_index = int32_t(scenario->instance_data.size());

		InstanceCullRecord record;
		record.parent_array_index = parent_array_index(p_instance);
		for (Instance *dep : p_instance->visibility_dependencies) {
			if (dep->scenario == scenario && dep->array_index != -1) {
				scenario->instance_data[dep->array_index].parent_array_index = p_instance->array_index;
			}
		}
		uint32_t flags = p_instance->base_type;
		if (p_instance->cast_shadows != SHADOW_CASTING_OFF) {
			flags |= CULL_CASTS_SHADOWS;
			if (p_instance->cast_shadows == SHADOW_CASTING_SHADOWS_ONLY) {
				flags |= CULL_SHADOWS_ONLY;
			}
		}
		if (p_instance->redraw_if_visible) {
			flags |= CULL_REDRAW_IF_VISIBLE;
		}
		if (p_instance->baked_light) {
			flags |= CULL_USES_BAKED_LIGHT;
		}
		if (p_instance->mesh_instance.is_valid()) {
			flags |= CULL_USES_MESH_INSTANCE;
		}
		if (p_instance->base_type == INSTANCE_REFLECTION_PROBE) {
			flags |= CULL_PROBE_DIRTY;
		}
		if (p_instance->ignore_occlusion_culling) {
			flags |= CULL_IGNORE_OCCLUSION;
		}
		if (p_instance->ignore_all_culling) {
			flags |= CULL_IGNORE_ALL;
		}
		if (p_instance->base_type == INSTANCE_LIGHT) {
			InstanceLightData *light = static_cast<InstanceLightData *>(p_instance->base_data);
			light->uses_projector = RSG::light_storage->light_has_projector(base);
			light->uses_softshadow = RSG::light_storage->light_get_type(base) == LIGHT_AREA || double(RSG::light_storage->light_get_param(base, LIGHT_PARAM_SIZE)) > 1e-05;
		}
		record.flags = flags;
		record.layer_mask = p_instance->layer_mask;
		record.base = base;
		record.kind_handle = _kind_handle(p_instance);
		record.instance = p_instance;
		record.visibility_index = p_instance->visibility_index;
		scenario->instance_data.push_back(record);
		scenario->instance_aabbs.push_back(InstanceCullBounds(world));
		_update_instance_visibility_dependencies(p_instance);
	}
	if (p_instance->visibility_index != -1) {
		scenario->instance_visibility[p_instance->visibility_index].position = world.get_center();
	}
	_pair_instance(p_instance);
	p_instance->prev_transformed_aabb = world;
}

uint64_t RendererSceneCull::_kind_handle(const Instance *p_instance) const {
	const InstanceBaseData *data = p_instance->base_data;
	switch (p_instance->base_type) {
		case INSTANCE_MESH:
		case INSTANCE_MULTIMESH:
		case INSTANCE_PARTICLES:
			return uint64_t(uintptr_t(static_cast<const InstanceGeometryData *>(data)->geometry_instance));
		case INSTANCE_LIGHT:
			return static_cast<const InstanceLightData *>(data)->instance.get_id();
		case INSTANCE_REFLECTION_PROBE:
			return static_cast<const InstanceReflectionProbeData *>(data)->instance.get_id();
		case INSTANCE_DECAL:
			return static_cast<const InstanceDecalData *>(data)->instance.get_id();
		case INSTANCE_VOXEL_GI:
			return static_cast<const InstanceVoxelGIData *>(data)->probe_instance.get_id();
		case INSTANCE_LIGHTMAP:
			return static_cast<const InstanceLightmapData *>(data)->instance.get_id();
		case INSTANCE_FOG_VOLUME:
			return static_cast<const InstanceFogVolumeData *>(data)->instance.get_id();
		case INSTANCE_VISIBLITY_NOTIFIER:
			return uint64_t(uintptr_t(data));
		default:
			return 0;
	}
}

void RendererSceneCull::_update_instance_visibility_dependencies(Instance *p_instance) {
	const bool geometry = is_geometry(p_instance->base_type) && p_instance->base_data;
	const bool has_range = p_instance->visibility_range_begin > 0 || p_instance->visibility_range_end > 0;
	Scenario *scenario = p_instance->scenario;
	if (has_range && geometry && p_instance->array_index != -1) {
		if (p_instance->visibility_index == -1) {
			InstanceVisibilityData data;
			data.array_index = p_instance->array_index;
			data.fade_mode = p_instance->visibility_range_fade_mode;
			data.position = p_instance->transformed_aabb.get_center();
			data.instance = p_instance;
			data.range_begin = p_instance->visibility_range_begin;
			data.range_end = p_instance->visibility_range_end;
			data.range_begin_margin = p_instance->visibility_range_begin_margin;
			data.range_end_margin = p_instance->visibility_range_end_margin;
			p_instance->visibility_index = int32_t(scenario->instance_visibility.insert(data, p_instance->visibility_dependencies_depth));
		}
	} else if (p_instance->visibility_index != -1) {
		scenario->instance_visibility.remove_at(p_instance->visibility_index);
		p_instance->visibility_index = -1;
	}
	if (InstanceCullRecord *record = cull_record(p_instance)) {
		record->visibility_index = p_instance->visibility_index;
		if ((has_range || p_instance->visibility_parent) && (p_instance->visibility_index == -1 || p_instance->visibility_dependencies_depth == 0)) {
			record->flags |= CULL_VIS_NEEDS_CHECK;
		} else {
			record->flags &= ~CULL_VIS_NEEDS_CHECK;
		}
		record->parent_array_index = parent_array_index(p_instance);
	}
}

// Pairing: one query of the scenario's indexes with the instance's world
// box; pairs not found again are broken, new ones formed.
void RendererSceneCull::_pair_instance(Instance *p_instance) {
	pair_pass++;
	uint32_t mask = 0;
	DynamicBVH *indexes[2] = { nullptr, nullptr };
	Scenario *scenario = p_instance->scenario;
	DynamicBVH *geometry_index = &scenario->indexers[Scenario::INDEXER_GEOMETRY];
	DynamicBVH *volume_index = &scenario->indexers[Scenario::INDEXER_VOLUMES];
	switch (p_instance->base_type) {
		case INSTANCE_MESH:
		case INSTANCE_MULTIMESH:
		case INSTANCE_PARTICLES:
			mask = (1 << INSTANCE_LIGHT) | (1 << INSTANCE_VOXEL_GI) | (1 << INSTANCE_LIGHTMAP) | geometry_instance_pair_mask;
			if (p_instance->base_type == INSTANCE_PARTICLES) {
				mask |= 1 << INSTANCE_PARTICLES_COLLISION;
			}
			indexes[1] = volume_index;
			break;
		case INSTANCE_LIGHTMAP:
			mask = INSTANCE_GEOMETRY_MASK;
			indexes[0] = geometry_index;
			break;
		case INSTANCE_LIGHT: {
			mask = INSTANCE_GEOMETRY_MASK;
			indexes[0] = geometry_index;
			const uint32_t bake = static_cast<InstanceLightData *>(p_instance->base_data)->bake_mode;
			if (bake == LIGHT_BAKE_STATIC || bake == LIGHT_BAKE_DYNAMIC) {
				mask |= 1 << INSTANCE_VOXEL_GI;
				indexes[1] = volume_index;
			}
		} break;
		case INSTANCE_REFLECTION_PROBE:
			if (geometry_instance_pair_mask & (1 << INSTANCE_REFLECTION_PROBE)) {
				mask = INSTANCE_GEOMETRY_MASK;
				indexes[0] = geometry_index;
			}
			break;
		case INSTANCE_DECAL:
			if (geometry_instance_pair_mask & (1 << INSTANCE_DECAL)) {
				mask = INSTANCE_GEOMETRY_MASK;
				indexes[0] = geometry_index;
			}
			break;
		case INSTANCE_VOXEL_GI:
			mask = INSTANCE_GEOMETRY_MASK | (1 << INSTANCE_LIGHT);
			indexes[0] = geometry_index;
			indexes[1] = volume_index;
			break;
		case INSTANCE_PARTICLES_COLLISION:
			mask = 1 << INSTANCE_PARTICLES;
			indexes[0] = geometry_index;
			break;
		default:
			break;
	}

	// Found pairs, linked through their a-links until they are relinked.
	SelfList<InstancePairRecord>::List found;
	struct Finder {
		RendererSceneCull *cull;
		Instance *instance;
		uint32_t mask;
		SelfList<InstancePairRecord>::List *found;
		bool operator()(void *p_data) {
			Instance *other = static_cast<Instance *>(p_data);
			if (other == instance || !((1u << other->base_type) & mask) || !instance->transformed_aabb.intersects(other->transformed_aabb)) {
				return false;
			}
			other->pair_check = cull->pair_pass;
			InstancePairRecord *pair = cull->pair_allocator.alloc();
			pair->a = instance;
			pair->b = other;
			found->add(&pair->list_a);
			return false;
		}
	} finder{ this, p_instance, mask, &found };
	for (DynamicBVH *index : indexes) {
		if (index && !index->is_empty()) {
			index->aabb_query(p_instance->transformed_aabb, finder);
		}
	}

	while (SelfList<InstancePairRecord> *item = p_instance->pairs.first()) {
		InstancePairRecord *pair = item->self();
		Instance *other = pair->a == p_instance ? pair->b : pair->a;
		if (other->pair_check != pair_pass) {
			_instance_unpair(p_instance, other);
		} else {
			other->pair_check = 0; // Kept: not paired again below.
		}
		pair->b->pairs.remove(&pair->list_b);
		pair->a->pairs.remove(&pair->list_a);
		pair_allocator.free(pair);
	}
	while (SelfList<InstancePairRecord> *item = found.first()) {
		InstancePairRecord *pair = item->self();
		found.remove(item);
		if (pair->b->pair_check == pair_pass) {
			_instance_pair(pair->a, pair->b);
		}
		pair->a->pairs.add(&pair->list_a);
		pair->b->pairs.add(&pair->list_b);
	}
}

void RendererSceneCull::_instance_pair(Instance *p_x, Instance *p_y) {
	Instance *a = p_x->base_type < p_y->base_type ? p_x : p_y;
	Instance *b = a == p_x ? p_y : p_x;
	if (!is_geometry(a->base_type)) {
		if (a->base_type == INSTANCE_LIGHT && b->base_type == INSTANCE_VOXEL_GI) {
			static_cast<InstanceVoxelGIData *>(b->base_data)->lights.insert(a);
		}
		return;
	}
	InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(a->base_data);
	switch (b->base_type) {
		case INSTANCE_LIGHT: {
			InstanceLightData *light = static_cast<InstanceLightData *>(b->base_data);
			if (!(a->layer_mask & light->cull_mask)) {
				break;
			}
			geom->lights.insert(b);
			light->geometries.insert(a);
			if (geom->can_cast_shadows) {
				mark_shadow_dirty(b);
			}
			set_cull_flag(a, CULL_LIGHTING_DIRTY);
			if (light->uses_projector && geom->projector_count++ == 0) {
				set_cull_flag(a, CULL_PROJECTOR_SOFTSHADOW_DIRTY);
			}
			if (light->uses_softshadow && geom->softshadow_count++ == 0) {
				set_cull_flag(a, CULL_PROJECTOR_SOFTSHADOW_DIRTY);
			}
		} break;
		case INSTANCE_REFLECTION_PROBE: {
			if (!(geometry_instance_pair_mask & (1 << INSTANCE_REFLECTION_PROBE)) || !(a->layer_mask & RSG::light_storage->reflection_probe_get_reflection_mask(b->base))) {
				break;
			}
			geom->reflection_probes.insert(b);
			static_cast<InstanceReflectionProbeData *>(b->base_data)->geometries.insert(a);
			set_cull_flag(a, CULL_REFLECTION_DIRTY);
		} break;
		case INSTANCE_DECAL: {
			InstanceDecalData *decal = static_cast<InstanceDecalData *>(b->base_data);
			if (!(geometry_instance_pair_mask & (1 << INSTANCE_DECAL)) || !(a->layer_mask & decal->cull_mask)) {
				break;
			}
			geom->decals.insert(b);
			decal->geometries.insert(a);
			set_cull_flag(a, CULL_DECAL_DIRTY);
		} break;
		case INSTANCE_LIGHTMAP: {
			if (!a->dynamic_gi) {
				break;
			}
			geom->lightmap_captures.insert(b);
			static_cast<InstanceLightmapData *>(b->base_data)->geometries.insert(a);
			set_cull_flag(a, CULL_LIGHTMAP_CAPTURE);
			_instance_queue_update(a, false, false);
		} break;
		case INSTANCE_VOXEL_GI: {
			if (!(geometry_instance_pair_mask & (1 << INSTANCE_VOXEL_GI))) {
				break;
			}
			InstanceVoxelGIData *voxel_gi = static_cast<InstanceVoxelGIData *>(b->base_data);
			geom->voxel_gi_instances.insert(b);
			(a->dynamic_gi ? voxel_gi->dynamic_geometries : voxel_gi->geometries).insert(a);
			set_cull_flag(a, CULL_VOXEL_GI_DIRTY);
		} break;
		case INSTANCE_PARTICLES_COLLISION: {
			InstanceParticlesCollisionData *collision = static_cast<InstanceParticlesCollisionData *>(b->base_data);
			if (a->base_type == INSTANCE_PARTICLES && (a->layer_mask & collision->cull_mask)) {
				RSG::particles_storage->particles_add_collision(a->base, collision->instance);
			}
		} break;
		default:
			break;
	}
}

void RendererSceneCull::_instance_unpair(Instance *p_x, Instance *p_y) {
	Instance *a = p_x->base_type < p_y->base_type ? p_x : p_y;
	Instance *b = a == p_x ? p_y : p_x;
	if (!is_geometry(a->base_type)) {
		if (a->base_type == INSTANCE_LIGHT && b->base_type == INSTANCE_VOXEL_GI) {
			static_cast<InstanceVoxelGIData *>(b->base_data)->lights.erase(a);
		}
		return;
	}
	// Members leave whatever the masks are now: a mask may have changed
	// since the pair was made.
	InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(a->base_data);
	switch (b->base_type) {
		case INSTANCE_LIGHT: {
			InstanceLightData *light = static_cast<InstanceLightData *>(b->base_data);
			light->geometries.erase(a);
			if (!geom->lights.erase(b)) {
				break;
			}
			if (geom->can_cast_shadows) {
				mark_shadow_dirty(b);
			}
			set_cull_flag(a, CULL_LIGHTING_DIRTY);
			if (light->uses_projector && --geom->projector_count == 0) {
				set_cull_flag(a, CULL_PROJECTOR_SOFTSHADOW_DIRTY);
			}
			if (light->uses_softshadow && --geom->softshadow_count == 0) {
				set_cull_flag(a, CULL_PROJECTOR_SOFTSHADOW_DIRTY);
			}
		} break;
		case INSTANCE_REFLECTION_PROBE:
			static_cast<InstanceReflectionProbeData *>(b->base_data)->geometries.erase(a);
			if (geom->reflection_probes.erase(b)) {
				set_cull_flag(a, CULL_REFLECTION_DIRTY);
			}
			break;
		case INSTANCE_DECAL:
			static_cast<InstanceDecalData *>(b->base_data)->geometries.erase(a);
			if (geom->decals.erase(b)) {
				set_cull_flag(a, CULL_DECAL_DIRTY);
			}
			break;
		case INSTANCE_LIGHTMAP:
			static_cast<InstanceLightmapData *>(b->base_data)->geometries.erase(a);
			if (geom->lightmap_captures.erase(b)) {
				if (geom->lightmap_captures.is_empty()) {
					set_cull_flag(a, CULL_LIGHTMAP_CAPTURE, false);
				}
				_instance_queue_update(a, false, false);
			}
			break;
		case INSTANCE_VOXEL_GI: {
			InstanceVoxelGIData *voxel_gi = static_cast<InstanceVoxelGIData *>(b->base_data);
			voxel_gi->geometries.erase(a);
			voxel_gi->dynamic_geometries.erase(a);
			if (geom->voxel_gi_instances.erase(b)) {
				set_cull_flag(a, CULL_VOXEL_GI_DIRTY);
			}
		} break;
		case INSTANCE_PARTICLES_COLLISION: {
			InstanceParticlesCollisionData *collision = static_cast<InstanceParticlesCollisionData *>(b->base_data);
			if (a->base_type == INSTANCE_PARTICLES && (a->layer_mask & collision->cull_mask)) {
				RSG::particles_storage->particles_remove_collision(a->base, collision->instance);
			}
		} break;
		default:
			break;
	}
}

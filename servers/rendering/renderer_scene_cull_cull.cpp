// The scene cull of a camera view: one pass over a range of a scenario's
// cull records that sorts what the camera, the directional shadow cascades
// and the SDFGI regions see into the lists of a cull result, refreshing the
// pairings the update step marked dirty on visible geometry.

#include "servers/rendering/renderer_scene_cull.h"

#include "core/math/math_funcs.h"
#include "core/object/worker_thread_pool.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/variant/callable.h"
#include "servers/rendering/render_geometry_instance.h"
#include "servers/rendering/renderer_compositor.h"
#include "servers/rendering/renderer_scene_cull_helpers.h"
#include "servers/rendering/rendering_server_default.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_light_storage.h"
#include "servers/rendering/storage/renderer_particles_storage.h"

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace scene_cull;

namespace scene_cull_pass {

constexpr uint32_t KIND_MASK = 0xFF;
constexpr uint32_t VIS_STATE_MASK = RendererSceneCull::CULL_VIS_NEEDS_CHECK | RendererSceneCull::CULL_VIS_FADE_CHILDREN;
constexpr uint32_t LIGHT_TYPES = 3;

// The unit vector, or zero when it has no finite length.
Vector3 safe_normalized(const Vector3 &p_vector) {
	const real_t length = p_vector.length();
	if (!(length > 0) || !std::isfinite(length)) {
		return Vector3();
	}
	return p_vector / length;
}

// Sets a particle system's view axes; run on the render thread.
class ParticlesViewAxisCall : public CallableCustom {
	RID particles;
	Vector3 axis;
	Vector3 up_axis;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

public:
	ParticlesViewAxisCall(RID p_particles, const Vector3 &p_axis, const Vector3 &p_up_axis) :
			particles(p_particles), axis(p_axis), up_axis(p_up_axis) {}

	uint32_t hash() const override { return uint32_t(particles.get_id()); }
	String get_as_text() const override { return "particles_set_view_axis"; }
	CompareEqualFunc get_equal_function() const override { return &compare_equal; }
	CompareLessFunc get_less_function() const override { return &compare_less; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		RSG::particles_storage->particles_set_view_axis(particles, axis, up_axis);
		r_call_error.error = Callable::CallError::CALL_OK;
	}
};

void set_particles_view_axis(RID p_particles, const Transform3D &p_camera) {
	const Vector3 axis = safe_normalized(-p_camera.basis.get_column(2));
	const Vector3 up = safe_normalized(p_camera.basis.get_column(1));
	RenderingServerDefault *server = static_cast<RenderingServerDefault *>(RenderingServer::get_singleton());
	if (server) {
		server->call_on_render_thread(Callable(memnew(ParticlesViewAxisCall(p_particles, axis, up))));
	} else {
		RSG::particles_storage->particles_set_view_axis(p_particles, axis, up);
	}
}

// A child reads its parent's visibility state while the parent's own
// thread clears dirty bits of the same flags: both sides go through relaxed
// atomic accesses.
uint32_t load_flags(const InstanceCullRecord &p_record) {
	return std::atomic_ref<uint32_t>(const_cast<uint32_t &>(p_record.flags)).load(std::memory_order_relaxed);
}

void clear_flags(InstanceCullRecord &r_record, uint32_t p_bits) {
	std::atomic_ref<uint32_t>(r_record.flags).fetch_and(~p_bits, std::memory_order_relaxed);
}

// The renderer-side handles of at most 32 paired instances of one kind.
template <typename T>
uint32_t gather_pairs(const HashSet<Instance *> &p_pairs, RID T::*p_handle, RID *r_handles) {
	uint32_t count = 0;
	for (Instance *paired : p_pairs) {
		if (count == MAX_INSTANCE_PAIRS) {
			break;
		}
		r_handles[count++] = static_cast<T *>(paired->base_data)->*p_handle;
	}
	return count;
}

template <typename T>
InstanceLightData *light_data(T *p_instance) {
	return static_cast<InstanceLightData *>(p_instance->base_data);
}

} // namespace scene_cull_pass


void RendererSceneCull::_scene_cull(CullData &p_data, SceneCullResult &p_result, uint64_t p_from, uint64_t p_to) {
	Scenario *scenario = p_data.scenario;
	FrameCull &frame = *p_data.frame_cull;
	const uint64_t frame_number = RSG::compositor ? RSG::compositor->get_frame_number() : 0;
	const double delta = RSG::compositor ? RSG::compositor->get_frame_delta_time() : 0.0;
	const float blend = float(Math::min(1.0, double(RSG::light_storage->lightmap_get_probe_capture_update_speed()) * delta));
	const uint32_t max_examined = scene_render ? scene_render->get_max_renderable_lights() : 0;
	const uint32_t max_kept = scene_render ? scene_render->get_max_lights_per_object() : 0;
	const Vector3 view_position = p_data.view_transform.origin;
	const bool caster_culling = light_culler.is_caster_culling_active();
	for (LocalVector<std::pair<float, uint32_t>> &scratch : p_result.light_scratch) {
		scratch.clear();
	}
	// The last SDFGI light append of this call: (record, cascade).
	uint64_t last_sdfgi_light_record = ~uint64_t(0);
	uint32_t last_sdfgi_light_cascade = 0;

	for (uint64_t i = p_from; i < p_to; i++) {
		InstanceCullRecord &record = scenario->instance_data[i];
		const InstanceCullBounds &bounds = scenario->instance_aabbs[i];
		const uint32_t kind = record.flags & scene_cull_pass::KIND_MASK;
		const uint32_t state = record.flags & scene_cull_pass::VIS_STATE_MASK;
		const bool geometry = is_geometry(kind);

		// The visibility check, worked out on first need only.
		int visibility = -1;
		auto visible_by_range = [&]() -> bool {
			if (visibility >= 0) {
				return visibility;
			}
			bool shown = true;
			if (state == CULL_VIS_NEEDS_CHECK) {
				if (record.visibility_index != -1) {
					shown = _visibility_range_check(scenario->instance_visibility[record.visibility_index], view_position, p_data.viewport_bit) == 0;
				}
				if (record.parent_array_index != -1) {
					const uint32_t parent_flags = scene_cull_pass::load_flags(scenario->instance_data[record.parent_array_index]);
					shown = shown && ((parent_flags & CULL_VIS_NEEDS_CHECK) == CULL_VIS_HIDDEN_CLOSE || (parent_flags & CULL_VIS_FADE_CHILDREN));
				}
			}
			visibility = shown ? 1 : 0;
			return shown;
		};
		// The geometry instance of a geometry record, kept in the record so
		// the instance is not reached for it; a record without one is
		// reported and skipped, the rest of the range goes on.
		RenderGeometryInstance *geometry_instance = nullptr;
		bool geometry_missing = false;
		auto geometry_of = [&]() -> RenderGeometryInstance * {
			if (!geometry_instance && !geometry_missing) {
				geometry_instance = reinterpret_cast<RenderGeometryInstance *>(uintptr_t(record.kind_handle));
				if (!geometry_instance) {
					ERR_PRINT("Parameter \"geom->geometry_instance\" is null.");
					geometry_missing = true;
				}
			}
			return geometry_instance;
		};
		bool mesh_seen = false;

		if (state != CULL_VIS_HIDDEN_CLOSE && state != CULL_VIS_HIDDEN) {
			// The camera. The occlusion culler provides no buffer, so no
			// record is occluded.
			const bool visible = (record.flags & CULL_IGNORE_ALL) || ((record.layer_mask & p_data.visible_layers) && !frame.view_frustum.is_outside(bounds) && visible_by_range());
			if (visible) {
				Instance *instance = record.instance;
				switch (kind) {
					case INSTANCE_LIGHT: {
						const RID light_instance = scene_cull_pass::light_data(instance)->instance;
						p_result.lights.push_back(instance);
						p_result.light_instances.push_back(light_instance);
						if (p_data.shadow_atlas.is_valid() && RSG::light_storage->light_has_shadow(record.base)) {
							RSG::light_storage->light_instance_mark_visible(light_instance);
						}
					} break;
					case INSTANCE_REFLECTION_PROBE: {
						if (instance == p_data.probe_instance) {
							break;
						}
						InstanceReflectionProbeData *probe = static_cast<InstanceReflectionProbeData *>(instance->base_data);
						if ((record.flags & CULL_PROBE_DIRTY) || RSG::light_storage->reflection_probe_instance_needs_redraw(probe->instance)) {
							{
								MutexLock lock(frame.lock);
								if (!probe->update_list.in_list()) {
									probe->render_step = 0;
									reflection_probe_render_list.add_last(&probe->update_list);
								}
							}
							scene_cull_pass::clear_flags(record, CULL_PROBE_DIRTY);
						}
						if (RSG::light_storage->reflection_probe_instance_has_reflection(probe->instance)) {
							p_result.reflections.push_back(probe->instance);
						}
					} break;
					case INSTANCE_DECAL:
						p_result.decals.push_back(static_cast<InstanceDecalData *>(instance->base_data)->instance);
						break;
					case INSTANCE_LIGHTMAP:
						p_result.lightmaps.push_back(static_cast<InstanceLightmapData *>(instance->base_data)->instance);
						break;
					case INSTANCE_FOG_VOLUME:
						p_result.fog_volumes.push_back(static_cast<InstanceFogVolumeData *>(instance->base_data)->instance);
						break;
					case INSTANCE_VOXEL_GI: {
						InstanceVoxelGIData *voxel_gi = static_cast<InstanceVoxelGIData *>(instance->base_data);
						{
							MutexLock lock(frame.lock);
							if (!voxel_gi->update_element.in_list()) {
								voxel_gi_update_list.add(&voxel_gi->update_element);
							}
						}
						p_result.voxel_gi_instances.push_back(voxel_gi->probe_instance);
					} break;
					case INSTANCE_VISIBLITY_NOTIFIER: {
						InstanceVisibilityNotifierData *notifier = static_cast<InstanceVisibilityNotifierData *>(instance->base_data);
						if (!notifier->list_element.in_list()) {
							visible_notifier_list_lock.lock();
							visible_notifier_list.add(&notifier->list_element);
							visible_notifier_list_lock.unlock();
							notifier->just_visible = true;
						}
						notifier->visible_in_frame = frame_number;
					} break;
					default:
						if (geometry && !(record.flags & CULL_SHADOWS_ONLY)) {
							if (!geometry_of()) {
								continue;
							}
							mesh_seen = _cull_visible_geometry(p_data, p_result, record, geometry_instance, frame_number, blend, max_examined, max_kept) || mesh_seen;
						}
						break;
				}
			}

			// The directional shadow cascades.
			for (uint32_t j = 0; j < frame.directional_shadow_count; j++) {
				const DirectionalShadow &shadow = frame.directional_shadows[j];
				for (uint32_t c = 0; c < shadow.cascade_count && c < MAX_DIRECTIONAL_LIGHT_CASCADES; c++) {
					if (caster_culling) {
						const Vector3 center((bounds.min[0] + bounds.max[0]) * 0.5f, (bounds.min[1] + bounds.max[1]) * 0.5f, (bounds.min[2] + bounds.max[2]) * 0.5f);
						const Vector3 half((bounds.max[0] - bounds.min[0]) * 0.5f, (bounds.max[1] - bounds.min[1]) * 0.5f, (bounds.max[2] - bounds.min[2]) * 0.5f);
						if (light_culler.cull_directional_light(center, half, int32_t(j), c)) {
							continue;
						}
					}
					if (shadow.cascades[c].caster_frustum.is_outside(bounds) || !visible_by_range()) {
						continue;
					}
					if (!geometry || !(record.flags & CULL_CASTS_SHADOWS) || !(record.layer_mask & p_data.visible_layers & shadow.caster_mask)) {
						continue;
					}
					if (kind == INSTANCE_PARTICLES && RSG::particles_storage->particles_is_inactive(record.base)) {
						continue;
					}
					if (!geometry_of()) {
						break;
					}
					p_result.directional_shadow_casters[j][c].push_back(geometry_instance);
					mesh_seen = true;
				}
			}
			if (geometry_missing) {
				continue;
			}
		}

		// The SDFGI regions, hidden records included.
		for (uint32_t g = 0; g < frame.sdfgi_region_count && g < SDFGI_MAX_REGIONS; g++) {
			const AABB &region = frame.sdfgi_region_bounds[g];
			const Vector3 region_end = region.position + region.size;
			bool overlaps = true;
			for (int axis = 0; axis < 3; axis++) {
				overlaps = overlaps && bounds.min[axis] < region_end[axis] && bounds.max[axis] > region.position[axis];
			}
			if (!overlaps) {
				continue;
			}
			const uint32_t cascade = frame.sdfgi_region_cascade[g];
			if (kind == INSTANCE_LIGHT) {
				InstanceLightData *light = scene_cull_pass::light_data(record.instance);
				if (light->bake_mode == LIGHT_BAKE_STATIC && light->max_sdfgi_cascade >= cascade && cascade < SDFGI_MAX_CASCADES && !(last_sdfgi_light_record == i && last_sdfgi_light_cascade == cascade)) {
					p_result.sdfgi_cascade_lights[cascade].push_back(light->instance);
					last_sdfgi_light_record = i;
					last_sdfgi_light_cascade = cascade;
				}
			} else if (geometry && (record.flags & CULL_USES_BAKED_LIGHT) && (record.layer_mask & p_data.visible_layers)) {
				if (!geometry_of()) {
					break;
				}
				p_result.sdfgi_region_geometry[g].push_back(geometry_instance);
				mesh_seen = true;
			}
		}

		if (mesh_seen && !geometry_missing && (record.flags & CULL_USES_MESH_INSTANCE)) {
			p_result.mesh_instances.push_back(record.instance->mesh_instance);
		}
	}
}

bool RendererSceneCull::_cull_visible_geometry(CullData &p_data, SceneCullResult &p_result, InstanceCullRecord &r_record, RenderGeometryInstance *p_geometry_instance, uint64_t p_frame_number, float p_blend, uint32_t p_max_examined, uint32_t p_max_kept) {
	// The instance and its geometry record are reached only for the steps
	// that need them.
	Instance *instance = r_record.instance;
	FrameCull &frame = *p_data.frame_cull;
	const uint32_t kind = r_record.flags & scene_cull_pass::KIND_MASK;
	bool mesh_seen = false;

	if (r_record.flags & CULL_REDRAW_IF_VISIBLE) {
		RenderingServerDefault::redraw_request();
	}
	bool keep = true;
	if (kind == INSTANCE_MESH) {
		mesh_seen = true;
	} else if (kind == INSTANCE_PARTICLES) {
		if (RSG::particles_storage->particles_is_inactive(r_record.base)) {
			keep = false;
		} else {
			{
				MutexLock lock(frame.lock);
				RSG::particles_storage->particles_request_process(r_record.base);
			}
			scene_cull_pass::set_particles_view_axis(r_record.base, p_data.view_transform);
			RenderingServerDefault::redraw_request();
		}
	}

	if (r_record.parent_array_index != -1) {
		float fade = 1.0f;
		const InstanceCullRecord &parent = p_data.scenario->instance_data[r_record.parent_array_index];
		if ((scene_cull_pass::load_flags(parent) & CULL_VIS_FADE_CHILDREN) && parent.visibility_index != -1) {
			fade = p_data.scenario->instance_visibility[parent.visibility_index].children_fade_alpha;
		}
		p_geometry_instance->set_parent_fade_alpha(fade);
	}

	if ((geometry_instance_pair_mask & (1 << INSTANCE_LIGHT)) && (r_record.flags & CULL_LIGHTING_DIRTY)) {
		p_geometry_instance->clear_light_instances();
		if (p_max_examined > 0 && p_max_kept > 0 && !static_cast<InstanceGeometryData *>(instance->base_data)->lights.is_empty()) {
			_pair_nearest_lights(p_result, instance, r_record.layer_mask, p_geometry_instance, p_max_examined, p_max_kept);
		}
		scene_cull_pass::clear_flags(r_record, CULL_LIGHTING_DIRTY);
	}

	if (r_record.flags & CULL_PROJECTOR_SOFTSHADOW_DIRTY) {
		const InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(instance->base_data);
		{
			MutexLock lock(frame.lock);
			p_geometry_instance->set_softshadow_projector_pairing(geom->softshadow_count > 0, geom->projector_count > 0);
		}
		scene_cull_pass::clear_flags(r_record, CULL_PROJECTOR_SOFTSHADOW_DIRTY);
	}

	const uint32_t pairing_dirty = CULL_REFLECTION_DIRTY | CULL_DECAL_DIRTY | CULL_VOXEL_GI_DIRTY;
	if (r_record.flags & pairing_dirty) {
		_pair_volumes(r_record, p_geometry_instance);
	}

	if ((r_record.flags & CULL_LIGHTMAP_CAPTURE) && instance->last_frame_pass != p_frame_number && !instance->lightmap_sh.is_empty() && !instance->lightmap_target_sh.is_empty()) {
		const int64_t count = Math::min(Math::min(int64_t(instance->lightmap_sh.size()), int64_t(instance->lightmap_target_sh.size())), int64_t(9));
		Color *capture = instance->lightmap_sh.ptrw();
		const Color *target = instance->lightmap_target_sh.ptr();
		for (int64_t j = 0; j < count; j++) {
			capture[j] = capture[j] + (target[j] - capture[j]) * p_blend;
		}
		{
			MutexLock lock(frame.lock);
			p_geometry_instance->set_lightmap_capture(capture);
		}
		instance->last_frame_pass = p_frame_number;
	}

	if (keep) {
		p_result.geometry_instances.push_back(p_geometry_instance);
	}
	return mesh_seen;
}

void RendererSceneCull::_pair_volumes(InstanceCullRecord &r_record, RenderGeometryInstance *p_geometry_instance) {
	const InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(r_record.instance->base_data);
	RID paired[MAX_INSTANCE_PAIRS];
	if ((geometry_instance_pair_mask & (1 << INSTANCE_REFLECTION_PROBE)) && (r_record.flags & CULL_REFLECTION_DIRTY)) {
		p_geometry_instance->pair_reflection_probe_instances(paired, scene_cull_pass::gather_pairs(geom->reflection_probes, &InstanceReflectionProbeData::instance, paired));
		scene_cull_pass::clear_flags(r_record, CULL_REFLECTION_DIRTY);
	}
	if ((geometry_instance_pair_mask & (1 << INSTANCE_DECAL)) && (r_record.flags & CULL_DECAL_DIRTY)) {
		p_geometry_instance->pair_decal_instances(paired, scene_cull_pass::gather_pairs(geom->decals, &InstanceDecalData::instance, paired));
		scene_cull_pass::clear_flags(r_record, CULL_DECAL_DIRTY);
	}
	if (r_record.flags & CULL_VOXEL_GI_DIRTY) {
		p_geometry_instance->pair_voxel_gi_instances(paired, scene_cull_pass::gather_pairs(geom->voxel_gi_instances, &InstanceVoxelGIData::probe_instance, paired));
		scene_cull_pass::clear_flags(r_record, CULL_VOXEL_GI_DIRTY);
	}
}

void RendererSceneCull::_pair_nearest_lights(SceneCullResult &p_result, Instance *p_instance, uint32_t p_layer_mask, RenderGeometryInstance *p_geometry_instance, uint32_t p_max_examined, uint32_t p_max_kept) {
	InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(p_instance->base_data);
	uint32_t examined[scene_cull_pass::LIGHT_TYPES] = {};
	uint32_t kept[scene_cull_pass::LIGHT_TYPES] = {};
	bool heaped[scene_cull_pass::LIGHT_TYPES] = {};
	for (LocalVector<std::pair<float, uint32_t>> &scratch : p_result.light_scratch) {
		scratch.clear();
	}
	const Vector3 center = p_instance->transformed_aabb.get_center();
	for (Instance *light : geom->lights) {
		const uint32_t type = RSG::light_storage->light_get_type(light->base);
		if (type == LIGHT_DIRECTIONAL || type > LIGHT_AREA) {
			continue;
		}
		const uint32_t t = type - 1;
		if (examined[t]++ >= p_max_examined) {
			continue;
		}
		InstanceLightData *data = scene_cull_pass::light_data(light);
		if (!(RSG::light_storage->light_get_cull_mask(light->base) & p_layer_mask) || (data->bake_mode == LIGHT_BAKE_STATIC && p_instance->lightmap)) {
			continue;
		}
		const float strength = RSG::light_storage->light_get_param(light->base, LIGHT_PARAM_ENERGY) * RSG::light_storage->light_get_param(light->base, LIGHT_PARAM_RANGE);
		const float metric = light->transformed_aabb.get_center().distance_to(center) / Math::max(0.01f, strength);
		LocalVector<std::pair<float, uint32_t>> &scratch = p_result.light_scratch[t];
		if (kept[t] < p_max_kept) {
			const uint32_t slot = kept[t]++;
			scratch.push_back({ metric, slot });
			p_geometry_instance->pair_light_instance(data->instance, type, slot);
			continue;
		}
		// Full: the farthest kept light (the heap's top) gives up its slot
		// to a nearer one.
		if (!heaped[t]) {
			std::make_heap(scratch.begin(), scratch.end());
			heaped[t] = true;
		}
		if (metric < scratch[0].first) {
			const uint32_t slot = scratch[0].second;
			std::pop_heap(scratch.begin(), scratch.end());
			scratch[scratch.size() - 1] = { metric, slot };
			std::push_heap(scratch.begin(), scratch.end());
			p_geometry_instance->pair_light_instance(data->instance, type, slot);
		}
	}
}

void RendererSceneCull::_scene_cull_threaded(uint32_t p_thread, CullData *p_data) {
	CRASH_BAD_UNSIGNED_INDEX(p_thread, scene_cull_result_thread_count);
	const uint64_t total = p_data->scenario->instance_data.size();
	const uint64_t threads = scene_cull_result_thread_count;
	const uint64_t from = p_thread * total / threads;
	const uint64_t to = p_thread + 1 == threads ? total : (p_thread + 1) * total / threads;
	_scene_cull(*p_data, scene_cull_result_threads[p_thread], from, to);
}

void RendererSceneCull::_visibility_cull_threaded(uint32_t p_thread, VisibilityCullData *p_data) {
	const uint64_t threads = WorkerThreadPool::get_singleton()->get_thread_count();
	const uint64_t start = p_data->range_start;
	const uint64_t count = p_data->range_count;
	const uint64_t from = start + p_thread * count / threads;
	const uint64_t to = p_thread + 1 == threads ? start + count : start + (p_thread + 1) * count / threads;
	_visibility_cull(*p_data, from, to);
}

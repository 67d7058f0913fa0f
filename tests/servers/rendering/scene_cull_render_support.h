#pragma once

// Test support for the scene cull and scene rendering: storages and a scene
// renderer scripted per base (bases are numbered by the test), geometry
// instances that record their pairings, and a fixture that places
// instances in one scenario and builds a camera view.

#include "core/math/projection.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "servers/rendering/dummy/rasterizer_dummy.h"
#include "servers/rendering/renderer_scene_cull.h"
#include "servers/rendering/renderer_scene_render.h"
#include "servers/rendering/renderer_viewport.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_light_storage.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"
#include "servers/rendering/storage/renderer_particles_storage.h"
#include "servers/rendering/storage/renderer_texture_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"
#include "geometry_instance_double.h"
#include "support/capture_logger.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace scene_render_test {

using Instance = RendererSceneCull::Instance;

class Utilities : public RendererUtilities {
public:
	std::map<uint64_t, uint32_t> kinds;
	uint32_t get_base_type(RID p_base) const override {
		auto it = kinds.find(p_base.get_id());
		return it == kinds.end() ? 0 : it->second;
	}
	AABB visibility_notifier_get_aabb(RID p_notifier) const override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
	// Notifier callbacks asked for: base, entered, deferred.
	std::vector<std::tuple<uint64_t, bool, bool>> notifier_calls;
	void visibility_notifier_call(RID p_notifier, bool p_enter, bool p_deferred) override { notifier_calls.emplace_back(p_notifier.get_id(), p_enter, p_deferred); }
	std::vector<std::string> timestamps;
	void capture_timestamp(const String &p_name) override { timestamps.push_back(p_name.utf8().get_data()); }
};

class LightStorage : public RendererLightStorage {
public:
	std::map<uint64_t, uint32_t> types;
	std::map<uint64_t, float> ranges;
	std::set<uint64_t> shadowed;
	uint64_t next = 5000;
	int directional_shadow_count = -1;
	std::vector<std::string> shadow_transforms;
	// Pool thread index (-1 for other threads) of each shadow query.
	mutable BinaryMutex lock;
	mutable std::vector<int32_t> query_threads;

	std::set<uint64_t> static_lights;
	std::set<uint64_t> probes_with_reflection;
	uint32_t light_get_bake_mode(RID p_light) const override { return static_lights.count(p_light.get_id()) ? 1 : 0; }
	uint32_t light_get_max_sdfgi_cascade(RID p_light) const override { return 2; }
	RID reflection_probe_instance_create(RID p_probe) override { return RID::from_uint64(next++); }
	AABB reflection_probe_get_aabb(RID p_probe) const override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
	bool reflection_probe_instance_has_reflection(RID p_instance) override { return true; }
	uint32_t light_get_type(RID p_light) const override { return types.count(p_light.get_id()) ? types.at(p_light.get_id()) : 1; }
	AABB light_get_aabb(RID p_light) const override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
	float light_get_param(RID p_light, uint32_t p_param) const override {
		if (p_param == 4) {
			return ranges.count(p_light.get_id()) ? ranges.at(p_light.get_id()) : 1.0f;
		}
		return p_param == 0 ? 1.0f : 0.0f;
	}
	bool light_has_shadow(RID p_light) const override {
		MutexLock guard(lock);
		query_threads.push_back(WorkerThreadPool::get_singleton() ? WorkerThreadPool::get_singleton()->get_thread_index() : -1);
		return shadowed.count(p_light.get_id()) > 0;
	}
	RID light_instance_create(RID p_light) override { return RID::from_uint64(next++); }
	void set_directional_shadow_light_count(int p_count) override { directional_shadow_count = p_count; }
	void light_instance_set_shadow_transform(RID p_light_instance, const Projection &, const Transform3D &, float, float p_split, int p_pass, float, float, float, const Vector2 &) override {
		shadow_transforms.push_back(std::to_string(p_light_instance.get_id()) + ":" + std::to_string(p_pass));
	}
	RID shadow_atlas_create() override { return RID::from_uint64(next++); }
	RID reflection_atlas_create() override { return RID::from_uint64(next++); }
};

class MeshStorage : public RendererMeshStorage {
public:
	std::vector<uint64_t> queued;
	int flushes = 0;
	void mesh_instance_queue_update(RID p_mesh_instance) override { queued.push_back(p_mesh_instance.get_id()); }
	void flush_mesh_instance_updates() override { flushes++; }
	int mesh_get_surface_count(RID p_mesh) const override { return 1; }
	AABB mesh_get_aabb(RID p_mesh, RID p_skeleton) override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
};

class TextureStorage : public RendererTextureStorage {
public:
	uint64_t next = 9000;
	RID decal_instance_create(RID p_decal) override { return RID::from_uint64(next++); }
	AABB decal_get_aabb(RID p_decal) const override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
};

// Records the pairings a cull sends.
class PairingGeometryInstance : public GeometryInstanceDouble {
public:
	std::vector<std::pair<uint64_t, uint32_t>> light_pairs; // (light instance, slot)
	int clears = 0;
	uint32_t decal_count = 0;

	void clear_light_instances() override {
		clears++;
		light_pairs.clear();
	}
	void pair_light_instance(RID p_light_instance, uint32_t p_type, uint32_t p_slot) override { light_pairs.push_back({ p_light_instance.get_id(), p_slot }); }
	void pair_decal_instances(const RID *, uint32_t p_count) override { decal_count = p_count; }
};

class SceneRender : public RendererSceneRender {
public:
	uint32_t max_renderable = 32;
	uint32_t max_per_object = 8;
	std::vector<uint64_t> passes;
	int renders = 0;
	// What the last render_scene received.
	std::vector<RenderGeometryInstance *> geometry;
	std::vector<uint64_t> light_instances;
	int shadow_records = 0;
	std::vector<std::vector<RenderGeometryInstance *>> shadow_casters;
	const RenderCameraData *prev_camera_data = nullptr;
	RenderCameraData camera;
	RID environment;
	RID compositor;
	std::set<uint64_t> environments;
	// SDFGI regions the renderer asks for: (box, cascade).
	std::vector<std::pair<AABB, uint32_t>> dirty_regions;
	int reported_regions = -1; // When set, the count reported instead.
	std::vector<uint64_t> sdfgi_region_sizes;
	std::vector<uint64_t> reflections;
	bool static_update = false;
	std::vector<uint64_t> cascade_light_sizes;

	int sdfgi_dirty_region_count(const Ref<RenderSceneBuffers> &) const override { return reported_regions >= 0 ? reported_regions : int(dirty_regions.size()); }
	AABB sdfgi_dirty_region_aabb(const Ref<RenderSceneBuffers> &, int p_region) const override { return p_region < int(dirty_regions.size()) ? dirty_regions[p_region].first : AABB(); }
	uint32_t sdfgi_dirty_region_cascade(const Ref<RenderSceneBuffers> &, int p_region) const override { return p_region < int(dirty_regions.size()) ? dirty_regions[p_region].second : 0; }
	std::set<uint64_t> compositors;

	bool is_environment(RID p_rid) const override { return environments.count(p_rid.get_id()) > 0; }
	bool is_compositor(RID p_rid) const override { return compositors.count(p_rid.get_id()) > 0; }

	RenderGeometryInstance *geometry_instance_create(RID p_base) override { return memnew(PairingGeometryInstance); }
	void geometry_instance_free(RenderGeometryInstance *p_geometry_instance) override { memdelete(p_geometry_instance); }
	uint32_t geometry_instance_get_pair_mask() override { return 224; }
	uint32_t get_max_renderable_lights() const override { return max_renderable; }
	uint32_t get_max_lights_per_object() const override { return max_per_object; }
	void set_render_pass(uint64_t p_pass) override { passes.push_back(p_pass); }
	void render_scene(const Ref<RenderSceneBuffers> &, const RenderCameraData *p_camera_data, const RenderCameraData *p_prev_camera_data, const PagedArray<RenderGeometryInstance *> &p_instances, const PagedArray<RID> &p_lights, const PagedArray<RID> &p_reflection_probes, const PagedArray<RID> &, const PagedArray<RID> &, const PagedArray<RID> &, const PagedArray<RID> &, RID p_environment, RID, RID p_compositor, RID, RID, RID, RID, int, float, float, const RenderShadowRecord *p_render_shadows, int p_render_shadow_count, const RenderSDFGIRecord *p_sdfgi_regions, int p_sdfgi_region_count, const SDFGIUpdateRecord *p_sdfgi_update, RenderingMethod::RenderInfo *) override {
		renders++;
		camera = *p_camera_data;
		environment = p_environment;
		compositor = p_compositor;
		geometry.clear();
		for (uint64_t i = 0; i < p_instances.size(); i++) {
			geometry.push_back(p_instances[i]);
		}
		light_instances.clear();
		for (uint64_t i = 0; i < p_lights.size(); i++) {
			light_instances.push_back(p_lights[i].get_id());
		}
		shadow_records = p_render_shadow_count;
		shadow_casters.clear();
		for (int i = 0; i < p_render_shadow_count; i++) {
			shadow_casters.emplace_back();
			for (uint64_t j = 0; j < p_render_shadows[i].instances.size(); j++) {
				shadow_casters.back().push_back(p_render_shadows[i].instances[j]);
			}
		}
		prev_camera_data = p_prev_camera_data;
		reflections.clear();
		for (uint64_t i = 0; i < p_reflection_probes.size(); i++) {
			reflections.push_back(p_reflection_probes[i].get_id());
		}
		sdfgi_region_sizes.clear();
		for (int i = 0; i < p_sdfgi_region_count; i++) {
			sdfgi_region_sizes.push_back(p_sdfgi_regions[i].instances.size());
		}
		static_update = p_sdfgi_update && p_sdfgi_update->static_update;
		cascade_light_sizes.clear();
		for (uint32_t i = 0; static_update && i < p_sdfgi_update->cascade_count; i++) {
			cascade_light_sizes.push_back(p_sdfgi_update->cascade_light_lists[i].size());
		}
	}
};

class FrameCompositor : public RasterizerDummy {
public:
	uint64_t frame_number = 7;
	uint64_t get_frame_number() const override { return frame_number; }
};

class SceneCullRenderTest : public CaptureTest {
protected:
	Utilities utilities;
	LightStorage light_storage;
	MeshStorage mesh_storage;
	TextureStorage texture_storage;
	RendererParticlesStorage particles_storage;
	SceneRender scene_render;
	FrameCompositor *compositor = nullptr;
	RendererSceneCull *cull = nullptr;
	RID scenario;

	static constexpr uint64_t MESH = 1;
	static constexpr uint64_t OMNI = 2;
	static constexpr uint64_t SUN = 3;
	static constexpr uint64_t DECAL = 4;
	static constexpr uint64_t NOTIFIER = 5;
	static constexpr uint64_t PROBE = 6;
	static constexpr uint64_t STATIC_OMNI = 7;
	// Omni lights of ranges 1 to 8, one base each.
	static constexpr uint64_t OMNI_RANGED = 10;

	void SetUp() override {
		CaptureTest::SetUp();
		utilities.kinds = { { MESH, 1 }, { OMNI, 5 }, { SUN, 5 }, { DECAL, 7 }, { NOTIFIER, 11 }, { PROBE, 6 }, { STATIC_OMNI, 5 } };
		light_storage.static_lights = { STATIC_OMNI };
		for (uint64_t i = 0; i < 8; i++) {
			utilities.kinds[OMNI_RANGED + i] = 5;
			light_storage.ranges[OMNI_RANGED + i] = float(i + 1);
		}
		light_storage.types = { { SUN, 0 } };
		compositor = memnew(FrameCompositor);
		RSG::compositor = compositor;
		RSG::utilities = &utilities;
		RSG::light_storage = &light_storage;
		RSG::mesh_storage = &mesh_storage;
		RSG::texture_storage = &texture_storage;
		RSG::particles_storage = &particles_storage;
		make_culler();
	}
	void make_culler() {
		cull = memnew(RendererSceneCull);
		cull->set_scene_render(&scene_render);
		scenario = cull->scenario_allocate();
		cull->scenario_initialize(scenario);
	}
	void free_culler() {
		for (RID rid : placed_instances) {
			cull->free(rid);
		}
		placed_instances.clear();
		cull->free(scenario);
		memdelete(cull);
		cull = nullptr;
	}
	void TearDown() override {
		free_culler();
		memdelete(compositor);
		RSG::compositor = nullptr;
		RSG::utilities = nullptr;
		RSG::light_storage = nullptr;
		RSG::mesh_storage = nullptr;
		RSG::texture_storage = nullptr;
		RSG::particles_storage = nullptr;
		CaptureTest::TearDown();
	}

	std::vector<RID> placed_instances;
	RID place(uint64_t p_base, const Vector3 &p_origin, uint32_t p_layers = 1) {
		RID rid = cull->instance_allocate();
		cull->instance_initialize(rid);
		cull->instance_set_base(rid, RID::from_uint64(p_base));
		cull->instance_set_scenario(rid, scenario);
		cull->instance_set_layer_mask(rid, p_layers);
		cull->instance_set_transform(rid, Transform3D(Basis(), p_origin));
		placed_instances.push_back(rid);
		return rid;
	}
	Instance *instance_of(RID p_rid) { return cull->instance_owner.get_or_null(p_rid); }
	RendererSceneCull::Scenario *s() { return cull->scenario_owner.get_or_null(scenario); }
	PairingGeometryInstance *geometry_of(RID p_rid) {
		return static_cast<PairingGeometryInstance *>(static_cast<scene_cull::InstanceGeometryData *>(instance_of(p_rid)->base_data)->geometry_instance);
	}
	RID light_instance_of(RID p_rid) { return static_cast<scene_cull::InstanceLightData *>(instance_of(p_rid)->base_data)->instance; }
	uint32_t &flags_of(RID p_rid) { return s()->instance_data[instance_of(p_rid)->array_index].flags; }

	// A camera at the origin looking down -z, 90 degrees, near 0.1, far 100.
	RenderCameraData camera_data() {
		RenderCameraData data;
		Projection projection;
		projection.set_perspective(90, 1, 0.1f, 100);
		data.set_camera(Transform3D(), projection, false, false);
		return data;
	}
	// The cull data of that camera over the whole scenario.
	RendererSceneCull::CullData cull_data(const RenderCameraData &p_camera, uint32_t p_layers = 1) {
		RendererSceneCull::FrameCull &frame = cull->get_frame_cull();
		frame.view_frustum = scene_cull::CullFrustum(p_camera.camera_projection.get_projection_planes(p_camera.camera_transform));
		frame.directional_shadow_count = 0;
		frame.sdfgi_region_count = 0;
		RendererSceneCull::CullData data;
		data.frame_cull = &frame;
		data.scenario = s();
		data.view_transform = p_camera.camera_transform;
		data.visible_layers = p_layers;
		data.view_projection = &p_camera.camera_projection;
		data.viewport_bit = 1;
		return data;
	}
	// Culls the whole scenario on this thread into the frame's result.
	RendererSceneCull::SceneCullResult &cull_all(uint32_t p_layers = 1) {
		const RenderCameraData camera = camera_data();
		RendererSceneCull::CullData data = cull_data(camera, p_layers);
		RendererSceneCull::SceneCullResult &result = cull->get_scene_cull_result();
		result.clear();
		cull->_scene_cull(data, result, 0, s()->instance_data.size());
		return result;
	}
};

template <typename T>
std::set<T> as_set(const PagedArray<T> &p_list) {
	std::set<T> set;
	for (uint64_t i = 0; i < p_list.size(); i++) {
		set.insert(p_list[i]);
	}
	return set;
}

} // namespace scene_render_test

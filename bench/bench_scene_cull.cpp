// The scene culler's camera cull of 100,000 placed meshes: the cull pass on
// one thread, and the whole view rendering with its cull on the calling
// thread and over the worker pool's group task; against Bullet's
// btDbvt::collideKDOP over the same boxes and a brute-force loop over a flat
// box array with the same six planes. Also the culler's update step with
// 10,000 of the meshes moving each frame (the tree-only comparison with
// btDbvt::update is bench_dynamic_bvh's).

#include "core/math/projection.h"
#include "core/object/worker_thread_pool.h"
#include "bench/bench_core_types.h"
#include "servers/rendering/geometry_instance_double.h"
#include "servers/rendering/renderer_compositor.h"
#include "servers/rendering/renderer_scene_cull.h"
#include "servers/rendering/renderer_scene_render.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_light_storage.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"
#include "servers/rendering/storage/renderer_particles_storage.h"
#include "servers/rendering/storage/renderer_texture_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int INSTANCE_COUNT = 100000;
constexpr int MOVING_COUNT = 10000;

class MeshUtilities : public RendererUtilities {
public:
	uint32_t get_base_type(RID p_base) const override { return 1; }
};

class SceneRender : public RendererSceneRender {
public:
	RenderGeometryInstance *geometry_instance_create(RID p_base) override { return memnew(GeometryInstanceDouble); }
	void geometry_instance_free(RenderGeometryInstance *p_geometry_instance) override { memdelete(p_geometry_instance); }
	uint32_t geometry_instance_get_pair_mask() override { return 224; }
};

std::vector<AABB> make_boxes() {
	std::mt19937 rng(1);
	std::uniform_real_distribution<float> coord(-500.0f, 500.0f);
	std::uniform_real_distribution<float> extent(0.5f, 4.0f);
	std::vector<AABB> boxes;
	for (int i = 0; i < INSTANCE_COUNT; i++) {
		boxes.push_back(AABB(Vector3(coord(rng), coord(rng), coord(rng)), Vector3(extent(rng), extent(rng), extent(rng))));
	}
	return boxes;
}

// A camera at the origin looking down -z, 90 degrees, far 1000: it sees
// about a tenth of the boxes.
RenderCameraData make_camera() {
	Projection projection;
	projection.set_perspective(90, 1, 0.1f, 1000);
	RenderCameraData camera;
	camera.set_camera(Transform3D(), projection, false, false);
	return camera;
}

// One scenario of 100,000 meshes, built once.
struct World {
	MeshUtilities utilities;
	RendererLightStorage light_storage;
	RendererMeshStorage mesh_storage;
	RendererParticlesStorage particles_storage;
	RendererTextureStorage texture_storage;
	SceneRender scene_render;
	RendererSceneCull *cull = nullptr;
	RID scenario;
	std::vector<AABB> boxes = make_boxes();
	std::vector<RID> instances;
	RenderCameraData camera = make_camera();
	Ref<RenderSceneBuffers> buffers;

	World() {
		bench_register_core_types();
		WorkerThreadPool::get_singleton()->init(int(std::thread::hardware_concurrency()));
		RSG::utilities = &utilities;
		RSG::light_storage = &light_storage;
		RSG::mesh_storage = &mesh_storage;
		RSG::particles_storage = &particles_storage;
		RSG::texture_storage = &texture_storage;
		cull = memnew(RendererSceneCull);
		cull->set_scene_render(&scene_render);
		scenario = cull->scenario_allocate();
		cull->scenario_initialize(scenario);
		for (const AABB &box : boxes) {
			RID instance = cull->instance_allocate();
			cull->instance_initialize(instance);
			cull->instance_set_base(instance, RID::from_uint64(1));
			cull->instance_set_custom_aabb(instance, box);
			cull->instance_set_scenario(instance, scenario);
			instances.push_back(instance);
		}
		cull->update();
		buffers.instantiate();
	}
	~World() {
		for (const RID &instance : instances) {
			cull->free(instance);
		}
		cull->free(scenario);
		memdelete(cull);
	}
};

// Built on first use; taken down at exit before the core types, so that no
// Variant or name outlives the pools that hold them.
World &world() {
	static World *instance = []() {
		World *built = memnew(World);
		std::atexit([]() {
			memdelete(&world());
			unregister_core_types();
		});
		return built;
	}();
	return *instance;
}

void BM_SceneCullOneThread(benchmark::State &state) {
	World &w = world();
	RendererSceneCull::FrameCull &frame = w.cull->get_frame_cull();
	frame.view_frustum = scene_cull::CullFrustum(w.camera.camera_projection.get_projection_planes(w.camera.camera_transform));
	frame.directional_shadow_count = 0;
	frame.sdfgi_region_count = 0;
	RendererSceneCull::CullData data;
	data.frame_cull = &frame;
	data.scenario = w.cull->scenario_owner.get_or_null(w.scenario);
	data.view_transform = w.camera.camera_transform;
	data.view_projection = &w.camera.camera_projection;
	RendererSceneCull::SceneCullResult &result = w.cull->get_scene_cull_result();
	for (auto _ : state) {
		result.clear();
		w.cull->_scene_cull(data, result, 0, data.scenario->instance_data.size());
		benchmark::DoNotOptimize(result.geometry_instances.size());
	}
	state.counters["seen"] = double(result.geometry_instances.size());
	result.clear();
}
BENCHMARK(BM_SceneCullOneThread)->Unit(benchmark::kMicrosecond);

// The view's rendering: visibility ranges, lights, the cull and the merge.
void render_view(benchmark::State &state, uint32_t p_threshold) {
	World &w = world();
	w.cull->set_thread_cull_threshold(p_threshold);
	for (auto _ : state) {
		w.cull->_render_scene(&w.camera, w.buffers, RID(), RID(), RID(), 1, w.scenario, RID(), RID(), RID(), -1, 0.0f, 1.0f);
	}
	state.counters["seen"] = double(w.cull->get_scene_cull_result().geometry_instances.size());
}

void BM_RenderSceneCullOnCallingThread(benchmark::State &state) {
	render_view(state, INSTANCE_COUNT);
}
BENCHMARK(BM_RenderSceneCullOnCallingThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RenderSceneCullGroupTask(benchmark::State &state) {
	render_view(state, 1000);
}
BENCHMARK(BM_RenderSceneCullGroupTask)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Per frame, every tenth mesh moves by a small step and the update step
// re-indexes, re-bounds and re-pairs it.
void BM_SceneCullUpdateMoving(benchmark::State &state) {
	World &w = world();
	float step = 0.0f;
	for (auto _ : state) {
		step = step > 0.5f ? 0.0f : step + 0.05f;
		for (int i = 0; i < MOVING_COUNT; i++) {
			w.cull->instance_set_transform(w.instances[size_t(i) * (INSTANCE_COUNT / MOVING_COUNT)], Transform3D(Basis(), Vector3(step, 0, 0)));
		}
		w.cull->update();
	}
	state.SetItemsProcessed(state.iterations() * MOVING_COUNT);
}
BENCHMARK(BM_SceneCullUpdateMoving)->Unit(benchmark::kMicrosecond);

struct BulletCounter : btDbvt::ICollide {
	int count = 0;
	void Process(const btDbvtNode *) override { count++; }
};

void BM_BulletDbvtCollideKDOP(benchmark::State &state) {
	World &w = world();
	btDbvt tree;
	for (size_t i = 0; i < w.boxes.size(); i++) {
		const Vector3 end = w.boxes[i].position + w.boxes[i].size;
		tree.insert(btDbvtVolume::FromMM(btVector3(w.boxes[i].position.x, w.boxes[i].position.y, w.boxes[i].position.z), btVector3(end.x, end.y, end.z)), (void *)(i + 1));
	}
	tree.optimizeIncremental(INSTANCE_COUNT);
	// Bullet keeps a box when n.p + offset >= 0: inward normals.
	const Vector<Plane> planes = w.camera.camera_projection.get_projection_planes(w.camera.camera_transform);
	btVector3 normals[6];
	btScalar offsets[6];
	for (int i = 0; i < 6; i++) {
		normals[i] = btVector3(-planes[i].normal.x, -planes[i].normal.y, -planes[i].normal.z);
		offsets[i] = planes[i].d;
	}
	int seen = 0;
	for (auto _ : state) {
		BulletCounter counter;
		btDbvt::collideKDOP(tree.m_root, normals, offsets, 6, counter);
		benchmark::DoNotOptimize(seen = counter.count);
	}
	state.counters["seen"] = double(seen);
}
BENCHMARK(BM_BulletDbvtCollideKDOP)->Unit(benchmark::kMicrosecond);

void BM_BruteForceFrustumLoop(benchmark::State &state) {
	World &w = world();
	std::vector<float> flat;
	for (const AABB &box : w.boxes) {
		const Vector3 end = box.position + box.size;
		flat.insert(flat.end(), { box.position.x, box.position.y, box.position.z, end.x, end.y, end.z });
	}
	const Vector<Plane> planes = w.camera.camera_projection.get_projection_planes(w.camera.camera_transform);
	int seen = 0;
	for (auto _ : state) {
		int count = 0;
		for (size_t i = 0; i < flat.size(); i += 6) {
			const float *b = &flat[i];
			bool inside = true;
			for (int p = 0; p < 6 && inside; p++) {
				const Vector3 &n = planes[p].normal;
				const Vector3 nearest(n.x > 0 ? b[0] : b[3], n.y > 0 ? b[1] : b[4], n.z > 0 ? b[2] : b[5]);
				inside = n.dot(nearest) - planes[p].d < 0;
			}
			count += inside ? 1 : 0;
		}
		benchmark::DoNotOptimize(seen = count);
	}
	state.counters["seen"] = double(seen);
}
BENCHMARK(BM_BruteForceFrustumLoop)->Unit(benchmark::kMicrosecond);

} // namespace

// The dynamic bounding-volume tree against Bullet's btDbvt and a brute-force
// loop over a flat box array: a frustum-like (six plane) query over 100,000
// boxes, and moving 10,000 of them per frame, in the bare tree and as scene
// instances through the scene culler's update step.

#include "core/math/dynamic_bvh.h"
#include "servers/rendering/geometry_instance_double.h"
#include "servers/rendering/renderer_scene_cull.h"
#include "servers/rendering/renderer_scene_render.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_light_storage.h"
#include "servers/rendering/storage/renderer_material_storage.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"
#include "servers/rendering/storage/renderer_particles_storage.h"
#include "servers/rendering/storage/renderer_texture_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int BOX_COUNT = 100000;
constexpr int MOVING = 10000;

std::vector<AABB> make_boxes(int p_count, uint32_t p_seed) {
	std::mt19937 rng(p_seed);
	std::uniform_real_distribution<float> coord(-500.0f, 500.0f);
	std::uniform_real_distribution<float> extent(0.5f, 4.0f);
	std::vector<AABB> boxes;
	for (int i = 0; i < p_count; i++) {
		boxes.push_back(AABB(Vector3(coord(rng), coord(rng), coord(rng)), Vector3(extent(rng), extent(rng), extent(rng))));
	}
	return boxes;
}

// A box-shaped query volume of 200 units a side: six planes, normals out.
struct Query {
	Plane planes[6];
	Vector3 points[8];
	Query() {
		const Vector3 lo(-100, -100, -100);
		const Vector3 hi(100, 100, 100);
		planes[0] = Plane(Vector3(-1, 0, 0), -lo.x);
		planes[1] = Plane(Vector3(1, 0, 0), hi.x);
		planes[2] = Plane(Vector3(0, -1, 0), -lo.y);
		planes[3] = Plane(Vector3(0, 1, 0), hi.y);
		planes[4] = Plane(Vector3(0, 0, -1), -lo.z);
		planes[5] = Plane(Vector3(0, 0, 1), hi.z);
		for (int i = 0; i < 8; i++) {
			points[i] = Vector3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
		}
	}
};

btDbvtVolume to_bullet(const AABB &p_box) {
	const Vector3 end = p_box.position + p_box.size;
	return btDbvtVolume::FromMM(btVector3(p_box.position.x, p_box.position.y, p_box.position.z), btVector3(end.x, end.y, end.z));
}

struct Counter {
	int count = 0;
	bool operator()(void *) {
		count++;
		return false;
	}
};

struct BulletCounter : btDbvt::ICollide {
	int count = 0;
	void Process(const btDbvtNode *) override { count++; }
};

void BM_DynamicBVHConvexQuery(benchmark::State &state) {
	const std::vector<AABB> boxes = make_boxes(BOX_COUNT, 1);
	DynamicBVH tree;
	for (size_t i = 0; i < boxes.size(); i++) {
		tree.insert(boxes[i], (void *)(i + 1));
	}
	tree.optimize_incremental(-1);
	const Query query;
	for (auto _ : state) {
		Counter counter;
		tree.convex_query(query.planes, 6, query.points, 8, counter);
		benchmark::DoNotOptimize(counter.count);
	}
}
BENCHMARK(BM_DynamicBVHConvexQuery)->Unit(benchmark::kMicrosecond);

void BM_BulletDbvtCollideKDOP(benchmark::State &state) {
	const std::vector<AABB> boxes = make_boxes(BOX_COUNT, 1);
	btDbvt tree;
	for (size_t i = 0; i < boxes.size(); i++) {
		tree.insert(to_bullet(boxes[i]), (void *)(i + 1));
	}
	tree.optimizeIncremental(BOX_COUNT);
	const Query query;
	// Bullet keeps a box when n.p + offset >= 0: inward normals.
	btVector3 normals[6];
	btScalar offsets[6];
	for (int i = 0; i < 6; i++) {
		normals[i] = btVector3(-query.planes[i].normal.x, -query.planes[i].normal.y, -query.planes[i].normal.z);
		offsets[i] = query.planes[i].d;
	}
	for (auto _ : state) {
		BulletCounter counter;
		btDbvt::collideKDOP(tree.m_root, normals, offsets, 6, counter);
		benchmark::DoNotOptimize(counter.count);
	}
}
BENCHMARK(BM_BulletDbvtCollideKDOP)->Unit(benchmark::kMicrosecond);

void BM_BruteForceBoxLoop(benchmark::State &state) {
	const std::vector<AABB> boxes = make_boxes(BOX_COUNT, 1);
	const AABB query(Vector3(-100, -100, -100), Vector3(200, 200, 200));
	for (auto _ : state) {
		int count = 0;
		for (const AABB &box : boxes) {
			count += box.intersects(query) ? 1 : 0;
		}
		benchmark::DoNotOptimize(count);
	}
}
BENCHMARK(BM_BruteForceBoxLoop)->Unit(benchmark::kMicrosecond);

// Per frame, 10,000 of the boxes move by a small step.
void BM_DynamicBVHUpdateMoving(benchmark::State &state) {
	std::vector<AABB> boxes = make_boxes(BOX_COUNT, 2);
	DynamicBVH tree;
	std::vector<DynamicBVH::ID> ids;
	for (size_t i = 0; i < boxes.size(); i++) {
		ids.push_back(tree.insert(boxes[i], (void *)(i + 1)));
	}
	float step = 0.5f;
	for (auto _ : state) {
		for (int i = 0; i < MOVING; i++) {
			boxes[i].position.x += step;
			tree.update(ids[i], boxes[i]);
		}
		tree.optimize_incremental(1);
		step = -step;
	}
	state.SetItemsProcessed(state.iterations() * MOVING);
}
BENCHMARK(BM_DynamicBVHUpdateMoving)->Unit(benchmark::kMicrosecond);

void BM_BulletDbvtUpdateMoving(benchmark::State &state) {
	std::vector<AABB> boxes = make_boxes(BOX_COUNT, 2);
	btDbvt tree;
	std::vector<btDbvtNode *> leaves;
	for (size_t i = 0; i < boxes.size(); i++) {
		leaves.push_back(tree.insert(to_bullet(boxes[i]), (void *)(i + 1)));
	}
	float step = 0.5f;
	for (auto _ : state) {
		for (int i = 0; i < MOVING; i++) {
			boxes[i].position.x += step;
			btDbvtVolume volume = to_bullet(boxes[i]);
			tree.update(leaves[i], volume);
		}
		tree.optimizeIncremental(1);
		step = -step;
	}
	state.SetItemsProcessed(state.iterations() * MOVING);
}
BENCHMARK(BM_BulletDbvtUpdateMoving)->Unit(benchmark::kMicrosecond);

// The scene culler's side: every box a mesh instance (its custom box gives
// the extent, its transform the place) in one scenario; per frame 10,000 of
// them get a new transform and the update step re-indexes them, writes
// their cull bounds and runs their pairing query.
class MeshUtilities : public RendererUtilities {
public:
	uint32_t get_base_type(RID p_base) const override { return 1; }
};

class NoGeometrySceneRender : public RendererSceneRender {
public:
	RenderGeometryInstance *geometry_instance_create(RID p_base) override { return memnew(GeometryInstanceDouble); }
	void geometry_instance_free(RenderGeometryInstance *p_geometry_instance) override { memdelete(p_geometry_instance); }
};

void BM_SceneCullUpdateMoving(benchmark::State &state) {
	MeshUtilities utilities;
	RendererMaterialStorage materials;
	RendererMeshStorage meshes;
	RendererLightStorage lights;
	RendererParticlesStorage particles;
	RendererTextureStorage textures;
	NoGeometrySceneRender scene_render;
	RSG::utilities = &utilities;
	RSG::material_storage = &materials;
	RSG::mesh_storage = &meshes;
	RSG::light_storage = &lights;
	RSG::particles_storage = &particles;
	RSG::texture_storage = &textures;

	RendererSceneCull *cull = memnew(RendererSceneCull);
	cull->set_scene_render(&scene_render);
	cull->set_indexer_update_iterations(1);
	const RID scenario = cull->scenario_allocate();
	cull->scenario_initialize(scenario);
	std::vector<AABB> boxes = make_boxes(BOX_COUNT, 2);
	std::vector<RID> instances;
	for (const AABB &box : boxes) {
		const RID rid = cull->instance_allocate();
		cull->instance_initialize(rid);
		cull->instance_set_base(rid, RID::from_uint64(1));
		cull->instance_set_custom_aabb(rid, AABB(Vector3(), box.size));
		cull->instance_set_scenario(rid, scenario);
		cull->instance_set_transform(rid, Transform3D(Basis(), box.position));
		instances.push_back(rid);
	}
	cull->update();

	float step = 0.5f;
	for (auto _ : state) {
		for (int i = 0; i < MOVING; i++) {
			boxes[i].position.x += step;
			cull->instance_set_transform(instances[i], Transform3D(Basis(), boxes[i].position));
		}
		cull->update();
		step = -step;
	}
	state.SetItemsProcessed(state.iterations() * MOVING);

	for (const RID &rid : instances) {
		cull->free(rid);
	}
	cull->free(scenario);
	memdelete(cull);
	RSG::utilities = nullptr;
	RSG::material_storage = nullptr;
	RSG::mesh_storage = nullptr;
	RSG::light_storage = nullptr;
	RSG::particles_storage = nullptr;
	RSG::texture_storage = nullptr;
}
BENCHMARK(BM_SceneCullUpdateMoving)->Unit(benchmark::kMicrosecond);

} // namespace

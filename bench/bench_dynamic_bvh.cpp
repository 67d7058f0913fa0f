// The dynamic bounding-volume tree against Bullet's btDbvt and a brute-force
// loop over a flat box array: a frustum-like (six plane) query over 100,000
// boxes, and moving 10,000 of them per frame.

#include "core/math/dynamic_bvh.h"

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

} // namespace

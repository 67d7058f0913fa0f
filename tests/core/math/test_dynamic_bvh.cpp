#include "core/math/dynamic_bvh.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace test_dynamic_bvh {

const char *const BVH_FILE = "core/math/dynamic_bvh.cpp";

using DynamicBVHTest = CaptureTest;

// Collects the user pointers a query visits.
struct Collector {
	std::vector<void *> seen;
	bool operator()(void *p_data) {
		seen.push_back(p_data);
		return false;
	}
	std::set<intptr_t> ids() const {
		std::set<intptr_t> result;
		for (void *p : seen) {
			result.insert(intptr_t(p));
		}
		return result;
	}
};

void *tag(intptr_t p_id) {
	return (void *)p_id;
}

// Checks parent links and that every internal node holds its children;
// answers the leaf count.
int check_tree(const DynamicBVH::Node *p_node, const DynamicBVH::Node *p_parent) {
	EXPECT_EQ(p_node->parent, p_parent);
	if (p_node->is_leaf()) {
		return 1;
	}
	for (const DynamicBVH::Node *child : p_node->children) {
		EXPECT_TRUE(p_node->volume.min.x <= child->volume.min.x && p_node->volume.min.y <= child->volume.min.y && p_node->volume.min.z <= child->volume.min.z);
		EXPECT_TRUE(p_node->volume.max.x >= child->volume.max.x && p_node->volume.max.y >= child->volume.max.y && p_node->volume.max.z >= child->volume.max.z);
	}
	return check_tree(p_node->children[0], p_node) + check_tree(p_node->children[1], p_node);
}

TEST_F(DynamicBVHTest, TiesTakeTheRandomBranchFromTheFixedSeed) {
	// Identical boxes tie at every internal node. From the default state the
	// first three tie-breaks take children 1, 1 and 0.
	DynamicBVH tree;
	const AABB box(Vector3(0, 0, 0), Vector3(1, 1, 1));
	tree.insert(box, tag(1));
	tree.insert(box, tag(2));
	tree.insert(box, tag(3)); // Tie: child 1 (leaf 2).
	tree.insert(box, tag(4)); // Ties: child 1 (the new node), then child 0 (leaf 2).
	const DynamicBVH::Node *root = tree.get_root();
	ASSERT_TRUE(root->is_internal());
	EXPECT_EQ(root->children[0]->data, tag(1));
	const DynamicBVH::Node *right = root->children[1];
	ASSERT_TRUE(right->is_internal());
	EXPECT_EQ(right->children[1]->data, tag(3));
	const DynamicBVH::Node *deep = right->children[0];
	ASSERT_TRUE(deep->is_internal());
	EXPECT_EQ(deep->children[0]->data, tag(2));
	EXPECT_EQ(deep->children[1]->data, tag(4));
	EXPECT_EQ(check_tree(root, nullptr), 4);
}

TEST_F(DynamicBVHTest, UpdateRemoveAndIndexRules) {
	DynamicBVH tree;
	DynamicBVH::ID a = tree.insert(AABB(Vector3(0, 0, 0), Vector3(1, 1, 1)), tag(1));
	tree.set_index(1);
	EXPECT_EQ(single_report(take_err(), "set_index", BVH_FILE), "ERROR: Condition \"bvh_root != nullptr\" is true.");
	EXPECT_EQ(tree.get_index(), 0u);

	DynamicBVH::ID b = tree.insert(AABB(Vector3(5, 0, 0), Vector3(1, 1, 1)), tag(2));
	const DynamicBVH::Node *root = tree.get_root();
	// Within the approximate tolerance: nothing moves.
	EXPECT_FALSE(tree.update(a, AABB(Vector3(0.000001f, 0, 0), Vector3(1, 1, 1))));
	EXPECT_EQ(tree.get_root(), root);
	EXPECT_EQ(tree.get_box(a), AABB(Vector3(0, 0, 0), Vector3(1, 1, 1)));
	EXPECT_TRUE(tree.update(a, AABB(Vector3(9, 0, 0), Vector3(1, 1, 1))));
	EXPECT_EQ(tree.get_box(a), AABB(Vector3(9, 0, 0), Vector3(1, 1, 1)));
	EXPECT_EQ(tree.get_root()->volume.max.x, 10.0f);

	DynamicBVH::ID none;
	EXPECT_FALSE(tree.update(none, AABB()));
	EXPECT_EQ(single_report(take_err(), "update", BVH_FILE), "ERROR: Condition \"!p_id.is_valid()\" is true. Returning: false");
	tree.remove(none);
	EXPECT_EQ(single_report(take_err(), "remove", BVH_FILE), "ERROR: Condition \"!p_id.is_valid()\" is true.");

	// Removing one of two leaves makes the other the root; removing the
	// last empties the tree.
	tree.remove(a);
	EXPECT_EQ(tree.get_root()->data, tag(2));
	EXPECT_EQ(tree.get_root()->parent, nullptr);
	tree.remove(b);
	EXPECT_TRUE(tree.is_empty());
	EXPECT_EQ(tree.get_leaf_count(), 0);
	tree.set_index(1);
	EXPECT_EQ(tree.get_index(), 1u);

	tree.optimize_incremental(-1); // Empty: nothing.
	EXPECT_EQ(tree.get_opath(), 0u);
	for (int i = 0; i < 7; i++) {
		tree.insert(AABB(Vector3(i * 2.0f, 0, 0), Vector3(1, 1, 1)), tag(i));
	}
	tree.optimize_incremental(-1); // One pass per leaf.
	EXPECT_EQ(tree.get_opath(), 7u);
	tree.optimize_incremental(3);
	EXPECT_EQ(tree.get_opath(), 10u);
	EXPECT_EQ(check_tree(tree.get_root(), nullptr), 7);
	EXPECT_EQ(take_err(), "");
}

// The plane set of a box, normals outwards, with its corners.
void box_planes(const AABB &p_box, Plane r_planes[6], Vector3 r_points[8]) {
	const Vector3 lo = p_box.position;
	const Vector3 hi = p_box.position + p_box.size;
	r_planes[0] = Plane(Vector3(-1, 0, 0), -lo.x);
	r_planes[1] = Plane(Vector3(1, 0, 0), hi.x);
	r_planes[2] = Plane(Vector3(0, -1, 0), -lo.y);
	r_planes[3] = Plane(Vector3(0, 1, 0), hi.y);
	r_planes[4] = Plane(Vector3(0, 0, -1), -lo.z);
	r_planes[5] = Plane(Vector3(0, 0, 1), hi.z);
	for (int i = 0; i < 8; i++) {
		r_points[i] = Vector3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
	}
}

bool overlaps_inclusive(const AABB &p_a, const AABB &p_b) {
	const Vector3 ae = p_a.position + p_a.size;
	const Vector3 be = p_b.position + p_b.size;
	return p_a.position.x <= be.x && p_b.position.x <= ae.x && p_a.position.y <= be.y && p_b.position.y <= ae.y && p_a.position.z <= be.z && p_b.position.z <= ae.z;
}

TEST_F(DynamicBVHTest, QueriesMatchABruteForceScanThroughMovesAndRemovals) {
	std::mt19937 rng(77);
	std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
	std::uniform_real_distribution<float> extent(0.5f, 8.0f);
	auto random_box = [&]() { return AABB(Vector3(coord(rng), coord(rng), coord(rng)), Vector3(extent(rng), extent(rng), extent(rng))); };

	DynamicBVH tree;
	std::vector<AABB> boxes;
	std::vector<DynamicBVH::ID> ids;
	std::vector<bool> live;
	for (int i = 0; i < 400; i++) {
		boxes.push_back(random_box());
		ids.push_back(tree.insert(boxes.back(), tag(i)));
		live.push_back(true);
	}
	for (int step = 0; step < 600; step++) {
		const int i = int(rng() % boxes.size());
		if (!live[i]) {
			boxes[i] = random_box();
			ids[i] = tree.insert(boxes[i], tag(i));
			live[i] = true;
		} else if (rng() % 4 == 0) {
			tree.remove(ids[i]);
			live[i] = false;
		} else {
			boxes[i] = random_box();
			tree.update(ids[i], boxes[i]);
		}
		tree.optimize_incremental(1);
	}
	EXPECT_EQ(check_tree(tree.get_root(), nullptr), tree.get_leaf_count());

	for (int q = 0; q < 50; q++) {
		const AABB query = AABB(Vector3(coord(rng), coord(rng), coord(rng)), Vector3(20, 20, 20));
		std::set<intptr_t> expected;
		for (size_t i = 0; i < boxes.size(); i++) {
			if (live[i] && overlaps_inclusive(boxes[i], query)) {
				expected.insert(intptr_t(i));
			}
		}
		Collector by_box;
		tree.aabb_query(query, by_box);
		EXPECT_EQ(by_box.ids(), expected);
		EXPECT_EQ(by_box.seen.size(), expected.size()); // Each leaf once.

		// The convex volume of a box's planes finds the same leaves.
		Plane planes[6];
		Vector3 points[8];
		box_planes(query, planes, points);
		Collector by_planes;
		tree.convex_query(planes, 6, points, 8, by_planes);
		EXPECT_EQ(by_planes.ids(), expected);

		const Vector3 from(coord(rng), coord(rng), coord(rng));
		const Vector3 to(coord(rng), coord(rng), coord(rng));
		std::set<intptr_t> crossed;
		for (size_t i = 0; i < boxes.size(); i++) {
			if (live[i] && boxes[i].intersects_segment(from, to)) {
				crossed.insert(intptr_t(i));
			}
		}
		Collector by_ray;
		tree.ray_query(from, to, by_ray);
		EXPECT_EQ(by_ray.ids(), crossed);
	}
}

int depth(const DynamicBVH::Node *p_node) {
	return p_node->is_leaf() ? 1 : 1 + std::max(depth(p_node->children[0]), depth(p_node->children[1]));
}

TEST_F(DynamicBVHTest, DeepTreesMoveTheWalkStackToTheHeapAndStopsEndTheWalk) {
	// Boxes placed one after another along x: each descends to the last one
	// inserted, so the tree becomes a chain far deeper than 128.
	DynamicBVH tree;
	for (int i = 0; i < 600; i++) {
		tree.insert(AABB(Vector3(float(i), 0, 0), Vector3(0.5f, 1, 1)), tag(i));
	}
	ASSERT_GT(depth(tree.get_root()), 300);
	Collector all;
	tree.aabb_query(AABB(Vector3(-1, -1, -1), Vector3(1000, 3, 3)), all);
	EXPECT_EQ(all.seen.size(), 600u);
	Collector along;
	tree.ray_query(Vector3(-10, 0.5f, 0.5f), Vector3(1000, 0.5f, 0.5f), along);
	EXPECT_EQ(along.seen.size(), 600u);

	struct StopAtThird {
		int calls = 0;
		bool operator()(void *) { return ++calls == 3; }
	} stop;
	tree.aabb_query(AABB(Vector3(-1, -1, -1), Vector3(1000, 3, 3)), stop);
	EXPECT_EQ(stop.calls, 3);
}

} // namespace test_dynamic_bvh

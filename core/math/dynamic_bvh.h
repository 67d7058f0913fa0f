#pragma once

// DynamicBVH: a dynamic tree of axis-aligned boxes for objects that move
// every frame. Every internal node has two children and a volume holding
// both; leaves carry one user pointer. Leaves are inserted, moved and removed
// one at a time, and a few incremental re-balancing passes per frame replace
// rebuilding. The tree adds no margin to the boxes it is given and has no
// lock: its owner serialises the calls.
//
// Queries walk depth first from the root with an explicit stack (128 entries
// on the caller's stack, moved to a growing heap array for deeper trees) and
// hand each matching leaf's user pointer to a visitor; a visitor answering
// true ends the walk.

#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/math/vector3.h"
#include "core/os/memory.h"
#include "core/reporting/error_macros.h"
#include "core/templates/paged_allocator.h"

#include <cstdint>
#include <cstring>

class DynamicBVH {
	struct Volume {
		Vector3 min;
		Vector3 max;

		_FORCE_INLINE_ bool contains(const Volume &p_b) const {
			return min.x <= p_b.min.x && min.y <= p_b.min.y && min.z <= p_b.min.z &&
					p_b.max.x <= max.x && p_b.max.y <= max.y && p_b.max.z <= max.z;
		}
		_FORCE_INLINE_ bool same(const Volume &p_b) const {
			return min.x == p_b.min.x && min.y == p_b.min.y && min.z == p_b.min.z &&
					max.x == p_b.max.x && max.y == p_b.max.y && max.z == p_b.max.z;
		}
		// Inclusive bounds: touching boxes overlap.
		_FORCE_INLINE_ bool overlaps(const Volume &p_b) const {
			return min.x <= p_b.max.x && p_b.min.x <= max.x &&
					min.y <= p_b.max.y && p_b.min.y <= max.y &&
					min.z <= p_b.max.z && p_b.min.z <= max.z;
		}
		static Volume merge(const Volume &p_a, const Volume &p_b);
		static Volume from_aabb(const AABB &p_box) { return Volume{ p_box.position, p_box.position + p_box.size }; }
	};

public:
	struct Node {
		Volume volume;
		Node *parent = nullptr;
		union {
			Node *children[2];
			void *data;
		};

		Node() {
			children[0] = nullptr;
			children[1] = nullptr;
		}
		_FORCE_INLINE_ bool is_leaf() const { return children[1] == nullptr; }
		_FORCE_INLINE_ bool is_internal() const { return children[1] != nullptr; }
		// 1 when this node is its parent's second child, else 0.
		int get_index_in_parent() const {
			ERR_FAIL_NULL_V(parent, 0);
			return parent->children[1] == this ? 1 : 0;
		}
	};

	// A handle of one leaf; valid until the leaf is removed or the tree
	// cleared.
	class ID {
		Node *node = nullptr;
		friend class DynamicBVH;

	public:
		_FORCE_INLINE_ bool is_valid() const { return node != nullptr; }
		_FORCE_INLINE_ bool operator==(const ID &p_other) const { return node == p_other.node; }
	};

private:
	static constexpr int STACK_SIZE = 128;

	PagedAllocator<Node> node_allocator;
	Node *bvh_root = nullptr;
	int32_t lookahead = -1;
	int32_t total_leaves = 0;
	uint32_t opath = 0;
	uint32_t index = 0;
	uint32_t random = 134775813;

	Node *_create_node(Node *p_parent, void *p_data);
	Node *_create_node_with_volume(Node *p_parent, const Volume &p_volume, void *p_data);
	void _delete_node(Node *p_node);
	void _recurse_delete_node(Node *p_node);
	void _insert_leaf(Node *p_root, Node *p_leaf);
	Node *_remove_leaf(Node *p_leaf);
	Node *_node_sort(Node *p_node, Node *&r_root);
	void _update(Node *p_leaf, int p_lookahead);

	// The explicit walk stack: starts on the caller's stack, moves to a heap
	// array of 256 entries when full and doubles on each later overflow.
	class WalkStack {
		Node *local[STACK_SIZE];
		Node **entries = local;
		int64_t capacity = STACK_SIZE;
		Node **heap = nullptr;

	public:
		int64_t depth = 0;

		_FORCE_INLINE_ void push(Node *p_node) {
			if (unlikely(depth >= capacity)) {
				_grow();
			}
			entries[depth++] = p_node;
		}
		_FORCE_INLINE_ Node *pop() { return entries[--depth]; }
		void _grow() {
			const int64_t new_capacity = heap ? capacity * 2 : STACK_SIZE * 2;
			Node **grown = (Node **)Memory::alloc_static(sizeof(Node *) * new_capacity);
			CRASH_COND_MSG(!grown, "Out of memory");
			memcpy(grown, entries, sizeof(Node *) * depth);
			if (heap) {
				Memory::free_static(heap);
			}
			heap = grown;
			entries = grown;
			capacity = new_capacity;
		}
		~WalkStack() {
			if (heap) {
				Memory::free_static(heap);
			}
		}
	};

public:
	ID insert(const AABB &p_box, void *p_userdata);
	bool update(const ID &p_id, const AABB &p_box);
	void remove(const ID &p_id);
	void optimize_incremental(int p_passes);
	void set_index(uint32_t p_index);
	uint32_t get_index() const { return index; }
	void clear();
	bool is_empty() const { return bvh_root == nullptr; }
	int32_t get_leaf_count() const { return total_leaves; }
	uint32_t get_opath() const { return opath; }
	const Node *get_root() const { return bvh_root; }
	// The box a leaf holds.
	AABB get_box(const ID &p_id) const;

	// Calls p_visitor(user pointer) for each leaf whose box overlaps the
	// query box (touching faces count).
	template <typename V>
	void aabb_query(const AABB &p_box, V &p_visitor) const {
		const Volume query = Volume::from_aabb(p_box);
		_walk([&query](const Volume &p_volume) { return p_volume.overlaps(query); }, p_visitor);
	}

	// Calls p_visitor(user pointer) for each leaf whose box the segment
	// from p_from to p_to crosses.
	template <typename V>
	void ray_query(const Vector3 &p_from, const Vector3 &p_to, V &p_visitor) const {
		const Vector3 ray = p_to - p_from;
		const Vector3 dir = ray.normalized();
		const Vector3 inv(dir.x == 0 ? 1e20f : 1 / dir.x, dir.y == 0 ? 1e20f : 1 / dir.y, dir.z == 0 ? 1e20f : 1 / dir.z);
		const bool sign[3] = { inv.x < 0, inv.y < 0, inv.z < 0 };
		const real_t lambda_max = dir.dot(ray);
		// The slab test: near and far bounds per axis chosen by the sign.
		auto crosses = [&](const Volume &p_volume) {
			const Vector3 *bounds[2] = { &p_volume.min, &p_volume.max };
			const real_t tnear_x = (bounds[sign[0]]->x - p_from.x) * inv.x;
			const real_t tfar_x = (bounds[1 - sign[0]]->x - p_from.x) * inv.x;
			const real_t tnear_y = (bounds[sign[1]]->y - p_from.y) * inv.y;
			const real_t tfar_y = (bounds[1 - sign[1]]->y - p_from.y) * inv.y;
			if (tnear_x > tfar_y || tnear_y > tfar_x) {
				return false;
			}
			const real_t tmin = Math::max(tnear_x, tnear_y);
			const real_t tmax = Math::min(tfar_x, tfar_y);
			const real_t tnear_z = (bounds[sign[2]]->z - p_from.z) * inv.z;
			const real_t tfar_z = (bounds[1 - sign[2]]->z - p_from.z) * inv.z;
			if (tmin > tfar_z || tnear_z > tmax) {
				return false;
			}
			return Math::max(tmin, tnear_z) < lambda_max && Math::min(tmax, tfar_z) > 0;
		};
		_walk(crosses, p_visitor);
	}

	// Calls p_visitor(user pointer) for each leaf whose box may intersect the
	// convex volume bounded by the planes (normals pointing outwards) whose
	// corner points are given. Conservative: a box is skipped only when it
	// lies outside one plane or outside the points' bounding box.
	template <typename V>
	void convex_query(const Plane *p_planes, int p_plane_count, const Vector3 *p_points, int p_point_count, V &p_visitor) const {
		if (p_point_count <= 0) {
			return;
		}
		Volume bounds{ p_points[0], p_points[0] };
		for (int i = 1; i < p_point_count; i++) {
			bounds = Volume::merge(bounds, Volume{ p_points[i], p_points[i] });
		}
		_walk([&](const Volume &p_volume) { return p_volume.overlaps(bounds) && !_outside_a_plane(p_volume, p_planes, p_plane_count); }, p_visitor);
	}

	DynamicBVH();
	~DynamicBVH();
	DynamicBVH(const DynamicBVH &) = delete;
	DynamicBVH &operator=(const DynamicBVH &) = delete;

private:
	// Depth-first walk from the root, children 1 then 0: nodes passing
	// p_test are opened, passing leaves visited.
	template <typename T, typename V>
	void _walk(const T &p_test, V &p_visitor) const {
		if (!bvh_root) {
			return;
		}
		WalkStack stack;
		stack.push(bvh_root);
		while (stack.depth > 0) {
			const Node *node = stack.pop();
			if (!p_test(node->volume)) {
				continue;
			}
			if (node->is_internal()) {
				stack.push(node->children[0]);
				stack.push(node->children[1]);
			} else if (p_visitor(node->data)) {
				return;
			}
		}
	}

	// Whether the box's corner deepest inside a plane still lies over it.
	static bool _outside_a_plane(const Volume &p_volume, const Plane *p_planes, int p_plane_count) {
		for (int i = 0; i < p_plane_count; i++) {
			const Vector3 &n = p_planes[i].normal;
			const Vector3 corner(n.x > 0 ? p_volume.min.x : p_volume.max.x, n.y > 0 ? p_volume.min.y : p_volume.max.y, n.z > 0 ? p_volume.min.z : p_volume.max.z);
			if (n.dot(corner) > p_planes[i].d) {
				return true;
			}
		}
		return false;
	}
};

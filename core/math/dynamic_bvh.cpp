#include "core/math/dynamic_bvh.h"

DynamicBVH::Volume DynamicBVH::Volume::merge(const Volume &p_a, const Volume &p_b) {
	return Volume{
		Vector3(Math::min(p_a.min.x, p_b.min.x), Math::min(p_a.min.y, p_b.min.y), Math::min(p_a.min.z, p_b.min.z)),
		Vector3(Math::max(p_a.max.x, p_b.max.x), Math::max(p_a.max.y, p_b.max.y), Math::max(p_a.max.z, p_b.max.z)),
	};
}

DynamicBVH::Node *DynamicBVH::_create_node(Node *p_parent, void *p_data) {
	Node *node = node_allocator.alloc();
	node->parent = p_parent;
	node->data = p_data;
	return node;
}

DynamicBVH::Node *DynamicBVH::_create_node_with_volume(Node *p_parent, const Volume &p_volume, void *p_data) {
	Node *node = _create_node(p_parent, p_data);
	node->volume = p_volume;
	return node;
}

void DynamicBVH::_delete_node(Node *p_node) {
	node_allocator.free(p_node);
}

void DynamicBVH::_recurse_delete_node(Node *p_node) {
	if (p_node->is_internal()) {
		_recurse_delete_node(p_node->children[0]);
		_recurse_delete_node(p_node->children[1]);
	}
	if (p_node == bvh_root) {
		bvh_root = nullptr;
	}
	_delete_node(p_node);
}

void DynamicBVH::_insert_leaf(Node *p_root, Node *p_leaf) {
	if (!bvh_root) {
		bvh_root = p_leaf;
		p_leaf->parent = nullptr;
		return;
	}
	const Vector3 c = p_leaf->volume.min + p_leaf->volume.max;
	while (p_root->is_internal()) {
		const Node *c0 = p_root->children[0];
		const Node *c1 = p_root->children[1];
		const Vector3 d0v = c - (c0->volume.min + c0->volume.max);
		const Vector3 d1v = c - (c1->volume.min + c1->volume.max);
		const real_t d0 = Math::abs(d0v.x) + Math::abs(d0v.y) + Math::abs(d0v.z);
		const real_t d1 = Math::abs(d1v.x) + Math::abs(d1v.y) + Math::abs(d1v.z);
		int child;
		if (d0 < d1) {
			child = 0;
		} else if (d1 < d0 || d0 != d0 || d1 != d1) {
			child = 1;
		} else {
			random = random * 1664525u;
			child = int((random % 48271u) & 1u);
		}
		p_root = p_root->children[child];
	}
	Node *sibling = p_root;
	Node *prev = sibling->parent;
	Node *node = _create_node_with_volume(prev, Volume::merge(p_leaf->volume, sibling->volume), nullptr);
	node->children[0] = sibling;
	node->children[1] = p_leaf;
	sibling->parent = node;
	p_leaf->parent = node;
	if (prev) {
		prev->children[sibling == prev->children[1] ? 1 : 0] = node;
		// Grow the ancestors until one already holds the new node.
		Node *below = node;
		while (prev && !prev->volume.contains(below->volume)) {
			prev->volume = Volume::merge(prev->children[0]->volume, prev->children[1]->volume);
			below = prev;
			prev = prev->parent;
		}
	} else {
		bvh_root = node;
	}
}

DynamicBVH::Node *DynamicBVH::_remove_leaf(Node *p_leaf) {
	if (p_leaf == bvh_root) {
		bvh_root = nullptr;
		return nullptr;
	}
	Node *parent = p_leaf->parent;
	Node *prev = parent->parent;
	Node *sibling = parent->children[1 - p_leaf->get_index_in_parent()];
	if (prev) {
		prev->children[parent->get_index_in_parent()] = sibling;
		sibling->parent = prev;
		_delete_node(parent);
		while (prev) {
			const Volume before = prev->volume;
			prev->volume = Volume::merge(prev->children[0]->volume, prev->children[1]->volume);
			if (before.same(prev->volume)) {
				return prev;
			}
			prev = prev->parent;
		}
		return bvh_root;
	}
	bvh_root = sibling;
	sibling->parent = nullptr;
	_delete_node(parent);
	return bvh_root;
}

DynamicBVH::Node *DynamicBVH::_node_sort(Node *p_node, Node *&r_root) {
	Node *p = p_node->parent;
	if (p > p_node) {
		const int i = p_node->get_index_in_parent();
		const int j = 1 - i;
		Node *s = p->children[j];
		Node *q = p->parent;
		ERR_FAIL_COND_V(p_node != p->children[i], nullptr);
		if (q) {
			q->children[p->get_index_in_parent()] = p_node;
		} else {
			r_root = p_node;
		}
		s->parent = p_node;
		p->parent = p_node;
		p_node->parent = q;
		p->children[0] = p_node->children[0];
		p->children[1] = p_node->children[1];
		p->children[0]->parent = p;
		p->children[1]->parent = p;
		p_node->children[i] = p;
		p_node->children[j] = s;
		const Volume swapped = p->volume;
		p->volume = p_node->volume;
		p_node->volume = swapped;
		return p;
	}
	return p_node;
}

void DynamicBVH::_update(Node *p_leaf, int p_lookahead) {
	Node *root = _remove_leaf(p_leaf);
	if (root) {
		if (p_lookahead >= 0) {
			for (int i = 0; i < p_lookahead && root->parent; i++) {
				root = root->parent;
			}
		} else {
			root = bvh_root;
		}
	}
	_insert_leaf(root ? root : bvh_root, p_leaf);
}

DynamicBVH::ID DynamicBVH::insert(const AABB &p_box, void *p_userdata) {
	Node *leaf = _create_node_with_volume(nullptr, Volume::from_aabb(p_box), p_userdata);
	_insert_leaf(bvh_root, leaf);
	total_leaves++;
	ID id;
	id.node = leaf;
	return id;
}

bool DynamicBVH::update(const ID &p_id, const AABB &p_box) {
	ERR_FAIL_COND_V(!p_id.is_valid(), false);
	Node *leaf = p_id.node;
	const Volume volume = Volume::from_aabb(p_box);
	if (leaf->volume.min.is_equal_approx(volume.min) && leaf->volume.max.is_equal_approx(volume.max)) {
		return false;
	}
	leaf->volume = volume; // Removal refits from the siblings only.
	_update(leaf, lookahead);
	return true;
}

void DynamicBVH::remove(const ID &p_id) {
	ERR_FAIL_COND(!p_id.is_valid());
	Node *leaf = p_id.node;
	_remove_leaf(leaf);
	_delete_node(leaf);
	total_leaves--;
}

void DynamicBVH::optimize_incremental(int p_passes) {
	if (p_passes < 0) {
		p_passes = total_leaves;
	}
	for (int pass = 0; pass < p_passes && bvh_root; pass++) {
		Node *node = bvh_root;
		uint32_t bit = 0;
		while (node->is_internal()) {
			node = _node_sort(node, bvh_root);
			if (!node) {
				return; // A corrupt tree was reported.
			}
			node = node->children[(opath >> bit) & 1];
			bit = (bit + 1) & 31;
		}
		_update(node, -1);
		opath++;
	}
}

void DynamicBVH::set_index(uint32_t p_index) {
	ERR_FAIL_COND(bvh_root != nullptr);
	index = p_index;
}

AABB DynamicBVH::get_box(const ID &p_id) const {
	ERR_FAIL_COND_V(!p_id.is_valid(), AABB());
	const Volume &volume = p_id.node->volume;
	return AABB(volume.min, volume.max - volume.min);
}

void DynamicBVH::clear() {
	if (bvh_root) {
		_recurse_delete_node(bvh_root);
	}
	lookahead = -1;
	opath = 0;
}

DynamicBVH::DynamicBVH() :
		node_allocator(4096) {
}

DynamicBVH::~DynamicBVH() {
	clear();
}

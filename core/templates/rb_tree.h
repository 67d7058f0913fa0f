#pragma once

// The red-black tree behind RBMap and RBSet. Both share one node layout (the
// links below, then the entry) and one set of tree operations; only the entry
// differs (key and value, or value alone).
//
// Every missing child points to one nil node shared by all trees of the
// process, which is always black. Each tree owns a root sentinel: a full node
// whose left child is the real root, allocated by the first insertion and
// freed when the tree becomes empty, so an empty tree owns no heap memory.
// Nodes are threaded in key order through next/prev, so in-order walks are
// one pointer step per entry. Nodes never move; erasure relinks them.

#include "core/typedefs.h"

#include "core/os/memory.h"
#include "core/templates/sort_array.h"

#include <cstdint>
#include <new>

// The links of a tree node, in layout order; the entry follows them.
struct RBLinks {
	enum : int32_t {
		RED = 0,
		BLACK = 1,
	};

	int32_t color = RED;
	RBLinks *right = nullptr;
	RBLinks *left = nullptr;
	RBLinks *parent = nullptr; // The real root's parent is the root sentinel.
	RBLinks *next_ptr = nullptr; // In-order successor, null for the greatest entry.
	RBLinks *prev_ptr = nullptr; // In-order predecessor, null for the smallest entry.
};

// The nil node every tree's missing children point to: black, with its own
// address as children and parent. Never written after start-up.
extern RBLinks rb_tree_nil;

// The tree's bookkeeping and the structural operations that need no key.
class RBTreeBase {
protected:
	enum : int32_t {
		RED = RBLinks::RED,
		BLACK = RBLinks::BLACK,
	};

	struct Data {
		RBLinks *_root = nullptr; // Root sentinel; null while the tree is empty.
		RBLinks *_nil = &rb_tree_nil;
		int32_t size_cache = 0;
	};
	Data _data;

	void _set_color(RBLinks *p_node, int32_t p_color);
	void _rotate_left(RBLinks *p_node);
	void _rotate_right(RBLinks *p_node);
	RBLinks *_successor(RBLinks *p_node) const;
	RBLinks *_predecessor(RBLinks *p_node) const;

	// Hangs a new red node under p_parent (left or right), threads it, counts
	// it and restores the red-black rules.
	void _link_new(RBLinks *p_node, RBLinks *p_parent, bool p_left);
	void _insert_rb_fix(RBLinks *p_node);

	// Takes p_node out of the tree and out of the thread. p_rp is the node
	// that leaves its place: p_node itself when it has a nil child, else its
	// successor, which then takes p_node's place.
	void _unlink(RBLinks *p_node, RBLinks *p_rp);
	void _erase_fix_rb(RBLinks *p_node);

	RBLinks *_first() const;
	RBLinks *_last() const;
};

// Operations shared by RBMap and RBSet over their element type E, which holds
// the links and an entry whose key E::key() returns.
template <typename K, typename E, typename C, typename A>
class RBTree : protected RBTreeBase {
protected:
	// Searches for p_key. Returns its element, or null with the parent and side
	// a new element for p_key would hang from. Needs the root sentinel.
	E *_search(const K &p_key, RBLinks *&r_parent, bool &r_left) const {
		C less;
		r_parent = _data._root;
		r_left = true;
		RBLinks *node = _data._root->left;
		while (node != _data._nil) {
			r_parent = node;
			const E *e = static_cast<const E *>(node);
			if (less(p_key, e->key())) {
				node = node->left;
				r_left = true;
			} else if (less(e->key(), p_key)) {
				node = node->right;
				r_left = false;
			} else {
				return static_cast<E *>(node);
			}
		}
		return nullptr;
	}

	// The element holding p_key, or a new one built from p_args.
	template <typename... Args>
	E *_find_or_insert(const K &p_key, bool &r_inserted, const Args &...p_args) {
		if (!_data._root) {
			_data._root = _new_element();
		}
		RBLinks *parent;
		bool left;
		E *found = _search(p_key, parent, left);
		r_inserted = found == nullptr;
		if (found) {
			return found;
		}
		E *e = _new_element(p_args...);
		_link_new(e, parent, left);
		return e;
	}

	template <typename... Args>
	E *_new_element(const Args &...p_args) {
		E *e = new (A::alloc(sizeof(E))) E(p_args...);
		e->color = RBLinks::BLACK; // Root sentinel; _link_new makes new entries red.
		e->left = _data._nil;
		e->right = _data._nil;
		e->parent = _data._nil;
		return e;
	}

	void _free_element(RBLinks *p_node) {
		E *e = static_cast<E *>(p_node);
		e->~E();
		A::free(e);
	}

	void _erase(E *p_node) {
		RBLinks *rp = (p_node->left == _data._nil || p_node->right == _data._nil) ? p_node : p_node->next_ptr;
		ERR_FAIL_COND(rp == _data._nil);
		_unlink(p_node, rp);
		_free_element(p_node);
		_data.size_cache--;
		ERR_FAIL_COND(_data._nil->color == RED);
	}

	void _free_subtree(RBLinks *p_node) {
		if (p_node == _data._nil) {
			return;
		}
		_free_subtree(p_node->left);
		_free_subtree(p_node->right);
		_free_element(p_node);
	}

public:
	_FORCE_INLINE_ int size() const { return _data.size_cache; }

	E *find(const K &p_key) {
		if (!_data._root) {
			return nullptr;
		}
		RBLinks *parent;
		bool left;
		return _search(p_key, parent, left);
	}
	const E *find(const K &p_key) const { return const_cast<RBTree *>(this)->find(p_key); }

	// The smallest and greatest entries; null for an empty tree.
	E *front() { return static_cast<E *>(_first()); }
	const E *front() const { return static_cast<const E *>(_first()); }
	E *back() { return static_cast<E *>(_last()); }
	const E *back() const { return static_cast<const E *>(_last()); }

	// Removes p_key; true when it was present.
	bool erase(const K &p_key) {
		E *e = find(p_key);
		if (!e) {
			return false;
		}
		_erase(e);
		if (_data.size_cache == 0) {
			_free_element(_data._root);
			_data._root = nullptr;
		}
		return true;
	}

	void clear() {
		if (!_data._root) {
			return;
		}
		_free_subtree(_data._root->left);
		_data._root->left = _data._nil;
		_data.size_cache = 0;
		_free_element(_data._root);
		_data._root = nullptr;
	}

	RBTree() {}
	~RBTree() { clear(); }
};

#pragma once

// RBMap: an ordered map over a red-black tree; iteration yields the entries in
// ascending key order of the comparator (the key type's less-than by default).

#include "core/templates/rb_tree.h"

template <typename K, typename V, typename C = DefaultComparator<K>, typename A = DefaultAllocator>
class RBMap;

template <typename K, typename V>
class RBMapElement : public RBLinks {
	template <typename, typename, typename, typename>
	friend class RBMap;

	K _key;
	V _value;

public:
	RBMapElement() {}
	explicit RBMapElement(const K &p_key) :
			_key(p_key), _value() {}
	RBMapElement(const K &p_key, const V &p_value) :
			_key(p_key), _value(p_value) {}

	_FORCE_INLINE_ const K &key() const { return _key; }
	_FORCE_INLINE_ V &value() { return _value; }
	_FORCE_INLINE_ const V &value() const { return _value; }
	_FORCE_INLINE_ V &get() { return _value; }
	_FORCE_INLINE_ const V &get() const { return _value; }
	_FORCE_INLINE_ RBMapElement *next() const { return static_cast<RBMapElement *>(next_ptr); }
	_FORCE_INLINE_ RBMapElement *prev() const { return static_cast<RBMapElement *>(prev_ptr); }
};

template <typename K, typename V, typename C, typename A>
class RBMap : public RBTree<K, RBMapElement<K, V>, C, A> {
	using Tree = RBTree<K, RBMapElement<K, V>, C, A>;
	using Tree::_data;

public:
	using Element = RBMapElement<K, V>;

	// The element holding p_key, now with p_value (an existing one is updated).
	Element *insert(const K &p_key, const V &p_value) {
		bool inserted;
		Element *e = Tree::_find_or_insert(p_key, inserted, p_key, p_value);
		if (!inserted) {
			e->_value = p_value;
		}
		return e;
	}

	// The value of p_key, inserted default-constructed when missing.
	V &operator[](const K &p_key) {
		bool inserted;
		return Tree::_find_or_insert(p_key, inserted, p_key)->_value;
	}

	// The value of p_key, which must be present.
	const V &operator[](const K &p_key) const {
		CRASH_COND(!_data._root);
		const Element *e = this->find(p_key);
		CRASH_COND(!e);
		return e->_value;
	}

	void operator=(const RBMap &p_map) {
		if (this == &p_map) {
			return;
		}
		this->clear();
		for (const Element *e = p_map.front(); e; e = e->next()) {
			insert(e->key(), e->value());
		}
	}

	RBMap() {}
	RBMap(const RBMap &p_map) { *this = p_map; }
};

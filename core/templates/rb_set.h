#pragma once

// RBSet: an ordered set over a red-black tree; iteration yields the values in
// ascending order of the comparator (the type's less-than by default).

#include "core/templates/rb_tree.h"

template <typename T, typename C = DefaultComparator<T>, typename A = DefaultAllocator>
class RBSet;

template <typename T>
class RBSetElement : public RBLinks {
	template <typename, typename, typename>
	friend class RBSet;

	T value;

public:
	RBSetElement() {}
	explicit RBSetElement(const T &p_value) :
			value(p_value) {}

	// The value is the key: it cannot be changed in place.
	_FORCE_INLINE_ const T &get() const { return value; }
	_FORCE_INLINE_ const T &key() const { return value; }
	_FORCE_INLINE_ RBSetElement *next() const { return static_cast<RBSetElement *>(next_ptr); }
	_FORCE_INLINE_ RBSetElement *prev() const { return static_cast<RBSetElement *>(prev_ptr); }
};

template <typename T, typename C, typename A>
class RBSet : public RBTree<T, RBSetElement<T>, C, A> {
	using Tree = RBTree<T, RBSetElement<T>, C, A>;

public:
	using Element = RBSetElement<T>;

	// The element holding p_value: an existing one is left unchanged.
	Element *insert(const T &p_value) {
		bool inserted;
		return Tree::_find_or_insert(p_value, inserted, p_value);
	}

	void operator=(const RBSet &p_set) {
		if (this == &p_set) {
			return;
		}
		this->clear();
		for (const Element *e = p_set.front(); e; e = e->next()) {
			insert(e->get());
		}
	}

	RBSet() {}
	RBSet(const RBSet &p_set) { *this = p_set; }
};

#pragma once

// Array: the ordered list of Variants. An Array is a handle to a shared,
// reference-counted block; copies of the handle see every change.
//
// Invariant: a live Array always has a block (every constructor makes one).

#include "core/reporting/error_list.h"

#include <cstdint>
#include <initializer_list>

class Variant;
struct ArrayData;

class Array {
	mutable ArrayData *_p = nullptr;

	// Shares the other's block, dropping this one's.
	void _ref(const Array &p_from) const;
	// Drops this handle's reference; the last one frees the block.
	void _unref() const;

public:
	int size() const;
	bool is_empty() const;

	// Index in [0, size()); anything else is a fatal index error.
	Variant &operator[](int p_index);
	const Variant &operator[](int p_index) const;
	const Variant &get(int p_index) const;
	void set(int p_index, const Variant &p_value);

	void push_back(const Variant &p_value);
	void clear();
	// Added elements are Nil.
	Error resize(int p_new_size);
	Error reserve(int p_size);

	Array();
	Array(std::initializer_list<Variant> p_init);
	Array(const Array &p_from);
	Array &operator=(const Array &p_from);
	~Array();
};

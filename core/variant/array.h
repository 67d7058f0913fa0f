#pragma once

// Array: the ordered list of Variants. An Array is a handle to a shared,
// reference-counted block; copies of the handle see every change, only
// duplicate() makes an independent one. An Array may be typed (every element
// of one type) and may be made read-only.
//
// Invariant: a live Array always has a block (every constructor makes one).

#include "core/reporting/error_list.h"

#include <cstdint>
#include <initializer_list>

class Variant;
class StringName;
struct ArrayData;
struct ContainerTypeValidate;
struct ContainerType;
class Callable;

class Array {
	// The inline handle operations of the hottest paths (array_data.h).
	friend class ArrayAccess;

	mutable ArrayData *_p = nullptr;

	// A handle on a block whose reference the caller has taken.
	explicit Array(ArrayData *p_taken) :
			_p(p_taken) {}

	// Shares the other's block, dropping this one's.
	void _ref(const Array &p_from) const;
	// Drops this handle's reference; the last one frees the block.
	void _unref() const;
	// Frees a block whose last reference is gone.
	static void _free_data(ArrayData *p_data);
	// Destroys the elements of a block being freed.
	static void _destroy_elements(Variant *p_elements, int64_t p_count);

public:
	int size() const;
	bool is_empty() const;

	// Index in [0, size()); anything else is a fatal index error. The
	// writable form hands out a scratch copy on a read-only Array.
	Variant &operator[](int p_index);
	const Variant &operator[](int p_index) const;
	const Variant &get(int p_index) const;
	void set(int p_index, const Variant &p_value);

	void push_back(const Variant &p_value);
	void append(const Variant &p_value) { push_back(p_value); }
	void push_front(const Variant &p_value);
	Error insert(int p_pos, const Variant &p_value);
	void append_array(const Array &p_array);
	// Append the values in order, the storage grown once: copies of them, or
	// the values themselves (each source left Nil). A typed Array checks each
	// like push_back. None of the values may be an element of this Array.
	void append_values(const Variant *const *p_values, int p_count);
	void append_moved_values(Variant *const *p_values, int p_count);
	void remove_at(int p_pos);
	void erase(const Variant &p_value);
	void fill(const Variant &p_value);
	Variant pop_back();
	Variant pop_front();
	Variant pop_at(int p_pos);
	void clear();
	// Added elements are Nil, or the typed default for a typed Array.
	Error resize(int p_new_size);
	Error reserve(int p_size);

	Variant front() const;
	Variant back() const;
	Variant pick_random() const;
	int find(const Variant &p_value, int p_from = 0) const;
	int rfind(const Variant &p_value, int p_from = -1) const;
	int count(const Variant &p_value) const;
	bool has(const Variant &p_value) const;
	Variant min() const;
	Variant max() const;

	// Replaces the contents with the other's, converting to this typing.
	void assign(const Array &p_array);
	Array duplicate(bool p_deep = false) const;
	Array recursive_duplicate(bool p_deep, int p_recursion_count) const;
	// The same, handing the resource duplication mode (a
	// Variant::DeepDuplicateMode) on to each element's duplication.
	Array recursive_duplicate(bool p_deep, int p_deep_mode, int p_recursion_count) const;
	Array slice(int p_begin, int p_end = 0x7FFFFFFF, int p_step = 1, bool p_deep = false) const;
	void reverse();
	void shuffle();
	// Orders the elements by the less-than operator; pairs without one count
	// as not less.
	void sort();
	// The insertion index of the value in an Array sorted by sort(): before
	// equal elements with p_before, after them otherwise.
	int bsearch(const Variant &p_value, bool p_before = true) const;
	// The same with the callable's result for (a, b) as less(a, b); an
	// inconsistent comparator is reported and leaves some order.
	void sort_custom(const Callable &p_callable);
	int bsearch_custom(const Variant &p_value, const Callable &p_callable, bool p_before = true) const;

	// Operations that hand each element to a callable; none changes this
	// Array. A failed call is reported and gives the neutral result.
	int find_custom(const Callable &p_callable, int p_from = 0) const;
	int rfind_custom(const Callable &p_callable, int p_from = -1) const;
	bool any(const Callable &p_callable) const;
	bool all(const Callable &p_callable) const;
	// The elements whose result is true, in an Array of this one's typing.
	Array filter(const Callable &p_callable) const;
	// The results for every element, in an untyped Array.
	Array map(const Callable &p_callable) const;
	// Folds (accumulator, element) through the callable; a Nil accumulator
	// starts from the first element.
	Variant reduce(const Callable &p_callable, const Variant &p_accum) const;

	uint32_t hash() const { return recursive_hash(0); }
	uint32_t recursive_hash(int p_recursion_count) const;
	bool operator==(const Array &p_array) const { return recursive_equal(p_array, 0); }
	bool operator!=(const Array &p_array) const { return !recursive_equal(p_array, 0); }
	bool recursive_equal(const Array &p_array, int p_recursion_count) const;
	// Three-way order (-1, 0, 1) element by element, nesting bounded like
	// equality; what the less-than operator of arrays uses.
	int recursive_order(const Array &p_other, int p_recursion_count) const;
	bool operator<(const Array &p_array) const;
	// Whether both handles share one block.
	bool is_same_instance(const Array &p_array) const { return _p == p_array._p; }

	void make_read_only();
	bool is_read_only() const;

	// Typing: set at most once, on an empty, writable, unshared Array.
	void set_typed(uint32_t p_type, const StringName &p_class_name, const Variant &p_script);
	void set_typed(const ContainerType &p_type);
	bool is_typed() const;
	bool is_same_typed(const Array &p_other) const;
	uint32_t get_typed_builtin() const;
	StringName get_typed_class_name() const;
	// The whole typing record (type, class name, script).
	const ContainerTypeValidate &get_typing() const;

	Array();
	Array(std::initializer_list<Variant> p_init);
	// A new Array of the given typing holding the base's elements converted.
	Array(const Array &p_base, uint32_t p_type, const StringName &p_class_name, const Variant &p_script);
	Array(const Array &p_base, const ContainerType &p_type);
	Array(const Array &p_from);
	Array &operator=(const Array &p_from);
	~Array();
};

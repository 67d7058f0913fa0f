// Array: a handle on a reference-counted block of Variants, with an optional
// element typing and a read-only state.
//
// Sections, in file order:
//   block sharing (_ref, _unref) and element access (size to set)
//   adding and removing (push_back to reserve)
//   reading and searching (front to max)
//   typed contents assignment (assign), copies (duplicate, slice)
//   ordering: reverse, shuffle, sort and binary search
//   hashing, deep equality and the three-way order of arrays
//   read-only state and typing (make_read_only to get_typed_class_name)
//   constructors and assignment
//   operations that call a callable per element (find_custom to reduce)

#include "core/variant/array.h"

#include "core/io/resource.h"
#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"
#include "core/os/block_pool.h"
#include "core/os/memory.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/sort_array.h"
#include "core/templates/vector.h"
#include "core/variant/array_data.h"
#include "core/variant/callable.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

#include <algorithm>
#include <atomic>

// The hash of an Array before its elements: one murmur step of the ARRAY tag
// over the seed.
static constexpr uint32_t ARRAY_HASH_START = 1159132174;
static_assert(hash_murmur3_one_32(Variant::ARRAY, HASH_MURMUR3_SEED) == ARRAY_HASH_START);

void Array::_ref(const Array &p_from) const {
	ArrayData *_fp = p_from._p;
	ERR_FAIL_NULL(_fp);
	if (_fp == _p) {
		return;
	}
	ERR_FAIL_COND(!ArrayAccess::take_reference(_fp));
	_unref();
	_p = _fp;
}

// Whether a block is untyped and writable: its typing holds nothing, so once
// its storage is dropped nothing of it is left to destroy (every block of
// nested literals).
static _FORCE_INLINE_ bool is_bare_block(const ArrayData *p_data) {
	const ContainerTypeValidate &typed = p_data->typed;
	return p_data->read_only == nullptr && typed.type == Variant::NIL && typed.class_name.is_empty() && typed.script.get_type() == Variant::NIL;
}

// An element holding an Array drops its reference right here instead of
// through the general release's dispatch on the tag, so a tree of Arrays is
// freed with one call per node; a bare block without storage (a tree's
// empty leaf) is freed without a call at all.
_FORCE_INLINE_ void Array::_destroy_elements(Variant *p_elements, int64_t p_count) {
	for (int64_t i = 0; i < p_count; i++) {
		Variant &element = p_elements[i];
		if (element.get_type() == Variant::ARRAY) {
			ArrayData *data = VariantInternal::get_ptr<Array>(&element)->_p;
			if (data && ArrayAccess::release_reference(data)) {
				if (data->array.ptr() == nullptr && is_bare_block(data)) {
					BlockPool<ArrayData>::free(data);
				} else {
					_free_data(data);
				}
			}
		} else {
			element.~Variant();
		}
	}
}

// Kept out of line so that dropping a shared reference, the common case,
// stays short.
_NO_INLINE_ void Array::_free_data(ArrayData *p_data) {
	if (likely(is_bare_block(p_data))) {
		p_data->array.release_with([](Variant *p_elements, int64_t p_count) { _destroy_elements(p_elements, p_count); });
		BlockPool<ArrayData>::free(p_data);
		return;
	}
	if (p_data->read_only) {
		memdelete(p_data->read_only);
	}
	BlockPool<ArrayData>::destroy(p_data);
}

void Array::_unref() const {
	ArrayData *data = _p;
	if (!data) {
		return;
	}
	_p = nullptr;
	ArrayAccess::drop_reference(data);
}

int Array::size() const {
	return (int)_p->array.size();
}

bool Array::is_empty() const {
	return _p->array.is_empty();
}

Variant &Array::operator[](int p_index) {
	if (unlikely(_p->read_only)) {
		*_p->read_only = _p->array[p_index];
		return *_p->read_only;
	}
	return _p->array.write[p_index];
}

const Variant &Array::operator[](int p_index) const {
	return _p->array[p_index];
}

const Variant &Array::get(int p_index) const {
	return _p->array[p_index];
}

void Array::set(int p_index, const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	if (_p->typed.type == Variant::NIL) {
		// Untyped: every value is stored as it is.
		_p->array.write[p_index] = p_value;
		return;
	}
	Variant temporary;
	const Variant *value = _p->typed.validate(p_value, "set", temporary);
	ERR_FAIL_NULL(value);
	_p->array.write[p_index] = *value;
}

void Array::push_back(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant temporary;
	const Variant *value = _p->typed.validate(p_value, "push_back", temporary);
	ERR_FAIL_NULL(value);
	_p->array.push_back(*value);
}

void Array::push_front(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant temporary;
	const Variant *value = _p->typed.validate(p_value, "push_front", temporary);
	ERR_FAIL_NULL(value);
	_p->array.insert(0, *value);
}

Error Array::insert(int p_pos, const Variant &p_value) {
	ERR_FAIL_COND_V_MSG(_p->read_only, ERR_LOCKED, "Array is in read-only state.");
	Variant temporary;
	const Variant *value = _p->typed.validate(p_value, "insert", temporary);
	ERR_FAIL_NULL_V(value, ERR_INVALID_PARAMETER);
	if (p_pos < 0) {
		p_pos += size();
	}
	ERR_FAIL_INDEX_V_MSG(p_pos, _p->array.size() + 1, ERR_INVALID_PARAMETER, vformat("The calculated index %d is out of bounds (the array has %d elements). Leaving the array untouched.", p_pos, _p->array.size()));
	return _p->array.insert(p_pos, *value);
}

void Array::append_array(const Array &p_array) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	const ContainerTypeValidate &other = p_array._p->typed;
	if (_p->typed.type == Variant::NIL || (_p->typed.type == other.type && (_p->typed.type != Variant::OBJECT || _p->typed.accepts_typing(other)))) {
		if (_p->array.is_empty()) {
			_p->array = p_array._p->array;
			return;
		}
		const Vector<Variant> source = p_array._p->array;
		for (int64_t i = 0; i < source.size(); i++) {
			_p->array.push_back(source[i]);
		}
		return;
	}
	// Convert every element first; a refusal appends nothing.
	Vector<Variant> converted;
	converted.resize(p_array.size());
	for (int i = 0; i < p_array.size(); i++) {
		Variant temporary;
		const Variant *value = _p->typed.validate(p_array[i], "append_array", temporary);
		ERR_FAIL_NULL(value);
		converted.write[i] = *value;
	}
	for (int64_t i = 0; i < converted.size(); i++) {
		_p->array.push_back(converted[i]);
	}
}

void Array::append_values(const Variant *const *p_values, int p_count) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	ERR_FAIL_COND(p_count < 0);
	if (_p->typed.type != Variant::NIL) {
		for (int i = 0; i < p_count; i++) {
			push_back(*p_values[i]);
		}
		return;
	}
	_p->array.append_copies(p_values, p_count);
}

void Array::append_moved_values(Variant *const *p_values, int p_count) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	ERR_FAIL_COND(p_count < 0);
	if (_p->typed.type != Variant::NIL) {
		for (int i = 0; i < p_count; i++) {
			push_back(*p_values[i]);
			p_values[i]->clear();
		}
		return;
	}
	_p->array.append_moves(p_values, p_count);
}

void Array::remove_at(int p_pos) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	if (p_pos < 0) {
		p_pos += size();
	}
	ERR_FAIL_INDEX_MSG(p_pos, _p->array.size(), vformat("The calculated index %d is out of bounds (the array has %d elements). Leaving the array untouched.", p_pos, _p->array.size()));
	_p->array.remove_at(p_pos);
}

void Array::erase(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant temporary;
	const Variant *value = _p->typed.validate(p_value, "erase", temporary);
	ERR_FAIL_NULL(value);
	for (int i = 0; i < size(); i++) {
		if (_p->array[i].deep_equal(*value, 0, true)) {
			_p->array.remove_at(i);
			return;
		}
	}
}

void Array::fill(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant temporary;
	const Variant *value = _p->typed.validate(p_value, "fill", temporary);
	ERR_FAIL_NULL(value);
	Variant *w = _p->array.ptrw();
	for (int i = 0; i < size(); i++) {
		w[i] = *value;
	}
}

Variant Array::pop_back() {
	ERR_FAIL_COND_V_MSG(_p->read_only, Variant(), "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return Variant();
	}
	const int last = size() - 1;
	Variant value = _p->array[last];
	_p->array.resize(last);
	return value;
}

Variant Array::pop_front() {
	ERR_FAIL_COND_V_MSG(_p->read_only, Variant(), "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return Variant();
	}
	Variant value = _p->array[0];
	_p->array.remove_at(0);
	return value;
}

Variant Array::pop_at(int p_pos) {
	ERR_FAIL_COND_V_MSG(_p->read_only, Variant(), "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return Variant();
	}
	if (p_pos < 0) {
		p_pos += size();
	}
	ERR_FAIL_INDEX_V_MSG(p_pos, _p->array.size(), Variant(), vformat("The calculated index %s is out of bounds (the array has %s elements). Leaving the array untouched and returning `null`.", p_pos, _p->array.size()));
	Variant value = _p->array[p_pos];
	_p->array.remove_at(p_pos);
	return value;
}

void Array::clear() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	_p->array.clear();
}

Error Array::resize(int p_new_size) {
	ERR_FAIL_COND_V_MSG(_p->read_only, ERR_LOCKED, "Array is in read-only state.");
	const int old_size = size();
	const Error err = _p->array.resize(p_new_size);
	if (err != OK) {
		return err;
	}
	const Variant::Type type = _p->typed.type;
	if (type != Variant::NIL && type != Variant::OBJECT && p_new_size > old_size) {
		// Typed Arrays grow with the default value of their type.
		Variant *w = _p->array.ptrw();
		for (int i = old_size; i < p_new_size; i++) {
			Callable::CallError ce;
			Variant::construct(type, w[i], nullptr, 0, ce);
		}
	}
	return OK;
}

Error Array::reserve(int p_size) {
	ERR_FAIL_COND_V_MSG(_p->read_only, ERR_LOCKED, "Array is in read-only state.");
	ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
	return _p->array.reserve(p_size);
}

Variant Array::front() const {
	ERR_FAIL_COND_V_MSG(_p->array.is_empty(), Variant(), "Can't take value from empty array.");
	return _p->array[0];
}

Variant Array::back() const {
	ERR_FAIL_COND_V_MSG(_p->array.is_empty(), Variant(), "Can't take value from empty array.");
	return _p->array[size() - 1];
}

Variant Array::pick_random() const {
	ERR_FAIL_COND_V_MSG(_p->array.is_empty(), Variant(), "Can't take value from empty array.");
	return _p->array[Math::default_rand().rand() % (uint32_t)size()];
}

int Array::find(const Variant &p_value, int p_from) const {
	if (_p->array.is_empty()) {
		return -1;
	}
	Variant temporary;
	const Variant *value = _p->typed.validate(p_value, "find", temporary);
	ERR_FAIL_NULL_V(value, -1);
	if (p_from < 0) {
		return -1;
	}
	for (int i = p_from; i < size(); i++) {
		if (_p->array[i].string_like_equal(*value)) {
			return i;
		}
	}
	return -1;
}

int Array::rfind(const Variant &p_value, int p_from) const {
	if (_p->array.is_empty()) {
		return -1;
	}
	Variant temporary;
	const Variant *value = _p->typed.validate(p_value, "rfind", temporary);
	ERR_FAIL_NULL_V(value, -1);
	if (p_from < 0) {
		p_from += size();
	}
	if (p_from < 0 || p_from >= size()) {
		p_from = size() - 1;
	}
	for (int i = p_from; i >= 0; i--) {
		if (_p->array[i].string_like_equal(*value)) {
			return i;
		}
	}
	return -1;
}

int Array::count(const Variant &p_value) const {
	if (_p->array.is_empty()) {
		return 0;
	}
	Variant temporary;
	const Variant *value = _p->typed.validate(p_value, "count", temporary);
	ERR_FAIL_NULL_V(value, 0);
	int amount = 0;
	for (int i = 0; i < size(); i++) {
		if (_p->array[i].string_like_equal(*value)) {
			amount++;
		}
	}
	return amount;
}

bool Array::has(const Variant &p_value) const {
	Variant temporary;
	const Variant *value = _p->typed.validate(p_value, "use 'has' with", temporary);
	ERR_FAIL_NULL_V(value, false);
	return find(*value, 0) != -1;
}

// The index of the best element by the operator, the earliest among equals;
// -1 when a pair of elements cannot be compared.
static int array_extreme_index(const Vector<Variant> &p_array, Variant::Operator p_op) {
	int best = 0;
	for (int i = 1; i < (int)p_array.size(); i++) {
		Variant result;
		bool valid = false;
		Variant::evaluate(p_op, p_array[i], p_array[best], result, valid);
		if (!valid) {
			return -1;
		}
		if (!result.is_zero()) {
			best = i;
		}
	}
	return best;
}

Variant Array::min() const {
	if (_p->array.is_empty()) {
		return Variant();
	}
	const int index = array_extreme_index(_p->array, Variant::OP_LESS);
	return index < 0 ? Variant() : _p->array[index];
}

Variant Array::max() const {
	if (_p->array.is_empty()) {
		return Variant();
	}
	const int index = array_extreme_index(_p->array, Variant::OP_GREATER);
	return index < 0 ? Variant() : _p->array[index];
}

void Array::assign(const Array &p_array) {
	const ContainerTypeValidate &typed = _p->typed;
	const ContainerTypeValidate &source_typed = p_array._p->typed;
	const Variant::Type type = typed.type;
	const Variant::Type source_type = source_typed.type;
	const Vector<Variant> &source = p_array._p->array;

	if (typed == source_typed || type == Variant::NIL || (source_type == Variant::OBJECT && type == Variant::OBJECT && typed.accepts_typing(source_typed))) {
		_p->array = source;
		return;
	}
	if (type == Variant::OBJECT && (source_type == Variant::NIL || (source_type == Variant::OBJECT && source_typed.accepts_typing(typed)))) {
		// Every item must be null or pass the object check.
		for (int i = 0; i < (int)source.size(); i++) {
			const Variant &item = source[i];
			if (item.get_type() != Variant::NIL && (item.get_type() != Variant::OBJECT || !typed._internal_validate_object(item, "assign"))) {
				ERR_FAIL_MSG(vformat("Unable to convert array index %d from '%s' to '%s'.", i, Variant::get_type_name(item.get_type()), Variant::get_type_name(type)));
			}
		}
		_p->array = source;
		return;
	}
	if (type == Variant::OBJECT || source_type == Variant::OBJECT) {
		ERR_FAIL_MSG(vformat("Cannot assign contents of \"Array[%s]\" to \"Array[%s]\".", Variant::get_type_name(source_type), Variant::get_type_name(type)));
	}
	if (source_type != Variant::NIL && !Variant::can_convert_strict(source_type, type)) {
		ERR_FAIL_MSG(vformat("Cannot assign contents of 'Array[%s]' to 'Array[%s]'.", Variant::get_type_name(source_type), Variant::get_type_name(type)));
	}
	Vector<Variant> converted;
	converted.resize(source.size());
	Variant *w = converted.ptrw();
	for (int i = 0; i < (int)source.size(); i++) {
		const Variant &item = source[i];
		if (item.get_type() == type) {
			w[i] = item;
			continue;
		}
		if (!Variant::can_convert_strict(item.get_type(), type)) {
			ERR_FAIL_MSG(vformat("Unable to convert array index %d from '%s' to '%s'.", i, Variant::get_type_name(item.get_type()), Variant::get_type_name(type)));
		}
		const Variant *args[1] = { &item };
		Callable::CallError ce;
		Variant::construct(type, w[i], args, 1, ce);
		ERR_FAIL_COND_MSG(ce.error, vformat("Unable to convert array index %d from '%s' to '%s'.", i, Variant::get_type_name(item.get_type()), Variant::get_type_name(type)));
	}
	_p->array = converted;
}

Array Array::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, 0);
}

Array Array::recursive_duplicate(bool p_deep, int p_recursion_count) const {
	return recursive_duplicate(p_deep, Variant::DEEP_DUPLICATE_NONE, p_recursion_count);
}

Array Array::recursive_duplicate(bool p_deep, int p_deep_mode, int p_recursion_count) const {
	Array copy;
	copy._p->typed = _p->typed;
	ERR_FAIL_COND_V_MSG(p_recursion_count > 100, copy, "Max recursion reached");
	if (!p_deep) {
		copy._p->array = _p->array;
		return copy;
	}
	copy.resize(size());
	Variant *w = copy._p->array.ptrw();
	for (int i = 0; i < size(); i++) {
		w[i] = _p->array[i].recursive_duplicate(true, Variant::DeepDuplicateMode(p_deep_mode), p_recursion_count + 1);
	}
	if (p_recursion_count == 0) {
		// The outermost copy frees the duplication map its resources needed.
		Resource::end_variant_duplication();
	}
	return copy;
}

Array Array::slice(int p_begin, int p_end, int p_step, bool p_deep) const {
	Array result;
	result._p->typed = _p->typed;
	ERR_FAIL_COND_V_MSG(p_step == 0, result, "Slice step cannot be zero.");
	const int s = size();
	if (s == 0 || (p_step < 0 && p_begin < -s) || (p_step > 0 && p_begin >= s)) {
		return result;
	}
	int begin = std::clamp(p_begin, -s, s - 1);
	if (begin < 0) {
		begin += s;
	}
	int end = std::clamp(p_end, -s - 1, s);
	if (end < 0) {
		end += s;
	}
	ERR_FAIL_COND_V_MSG(p_step > 0 && begin > end, result, "Slice step is positive, but bounds are decreasing.");
	ERR_FAIL_COND_V_MSG(p_step < 0 && begin < end, result, "Slice step is negative, but bounds are increasing.");
	const int count = (end - begin) / p_step + (((end - begin) % p_step != 0) ? 1 : 0);
	result.resize(count);
	Variant *w = result._p->array.ptrw();
	for (int i = 0, src = begin; i < count; i++, src += p_step) {
		const Variant &item = _p->array[src];
		if (p_deep && item.get_type() == Variant::ARRAY) {
			w[i] = Array(item).recursive_duplicate(true, 0);
		} else if (p_deep && item.get_type() == Variant::DICTIONARY) {
			w[i] = Dictionary(item).recursive_duplicate(true, 0);
		} else {
			w[i] = item;
		}
	}
	return result;
}

void Array::reverse() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant *w = _p->array.ptrw();
	const int n = size();
	for (int i = 0; i < n / 2; i++) {
		SWAP(w[i], w[n - 1 - i]);
	}
}

void Array::shuffle() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	const int n = size();
	if (n < 2) {
		return;
	}
	Variant *w = _p->array.ptrw();
	for (int i = n; i > 1; i--) {
		const uint32_t j = Math::default_rand().rand() % (uint32_t)i;
		SWAP(w[i - 1], w[j]);
	}
}

// less(a, b) of sort and bsearch: the less-than operator, false when the
// two types have none.
struct ArrayVariantLess {
	_FORCE_INLINE_ bool operator()(const Variant &p_a, const Variant &p_b) const {
		Variant result;
		bool valid = false;
		Variant::evaluate(Variant::OP_LESS, p_a, p_b, result, valid);
		return valid && !result.is_zero();
	}
};

// The insertion index of p_value in [0, p_size) ordered by p_less: the first
// element not less than it (p_before), or the first greater than it.
template <typename Less>
int array_bisect(const Variant *p_elements, int p_size, const Variant &p_value, bool p_before, const Less &p_less) {
	int lo = 0;
	int hi = p_size;
	while (lo < hi) {
		const int mid = (lo + hi) / 2;
		if (p_before ? p_less(p_elements[mid], p_value) : !p_less(p_value, p_elements[mid])) {
			lo = mid + 1;
		} else {
			hi = mid;
		}
	}
	return lo;
}

void Array::sort() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return;
	}
	SortArray<Variant, ArrayVariantLess, false> sorter;
	sorter.sort(_p->array.ptrw(), _p->array.size());
}

int Array::bsearch(const Variant &p_value, bool p_before) const {
	Variant temporary;
	const Variant *value = _p->typed.validate(p_value, "binary search using", temporary);
	ERR_FAIL_NULL_V(value, -1);
	return array_bisect(_p->array.ptr(), size(), *value, p_before, ArrayVariantLess());
}

void Array::sort_custom(const Callable &p_callable) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	if (_p->array.size() < 2) {
		return;
	}
	SortArray<Variant, CallableSortPredicate, true> sorter;
	sorter.compare.func = p_callable;
	sorter.sort(_p->array.ptrw(), _p->array.size());
}

int Array::bsearch_custom(const Variant &p_value, const Callable &p_callable, bool p_before) const {
	Variant temporary;
	const Variant *value = _p->typed.validate(p_value, "binary search with a custom comparator using", temporary);
	ERR_FAIL_NULL_V(value, -1);
	CallableSortPredicate less;
	less.func = p_callable;
	return array_bisect(_p->array.ptr(), size(), *value, p_before, less);
}

uint32_t Array::recursive_hash(int p_recursion_count) const {
	ERR_FAIL_COND_V_MSG(p_recursion_count > 100, 0, "Max recursion reached");
	uint32_t h = ARRAY_HASH_START;
	for (int i = 0; i < size(); i++) {
		h = hash_murmur3_one_32(_p->array[i].recursive_hash(p_recursion_count + 1), h);
	}
	return hash_fmix32(h);
}

bool Array::recursive_equal(const Array &p_array, int p_recursion_count) const {
	if (_p == p_array._p) {
		return true;
	}
	if (size() != p_array.size()) {
		return false;
	}
	ERR_FAIL_COND_V_MSG(p_recursion_count > 100, true, "Max recursion reached");
	for (int i = 0; i < size(); i++) {
		if (!_p->array[i].deep_equal(p_array._p->array[i], p_recursion_count + 1, false)) {
			return false;
		}
	}
	return true;
}

// Three-way order of two arrays, element by element: values of different
// types by their tags, nested arrays recursively, others by their
// less-than operator (a pair without one ties). Nesting is bounded like
// equality: past the depth limit the pair ties.
int Array::recursive_order(const Array &p_other, int p_depth) const {
	if (is_same_instance(p_other)) {
		return 0;
	}
	ERR_FAIL_COND_V_MSG(p_depth > 100, 0, "Max recursion reached");
	const int n = std::min(size(), p_other.size());
	for (int i = 0; i < n; i++) {
		const Variant &x = _p->array[i];
		const Variant &y = p_other._p->array[i];
		if (x.get_type() != y.get_type()) {
			return x.get_type() < y.get_type() ? -1 : 1;
		}
		int order = 0;
		if (x.get_type() == Variant::ARRAY) {
			// Each nested level counts two, as in the equality of nested arrays.
			order = VariantInternal::get_inline<Array>(x).recursive_order(VariantInternal::get_inline<Array>(y), p_depth + 2);
		} else if (x < y) {
			order = -1;
		} else if (y < x) {
			order = 1;
		}
		if (order != 0) {
			return order;
		}
	}
	return size() < p_other.size() ? -1 : (p_other.size() < size() ? 1 : 0);
}

bool Array::operator<(const Array &p_array) const {
	return recursive_order(p_array, 0) < 0;
}

void Array::make_read_only() {
	if (_p->read_only == nullptr) {
		_p->read_only = memnew(Variant);
	}
}

bool Array::is_read_only() const {
	return _p->read_only != nullptr;
}

void Array::set_typed(uint32_t p_type, const StringName &p_class_name, const Variant &p_script) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	ERR_FAIL_COND_MSG(!_p->array.is_empty(), "Type can only be set when array is empty.");
	ERR_FAIL_COND_MSG(_p->refcount.load(std::memory_order_acquire) > 1, "Type can only be set when array has no more than one user.");
	ERR_FAIL_COND_MSG(_p->typed.type != Variant::NIL, "Type can only be set once.");
	ERR_FAIL_COND_MSG(!p_class_name.is_empty() && p_type != Variant::OBJECT, "Class names can only be set for type OBJECT");
	const bool has_script = p_script.get_validated_object() != nullptr;
	ERR_FAIL_COND_MSG(has_script && p_class_name.is_empty(), "Script class can only be set together with base class name");
	_p->typed.type = Variant::Type(p_type);
	_p->typed.class_name = p_class_name;
	_p->typed.script = has_script ? p_script : Variant();
	_p->typed.where = "TypedArray";
}

void Array::set_typed(const ContainerType &p_type) {
	set_typed(p_type.builtin_type, p_type.class_name, container_type_script(p_type));
}

bool Array::is_typed() const {
	return _p->typed.type != Variant::NIL;
}

bool Array::is_same_typed(const Array &p_other) const {
	return _p->typed == p_other._p->typed;
}

uint32_t Array::get_typed_builtin() const {
	return _p->typed.type;
}

const ContainerTypeValidate &Array::get_typing() const {
	return _p->typed;
}

StringName Array::get_typed_class_name() const {
	return _p->typed.class_name;
}

Array::Array() {
	_p = BlockPool<ArrayData>::make();
}

Array::Array(std::initializer_list<Variant> p_init) {
	_p = BlockPool<ArrayData>::make();
	_p->array.reserve((int64_t)p_init.size());
	for (const Variant &value : p_init) {
		_p->array.push_back(value);
	}
}

Array::Array(const Array &p_base, uint32_t p_type, const StringName &p_class_name, const Variant &p_script) {
	_p = BlockPool<ArrayData>::make();
	set_typed(p_type, p_class_name, p_script);
	assign(p_base);
}

Array::Array(const Array &p_base, const ContainerType &p_type) {
	_p = BlockPool<ArrayData>::make();
	set_typed(p_type);
	assign(p_base);
}

Array::Array(const Array &p_from) {
	// _ref without a block of this handle's own to drop.
	ArrayData *from = p_from._p;
	ERR_FAIL_NULL(from);
	ERR_FAIL_COND(!ArrayAccess::take_reference(from));
	_p = from;
}

Array &Array::operator=(const Array &p_from) {
	_ref(p_from);
	return *this;
}

Array::~Array() {
	_unref();
}

// Operations that hand each element to a callable. They never change this
// Array, so they neither check the read-only state nor the typing of results.
int Array::find_custom(const Callable &p_callable, int p_from) const {
	int ret = -1;
	if (p_from < 0 || size() == 0) {
		return ret;
	}
	const Variant *argptrs[1];
	for (int i = p_from; i < size(); i++) {
		argptrs[0] = &get(i);
		Variant res;
		Callable::CallError ce;
		p_callable.callp(argptrs, 1, res, ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
			ERR_FAIL_V_MSG(ret, vformat("Error calling method from 'find_custom': %s.", Variant::get_callable_error_text(p_callable, argptrs, 1, ce)));
		}
		ERR_FAIL_COND_V_MSG(res.get_type() != Variant::Type::BOOL, ret, "Error calling method from 'find_custom': Return type of callable must be boolean.");
		if (res.operator bool()) {
			return i;
		}
	}
	return ret;
}

int Array::rfind_custom(const Callable &p_callable, int p_from) const {
	if (size() == 0) {
		return -1;
	}
	if (p_from < 0) {
		p_from = size() + p_from;
	}
	if (p_from < 0 || p_from >= size()) {
		p_from = size() - 1;
	}
	const Variant *argptrs[1];
	for (int i = p_from; i >= 0; i--) {
		argptrs[0] = &get(i);
		Variant res;
		Callable::CallError ce;
		p_callable.callp(argptrs, 1, res, ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
			ERR_FAIL_V_MSG(-1, vformat("Error calling method from 'rfind_custom': %s.", Variant::get_callable_error_text(p_callable, argptrs, 1, ce)));
		}
		ERR_FAIL_COND_V_MSG(res.get_type() != Variant::Type::BOOL, -1, "Error calling method from 'rfind_custom': Return type of callable must be boolean.");
		if (res.operator bool()) {
			return i;
		}
	}
	return -1;
}

namespace array_callable_ops {

// The index of the first element whose result has the truth p_truth, -1 when
// there is none; -2 after a failed call, with its text in r_error.
int first_with_truth(const Array &p_array, const Callable &p_callable, bool p_truth, String &r_error) {
	const Variant *argptrs[1];
	for (int i = 0; i < p_array.size(); i++) {
		argptrs[0] = &p_array[i];
		Variant result;
		Callable::CallError ce;
		p_callable.callp(argptrs, 1, result, ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
			r_error = Variant::get_callable_error_text(p_callable, argptrs, 1, ce);
			return -2;
		}
		if (!result.is_zero() == p_truth) {
			return i;
		}
	}
	return -1;
}

} // namespace array_callable_ops

bool Array::any(const Callable &p_callable) const {
	String error;
	const int index = array_callable_ops::first_with_truth(*this, p_callable, true, error);
	if (unlikely(index == -2)) {
		ERR_FAIL_V_MSG(false, vformat("Error calling method from 'any': %s.", error));
	}
	return index >= 0;
}

bool Array::all(const Callable &p_callable) const {
	String error;
	const int index = array_callable_ops::first_with_truth(*this, p_callable, false, error);
	if (unlikely(index == -2)) {
		ERR_FAIL_V_MSG(false, vformat("Error calling method from 'all': %s.", error));
	}
	return index == -1;
}

Array Array::filter(const Callable &p_callable) const {
	Array new_arr;
	const ContainerTypeValidate &typing = get_typing();
	if (is_typed()) {
		new_arr.set_typed(typing.type, typing.class_name, typing.script);
	}
	new_arr.reserve(size());
	const Variant *argptrs[1];
	for (int i = 0; i < size(); i++) {
		argptrs[0] = &get(i);
		Variant result;
		Callable::CallError ce;
		p_callable.callp(argptrs, 1, result, ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
			ERR_FAIL_V_MSG(Array(), vformat("Error calling method from 'filter': %s.", Variant::get_callable_error_text(p_callable, argptrs, 1, ce)));
		}
		if (!result.is_zero()) {
			new_arr.push_back(get(i));
		}
	}
	return new_arr;
}

Array Array::map(const Callable &p_callable) const {
	Array new_arr;
	new_arr.resize(size());
	const Variant *argptrs[1];
	for (int i = 0; i < size(); i++) {
		argptrs[0] = &get(i);
		Callable::CallError ce;
		p_callable.callp(argptrs, 1, new_arr[i], ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
			ERR_FAIL_V_MSG(Array(), vformat("Error calling method from 'map': %s.", Variant::get_callable_error_text(p_callable, argptrs, 1, ce)));
		}
	}
	return new_arr;
}

Variant Array::reduce(const Callable &p_callable, const Variant &p_accum) const {
	int start = 0;
	Variant ret = p_accum;
	if (ret.deep_equal(Variant()) && size() > 0) {
		ret = front();
		start = 1;
	}
	const Variant *argptrs[2];
	for (int i = start; i < size(); i++) {
		argptrs[0] = &ret;
		argptrs[1] = &get(i);
		Variant result;
		Callable::CallError ce;
		p_callable.callp(argptrs, 2, result, ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
			ERR_FAIL_V_MSG(Variant(), vformat("Error calling method from 'reduce': %s.", Variant::get_callable_error_text(p_callable, argptrs, 2, ce)));
		}
		ret = result;
	}
	return ret;
}

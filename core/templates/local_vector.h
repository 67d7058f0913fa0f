#pragma once

// LocalVector: an unshared growable array with 32-bit count and capacity. The
// owner holds the elements directly: no reference count, no header in front
// of the data, no copy-on-write test on access. Use it for arrays that never
// leave their owner (scratch arrays, command buffers, per-frame lists).
//
// Invariants: count <= capacity; the block holds exactly capacity elements'
// worth of bytes; elements [0, count) are live, the rest raw memory; data is
// null exactly while capacity is 0. Growing moves elements by copying their
// bytes (realloc), so every element type must stay valid when moved that way.

#include "core/os/memory.h"
#include "core/typedefs.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Declared only: converting to a Vector needs "core/templates/vector.h" at the
// call site, which keeps this header light.
template <typename T>
class Span;
template <typename T>
class Vector;

// The capacity a LocalVector grows to when it must hold p_required elements:
// the largest of p_required, p_capacity plus half of it rounded up, and 2
// (2, 3, 5, 8, 12, 18, 27, ...). Computed in 64 bits and kept within the
// 32-bit count and within what p_element_size bytes per element can address;
// returns 0 when p_required itself exceeds either limit.
constexpr uint32_t local_vector_grown_capacity(uint32_t p_capacity, uint64_t p_required, size_t p_element_size) {
	uint64_t limit = UINT32_MAX;
	if (SIZE_MAX / p_element_size < limit) {
		limit = SIZE_MAX / p_element_size;
	}
	if (p_required > limit) {
		return 0;
	}
	uint64_t grown = (uint64_t)p_capacity + ((uint64_t)p_capacity + 1) / 2;
	uint64_t result = p_required;
	if (grown > result) {
		result = grown;
	}
	if (result < 2) {
		result = 2;
	}
	if (result > limit) {
		result = limit; // Still at least p_required, which is within the limit.
	}
	return (uint32_t)result;
}

template <typename T>
class LocalVector {
	uint32_t count = 0;
	uint32_t capacity = 0;
	T *data = nullptr;

	// Makes room for p_size elements by the growth rule. Refuses (with an
	// error, changing nothing) a size beyond the 32-bit count or one whose byte
	// size would overflow; running out of memory stops the process.
	bool _grow(uint64_t p_size) {
		uint32_t new_capacity = local_vector_grown_capacity(capacity, p_size, sizeof(T));
		ERR_FAIL_COND_V_MSG(new_capacity == 0, false, "LocalVector growth refused: the size would pass its 32-bit limits.");
		capacity = new_capacity;
		data = (T *)Memory::realloc_static(data, (size_t)capacity * sizeof(T), false);
		CRASH_COND_MSG(!data, "Out of memory");
		return true;
	}

	// Whether p_ptr points at one of this vector's live elements.
	bool _owns_element(const T *p_ptr) const {
		uintptr_t p = (uintptr_t)p_ptr;
		return p >= (uintptr_t)data && p < (uintptr_t)(data + count);
	}

	void _destroy_range(uint32_t p_from, uint32_t p_to) {
		if constexpr (!std::is_trivially_destructible_v<T>) {
			for (uint32_t i = p_from; i < p_to; i++) {
				data[i].~T();
			}
		}
	}

	// push_back on a full block. p_elem may be one of this vector's own
	// elements, which growing would move: then it is taken out first.
	template <typename V>
	_NO_INLINE_ void _push_back_grow(V &&p_elem) {
		if (_owns_element(&p_elem)) {
			T taken(std::forward<V>(p_elem));
			if (_grow((uint64_t)count + 1)) {
				new ((void *)&data[count]) T(std::move(taken));
				count++;
			}
			return;
		}
		if (_grow((uint64_t)count + 1)) {
			new ((void *)&data[count]) T(std::forward<V>(p_elem));
			count++;
		}
	}

	template <bool p_zeroed>
	void _resize(uint32_t p_size) {
		if (p_size < count) {
			_destroy_range(p_size, count);
			count = p_size;
		} else if (p_size > count) {
			if (p_size > capacity && !_grow(p_size)) {
				return;
			}
			if constexpr (!std::is_trivially_constructible_v<T>) {
				for (uint32_t i = count; i < p_size; i++) {
					new ((void *)&data[i]) T;
				}
			} else if constexpr (p_zeroed) {
				memset((void *)(data + count), 0, (size_t)(p_size - count) * sizeof(T));
			}
			count = p_size;
		}
	}

public:
	_FORCE_INLINE_ uint32_t size() const { return count; }
	_FORCE_INLINE_ bool is_empty() const { return count == 0; }
	_FORCE_INLINE_ uint32_t get_capacity() const { return capacity; }
	_FORCE_INLINE_ T *ptr() { return data; }
	_FORCE_INLINE_ const T *ptr() const { return data; }

	_FORCE_INLINE_ T *begin() { return data; }
	_FORCE_INLINE_ T *end() { return data + count; }
	_FORCE_INLINE_ const T *begin() const { return data; }
	_FORCE_INLINE_ const T *end() const { return data + count; }

	// Makes room for at least p_size elements; the capacity never shrinks.
	void reserve(uint32_t p_size) {
		if (p_size > capacity) {
			_grow(p_size);
		} else if (p_size < count) {
			WARN_VERBOSE("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
		}
	}

	_FORCE_INLINE_ void push_back(const T &p_elem) {
		// count is read once: the element store may alias it (an int element
		// and a uint32_t count), which would force a reload before count++.
		uint32_t c = count;
		if (unlikely(c == capacity)) {
			_push_back_grow(p_elem);
			return;
		}
		new ((void *)&data[c]) T(p_elem);
		count = c + 1;
	}

	_FORCE_INLINE_ void push_back(T &&p_elem) {
		uint32_t c = count;
		if (unlikely(c == capacity)) {
			_push_back_grow(std::move(p_elem));
			return;
		}
		new ((void *)&data[c]) T(std::move(p_elem));
		count = c + 1;
	}

	// Inserts before p_pos; p_pos equal to size() appends. The value is taken
	// by copy so that inserting one of this vector's own elements is safe.
	void insert(uint32_t p_pos, T p_val) {
		if (unlikely(count == UINT32_MAX)) {
			_grow((uint64_t)count + 1); // Refused, with its error; count + 1 would wrap.
			return;
		}
		ERR_FAIL_UNSIGNED_INDEX(p_pos, count + 1);
		if (p_pos == count) {
			push_back(std::move(p_val));
			return;
		}
		uint32_t old_count = count;
		resize(count + 1);
		if (count == old_count) {
			return; // Growth was refused.
		}
		if constexpr (std::is_trivially_copyable_v<T>) {
			memmove((void *)(data + p_pos + 1), (const void *)(data + p_pos), (size_t)(old_count - p_pos) * sizeof(T));
		} else {
			for (uint32_t i = old_count; i > p_pos; i--) {
				data[i] = std::move(data[i - 1]);
			}
		}
		data[p_pos] = std::move(p_val);
	}

	// Removes one element, keeping the order of the others.
	void remove_at(uint32_t p_index) {
		ERR_FAIL_UNSIGNED_INDEX(p_index, count);
		count--;
		if constexpr (std::is_trivially_copyable_v<T>) {
			memmove((void *)(data + p_index), (const void *)(data + p_index + 1), (size_t)(count - p_index) * sizeof(T));
		} else {
			for (uint32_t i = p_index; i < count; i++) {
				data[i] = std::move(data[i + 1]);
			}
		}
		_destroy_range(count, count + 1);
	}

	// Removes one element by moving the last one into its place.
	void remove_at_unordered(uint32_t p_index) {
		ERR_FAIL_UNSIGNED_INDEX(p_index, count);
		count--;
		if (p_index < count) {
			data[p_index] = std::move(data[count]);
		}
		_destroy_range(count, count + 1);
	}

	// Sets the count. New elements of trivially constructible types are left
	// unset by resize() and zero-filled by resize_zeroed(); others are
	// default-constructed by both.
	void resize(uint32_t p_size) { _resize<false>(p_size); }
	void resize_zeroed(uint32_t p_size) { _resize<true>(p_size); }

	// Destroys every element; the block stays for reuse.
	void clear() {
		_destroy_range(0, count);
		count = 0;
	}

	// Destroys every element and frees the block.
	void reset() {
		if (data == nullptr) {
			return;
		}
		clear();
		Memory::free_static(data, false);
		data = nullptr;
		capacity = 0;
	}

	_FORCE_INLINE_ T &operator[](uint32_t p_index) {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return data[p_index];
	}
	_FORCE_INLINE_ const T &operator[](uint32_t p_index) const {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return data[p_index];
	}

	// A view of the live elements.
	Span<T> span() const { return Span<T>(data, count); }

	// A Vector holding copies of the elements in a block of exactly size()
	// elements; an empty LocalVector gives a Vector without a block.
	operator Vector<T>() const { return Vector<T>(span()); }

	LocalVector() {}

	LocalVector(const LocalVector &p_from) {
		reserve(p_from.count);
		for (uint32_t i = 0; i < p_from.count; i++) {
			new ((void *)&data[i]) T(p_from.data[i]);
		}
		count = p_from.count;
	}

	LocalVector(LocalVector &&p_from) :
			count(p_from.count), capacity(p_from.capacity), data(p_from.data) {
		p_from.count = 0;
		p_from.capacity = 0;
		p_from.data = nullptr;
	}

	LocalVector &operator=(const LocalVector &p_from) {
		if (this == &p_from) {
			return *this;
		}
		clear();
		reserve(p_from.count);
		for (uint32_t i = 0; i < p_from.count; i++) {
			new ((void *)&data[i]) T(p_from.data[i]);
		}
		count = p_from.count;
		return *this;
	}

	LocalVector &operator=(LocalVector &&p_from) {
		if (this == &p_from) {
			return *this;
		}
		reset();
		count = p_from.count;
		capacity = p_from.capacity;
		data = p_from.data;
		p_from.count = 0;
		p_from.capacity = 0;
		p_from.data = nullptr;
		return *this;
	}

	~LocalVector() { reset(); }
};

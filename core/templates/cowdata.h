#pragma once

// CowData<T>: the engine's copy-on-write array, the storage of Vector, String
// and every packed array.
//
// The object is one pointer: null for an empty array, or the first element of
// a heap block laid out as
//
//   -32  reference count (atomic, 8 bytes)
//   -24  capacity        (8 bytes)
//   -16  size            (8 bytes, signed)
//    -8  padding         (never touched)
//     0  elements
//
// Copies share the block; the first write through a shared copy gives the
// writer a private block. Live elements are relocated bitwise (memmove and
// realloc), so every stored type must survive having its bytes moved.
//
// For element types flagged by cowdata_pools_small_blocks, blocks of at most
// POOLED_CAPACITY elements come from a BlockPool of blocks that size instead
// of the C allocator (the header is the same; the stored capacity tells a
// pooled block from a heap one).

#include "core/os/block_pool.h"
#include "core/os/memory.h"
#include "core/reporting/error_list.h"
#include "core/reporting/error_macros.h"
#include "core/templates/span.h"
#include "core/typedefs.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>

template <typename T>
class Vector;

// Element types whose smallest blocks are pooled: the elements of containers
// that are made and dropped very often with one or two elements.
template <typename T>
struct cowdata_pools_small_blocks : std::false_type {};

template <typename T>
class CowData {
	friend class Vector<T>;

public:
	using Size = int64_t;
	using USize = uint64_t;

	static constexpr USize REF_COUNT_OFFSET = 32;
	static constexpr USize CAPACITY_OFFSET = 24;
	static constexpr USize SIZE_OFFSET = 16;
	static constexpr USize DATA_OFFSET = 32;
	// The largest capacity whose byte length (plus the header) fits in 64 bits
	// and in a signed size.
	static constexpr USize MAX_CAPACITY = ((USize)INT64_MAX - DATA_OFFSET) / sizeof(T);
	// The largest capacity whose block is pooled (for the flagged types).
	static constexpr USize POOLED_CAPACITY = 2;

private:
	mutable T *_ptr = nullptr;

	struct PooledBlock {
		alignas(16) uint8_t bytes[DATA_OFFSET + POOLED_CAPACITY * sizeof(T)];
	};

	static _FORCE_INLINE_ bool _is_pooled(USize p_capacity) {
		if constexpr (cowdata_pools_small_blocks<T>::value) {
			return p_capacity <= POOLED_CAPACITY;
		} else {
			return false;
		}
	}
	// A block (header included) for p_capacity elements; null when memory ran out.
	static _FORCE_INLINE_ uint8_t *_alloc_block(USize p_capacity) {
		if (_is_pooled(p_capacity)) {
			return (uint8_t *)BlockPool<PooledBlock>::alloc();
		}
		return (uint8_t *)Memory::alloc_static(p_capacity * sizeof(T) + DATA_OFFSET, false);
	}
	static _FORCE_INLINE_ void _free_block(uint8_t *p_block, USize p_capacity) {
		if (_is_pooled(p_capacity)) {
			BlockPool<PooledBlock>::free(p_block);
			return;
		}
		Memory::free_static(p_block, false);
	}

	_FORCE_INLINE_ uint64_t *_get_refcount() const { return (uint64_t *)((uint8_t *)_ptr - REF_COUNT_OFFSET); }
	_FORCE_INLINE_ USize *_get_capacity_ptr() const { return (USize *)((uint8_t *)_ptr - CAPACITY_OFFSET); }
	_FORCE_INLINE_ Size *_get_size_ptr() const { return (Size *)((uint8_t *)_ptr - SIZE_OFFSET); }

	// Capacity for `p_need` elements given the current capacity: at least 2,
	// growing by half so that repeated appends reallocate rarely.
	static USize _grow_capacity(USize p_capacity, USize p_need) {
		if (p_capacity >= p_need) {
			return p_capacity;
		}
		USize grown = p_capacity + (p_capacity + 1) / 2;
		USize cap = grown > p_need ? grown : p_need;
		return cap < 2 ? 2 : cap;
	}

	// Capacity after shrinking to `p_new` elements: only when less than a
	// quarter of the current capacity would be used.
	static USize _shrink_capacity(USize p_capacity, USize p_new) {
		if (p_new < p_capacity / 4) {
			USize cap = p_new + (p_new + 1) / 2;
			return cap < 2 ? 2 : cap;
		}
		return p_capacity;
	}

	static void _destroy_elements(T *p_elems, Size p_count) {
		if constexpr (!std::is_trivially_destructible_v<T>) {
			for (Size i = 0; i < p_count; i++) {
				p_elems[i].~T();
			}
		}
	}

	static void _copy_construct(T *p_dst, const T *p_src, Size p_count) {
		if constexpr (std::is_trivially_copyable_v<T>) {
			if (p_count > 0) {
				memcpy((void *)p_dst, (const void *)p_src, p_count * sizeof(T));
			}
		} else {
			for (Size i = 0; i < p_count; i++) {
				memnew_placement(&p_dst[i], T(p_src[i]));
			}
		}
	}

	static void _default_construct(T *p_elems, Size p_count, bool p_zeroed) {
		if constexpr (is_zero_constructible_v<T>) {
			memset((void *)p_elems, 0, p_count * sizeof(T));
		} else if constexpr (std::is_trivially_constructible_v<T>) {
			if (p_zeroed) {
				memset((void *)p_elems, 0, p_count * sizeof(T));
			}
		} else {
			for (Size i = 0; i < p_count; i++) {
				memnew_placement(&p_elems[i], T);
			}
		}
	}

	Error _alloc_exact(USize p_capacity);
	Error _realloc_exact(USize p_capacity);
	Error make_room(Size p_index, Size p_count);
	Error make_room_with_capacity(Size p_index, Size p_count, USize p_capacity);
	Error _copy_on_write();
	Error _remove(Size p_index, Size p_count);
	Error _resize(Size p_size, bool p_zeroed);
	Error _reserve(Size p_size, bool p_exact);

	// The appending of append_copies (S is const T) and append_moves (S is T).
	template <typename S>
	Error _append_from(S *const *p_values, Size p_count);

	// Takes a reference to `p_from`'s block unless that block is already dying.
	void share_from(const CowData<T> &p_from);

public:
	void release();
	// release(), with the elements of a block it frees handed to
	// p_destroy(elements, count), which destroys them, instead of their
	// destructors one by one.
	template <typename F>
	_FORCE_INLINE_ void release_with(F p_destroy);

	_FORCE_INLINE_ Size size() const { return _ptr ? *_get_size_ptr() : 0; }
	_FORCE_INLINE_ USize capacity() const { return _ptr ? *_get_capacity_ptr() : 0; }
	_FORCE_INLINE_ bool is_empty() const { return _ptr == nullptr || *_get_size_ptr() == 0; }
	_FORCE_INLINE_ const T *ptr() const { return _ptr; }
	// The block's reference count (0 when empty); for tests and diagnostics.
	_FORCE_INLINE_ uint64_t refcount() const { return _ptr ? __atomic_load_n(_get_refcount(), __ATOMIC_ACQUIRE) : 0; }

	_FORCE_INLINE_ T *ptrw() {
		CRASH_COND(_copy_on_write());
		return _ptr;
	}

	_FORCE_INLINE_ const T &get(Size p_index) const {
		CRASH_BAD_INDEX(p_index, size());
		return _ptr[p_index];
	}

	void set(Size p_index, const T &p_value) {
		ERR_FAIL_INDEX(p_index, size());
		CRASH_COND(_copy_on_write());
		_ptr[p_index] = p_value;
	}

	Error resize(Size p_size) { return _resize(p_size, false); }
	Error resize_zeroed(Size p_size) { return _resize(p_size, true); }
	// Both check their argument under the caller's name, so the reports read
	// "reserve" or "reserve_exact".
	_FORCE_INLINE_ Error reserve(Size p_size) {
		ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
		return _reserve(p_size, false);
	}
	_FORCE_INLINE_ Error reserve_exact(Size p_size) {
		ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
		return _reserve(p_size, true);
	}

	Error insert(Size p_pos, const T &p_value);
	Error insert(Size p_pos, T &&p_value);
	void remove_at(Size p_index) {
		ERR_FAIL_INDEX(p_index, size());
		CRASH_COND(_remove(p_index, 1));
	}

	Error push_back(const T &p_value);
	Error push_back(T &&p_value);
	// Append the values at the given addresses, in order, the block grown
	// once: copies of them, or the values themselves (each source left as a
	// moved-from T). None of the values may be an element of this array.
	Error append_copies(const T *const *p_values, Size p_count) { return _append_from(p_values, p_count); }
	Error append_moves(T *const *p_values, Size p_count) { return _append_from(p_values, p_count); }

	Size find(const T &p_value, Size p_from = 0) const;

	CowData() {}
	CowData(const CowData<T> &p_from) { share_from(p_from); }
	CowData(CowData<T> &&p_from) {
		_ptr = p_from._ptr;
		p_from._ptr = nullptr;
	}
	CowData(std::initializer_list<T> p_init);
	CowData(const Span<T> &p_span);
	~CowData() { release(); }

	void operator=(const CowData<T> &p_from) { share_from(p_from); }
	void operator=(CowData<T> &&p_from) {
		if (_ptr == p_from._ptr) {
			return;
		}
		release();
		_ptr = p_from._ptr;
		p_from._ptr = nullptr;
	}
};

template <typename T>
Error CowData<T>::_alloc_exact(USize p_capacity) {
	ERR_FAIL_COND_V_MSG(p_capacity > MAX_CAPACITY, ERR_OUT_OF_MEMORY, "Array size exceeds the addressable limit.");
	uint8_t *mem_new = _alloc_block(p_capacity);
	ERR_FAIL_NULL_V(mem_new, ERR_OUT_OF_MEMORY);
	_ptr = (T *)(mem_new + DATA_OFFSET);
	*_get_refcount() = 1;
	*_get_capacity_ptr() = p_capacity;
	*_get_size_ptr() = 0;
	return OK;
}

template <typename T>
Error CowData<T>::_realloc_exact(USize p_capacity) {
	ERR_FAIL_COND_V_MSG(p_capacity > MAX_CAPACITY, ERR_OUT_OF_MEMORY, "Array size exceeds the addressable limit.");
	const USize old_capacity = capacity();
	uint8_t *mem_old = (uint8_t *)_ptr - DATA_OFFSET;
	uint8_t *mem_new;
	if (_is_pooled(old_capacity) && _is_pooled(p_capacity)) {
		// A pooled block already holds the largest pooled capacity.
		mem_new = mem_old;
	} else if (_is_pooled(old_capacity) || _is_pooled(p_capacity)) {
		// Into or out of the pool: a new block, the header and the live
		// elements copied over.
		mem_new = _alloc_block(p_capacity);
		ERR_FAIL_NULL_V(mem_new, ERR_OUT_OF_MEMORY);
		memcpy(mem_new, mem_old, DATA_OFFSET + size() * sizeof(T));
		_free_block(mem_old, old_capacity);
	} else {
		mem_new = (uint8_t *)Memory::realloc_static(mem_old, p_capacity * sizeof(T) + DATA_OFFSET, false);
	}
	ERR_FAIL_NULL_V(mem_new, ERR_OUT_OF_MEMORY);
	_ptr = (T *)(mem_new + DATA_OFFSET);
	*_get_capacity_ptr() = p_capacity;
	return OK;
}

template <typename T>
void CowData<T>::release() {
	release_with([](T *p_elems, Size p_count) { _destroy_elements(p_elems, p_count); });
}

template <typename T>
template <typename F>
void CowData<T>::release_with(F p_destroy) {
	if (_ptr == nullptr) {
		return;
	}
	T *prev = _ptr;
	uint64_t *refc = _get_refcount();
	_ptr = nullptr;
	// A count of 1 seen through this reference means it is the only one: no
	// other thread can take a reference without one of its own, so the block
	// is freed without an atomic subtraction (the acquiring load still orders
	// the other references' earlier releases before the destruction). The
	// count is set to 0 all the same, so the block is never shared again.
	if (__atomic_load_n(refc, __ATOMIC_ACQUIRE) == 1) {
		__atomic_store_n(refc, 0, __ATOMIC_RELAXED);
	} else if (__atomic_sub_fetch(refc, 1, __ATOMIC_ACQ_REL) != 0) {
		return;
	}
	p_destroy(prev, *(Size *)((uint8_t *)prev - SIZE_OFFSET));
	_free_block((uint8_t *)prev - DATA_OFFSET, *(USize *)((uint8_t *)prev - CAPACITY_OFFSET));
}

template <typename T>
void CowData<T>::share_from(const CowData<T> &p_from) {
	if (_ptr == p_from._ptr) {
		return;
	}
	T *taken = nullptr;
	if (p_from._ptr) {
		// Conditional increment: a count that has reached 0 belongs to a block
		// being destroyed, which must not be revived.
		uint64_t *refc = p_from._get_refcount();
		uint64_t count = __atomic_load_n(refc, __ATOMIC_ACQUIRE);
		while (count != 0) {
			if (__atomic_compare_exchange_n(refc, &count, count + 1, true, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
				taken = p_from._ptr;
				break;
			}
		}
	}
	// Store the new pointer before releasing the old block: the old block may
	// own the source (an element that holds an array of its own kind).
	CowData<T> old;
	old._ptr = _ptr;
	_ptr = taken;
}

template <typename T>
Error CowData<T>::make_room(Size p_index, Size p_count) {
	return make_room_with_capacity(p_index, p_count, _grow_capacity(capacity(), (USize)size() + (USize)p_count));
}

template <typename T>
Error CowData<T>::make_room_with_capacity(Size p_index, Size p_count, USize p_capacity) {
	if (_ptr == nullptr) {
		return _alloc_exact(p_capacity);
	}
	const Size cur_size = size();
	if (__atomic_load_n(_get_refcount(), __ATOMIC_ACQUIRE) == 1) {
		if (capacity() < p_capacity) {
			Error err = _realloc_exact(p_capacity);
			if (err != OK) {
				return err;
			}
		}
		if (p_index != cur_size) {
			memmove((void *)(_ptr + p_index + p_count), (const void *)(_ptr + p_index), (cur_size - p_index) * sizeof(T));
		}
		return OK;
	}

	// Shared: build a private copy with the gap, then drop our reference.
	CowData<T> fresh;
	Error err = fresh._alloc_exact(p_capacity);
	if (err != OK) {
		return err;
	}
	_copy_construct(fresh._ptr, _ptr, p_index);
	_copy_construct(fresh._ptr + p_index + p_count, _ptr + p_index, cur_size - p_index);
	*fresh._get_size_ptr() = cur_size;
	T *mine = fresh._ptr;
	fresh._ptr = _ptr; // `fresh` now releases our old reference on scope exit.
	_ptr = mine;
	return OK;
}

template <typename T>
Error CowData<T>::_copy_on_write() {
	if (_ptr == nullptr || __atomic_load_n(_get_refcount(), __ATOMIC_ACQUIRE) == 1) {
		return OK;
	}
	return make_room_with_capacity(size(), 0, capacity());
}

template <typename T>
Error CowData<T>::_remove(Size p_index, Size p_count) {
	const Size cur_size = size();
	if (p_count == cur_size) {
		release();
		return OK;
	}
	const Size new_size = cur_size - p_count;
	const USize cur_cap = capacity();
	const USize new_cap = _shrink_capacity(cur_cap, new_size);

	if (__atomic_load_n(_get_refcount(), __ATOMIC_ACQUIRE) == 1) {
		_destroy_elements(_ptr + p_index, p_count);
		if (p_index != new_size) {
			memmove((void *)(_ptr + p_index), (const void *)(_ptr + p_index + p_count), (cur_size - p_index - p_count) * sizeof(T));
		}
		*_get_size_ptr() = new_size;
		if (new_cap < cur_cap) {
			Error err = _realloc_exact(new_cap);
			CRASH_COND(err);
		}
		return OK;
	}

	CowData<T> fresh;
	Error err = fresh._alloc_exact(new_cap);
	if (err != OK) {
		return err;
	}
	_copy_construct(fresh._ptr, _ptr, p_index);
	_copy_construct(fresh._ptr + p_index, _ptr + p_index + p_count, cur_size - p_index - p_count);
	*fresh._get_size_ptr() = new_size;
	T *mine = fresh._ptr;
	fresh._ptr = _ptr;
	_ptr = mine;
	return OK;
}

template <typename T>
Error CowData<T>::_resize(Size p_size, bool p_zeroed) {
	ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
	const Size cur_size = size();
	if (p_size == cur_size) {
		return OK;
	}
	if (p_size < cur_size) {
		return _remove(p_size, cur_size - p_size);
	}
	Error err = make_room(cur_size, p_size - cur_size);
	if (err != OK) {
		return err;
	}
	_default_construct(_ptr + cur_size, p_size - cur_size, p_zeroed);
	*_get_size_ptr() = p_size;
	return OK;
}

template <typename T>
Error CowData<T>::_reserve(Size p_size, bool p_exact) {
	if (_ptr && capacity() >= (USize)p_size) {
		if (p_size < size()) {
			WARN_VERBOSE("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
		}
		return OK;
	}
	if (_ptr == nullptr && p_size == 0) {
		return OK;
	}
	return make_room_with_capacity(size(), 0, p_exact ? (USize)p_size : _grow_capacity(capacity(), p_size));
}

template <typename T>
Error CowData<T>::insert(Size p_pos, const T &p_value) {
	return insert(p_pos, T(p_value));
}

template <typename T>
Error CowData<T>::insert(Size p_pos, T &&p_value) {
	const Size new_size = size() + 1;
	ERR_FAIL_INDEX_V(p_pos, new_size, ERR_INVALID_PARAMETER);
	Error err = make_room(p_pos, 1);
	if (err != OK) {
		return err;
	}
	memnew_placement(&_ptr[p_pos], T(static_cast<T &&>(p_value)));
	*_get_size_ptr() = new_size;
	return OK;
}

template <typename T>
Error CowData<T>::push_back(const T &p_value) {
	return push_back(T(p_value));
}

template <typename T>
Error CowData<T>::push_back(T &&p_value) {
	const Size cur_size = size();
	Error err = make_room(cur_size, 1);
	if (err != OK) {
		return err;
	}
	memnew_placement(&_ptr[cur_size], T(static_cast<T &&>(p_value)));
	*_get_size_ptr() = cur_size + 1;
	return OK;
}

template <typename T>
template <typename S>
Error CowData<T>::_append_from(S *const *p_values, Size p_count) {
	ERR_FAIL_COND_V(p_count < 0, ERR_INVALID_PARAMETER);
	if (p_count == 0) {
		return OK;
	}
	const Size cur_size = size();
	// An empty array without a block (a new one, most often) gets the block
	// make_room would give it, without going through it.
	Error err = _ptr == nullptr ? _alloc_exact(_grow_capacity(0, (USize)p_count)) : make_room(cur_size, p_count);
	if (err != OK) {
		return err;
	}
	// Each element counts as soon as it is made, so the array is whole at
	// every step of the copying.
	for (Size i = 0; i < p_count; i++) {
		if constexpr (std::is_const_v<S>) {
			memnew_placement(&_ptr[cur_size + i], T(*p_values[i]));
		} else {
			memnew_placement(&_ptr[cur_size + i], T(static_cast<T &&>(*p_values[i])));
		}
		*_get_size_ptr() = cur_size + i + 1;
	}
	return OK;
}

template <typename T>
typename CowData<T>::Size CowData<T>::find(const T &p_value, Size p_from) const {
	const Size count = size();
	if (p_from < 0) {
		return -1;
	}
	for (Size i = p_from; i < count; i++) {
		if (_ptr[i] == p_value) {
			return i;
		}
	}
	return -1;
}

template <typename T>
CowData<T>::CowData(std::initializer_list<T> p_init) {
	if (p_init.size() == 0) {
		return;
	}
	CRASH_COND(_alloc_exact(p_init.size()));
	_copy_construct(_ptr, p_init.begin(), (Size)p_init.size());
	*_get_size_ptr() = (Size)p_init.size();
}

template <typename T>
CowData<T>::CowData(const Span<T> &p_span) {
	if (p_span.is_empty()) {
		return;
	}
	CRASH_COND(_alloc_exact(p_span.size()));
	_copy_construct(_ptr, p_span.ptr(), (Size)p_span.size());
	*_get_size_ptr() = (Size)p_span.size();
}

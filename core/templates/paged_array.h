#pragma once

// PagedArrayPool and PagedArray: growable arrays made of fixed-size pages
// drawn from a shared pool.
//
// The pool keeps every page it ever made and hands them out again, so arrays
// that are filled and reset once per frame stop allocating once the pool has
// grown to the working size. Taking and returning pages holds the pool's spin
// lock: several threads may fill arrays of one pool at once. An array itself
// is not thread-safe.
//
// Element i of an array lives in page i >> page_size_shift at slot
// i & page_size_mask; only the last page in use may be partly filled.

#include "core/os/memory.h"
#include "core/os/spin_lock.h"
#include "core/reporting/error_macros.h"
#include "core/typedefs.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class PagedArrayPool {
	T **page_pool = nullptr;
	uint32_t pages_allocated = 0;
	uint32_t *available_page_pool = nullptr;
	uint32_t pages_available = 0;
	uint32_t page_size = 0;
	SpinLock spin_lock;

public:
	// Takes a free page (making one when none is free): answers its id and
	// its storage. Both are read under the lock, since another thread may
	// grow the page table meanwhile.
	uint32_t alloc_page(T **r_page) {
		spin_lock.lock();
		if (unlikely(pages_available == 0)) {
			const uint32_t new_count = pages_allocated == 0 ? 1 : pages_allocated * 2;
			page_pool = (T **)Memory::realloc_static(page_pool, sizeof(T *) * new_count);
			available_page_pool = (uint32_t *)Memory::realloc_static(available_page_pool, sizeof(uint32_t) * new_count);
			CRASH_COND_MSG(!page_pool || !available_page_pool, "Out of memory");
			for (uint32_t i = pages_allocated; i < new_count; i++) {
				page_pool[i] = (T *)Memory::alloc_static(sizeof(T) * page_size);
				CRASH_COND_MSG(!page_pool[i], "Out of memory");
				available_page_pool[pages_available++] = i;
			}
			pages_allocated = new_count;
		}
		const uint32_t page = available_page_pool[--pages_available];
		*r_page = page_pool[page];
		spin_lock.unlock();
		return page;
	}

	void free_page(uint32_t p_page_id) {
		spin_lock.lock();
		available_page_pool[pages_available++] = p_page_id;
		spin_lock.unlock();
	}

	// Under one lock acquisition: for arrays returning all their pages.
	void free_pages(const uint32_t *p_page_ids, uint32_t p_count) {
		spin_lock.lock();
		for (uint32_t i = 0; i < p_count; i++) {
			available_page_pool[pages_available++] = p_page_ids[i];
		}
		spin_lock.unlock();
	}

	uint32_t get_page_size_shift() const { return uint32_t(__builtin_ctz(page_size)); }
	uint32_t get_page_size_mask() const { return page_size - 1; }
	uint32_t get_pages_allocated() const { return pages_allocated; }
	uint32_t get_pages_available() const { return pages_available; }

	// The page size is rounded up to a power of two; only before the first
	// page is made.
	void configure(uint32_t p_page_size) {
		ERR_FAIL_COND(pages_allocated > 0);
		ERR_FAIL_COND_MSG(p_page_size == 0 || p_page_size > 0x80000000u, "Page size must be between 1 and 2147483648.");
		page_size = 1;
		while (page_size < p_page_size) {
			page_size <<= 1;
		}
	}

	explicit PagedArrayPool(uint32_t p_page_size = 4096) { configure(p_page_size); }

	~PagedArrayPool() {
		// Pages still held by arrays would dangle: keep everything.
		ERR_FAIL_COND(pages_available < pages_allocated);
		for (uint32_t i = 0; i < pages_allocated; i++) {
			Memory::free_static(page_pool[i]);
		}
		if (page_pool) {
			Memory::free_static(page_pool);
			Memory::free_static(available_page_pool);
		}
	}

	PagedArrayPool(const PagedArrayPool &) = delete;
	PagedArrayPool &operator=(const PagedArrayPool &) = delete;
};

template <typename T>
class PagedArray {
	PagedArrayPool<T> *page_pool = nullptr;
	T **page_data = nullptr;
	uint32_t *page_ids = nullptr;
	// Room of the two page tables.
	uint32_t max_pages_used = 0;
	uint32_t page_size_shift = 0;
	uint32_t page_size_mask = 0;
	uint64_t count = 0;

	uint32_t _pages_in_use() const { return uint32_t((count + page_size_mask) >> page_size_shift); }

	void _grow_page_tables(uint32_t p_pages) {
		if (p_pages <= max_pages_used) {
			return;
		}
		uint32_t new_max = max_pages_used == 0 ? 1 : max_pages_used;
		while (new_max < p_pages) {
			new_max *= 2;
		}
		page_data = (T **)Memory::realloc_static(page_data, sizeof(T *) * new_max);
		page_ids = (uint32_t *)Memory::realloc_static(page_ids, sizeof(uint32_t) * new_max);
		CRASH_COND_MSG(!page_data || !page_ids, "Out of memory");
		max_pages_used = new_max;
	}

	void _destroy_elements() {
		if constexpr (!std::is_trivially_destructible_v<T>) {
			for (uint64_t i = 0; i < count; i++) {
				(*this)[i].~T();
			}
		}
	}

public:
	_FORCE_INLINE_ const T &operator[](uint64_t p_index) const {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return page_data[p_index >> page_size_shift][p_index & page_size_mask];
	}
	_FORCE_INLINE_ T &operator[](uint64_t p_index) {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return page_data[p_index >> page_size_shift][p_index & page_size_mask];
	}

	_FORCE_INLINE_ uint64_t size() const { return count; }
	_FORCE_INLINE_ bool is_empty() const { return count == 0; }

	template <typename V>
	void push_back(V &&p_value) {
		ERR_FAIL_NULL(page_pool);
		const uint32_t remainder = uint32_t(count & page_size_mask);
		if (unlikely(remainder == 0)) {
			const uint32_t page = uint32_t(count >> page_size_shift);
			_grow_page_tables(page + 1);
			page_ids[page] = page_pool->alloc_page(&page_data[page]);
		}
		new (&page_data[count >> page_size_shift][remainder]) T(std::forward<V>(p_value));
		count++;
	}

	void pop_back() {
		ERR_FAIL_COND(count == 0);
		count--;
		const uint32_t page = uint32_t(count >> page_size_shift);
		const uint32_t slot = uint32_t(count & page_size_mask);
		if constexpr (!std::is_trivially_destructible_v<T>) {
			page_data[page][slot].~T();
		}
		if (slot == 0) {
			page_pool->free_page(page_ids[page]);
		}
	}

	// Drops every element and gives the pages back; the page tables stay.
	void reset() {
		if (count == 0) {
			return;
		}
		_destroy_elements();
		page_pool->free_pages(page_ids, _pages_in_use());
		count = 0;
	}

	// Moves every element of p_array (of the same pool) into this array,
	// order not kept, and leaves p_array empty. Whole pages change hands;
	// only the other array's partly filled last page is copied.
	void merge_unordered(PagedArray<T> &p_array) {
		ERR_FAIL_COND(page_pool != p_array.page_pool);
		if (p_array.count == 0) {
			return;
		}
		const uint32_t own_full = uint32_t(count >> page_size_shift);
		const uint32_t own_rest = uint32_t(count & page_size_mask);
		const uint32_t other_full = uint32_t(p_array.count >> page_size_shift);
		const uint32_t other_rest = uint32_t(p_array.count & page_size_mask);

		_grow_page_tables(own_full + other_full + 1);
		// A partly filled page of ours goes after the moved full pages, so
		// that only the last page stays partial.
		T *partial_data = own_rest ? page_data[own_full] : nullptr;
		const uint32_t partial_id = own_rest ? page_ids[own_full] : 0;
		for (uint32_t i = 0; i < other_full; i++) {
			page_data[own_full + i] = p_array.page_data[i];
			page_ids[own_full + i] = p_array.page_ids[i];
		}
		if (own_rest) {
			page_data[own_full + other_full] = partial_data;
			page_ids[own_full + other_full] = partial_id;
		}
		count += uint64_t(other_full) << page_size_shift;

		if (other_rest) {
			T *rest = p_array.page_data[other_full];
			for (uint32_t i = 0; i < other_rest; i++) {
				push_back(std::move(rest[i]));
				if constexpr (!std::is_trivially_destructible_v<T>) {
					rest[i].~T();
				}
			}
			page_pool->free_page(p_array.page_ids[other_full]);
		}
		p_array.count = 0;
	}

	void set_page_pool(PagedArrayPool<T> *p_page_pool) {
		ERR_FAIL_COND(max_pages_used > 0);
		page_pool = p_page_pool;
		page_size_shift = p_page_pool->get_page_size_shift();
		page_size_mask = p_page_pool->get_page_size_mask();
	}

	PagedArray() = default;
	PagedArray(const PagedArray &) = delete;
	PagedArray &operator=(const PagedArray &) = delete;

	~PagedArray() {
		reset();
		if (page_data) {
			Memory::free_static(page_data);
			Memory::free_static(page_ids);
		}
	}
};

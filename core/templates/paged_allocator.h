#pragma once

// PagedAllocator: a pool for many objects of one type. Objects are carved out
// of pages of page_size slots and free slots are kept on one stack, so
// allocating and freeing is a pointer pop or push with no call to the C
// allocator. Pages are returned only by reset() or destruction.
//
// The free-slot stack is spread over one array of page_size pointers per page:
// stack position i lives in available_pool[i >> page_shift][i & page_mask].
// Invariant: allocs_available <= pages_allocated * page_size; equality means
// no object is in use. Freed slots are reused last-in, first-out.
//
// The thread-safe form guards the pool work of every operation with a spin
// lock; the other form must be guarded by its owner.

#include "core/os/memory.h"
#include "core/os/spin_lock.h"
#include "core/typedefs.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

// Reports, for a pool being destroyed, that objects of the named type are still
// in use ("Pages in use exist at exit in PagedAllocator: <type>").
void paged_allocator_report_pages_in_use(const char *p_function, const char *p_file, int p_line, const char *p_type_name);

template <typename T, bool thread_safe = false, uint32_t DEFAULT_PAGE_SIZE = 4096>
class PagedAllocator {
	T **page_pool = nullptr;
	T ***available_pool = nullptr;
	uint32_t pages_allocated = 0;
	uint32_t allocs_available = 0;
	uint32_t page_shift = 0;
	uint32_t page_mask = 0;
	uint32_t page_size = 0;
	SpinLock spin_lock;

	// Holds the spin lock for a scope, in the thread-safe form only.
	class ScopedLock {
		const PagedAllocator &allocator;

	public:
		explicit ScopedLock(const PagedAllocator &p_allocator) :
				allocator(p_allocator) {
			if constexpr (thread_safe) {
				allocator.spin_lock.lock();
			}
		}
		~ScopedLock() {
			if constexpr (thread_safe) {
				allocator.spin_lock.unlock();
			}
		}
	};

	// Adds one page of free slots; the stack is empty when this is called.
	// False, with nothing changed, when memory runs out.
	bool _add_page() {
		T **new_page_pool = (T **)Memory::realloc_static(page_pool, sizeof(T *) * (pages_allocated + 1), false);
		if (!new_page_pool) {
			return false;
		}
		page_pool = new_page_pool;
		T ***new_available_pool = (T ***)Memory::realloc_static(available_pool, sizeof(T **) * (pages_allocated + 1), false);
		if (!new_available_pool) {
			return false;
		}
		available_pool = new_available_pool;
		T *page = (T *)Memory::alloc_static(sizeof(T) * page_size, false);
		if (!page) {
			return false;
		}
		T **available = (T **)Memory::alloc_static(sizeof(T *) * page_size, false);
		if (!available) {
			Memory::free_static(page, false);
			return false;
		}
		page_pool[pages_allocated] = page;
		available_pool[pages_allocated] = available;
		pages_allocated++;
		// The stack is empty, so its positions 0 .. page_size - 1 are entries of
		// the first available array; slots go in in address order.
		for (uint32_t i = 0; i < page_size; i++) {
			available_pool[0][i] = &page[i];
		}
		allocs_available = page_size;
		return true;
	}

	// Whether every slot is free, so a further free would write past the stack.
	bool _all_free() const { return (uint64_t)allocs_available >= (uint64_t)pages_allocated * page_size; }

	void _reset(bool p_allow_unfreed_memory) {
		if (!p_allow_unfreed_memory) {
			ERR_FAIL_COND(allocs_available < pages_allocated * page_size);
		}
		if (pages_allocated) {
			for (uint32_t i = 0; i < pages_allocated; i++) {
				Memory::free_static(page_pool[i], false);
				Memory::free_static(available_pool[i], false);
			}
			Memory::free_static(page_pool, false);
			Memory::free_static(available_pool, false);
			page_pool = nullptr;
			available_pool = nullptr;
			pages_allocated = 0;
			allocs_available = 0;
		}
	}

public:
	// A new object built from p_args, or null (reported) when memory runs out.
	template <typename... Args>
	T *alloc(Args &&...p_args) {
		T *slot;
		{
			ScopedLock lock(*this);
			if (unlikely(allocs_available == 0) && !_add_page()) {
				return nullptr;
			}
			allocs_available--;
			slot = available_pool[allocs_available >> page_shift][allocs_available & page_mask];
		}
		return new (slot) T(std::forward<Args>(p_args)...);
	}

	// Destroys an object from this pool and makes its slot the next one handed out.
	void free(T *p_mem) {
		ERR_FAIL_NULL(p_mem);
		if constexpr (!std::is_trivially_destructible_v<T>) {
			{
				// Refuse before destroying anything. The destructor runs
				// unlocked: it may free other objects into this pool.
				ScopedLock lock(*this);
				ERR_FAIL_COND_MSG(_all_free(), "More objects freed than allocated.");
			}
			p_mem->~T();
		}
		ScopedLock lock(*this);
		ERR_FAIL_COND_MSG(_all_free(), "More objects freed than allocated.");
		available_pool[allocs_available >> page_shift][allocs_available & page_mask] = p_mem;
		allocs_available++;
	}

	// Frees every page. Refused while objects are in use, unless they may be
	// dropped (their destructors do not run).
	void reset(bool p_allow_unfreed_memory = false) {
		ScopedLock lock(*this);
		_reset(p_allow_unfreed_memory);
	}

	// Sets the page size, rounded up to a power of two. Only before the first page.
	void configure(uint32_t p_page_size) {
		ScopedLock lock(*this);
		ERR_FAIL_COND(page_pool != nullptr);
		ERR_FAIL_COND_MSG(p_page_size == 0 || p_page_size > 0x80000000u, "Page size must be between 1 and 2147483648.");
		page_size = next_power_of_2(p_page_size);
		page_mask = page_size - 1;
		page_shift = (uint32_t)__builtin_ctz(page_size);
	}

	uint32_t get_page_size() const { return page_size; }

	explicit PagedAllocator(uint32_t p_page_size = DEFAULT_PAGE_SIZE) {
		configure(p_page_size);
		if (page_size == 0) {
			configure(DEFAULT_PAGE_SIZE); // The requested size was refused.
		}
	}

	PagedAllocator(const PagedAllocator &) = delete;
	PagedAllocator &operator=(const PagedAllocator &) = delete;

	~PagedAllocator() {
		ScopedLock lock(*this);
		if (allocs_available < pages_allocated * page_size) {
			// Objects still in use may be referenced: leak the pages rather than free them.
			paged_allocator_report_pages_in_use(__FUNCTION__, __FILE__, __LINE__, typeid(T).name());
			return;
		}
		_reset(false);
	}
};

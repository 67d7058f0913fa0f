#pragma once

// BlockPool<T>: where objects of one type that are made and dropped very
// often live (the shared blocks of Array and Dictionary), instead of one C
// allocator call per object.
//
// Each thread keeps a list of up to LIST_MAX free objects of its own, so most
// makes and drops are a pointer pop or push. The thread fetches BATCH objects
// at a time from the type's shared pages (BlockPages) when its list is empty
// and gives BATCH back when the list is full; pages whose objects are all
// back are released. Any thread may drop an object another thread made. When
// a thread ends, its list goes back to the pages; after that (on the main
// thread: during static destruction) the thread works on the pages directly.
//
// Free objects are poisoned under AddressSanitizer, so a use after free is
// still reported (as a use after poison).

#include "core/os/block_pages.h"
#include "core/typedefs.h"

#include <cstdint>
#include <new>
#include <utility>

template <typename T>
class BlockPool {
	static_assert(alignof(T) <= 16, "BlockPool blocks are 16-byte aligned.");

	enum ListState : uint8_t {
		LIST_UNUSED, // This thread has not used its list yet.
		LIST_OPEN,
		LIST_CLOSED, // Given back at the thread's end.
	};

	struct ThreadList {
		void *head = nullptr;
		uint32_t count = 0;
		ListState state = LIST_UNUSED;
	};

	// Gives the thread's list back when the thread ends.
	struct ThreadEnd {
		~ThreadEnd() { BlockPool::_close_thread_list(); }
	};

	static inline constinit BlockPages pages{ sizeof(T) };
	static inline constinit thread_local ThreadList list;
	static inline thread_local ThreadEnd thread_end;

	// Bytes poisoned while an object is free.
	static constexpr size_t OBJECT_SIZE = (sizeof(T) + BlockPages::HEADER_SIZE + 15) / 16 * 16 - BlockPages::HEADER_SIZE;

	static void _open_thread_list() {
		// Using the thread-end object registers its destructor for this thread.
		ThreadEnd *volatile end = &thread_end;
		(void)end;
		list.state = LIST_OPEN;
	}

	static void _close_thread_list() {
		flush_thread_list();
		list.state = LIST_CLOSED;
	}

	static void *_alloc_slow() {
		ThreadList &l = list;
		uint32_t taken = 0;
		if (l.state == LIST_CLOSED) {
			void *object = pages.take_chain(1, taken);
			if (object) {
				BlockPages::unpoison(object, OBJECT_SIZE);
			}
			return object;
		}
		if (l.state == LIST_UNUSED) {
			_open_thread_list();
		}
		void *head = pages.take_chain(BATCH, taken);
		if (!head) {
			return nullptr;
		}
		l.head = BlockPages::get_next(head);
		l.count = taken - 1;
		BlockPages::unpoison(head, OBJECT_SIZE);
		return head;
	}

	static void _free_slow(void *p_object) {
		ThreadList &l = list;
		BlockPages::poison(p_object, OBJECT_SIZE);
		if (l.state == LIST_CLOSED) {
			pages.give_chain(p_object, 1);
			return;
		}
		if (l.state == LIST_UNUSED) {
			_open_thread_list();
		}
		BlockPages::set_next(p_object, l.head);
		l.head = p_object;
		l.count++;
		if (l.count < LIST_MAX) {
			return;
		}
		// Give back the BATCH objects at the front of the list.
		void *rest = l.head;
		for (uint32_t i = 0; i < BATCH; i++) {
			rest = BlockPages::get_next(rest);
		}
		pages.give_chain(l.head, BATCH);
		l.head = rest;
		l.count -= BATCH;
	}

public:
	static constexpr uint32_t LIST_MAX = 256;
	static constexpr uint32_t BATCH = 128;

	// Memory for one object (uninitialised), or null when memory ran out.
	static void *alloc() {
		ThreadList &l = list;
		void *object = l.head;
		if (likely(object)) {
			l.head = BlockPages::get_next(object);
			l.count--;
			BlockPages::unpoison(object, OBJECT_SIZE);
			return object;
		}
		return _alloc_slow();
	}

	// Returns memory from alloc() (its object already destroyed).
	static void free(void *p_object) {
		ThreadList &l = list;
		if (likely(l.state == LIST_OPEN && l.count < LIST_MAX - 1)) {
			BlockPages::poison(p_object, OBJECT_SIZE);
			BlockPages::set_next(p_object, l.head);
			l.head = p_object;
			l.count++;
			return;
		}
		_free_slow(p_object);
	}

	template <typename... Args>
	static T *make(Args &&...p_args) {
		void *memory = alloc();
		if (!memory) {
			return nullptr;
		}
		return new (memory) T(std::forward<Args>(p_args)...);
	}

	static void destroy(T *p_object) {
		p_object->~T();
		free(p_object);
	}

	// Gives this thread's free objects back to the pages (the list stays in
	// use).
	static void flush_thread_list() {
		ThreadList &l = list;
		if (l.count) {
			pages.give_chain(l.head, l.count);
		}
		l.head = nullptr;
		l.count = 0;
	}

	static const BlockPages &get_pages() { return pages; }
};

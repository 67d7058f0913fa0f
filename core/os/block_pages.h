#pragma once

// BlockPages: the shared store behind a BlockPool (core/os/block_pool.h):
// blocks of one size carved out of 64 KiB pages from the engine heap, handed
// out and taken back in chains of many blocks under one spin lock.
//
// Each block starts with a pointer to its page, so a block finds its page
// without any alignment of the pages; the caller's object follows it. A page
// whose blocks are all back is returned to the heap, except one empty page
// that is kept so a pool hovering around a page boundary does not allocate
// and free a page every time.
//
// A BlockPages is constant-initialised and never destroyed: blocks may come
// back during static destruction. Free blocks are poisoned under
// AddressSanitizer, so a use after free is reported as such.

#include "core/os/spin_lock.h"

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

class BlockPages {
public:
	// A page's bookkeeping, at its start (defined with the operations).
	struct Page;

private:
	SpinLock lock;
	// Pages with at least one free block (the spare page is not among them).
	Page *partial = nullptr;
	// One page with every block free, kept for reuse.
	Page *spare = nullptr;
	uint32_t page_count = 0;
	uint64_t blocks_in_use = 0;
	// Size of one block, page pointer included, in bytes (a multiple of 16).
	const uint32_t block_size;

	Page *_new_page();
	void _link(Page *p_page);
	void _unlink(Page *p_page);
	void *_take_one();
	void _give_one(void *p_block);

public:
	// Bytes in front of the caller's object: the block's page pointer.
	static constexpr size_t HEADER_SIZE = 16;
	static constexpr size_t PAGE_SIZE = 64 * 1024;

	// The poisoning of a free object's bytes under AddressSanitizer.
	static void poison(void *p_object, size_t p_size) {
#if defined(__SANITIZE_ADDRESS__)
		ASAN_POISON_MEMORY_REGION(p_object, p_size);
#else
		(void)p_object;
		(void)p_size;
#endif
	}
	static void unpoison(void *p_object, size_t p_size) {
#if defined(__SANITIZE_ADDRESS__)
		ASAN_UNPOISON_MEMORY_REGION(p_object, p_size);
#else
		(void)p_object;
		(void)p_size;
#endif
	}

	// The link of a free (poisoned) object: its first word.
	static void *get_next(void *p_object) {
		unpoison(p_object, sizeof(void *));
		void *next = *(void **)p_object;
		poison(p_object, sizeof(void *));
		return next;
	}
	static void set_next(void *p_object, void *p_next) {
		unpoison(p_object, sizeof(void *));
		*(void **)p_object = p_next;
		poison(p_object, sizeof(void *));
	}

	// Up to p_count objects chained through their links (the last link is
	// null); the number taken is in r_taken (less only when memory ran out,
	// after a report). Returned objects stay poisoned.
	void *take_chain(uint32_t p_count, uint32_t &r_taken);
	// Gives back a chain of p_count free (poisoned) objects.
	void give_chain(void *p_head, uint32_t p_count);

	// The caller's object size, without the header.
	size_t get_object_size() const { return block_size - HEADER_SIZE; }
	// Pages held now, the spare one included.
	uint32_t get_page_count() const;
	// Objects handed out and not given back (those in threads' own free lists
	// count as handed out).
	uint64_t get_blocks_in_use() const;

	constexpr explicit BlockPages(size_t p_object_size) :
			block_size(uint32_t((p_object_size + HEADER_SIZE + 15) / 16 * 16)) {}
};

#include "core/os/block_pages.h"

#include "core/os/memory.h"

#include <new>

// A page: this header, then blocks up to PAGE_SIZE bytes in all.
struct BlockPages::Page {
	// Objects of this page given back, chained through their links.
	void *free_list = nullptr;
	Page *prev = nullptr;
	Page *next = nullptr;
	// Blocks handed out and not given back.
	uint32_t used = 0;
	// Blocks never handed out start at this index.
	uint32_t untouched = 0;
	uint32_t capacity = 0;
	bool listed = false;
};

static constexpr size_t PAGE_HEADER_SIZE = (sizeof(BlockPages::Page) + 15) / 16 * 16;

static inline uint8_t *block_at(void *p_page, uint32_t p_block_size, uint32_t p_index) {
	return (uint8_t *)p_page + PAGE_HEADER_SIZE + (size_t)p_index * p_block_size;
}

BlockPages::Page *BlockPages::_new_page() {
	// The heap reports a failure itself.
	void *memory = Memory::alloc_static(PAGE_SIZE, false);
	if (!memory) {
		return nullptr;
	}
	Page *page = new (memory) Page;
	page->capacity = uint32_t((PAGE_SIZE - PAGE_HEADER_SIZE) / block_size);
	// Blocks are poisoned until handed out; nothing reads a never-used block.
	poison(block_at(page, block_size, 0), (size_t)page->capacity * block_size);
	page_count++;
	return page;
}

void BlockPages::_link(Page *p_page) {
	p_page->prev = nullptr;
	p_page->next = partial;
	if (partial) {
		partial->prev = p_page;
	}
	partial = p_page;
	p_page->listed = true;
}

void BlockPages::_unlink(Page *p_page) {
	if (p_page->prev) {
		p_page->prev->next = p_page->next;
	} else {
		partial = p_page->next;
	}
	if (p_page->next) {
		p_page->next->prev = p_page->prev;
	}
	p_page->prev = nullptr;
	p_page->next = nullptr;
	p_page->listed = false;
}

// One object from the first page with room; null when no page can be made.
void *BlockPages::_take_one() {
	Page *page = partial;
	if (!page) {
		if (spare) {
			page = spare;
			spare = nullptr;
		} else {
			page = _new_page();
			if (!page) {
				return nullptr;
			}
		}
		_link(page);
	}
	void *object;
	if (page->free_list) {
		object = page->free_list;
		page->free_list = get_next(object);
	} else {
		uint8_t *block = block_at(page, block_size, page->untouched++);
		// The page pointer stays readable for the block's whole life.
		unpoison(block, sizeof(Page *));
		*(Page **)block = page;
		object = block + HEADER_SIZE;
	}
	page->used++;
	if (page->used == page->capacity) {
		_unlink(page);
	}
	blocks_in_use++;
	return object;
}

void BlockPages::_give_one(void *p_object) {
	Page *page = *(Page **)((uint8_t *)p_object - HEADER_SIZE);
	set_next(p_object, page->free_list);
	page->free_list = p_object;
	page->used--;
	blocks_in_use--;
	if (page->used == 0) {
		if (page->listed) {
			_unlink(page);
		}
		if (!spare) {
			spare = page;
			return;
		}
		page_count--;
		// The page's bytes go back to the heap as they are; lift the poison
		// so the heap may use them.
		unpoison(page, PAGE_SIZE);
		Memory::free_static(page, false);
		return;
	}
	if (!page->listed) {
		_link(page);
	}
}

void *BlockPages::take_chain(uint32_t p_count, uint32_t &r_taken) {
	void *head = nullptr;
	uint32_t taken = 0;
	lock.lock();
	while (taken < p_count) {
		void *object = _take_one();
		if (!object) {
			break;
		}
		set_next(object, head);
		head = object;
		taken++;
	}
	lock.unlock();
	r_taken = taken;
	return head;
}

void BlockPages::give_chain(void *p_head, uint32_t p_count) {
	lock.lock();
	void *object = p_head;
	for (uint32_t i = 0; i < p_count && object; i++) {
		void *next = get_next(object);
		_give_one(object);
		object = next;
	}
	lock.unlock();
}

uint32_t BlockPages::get_page_count() const {
	lock.lock();
	const uint32_t count = page_count;
	lock.unlock();
	return count;
}

uint64_t BlockPages::get_blocks_in_use() const {
	lock.lock();
	const uint64_t count = blocks_in_use;
	lock.unlock();
	return count;
}

#pragma once

// ElementPool: blocks for the objects of one type that one container owns.
//
// Blocks are carved out of chunks taken from the engine allocator (no size
// header). Each chunk holds twice as many blocks as the one before, up to
// about 64 KiB, so a container of n objects makes about log2(n) allocations
// for its first few thousand objects and one per chunk after that, and
// objects created one after another lie side by side in memory. A freed block
// goes on a free list and is handed out again first (last in, first out).
// Chunks go back to the engine allocator together, through release(), once no
// object lives in them.
//
// The pool is two pointers and takes no lock: it belongs to one container,
// whose owner serialises its use like the rest of the container's state. It
// is trivially copyable, so the owner may keep it anywhere and move its
// bytes. Objects never move.
//
// Built with AddressSanitizer, a block that holds no object is poisoned, so a
// read or write of an object after it was freed is reported.

#include "core/os/memory.h"
#include "core/typedefs.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define ELEMENT_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ELEMENT_POOL_ASAN 1
#endif
#endif

#ifdef ELEMENT_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

template <typename T>
class ElementPool {
	union Block {
		Block *next_free;
		alignas(T) unsigned char bytes[sizeof(T)];
	};

	// Chunk header; the chunk's blocks follow it.
	struct alignas(alignof(Block)) Chunk {
		Chunk *next; // The chunk allocated before this one.
		uint32_t capacity; // Blocks in this chunk.
		uint32_t used; // Blocks handed out from it at least once.

		Block *blocks() { return reinterpret_cast<Block *>(this + 1); }
	};

	// The engine allocator aligns blocks for any standard type, not more.
	static_assert(alignof(Block) <= alignof(std::max_align_t), "ElementPool cannot align this type.");

	static constexpr uint32_t MAX_CHUNK_BLOCKS = sizeof(Block) >= 65536 ? 1 : uint32_t(65536 / sizeof(Block));

	Chunk *_chunks = nullptr; // Newest first; only the newest has unused blocks.
	Block *_free = nullptr; // Freed blocks, the last freed first.

	static void _poison(void *p_ptr, size_t p_bytes) {
#ifdef ELEMENT_POOL_ASAN
		ASAN_POISON_MEMORY_REGION(p_ptr, p_bytes);
#else
		(void)p_ptr;
		(void)p_bytes;
#endif
	}

	static void _unpoison(void *p_ptr, size_t p_bytes) {
#ifdef ELEMENT_POOL_ASAN
		ASAN_UNPOISON_MEMORY_REGION(p_ptr, p_bytes);
#else
		(void)p_ptr;
		(void)p_bytes;
#endif
	}

	// A new chunk, twice the size of the newest one (capped); null when the
	// engine allocator has none (it has reported why).
	Chunk *_add_chunk() {
		uint32_t capacity = 1;
		if (_chunks != nullptr) {
			capacity = _chunks->capacity >= MAX_CHUNK_BLOCKS / 2 ? MAX_CHUNK_BLOCKS : _chunks->capacity * 2;
		}
		Chunk *chunk = (Chunk *)Memory::alloc_static(sizeof(Chunk) + sizeof(Block) * capacity, false);
		if (unlikely(chunk == nullptr)) {
			return nullptr;
		}
		chunk->next = _chunks;
		chunk->capacity = capacity;
		chunk->used = 0;
		_poison(chunk->blocks(), sizeof(Block) * capacity);
		_chunks = chunk;
		return chunk;
	}

	Block *_take_block() {
		Block *block = _free;
		if (block != nullptr) {
			_unpoison(block, sizeof(Block));
			_free = block->next_free;
			return block;
		}
		Chunk *chunk = _chunks;
		if (unlikely(chunk == nullptr || chunk->used == chunk->capacity)) {
			chunk = _add_chunk();
			if (unlikely(chunk == nullptr)) {
				return nullptr;
			}
		}
		block = chunk->blocks() + chunk->used++;
		_unpoison(block, sizeof(Block));
		return block;
	}

public:
	// A new object built from p_args, or null when memory runs out (reported
	// by the engine allocator).
	template <typename... Args>
	_FORCE_INLINE_ T *alloc(Args &&...p_args) {
		Block *block = _take_block();
		if (unlikely(block == nullptr)) {
			return nullptr;
		}
		return new (block) T(std::forward<Args>(p_args)...);
	}

	// Destroys an object of this pool; its block is the next one handed out.
	_FORCE_INLINE_ void free(T *p_object) {
		p_object->~T();
		Block *block = reinterpret_cast<Block *>(p_object);
		block->next_free = _free;
		_free = block;
		_poison(block, sizeof(Block));
	}

	// Returns every chunk to the engine allocator. No object may live in the
	// pool any more (objects are destroyed with free(), or by hand).
	void release() {
		Chunk *chunk = _chunks;
		while (chunk != nullptr) {
			Chunk *next = chunk->next;
			_unpoison(chunk->blocks(), sizeof(Block) * chunk->capacity);
			Memory::free_static(chunk, false);
			chunk = next;
		}
		_chunks = nullptr;
		_free = nullptr;
	}
};

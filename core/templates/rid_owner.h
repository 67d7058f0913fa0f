#pragma once

// RID_Alloc: the allocator behind a server's RID handles. Objects (or pointers
// to objects the server owns) live in fixed-size chunks that never move; slot
// indices come from a stack of free indices; every lookup checks the handle's
// validator against the slot's, so stale and forged handles are caught.
//
// Slot validator word: 0xFFFFFFFF means free; bit 31 set with any other value
// means reserved but not yet initialised (the low 31 bits hold the validator);
// bit 31 clear means live, the word being the validator. Validators run from 1
// to 2,147,483,646, so no validator can be mistaken for a free slot's low bits.
//
// The thread-safe form allocates its pointer arrays once, for its whole chunk
// limit, so lookups (get_or_null, owns, initialize_rid) need no lock: chunks
// are published through max_alloc and slots through their validator word.
// Reserving, freeing and listing take the allocator's mutex.

#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/templates/list.h"
#include "core/templates/rid.h"
#include "core/typedefs.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>
#include <typeinfo>

// Fills r_buffer with the element-limit message for an allocator with the
// given description ("Element limit for RID of type '%s' reached.").
void rid_alloc_limit_message(char *r_buffer, size_t p_size, const char *p_description);
// Prints "ERROR: %d RID allocations of type '%s' were leaked at exit." as a
// plain line on the error channel.
void rid_alloc_report_leaks(uint32_t p_count, const char *p_type);

class RID_AllocBase {
	static std::atomic<uint64_t> base_id;

protected:
	// The next value of the process-wide counter that feeds the validators.
	static uint64_t _gen_id() { return base_id.fetch_add(1, std::memory_order_relaxed) + 1; }

public:
	virtual ~RID_AllocBase() {}
};

template <typename T, bool THREAD_SAFE = false>
class RID_Alloc : public RID_AllocBase {
	static constexpr uint32_t FREE = 0xFFFFFFFF;
	static constexpr uint32_t UNINITIALIZED_BIT = 0x80000000;
	static constexpr uint32_t VALIDATOR_MASK = 0x7FFFFFFF;

	struct Slot {
		alignas(T) uint8_t data[sizeof(T)];
		uint32_t validator;
	};

	Slot **chunks = nullptr;
	uint32_t **free_list_chunks = nullptr;
	uint32_t elements_in_chunk;
	uint32_t max_alloc = 0;
	uint32_t alloc_count = 0;
	uint32_t chunk_limit = 0;
	const char *description = nullptr;
	mutable Mutex mutex;

	// Holds the mutex for a scope, in the thread-safe form only.
	class ScopedLock {
		const Mutex &lock_mutex;

	public:
		explicit ScopedLock(const Mutex &p_mutex) :
				lock_mutex(p_mutex) {
			if constexpr (THREAD_SAFE) {
				lock_mutex.lock();
			}
		}
		~ScopedLock() {
			if constexpr (THREAD_SAFE) {
				lock_mutex.unlock();
			}
		}
	};

	// Lock-free reads and publishing writes of the fields lookups rely on.
	_FORCE_INLINE_ static uint32_t _load(const uint32_t &p_value) { return __atomic_load_n(&p_value, __ATOMIC_ACQUIRE); }
	_FORCE_INLINE_ static void _store(uint32_t &p_value, uint32_t p_new) { __atomic_store_n(&p_value, p_new, __ATOMIC_RELEASE); }

	// The slot a handle names, or null when its index is out of range.
	_FORCE_INLINE_ Slot *_slot(uint64_t p_id) const {
		uint32_t idx = (uint32_t)(p_id & 0xFFFFFFFF);
		if (unlikely(idx >= _load(max_alloc))) {
			return nullptr;
		}
		return &chunks[idx / elements_in_chunk][idx % elements_in_chunk];
	}

	// Adds a chunk of free slots. False when memory runs out (reported).
	bool _add_chunk() {
		uint32_t chunk_count = max_alloc / elements_in_chunk;
		if constexpr (!THREAD_SAFE) {
			Slot **new_chunks = (Slot **)Memory::realloc_static(chunks, sizeof(Slot *) * (chunk_count + 1), false);
			if (!new_chunks) {
				return false;
			}
			chunks = new_chunks;
			uint32_t **new_free_lists = (uint32_t **)Memory::realloc_static(free_list_chunks, sizeof(uint32_t *) * (chunk_count + 1), false);
			if (!new_free_lists) {
				return false;
			}
			free_list_chunks = new_free_lists;
		}
		Slot *chunk = (Slot *)Memory::alloc_static(sizeof(Slot) * elements_in_chunk, false);
		if (!chunk) {
			return false;
		}
		uint32_t *free_list = (uint32_t *)Memory::alloc_static(sizeof(uint32_t) * elements_in_chunk, false);
		if (!free_list) {
			Memory::free_static(chunk, false);
			return false;
		}
		for (uint32_t i = 0; i < elements_in_chunk; i++) {
			chunk[i].validator = FREE;
			free_list[i] = max_alloc + i;
		}
		chunks[chunk_count] = chunk;
		free_list_chunks[chunk_count] = free_list;
		_store(max_alloc, max_alloc + elements_in_chunk); // Publishes the chunk to lookups.
		return true;
	}

public:
	// The object a handle names, or null for a null, out-of-range, freed or
	// stale handle (reported only for a reserved slot never initialised). In
	// initialising mode it instead takes a reserved slot live.
	T *get_or_null(const RID &p_rid, bool p_initialize = false) {
		if (p_rid == RID()) {
			return nullptr;
		}
		uint64_t id = p_rid.get_id();
		Slot *slot = _slot(id);
		if (unlikely(slot == nullptr)) {
			return nullptr;
		}
		uint32_t validator = (uint32_t)(id >> 32);
		uint32_t word = _load(slot->validator);
		if (unlikely(p_initialize)) {
			if (unlikely(!(word & UNINITIALIZED_BIT))) {
				ERR_FAIL_V_MSG(nullptr, "Initializing already initialized RID");
			}
			if (unlikely((word & VALIDATOR_MASK) != validator)) {
				ERR_FAIL_V_MSG(nullptr, "Attempting to initialize the wrong RID");
			}
			_store(slot->validator, word & VALIDATOR_MASK);
		} else if (unlikely(word != validator)) {
			if ((word & UNINITIALIZED_BIT) && word != FREE) {
				ERR_FAIL_V_MSG(nullptr, "Attempting to use an uninitialized RID");
			}
			return nullptr;
		}
		return (T *)slot->data;
	}

	// Reserves a slot; its object is built by initialize_rid(). The null handle
	// when the element limit is reached or memory runs out.
	RID _allocate_rid() {
		ScopedLock lock(mutex);
		if (alloc_count == max_alloc) {
			if constexpr (THREAD_SAFE) {
				if (max_alloc / elements_in_chunk == chunk_limit) {
					if (description != nullptr) {
						char message[512];
						rid_alloc_limit_message(message, sizeof(message), description);
						ERR_FAIL_V_MSG(RID(), message);
					}
					ERR_FAIL_V_MSG(RID(), "Element limit reached.");
				}
			}
			if (!_add_chunk()) {
				return RID();
			}
		}
		uint32_t free_index = free_list_chunks[alloc_count / elements_in_chunk][alloc_count % elements_in_chunk];
		uint32_t validator = 1 + (uint32_t)(_gen_id() % 0x7FFFFFFE);
		Slot &slot = chunks[free_index / elements_in_chunk][free_index % elements_in_chunk];
		_store(slot.validator, validator | UNINITIALIZED_BIT);
		alloc_count++;
		return RID::from_uint64(((uint64_t)validator << 32) | free_index);
	}

	void initialize_rid(const RID &p_rid) {
		T *mem = get_or_null(p_rid, true);
		ERR_FAIL_NULL(mem);
		new (mem) T;
	}

	void initialize_rid(const RID &p_rid, const T &p_value) {
		T *mem = get_or_null(p_rid, true);
		ERR_FAIL_NULL(mem);
		new (mem) T(p_value);
	}

	// A new handle whose slot holds a copy of p_value.
	RID create_rid(const T &p_value) {
		RID rid = _allocate_rid();
		initialize_rid(rid, p_value);
		return rid;
	}

	// Whether the handle names a reserved or live slot of this allocator.
	bool owns(const RID &p_rid) const {
		uint64_t id = p_rid.get_id();
		Slot *slot = _slot(id);
		return slot && (_load(slot->validator) & VALIDATOR_MASK) == (uint32_t)(id >> 32);
	}

	// Destroys the object and releases its slot; the most recently freed index
	// is the next one handed out.
	void free(const RID &p_rid) {
		ScopedLock lock(mutex);
		uint64_t id = p_rid.get_id();
		Slot *slot = _slot(id);
		if (unlikely(slot == nullptr)) {
			ERR_FAIL();
		}
		if (unlikely(slot->validator & UNINITIALIZED_BIT)) {
			ERR_FAIL_MSG("Attempted to free an uninitialized or invalid RID");
		}
		if (unlikely(slot->validator != (uint32_t)(id >> 32))) {
			ERR_FAIL();
		}
		if constexpr (!std::is_trivially_destructible_v<T>) {
			((T *)slot->data)->~T();
		}
		_store(slot->validator, FREE);
		alloc_count--;
		free_list_chunks[alloc_count / elements_in_chunk][alloc_count % elements_in_chunk] = (uint32_t)(id & 0xFFFFFFFF);
	}

	// Appends the handle of every reserved or live slot, in index order. A
	// reserved slot is listed with the handle that reserved it.
	void list_owned(List<RID> *p_owned) const {
		ScopedLock lock(mutex);
		for (uint32_t i = 0; i < max_alloc; i++) {
			uint32_t word = chunks[i / elements_in_chunk][i % elements_in_chunk].validator;
			if (word != FREE) {
				p_owned->push_back(RID::from_uint64(((uint64_t)(word & VALIDATOR_MASK) << 32) | i));
			}
		}
	}

	// Stores another pointer in a live slot (allocators of pointers).
	void replace(const RID &p_rid, T p_new_ptr)
		requires std::is_pointer_v<T>
	{
		T *ptr = get_or_null(p_rid);
		ERR_FAIL_NULL(ptr);
		*ptr = p_new_ptr;
	}

	// Names the element type in messages; the string must outlive the allocator.
	void set_description(const char *p_description) { description = p_description; }

	RID_Alloc(uint32_t p_target_chunk_byte_size = 65536, uint32_t p_maximum_number_of_elements = 262144) {
		elements_in_chunk = sizeof(Slot) > p_target_chunk_byte_size ? 1 : (uint32_t)(p_target_chunk_byte_size / sizeof(Slot));
		if constexpr (THREAD_SAFE) {
			chunk_limit = p_maximum_number_of_elements / elements_in_chunk + 1;
			chunks = (Slot **)Memory::alloc_static(sizeof(Slot *) * chunk_limit, false);
			free_list_chunks = (uint32_t **)Memory::alloc_static(sizeof(uint32_t *) * chunk_limit, false);
			if (!chunks || !free_list_chunks) {
				chunk_limit = 0; // Out of memory: every allocation will be refused.
			}
		}
	}

	RID_Alloc(const RID_Alloc &) = delete;
	RID_Alloc &operator=(const RID_Alloc &) = delete;

	~RID_Alloc() override {
		ScopedLock lock(mutex);
		if (alloc_count) {
			rid_alloc_report_leaks(alloc_count, description ? description : typeid(T).name());
			for (uint32_t i = 0; i < max_alloc; i++) {
				Slot &slot = chunks[i / elements_in_chunk][i % elements_in_chunk];
				if (!(slot.validator & UNINITIALIZED_BIT)) {
					((T *)slot.data)->~T();
				}
			}
		}
		uint32_t chunk_count = max_alloc / elements_in_chunk;
		for (uint32_t i = 0; i < chunk_count; i++) {
			Memory::free_static(chunks[i], false);
			Memory::free_static(free_list_chunks[i], false);
		}
		if (chunks) {
			Memory::free_static(chunks, false);
		}
		if (free_list_chunks) {
			Memory::free_static(free_list_chunks, false);
		}
	}
};

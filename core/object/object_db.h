#pragma once

// ObjectDB: the process-wide table that gives each live object its ObjectID
// and turns an id back into the object while it lives.
//
// Each slot is one 64-bit word (validator in bits 0-38, a free-list entry in
// bits 39-62, the reference-counted bit in 63) and the object pointer. The
// free list is positional: the `next_free` fields of positions slot_count ..
// slot_max - 1 are the free slot indices, the one at slot_count used next.
//
// Looking an id up is on every callable call and signal emission, so its
// common path (a slot in range) is inline here; the table itself stays in
// object_db.cpp.

#include "core/object/object_id.h"
#include "core/os/spin_lock.h"

#include <atomic>

class Object;

class ObjectDB {
public:
	struct Slot {
		uint64_t word; // validator | next_free << 39 | ref-counted << 63
		Object *object;
	};

private:
	static Slot *object_slots;
	static std::atomic<uint32_t> slot_max;
	static SpinLock spin_lock;

	// Reports a slot beyond the table; null.
	static Object *_get_instance_out_of_range(uint32_t p_slot, uint32_t p_slot_max);

public:
	static constexpr uint32_t MAX_SLOTS = 1u << 24;

	static ObjectID add_instance(Object *p_object);
	static void remove_instance(ObjectID p_id);
	// Null for 0, a stale id and a slot out of range (which also reports).
	static _FORCE_INLINE_ Object *get_instance(ObjectID p_id) {
		const uint32_t slot = p_id.get_slot();
		const uint32_t max = slot_max.load(std::memory_order_acquire);
		if (unlikely(slot >= max)) {
			return _get_instance_out_of_range(slot, max);
		}
		spin_lock.lock();
		const Slot &entry = object_slots[slot];
		Object *object = (entry.word & ObjectID::VALIDATOR_MASK) == p_id.get_validator() ? entry.object : nullptr;
		spin_lock.unlock();
		return object;
	}
	// Reports the objects still alive and frees the table (at exit).
	static void cleanup();
	static int get_object_count();
};

#pragma once

// ObjectDB: the process-wide table that gives each live object its ObjectID
// and turns an id back into the object while it lives.
//
// Each slot is one 64-bit word (validator in bits 0-38, a free-list entry in
// bits 39-62, the reference-counted bit in 63) and the object pointer. The
// free list is positional: the `next_free` fields of positions slot_count ..
// slot_max - 1 are the free slot indices, the one at slot_count used next.

#include "core/object/object_id.h"

class Object;

class ObjectDB {
public:
	static constexpr uint32_t MAX_SLOTS = 1u << 24;

	static ObjectID add_instance(Object *p_object);
	static void remove_instance(ObjectID p_id);
	// Null for 0, a stale id and a slot out of range (which also reports).
	static Object *get_instance(ObjectID p_id);
	// Reports the objects still alive and frees the table (at exit).
	static void cleanup();
	static int get_object_count();
};

#pragma once

// ObjectID: the 64-bit id of a live object. Bits 0-23 are the object's slot in
// the object database, bits 24-62 a validator that is never 0 for a live
// object, bit 63 is set for reference-counted objects. 0 means no object.

#include "core/typedefs.h"

#include <cstdint>

class ObjectID {
	uint64_t id = 0;

public:
	static constexpr uint64_t SLOT_BITS = 24;
	static constexpr uint64_t SLOT_MASK = (uint64_t(1) << SLOT_BITS) - 1;
	static constexpr uint64_t VALIDATOR_BITS = 39;
	static constexpr uint64_t VALIDATOR_MASK = (uint64_t(1) << VALIDATOR_BITS) - 1;
	static constexpr uint64_t REF_COUNTED_BIT = uint64_t(1) << 63;

	_FORCE_INLINE_ bool is_ref_counted() const { return (id & REF_COUNTED_BIT) != 0; }
	_FORCE_INLINE_ bool is_valid() const { return id != 0; }
	_FORCE_INLINE_ bool is_null() const { return id == 0; }
	_FORCE_INLINE_ uint32_t get_slot() const { return uint32_t(id & SLOT_MASK); }
	_FORCE_INLINE_ uint64_t get_validator() const { return (id >> SLOT_BITS) & VALIDATOR_MASK; }

	_FORCE_INLINE_ operator uint64_t() const { return id; }
	_FORCE_INLINE_ operator int64_t() const { return (int64_t)id; }

	_FORCE_INLINE_ bool operator==(const ObjectID &p_id) const { return id == p_id.id; }
	_FORCE_INLINE_ bool operator!=(const ObjectID &p_id) const { return id != p_id.id; }
	_FORCE_INLINE_ bool operator<(const ObjectID &p_id) const { return id < p_id.id; }

	_FORCE_INLINE_ uint32_t hash() const { return uint32_t(id ^ (id >> 32)); }

	ObjectID() = default;
	explicit ObjectID(uint64_t p_id) :
			id(p_id) {}
	explicit ObjectID(int64_t p_id) :
			id((uint64_t)p_id) {}
};

#pragma once

// RID: a 64-bit handle to an object owned by a server. The low 32 bits name a
// slot of the owning allocator, the high 32 bits carry the validator that the
// allocator checks on every lookup, so a stale or forged handle is detected.
// 0 is the null handle.

#include "core/typedefs.h"

#include <cstdint>

class RID {
	uint64_t _id = 0;

public:
	_FORCE_INLINE_ bool operator==(const RID &p_rid) const { return _id == p_rid._id; }
	_FORCE_INLINE_ bool operator!=(const RID &p_rid) const { return _id != p_rid._id; }
	_FORCE_INLINE_ bool operator<(const RID &p_rid) const { return _id < p_rid._id; }
	_FORCE_INLINE_ bool operator<=(const RID &p_rid) const { return _id <= p_rid._id; }
	_FORCE_INLINE_ bool operator>(const RID &p_rid) const { return _id > p_rid._id; }
	_FORCE_INLINE_ bool operator>=(const RID &p_rid) const { return _id >= p_rid._id; }

	_FORCE_INLINE_ bool is_valid() const { return _id != 0; }
	_FORCE_INLINE_ bool is_null() const { return _id == 0; }

	_FORCE_INLINE_ uint32_t get_local_index() const { return (uint32_t)(_id & 0xFFFFFFFF); }
	_FORCE_INLINE_ uint64_t get_id() const { return _id; }

	static _FORCE_INLINE_ RID from_uint64(uint64_t p_id) {
		RID rid;
		rid._id = p_id;
		return rid;
	}

	_FORCE_INLINE_ RID() {}
};

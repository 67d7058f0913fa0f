#pragma once

// The compact binary form of any Variant value: a little-endian header word
// carrying the type, then the payload, every value a multiple of 4 bytes.
// Whole objects (class name and stored properties) are written only when the
// caller allows it; otherwise an object travels as its instance id.

#include "core/object/ref_counted.h"
#include "core/reporting/error_list.h"
#include "core/variant/variant.h"

// What reading an object sent by id gives: the id, not the object.
class EncodedObjectAsID : public RefCounted {
	KXCLASS(EncodedObjectAsID, RefCounted);

	uint64_t id = 0;

protected:
	static void _bind_methods();

public:
	void set_object_id(uint64_t p_id) { id = p_id; }
	uint64_t get_object_id() const { return id; }

	EncodedObjectAsID() {}
};

// Writes the value at r_buffer, or with a null buffer only measures it; r_len
// receives the byte count (a multiple of 4).
Error encode_variant(const Variant &p_variant, uint8_t *r_buffer, int &r_len, bool p_full_objects = false, int p_depth = 0);
// Reads one value from the first p_len bytes; r_variant is assigned only on
// success, and r_len (when given) receives the bytes the value occupies.
Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len = nullptr, bool p_allow_objects = false, int p_depth = 0);

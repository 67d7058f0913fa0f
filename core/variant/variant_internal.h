#pragma once

// Direct access to Variant payloads for the Variant's own implementation
// files (hashing, conversions, text, containers). Callers have checked the
// tag; nothing here checks it again.

#include "core/variant/variant.h"

class VariantInternal {
public:
	// Pool blocks of the large math kinds.
	static void *pool_alloc(Variant::Type p_type);
	static void pool_free(Variant::Type p_type, void *p_block);
	// Bytes of the value a pooled kind keeps in its block.
	static int pooled_size(Variant::Type p_type);

	template <typename T>
	static _FORCE_INLINE_ const T &get_inline(const Variant &p_value) { return *p_value._as<T>(); }
	template <typename T>
	static _FORCE_INLINE_ T &get_inline(Variant &p_value) { return *p_value._as<T>(); }
	template <typename T>
	static _FORCE_INLINE_ const T &get_pooled(const Variant &p_value) { return *p_value._block<T>(); }

	// The packed array of a packed kind (an empty one when there is no holder).
	template <typename T>
	static const Vector<T> &get_packed(const Variant &p_value) {
		static const Vector<T> empty;
		const Variant::PackedArrayRefBase *holder = p_value._data.packed_array;
		return holder ? Variant::PackedArrayRef<T>::get_array(holder) : empty;
	}
	static const Variant::PackedArrayRefBase *get_packed_holder(const Variant &p_value) { return p_value._data.packed_array; }
	static _FORCE_INLINE_ bool is_packed(Variant::Type p_type) { return p_type >= Variant::PACKED_BYTE_ARRAY && p_type <= Variant::PACKED_VECTOR4_ARRAY; }
	// Element count of a packed kind.
	static int64_t packed_size(const Variant &p_value);

	static _FORCE_INLINE_ const Variant::ObjData &get_object_data(const Variant &p_value) { return p_value._get_obj(); }

	// The text of an OBJECT value: "<Object#null>", "<Freed Object>" or the
	// object's own text.
	static String object_text(const Variant &p_value);
	// The RID an OBJECT value's live object answers to "get_rid"; the empty
	// RID for no object, a freed one, or a failed call.
	static ::RID object_rid(const Variant &p_value);
};

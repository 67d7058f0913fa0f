#pragma once

// Direct access to Variant payloads for the Variant's own implementation
// files (hashing, conversions, text, containers). Callers have checked the
// tag; nothing here checks it again.

#include "core/variant/array_data.h"
#include "core/variant/variant_type_traits.h"

class VariantInternal {
	// Constructs the default value of a stored type in the payload.
	template <typename T>
	static void _init_value(Variant *p_value);
	template <typename V>
	static auto *_packed_array_pointer(V *p_value);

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

	// Typed access to the stored value of a tag: `T` is the stored type
	// (`variant_storage_t`), and the caller has made sure the tag matches.
	// Packed kinds give the holder's array; a mutable access makes a holder
	// when the value has none.
	template <typename T>
	static _FORCE_INLINE_ T *get_ptr(Variant *p_value) {
		constexpr VariantStorage storage = variant_storage_of(VariantTypeOf<T>::value);
		static_assert(storage != VariantStorage::NONE && storage != VariantStorage::OBJECT, "no stored value of this type");
		if constexpr (storage == VariantStorage::POOLED) {
			return p_value->_block<T>();
		} else if constexpr (storage == VariantStorage::PACKED) {
			if (unlikely(p_value->_data.packed_array == nullptr)) {
				p_value->_data.packed_array = Variant::PackedArrayRef<typename PackedElementOf<T>::type>::create();
			}
			return &Variant::PackedArrayRef<typename PackedElementOf<T>::type>::get_array_ref(p_value->_data.packed_array);
		} else {
			return p_value->_as<T>();
		}
	}
	template <typename T>
	static _FORCE_INLINE_ const T *get_ptr(const Variant *p_value) {
		constexpr VariantStorage storage = variant_storage_of(VariantTypeOf<T>::value);
		static_assert(storage != VariantStorage::NONE && storage != VariantStorage::OBJECT, "no stored value of this type");
		if constexpr (storage == VariantStorage::POOLED) {
			return p_value->_block<T>();
		} else if constexpr (storage == VariantStorage::PACKED) {
			return &get_packed<typename PackedElementOf<T>::type>(*p_value);
		} else {
			return p_value->_as<T>();
		}
	}

	// Releases what the value holds and makes it the default value of a tag
	// (zero, empty, identity; a null object for OBJECT). Table code sets a
	// result's tag with this before it writes through get_ptr.
	static void initialize(Variant *p_value, Variant::Type p_type);
	// The same for a value known to hold nothing to release, made an empty
	// container of an inline handle kind (or a handle sharing p_from's
	// container), without the dispatch on the tag.
	template <typename T, typename... From>
	static _FORCE_INLINE_ T *initialize_container(Variant *p_value, const From &...p_from) {
		static_assert(std::is_same_v<T, Array> || std::is_same_v<T, Dictionary>, "an inline container handle");
		if constexpr (std::is_same_v<T, Array> && sizeof...(From) == 1) {
			ArrayAccess::copy_construct(p_value->_data._mem, p_from...);
		} else if constexpr (std::is_same_v<T, Array>) {
			ArrayAccess::construct_empty(p_value->_data._mem);
		} else {
			memnew_placement(p_value->_data._mem, T(p_from...));
		}
		p_value->type = VariantTypeOf<T>::value;
		return p_value->_as<T>();
	}
	// As initialize, but does nothing when the tag is already the one asked
	// for (the value is kept, to be overwritten).
	static _FORCE_INLINE_ void ensure_type(Variant *p_value, Variant::Type p_type) {
		if (p_value->type != p_type) {
			initialize(p_value, p_type);
		}
	}
	// The Variant's own payload as an untyped pointer in the pointer form's
	// layout: the stored value for every tag but OBJECT, whose pointer form is
	// an `Object *` (the pointer field of the object payload).
	static void *get_opaque_pointer(Variant *p_value);
	static const void *get_opaque_pointer(const Variant *p_value);

	static _FORCE_INLINE_ const Variant::ObjData &get_object_data(const Variant &p_value) { return p_value._get_obj(); }
	// Whether a value of the tag owns something to release; a value of any
	// other tag is plain bits, copied and dropped as they are.
	static _FORCE_INLINE_ bool needs_release(Variant::Type p_type) { return Variant::needs_release[p_type]; }

	// The text of an OBJECT value: "<Object#null>", "<Freed Object>" or the
	// object's own text.
	static String object_text(const Variant &p_value);
	// The RID an OBJECT value's live object answers to "get_rid"; the empty
	// RID for no object, a freed one, or a failed call.
	static ::RID object_rid(const Variant &p_value);
};

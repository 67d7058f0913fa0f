// Access to the elements of a value by integer index: the accessors of the
// 24 indexable types in their three forms, the table that holds them, the
// lookups and the two operations on Variant.
//
// Index rules: strings, packed arrays and Array map a negative index once by
// adding the length; the fixed-size types (vectors, quaternion, colour,
// matrices) take 0 <= i < their component count and nothing else. A
// Dictionary takes any index as an int key.

#include "core/variant/variant_setget.h"

#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/transform_2d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/variant/container_type_validate.h"

namespace VariantSetGet {

IndexedAccessRecord indexed_access_table[Variant::VARIANT_MAX] = {};

// Descriptions of indexable types: Base, Elem, WRAPS (negative indices count
// from the end), size(), get() and set() with an index already in range.

// Components of the vectors, the quaternion and the colour.
template <typename T, typename E, int N>
struct ComponentIndexing {
	using Base = T;
	using Elem = E;
	static constexpr bool WRAPS = false;
	static _FORCE_INLINE_ int64_t size(const T &) { return N; }
	static _FORCE_INLINE_ E get(const T &p_base, int64_t p_index) { return p_base[int(p_index)]; }
	static _FORCE_INLINE_ void set(T &p_base, int64_t p_index, const E &p_value) { p_base[int(p_index)] = p_value; }
};

// Columns of the matrices stored by column (Transform2D, Projection).
template <typename T, typename E, int N>
struct StoredColumnIndexing {
	using Base = T;
	using Elem = E;
	static constexpr bool WRAPS = false;
	static _FORCE_INLINE_ int64_t size(const T &) { return N; }
	static _FORCE_INLINE_ E get(const T &p_base, int64_t p_index) { return p_base.columns[p_index]; }
	static _FORCE_INLINE_ void set(T &p_base, int64_t p_index, const E &p_value) { p_base.columns[p_index] = p_value; }
};

// Columns of a Basis: column i is the i-th component of each stored row.
struct BasisColumnIndexing {
	using Base = Basis;
	using Elem = Vector3;
	static constexpr bool WRAPS = false;
	static _FORCE_INLINE_ int64_t size(const Basis &) { return 3; }
	static _FORCE_INLINE_ Vector3 get(const Basis &p_base, int64_t p_index) { return p_base.get_column(int(p_index)); }
	static _FORCE_INLINE_ void set(Basis &p_base, int64_t p_index, const Vector3 &p_value) { p_base.set_column(int(p_index), p_value); }
};

// Elements of a packed array. A write gives the array its own buffer first
// when the buffer is shared outside the Variant's holder.
template <typename E>
struct PackedIndexing {
	using Base = Vector<E>;
	using Elem = E;
	static constexpr bool WRAPS = true;
	static _FORCE_INLINE_ int64_t size(const Vector<E> &p_base) { return p_base.size(); }
	static _FORCE_INLINE_ const E &get(const Vector<E> &p_base, int64_t p_index) { return p_base[p_index]; }
	static _FORCE_INLINE_ void set(Vector<E> &p_base, int64_t p_index, const E &p_value) { p_base.ptrw()[p_index] = p_value; }
};

// Maps a negative index once (when the type wraps) and tells whether the
// result is in range.
_FORCE_INLINE_ bool map_index(int64_t p_size, bool p_wraps, int64_t &r_index) {
	if (p_wraps && r_index < 0) {
		r_index += p_size;
	}
	return r_index >= 0 && r_index < p_size;
}
template <typename Desc>
_FORCE_INLINE_ bool map_index(const typename Desc::Base &p_base, int64_t &r_index) {
	return map_index(Desc::size(p_base), Desc::WRAPS, r_index);
}

// The three forms for one description. Number elements accept an int or a
// float and check the index first; other elements accept only their own type
// and check it before the index.
template <typename Desc>
struct IndexedBinder {
	using Base = typename Desc::Base;
	using Elem = typename Desc::Elem;
	using Stored = variant_storage_t<Elem>;
	static constexpr Variant::Type ELEMENT_TYPE = variant_type_of_v<Elem>;

	static void setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		Base &base = *VariantInternal::get_ptr<Base>(p_base);
		const bool number = is_number_v<Elem>;
		const bool value_ok = number ? is_number_variant(*p_value) : p_value->get_type() == ELEMENT_TYPE;
		if (!number && !value_ok) {
			*r_valid = false;
			*r_oob = false;
			return;
		}
		if (!map_index<Desc>(base, p_index)) {
			*r_valid = false;
			*r_oob = true;
			return;
		}
		if (!value_ok) {
			*r_valid = false;
			*r_oob = false;
			return;
		}
		if constexpr (is_number_v<Elem>) {
			Desc::set(base, p_index, number_from_variant<Elem>(*p_value));
		} else {
			Desc::set(base, p_index, *VariantInternal::get_ptr<Elem>(p_value));
		}
		*r_valid = true;
		*r_oob = false;
	}
	static void getter(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob) {
		const Base &base = *VariantInternal::get_ptr<Base>(p_base);
		if (!map_index<Desc>(base, p_index)) {
			*r_oob = true;
			return;
		}
		// Read before the result changes type: the result may be the base.
		const Stored element = Stored(Desc::get(base, p_index));
		VariantInternal::ensure_type(r_value, ELEMENT_TYPE);
		*VariantInternal::get_ptr<Stored>(r_value) = element;
		*r_oob = false;
	}
	static void validated_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		Base &base = *VariantInternal::get_ptr<Base>(p_base);
		if (!map_index<Desc>(base, p_index)) {
			*r_oob = true;
			return;
		}
		Desc::set(base, p_index, Elem(*VariantInternal::get_ptr<Stored>(p_value)));
		*r_oob = false;
	}
	// The pointer forms trust the caller's index; one out of range (after the
	// negative mapping) is ignored rather than written or read past the end.
	static void ptr_setter(void *p_base, int64_t p_index, const void *p_value) {
		Base &base = *static_cast<Base *>(p_base);
		if (map_index<Desc>(base, p_index)) {
			Desc::set(base, p_index, PtrArg<Elem>::convert(p_value));
		}
	}
	static void ptr_getter(const void *p_base, int64_t p_index, void *r_value) {
		const Base &base = *static_cast<const Base *>(p_base);
		if (map_index<Desc>(base, p_index)) {
			PtrArg<Elem>::encode(Desc::get(base, p_index), r_value);
		}
	}

	static IndexedAccessRecord record() {
		return IndexedAccessRecord{ setter, getter, validated_setter, getter, ptr_setter, ptr_getter, ELEMENT_TYPE, true };
	}
};

// String: one character per index. Writing an empty String removes the
// character; a longer one writes only its first character.
struct StringIndexed {
	static _FORCE_INLINE_ bool map(const String &p_string, int64_t &r_index) { return map_index(p_string.length(), true, r_index); }
	static _FORCE_INLINE_ void write(String &r_string, int64_t p_index, const String &p_value) {
		if (p_value.is_empty()) {
			r_string = r_string.erase(int(p_index), 1);
		} else {
			r_string.set(int(p_index), p_value[0]);
		}
	}
	static void setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		if (p_value->get_type() != Variant::STRING) {
			*r_valid = false;
			*r_oob = false;
			return;
		}
		validated_setter(p_base, p_index, p_value, r_oob);
		*r_valid = !*r_oob;
	}
	static void getter(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob) {
		const String &string = *VariantInternal::get_ptr<String>(p_base);
		if (!map(string, p_index)) {
			*r_oob = true;
			return;
		}
		const char32_t character = string[int(p_index)];
		*r_value = String(&character, 1);
		*r_oob = false;
	}
	static void validated_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		String &string = *VariantInternal::get_ptr<String>(p_base);
		*r_oob = !map(string, p_index);
		if (!*r_oob) {
			write(string, p_index, *VariantInternal::get_ptr<String>(p_value));
		}
	}
	static void ptr_setter(void *p_base, int64_t p_index, const void *p_value) {
		String &string = *static_cast<String *>(p_base);
		if (map(string, p_index)) {
			write(string, p_index, *static_cast<const String *>(p_value));
		}
	}
	static void ptr_getter(const void *p_base, int64_t p_index, void *r_value) {
		const String &string = *static_cast<const String *>(p_base);
		if (map(string, p_index)) {
			const char32_t character = string[int(p_index)];
			*static_cast<String *>(r_value) = String(&character, 1);
		}
	}
};

// Array: any element; a read-only Array refuses every write as out of bounds.
struct ArrayIndexed {
	static _FORCE_INLINE_ bool map(const Array &p_array, int64_t &r_index) { return map_index(p_array.size(), true, r_index); }
	static void setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		Array &array = *VariantInternal::get_ptr<Array>(p_base);
		if (array.is_read_only() || !map(array, p_index)) {
			*r_valid = false;
			*r_oob = true;
			return;
		}
		// A typed Array that refuses the value (after printing why) leaves
		// the element, and the write is reported as not done.
		Variant converted;
		const Variant *value = array.get_typing().validate(*p_value, "set", converted);
		*r_oob = false;
		*r_valid = value != nullptr;
		if (value) {
			array.set(int(p_index), *value);
		}
	}
	static void getter(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob) {
		const Array &array = *VariantInternal::get_ptr<Array>(p_base);
		if (!map(array, p_index)) {
			*r_oob = true;
			return;
		}
		if (r_value == p_base) {
			// Copied first: assigning to the Variant that holds the Array may
			// release the Array.
			const Variant element = array[int(p_index)];
			*r_value = element;
		} else {
			*r_value = array[int(p_index)];
		}
		*r_oob = false;
	}
	static void validated_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		Array &array = *VariantInternal::get_ptr<Array>(p_base);
		*r_oob = array.is_read_only() || !map(array, p_index);
		if (!*r_oob) {
			array.set(int(p_index), *p_value);
		}
	}
	static void ptr_setter(void *p_base, int64_t p_index, const void *p_value) {
		Array &array = *static_cast<Array *>(p_base);
		if (map(array, p_index)) {
			array.set(int(p_index), *static_cast<const Variant *>(p_value));
		}
	}
	static void ptr_getter(const void *p_base, int64_t p_index, void *r_value) {
		const Array &array = *static_cast<const Array *>(p_base);
		if (map(array, p_index)) {
			*static_cast<Variant *>(r_value) = array[int(p_index)];
		}
	}
};

// Dictionary: the index is an int key.
struct DictionaryIndexed {
	static void setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		Dictionary &dictionary = *VariantInternal::get_ptr<Dictionary>(p_base);
		*r_valid = dictionary.set(Variant(p_index), *p_value);
		*r_oob = dictionary.is_read_only();
	}
	static void getter(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob) {
		const Dictionary &dictionary = *VariantInternal::get_ptr<Dictionary>(p_base);
		const Variant *found = dictionary.getptr(Variant(p_index));
		*r_oob = found == nullptr;
		if (found) {
			const Variant element = *found;
			*r_value = element;
		}
	}
	static void validated_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		Dictionary &dictionary = *VariantInternal::get_ptr<Dictionary>(p_base);
		dictionary.set(Variant(p_index), *p_value);
		*r_oob = dictionary.is_read_only();
	}
	static void ptr_setter(void *p_base, int64_t p_index, const void *p_value) {
		static_cast<Dictionary *>(p_base)->set(Variant(p_index), *static_cast<const Variant *>(p_value));
	}
	static void ptr_getter(const void *p_base, int64_t p_index, void *r_value) {
		// A missing key (outside the caller's promise) reads as Nil.
		*static_cast<Variant *>(r_value) = static_cast<const Dictionary *>(p_base)->get_valid(Variant(p_index));
	}
};

template <typename Hand>
IndexedAccessRecord hand_record(Variant::Type p_element_type) {
	return IndexedAccessRecord{ Hand::setter, Hand::getter, Hand::validated_setter, Hand::getter, Hand::ptr_setter, Hand::ptr_getter, p_element_type, true };
}

template <typename Desc>
void register_indexed(Variant::Type p_type) {
	indexed_access_table[p_type] = IndexedBinder<Desc>::record();
}

} // namespace VariantSetGet

void Variant::register_indexed_keyed_access() {
	using namespace VariantSetGet;
	indexed_access_table[STRING] = hand_record<StringIndexed>(STRING);
	register_indexed<ComponentIndexing<Vector2, float, 2>>(VECTOR2);
	register_indexed<ComponentIndexing<Vector2i, int32_t, 2>>(VECTOR2I);
	register_indexed<ComponentIndexing<Vector3, float, 3>>(VECTOR3);
	register_indexed<ComponentIndexing<Vector3i, int32_t, 3>>(VECTOR3I);
	register_indexed<ComponentIndexing<Vector4, float, 4>>(VECTOR4);
	register_indexed<ComponentIndexing<Vector4i, int32_t, 4>>(VECTOR4I);
	register_indexed<ComponentIndexing<Quaternion, float, 4>>(QUATERNION);
	register_indexed<ComponentIndexing<Color, float, 4>>(COLOR);
	register_indexed<StoredColumnIndexing<Transform2D, Vector2, 3>>(TRANSFORM2D);
	register_indexed<BasisColumnIndexing>(BASIS);
	register_indexed<StoredColumnIndexing<Projection, Vector4, 4>>(PROJECTION);
	register_indexed<PackedIndexing<uint8_t>>(PACKED_BYTE_ARRAY);
	register_indexed<PackedIndexing<int32_t>>(PACKED_INT32_ARRAY);
	register_indexed<PackedIndexing<int64_t>>(PACKED_INT64_ARRAY);
	register_indexed<PackedIndexing<float>>(PACKED_FLOAT32_ARRAY);
	register_indexed<PackedIndexing<double>>(PACKED_FLOAT64_ARRAY);
	register_indexed<PackedIndexing<Vector2>>(PACKED_VECTOR2_ARRAY);
	register_indexed<PackedIndexing<Vector3>>(PACKED_VECTOR3_ARRAY);
	register_indexed<PackedIndexing<String>>(PACKED_STRING_ARRAY);
	register_indexed<PackedIndexing<Color>>(PACKED_COLOR_ARRAY);
	register_indexed<PackedIndexing<Vector4>>(PACKED_VECTOR4_ARRAY);
	indexed_access_table[ARRAY] = hand_record<ArrayIndexed>(NIL);
	indexed_access_table[DICTIONARY] = hand_record<DictionaryIndexed>(NIL);
	VariantSetGet::register_keyed_access();
}

void Variant::set_indexed(int64_t p_index, const Variant &p_value, bool &r_valid, bool &r_oob) {
	const VariantSetGet::IndexedAccessRecord &record = VariantSetGet::indexed_access_table[type];
	if (!record.registered) {
		r_valid = false;
		r_oob = false;
		return;
	}
	record.setter(this, p_index, &p_value, &r_valid, &r_oob);
}

Variant Variant::get_indexed(int64_t p_index, bool &r_valid, bool &r_oob) const {
	Variant result;
	const VariantSetGet::IndexedAccessRecord &record = VariantSetGet::indexed_access_table[type];
	if (!record.registered) {
		r_valid = false;
		r_oob = false;
		return result;
	}
	record.getter(this, p_index, &result, &r_oob);
	r_valid = !r_oob;
	return result;
}

Variant::Type Variant::get_indexed_element_type(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	return VariantSetGet::indexed_access_table[p_type].element_type;
}

Variant::ValidatedIndexedSetter Variant::get_member_validated_indexed_setter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return VariantSetGet::indexed_access_table[p_type].validated_setter;
}

Variant::ValidatedIndexedGetter Variant::get_member_validated_indexed_getter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return VariantSetGet::indexed_access_table[p_type].validated_getter;
}

Variant::PTRIndexedSetter Variant::get_member_ptr_indexed_setter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return VariantSetGet::indexed_access_table[p_type].ptr_setter;
}

Variant::PTRIndexedGetter Variant::get_member_ptr_indexed_getter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return VariantSetGet::indexed_access_table[p_type].ptr_getter;
}

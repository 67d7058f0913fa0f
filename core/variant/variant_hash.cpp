// Variant hashing and comparison: the 32-bit hash, value equality consistent
// with it, identity equality, the total order for sorting and the forms that
// take String and StringName as one kind of text.

#include "core/variant/variant.h"

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector4.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/variant_internal.h"

namespace variant_hash {

// Murmur steps over the canonical bits of consecutive floats.
uint32_t floats(const float *p_values, int p_count, uint32_t p_hash = HASH_MURMUR3_SEED) {
	for (int i = 0; i < p_count; i++) {
		p_hash = hash_murmur3_one_float(p_values[i], p_hash);
	}
	return p_hash;
}

uint32_t ints(const int32_t *p_values, int p_count) {
	uint32_t h = HASH_MURMUR3_SEED;
	for (int i = 0; i < p_count; i++) {
		h = hash_murmur3_one_32((uint32_t)p_values[i], h);
	}
	return hash_fmix32(h);
}

// The hash of an empty packed array of raw elements: two steps of a zero
// word from the seed, unfinalised.
constexpr uint32_t EMPTY_RAW = 546098158;
constexpr uint32_t EMPTY_FLOAT32 = 873697370;

template <typename T>
uint32_t raw_buffer(const Variant &p_value) {
	const Vector<T> &array = VariantInternal::get_packed<T>(p_value);
	if (array.is_empty()) {
		return EMPTY_RAW;
	}
	return hash_murmur3_buffer(array.ptr(), (int)(array.size() * sizeof(T)));
}

// Packed arrays of float vectors and colours: every component of every
// element in order, then finalised; the seed itself when empty.
template <typename T, int N>
uint32_t float_elements(const Variant &p_value) {
	const Vector<T> &array = VariantInternal::get_packed<T>(p_value);
	if (array.is_empty()) {
		return HASH_MURMUR3_SEED;
	}
	uint32_t h = HASH_MURMUR3_SEED;
	for (int64_t i = 0; i < array.size(); i++) {
		h = floats(reinterpret_cast<const float *>(&array[i]), N, h);
	}
	return hash_fmix32(h);
}

// Component-wise identical comparison (equal or both NaN) of float elements.
bool same_floats(const float *p_a, const float *p_b, int p_count) {
	for (int i = 0; i < p_count; i++) {
		if (!(p_a[i] == p_b[i] || (p_a[i] != p_a[i] && p_b[i] != p_b[i]))) {
			return false;
		}
	}
	return true;
}

template <typename T, int N>
bool same_float_elements(const Variant &p_a, const Variant &p_b) {
	const Vector<T> &a = VariantInternal::get_packed<T>(p_a);
	const Vector<T> &b = VariantInternal::get_packed<T>(p_b);
	if (a.size() != b.size()) {
		return false;
	}
	for (int64_t i = 0; i < a.size(); i++) {
		if (!same_floats(reinterpret_cast<const float *>(&a[i]), reinterpret_cast<const float *>(&b[i]), N)) {
			return false;
		}
	}
	return true;
}

bool same_doubles(const Variant &p_a, const Variant &p_b) {
	const Vector<double> &a = VariantInternal::get_packed<double>(p_a);
	const Vector<double> &b = VariantInternal::get_packed<double>(p_b);
	if (a.size() != b.size()) {
		return false;
	}
	for (int64_t i = 0; i < a.size(); i++) {
		if (!(a[i] == b[i] || (a[i] != a[i] && b[i] != b[i]))) {
			return false;
		}
	}
	return true;
}

// The truth of an operator's result; an invalid evaluation is false.
bool evaluate_truth(Variant::Operator p_op, const Variant &p_a, const Variant &p_b) {
	Variant result;
	bool valid = false;
	Variant::evaluate(p_op, p_a, p_b, result, valid);
	return valid && !result.is_zero();
}

} // namespace variant_hash

uint32_t Variant::recursive_hash(int p_recursion_count) const {
	using namespace variant_hash;
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
		case RID:
			return hash_one_uint64((uint64_t)_data._int);
		case FLOAT:
			return hash_murmur3_one_double(_data._float);
		case STRING:
			return _as<String>()->hash();
		case VECTOR2:
		case VECTOR3:
		case RECT2:
		case VECTOR4:
		case PLANE:
		case QUATERNION:
		case COLOR: {
			const int count = (type == VECTOR2) ? 2 : (type == VECTOR3 ? 3 : 4);
			return hash_fmix32(floats(_as<float>(), count));
		}
		case VECTOR2I:
			return ints(_as<int32_t>(), 2);
		case VECTOR3I:
			return ints(_as<int32_t>(), 3);
		case RECT2I:
		case VECTOR4I:
			return ints(_as<int32_t>(), 4);
		case TRANSFORM2D:
		case AABB:
			return hash_fmix32(floats(_block<float>(), 6));
		case BASIS:
			return hash_fmix32(floats(_block<float>(), 9));
		case TRANSFORM3D:
			return hash_fmix32(floats(_block<float>(), 12));
		case PROJECTION:
			return hash_fmix32(floats(_block<float>(), 16));
		case STRING_NAME:
			return _as<StringName>()->hash();
		case NODE_PATH:
			return _as<NodePath>()->hash();
		case OBJECT:
			return hash_one_uint64((uint64_t)(uintptr_t)_get_obj().obj);
		case CALLABLE:
			return _as<Callable>()->hash();
		case SIGNAL: {
			const Signal &signal = *_as<Signal>();
			uint32_t h = signal.get_name().hash();
			h = hash_murmur3_one_32((uint32_t)signal.get_object_id(), h);
			return hash_murmur3_one_32((uint32_t)(signal.get_object_id() >> 32), h);
		}
		case DICTIONARY:
			return _as<Dictionary>()->recursive_hash(p_recursion_count);
		case ARRAY:
			return _as<Array>()->recursive_hash(p_recursion_count);
		case PACKED_BYTE_ARRAY:
			return raw_buffer<uint8_t>(*this);
		case PACKED_INT32_ARRAY:
			return raw_buffer<int32_t>(*this);
		case PACKED_INT64_ARRAY:
			return raw_buffer<int64_t>(*this);
		case PACKED_FLOAT32_ARRAY: {
			const Vector<float> &array = VariantInternal::get_packed<float>(*this);
			if (array.is_empty()) {
				return EMPTY_FLOAT32;
			}
			return hash_fmix32(floats(array.ptr(), (int)array.size()));
		}
		case PACKED_FLOAT64_ARRAY: {
			const Vector<double> &array = VariantInternal::get_packed<double>(*this);
			if (array.is_empty()) {
				return EMPTY_RAW;
			}
			uint32_t h = HASH_MURMUR3_SEED;
			for (int64_t i = 0; i < array.size(); i++) {
				h = hash_murmur3_one_double(array[i], h);
			}
			return hash_fmix32(h);
		}
		case PACKED_STRING_ARRAY: {
			const Vector<String> &array = VariantInternal::get_packed<String>(*this);
			if (array.is_empty()) {
				return HASH_MURMUR3_SEED;
			}
			uint32_t h = HASH_MURMUR3_SEED;
			for (int64_t i = 0; i < array.size(); i++) {
				h = hash_murmur3_one_32(array[i].hash(), h);
			}
			return hash_fmix32(h);
		}
		case PACKED_VECTOR2_ARRAY:
			return float_elements<Vector2, 2>(*this);
		case PACKED_VECTOR3_ARRAY:
			return float_elements<Vector3, 3>(*this);
		case PACKED_COLOR_ARRAY:
			return float_elements<Color, 4>(*this);
		case PACKED_VECTOR4_ARRAY:
			return float_elements<Vector4, 4>(*this);
		default:
			// NIL and unknown tags.
			return 0;
	}
}

bool Variant::deep_equal(const Variant &p_other, int p_recursion_count, bool p_semantic) const {
	using namespace variant_hash;
	if (type != p_other.type) {
		return false;
	}
	switch (type) {
		case INT:
		case STRING_NAME:
			return _data._int == p_other._data._int;
		case FLOAT: {
			const double a = _data._float;
			const double b = p_other._data._float;
			return a == b || (p_semantic && a != a && b != b);
		}
		case STRING:
			return *_as<String>() == *p_other._as<String>();
		case VECTOR2:
			return same_floats(_as<float>(), p_other._as<float>(), 2);
		case VECTOR3:
			return same_floats(_as<float>(), p_other._as<float>(), 3);
		case RECT2:
		case VECTOR4:
		case PLANE:
		case QUATERNION:
		case COLOR:
			return same_floats(_as<float>(), p_other._as<float>(), 4);
		case TRANSFORM2D:
		case AABB:
			return same_floats(_block<float>(), p_other._block<float>(), 6);
		case BASIS:
			return same_floats(_block<float>(), p_other._block<float>(), 9);
		case TRANSFORM3D:
			return same_floats(_block<float>(), p_other._block<float>(), 12);
		case PROJECTION:
			return same_floats(_block<float>(), p_other._block<float>(), 16);
		case VECTOR2I:
			return memcmp(_data._mem, p_other._data._mem, 8) == 0;
		case VECTOR3I:
			return memcmp(_data._mem, p_other._data._mem, 12) == 0;
		case RECT2I:
		case VECTOR4I:
			return memcmp(_data._mem, p_other._data._mem, 16) == 0;
		case DICTIONARY:
			return _as<Dictionary>()->recursive_equal(*p_other._as<Dictionary>(), p_recursion_count + 1);
		case ARRAY:
			return _as<Array>()->recursive_equal(*p_other._as<Array>(), p_recursion_count + 1);
		case PACKED_FLOAT32_ARRAY:
			return same_float_elements<float, 1>(*this, p_other);
		case PACKED_FLOAT64_ARRAY:
			return same_doubles(*this, p_other);
		case PACKED_VECTOR2_ARRAY:
			return same_float_elements<Vector2, 2>(*this, p_other);
		case PACKED_VECTOR3_ARRAY:
			return same_float_elements<Vector3, 3>(*this, p_other);
		case PACKED_COLOR_ARRAY:
			return same_float_elements<Color, 4>(*this, p_other);
		case PACKED_VECTOR4_ARRAY:
			return same_float_elements<Vector4, 4>(*this, p_other);
		default:
			return evaluate_truth(OP_EQUAL, *this, p_other);
	}
}

bool Variant::identity_equal(const Variant &p_other) const {
	if (type != p_other.type) {
		return false;
	}
	switch (type) {
		case OBJECT:
			return _get_obj().id == p_other._get_obj().id;
		case DICTIONARY:
			return _as<Dictionary>()->is_same_instance(*p_other._as<Dictionary>());
		case ARRAY:
			return _as<Array>()->is_same_instance(*p_other._as<Array>());
		default:
			if (VariantInternal::is_packed(type)) {
				return _data.packed_array == p_other._data.packed_array;
			}
			return deep_equal(p_other, 0, true);
	}
}

bool Variant::operator<(const Variant &p_other) const {
	if (type != p_other.type) {
		return type < p_other.type;
	}
	return variant_hash::evaluate_truth(OP_LESS, *this, p_other);
}

bool Variant::operator==(const Variant &p_other) const {
	return deep_equal(p_other, 0, true);
}

bool Variant::string_like_equal(const Variant &p_other) const {
	if (deep_equal(p_other, 0, true)) {
		return true;
	}
	const Variant *name = nullptr;
	const Variant *string = nullptr;
	if (type == STRING_NAME && p_other.type == STRING) {
		name = this;
		string = &p_other;
	} else if (type == STRING && p_other.type == STRING_NAME) {
		name = &p_other;
		string = this;
	} else {
		return false;
	}
	const StringName &n = *name->_as<StringName>();
	const String &s = *string->_as<String>();
	if (n.is_empty()) {
		return s.is_empty();
	}
	return String(n) == s;
}

bool Variant::string_like_less(const Variant &p_other) const {
	const bool this_text = type == STRING || type == STRING_NAME;
	const bool other_text = p_other.type == STRING || p_other.type == STRING_NAME;
	if (!this_text || !other_text) {
		return *this < p_other;
	}
	// Both texts are read in place: sorting keys compares each many times.
	const char32_t *l = type == STRING ? _as<String>()->ptr() : _as<StringName>()->text_ptr();
	const char32_t *r = p_other.type == STRING ? p_other._as<String>()->ptr() : p_other._as<StringName>()->text_ptr();
	static const char32_t empty[1] = { 0 };
	l = l ? l : empty;
	r = r ? r : empty;
	while (*l != 0 && *l == *r) {
		l++;
		r++;
	}
	return (uint32_t)*l < (uint32_t)*r;
}

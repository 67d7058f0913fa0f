#include "core/variant/variant.h"

#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"

#include <cstring>

const bool Variant::needs_release[VARIANT_MAX] = {
	false, // NIL
	false, // BOOL
	false, // INT
	false, // FLOAT
	true, // STRING
	false, // VECTOR2
	false, // VECTOR2I
	false, // RECT2
	false, // RECT2I
	false, // VECTOR3
	false, // VECTOR3I
	true, // TRANSFORM2D
	false, // VECTOR4
	false, // VECTOR4I
	false, // PLANE
	false, // QUATERNION
	true, // AABB
	true, // BASIS
	true, // TRANSFORM3D
	true, // PROJECTION
	false, // COLOR
	true, // STRING_NAME
	true, // NODE_PATH
	false, // RID
	true, // OBJECT
	true, // CALLABLE
	true, // SIGNAL
	true, // DICTIONARY
	true, // ARRAY
	true, // PACKED_BYTE_ARRAY
	true, // PACKED_INT32_ARRAY
	true, // PACKED_INT64_ARRAY
	true, // PACKED_FLOAT32_ARRAY
	true, // PACKED_FLOAT64_ARRAY
	true, // PACKED_STRING_ARRAY
	true, // PACKED_VECTOR2_ARRAY
	true, // PACKED_VECTOR3_ARRAY
	true, // PACKED_COLOR_ARRAY
	true, // PACKED_VECTOR4_ARRAY
};

String Variant::get_type_name(Type p_type) {
	static const char *const names[VARIANT_MAX] = {
		"Nil",
		"bool",
		"int",
		"float",
		"String",
		"Vector2",
		"Vector2i",
		"Rect2",
		"Rect2i",
		"Vector3",
		"Vector3i",
		"Transform2D",
		"Vector4",
		"Vector4i",
		"Plane",
		"Quaternion",
		"AABB",
		"Basis",
		"Transform3D",
		"Projection",
		"Color",
		"StringName",
		"NodePath",
		"RID",
		"Object",
		"Callable",
		"Signal",
		"Dictionary",
		"Array",
		"PackedByteArray",
		"PackedInt32Array",
		"PackedInt64Array",
		"PackedFloat32Array",
		"PackedFloat64Array",
		"PackedStringArray",
		"PackedVector2Array",
		"PackedVector3Array",
		"PackedColorArray",
		"PackedVector4Array",
	};
	if (p_type < 0 || p_type >= VARIANT_MAX) {
		return String();
	}
	return String(names[p_type]);
}

void Variant::_clear_internal() {
	switch (type) {
		case STRING:
			_string_ptr()->~String();
			break;
		case ARRAY:
			_array_ptr()->~Array();
			break;
		default:
			break;
	}
}

void Variant::copy_from(const Variant &p_other) {
	if (this == &p_other) {
		return;
	}
	clear();
	type = p_other.type;
	if (type < 0 || type >= VARIANT_MAX) {
		return;
	}
	if (!needs_release[type]) {
		// Plain bits: the payload as it is.
		_data = p_other._data;
		return;
	}
	switch (type) {
		case STRING:
			memnew_placement(_data._mem, String(*p_other._string_ptr()));
			break;
		case ARRAY:
			memnew_placement(_data._mem, Array(*p_other._array_ptr()));
			break;
		default:
			break;
	}
}

Variant &Variant::operator=(const Variant &p_other) {
	if (this == &p_other) {
		return *this;
	}
	if (type == p_other.type) {
		// Same kind: assign in place.
		switch (type) {
			case STRING:
				*_string_ptr() = *p_other._string_ptr();
				return *this;
			case ARRAY:
				*_array_ptr() = *p_other._array_ptr();
				return *this;
			default:
				break;
		}
	}
	copy_from(p_other);
	return *this;
}

Variant &Variant::operator=(Variant &&p_other) {
	if (this == &p_other) {
		return *this;
	}
	clear();
	type = p_other.type;
	_data = p_other._data;
	p_other.type = NIL;
	return *this;
}

bool Variant::is_zero() const {
	switch (type) {
		case NIL:
			return true;
		case BOOL:
			return !_data._bool;
		case INT:
			return _data._int == 0;
		case FLOAT:
			return _data._float == 0.0;
		case STRING:
			return _string_ptr()->is_empty();
		case ARRAY:
			return _array_ptr()->is_empty();
		default:
			if (variant_vector_size(type)) {
				// Exact comparisons: a NaN component is not zero.
				const Vector4 v = *this;
				return v.x == 0 && v.y == 0 && v.z == 0 && v.w == 0;
			}
			return false;
	}
}

int variant_vector_size(Variant::Type p_type) {
	switch (p_type) {
		case Variant::VECTOR2:
		case Variant::VECTOR2I:
			return 2;
		case Variant::VECTOR3:
		case Variant::VECTOR3I:
			return 3;
		case Variant::VECTOR4:
		case Variant::VECTOR4I:
			return 4;
		default:
			return 0;
	}
}

namespace variant_vectors {

bool is_integer_vector(Variant::Type p_type) {
	return p_type == Variant::VECTOR2I || p_type == Variant::VECTOR3I || p_type == Variant::VECTOR4I;
}

} // namespace variant_vectors

Variant::Variant(const Vector2 &p_vector) { _store_bits(VECTOR2, p_vector); }
Variant::Variant(const Vector2i &p_vector) { _store_bits(VECTOR2I, p_vector); }
Variant::Variant(const Vector3 &p_vector) { _store_bits(VECTOR3, p_vector); }
Variant::Variant(const Vector3i &p_vector) { _store_bits(VECTOR3I, p_vector); }
Variant::Variant(const Vector4 &p_vector) { _store_bits(VECTOR4, p_vector); }
Variant::Variant(const Vector4i &p_vector) { _store_bits(VECTOR4I, p_vector); }
Variant::operator Vector4() const {
	const bool integer = variant_vectors::is_integer_vector(type);
	const int count = variant_vector_size(type);
	real_t c[4] = { 0, 0, 0, 0 };
	for (int i = 0; i < count; i++) {
		if (integer) {
			int32_t v;
			memcpy(&v, _data._mem + i * sizeof(int32_t), sizeof(v));
			c[i] = (real_t)v;
		} else {
			memcpy(&c[i], _data._mem + i * sizeof(real_t), sizeof(real_t));
		}
	}
	return Vector4(c[0], c[1], c[2], c[3]);
}

int64_t Variant::_to_int64() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return _data._int;
		case FLOAT: {
			// Truncate toward zero; values outside the 64-bit range saturate
			// instead of being undefined.
			const double d = _data._float;
			if (!(d == d)) {
				return 0;
			}
			if (d >= 9223372036854775807.0) {
				return INT64_MAX;
			}
			if (d <= -9223372036854775808.0) {
				return INT64_MIN;
			}
			return (int64_t)d;
		}
		case STRING:
			return _string_ptr()->to_int();
		default:
			return 0;
	}
}

double Variant::_to_double() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1.0 : 0.0;
		case INT:
			return (double)_data._int;
		case FLOAT:
			return _data._float;
		case STRING:
			return _string_ptr()->to_float();
		default:
			return 0.0;
	}
}

String Variant::stringify(int p_recursion_count) const {
	switch (type) {
		case NIL:
			return "<null>";
		case BOOL:
			return _data._bool ? "true" : "false";
		case INT:
			return String::num_int64(_data._int);
		case FLOAT:
			return String::num_real(_data._float, true);
		case STRING:
			return *_string_ptr();
		case ARRAY: {
			ERR_FAIL_COND_V_MSG(p_recursion_count > 100, "[...]", "Maximum array recursion reached!");
			const Array &array = *_array_ptr();
			String text = "[";
			for (int i = 0; i < array.size(); i++) {
				if (i > 0) {
					text += ", ";
				}
				text += stringify_element(array[i], p_recursion_count + 1);
			}
			text += "]";
			return text;
		}
		default:
			if (variant_vector_size(type)) {
				return _vector_text();
			}
			return "<" + get_type_name(type) + ">";
	}
}

String Variant::_vector_text() const {
	// Float components in their integral-aware form with ".0", integer
	// components in decimal.
	const bool integer = variant_vectors::is_integer_vector(type);
	const int count = variant_vector_size(type);
	String text = "(";
	for (int i = 0; i < count; i++) {
		if (i > 0) {
			text += ", ";
		}
		if (integer) {
			int32_t v;
			memcpy(&v, _data._mem + i * sizeof(int32_t), sizeof(v));
			text += String::num_int64(v);
		} else {
			real_t v;
			memcpy(&v, _data._mem + i * sizeof(real_t), sizeof(v));
			text += String::num_real(v, true);
		}
	}
	text += ")";
	return text;
}

Variant::operator Array() const {
	if (type == ARRAY) {
		return *_array_ptr();
	}
	return Array();
}

String stringify_element(const Variant &p_value, int p_recursion_count) {
	const String text = p_value.stringify(p_recursion_count);
	if (p_value.get_type() == Variant::STRING) {
		return text.c_escape().quote();
	}
	return text;
}

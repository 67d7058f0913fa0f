// Variant conversions: every target accepts a fixed set of source kinds and
// gives its fallback value for any other. None reports by itself.

#include "core/variant/variant.h"

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/variant/variant_internal.h"

#include <cstring>

namespace variant_convert {

// Truncation toward zero into a signed 64-bit integer; values outside the
// range saturate and NaN gives 0 instead of being undefined.
int64_t truncate64(double p_value) {
	return Math::truncate_to_int64(p_value);
}

// The same into a signed 32-bit integer.
int32_t truncate32(double p_value) {
	return Math::truncate_to_int32(p_value);
}

bool is_float_vector(Variant::Type p_type) {
	return p_type == Variant::VECTOR2 || p_type == Variant::VECTOR3 || p_type == Variant::VECTOR4;
}

bool is_int_vector(Variant::Type p_type) {
	return p_type == Variant::VECTOR2I || p_type == Variant::VECTOR3I || p_type == Variant::VECTOR4I;
}

// The components of any vector kind as doubles (missing ones 0); false for
// other kinds.
bool vector_components(const Variant &p_value, double r_c[4]) {
	r_c[0] = r_c[1] = r_c[2] = r_c[3] = 0;
	const int count = variant_vector_size(p_value.get_type());
	if (count == 0) {
		return false;
	}
	for (int i = 0; i < count; i++) {
		if (is_int_vector(p_value.get_type())) {
			r_c[i] = (&VariantInternal::get_inline<int32_t>(p_value))[i];
		} else {
			r_c[i] = (&VariantInternal::get_inline<float>(p_value))[i];
		}
	}
	return true;
}

Projection projection_from_basis(const Basis &p_basis, const Vector3 &p_origin) {
	Projection p;
	for (int c = 0; c < 3; c++) {
		const Vector3 column = p_basis.get_column(c);
		p.columns[c] = Vector4(column.x, column.y, column.z, 0);
	}
	p.columns[3] = Vector4(p_origin.x, p_origin.y, p_origin.z, 1);
	return p;
}

Transform3D transform_from_2d(const Transform2D &p_t) {
	Transform3D t;
	t.basis.rows[0] = Vector3(p_t.columns[0].x, p_t.columns[1].x, 0);
	t.basis.rows[1] = Vector3(p_t.columns[0].y, p_t.columns[1].y, 0);
	t.basis.rows[2] = Vector3(0, 0, 1);
	t.origin = Vector3(p_t.columns[2].x, p_t.columns[2].y, 0);
	return t;
}

// A temporary Variant of a packed array element's kind.
template <typename T>
Variant element(const T &p_value) {
	return Variant(p_value);
}

// One conversion for all ten packed targets: from an Array or another packed
// kind element by element; the same kind shares the buffer.
template <typename T, typename Conv>
Vector<T> packed(const Variant &p_value, Variant::Type p_own, Conv p_conv) {
	Vector<T> result;
	const Variant::Type type = p_value.get_type();
	if (type == p_own) {
		return VariantInternal::get_packed<T>(p_value);
	}
	if (type == Variant::ARRAY) {
		const Array array = VariantInternal::get_inline<Array>(p_value);
		result.resize(array.size());
		T *w = result.ptrw();
		for (int i = 0; i < array.size(); i++) {
			const Variant temporary = array[i];
			w[i] = p_conv(temporary);
		}
		return result;
	}
	if (type >= Variant::PACKED_BYTE_ARRAY && type <= Variant::PACKED_VECTOR4_ARRAY) {
		const Array array = p_value; // Elements as Variants of their kind.
		result.resize(array.size());
		T *w = result.ptrw();
		for (int i = 0; i < array.size(); i++) {
			w[i] = p_conv(array[i]);
		}
	}
	return result;
}

template <typename T>
void fill_array(Array &r_array, const Vector<T> &p_from) {
	r_array.resize((int)p_from.size());
	for (int64_t i = 0; i < p_from.size(); i++) {
		r_array[(int)i] = element(p_from[i]);
	}
}

} // namespace variant_convert

int64_t Variant::_to_int64() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return _data._int;
		case FLOAT:
			return variant_convert::truncate64(_data._float);
		case STRING:
			return _as<String>()->to_int();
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
			return _as<String>()->is_empty() ? 0.0 : _as<String>()->to_float();
		default:
			return 0.0;
	}
}

Variant::operator int32_t() const {
	if (type == FLOAT) {
		return variant_convert::truncate32(_data._float);
	}
	return (int32_t)_to_int64();
}

Variant::operator uint64_t() const {
	if (type == FLOAT && _data._float >= 9223372036854775808.0 && _data._float < 18446744073709551616.0) {
		return (uint64_t)_data._float;
	}
	return (uint64_t)_to_int64();
}

Variant::operator uint32_t() const {
	return (uint32_t)_to_int64();
}

Variant::operator uint16_t() const {
	return (uint16_t)operator int32_t();
}

Variant::operator uint8_t() const {
	return (uint8_t)operator int32_t();
}

Variant::operator float() const {
	return (float)_to_double();
}

Variant::operator StringName() const {
	if (type == STRING_NAME) {
		return *_as<StringName>();
	}
	if (type == STRING) {
		return StringName(*_as<String>());
	}
	return StringName();
}

Variant::operator NodePath() const {
	if (type == NODE_PATH) {
		return *_as<NodePath>();
	}
	if (type == STRING) {
		return NodePath(*_as<String>());
	}
	return NodePath();
}

Variant::operator Vector2() const {
	double c[4];
	variant_convert::vector_components(*this, c);
	return Vector2((real_t)c[0], (real_t)c[1]);
}

Variant::operator Vector2i() const {
	double c[4];
	variant_convert::vector_components(*this, c);
	return Vector2i(variant_convert::truncate32(c[0]), variant_convert::truncate32(c[1]));
}

Variant::operator Vector3() const {
	double c[4];
	variant_convert::vector_components(*this, c);
	return Vector3((real_t)c[0], (real_t)c[1], (real_t)c[2]);
}

Variant::operator Vector3i() const {
	double c[4];
	variant_convert::vector_components(*this, c);
	return Vector3i(variant_convert::truncate32(c[0]), variant_convert::truncate32(c[1]), variant_convert::truncate32(c[2]));
}

Variant::operator Vector4() const {
	double c[4];
	variant_convert::vector_components(*this, c);
	return Vector4((real_t)c[0], (real_t)c[1], (real_t)c[2], (real_t)c[3]);
}

Variant::operator Vector4i() const {
	double c[4];
	variant_convert::vector_components(*this, c);
	return Vector4i(variant_convert::truncate32(c[0]), variant_convert::truncate32(c[1]), variant_convert::truncate32(c[2]), variant_convert::truncate32(c[3]));
}

Variant::operator Rect2() const {
	if (type == RECT2) {
		return *_as<Rect2>();
	}
	if (type == RECT2I) {
		const int32_t *v = _as<int32_t>();
		return Rect2((real_t)v[0], (real_t)v[1], (real_t)v[2], (real_t)v[3]);
	}
	return Rect2();
}

Variant::operator Rect2i() const {
	if (type == RECT2I) {
		return *_as<Rect2i>();
	}
	if (type == RECT2) {
		const float *v = _as<float>();
		using variant_convert::truncate32;
		return Rect2i(truncate32(v[0]), truncate32(v[1]), truncate32(v[2]), truncate32(v[3]));
	}
	return Rect2i();
}

Variant::operator Plane() const {
	return type == PLANE ? *_as<Plane>() : Plane();
}

Variant::operator Quaternion() const {
	switch (type) {
		case QUATERNION:
			return *_as<Quaternion>();
		case BASIS:
			return _block<Basis>()->get_quaternion();
		case TRANSFORM3D:
			return _block<Transform3D>()->basis.get_quaternion();
		default:
			return Quaternion();
	}
}

Variant::operator ::AABB() const {
	return type == AABB ? *_block<::AABB>() : ::AABB();
}

Variant::operator Basis() const {
	switch (type) {
		case BASIS:
			return *_block<Basis>();
		case TRANSFORM3D:
			return _block<Transform3D>()->basis;
		case QUATERNION:
			return Basis(*_as<Quaternion>());
		default:
			return Basis();
	}
}

Variant::operator Transform2D() const {
	if (type == TRANSFORM2D) {
		return *_block<Transform2D>();
	}
	if (type == TRANSFORM3D) {
		const Transform3D &t = *_block<Transform3D>();
		const Vector3 x = t.basis.get_column(0);
		const Vector3 y = t.basis.get_column(1);
		return Transform2D(x.x, x.y, y.x, y.y, t.origin.x, t.origin.y);
	}
	return Transform2D();
}

Variant::operator Transform3D() const {
	switch (type) {
		case TRANSFORM3D:
			return *_block<Transform3D>();
		case BASIS:
			return Transform3D(*_block<Basis>(), Vector3());
		case QUATERNION:
			return Transform3D(Basis(*_as<Quaternion>()), Vector3());
		case TRANSFORM2D:
			return variant_convert::transform_from_2d(*_block<Transform2D>());
		case PROJECTION: {
			const Projection &p = *_block<Projection>();
			Transform3D t;
			for (int r = 0; r < 3; r++) {
				for (int c = 0; c < 3; c++) {
					t.basis.rows[r][c] = p.columns[c][r];
				}
			}
			t.origin = Vector3(p.columns[3].x, p.columns[3].y, p.columns[3].z);
			return t;
		}
		default:
			return Transform3D();
	}
}

Variant::operator Projection() const {
	switch (type) {
		case PROJECTION:
			return *_block<Projection>();
		case TRANSFORM3D:
			return variant_convert::projection_from_basis(_block<Transform3D>()->basis, _block<Transform3D>()->origin);
		case BASIS:
			return variant_convert::projection_from_basis(*_block<Basis>(), Vector3());
		case QUATERNION:
			return variant_convert::projection_from_basis(Basis(*_as<Quaternion>()), Vector3());
		case TRANSFORM2D: {
			const Transform2D &t = *_block<Transform2D>();
			Projection p;
			p.columns[0] = Vector4(t.columns[0].x, t.columns[0].y, 0, 0);
			p.columns[1] = Vector4(t.columns[1].x, t.columns[1].y, 0, 0);
			p.columns[2] = Vector4(0, 0, 1, 0);
			p.columns[3] = Vector4(t.columns[2].x, t.columns[2].y, 0, 1);
			return p;
		}
		default:
			return Projection();
	}
}

Variant::operator Color() const {
	switch (type) {
		case COLOR:
			return *_as<Color>();
		case INT: {
			// The low 32 bits as RGBA, 8 bits per channel.
			const uint32_t v = (uint32_t)_data._int;
			return Color(((v >> 24) & 255) / 255.0f, ((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f);
		}
		case STRING: {
			const String &text = *_as<String>();
			return Color::html_is_valid(text) ? Color::html(text) : Color::named(text);
		}
		default:
			return Color(0, 0, 0, 1);
	}
}

Variant::operator ::RID() const {
	if (type == RID) {
		return ::RID::from_uint64((uint64_t)_data._int);
	}
	if (type == OBJECT) {
		return VariantInternal::object_rid(*this);
	}
	return ::RID();
}

Variant::operator Callable() const {
	return type == CALLABLE ? *_as<Callable>() : Callable();
}

Variant::operator Signal() const {
	return type == SIGNAL ? *_as<Signal>() : Signal();
}

Variant::operator Dictionary() const {
	return type == DICTIONARY ? *_as<Dictionary>() : Dictionary();
}

Variant::operator Array() const {
	using variant_convert::fill_array;
	Array array;
	switch (type) {
		case ARRAY:
			return *_as<Array>();
		case PACKED_BYTE_ARRAY:
			fill_array(array, VariantInternal::get_packed<uint8_t>(*this));
			break;
		case PACKED_INT32_ARRAY:
			fill_array(array, VariantInternal::get_packed<int32_t>(*this));
			break;
		case PACKED_INT64_ARRAY:
			fill_array(array, VariantInternal::get_packed<int64_t>(*this));
			break;
		case PACKED_FLOAT32_ARRAY:
			fill_array(array, VariantInternal::get_packed<float>(*this));
			break;
		case PACKED_FLOAT64_ARRAY:
			fill_array(array, VariantInternal::get_packed<double>(*this));
			break;
		case PACKED_STRING_ARRAY:
			fill_array(array, VariantInternal::get_packed<String>(*this));
			break;
		case PACKED_VECTOR2_ARRAY:
			fill_array(array, VariantInternal::get_packed<Vector2>(*this));
			break;
		case PACKED_VECTOR3_ARRAY:
			fill_array(array, VariantInternal::get_packed<Vector3>(*this));
			break;
		case PACKED_COLOR_ARRAY:
			fill_array(array, VariantInternal::get_packed<Color>(*this));
			break;
		case PACKED_VECTOR4_ARRAY:
			fill_array(array, VariantInternal::get_packed<Vector4>(*this));
			break;
		default:
			break;
	}
	return array;
}

Variant::operator PackedByteArray() const {
	return variant_convert::packed<uint8_t>(*this, PACKED_BYTE_ARRAY, [](const Variant &v) { return (uint8_t)v; });
}

Variant::operator PackedInt32Array() const {
	return variant_convert::packed<int32_t>(*this, PACKED_INT32_ARRAY, [](const Variant &v) { return (int32_t)v; });
}

Variant::operator PackedInt64Array() const {
	return variant_convert::packed<int64_t>(*this, PACKED_INT64_ARRAY, [](const Variant &v) { return (int64_t)v; });
}

Variant::operator PackedFloat32Array() const {
	return variant_convert::packed<float>(*this, PACKED_FLOAT32_ARRAY, [](const Variant &v) { return (float)v; });
}

Variant::operator PackedFloat64Array() const {
	return variant_convert::packed<double>(*this, PACKED_FLOAT64_ARRAY, [](const Variant &v) { return (double)v; });
}

Variant::operator PackedStringArray() const {
	return variant_convert::packed<String>(*this, PACKED_STRING_ARRAY, [](const Variant &v) { return v.stringify(); });
}

Variant::operator PackedVector2Array() const {
	return variant_convert::packed<Vector2>(*this, PACKED_VECTOR2_ARRAY, [](const Variant &v) { return (Vector2)v; });
}

Variant::operator PackedVector3Array() const {
	return variant_convert::packed<Vector3>(*this, PACKED_VECTOR3_ARRAY, [](const Variant &v) { return (Vector3)v; });
}

Variant::operator PackedColorArray() const {
	return variant_convert::packed<Color>(*this, PACKED_COLOR_ARRAY, [](const Variant &v) { return (Color)v; });
}

Variant::operator PackedVector4Array() const {
	return variant_convert::packed<Vector4>(*this, PACKED_VECTOR4_ARRAY, [](const Variant &v) { return (Vector4)v; });
}

Variant::operator Vector<Plane>() const {
	const Array array = *this;
	Vector<Plane> result;
	result.resize(array.size());
	for (int i = 0; i < array.size(); i++) {
		result.write[i] = (Plane)array[i];
	}
	return result;
}

Variant::operator Vector<Variant>() const {
	const Array array = *this;
	Vector<Variant> result;
	result.resize(array.size());
	for (int i = 0; i < array.size(); i++) {
		result.write[i] = array[i];
	}
	return result;
}

int64_t VariantInternal::packed_size(const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::PACKED_BYTE_ARRAY:
			return get_packed<uint8_t>(p_value).size();
		case Variant::PACKED_INT32_ARRAY:
			return get_packed<int32_t>(p_value).size();
		case Variant::PACKED_INT64_ARRAY:
			return get_packed<int64_t>(p_value).size();
		case Variant::PACKED_FLOAT32_ARRAY:
			return get_packed<float>(p_value).size();
		case Variant::PACKED_FLOAT64_ARRAY:
			return get_packed<double>(p_value).size();
		case Variant::PACKED_STRING_ARRAY:
			return get_packed<String>(p_value).size();
		case Variant::PACKED_VECTOR2_ARRAY:
			return get_packed<Vector2>(p_value).size();
		case Variant::PACKED_VECTOR3_ARRAY:
			return get_packed<Vector3>(p_value).size();
		case Variant::PACKED_COLOR_ARRAY:
			return get_packed<Color>(p_value).size();
		case Variant::PACKED_VECTOR4_ARRAY:
			return get_packed<Vector4>(p_value).size();
		default:
			return 0;
	}
}

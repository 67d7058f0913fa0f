// The binary value encoding.
//   - EncodedObjectAsID bindings
//   - marshalls: byte order helpers, the writer and the container kinds
//   - writing: container types and objects, then one writer per type group
//     (math, node paths, dictionaries, arrays, packed arrays) and encode_variant
//   - reading: strings, container types and objects, then one reader per type
//     group (math, node paths, dictionaries, arrays, packed arrays, packed
//     vectors) and decode_variant

#include "core/io/marshalls.h"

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
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/object/property_info.h"
#include "core/templates/list.h"
#include "core/variant/container_type_validate.h"

#include <cstring>

void EncodedObjectAsID::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_object_id", "id"), &EncodedObjectAsID::set_object_id);
	ClassDB::bind_method(D_METHOD("get_object_id"), &EncodedObjectAsID::get_object_id);
	ADD_PROPERTY(PropertyInfo(Variant::INT, "object_id"), "set_object_id", "get_object_id");
}

namespace marshalls {

constexpr uint32_t HEADER_TYPE_MASK = 0xFF;
constexpr uint32_t HEADER_FLAG_WIDE = 1 << 16;
constexpr uint32_t HEADER_FLAG_OBJECT_ID = 1 << 16;
constexpr int MAX_RECURSION_DEPTH = 1024;

enum ContainerKind : uint32_t {
	TYPED_NONE,
	TYPED_BUILTIN,
	TYPED_CLASS_NAME,
	TYPED_SCRIPT,
};

// The write side: a null pointer only counts.
struct Output {
	uint8_t *buffer;
	int len = 0;

	uint8_t *at() const { return buffer ? buffer + len : nullptr; }
	void u32(uint32_t p_value) {
		if (buffer) {
			for (int i = 0; i < 4; i++) {
				buffer[len + i] = uint8_t(p_value >> (8 * i));
			}
		}
		len += 4;
	}
	void u64(uint64_t p_value) {
		u32(uint32_t(p_value));
		u32(uint32_t(p_value >> 32));
	}
	void f32(float p_value) {
		uint32_t bits;
		memcpy(&bits, &p_value, 4);
		u32(bits);
	}
	void f64(double p_value) {
		uint64_t bits;
		memcpy(&bits, &p_value, 8);
		u64(bits);
	}
	void bytes(const uint8_t *p_data, int p_count) {
		if (buffer && p_count) {
			memcpy(buffer + len, p_data, p_count);
		}
		len += p_count;
	}
	void pad() {
		while (len % 4) {
			if (buffer) {
				buffer[len] = 0;
			}
			len++;
		}
	}
	// One string field: length, UTF-8 bytes, zero padding.
	void string(const String &p_string) {
		const CharString utf8 = p_string.utf8();
		u32(utf8.length());
		bytes((const uint8_t *)utf8.get_data(), utf8.length());
		pad();
	}
	template <typename T>
	void reals(const T &p_value, int p_count) {
		for (int i = 0; i < p_count; i++) {
			f32(p_value[i]);
		}
	}
};

uint32_t decode_u32(const uint8_t *p_buffer) {
	return uint32_t(p_buffer[0]) | (uint32_t(p_buffer[1]) << 8) | (uint32_t(p_buffer[2]) << 16) | (uint32_t(p_buffer[3]) << 24);
}
uint64_t decode_u64(const uint8_t *p_buffer) {
	return uint64_t(decode_u32(p_buffer)) | (uint64_t(decode_u32(p_buffer + 4)) << 32);
}
float decode_f32(const uint8_t *p_buffer) {
	const uint32_t bits = decode_u32(p_buffer);
	float value;
	memcpy(&value, &bits, 4);
	return value;
}
double decode_f64(const uint8_t *p_buffer) {
	const uint64_t bits = decode_u64(p_buffer);
	double value;
	memcpy(&value, &bits, 8);
	return value;
}

uint32_t container_kind(const ContainerTypeValidate &p_type, bool p_full_objects) {
	if (p_type.type == Variant::NIL) {
		return TYPED_NONE;
	}
	if (p_type.script.get_type() != Variant::NIL) {
		return p_full_objects ? TYPED_SCRIPT : TYPED_CLASS_NAME;
	}
	return p_type.class_name != StringName() ? TYPED_CLASS_NAME : TYPED_BUILTIN;
}

// Appends a nested value at the output's end.
Error encode_nested(const Variant &p_value, Output &r_out, bool p_full_objects, int p_depth) {
	int len = 0;
	const Error err = encode_variant(p_value, r_out.at(), len, p_full_objects, p_depth + 1);
	ERR_FAIL_COND_V(err, err);
	ERR_FAIL_COND_V(len % 4, ERR_BUG);
	r_out.len += len;
	return OK;
}

} // namespace marshalls

static Error _encode_container_type(const ContainerTypeValidate &p_type, marshalls::Output &r_out, bool p_full_objects) {
	if (p_type.type == Variant::NIL) {
		return OK;
	}
	if (p_type.script.get_type() != Variant::NIL) {
		// Scripts carry no resource path in this engine yet.
		ERR_FAIL_COND_V_MSG(p_full_objects, ERR_UNAVAILABLE, "Failed to encode a path to a custom script for a container type.");
		r_out.string(EncodedObjectAsID::get_class_static());
	} else if (p_type.class_name != StringName()) {
		r_out.string(p_full_objects ? String(p_type.class_name) : String(EncodedObjectAsID::get_class_static()));
	} else {
		r_out.u32(p_type.type);
	}
	return OK;
}

static Error _encode_object(Object *p_object, marshalls::Output &r_out) {
	ERR_FAIL_COND_V(!ClassDB::can_instantiate(p_object->get_class()), ERR_INVALID_PARAMETER);
	r_out.string(p_object->get_class());
	List<PropertyInfo> properties;
	p_object->get_property_list(&properties);
	uint32_t stored = 0;
	for (const PropertyInfo &info : properties) {
		if (info.usage & PROPERTY_USAGE_STORAGE) {
			stored++;
		}
	}
	r_out.u32(stored);
	for (const PropertyInfo &info : properties) {
		if (!(info.usage & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		r_out.string(info.name);
		// Objects carry no scripts in this engine yet.
		const Variant value = info.name == "script" ? Variant() : p_object->get(info.name);
		const Error err = marshalls::encode_nested(value, r_out, true, 0);
		ERR_FAIL_COND_V(err, err);
	}
	return OK;
}

// The math types: reals as binary32, integer vectors as 32-bit words.
static Error _encode_math(const Variant &p_variant, marshalls::Output &out) {
	switch (p_variant.get_type()) {
		case Variant::VECTOR2:
			out.reals(p_variant.operator Vector2(), 2);
			break;
		case Variant::VECTOR2I: {
			const Vector2i v = p_variant;
			out.u32(v.x);
			out.u32(v.y);
		} break;
		case Variant::RECT2: {
			const Rect2 r = p_variant;
			out.reals(r.position, 2);
			out.reals(r.size, 2);
		} break;
		case Variant::RECT2I: {
			const Rect2i r = p_variant;
			out.u32(r.position.x);
			out.u32(r.position.y);
			out.u32(r.size.x);
			out.u32(r.size.y);
		} break;
		case Variant::VECTOR3:
			out.reals(p_variant.operator Vector3(), 3);
			break;
		case Variant::VECTOR3I: {
			const Vector3i v = p_variant;
			for (int i = 0; i < 3; i++) {
				out.u32(v[i]);
			}
		} break;
		case Variant::TRANSFORM2D: {
			const Transform2D t = p_variant;
			for (int i = 0; i < 3; i++) {
				out.reals(t.columns[i], 2);
			}
		} break;
		case Variant::VECTOR4:
			out.reals(p_variant.operator Vector4(), 4);
			break;
		case Variant::VECTOR4I: {
			const Vector4i v = p_variant;
			for (int i = 0; i < 4; i++) {
				out.u32(v[i]);
			}
		} break;
		case Variant::PLANE: {
			const Plane p = p_variant;
			out.reals(p.normal, 3);
			out.f32(p.d);
		} break;
		case Variant::QUATERNION: {
			const Quaternion q = p_variant;
			out.f32(q.x);
			out.f32(q.y);
			out.f32(q.z);
			out.f32(q.w);
		} break;
		case Variant::AABB: {
			const ::AABB box = p_variant;
			out.reals(box.position, 3);
			out.reals(box.size, 3);
		} break;
		case Variant::BASIS: {
			const Basis b = p_variant;
			for (int i = 0; i < 3; i++) {
				out.reals(b.rows[i], 3);
			}
		} break;
		case Variant::TRANSFORM3D: {
			const Transform3D t = p_variant;
			for (int i = 0; i < 3; i++) {
				out.reals(t.basis.rows[i], 3);
			}
			out.reals(t.origin, 3);
		} break;
		case Variant::PROJECTION: {
			const Projection p = p_variant;
			for (int i = 0; i < 4; i++) {
				out.reals(p.columns[i], 4);
			}
		} break;
		case Variant::COLOR: {
			const Color c = p_variant;
			out.f32(c.r);
			out.f32(c.g);
			out.f32(c.b);
			out.f32(c.a);
		} break;
		default:
			ERR_FAIL_V(ERR_BUG);
	}
	return OK;
}

static void _encode_node_path(const Variant &p_variant, marshalls::Output &out) {
	const NodePath path = p_variant;
	const Vector<StringName> names = path.get_names();
	const Vector<StringName> subnames = path.get_subnames();
	out.u32(uint32_t(names.size()) | 0x80000000u);
	out.u32(uint32_t(subnames.size()));
	out.u32(path.is_absolute() ? 1 : 0);
	for (const StringName &name : names) {
		out.string(name);
	}
	for (const StringName &name : subnames) {
		out.string(name);
	}
}

static Error _encode_dictionary(const Variant &p_variant, marshalls::Output &out, bool p_full_objects, int p_depth) {
	using namespace marshalls;
	const Dictionary dictionary = p_variant;
	Error err = _encode_container_type(dictionary.get_key_typing(), out, p_full_objects);
	ERR_FAIL_COND_V(err, err);
	err = _encode_container_type(dictionary.get_value_typing(), out, p_full_objects);
	ERR_FAIL_COND_V(err, err);
	out.u32(uint32_t(dictionary.size()));
	for (const Variant *key = dictionary.next(nullptr); key; key = dictionary.next(key)) {
		err = encode_nested(*key, out, p_full_objects, p_depth);
		ERR_FAIL_COND_V(err, err);
		err = encode_nested(dictionary.get_valid(*key), out, p_full_objects, p_depth);
		ERR_FAIL_COND_V(err, err);
	}
	return OK;
}

static Error _encode_array(const Variant &p_variant, marshalls::Output &out, bool p_full_objects, int p_depth) {
	using namespace marshalls;
	const Array array = p_variant;
	Error err = _encode_container_type(array.get_typing(), out, p_full_objects);
	ERR_FAIL_COND_V(err, err);
	out.u32(uint32_t(array.size()));
	for (int i = 0; i < array.size(); i++) {
		err = encode_nested(array[i], out, p_full_objects, p_depth);
		ERR_FAIL_COND_V(err, err);
	}
	return OK;
}

// The packed arrays: a count, then the elements back to back.
static Error _encode_packed_array(const Variant &p_variant, marshalls::Output &out) {
	switch (p_variant.get_type()) {
		case Variant::PACKED_BYTE_ARRAY: {
			const PackedByteArray data = p_variant;
			out.u32(uint32_t(data.size()));
			out.bytes(data.ptr(), (int)data.size());
			out.pad();
		} break;
		case Variant::PACKED_INT32_ARRAY: {
			const PackedInt32Array data = p_variant;
			out.u32(uint32_t(data.size()));
			for (int32_t value : data) {
				out.u32((uint32_t)value);
			}
		} break;
		case Variant::PACKED_INT64_ARRAY: {
			const PackedInt64Array data = p_variant;
			out.u32(uint32_t(data.size()));
			for (int64_t value : data) {
				out.u64((uint64_t)value);
			}
		} break;
		case Variant::PACKED_FLOAT32_ARRAY: {
			const PackedFloat32Array data = p_variant;
			out.u32(uint32_t(data.size()));
			for (float value : data) {
				out.f32(value);
			}
		} break;
		case Variant::PACKED_FLOAT64_ARRAY: {
			const PackedFloat64Array data = p_variant;
			out.u32(uint32_t(data.size()));
			for (double value : data) {
				out.f64(value);
			}
		} break;
		case Variant::PACKED_STRING_ARRAY: {
			const PackedStringArray data = p_variant;
			out.u32(uint32_t(data.size()));
			for (const String &text : data) {
				// The length counts one terminating zero, written with the text.
				const CharString utf8 = text.utf8();
				out.u32(utf8.length() + 1);
				out.bytes((const uint8_t *)utf8.get_data(), utf8.length());
				const uint8_t zero = 0;
				out.bytes(&zero, 1);
				out.pad();
			}
		} break;
		case Variant::PACKED_VECTOR2_ARRAY: {
			const PackedVector2Array data = p_variant;
			out.u32(uint32_t(data.size()));
			for (const Vector2 &value : data) {
				out.reals(value, 2);
			}
		} break;
		case Variant::PACKED_VECTOR3_ARRAY: {
			const PackedVector3Array data = p_variant;
			out.u32(uint32_t(data.size()));
			for (const Vector3 &value : data) {
				out.reals(value, 3);
			}
		} break;
		case Variant::PACKED_COLOR_ARRAY: {
			const PackedColorArray data = p_variant;
			out.u32(uint32_t(data.size()));
			for (const Color &value : data) {
				out.reals(value, 4);
			}
		} break;
		case Variant::PACKED_VECTOR4_ARRAY: {
			const PackedVector4Array data = p_variant;
			out.u32(uint32_t(data.size()));
			for (const Vector4 &value : data) {
				out.reals(value, 4);
			}
		} break;
		default:
			ERR_FAIL_V(ERR_BUG);
	}
	return OK;
}

Error encode_variant(const Variant &p_variant, uint8_t *r_buffer, int &r_len, bool p_full_objects, int p_depth) {
	using namespace marshalls;
	ERR_FAIL_COND_V_MSG(p_depth > MAX_RECURSION_DEPTH, ERR_OUT_OF_MEMORY, "Potential infinite recursion detected. Bailing.");
	r_len = 0;
	Output out{ r_buffer };
	const Variant::Type type = p_variant.get_type();
	uint32_t header = type;
	Object *object = nullptr;
	switch (type) {
		case Variant::INT: {
			const int64_t value = p_variant;
			if (value != (int64_t)(int32_t)value) {
				header |= HEADER_FLAG_WIDE;
			}
		} break;
		case Variant::FLOAT: {
			const double value = p_variant;
			if ((double)(float)value != value) {
				header |= HEADER_FLAG_WIDE;
			}
		} break;
		case Variant::OBJECT: {
			object = p_variant.get_validated_object();
			if (object == nullptr) {
				// No live object: the value is written as Nil.
				out.u32(Variant::NIL);
				r_len = out.len;
				return OK;
			}
			if (!p_full_objects) {
				header |= HEADER_FLAG_OBJECT_ID;
			}
		} break;
		case Variant::ARRAY:
			header |= container_kind(p_variant.operator Array().get_typing(), p_full_objects) << 16;
			break;
		case Variant::DICTIONARY: {
			const Dictionary dictionary = p_variant;
			header |= container_kind(dictionary.get_key_typing(), p_full_objects) << 16;
			header |= container_kind(dictionary.get_value_typing(), p_full_objects) << 18;
		} break;
		default:
			break;
	}
	out.u32(header);

	Error err = OK;
	switch (type) {
		case Variant::NIL:
		case Variant::CALLABLE:
			break;
		case Variant::BOOL:
			out.u32(p_variant.operator bool() ? 1 : 0);
			break;
		case Variant::INT:
			if (header & HEADER_FLAG_WIDE) {
				out.u64((uint64_t)p_variant.operator int64_t());
			} else {
				out.u32((uint32_t)p_variant.operator int64_t());
			}
			break;
		case Variant::FLOAT:
			if (header & HEADER_FLAG_WIDE) {
				out.f64(p_variant);
			} else {
				out.f32((float)p_variant.operator double());
			}
			break;
		case Variant::STRING:
		case Variant::STRING_NAME:
			out.string(p_variant.stringify());
			break;
		case Variant::VECTOR2:
		case Variant::VECTOR2I:
		case Variant::RECT2:
		case Variant::RECT2I:
		case Variant::VECTOR3:
		case Variant::VECTOR3I:
		case Variant::TRANSFORM2D:
		case Variant::VECTOR4:
		case Variant::VECTOR4I:
		case Variant::PLANE:
		case Variant::QUATERNION:
		case Variant::AABB:
		case Variant::BASIS:
		case Variant::TRANSFORM3D:
		case Variant::PROJECTION:
		case Variant::COLOR:
			err = _encode_math(p_variant, out);
			break;
		case Variant::NODE_PATH:
			_encode_node_path(p_variant, out);
			break;
		case Variant::RID:
			out.u64(p_variant.operator ::RID().get_id());
			break;
		case Variant::OBJECT:
			if (header & HEADER_FLAG_OBJECT_ID) {
				out.u64((uint64_t)object->get_instance_id());
			} else {
				err = _encode_object(object, out);
				ERR_FAIL_COND_V(err, err);
			}
			break;
		case Variant::SIGNAL: {
			const Signal signal = p_variant;
			out.string(signal.get_name());
			out.u64(signal.get_object_id());
		} break;
		case Variant::DICTIONARY:
			err = _encode_dictionary(p_variant, out, p_full_objects, p_depth);
			break;
		case Variant::ARRAY:
			err = _encode_array(p_variant, out, p_full_objects, p_depth);
			break;
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
		case Variant::PACKED_VECTOR2_ARRAY:
		case Variant::PACKED_VECTOR3_ARRAY:
		case Variant::PACKED_COLOR_ARRAY:
		case Variant::PACKED_VECTOR4_ARRAY:
			err = _encode_packed_array(p_variant, out);
			break;
		default:
			ERR_FAIL_V(ERR_BUG);
	}
	if (err != OK) {
		return err;
	}
	r_len = out.len;
	return OK;
}

// Reading. `buf` is the read position and `len` the bytes left after it; the
// checks below name them so in their reports.

static Error _decode_string(const uint8_t *&buf, int &r_left, int *r_len, String &r_string) {
	ERR_FAIL_COND_V(r_left < 4, ERR_INVALID_DATA);
	const int32_t strlen = (int32_t)marshalls::decode_u32(buf);
	buf += 4;
	r_left -= 4;
	const int32_t pad = (4 - (strlen & 3)) & 3;
	ERR_FAIL_COND_V(strlen < 0 || strlen > 2147483647 - pad, ERR_FILE_EOF);
	ERR_FAIL_COND_V(strlen < 0 || strlen + pad > r_left, ERR_FILE_EOF);
	String str;
	ERR_FAIL_COND_V(str.append_utf8((const char *)buf, strlen) != OK, ERR_INVALID_DATA);
	r_string = str;
	buf += strlen + pad;
	r_left -= strlen + pad;
	if (r_len) {
		*r_len += 4 + strlen + pad;
	}
	return OK;
}

static Error _decode_container_type(const uint8_t *&buf, int &r_left, int *r_len, bool p_allow_objects, uint32_t p_kind, ContainerType &r_type) {
	switch (p_kind) {
		case marshalls::TYPED_NONE:
			return OK;
		case marshalls::TYPED_BUILTIN: {
			ERR_FAIL_COND_V(r_left < 4, ERR_INVALID_DATA);
			const uint32_t bt = marshalls::decode_u32(buf);
			buf += 4;
			r_left -= 4;
			if (r_len) {
				*r_len += 4;
			}
			ERR_FAIL_UNSIGNED_INDEX_V(bt, (uint32_t)Variant::VARIANT_MAX, ERR_INVALID_DATA);
			r_type.builtin_type = bt;
			if (bt == Variant::OBJECT && !p_allow_objects) {
				r_type.class_name = EncodedObjectAsID::get_class_static();
			}
			return OK;
		}
		case marshalls::TYPED_CLASS_NAME: {
			String name;
			const Error err = _decode_string(buf, r_left, r_len, name);
			ERR_FAIL_COND_V(err, err);
			r_type.builtin_type = Variant::OBJECT;
			r_type.class_name = p_allow_objects ? StringName(name) : EncodedObjectAsID::get_class_static();
			return OK;
		}
		default: {
			String path;
			const Error err = _decode_string(buf, r_left, r_len, path);
			ERR_FAIL_COND_V(err, err);
			r_type.builtin_type = Variant::OBJECT;
			// Scripts cannot be loaded by path in this engine yet.
			ERR_FAIL_COND_V_MSG(p_allow_objects, ERR_INVALID_DATA, vformat("Invalid script path \"%s\".", path));
			r_type.class_name = EncodedObjectAsID::get_class_static();
			return OK;
		}
	}
}

static Error _decode_object(Variant &r_variant, const uint8_t *&buf, int &len, int *r_len, bool p_allow_objects, int p_depth) {
	ERR_FAIL_COND_V(!p_allow_objects, ERR_UNAUTHORIZED);
	String class_name;
	Error err = _decode_string(buf, len, r_len, class_name);
	ERR_FAIL_COND_V(err, err);
	if (class_name.is_empty()) {
		r_variant = Variant((Object *)nullptr);
		return OK;
	}
	ERR_FAIL_COND_V(!ClassDB::can_instantiate(class_name), ERR_INVALID_DATA);
	Object *obj = ClassDB::instantiate(class_name);
	ERR_FAIL_NULL_V(obj, ERR_UNAVAILABLE);
	// A counted object is held from here on; any other is freed on failure.
	Variant holder;
	if (obj->is_ref_counted()) {
		holder = Variant(obj);
	}
	auto discard = [&]() {
		if (!obj->is_ref_counted()) {
			memdelete(obj);
		}
	};
	if (len < 4) {
		discard();
		ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	}
	const int32_t count = (int32_t)marshalls::decode_u32(buf);
	buf += 4;
	len -= 4;
	if (r_len) {
		*r_len += 4;
	}
	for (int32_t i = 0; i < count; i++) {
		String name;
		err = _decode_string(buf, len, r_len, name);
		if (err) {
			discard();
			return err;
		}
		Variant value;
		int used = 0;
		err = decode_variant(value, buf, len, &used, true, p_depth + 1);
		if (err) {
			discard();
			ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to decode Variant.");
		}
		buf += used;
		len -= used;
		if (r_len) {
			*r_len += used;
		}
		if (name == "script") {
			if (value.get_type() != Variant::NIL) {
				discard();
				ERR_FAIL_COND_V_MSG(value.get_type() != Variant::STRING, ERR_INVALID_DATA, "Invalid value for \"script\" property, expected script path as String.");
				// Scripts cannot be loaded by path in this engine yet.
				ERR_FAIL_V_MSG(ERR_INVALID_DATA, vformat("Invalid script path \"%s\".", value));
			}
			continue;
		}
		obj->set(name, value);
	}
	r_variant = obj->is_ref_counted() ? holder : Variant(obj);
	return OK;
}

// The overflow check of a packed count times its element size.
#define KX_DECODE_FAIL_MUL_OF(m_count, m_size) \
	ERR_FAIL_COND_V(((int32_t)(m_count)) < 0 || ((int32_t)(m_size)) <= 0 || ((int32_t)(m_count)) > 2147483647 / ((int32_t)(m_size)), ERR_INVALID_DATA)

// The checks of real-valued payloads, with the narrow and wide sizes.
#define KX_DECODE_NEED_REALS(m_count)                                              \
	if (wide) {                                                                    \
		ERR_FAIL_COND_V((size_t)len < sizeof(double) * m_count, ERR_INVALID_DATA); \
	} else {                                                                       \
		ERR_FAIL_COND_V((size_t)len < sizeof(float) * m_count, ERR_INVALID_DATA);  \
	}

// The overflow and length checks of a packed vector array.
#define KX_DECODE_CHECK_VECTORS(m_components)                                                        \
	if (element_wide) {                                                                              \
		KX_DECODE_FAIL_MUL_OF(count, sizeof(double) * m_components);                                \
		ERR_FAIL_COND_V(count < 0 || count * sizeof(double) * m_components > (size_t)len, ERR_INVALID_DATA); \
	} else {                                                                                         \
		KX_DECODE_FAIL_MUL_OF(count, sizeof(float) * m_components);                                 \
		ERR_FAIL_COND_V(count < 0 || count * sizeof(float) * m_components > (size_t)len, ERR_INVALID_DATA);  \
	}

// Moves the read position on, counting the bytes as used.
static void _decode_skip(const uint8_t *&buf, int &len, int &used, int p_bytes) {
	buf += p_bytes;
	len -= p_bytes;
	used += p_bytes;
}

// The math types; `wide` selects binary64 reals (colours stay binary32).
static Error _decode_math(Variant::Type type, bool wide, const uint8_t *&buf, int &len, int &used, Variant &result) {
	using namespace marshalls;
	const int real_size = wide ? 8 : 4;
	// One real component, narrowed to binary32 when wide.
	auto real = [&](int p_index) -> float {
		return wide ? (float)decode_f64(buf + p_index * 8) : decode_f32(buf + p_index * 4);
	};
	switch (type) {
		case Variant::VECTOR2:
			KX_DECODE_NEED_REALS(2);
			result = Vector2(real(0), real(1));
			_decode_skip(buf, len, used, real_size * 2);
			break;
		case Variant::VECTOR2I:
			ERR_FAIL_COND_V(len < 4 * 2, ERR_INVALID_DATA);
			result = Vector2i((int32_t)decode_u32(buf), (int32_t)decode_u32(buf + 4));
			_decode_skip(buf, len, used, 8);
			break;
		case Variant::RECT2:
			KX_DECODE_NEED_REALS(4);
			result = Rect2(real(0), real(1), real(2), real(3));
			_decode_skip(buf, len, used, real_size * 4);
			break;
		case Variant::RECT2I:
			ERR_FAIL_COND_V(len < 4 * 4, ERR_INVALID_DATA);
			result = Rect2i((int32_t)decode_u32(buf), (int32_t)decode_u32(buf + 4), (int32_t)decode_u32(buf + 8), (int32_t)decode_u32(buf + 12));
			_decode_skip(buf, len, used, 16);
			break;
		case Variant::VECTOR3:
			KX_DECODE_NEED_REALS(3);
			result = Vector3(real(0), real(1), real(2));
			_decode_skip(buf, len, used, real_size * 3);
			break;
		case Variant::VECTOR3I:
			ERR_FAIL_COND_V(len < 4 * 3, ERR_INVALID_DATA);
			result = Vector3i((int32_t)decode_u32(buf), (int32_t)decode_u32(buf + 4), (int32_t)decode_u32(buf + 8));
			_decode_skip(buf, len, used, 12);
			break;
		case Variant::TRANSFORM2D: {
			KX_DECODE_NEED_REALS(6);
			Transform2D t;
			for (int i = 0; i < 3; i++) {
				t.columns[i] = Vector2(real(i * 2), real(i * 2 + 1));
			}
			result = t;
			_decode_skip(buf, len, used, real_size * 6);
		} break;
		case Variant::VECTOR4:
			KX_DECODE_NEED_REALS(4);
			result = Vector4(real(0), real(1), real(2), real(3));
			_decode_skip(buf, len, used, real_size * 4);
			break;
		case Variant::VECTOR4I:
			ERR_FAIL_COND_V(len < 4 * 4, ERR_INVALID_DATA);
			result = Vector4i((int32_t)decode_u32(buf), (int32_t)decode_u32(buf + 4), (int32_t)decode_u32(buf + 8), (int32_t)decode_u32(buf + 12));
			_decode_skip(buf, len, used, 16);
			break;
		case Variant::PLANE:
			KX_DECODE_NEED_REALS(4);
			result = Plane(real(0), real(1), real(2), real(3));
			_decode_skip(buf, len, used, real_size * 4);
			break;
		case Variant::QUATERNION:
			KX_DECODE_NEED_REALS(4);
			result = Quaternion(real(0), real(1), real(2), real(3));
			_decode_skip(buf, len, used, real_size * 4);
			break;
		case Variant::AABB:
			KX_DECODE_NEED_REALS(6);
			result = ::AABB(Vector3(real(0), real(1), real(2)), Vector3(real(3), real(4), real(5)));
			_decode_skip(buf, len, used, real_size * 6);
			break;
		case Variant::BASIS: {
			KX_DECODE_NEED_REALS(9);
			Basis b;
			for (int i = 0; i < 9; i++) {
				b.rows[i / 3][i % 3] = real(i);
			}
			result = b;
			_decode_skip(buf, len, used, real_size * 9);
		} break;
		case Variant::TRANSFORM3D: {
			KX_DECODE_NEED_REALS(12);
			Transform3D t;
			for (int i = 0; i < 9; i++) {
				t.basis.rows[i / 3][i % 3] = real(i);
			}
			t.origin = Vector3(real(9), real(10), real(11));
			result = t;
			_decode_skip(buf, len, used, real_size * 12);
		} break;
		case Variant::PROJECTION: {
			KX_DECODE_NEED_REALS(16);
			Projection p;
			for (int i = 0; i < 16; i++) {
				p.columns[i / 4][i % 4] = real(i);
			}
			result = p;
			_decode_skip(buf, len, used, real_size * 16);
		} break;
		case Variant::COLOR:
			ERR_FAIL_COND_V(len < 4 * 4, ERR_INVALID_DATA);
			result = Color(decode_f32(buf), decode_f32(buf + 4), decode_f32(buf + 8), decode_f32(buf + 12));
			_decode_skip(buf, len, used, 16);
			break;
		default:
			ERR_FAIL_V(ERR_BUG);
	}
	return OK;
}

static Error _decode_node_path(const uint8_t *&buf, int &len, int &used, Variant &result) {
	using namespace marshalls;
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const uint32_t name_word = decode_u32(buf);
	ERR_FAIL_COND_V(!(name_word & 0x80000000u), ERR_INVALID_DATA);
	ERR_FAIL_COND_V(len < 12, ERR_INVALID_DATA);
	const uint32_t name_count = name_word & 0x7FFFFFFFu;
	const uint32_t subname_count = decode_u32(buf + 4);
	const uint32_t flags = decode_u32(buf + 8);
	_decode_skip(buf, len, used, 12);
	const uint64_t total = (uint64_t)name_count + subname_count + ((flags & 2) ? 1 : 0);
	Vector<StringName> names;
	Vector<StringName> subnames;
	for (uint64_t i = 0; i < total; i++) {
		String text;
		const Error err = _decode_string(buf, len, &used, text);
		ERR_FAIL_COND_V(err, err);
		(i < name_count ? names : subnames).push_back(StringName(text));
	}
	result = NodePath(names, subnames, (flags & 1) != 0);
	return OK;
}

static Error _decode_dictionary(uint32_t header, const uint8_t *&buf, int &len, int &used, bool p_allow_objects, int p_depth, Variant &result) {
	using namespace marshalls;
	ContainerType key_type;
	ContainerType value_type;
	Error err = _decode_container_type(buf, len, &used, p_allow_objects, (header >> 16) & 3, key_type);
	ERR_FAIL_COND_V(err, err);
	err = _decode_container_type(buf, len, &used, p_allow_objects, (header >> 18) & 3, value_type);
	ERR_FAIL_COND_V(err, err);
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const uint32_t count = decode_u32(buf) & 0x7FFFFFFFu;
	_decode_skip(buf, len, used, 4);
	Dictionary dictionary;
	if (key_type.builtin_type != Variant::NIL || value_type.builtin_type != Variant::NIL) {
		dictionary.set_typed(key_type, value_type);
	}
	for (uint32_t i = 0; i < count; i++) {
		Variant key;
		Variant value;
		int nested = 0;
		err = decode_variant(key, buf, len, &nested, p_allow_objects, p_depth + 1);
		ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to decode Variant.");
		_decode_skip(buf, len, used, nested);
		nested = 0;
		err = decode_variant(value, buf, len, &nested, p_allow_objects, p_depth + 1);
		ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to decode Variant.");
		_decode_skip(buf, len, used, nested);
		dictionary[key] = value;
	}
	result = dictionary;
	return OK;
}

static Error _decode_array(uint32_t header, const uint8_t *&buf, int &len, int &used, bool p_allow_objects, int p_depth, Variant &result) {
	using namespace marshalls;
	ContainerType element_type;
	Error err = _decode_container_type(buf, len, &used, p_allow_objects, (header >> 16) & 3, element_type);
	ERR_FAIL_COND_V(err, err);
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const uint32_t count = decode_u32(buf) & 0x7FFFFFFFu;
	_decode_skip(buf, len, used, 4);
	Array array;
	if (element_type.builtin_type != Variant::NIL) {
		array.set_typed(element_type);
	}
	for (uint32_t i = 0; i < count; i++) {
		Variant element;
		int nested = 0;
		err = decode_variant(element, buf, len, &nested, p_allow_objects, p_depth + 1);
		ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to decode Variant.");
		_decode_skip(buf, len, used, nested);
		array.push_back(element);
	}
	result = array;
	return OK;
}

// The packed arrays of bytes, numbers and strings.
static Error _decode_packed_array(Variant::Type type, const uint8_t *&buf, int &len, int &used, Variant &result) {
	using namespace marshalls;
	switch (type) {
		case Variant::PACKED_BYTE_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = (int32_t)decode_u32(buf);
			_decode_skip(buf, len, used, 4);
			ERR_FAIL_COND_V(count < 0 || count > len, ERR_INVALID_DATA);
			PackedByteArray data;
			data.resize(count);
			if (count) {
				memcpy(data.ptrw(), buf, count);
			}
			// The padding need not be present at the end of the input.
			used += count + ((4 - (count & 3)) & 3);
			result = data;
		} break;
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = (int32_t)decode_u32(buf);
			_decode_skip(buf, len, used, 4);
			KX_DECODE_FAIL_MUL_OF(count, 4);
			ERR_FAIL_COND_V(count < 0 || count * 4 > len, ERR_INVALID_DATA);
			if (type == Variant::PACKED_INT32_ARRAY) {
				PackedInt32Array data;
				data.resize(count);
				for (int32_t i = 0; i < count; i++) {
					data.write[i] = (int32_t)decode_u32(buf + i * 4);
				}
				result = data;
			} else {
				PackedFloat32Array data;
				data.resize(count);
				for (int32_t i = 0; i < count; i++) {
					data.write[i] = decode_f32(buf + i * 4);
				}
				result = data;
			}
			_decode_skip(buf, len, used, count * 4);
		} break;
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = (int32_t)decode_u32(buf);
			_decode_skip(buf, len, used, 4);
			KX_DECODE_FAIL_MUL_OF(count, 8);
			ERR_FAIL_COND_V(count < 0 || count * 8 > len, ERR_INVALID_DATA);
			if (type == Variant::PACKED_INT64_ARRAY) {
				PackedInt64Array data;
				data.resize(count);
				for (int32_t i = 0; i < count; i++) {
					data.write[i] = (int64_t)decode_u64(buf + i * 8);
				}
				result = data;
			} else {
				PackedFloat64Array data;
				data.resize(count);
				for (int32_t i = 0; i < count; i++) {
					data.write[i] = decode_f64(buf + i * 8);
				}
				result = data;
			}
			_decode_skip(buf, len, used, count * 8);
		} break;
		case Variant::PACKED_STRING_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = (int32_t)decode_u32(buf);
			_decode_skip(buf, len, used, 4);
			PackedStringArray data;
			for (int32_t i = 0; i < count; i++) {
				String text;
				const Error err = _decode_string(buf, len, &used, text);
				ERR_FAIL_COND_V(err, err);
				data.push_back(text);
			}
			result = data;
		} break;
		default:
			ERR_FAIL_V(ERR_BUG);
	}
	return OK;
}

// The packed arrays of vectors and colours.
static Error _decode_packed_vectors(Variant::Type type, bool wide, const uint8_t *&buf, int &len, int &used, Variant &result) {
	using namespace marshalls;
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const int32_t count = (int32_t)decode_u32(buf);
	_decode_skip(buf, len, used, 4);
	const int components = type == Variant::PACKED_VECTOR2_ARRAY ? 2 : (type == Variant::PACKED_VECTOR3_ARRAY ? 3 : 4);
	// Colours are always single precision.
	const bool element_wide = wide && type != Variant::PACKED_COLOR_ARRAY;
	const int element_size = components * (element_wide ? 8 : 4);
	// Written out per element shape, so each check reports its own sizes.
	switch (type) {
		case Variant::PACKED_COLOR_ARRAY:
			KX_DECODE_FAIL_MUL_OF(count, 4 * 4);
			ERR_FAIL_COND_V(count < 0 || count * 4 * 4 > len, ERR_INVALID_DATA);
			break;
		case Variant::PACKED_VECTOR2_ARRAY:
			KX_DECODE_CHECK_VECTORS(2);
			break;
		case Variant::PACKED_VECTOR3_ARRAY:
			KX_DECODE_CHECK_VECTORS(3);
			break;
		default:
			KX_DECODE_CHECK_VECTORS(4);
			break;
	}
	auto component = [&](int32_t p_element, int p_component) -> float {
		const uint8_t *at = buf + p_element * element_size;
		return element_wide ? (float)decode_f64(at + p_component * 8) : decode_f32(at + p_component * 4);
	};
	switch (type) {
		case Variant::PACKED_VECTOR2_ARRAY: {
			PackedVector2Array data;
			data.resize(count);
			for (int32_t i = 0; i < count; i++) {
				data.write[i] = Vector2(component(i, 0), component(i, 1));
			}
			result = data;
		} break;
		case Variant::PACKED_VECTOR3_ARRAY: {
			PackedVector3Array data;
			data.resize(count);
			for (int32_t i = 0; i < count; i++) {
				data.write[i] = Vector3(component(i, 0), component(i, 1), component(i, 2));
			}
			result = data;
		} break;
		case Variant::PACKED_VECTOR4_ARRAY: {
			PackedVector4Array data;
			data.resize(count);
			for (int32_t i = 0; i < count; i++) {
				data.write[i] = Vector4(component(i, 0), component(i, 1), component(i, 2), component(i, 3));
			}
			result = data;
		} break;
		default: {
			PackedColorArray data;
			data.resize(count);
			for (int32_t i = 0; i < count; i++) {
				data.write[i] = Color(component(i, 0), component(i, 1), component(i, 2), component(i, 3));
			}
			result = data;
		} break;
	}
	_decode_skip(buf, len, used, count * element_size);
	return OK;
}

Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len, bool p_allow_objects, int p_depth) {
	using namespace marshalls;
	ERR_FAIL_COND_V_MSG(p_depth > MAX_RECURSION_DEPTH, ERR_OUT_OF_MEMORY, "Variant is too deep. Bailing.");
	const uint8_t *buf = p_buffer;
	int len = p_len;
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const uint32_t header = decode_u32(buf);
	ERR_FAIL_COND_V((header & 0xFF) >= Variant::VARIANT_MAX, ERR_INVALID_DATA);
	const Variant::Type type = Variant::Type(header & HEADER_TYPE_MASK);
	const bool wide = (header & HEADER_FLAG_WIDE) != 0;
	buf += 4;
	len -= 4;
	int used = 4;
	Variant result;
	Error err = OK;

	switch (type) {
		case Variant::NIL:
		case Variant::CALLABLE:
			if (type == Variant::CALLABLE) {
				result = Callable();
			}
			break;
		case Variant::BOOL:
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			result = decode_u32(buf) != 0;
			_decode_skip(buf, len, used, 4);
			break;
		case Variant::INT:
			if (wide) {
				ERR_FAIL_COND_V(len < 8, ERR_INVALID_DATA);
				result = (int64_t)decode_u64(buf);
				_decode_skip(buf, len, used, 8);
			} else {
				ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
				result = (int64_t)(int32_t)decode_u32(buf);
				_decode_skip(buf, len, used, 4);
			}
			break;
		case Variant::FLOAT:
			if (wide) {
				ERR_FAIL_COND_V((size_t)len < sizeof(double), ERR_INVALID_DATA);
				result = decode_f64(buf);
				_decode_skip(buf, len, used, 8);
			} else {
				ERR_FAIL_COND_V((size_t)len < sizeof(float), ERR_INVALID_DATA);
				result = (double)decode_f32(buf);
				_decode_skip(buf, len, used, 4);
			}
			break;
		case Variant::STRING:
		case Variant::STRING_NAME: {
			String text;
			err = _decode_string(buf, len, &used, text);
			ERR_FAIL_COND_V(err, err);
			if (type == Variant::STRING) {
				result = text;
			} else {
				result = StringName(text);
			}
		} break;
		case Variant::VECTOR2:
		case Variant::VECTOR2I:
		case Variant::RECT2:
		case Variant::RECT2I:
		case Variant::VECTOR3:
		case Variant::VECTOR3I:
		case Variant::TRANSFORM2D:
		case Variant::VECTOR4:
		case Variant::VECTOR4I:
		case Variant::PLANE:
		case Variant::QUATERNION:
		case Variant::AABB:
		case Variant::BASIS:
		case Variant::TRANSFORM3D:
		case Variant::PROJECTION:
		case Variant::COLOR:
			err = _decode_math(type, wide, buf, len, used, result);
			break;
		case Variant::NODE_PATH:
			err = _decode_node_path(buf, len, used, result);
			break;
		case Variant::RID:
			ERR_FAIL_COND_V(len < 8, ERR_INVALID_DATA);
			result = ::RID::from_uint64(decode_u64(buf));
			_decode_skip(buf, len, used, 8);
			break;
		case Variant::OBJECT:
			if (header & HEADER_FLAG_OBJECT_ID) {
				ERR_FAIL_COND_V(len < 8, ERR_INVALID_DATA);
				const uint64_t id = decode_u64(buf);
				_decode_skip(buf, len, used, 8);
				if (id == 0) {
					result = Variant((Object *)nullptr);
				} else {
					Ref<EncodedObjectAsID> encoded;
					encoded.instantiate();
					encoded->set_object_id(id);
					result = encoded;
				}
			} else {
				err = _decode_object(result, buf, len, &used, p_allow_objects, p_depth);
				if (err) {
					return err;
				}
			}
			break;
		case Variant::SIGNAL: {
			String name;
			err = _decode_string(buf, len, &used, name);
			ERR_FAIL_COND_V(err, err);
			ERR_FAIL_COND_V(len < 8, ERR_INVALID_DATA);
			result = Signal(decode_u64(buf), StringName(name));
			_decode_skip(buf, len, used, 8);
		} break;
		case Variant::DICTIONARY:
			err = _decode_dictionary(header, buf, len, used, p_allow_objects, p_depth, result);
			break;
		case Variant::ARRAY:
			err = _decode_array(header, buf, len, used, p_allow_objects, p_depth, result);
			break;
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
			err = _decode_packed_array(type, buf, len, used, result);
			break;
		case Variant::PACKED_VECTOR2_ARRAY:
		case Variant::PACKED_VECTOR3_ARRAY:
		case Variant::PACKED_VECTOR4_ARRAY:
		case Variant::PACKED_COLOR_ARRAY:
			err = _decode_packed_vectors(type, wide, buf, len, used, result);
			break;
		default:
			ERR_FAIL_V(ERR_BUG);
	}
	if (err != OK) {
		return err;
	}
	r_variant = result;
	if (r_len) {
		*r_len = used;
	}
	return OK;
}

#undef KX_DECODE_NEED_REALS
#undef KX_DECODE_CHECK_VECTORS
#undef KX_DECODE_FAIL_MUL_OF

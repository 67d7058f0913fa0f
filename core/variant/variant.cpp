// Variant life cycle: type names, the release table, the pools of the large
// math kinds, construction, copy, assignment, zero values and the text form.
//
// Sections, in file order (each opens with a dashed rule):
//   pools of the large math kinds, and the inline payload sizes
//   names
//   release, copy, assignment
//   construction from values
//   zero values
//   convertibility
//   text form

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
#include "core/templates/hash_map.h"
#include "core/templates/paged_allocator.h"
#include "core/variant/array_data.h"
#include "core/variant/variant_internal.h"

#include <cstring>
#include <mutex>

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

// ---------------------------------------------------------------------------
// Pools of the large math kinds. Each block belongs to exactly one Variant;
// blocks go back to their pool, never to the system, while the program runs.

namespace VariantPools {

struct alignas(8) BucketSmall {
	uint8_t bytes[24];
};
struct alignas(8) BucketMedium {
	uint8_t bytes[48];
};
struct alignas(8) BucketLarge {
	uint8_t bytes[64];
};

static_assert(sizeof(Transform2D) <= sizeof(BucketSmall) && sizeof(::AABB) <= sizeof(BucketSmall));
static_assert(sizeof(Basis) <= sizeof(BucketMedium) && sizeof(Transform3D) <= sizeof(BucketMedium));
static_assert(sizeof(Projection) <= sizeof(BucketLarge));

PagedAllocator<BucketSmall, true> small_pool;
PagedAllocator<BucketMedium, true> medium_pool;
PagedAllocator<BucketLarge, true> large_pool;

} // namespace VariantPools

void *VariantInternal::pool_alloc(Variant::Type p_type) {
	switch (p_type) {
		case Variant::TRANSFORM2D:
		case Variant::AABB:
			return VariantPools::small_pool.alloc();
		case Variant::BASIS:
		case Variant::TRANSFORM3D:
			return VariantPools::medium_pool.alloc();
		case Variant::PROJECTION:
			return VariantPools::large_pool.alloc();
		default:
			return nullptr;
	}
}

void VariantInternal::pool_free(Variant::Type p_type, void *p_block) {
	if (p_block == nullptr) {
		return;
	}
	switch (p_type) {
		case Variant::TRANSFORM2D:
		case Variant::AABB:
			VariantPools::small_pool.free((VariantPools::BucketSmall *)p_block);
			break;
		case Variant::BASIS:
		case Variant::TRANSFORM3D:
			VariantPools::medium_pool.free((VariantPools::BucketMedium *)p_block);
			break;
		case Variant::PROJECTION:
			VariantPools::large_pool.free((VariantPools::BucketLarge *)p_block);
			break;
		default:
			break;
	}
}

int VariantInternal::pooled_size(Variant::Type p_type) {
	switch (p_type) {
		case Variant::TRANSFORM2D:
			return sizeof(Transform2D);
		case Variant::AABB:
			return sizeof(::AABB);
		case Variant::BASIS:
			return sizeof(Basis);
		case Variant::TRANSFORM3D:
			return sizeof(Transform3D);
		case Variant::PROJECTION:
			return sizeof(Projection);
		default:
			return 0;
	}
}

// Plain-bits payload sizes of the inline kinds (0 for all others).
static int variant_inline_size(Variant::Type p_type) {
	switch (p_type) {
		case Variant::BOOL:
			return 1;
		case Variant::INT:
		case Variant::FLOAT:
		case Variant::VECTOR2:
		case Variant::VECTOR2I:
		case Variant::RID:
			return 8;
		case Variant::VECTOR3:
		case Variant::VECTOR3I:
			return 12;
		case Variant::RECT2:
		case Variant::RECT2I:
		case Variant::VECTOR4:
		case Variant::VECTOR4I:
		case Variant::PLANE:
		case Variant::QUATERNION:
		case Variant::COLOR:
			return 16;
		default:
			return 0;
	}
}

bool Variant::PackedArrayRefBase::reference() {
	uint32_t count = refcount.load(std::memory_order_acquire);
	while (count != 0) {
		if (refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
			return true;
		}
	}
	return false;
}

void Variant::PackedArrayRefBase::unreference() {
	if (refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		memdelete(this);
	}
}

// ---------------------------------------------------------------------------
// Names.

static const char *const variant_type_names[Variant::VARIANT_MAX] = {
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

String Variant::get_type_name(Type p_type) {
	if (p_type < 0 || p_type >= VARIANT_MAX) {
		return String();
	}
	return String(variant_type_names[p_type]);
}

Variant::Type Variant::get_type_by_name(const String &p_type_name) {
	// Built once, under the thread-safe initialisation of a local static, and
	// kept to exit.
	static const HashMap<String, Type> names = [] {
		HashMap<String, Type> map;
		for (int i = 0; i < VARIANT_MAX; i++) {
			map.insert(String(variant_type_names[i]), Type(i));
		}
		return map;
	}();
	const Type *found = names.getptr(p_type_name);
	return found ? *found : VARIANT_MAX;
}

// ---------------------------------------------------------------------------
// Release, copy, assignment.

void Variant::_clear_internal() {
	// Arrays first, without the jump through the table: script frames and
	// containers release them more than any other kind.
	if (type == ARRAY) {
		ArrayAccess::destroy(*_as<Array>());
		return;
	}
	switch (type) {
		case STRING:
			_as<String>()->~String();
			break;
		case TRANSFORM2D:
		case AABB:
		case BASIS:
		case TRANSFORM3D:
		case PROJECTION:
			VariantInternal::pool_free(type, _data._ptr);
			_data._ptr = nullptr;
			break;
		case STRING_NAME:
			_as<StringName>()->~StringName();
			break;
		case NODE_PATH:
			_as<NodePath>()->~NodePath();
			break;
		case OBJECT:
			object_unref();
			break;
		case CALLABLE:
			_as<Callable>()->~Callable();
			break;
		case SIGNAL:
			_as<Signal>()->~Signal();
			break;
		case DICTIONARY:
			_as<Dictionary>()->~Dictionary();
			break;
		default:
			// Packed arrays: drop the reference on the holder.
			if (VariantInternal::is_packed(type) && _data.packed_array) {
				_data.packed_array->unreference();
				_data.packed_array = nullptr;
			}
			break;
	}
}

// A new holder of the packed kind with an empty array.
static Variant::PackedArrayRefBase *variant_new_empty_packed(Variant::Type p_type) {
	switch (p_type) {
#define KX_NEW_EMPTY_PACKED(m_tag, m_type) \
	case Variant::m_tag:                   \
		return Variant::PackedArrayRef<PackedElementOf<m_type>::type>::create();
		KX_VARIANT_PACKED_TYPES(KX_NEW_EMPTY_PACKED)
#undef KX_NEW_EMPTY_PACKED
		default:
			return nullptr;
	}
}

void Variant::copy_from(const Variant &p_other) {
	if (this == &p_other) {
		return;
	}
	if (type == OBJECT && p_other.type == OBJECT) {
		object_ref(p_other._get_obj());
		return;
	}
	clear();
	_copy_construct(p_other);
}

void Variant::_copy_construct(const Variant &p_other) {
	type = p_other.type;
	// Arrays first, as in the release.
	if (type == ARRAY) {
		ArrayAccess::copy_construct(_data._mem, *p_other._as<Array>());
		return;
	}
	if (type <= NIL || type >= VARIANT_MAX) {
		return;
	}
	if (!needs_release[type]) {
		// Plain bits: the payload as it is.
		memcpy(_data._mem, p_other._data._mem, variant_inline_size(type));
		return;
	}
	switch (type) {
		case STRING:
			memnew_placement(_data._mem, String(*p_other._as<String>()));
			break;
		case TRANSFORM2D:
		case AABB:
		case BASIS:
		case TRANSFORM3D:
		case PROJECTION:
			_data._ptr = VariantInternal::pool_alloc(type);
			memcpy(_data._ptr, p_other._data._ptr, VariantInternal::pooled_size(type));
			break;
		case STRING_NAME:
			memnew_placement(_data._mem, StringName(*p_other._as<StringName>()));
			break;
		case NODE_PATH:
			memnew_placement(_data._mem, NodePath(*p_other._as<NodePath>()));
			break;
		case OBJECT:
			_data._ptr = nullptr;
			memset(_data._mem, 0, sizeof(_data._mem));
			object_ref(p_other._get_obj());
			break;
		case CALLABLE:
			memnew_placement(_data._mem, Callable(*p_other._as<Callable>()));
			break;
		case SIGNAL:
			memnew_placement(_data._mem, Signal(*p_other._as<Signal>()));
			break;
		case DICTIONARY:
			memnew_placement(_data._mem, Dictionary(*p_other._as<Dictionary>()));
			break;
		default:
			// Packed arrays: share the holder, or start an empty one when the
			// other's is already dying.
			if (p_other._data.packed_array && p_other._data.packed_array->reference()) {
				_data.packed_array = p_other._data.packed_array;
			} else {
				_data.packed_array = variant_new_empty_packed(type);
			}
			break;
	}
}

Variant &Variant::operator=(const Variant &p_other) {
	if (this == &p_other) {
		return *this;
	}
	if (type != p_other.type) {
		copy_from(p_other);
		return *this;
	}
	// Same kind: assign in place.
	switch (type) {
		case NIL:
			break;
		case STRING:
			*_as<String>() = *p_other._as<String>();
			break;
		case TRANSFORM2D:
		case AABB:
		case BASIS:
		case TRANSFORM3D:
		case PROJECTION:
			// Reuse the block this value owns.
			memcpy(_data._ptr, p_other._data._ptr, VariantInternal::pooled_size(type));
			break;
		case STRING_NAME:
			*_as<StringName>() = *p_other._as<StringName>();
			break;
		case NODE_PATH:
			*_as<NodePath>() = *p_other._as<NodePath>();
			break;
		case OBJECT:
			object_ref(p_other._get_obj());
			break;
		case CALLABLE:
			*_as<Callable>() = *p_other._as<Callable>();
			break;
		case SIGNAL:
			*_as<Signal>() = *p_other._as<Signal>();
			break;
		case DICTIONARY:
			*_as<Dictionary>() = *p_other._as<Dictionary>();
			break;
		case ARRAY:
			*_as<Array>() = *p_other._as<Array>();
			break;
		default:
			if (VariantInternal::is_packed(type)) {
				PackedArrayRefBase *other = p_other._data.packed_array;
				if (other == _data.packed_array) {
					break;
				}
				// A dying holder cannot be shared: keep the old one.
				if (other && other->reference()) {
					if (_data.packed_array) {
						_data.packed_array->unreference();
					}
					_data.packed_array = other;
				}
			} else if (type > NIL && type < VARIANT_MAX) {
				memcpy(_data._mem, p_other._data._mem, variant_inline_size(type));
			}
			break;
	}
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

// ---------------------------------------------------------------------------
// Construction from values.

template <typename T>
static void variant_store_pooled(Variant::Type p_type, void *&r_ptr, const T &p_value) {
	r_ptr = VariantInternal::pool_alloc(p_type);
	memnew_placement(r_ptr, T(p_value));
}

Variant::Variant(const Vector2 &p_vector) { _store_bits(VECTOR2, p_vector); }
Variant::Variant(const Vector2i &p_vector) { _store_bits(VECTOR2I, p_vector); }
Variant::Variant(const Vector3 &p_vector) { _store_bits(VECTOR3, p_vector); }
Variant::Variant(const Vector3i &p_vector) { _store_bits(VECTOR3I, p_vector); }
Variant::Variant(const Vector4 &p_vector) { _store_bits(VECTOR4, p_vector); }
Variant::Variant(const Vector4i &p_vector) { _store_bits(VECTOR4I, p_vector); }
Variant::Variant(const Rect2 &p_rect) { _store_bits(RECT2, p_rect); }
Variant::Variant(const Rect2i &p_rect) { _store_bits(RECT2I, p_rect); }
Variant::Variant(const Plane &p_plane) { _store_bits(PLANE, p_plane); }
Variant::Variant(const Quaternion &p_quaternion) { _store_bits(QUATERNION, p_quaternion); }
Variant::Variant(const Color &p_color) { _store_bits(COLOR, p_color); }

Variant::Variant(const Transform2D &p_transform) :
		type(TRANSFORM2D) { variant_store_pooled(type, _data._ptr, p_transform); }
Variant::Variant(const ::AABB &p_aabb) :
		type(AABB) { variant_store_pooled(type, _data._ptr, p_aabb); }
Variant::Variant(const Basis &p_basis) :
		type(BASIS) { variant_store_pooled(type, _data._ptr, p_basis); }
Variant::Variant(const Transform3D &p_transform) :
		type(TRANSFORM3D) { variant_store_pooled(type, _data._ptr, p_transform); }
Variant::Variant(const Projection &p_projection) :
		type(PROJECTION) { variant_store_pooled(type, _data._ptr, p_projection); }

Variant::Variant(const PackedByteArray &p_array) { _store_packed(PACKED_BYTE_ARRAY, p_array); }
Variant::Variant(const PackedInt32Array &p_array) { _store_packed(PACKED_INT32_ARRAY, p_array); }
Variant::Variant(const PackedInt64Array &p_array) { _store_packed(PACKED_INT64_ARRAY, p_array); }
Variant::Variant(const PackedFloat32Array &p_array) { _store_packed(PACKED_FLOAT32_ARRAY, p_array); }
Variant::Variant(const PackedFloat64Array &p_array) { _store_packed(PACKED_FLOAT64_ARRAY, p_array); }
Variant::Variant(const PackedStringArray &p_array) { _store_packed(PACKED_STRING_ARRAY, p_array); }
Variant::Variant(const PackedVector2Array &p_array) { _store_packed(PACKED_VECTOR2_ARRAY, p_array); }
Variant::Variant(const PackedVector3Array &p_array) { _store_packed(PACKED_VECTOR3_ARRAY, p_array); }
Variant::Variant(const PackedColorArray &p_array) { _store_packed(PACKED_COLOR_ARRAY, p_array); }
Variant::Variant(const PackedVector4Array &p_array) { _store_packed(PACKED_VECTOR4_ARRAY, p_array); }

Variant::Variant(const Vector<Variant> &p_array) :
		type(NIL) {
	Array array;
	array.resize((int)p_array.size());
	for (int i = 0; i < (int)p_array.size(); i++) {
		array[i] = p_array[i];
	}
	type = ARRAY;
	memnew_placement(_data._mem, Array(array));
}

Variant::Variant(const Vector<Plane> &p_array) :
		type(NIL) {
	Array array;
	array.resize((int)p_array.size());
	for (int i = 0; i < (int)p_array.size(); i++) {
		array[i] = Variant(p_array[i]);
	}
	type = ARRAY;
	memnew_placement(_data._mem, Array(array));
}

// ---------------------------------------------------------------------------
// Zero values.

void Variant::zero() {
	switch (type) {
		case NIL:
			break;
		case BOOL:
			_data._bool = false;
			break;
		case INT:
		case FLOAT:
		case VECTOR2:
		case VECTOR2I:
		case VECTOR3:
		case VECTOR3I:
		case RECT2:
		case RECT2I:
		case VECTOR4:
		case VECTOR4I:
		case PLANE:
			memset(_data._mem, 0, variant_inline_size(type));
			break;
		case QUATERNION:
			*_as<Quaternion>() = Quaternion();
			break;
		case COLOR:
			*_as<Color>() = Color(0, 0, 0, 1);
			break;
		default: {
			const Type old_type = type;
			clear();
			Callable::CallError ce;
			construct(old_type, *this, nullptr, 0, ce);
		} break;
	}
}

static bool variant_floats_are(const float *p_values, const float *p_expected, int p_count) {
	for (int i = 0; i < p_count; i++) {
		if (!(p_values[i] == p_expected[i])) {
			return false;
		}
	}
	return true;
}

bool Variant::is_zero() const {
	static const float zeros[16] = {};
	static const float identity_2d[6] = { 1, 0, 0, 1, 0, 0 };
	static const float identity_3d[12] = { 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0 };
	static const float identity_4d[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
	static const float unit_w[4] = { 0, 0, 0, 1 };
	switch (type) {
		case NIL:
			return true;
		case BOOL:
			return !_data._bool;
		case INT:
		case RID:
			return _data._int == 0;
		case FLOAT:
			return _data._float == 0.0;
		case STRING:
			return _as<String>()->is_empty();
		case VECTOR2I:
		case VECTOR3I:
		case RECT2I:
		case VECTOR4I: {
			const int32_t *v = _as<int32_t>();
			for (int i = 0; i < variant_inline_size(type) / 4; i++) {
				if (v[i] != 0) {
					return false;
				}
			}
			return true;
		}
		case VECTOR2:
		case VECTOR3:
		case RECT2:
		case VECTOR4:
		case PLANE:
			return variant_floats_are(_as<float>(), zeros, variant_inline_size(type) / 4);
		case AABB:
			return variant_floats_are(_block<float>(), zeros, 6);
		case QUATERNION:
		case COLOR:
			return variant_floats_are(_as<float>(), unit_w, 4);
		case TRANSFORM2D:
			return variant_floats_are(_block<float>(), identity_2d, 6);
		case BASIS:
			return variant_floats_are(_block<float>(), identity_3d, 9);
		case TRANSFORM3D:
			return *_block<Transform3D>() == Transform3D();
		case PROJECTION:
			return variant_floats_are(_block<float>(), identity_4d, 16);
		case STRING_NAME:
			return _as<StringName>()->is_empty();
		case NODE_PATH:
			return _as<NodePath>()->is_empty();
		case OBJECT:
			return get_validated_object() == nullptr;
		case CALLABLE:
			return _as<Callable>()->is_null();
		case SIGNAL:
			return _as<Signal>()->get_object_id() == 0 && _as<Signal>()->get_name().is_empty();
		case DICTIONARY:
			return _as<Dictionary>()->is_empty();
		case ARRAY:
			return _as<Array>()->is_empty();
		default:
			return VariantInternal::is_packed(type) && VariantInternal::packed_size(*this) == 0;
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

// ---------------------------------------------------------------------------
// Convertibility.

// The source types a target accepts; the strict form is what typed
// containers allow.
static bool variant_accepts(Variant::Type p_from, Variant::Type p_to, bool p_strict) {
	using V = Variant;
	switch (p_to) {
		case V::BOOL:
			return p_from == V::INT || p_from == V::FLOAT || (!p_strict && p_from == V::STRING);
		case V::INT:
			return p_from == V::BOOL || p_from == V::FLOAT || (!p_strict && p_from == V::STRING);
		case V::FLOAT:
			return p_from == V::BOOL || p_from == V::INT || (!p_strict && p_from == V::STRING);
		case V::STRING:
			if (p_strict) {
				return p_from == V::NODE_PATH || p_from == V::STRING_NAME;
			}
			return p_from != V::OBJECT;
		case V::VECTOR2:
			return p_from == V::VECTOR2I;
		case V::VECTOR2I:
			return p_from == V::VECTOR2;
		case V::RECT2:
			return p_from == V::RECT2I;
		case V::RECT2I:
			return p_from == V::RECT2;
		case V::VECTOR3:
			return p_from == V::VECTOR3I;
		case V::VECTOR3I:
			return p_from == V::VECTOR3;
		case V::VECTOR4:
			return p_from == V::VECTOR4I;
		case V::VECTOR4I:
			return p_from == V::VECTOR4;
		case V::TRANSFORM2D:
			return p_from == V::TRANSFORM3D;
		case V::QUATERNION:
			return p_from == V::BASIS;
		case V::BASIS:
			return p_from == V::QUATERNION;
		case V::TRANSFORM3D:
			return p_from == V::TRANSFORM2D || p_from == V::QUATERNION || p_from == V::BASIS || p_from == V::PROJECTION;
		case V::PROJECTION:
			return p_from == V::TRANSFORM3D;
		case V::COLOR:
			return p_from == V::STRING || p_from == V::INT;
		case V::STRING_NAME:
		case V::NODE_PATH:
			return p_from == V::STRING;
		case V::RID:
			return p_from == V::OBJECT;
		case V::ARRAY:
			return VariantInternal::is_packed(p_from);
		default:
			if (VariantInternal::is_packed(p_to)) {
				return p_from == V::ARRAY;
			}
			return false;
	}
}

bool Variant::can_convert(Type p_from, Type p_to) {
	if (p_from == p_to || p_to == NIL) {
		return true;
	}
	if (p_from == NIL) {
		return p_to == OBJECT;
	}
	return variant_accepts(p_from, p_to, false);
}

bool Variant::can_convert_strict(Type p_from, Type p_to) {
	if (p_from == p_to || p_to == NIL) {
		return true;
	}
	if (p_from == NIL) {
		return p_to == OBJECT;
	}
	return variant_accepts(p_from, p_to, true);
}

// ---------------------------------------------------------------------------
// Text form.

namespace variant_text {

String float32(float p_value, bool p_trailing = true) {
	return String::num_real(p_value, p_trailing);
}

String vector_of_floats(const float *p_values, int p_count, bool p_trailing = true) {
	String text = "(";
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			text += ", ";
		}
		text += float32(p_values[i], p_trailing);
	}
	text += ")";
	return text;
}

String vector_of_ints(const int32_t *p_values, int p_count) {
	String text = "(";
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			text += ", ";
		}
		text += String::num_int64(p_values[i]);
	}
	text += ")";
	return text;
}

String vector3(const Vector3 &p_vector) {
	return vector_of_floats(&p_vector.x, 3);
}

String color(const Color &p_color) {
	return "(" + String::num(p_color.r, 4) + ", " + String::num(p_color.g, 4) + ", " + String::num(p_color.b, 4) + ", " + String::num(p_color.a, 4) + ")";
}

template <typename T>
String packed(const Variant &p_value, int p_recursion_count) {
	const Vector<T> &array = VariantInternal::get_packed<T>(p_value);
	String text = "[";
	for (int64_t i = 0; i < array.size(); i++) {
		if (i > 0) {
			text += ", ";
		}
		text += stringify_element(Variant(array[i]), p_recursion_count);
	}
	text += "]";
	return text;
}

} // namespace variant_text

String Variant::stringify(int p_recursion_count) const {
	using namespace variant_text;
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
			return *_as<String>();
		case VECTOR2:
		case VECTOR3:
		case VECTOR4:
			return vector_of_floats(_as<float>(), variant_vector_size(type));
		case VECTOR2I:
		case VECTOR3I:
		case VECTOR4I:
			return vector_of_ints(_as<int32_t>(), variant_vector_size(type));
		case RECT2:
			return "[P: " + vector_of_floats(_as<float>(), 2) + ", S: " + vector_of_floats(_as<float>() + 2, 2) + "]";
		case RECT2I:
			return "[P: " + vector_of_ints(_as<int32_t>(), 2) + ", S: " + vector_of_ints(_as<int32_t>() + 2, 2) + "]";
		case TRANSFORM2D: {
			const float *v = _block<float>();
			return "[X: " + vector_of_floats(v, 2) + ", Y: " + vector_of_floats(v + 2, 2) + ", O: " + vector_of_floats(v + 4, 2) + "]";
		}
		case PLANE: {
			const Plane &plane = *_as<Plane>();
			return "[N: " + vector3(plane.normal) + ", D: " + float32(plane.d, false) + "]";
		}
		case QUATERNION:
			return vector_of_floats(_as<float>(), 4, false);
		case AABB: {
			const float *v = _block<float>();
			return "[P: " + vector_of_floats(v, 3) + ", S: " + vector_of_floats(v + 3, 3) + "]";
		}
		case BASIS: {
			const Basis &basis = *_block<Basis>();
			return "[X: " + vector3(basis.get_column(0)) + ", Y: " + vector3(basis.get_column(1)) + ", Z: " + vector3(basis.get_column(2)) + "]";
		}
		case TRANSFORM3D: {
			const Transform3D &transform = *_block<Transform3D>();
			const Basis &basis = transform.basis;
			return "[X: " + vector3(basis.get_column(0)) + ", Y: " + vector3(basis.get_column(1)) + ", Z: " + vector3(basis.get_column(2)) + ", O: " + vector3(transform.origin) + "]";
		}
		case PROJECTION: {
			const float *v = _block<float>();
			return "[X: " + vector_of_floats(v, 4) + ", Y: " + vector_of_floats(v + 4, 4) + ", Z: " + vector_of_floats(v + 8, 4) + ", W: " + vector_of_floats(v + 12, 4) + "]";
		}
		case COLOR:
			return color(*_as<Color>());
		case STRING_NAME:
			return String(*_as<StringName>());
		case NODE_PATH:
			return _as<NodePath>()->to_string();
		case RID:
			return "RID(" + String::num_int64(_data._int) + ")";
		case OBJECT:
			return VariantInternal::object_text(*this);
		case CALLABLE:
			return String(*_as<Callable>());
		case SIGNAL:
			return String(*_as<Signal>());
		case DICTIONARY: {
			ERR_FAIL_COND_V_MSG(p_recursion_count > 100, "{ ... }", "Maximum dictionary recursion reached!");
			const Dictionary &dictionary = *_as<Dictionary>();
			// Render every entry first, then join.
			Vector<String> pairs;
			pairs.resize((int64_t)dictionary.size() * 2);
			int64_t at = 0;
			for (const Variant *key = dictionary.next(nullptr); key; key = dictionary.next(key)) {
				pairs.write[at++] = stringify_element(*key, p_recursion_count + 1);
				pairs.write[at++] = stringify_element(dictionary[*key], p_recursion_count + 1);
			}
			String text = "{ ";
			for (int64_t i = 0; i < at; i += 2) {
				if (i > 0) {
					text += ", ";
				}
				text += pairs[i] + ": " + pairs[i + 1];
			}
			text += " }";
			return text;
		}
		case ARRAY: {
			ERR_FAIL_COND_V_MSG(p_recursion_count > 100, "[...]", "Maximum array recursion reached!");
			const Array &array = *_as<Array>();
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
#define KX_PACKED_TEXT(m_tag, m_type) \
	case m_tag:                          \
		return packed<PackedElementOf<m_type>::type>(*this, p_recursion_count);
			KX_VARIANT_PACKED_TYPES(KX_PACKED_TEXT)
#undef KX_PACKED_TEXT
		default:
			return "<" + get_type_name(type) + ">";
	}
}

String stringify_element(const Variant &p_value, int p_recursion_count) {
	const String text = p_value.stringify(p_recursion_count);
	switch (p_value.get_type()) {
		case Variant::STRING:
			return text.c_escape().quote();
		case Variant::STRING_NAME:
			return "&" + text.c_escape().quote();
		case Variant::NODE_PATH:
			return "^" + text.c_escape().quote();
		default:
			return text;
	}
}

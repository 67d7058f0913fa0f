#pragma once

// Compile-time facts about the C++ types a Variant carries, for the code that
// fills the per-type tables (operators, constructors, members, built-in
// methods, utility functions):
// - the X-macro lists of value types, so per-type code is written once;
// - `VariantTypeOf<T>`: the tag a C++ type travels as;
// - `VariantStorageOf<T>`: the C++ type a Variant of that tag stores
//   (int32_t travels as INT and is stored as int64_t);
// - `PtrArg<T>`: reading and writing a value in the pointer form, where each
//   argument is a `const void *` to the stored type of its tag.
//
// Include this only from table code, not from widely included headers: the
// lists name every value type, so it brings in every value type's header.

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
#include "core/variant/variant.h"

#include <type_traits>

// Every tag from BOOL to PACKED_VECTOR4_ARRAY except OBJECT, with the C++ type
// stored in the payload. X(TAG, Type).
#define KX_VARIANT_VALUE_TYPES(X)                \
	X(BOOL, bool)                                \
	X(INT, int64_t)                              \
	X(FLOAT, double)                             \
	X(STRING, String)                            \
	X(VECTOR2, Vector2)                          \
	X(VECTOR2I, Vector2i)                        \
	X(RECT2, Rect2)                              \
	X(RECT2I, Rect2i)                            \
	X(VECTOR3, Vector3)                          \
	X(VECTOR3I, Vector3i)                        \
	X(TRANSFORM2D, Transform2D)                  \
	X(VECTOR4, Vector4)                          \
	X(VECTOR4I, Vector4i)                        \
	X(PLANE, Plane)                              \
	X(QUATERNION, Quaternion)                    \
	X(AABB, ::AABB)                              \
	X(BASIS, Basis)                              \
	X(TRANSFORM3D, Transform3D)                  \
	X(PROJECTION, Projection)                    \
	X(COLOR, Color)                              \
	X(STRING_NAME, StringName)                   \
	X(NODE_PATH, NodePath)                       \
	X(RID, ::RID)                                \
	X(CALLABLE, Callable)                        \
	X(SIGNAL, Signal)                            \
	X(DICTIONARY, Dictionary)                    \
	X(ARRAY, Array)                              \
	KX_VARIANT_PACKED_TYPES(X)

// The ten packed-array tags with their array type. X(TAG, Type).
#define KX_VARIANT_PACKED_TYPES(X)               \
	X(PACKED_BYTE_ARRAY, PackedByteArray)        \
	X(PACKED_INT32_ARRAY, PackedInt32Array)      \
	X(PACKED_INT64_ARRAY, PackedInt64Array)      \
	X(PACKED_FLOAT32_ARRAY, PackedFloat32Array)  \
	X(PACKED_FLOAT64_ARRAY, PackedFloat64Array)  \
	X(PACKED_STRING_ARRAY, PackedStringArray)    \
	X(PACKED_VECTOR2_ARRAY, PackedVector2Array)  \
	X(PACKED_VECTOR3_ARRAY, PackedVector3Array)  \
	X(PACKED_COLOR_ARRAY, PackedColorArray)      \
	X(PACKED_VECTOR4_ARRAY, PackedVector4Array)

// The element type of a packed array type.
template <typename T>
struct PackedElementOf;
template <typename E>
struct PackedElementOf<Vector<E>> {
	using type = E;
};

// How a tag keeps its value in the 16-byte payload.
enum class VariantStorage {
	NONE, // NIL
	SCALAR, // bool, int64_t, double, RID: the bits in the payload
	INLINE, // constructed in place in the payload
	POOLED, // a pool block the payload points to
	PACKED, // a shared holder the payload points to
	OBJECT, // Variant::ObjData
};

constexpr VariantStorage variant_storage_of(Variant::Type p_type) {
	switch (p_type) {
		case Variant::NIL:
			return VariantStorage::NONE;
		case Variant::BOOL:
		case Variant::INT:
		case Variant::FLOAT:
		case Variant::RID:
			return VariantStorage::SCALAR;
		case Variant::TRANSFORM2D:
		case Variant::AABB:
		case Variant::BASIS:
		case Variant::TRANSFORM3D:
		case Variant::PROJECTION:
			return VariantStorage::POOLED;
		case Variant::OBJECT:
			return VariantStorage::OBJECT;
		default:
			return (p_type >= Variant::PACKED_BYTE_ARRAY && p_type <= Variant::PACKED_VECTOR4_ARRAY) ? VariantStorage::PACKED : VariantStorage::INLINE;
	}
}

// The tag a C++ type travels as. `Variant` itself is NIL ("any value").
template <typename T, typename = void>
struct VariantTypeOf;

template <typename T>
struct VariantTypeOf<const T> : VariantTypeOf<T> {};
template <typename T>
struct VariantTypeOf<T &> : VariantTypeOf<T> {};

#define KX_VARIANT_TYPE_OF(m_tag, m_type)                         \
	template <>                                                   \
	struct VariantTypeOf<m_type> {                                \
		static constexpr Variant::Type value = Variant::m_tag;    \
	};
KX_VARIANT_VALUE_TYPES(KX_VARIANT_TYPE_OF)
#undef KX_VARIANT_TYPE_OF

template <>
struct VariantTypeOf<Variant> {
	static constexpr Variant::Type value = Variant::NIL;
};
// Every other integer width travels as INT, float as FLOAT.
template <typename T>
struct VariantTypeOf<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int64_t>>> {
	static constexpr Variant::Type value = Variant::INT;
};
template <>
struct VariantTypeOf<float> {
	static constexpr Variant::Type value = Variant::FLOAT;
};
// Enums travel as INT.
template <typename T>
struct VariantTypeOf<T, std::enable_if_t<std::is_enum_v<T>>> {
	static constexpr Variant::Type value = Variant::INT;
};
// Pointers to Object and its subclasses travel as OBJECT.
template <typename T>
struct VariantTypeOf<T *, std::enable_if_t<std::is_base_of_v<Object, T>>> {
	static constexpr Variant::Type value = Variant::OBJECT;
};

template <typename T>
inline constexpr Variant::Type variant_type_of_v = VariantTypeOf<std::remove_cv_t<std::remove_reference_t<T>>>::value;

// The C++ type a Variant stores for a C++ type: integers as int64_t, float as
// double, enums as int64_t, objects as Object *, the rest as themselves.
template <typename T, typename = void>
struct VariantStorageOf {
	using type = T;
};
template <typename T>
struct VariantStorageOf<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
	using type = int64_t;
};
template <>
struct VariantStorageOf<float> {
	using type = double;
};
template <typename T>
struct VariantStorageOf<T *, std::enable_if_t<std::is_base_of_v<Object, T>>> {
	using type = Object *;
};

template <typename T>
using variant_storage_t = typename VariantStorageOf<std::remove_cv_t<std::remove_reference_t<T>>>::type;

// The pointer form: an argument is a `const void *` addressing a value of the
// stored type of its tag (int64_t for every integer, double for float,
// Object * for objects, Variant for NIL); a result is written the same way.
template <typename T>
struct PtrArg {
	using Decayed = std::remove_cv_t<std::remove_reference_t<T>>;
	using Stored = variant_storage_t<Decayed>;

	static _FORCE_INLINE_ Decayed convert(const void *p_ptr) {
		if constexpr (std::is_pointer_v<Decayed>) {
			return static_cast<Decayed>(*reinterpret_cast<Object *const *>(p_ptr));
		} else {
			return Decayed(*reinterpret_cast<const Stored *>(p_ptr));
		}
	}
	static _FORCE_INLINE_ void encode(const Decayed &p_value, void *r_ptr) {
		if constexpr (std::is_pointer_v<Decayed>) {
			*reinterpret_cast<Object **>(r_ptr) = const_cast<Object *>(static_cast<const Object *>(p_value));
		} else {
			*reinterpret_cast<Stored *>(r_ptr) = Stored(p_value);
		}
	}
};

#pragma once

// Variant: the engine's universal value, a 24-byte record of a 32-bit type
// tag and a 16-byte payload aligned to 8 bytes.
//
// This is the core of the type: the full list of tags and the record layout,
// with the kinds the core foundation stores today (nil, bool, integer, float,
// String, the 2D, 3D and 4D vectors and Array). Further kinds add their payloads and their cases to the
// per-tag operations below without changing the layout.
//
// Invariants:
// - A record whose bytes are all zero is a valid NIL value, so arrays of
//   Variants may be default-initialised with zeros.
// - A record may be relocated by copying its bytes (every payload is either
//   plain bits or one owning pointer).
// - Only the tags flagged in the release table own something; destroying or
//   overwriting any other tag needs no call.

#include "core/string/ustring.h"
#include "core/variant/array.h"
#include "core/templates/span.h"

#include <cstdint>
#include <type_traits>

struct Vector2;
struct Vector2i;
struct Vector3;
struct Vector3i;
struct Vector4;
struct Vector4i;

class Variant {
public:
	enum Type : int32_t {
		NIL,
		BOOL,
		INT,
		FLOAT,
		STRING,
		VECTOR2,
		VECTOR2I,
		RECT2,
		RECT2I,
		VECTOR3,
		VECTOR3I,
		TRANSFORM2D,
		VECTOR4,
		VECTOR4I,
		PLANE,
		QUATERNION,
		AABB,
		BASIS,
		TRANSFORM3D,
		PROJECTION,
		COLOR,
		STRING_NAME,
		NODE_PATH,
		RID,
		OBJECT,
		CALLABLE,
		SIGNAL,
		DICTIONARY,
		ARRAY,
		PACKED_BYTE_ARRAY,
		PACKED_INT32_ARRAY,
		PACKED_INT64_ARRAY,
		PACKED_FLOAT32_ARRAY,
		PACKED_FLOAT64_ARRAY,
		PACKED_STRING_ARRAY,
		PACKED_VECTOR2_ARRAY,
		PACKED_VECTOR3_ARRAY,
		PACKED_COLOR_ARRAY,
		PACKED_VECTOR4_ARRAY,
		VARIANT_MAX
	};

private:
	Type type = NIL;

	union Payload {
		bool _bool;
		int64_t _int;
		double _float;
		alignas(8) uint8_t _mem[16];
	};
	Payload _data{};

	// Which tags own something that must be released when the value goes.
	static const bool needs_release[VARIANT_MAX];

	// The per-tag release; callers test needs_release first.
	void _clear_internal();

	_FORCE_INLINE_ String *_string_ptr() { return reinterpret_cast<String *>(_data._mem); }
	_FORCE_INLINE_ const String *_string_ptr() const { return reinterpret_cast<const String *>(_data._mem); }
	_FORCE_INLINE_ Array *_array_ptr() { return reinterpret_cast<Array *>(_data._mem); }
	_FORCE_INLINE_ const Array *_array_ptr() const { return reinterpret_cast<const Array *>(_data._mem); }

	// Stores a value of a plain-bits kind as the payload.
	template <typename T>
	void _store_bits(Type p_type, const T &p_value) {
		static_assert(sizeof(T) <= sizeof(Payload));
		type = p_type;
		memcpy(_data._mem, &p_value, sizeof(T));
	}

	// "(x, y, ...)" of the vector kinds.
	String _vector_text() const;

	int64_t _to_int64() const;
	double _to_double() const;

public:
	_FORCE_INLINE_ Type get_type() const { return type; }

	// The type's name ("Nil", "bool", "int", ...), empty for an unknown tag.
	static String get_type_name(Type p_type);

	_FORCE_INLINE_ void clear() {
		if (needs_release[type]) {
			_clear_internal();
		}
		type = NIL;
	}

	// Whether the value is the zero or empty value of its type.
	bool is_zero() const;

	// The value's text form; containers pass their depth as the recursion count.
	String stringify(int p_recursion_count = 0) const;

	void copy_from(const Variant &p_other);

	// Conversions; none fails or prints. Kinds without a meaning for the
	// target give 0 (or the empty String's text form rules of stringify).
	operator bool() const { return !is_zero(); }
	operator int64_t() const { return _to_int64(); }
	operator int32_t() const { return (int32_t)_to_int64(); }
	operator uint32_t() const { return (uint32_t)_to_int64(); }
	operator uint64_t() const { return (uint64_t)_to_int64(); }
	operator double() const { return _to_double(); }
	operator float() const { return (float)_to_double(); }
	operator String() const { return stringify(); }
	// An Array value is shared; any other kind gives a new empty Array.
	operator Array() const;
	// The components of any 2D, 3D or 4D vector kind (integer components
	// converted, missing ones 0); other kinds give the zero vector.
	operator Vector4() const;

	Variant() {}
	Variant(bool p_bool) :
			type(BOOL) { _data._bool = p_bool; }
	// Every integer width: signed values sign-extended, unsigned ones
	// zero-extended (a uint64_t keeps its bit pattern), code points as their value.
	template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
	Variant(T p_int) :
			type(INT) { _data._int = (int64_t)p_int; }
	Variant(float p_float) :
			type(FLOAT) { _data._float = p_float; }
	Variant(double p_float) :
			type(FLOAT) { _data._float = p_float; }
	Variant(const String &p_string) :
			type(STRING) { memnew_placement(_data._mem, String(p_string)); }
	Variant(const char *p_cstring) :
			type(STRING) { memnew_placement(_data._mem, String(p_cstring)); }
	Variant(const Vector2 &p_vector);
	Variant(const Vector2i &p_vector);
	Variant(const Vector3 &p_vector);
	Variant(const Vector3i &p_vector);
	Variant(const Vector4 &p_vector);
	Variant(const Vector4i &p_vector);
	Variant(const Array &p_array) :
			type(ARRAY) { memnew_placement(_data._mem, Array(p_array)); }

	Variant(const Variant &p_other) { copy_from(p_other); }
	// Takes the other's tag and payload bytes as they are and leaves it NIL.
	Variant(Variant &&p_other) :
			type(p_other.type), _data(p_other._data) {
		p_other.type = NIL;
	}
	Variant &operator=(const Variant &p_other);
	Variant &operator=(Variant &&p_other);

	~Variant() {
		if (needs_release[type]) {
			_clear_internal();
		}
	}
};

// The component count of the vector kinds (Vector2 to Vector4i); 0 for
// every other kind.
int variant_vector_size(Variant::Type p_type);

// The text of a container element: strings quoted and escaped, anything
// else as its text form.
String stringify_element(const Variant &p_value, int p_recursion_count);

static_assert(sizeof(Variant) == 24, "Variant is a 4-byte tag and a 16-byte payload aligned to 8");

template <>
struct is_zero_constructible<Variant> : std::true_type {};

// Formats a message: `p_text` with printf-style conversions over the values.
// A formatting failure prints an error that quotes the format and gives the
// empty String.
template <typename... VarArgs>
String vformat(const String &p_text, const VarArgs... p_args) {
	// One extra slot keeps the array valid when there are no values.
	const Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
	bool error = false;
	String formatted = p_text.sprintf(Span<Variant>(args, sizeof...(p_args)), &error);
	ERR_FAIL_COND_V_MSG(error, String(), String("Formatting error in string \"") + p_text + "\": " + formatted + ".");
	return formatted;
}

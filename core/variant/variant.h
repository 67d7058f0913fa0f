#pragma once

// Variant: the engine's universal value, a 24-byte record of a 32-bit type
// tag and a 16-byte payload aligned to 8 bytes.
//
// Storage by kind:
// - plain bits inline: bool, int, float, the 2D/3D/4D vectors, rectangles,
//   Plane, Quaternion, Color, RID;
// - one pointer to a pool block owned by this value alone: Transform2D and
//   AABB (24-byte blocks), Basis and Transform3D (48-byte blocks), Projection
//   (64-byte blocks);
// - shared handles inline: String, StringName, NodePath, Callable, Signal,
//   Dictionary, Array;
// - one pointer to a reference-counted packed array holder;
// - the object payload: the ObjectID, then the Object pointer.
//
// Invariants:
// - A record whose bytes are all zero is a valid NIL value, so arrays of
//   Variants may be default-initialised with zeros.
// - A record may be relocated by copying its bytes (every payload is either
//   plain bits, one owning pointer or a handle that does not point into
//   itself).
// - Only the tags flagged in the release table own something; destroying or
//   overwriting any other tag needs no call.

#include "core/string/node_path.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/rid.h"
#include "core/templates/span.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

class Variant;

// The element storage of most Arrays is one or two values, made and dropped
// with the Array: those blocks come from a pool.
template <>
struct cowdata_pools_small_blocks<Variant> : std::true_type {};

struct Vector2;
struct Vector2i;
struct Vector3;
struct Vector3i;
struct Vector4;
struct Vector4i;
struct Rect2;
struct Rect2i;
struct Transform2D;
struct Plane;
struct Quaternion;
struct AABB;
struct Basis;
struct Transform3D;
struct Projection;
struct Color;
class Object;
class Node;
struct MethodInfo;
class DefaultAllocator;
template <typename T, typename A>
class List;
struct PropertyInfo;

using PackedByteArray = Vector<uint8_t>;
using PackedInt32Array = Vector<int32_t>;
using PackedInt64Array = Vector<int64_t>;
using PackedFloat32Array = Vector<float>;
using PackedFloat64Array = Vector<double>;
using PackedStringArray = Vector<String>;
using PackedVector2Array = Vector<Vector2>;
using PackedVector3Array = Vector<Vector3>;
using PackedColorArray = Vector<Color>;
using PackedVector4Array = Vector<Vector4>;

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

	// Operators: the operator codes of the operator table. Unary operators
	// (negate, positive, bit negate, not) take a Nil right operand.
	enum Operator : int32_t {
		OP_EQUAL,
		OP_NOT_EQUAL,
		OP_LESS,
		OP_LESS_EQUAL,
		OP_GREATER,
		OP_GREATER_EQUAL,
		OP_ADD,
		OP_SUBTRACT,
		OP_MULTIPLY,
		OP_DIVIDE,
		OP_NEGATE,
		OP_POSITIVE,
		OP_MODULE,
		OP_POWER,
		OP_SHIFT_LEFT,
		OP_SHIFT_RIGHT,
		OP_BIT_AND,
		OP_BIT_OR,
		OP_BIT_XOR,
		OP_BIT_NEGATE,
		OP_AND,
		OP_OR,
		OP_XOR,
		OP_NOT,
		OP_IN,
		OP_MAX
	};

	// The three evaluator kinds of a registered operator combination: the
	// checked one (reached only through evaluate()), the validated one for
	// callers that know the operand types and give the result its type, and
	// the pointer one on native values.
	typedef void (*CheckedOperatorEvaluator)(const Variant &p_left, const Variant &p_right, Variant &r_ret, bool &r_valid);
	typedef void (*ValidatedOperatorEvaluator)(const Variant *p_left, const Variant *p_right, Variant *r_ret);
	typedef void (*PtrOperatorEvaluator)(const void *p_left, const void *p_right, void *r_ret);

	// The holder of a packed array: shared by many Variants, freed by the one
	// that drops the last reference. The count is only ever raised while it
	// is not zero, so a dying holder is never revived.
	struct PackedArrayRefBase {
		std::atomic<uint32_t> refcount{ 0 };

		// Takes one more reference; false when the holder is already dying.
		bool reference();
		// Drops a reference and frees the holder with the last one.
		void unreference();
		virtual ~PackedArrayRefBase() {}
	};

	template <typename T>
	struct PackedArrayRef : public PackedArrayRefBase {
		Vector<T> array;

		// A new holder with count 1 whose array shares the given buffer.
		static PackedArrayRef<T> *create(const Vector<T> &p_from = Vector<T>());
		static _FORCE_INLINE_ Vector<T> &get_array_ref(PackedArrayRefBase *p_base) { return static_cast<PackedArrayRef<T> *>(p_base)->array; }
		static _FORCE_INLINE_ const Vector<T> &get_array(const PackedArrayRefBase *p_base) { return static_cast<const PackedArrayRef<T> *>(p_base)->array; }
	};

	// The object payload: the id names the object; the pointer is only
	// trusted while the id resolves, or while this value holds a reference
	// (reference-counted objects, bit 63 of the id).
	struct ObjData {
		uint64_t id;
		Object *obj;
	};

private:
	Type type = NIL;

	union Payload {
		bool _bool;
		int64_t _int;
		double _float;
		void *_ptr;
		PackedArrayRefBase *packed_array;
		alignas(8) uint8_t _mem[16];
	};
	Payload _data{};

	// Which tags own something that must be released when the value goes.
	static const bool needs_release[VARIANT_MAX];

	// The per-tag release; callers test needs_release first.
	void _clear_internal();
	// Makes this value (holding nothing to release) a copy of the other.
	void _copy_construct(const Variant &p_other);

	template <typename T>
	_FORCE_INLINE_ T *_as() { return reinterpret_cast<T *>(_data._mem); }
	template <typename T>
	_FORCE_INLINE_ const T *_as() const { return reinterpret_cast<const T *>(_data._mem); }
	// The value of a pooled kind, in its block.
	template <typename T>
	_FORCE_INLINE_ T *_block() const { return reinterpret_cast<T *>(_data._ptr); }

	_FORCE_INLINE_ ObjData &_get_obj() { return *_as<ObjData>(); }
	_FORCE_INLINE_ const ObjData &_get_obj() const { return *_as<ObjData>(); }

	// Stores a value of a plain-bits kind as the payload.
	template <typename T>
	void _store_bits(Type p_type, const T &p_value) {
		static_assert(sizeof(T) <= sizeof(Payload));
		type = p_type;
		memcpy(_data._mem, &p_value, sizeof(T));
	}

	template <typename T>
	void _store_packed(Type p_type, const Vector<T> &p_array) {
		type = p_type;
		_data.packed_array = PackedArrayRef<T>::create(p_array);
	}

	int64_t _to_int64() const;
	double _to_double() const;

	friend class VariantInternal;

public:
	_FORCE_INLINE_ Type get_type() const { return type; }

	// The type's name ("Nil", "bool", "int", ...), empty for an unknown tag.
	static String get_type_name(Type p_type);
	// The tag of a type name (exact, case-sensitive); VARIANT_MAX for none.
	static Type get_type_by_name(const String &p_type_name);

	// Whether a value of one type may be converted to another: the loose
	// form (numbers from text, text from anything but objects) and the strict
	// form that typed containers use.
	static bool can_convert(Type p_from, Type p_to);
	static bool can_convert_strict(Type p_from, Type p_to);

	_FORCE_INLINE_ void clear() {
		if (needs_release[type]) {
			_clear_internal();
		}
		type = NIL;
	}

	// Sets the value to the default value of its own type.
	void zero();
	// Whether the value is the default (zero, empty or identity) value of its type.
	bool is_zero() const;

	// Object payload operations (OBJECT values only).
	void object_ref(const ObjData &p_from);
	void object_unref();
	void object_ref_pointer(Object *p_object);
	// The object while its id resolves, else null (also for other kinds).
	Object *get_validated_object() const;
	// As above; r_previously_freed tells a freed object from no object.
	Object *get_validated_object_with_check(bool &r_previously_freed) const;
	uint64_t get_object_instance_id() const { return type == OBJECT ? _get_obj().id : 0; }

	// Hashing and comparison.
	uint32_t hash() const { return recursive_hash(0); }
	uint32_t recursive_hash(int p_recursion_count) const;
	// Value equality consistent with the hash; the semantic flag makes NaN
	// floats equal.
	bool deep_equal(const Variant &p_other, int p_recursion_count = 0, bool p_semantic = true) const;
	// Same object, same container block or holder; else deep_equal.
	bool identity_equal(const Variant &p_other) const;
	// A total order: by tag first, then by the less-than operator.
	bool operator<(const Variant &p_other) const;
	// As deep_equal and operator<, with String and StringName as one kind.
	bool string_like_equal(const Variant &p_other) const;
	bool string_like_less(const Variant &p_other) const;
	// The equality operator of the operator table.
	bool operator==(const Variant &p_other) const;
	bool operator!=(const Variant &p_other) const { return !(*this == p_other); }

	// Operators: runs an operator of the operator table; r_valid is false
	// (and the result Nil) when the table has no entry for the two types. The
	// result must be a different Variant from both operands.
	static void evaluate(Operator p_op, const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid);
	// Table look-ups: NIL or null for an unregistered combination.
	static Type get_operator_return_type(Operator p_operator, Type p_type_a, Type p_type_b);
	static ValidatedOperatorEvaluator get_validated_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b);
	static PtrOperatorEvaluator get_ptr_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b);
	// The operator's text ("==", "unary-", "in", ...).
	static String get_operator_name(Operator p_op);

	// Constructors: every type has an ordered list of constructors, filled
	// once at start-up by register_constructors() and read-only afterwards.
	// construct() runs the first one whose argument count matches and whose
	// argument types accept the arguments under the strict conversion rules;
	// with none it sets CALL_ERROR_METHOD_NOT_FOUND. The target must not be
	// one of the arguments.
	static void construct(Type p_type, Variant &r_base, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	// A constructor's forms for callers that resolved the argument types
	// ahead of time: the validated form takes arguments of exactly the
	// declared types; the pointer form builds a native value in uninitialised
	// storage from pointers to native arguments.
	typedef void (*ValidatedConstructor)(Variant *r_base, const Variant **p_args);
	typedef void (*PtrConstructor)(void *r_base, const void **p_args);
	static void register_constructors();
	static int get_constructor_count(Type p_type);
	static ValidatedConstructor get_validated_constructor(Type p_type, int p_constructor);
	static PtrConstructor get_ptr_constructor(Type p_type, int p_constructor);
	static int get_constructor_argument_count(Type p_type, int p_constructor);
	// NIL as an argument type accepts any value.
	static Type get_constructor_argument_type(Type p_type, int p_constructor, int p_argument);
	static String get_constructor_argument_name(Type p_type, int p_constructor, int p_argument);
	// Appends one description per constructor, in list order.
	static void get_constructor_list(Type p_type, List<MethodInfo, DefaultAllocator> *r_list);
	// Pointer destructors: run the native destructor of a value of the type
	// in place (the storage itself is not freed); null for types whose native
	// values own nothing.
	typedef void (*PtrDestructor)(void *p_base);
	static void register_ptr_destructors();
	static PtrDestructor get_ptr_destructor(Type p_type);

	// The value's text form; containers pass their depth as the recursion count.
	String stringify(int p_recursion_count = 0) const;

	// The message of a failed call of a named method on an object, and of a
	// failed call through a callable.
	static String get_call_error_text(Object *p_base, const StringName &p_method, const Variant **p_argptrs, int p_argcount, const Callable::CallError &p_error);
	static String get_callable_error_text(const Callable &p_callable, const Variant **p_argptrs, int p_argcount, const Callable::CallError &p_error);

	// --- Built-in methods and constants of the value types -----------------
	// The registry lives in variant_call.cpp; the method tables are filled at
	// start-up by the register_builtin_* functions and only read afterwards.

	// The call entry of a method with Variant arguments: fills omitted
	// trailing arguments from the defaults and converts each argument.
	typedef void (*BuiltinMethodCall)(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &p_defvals, Callable::CallError &r_error);
	// The validated entry: exactly the declared arguments, each of its declared
	// type, and a result already of the return type. Checks nothing.
	typedef void (*ValidatedBuiltinMethod)(Variant *p_base, const Variant **p_args, int p_argcount, Variant *r_ret);
	// The pointer entry: raw base, raw arguments, raw result. Checks nothing.
	typedef void (*PtrBuiltinMethod)(void *p_base, const void **p_args, void *r_ret, int p_argcount);

	// Calls a method by name: an object's method, or the built-in method of
	// the value's type. The const form refuses methods that change the value;
	// the static form calls a static method of a type without a value.
	void callp(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error);
	void call_const(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error);
	static void call_static(Type p_type, const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error);

	static bool has_builtin_method(Type p_type, const StringName &p_method);
	static MethodInfo get_builtin_method_info(Type p_type, const StringName &p_method);
	static int get_builtin_method_argument_count(Type p_type, const StringName &p_method);
	static Type get_builtin_method_argument_type(Type p_type, const StringName &p_method, int p_argument);
	static Type get_builtin_method_return_type(Type p_type, const StringName &p_method);
	static bool is_builtin_method_vararg(Type p_type, const StringName &p_method);
	static ValidatedBuiltinMethod get_validated_builtin_method(Type p_type, const StringName &p_method);
	static PtrBuiltinMethod get_ptr_builtin_method_with_compatibility(Type p_type, const StringName &p_method, uint32_t p_hash);
	static uint32_t get_builtin_method_hash(Type p_type, const StringName &p_method);
	// The methods of the value's type in registration order (an object's own
	// list for an OBJECT value).
	void get_method_list(List<MethodInfo, DefaultAllocator> *p_list) const;

	// Named constants and enumerations of the value types.
	static bool has_constant(Type p_type, const StringName &p_value);
	static Variant get_constant_value(Type p_type, const StringName &p_value);
	static bool has_enum(Type p_type, const StringName &p_enum_name);
	static int get_enum_value(Type p_type, const StringName &p_enum_name, const StringName &p_enumeration);
	static StringName get_enum_for_enumeration(Type p_type, const StringName &p_enumeration);
	static void get_enumerations_for_enum(Type p_type, const StringName &p_enum_name, List<StringName, DefaultAllocator> *p_enumerations);

	// Start-up registrations, in this order; the first one also creates the
	// tables. The teardown frees them at shutdown.
	static void register_builtin_methods_string();
	static void register_builtin_methods_math();
	static void register_builtin_methods_misc();
	static void register_builtin_methods_arrays();
	static void register_builtin_constants();
	static void unregister_builtin_methods();
	// --- end of built-in methods and constants ------------------------------

	// --- Utility functions: the global functions scripts call by name. ---
	enum UtilityFunctionCategory : int32_t {
		UTILITY_CATEGORY_MATH,
		UTILITY_CATEGORY_RANDOM,
		UTILITY_CATEGORY_GENERAL,
	};
	// The validated form (argument count and types already matched by the
	// caller) and the pointer form (native values, Variants for any-type and
	// vararg arguments).
	typedef void (*ValidatedUtilityFunction)(Variant *r_ret, const Variant **p_args, int p_argcount);
	typedef void (*PTRUtilityFunction)(void *r_ret, const void **p_args, int p_argcount);

	static void register_utility_functions();
	static void unregister_utility_functions();
	// Unknown names give the defaults (false, null, 0, NIL, math) silently;
	// only the hash reports them.
	static bool has_utility_function(const StringName &p_name);
	static void call_utility_function(const StringName &p_name, Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static ValidatedUtilityFunction get_validated_utility_function(const StringName &p_name);
	static PTRUtilityFunction get_ptr_utility_function(const StringName &p_name);
	static UtilityFunctionCategory get_utility_function_category(const StringName &p_name);
	static int get_utility_function_argument_count(const StringName &p_name);
	static Type get_utility_function_argument_type(const StringName &p_name, int p_arg);
	static bool has_utility_function_return_value(const StringName &p_name);
	static Type get_utility_function_return_type(const StringName &p_name);
	static bool is_utility_function_vararg(const StringName &p_name);
	static MethodInfo get_utility_function_info(const StringName &p_name);
	// The signature hash native extensions present for the pointer form.
	static uint32_t get_utility_function_hash(const StringName &p_name);
	// --- End of utility functions. ---

	void copy_from(const Variant &p_other);

	// Conversions; none fails or prints by itself. Kinds a target does not
	// accept give its fixed fallback value.
	operator bool() const { return !is_zero(); }
	operator int64_t() const { return _to_int64(); }
	operator int32_t() const;
	operator uint64_t() const;
	operator uint32_t() const;
	operator uint16_t() const;
	operator uint8_t() const;
	operator double() const { return _to_double(); }
	operator float() const;
	operator String() const { return stringify(); }
	operator StringName() const;
	operator NodePath() const;
	operator Vector2() const;
	operator Vector2i() const;
	operator Vector3() const;
	operator Vector3i() const;
	operator Vector4() const;
	operator Vector4i() const;
	operator Rect2() const;
	operator Rect2i() const;
	operator Plane() const;
	operator Quaternion() const;
	operator ::AABB() const;
	operator Basis() const;
	operator Transform2D() const;
	operator Transform3D() const;
	operator Projection() const;
	operator Color() const;
	operator ::RID() const;
	operator Callable() const;
	operator Signal() const;
	operator Object *() const;
	operator Node *() const;
	operator Dictionary() const;
	operator Array() const;
	operator PackedByteArray() const;
	operator PackedInt32Array() const;
	operator PackedInt64Array() const;
	operator PackedFloat32Array() const;
	operator PackedFloat64Array() const;
	operator PackedStringArray() const;
	operator PackedVector2Array() const;
	operator PackedVector3Array() const;
	operator PackedColorArray() const;
	operator PackedVector4Array() const;
	operator Vector<Plane>() const;
	operator Vector<Variant>() const;

	// --- Named members, indexed and keyed access, access by key value,
	// iteration and duplication (variant_setget*.cpp, variant_iter.cpp). ---

	// Named members of the math and colour types. The validated forms take
	// values whose type the caller has matched to the member's type; the
	// pointer forms take native values (float members as double, int members
	// as int64_t).
	typedef void (*ValidatedSetter)(Variant *p_base, const Variant *p_value);
	typedef void (*ValidatedGetter)(const Variant *p_base, Variant *r_value);
	typedef void (*PTRSetter)(void *p_base, const void *p_value);
	typedef void (*PTRGetter)(const void *p_base, void *r_value);

	static bool has_member(Type p_type, const StringName &p_member);
	static Type get_member_type(Type p_type, const StringName &p_member);
	static void get_member_list(Type p_type, List<StringName, DefaultAllocator> *r_members);
	static ValidatedSetter get_member_validated_setter(Type p_type, const StringName &p_member);
	static ValidatedGetter get_member_validated_getter(Type p_type, const StringName &p_member);
	static PTRSetter get_member_ptr_setter(Type p_type, const StringName &p_member);
	static PTRGetter get_member_ptr_getter(Type p_type, const StringName &p_member);

	// A member, a Dictionary entry or an Object property by name (and, for
	// reading, a built-in method as a Callable). r_valid is always written.
	void set_named(const StringName &p_member, const Variant &p_value, bool &r_valid);
	Variant get_named(const StringName &p_member, bool &r_valid) const;
	void get_property_list(List<PropertyInfo, DefaultAllocator> *r_list) const;

	// Elements by integer index. The validated setter takes a value of the
	// element type (any value when that is NIL).
	typedef void (*ValidatedIndexedSetter)(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob);
	typedef void (*ValidatedIndexedGetter)(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob);
	typedef void (*PTRIndexedSetter)(void *p_base, int64_t p_index, const void *p_value);
	typedef void (*PTRIndexedGetter)(const void *p_base, int64_t p_index, void *r_value);

	static Type get_indexed_element_type(Type p_type);
	static ValidatedIndexedSetter get_member_validated_indexed_setter(Type p_type);
	static ValidatedIndexedGetter get_member_validated_indexed_getter(Type p_type);
	static PTRIndexedSetter get_member_ptr_indexed_setter(Type p_type);
	static PTRIndexedGetter get_member_ptr_indexed_getter(Type p_type);

	void set_indexed(int64_t p_index, const Variant &p_value, bool &r_valid, bool &r_oob);
	Variant get_indexed(int64_t p_index, bool &r_valid, bool &r_oob) const;

	// Entries by key value (Dictionary and Object only).
	typedef void (*ValidatedKeyedSetter)(Variant *p_base, const Variant *p_key, const Variant *p_value, bool *r_valid);
	typedef void (*ValidatedKeyedGetter)(const Variant *p_base, const Variant *p_key, Variant *r_value, bool *r_valid);
	typedef bool (*ValidatedKeyedChecker)(const Variant *p_base, const Variant *p_key, bool *r_valid);
	typedef void (*PTRKeyedSetter)(void *p_base, const void *p_key, const void *p_value);
	typedef void (*PTRKeyedGetter)(const void *p_base, const void *p_key, void *r_value);
	typedef uint32_t (*PTRKeyedChecker)(const void *p_base, const void *p_key);

	static ValidatedKeyedSetter get_member_validated_keyed_setter(Type p_type);
	static ValidatedKeyedGetter get_member_validated_keyed_getter(Type p_type);
	static PTRKeyedSetter get_member_ptr_keyed_setter(Type p_type);
	static PTRKeyedGetter get_member_ptr_keyed_getter(Type p_type);
	static PTRKeyedChecker get_member_ptr_keyed_checker(Type p_type);

	void set_keyed(const Variant &p_key, const Variant &p_value, bool &r_valid);
	Variant get_keyed(const Variant &p_key, bool &r_valid) const;
	bool has_key(const Variant &p_key, bool &r_valid) const;

	// Generic subscript: keyed access for Dictionary and Object, indexed
	// access for number keys, named access for String and StringName keys.
	// r_valid, when given, is always written.
	void set(const Variant &p_key, const Variant &p_value, bool *r_valid = nullptr);
	Variant get(const Variant &p_key, bool *r_valid = nullptr) const;

	// Iteration: r_iter holds the iteration state between the calls.
	bool iter_init(Variant &r_iter, bool &r_valid) const;
	bool iter_next(Variant &r_iter, bool &r_valid) const;
	Variant iter_get(const Variant &r_iter, bool &r_valid) const;

	// The nesting limit of value encoders, decoders and deep copies; the
	// outermost value is at depth 0.
	static constexpr int MAX_RECURSION_DEPTH = 1024;

	// How sub-resources are treated by a deep duplication.
	enum DeepDuplicateMode : int32_t {
		DEEP_DUPLICATE_NONE,
		DEEP_DUPLICATE_INTERNAL,
		DEEP_DUPLICATE_ALL,
	};
	Variant duplicate(bool p_deep = false) const;
	Variant recursive_duplicate(bool p_deep, DeepDuplicateMode p_mode, int p_recursion_count) const;

	// Start-up fills of the member registry and of the indexed and keyed
	// accessor tables; shutdown empties the member registry.
	static void register_named_members();
	static void unregister_named_members();
	static void register_indexed_keyed_access();
	// --- end of members, indexing, iteration and duplication ---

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
	Variant(const char32_t *p_string) :
			type(STRING) { memnew_placement(_data._mem, String(p_string)); }
	Variant(const StringName &p_name) :
			type(STRING_NAME) { memnew_placement(_data._mem, StringName(p_name)); }
	Variant(const NodePath &p_path) :
			type(NODE_PATH) { memnew_placement(_data._mem, NodePath(p_path)); }
	Variant(const ::RID &p_rid) :
			type(RID) { _data._int = (int64_t)p_rid.get_id(); }
	Variant(const Vector2 &p_vector);
	Variant(const Vector2i &p_vector);
	Variant(const Vector3 &p_vector);
	Variant(const Vector3i &p_vector);
	Variant(const Vector4 &p_vector);
	Variant(const Vector4i &p_vector);
	Variant(const Rect2 &p_rect);
	Variant(const Rect2i &p_rect);
	Variant(const Plane &p_plane);
	Variant(const Quaternion &p_quaternion);
	Variant(const Color &p_color);
	Variant(const Transform2D &p_transform);
	Variant(const ::AABB &p_aabb);
	Variant(const Basis &p_basis);
	Variant(const Transform3D &p_transform);
	Variant(const Projection &p_projection);
	// Null gives an empty OBJECT value. A reference-counted object gets a
	// reference held by this value; one that is dying gives the empty value.
	Variant(const Object *p_object);
	Variant(const Callable &p_callable) :
			type(CALLABLE) { memnew_placement(_data._mem, Callable(p_callable)); }
	Variant(const Signal &p_signal) :
			type(SIGNAL) { memnew_placement(_data._mem, Signal(p_signal)); }
	Variant(const Dictionary &p_dictionary) :
			type(DICTIONARY) { memnew_placement(_data._mem, Dictionary(p_dictionary)); }
	Variant(const Array &p_array) :
			type(ARRAY) { memnew_placement(_data._mem, Array(p_array)); }
	Variant(const PackedByteArray &p_array);
	Variant(const PackedInt32Array &p_array);
	Variant(const PackedInt64Array &p_array);
	Variant(const PackedFloat32Array &p_array);
	Variant(const PackedFloat64Array &p_array);
	Variant(const PackedStringArray &p_array);
	Variant(const PackedVector2Array &p_array);
	Variant(const PackedVector3Array &p_array);
	Variant(const PackedColorArray &p_array);
	Variant(const PackedVector4Array &p_array);
	// A new untyped Array of the elements.
	Variant(const Vector<Variant> &p_array);
	// A new untyped Array of PLANE values.
	Variant(const Vector<Plane> &p_array);

	Variant(const Variant &p_other) { _copy_construct(p_other); }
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

// The text of a container element: strings quoted and escaped, names with
// "&" and paths with "^" in front of their quoted text; anything else as its
// text form.
String stringify_element(const Variant &p_value, int p_recursion_count);

static_assert(sizeof(Variant) == 24, "Variant is a 4-byte tag and a 16-byte payload aligned to 8");

template <>
struct is_zero_constructible<Variant> : std::true_type {};

// Hasher and comparator of hash containers keyed by Variants: the recursive
// hash, and equality that makes a String and a StringName of one text the
// same key.
struct VariantHasher {
	static _FORCE_INLINE_ uint32_t hash(const Variant &p_variant) { return p_variant.hash(); }
};
struct VariantComparator {
	static _FORCE_INLINE_ bool compare(const Variant &p_lhs, const Variant &p_rhs) { return p_lhs.string_like_equal(p_rhs); }
};

template <typename T>
Variant::PackedArrayRef<T> *Variant::PackedArrayRef<T>::create(const Vector<T> &p_from) {
	PackedArrayRef<T> *holder = memnew(PackedArrayRef<T>);
	holder->array = p_from;
	holder->refcount.store(1, std::memory_order_release);
	return holder;
}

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

// Callable's typed forms: each value becomes a Variant and the general form
// gets pointers to them.
template <typename... VarArgs>
Variant Callable::call(VarArgs... p_args) const {
	// One extra slot keeps the arrays valid when there are no values.
	const Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	Variant ret;
	CallError error;
	callp(sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args), ret, error);
	return ret;
}

template <typename... VarArgs>
Callable Callable::bind(VarArgs... p_args) const {
	const Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	return bindp(argptrs, sizeof...(p_args));
}

// Deferred calls (message queue): the typed form of call_deferredp.
template <typename... VarArgs>
void Callable::call_deferred(VarArgs... p_args) const {
	const Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	call_deferredp(sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
}

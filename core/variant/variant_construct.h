#pragma once

// The building blocks of the Variant constructor lists, for the files that
// register constructors and for their tests; not for general inclusion.
//
// A constructor is a binder class with the static members that a list record
// is made of: the call form `construct`, the validated form, the pointer form
// `ptr_construct`, the argument-type getter, the argument count and the type
// it builds. Most binders are generated from a plain native function
//
//     R make(A1, ..., An)
//
// whose result type R gives the constructed type and whose parameter types
// give the argument types (int64_t for int, double for float, `Variant` for
// an argument that takes any value, the value types as themselves):
// - `ConstructorFn<make>`: the call form sets the error code to OK and
//   converts each argument with the Variant conversion to its declared type;
// - `ConstructorChecked<make>`: the call form refuses an argument that does
//   not hold exactly its declared type (CALL_ERROR_ARGUMENT_TYPE with its
//   index and the expected type, the target untouched) and writes nothing to
//   the error record on success.
// The validated forms read the payloads as the declared types; the pointer
// forms read native values and construct R in place.

#include "core/variant/variant_internal.h"

#include <utility>

// One entry of a type's constructor list.
struct ConstructorRecord {
	void (*construct)(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) = nullptr;
	Variant::ValidatedConstructor validated_construct = nullptr;
	Variant::PtrConstructor ptr_construct = nullptr;
	Variant::Type (*get_argument_type)(int p_argument) = nullptr;
	int argument_count = 0;
	Vector<String> arg_names;
};

// Appends a record to the list of a type (registration only).
void variant_construct_append(Variant::Type p_type, const ConstructorRecord &p_record);
// A registered record by type and constructor index, or null when there is
// none; gives engine code and tests the call form of one given constructor.
const ConstructorRecord *variant_construct_get_record(Variant::Type p_type, int p_constructor);

// Registers one constructor with its script-facing argument names; a name
// list that does not match the argument count is refused with an error and
// the constructor is left out.
template <typename T>
void add_constructor(const Vector<String> &p_arg_names) {
	ERR_FAIL_COND_MSG(p_arg_names.size() != T::get_argument_count(), vformat("Argument names size mismatch for '%s'.", Variant::get_type_name(T::get_base_type())));
	ConstructorRecord record;
	record.construct = T::construct;
	record.validated_construct = T::validated_construct;
	record.ptr_construct = T::ptr_construct;
	record.get_argument_type = T::get_argument_type;
	record.argument_count = T::get_argument_count();
	record.arg_names = p_arg_names;
	variant_construct_append(T::get_base_type(), record);
}

// Float to integer truncation toward zero with one defined result for every
// input: NaN gives 0 and values beyond the range saturate at its ends (the
// Variant conversions' own rule).
namespace variant_convert {
int64_t truncate64(double p_value);
int32_t truncate32(double p_value);
} // namespace variant_convert

namespace variant_construct {

// Argument kinds of the checked call forms that take more than one tag.
// A name that may also be given as a String (interned); declared StringName.
struct NameArg {
	StringName name;
};
// A text that may also be given as a StringName; declared String.
struct TextArg {
	String text;
};
// A type number: declared int, kept as its low 32 bits read unsigned; the
// pointer form reads only those 32 bits.
struct TypeArg {
	uint32_t type;
};

// How one argument of a declared C++ type is read in each form.
template <typename A>
struct Arg {
	using Value = std::remove_cv_t<std::remove_reference_t<A>>;
	static constexpr Variant::Type tag = VariantTypeOf<Value>::value;

	// Whether a checked call form takes the value.
	static bool accepts(const Variant &p_value) {
		return tag == Variant::NIL || p_value.get_type() == tag;
	}
	static Value from_call(const Variant &p_value) {
		if constexpr (std::is_same_v<Value, Variant>) {
			return p_value;
		} else {
			return p_value.operator Value();
		}
	}
	static const Value &from_validated(const Variant &p_value) {
		if constexpr (std::is_same_v<Value, Variant>) {
			return p_value;
		} else {
			return *VariantInternal::get_ptr<Value>(&p_value);
		}
	}
	static Value from_ptr(const void *p_ptr) {
		if constexpr (std::is_same_v<Value, bool>) {
			// A native bool is one byte; any non-zero byte is true.
			return *static_cast<const uint8_t *>(p_ptr) != 0;
		} else if constexpr (std::is_same_v<Value, Variant>) {
			return *static_cast<const Variant *>(p_ptr);
		} else {
			return PtrArg<Value>::convert(p_ptr);
		}
	}
};

template <>
struct Arg<const NameArg &> {
	static constexpr Variant::Type tag = Variant::STRING_NAME;
	static bool accepts(const Variant &p_value) { return p_value.get_type() == Variant::STRING_NAME || p_value.get_type() == Variant::STRING; }
	static NameArg from_call(const Variant &p_value) { return NameArg{ p_value.operator StringName() }; }
	static NameArg from_validated(const Variant &p_value) { return NameArg{ *VariantInternal::get_ptr<StringName>(&p_value) }; }
	static NameArg from_ptr(const void *p_ptr) { return NameArg{ *static_cast<const StringName *>(p_ptr) }; }
};

template <>
struct Arg<const TextArg &> {
	static constexpr Variant::Type tag = Variant::STRING;
	static bool accepts(const Variant &p_value) { return p_value.get_type() == Variant::STRING || p_value.get_type() == Variant::STRING_NAME; }
	static TextArg from_call(const Variant &p_value) { return TextArg{ p_value.stringify() }; }
	static TextArg from_validated(const Variant &p_value) { return TextArg{ *VariantInternal::get_ptr<String>(&p_value) }; }
	static TextArg from_ptr(const void *p_ptr) { return TextArg{ *static_cast<const String *>(p_ptr) }; }
};

template <>
struct Arg<const TypeArg &> {
	static constexpr Variant::Type tag = Variant::INT;
	static bool accepts(const Variant &p_value) { return p_value.get_type() == Variant::INT; }
	static TypeArg from_call(const Variant &p_value) { return TypeArg{ p_value.operator uint32_t() }; }
	static TypeArg from_validated(const Variant &p_value) { return TypeArg{ (uint32_t)*VariantInternal::get_ptr<int64_t>(&p_value) }; }
	static TypeArg from_ptr(const void *p_ptr) { return TypeArg{ *static_cast<const uint32_t *>(p_ptr) }; }
};

// Writes a constructed value into a target Variant. A target that already
// holds the type keeps its payload (and pool block), which the value then
// replaces; any other target is released and retagged first. A packed array
// always gets a new holder, so values that shared the old one keep it.
template <typename R>
void store(Variant &r_base, R &&p_value) {
	using T = std::remove_cv_t<std::remove_reference_t<R>>;
	constexpr Variant::Type tag = VariantTypeOf<T>::value;
	if constexpr (variant_storage_of(tag) == VariantStorage::PACKED) {
		VariantInternal::initialize(&r_base, tag);
	} else {
		VariantInternal::ensure_type(&r_base, tag);
	}
	*VariantInternal::get_ptr<T>(&r_base) = std::forward<R>(p_value);
}

// The binder generated from a native function; see the top of this file.
template <auto F, bool CHECKED, typename Signature = decltype(F)>
struct Binder;

template <auto F, bool CHECKED, typename R, typename... A>
struct Binder<F, CHECKED, R (*)(A...)> {
	static constexpr int argc = sizeof...(A);
	// One spare slot keeps the array valid without arguments.
	static constexpr Variant::Type arg_types[argc + 1] = { Arg<A>::tag..., Variant::NIL };
	static constexpr bool (*arg_accepts[argc + 1])(const Variant &) = { Arg<A>::accepts..., nullptr };

	template <size_t... I>
	static void _construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error, std::index_sequence<I...>) {
		if constexpr (CHECKED) {
			for (int i = 0; i < argc; i++) {
				if (!arg_accepts[i](*p_args[i])) {
					r_error.error = Callable::CallError::CALL_ERROR_ARGUMENT_TYPE;
					r_error.arg_index = i;
					r_error.expected = arg_types[i];
					return;
				}
			}
		} else {
			r_error.error = Callable::CallError::CALL_OK;
		}
		// The arguments are read before the target is written.
		store(r_base, F(Arg<A>::from_call(*p_args[I])...));
	}
	template <size_t... I>
	static void _validated(Variant *r_base, const Variant **p_args, std::index_sequence<I...>) {
		store(*r_base, F(Arg<A>::from_validated(*p_args[I])...));
	}
	template <size_t... I>
	static void _ptr(void *r_base, const void **p_args, std::index_sequence<I...>) {
		memnew_placement(r_base, R(F(Arg<A>::from_ptr(p_args[I])...)));
	}

	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		_construct(r_base, p_args, r_error, std::index_sequence_for<A...>());
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		_validated(r_base, p_args, std::index_sequence_for<A...>());
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		_ptr(r_base, p_args, std::index_sequence_for<A...>());
	}
	// Indices past either end answer the nearest argument's type.
	static Variant::Type get_argument_type(int p_argument) {
		if constexpr (argc == 0) {
			return Variant::NIL;
		} else {
			return arg_types[p_argument < 0 ? 0 : (p_argument >= argc ? argc - 1 : p_argument)];
		}
	}
	static int get_argument_count() { return argc; }
	static Variant::Type get_base_type() { return VariantTypeOf<R>::value; }
};

// Native functions shared by many types.

template <typename T>
T make_default() {
	return T();
}
template <typename T>
T make_copy(const T &p_from) {
	return p_from;
}
// A value of T from a value of S by T's own conversion.
template <typename T, typename S>
T make_converted(const S &p_from) {
	return T(p_from);
}

// Narrowing of script numbers into 32-bit fields: a float rounds to the
// nearest binary32, an int keeps its low 32 bits; other parts pass unchanged.
inline float narrow(double p_value) {
	return (float)p_value;
}
inline int32_t narrow(int64_t p_value) {
	return (int32_t)p_value;
}
template <typename V>
const V &narrow(const V &p_value) {
	return p_value;
}
// A value of T from its parts, each narrowed to its field.
template <typename T, typename... A>
T make_from_parts(A... p_parts) {
	return T(narrow(p_parts)...);
}

} // namespace variant_construct

template <auto F>
using ConstructorFn = variant_construct::Binder<F, false>;
template <auto F>
using ConstructorChecked = variant_construct::Binder<F, true>;

// The no-argument constructor (the type's default value) and the copy
// constructor (whose call form also converts what the strict rules admit).
template <typename T>
using ConstructorDefault = ConstructorFn<variant_construct::make_default<T>>;
template <typename T>
using ConstructorCopy = ConstructorFn<variant_construct::make_copy<T>>;
template <typename T, typename S>
using ConstructorConvert = ConstructorFn<variant_construct::make_converted<T, S>>;
template <typename T, typename... A>
using ConstructorParts = ConstructorFn<variant_construct::make_from_parts<T, A...>>;

// The registration of each group of types, in list order within each type.
void register_scalar_constructors();
void register_math_constructors();
void register_name_constructors();
void register_object_constructors();
void register_container_constructors();

#pragma once

// Registries and binder templates of named members and of indexed and keyed
// access. Included only by the variant_setget*.cpp files: every other user
// goes through the lookups declared on Variant.
//
// Each registered accessor exists in three forms generated from one
// description: the call form (checks and converts the value, reports
// through flags), the validated form (the caller has matched the types) and
// the pointer form (native values, no Variant).

#include "core/templates/local_vector.h"
#include "core/variant/variant_internal.h"

#include <type_traits>

// ---------------------------------------------------------------------------
// Named members.

struct MemberAccessor {
	// Call form: checks the value's type; on refusal the base is untouched
	// and r_valid is false.
	void (*setter)(Variant *p_base, const Variant *p_value, bool &r_valid);
	// Call form: makes the result hold the member's type, then writes it.
	void (*getter)(const Variant *p_base, Variant *r_value);
	Variant::ValidatedSetter validated_setter;
	Variant::ValidatedGetter validated_getter;
	Variant::PTRSetter ptr_setter;
	Variant::PTRGetter ptr_getter;
	Variant::Type member_type;
};

namespace VariantSetGet {

// Per type, in registration order; names[t][i] names accessors[t][i], and
// both lists of a type always have the same count.
extern LocalVector<MemberAccessor> member_accessors[Variant::VARIANT_MAX];
extern LocalVector<StringName> member_names[Variant::VARIANT_MAX];

// The position of a member in its type's lists, or -1.
int find_member(Variant::Type p_type, const StringName &p_member);

// The 32-bit number types that members and elements hold travel as the
// Variant's 64-bit int or float. A value accepted for them is an int or a
// float; these convert it as the engine narrows: a float member rounds to
// nearest, an int member keeps the low 32 bits of an int and truncates a
// float toward zero.
template <typename E>
inline constexpr bool is_number_v = std::is_arithmetic_v<E> && !std::is_same_v<E, bool>;

_FORCE_INLINE_ bool is_number_variant(const Variant &p_value) {
	return p_value.get_type() == Variant::INT || p_value.get_type() == Variant::FLOAT;
}

template <typename E>
_FORCE_INLINE_ E number_from_variant(const Variant &p_value) {
	if constexpr (std::is_floating_point_v<E>) {
		// Straight from the 64-bit integer, so that a large int rounds once.
		return p_value.get_type() == Variant::INT ? E(*VariantInternal::get_ptr<int64_t>(&p_value)) : E(*VariantInternal::get_ptr<double>(&p_value));
	} else {
		// Variant's own conversions: an int keeps its low bits, a float is
		// truncated toward zero (bytes through a 32-bit integer).
		return E(p_value);
	}
}

// A member described by its base type, its value type and two accessors.
// `Desc` provides Base, Value, get(const Base &) and set(Base &, const Value &).
template <typename Desc>
struct MemberBinder {
	using Base = typename Desc::Base;
	using Value = typename Desc::Value;
	using Stored = variant_storage_t<Value>;
	static constexpr Variant::Type BASE_TYPE = variant_type_of_v<Base>;
	static constexpr Variant::Type MEMBER_TYPE = variant_type_of_v<Value>;

	static void setter(Variant *p_base, const Variant *p_value, bool &r_valid) {
		if constexpr (is_number_v<Value>) {
			if (!is_number_variant(*p_value)) {
				r_valid = false;
				return;
			}
			Desc::set(*VariantInternal::get_ptr<Base>(p_base), number_from_variant<Value>(*p_value));
		} else {
			if (p_value->get_type() != MEMBER_TYPE) {
				r_valid = false;
				return;
			}
			Desc::set(*VariantInternal::get_ptr<Base>(p_base), *VariantInternal::get_ptr<Value>(p_value));
		}
		r_valid = true;
	}
	static void getter(const Variant *p_base, Variant *r_value) {
		VariantInternal::ensure_type(r_value, MEMBER_TYPE);
		validated_getter(p_base, r_value);
	}
	static void validated_setter(Variant *p_base, const Variant *p_value) {
		Desc::set(*VariantInternal::get_ptr<Base>(p_base), Value(*VariantInternal::get_ptr<Stored>(p_value)));
	}
	static void validated_getter(const Variant *p_base, Variant *r_value) {
		*VariantInternal::get_ptr<Stored>(r_value) = Stored(Desc::get(*VariantInternal::get_ptr<Base>(p_base)));
	}
	static void ptr_setter(void *p_base, const void *p_value) {
		Desc::set(*static_cast<Base *>(p_base), PtrArg<Value>::convert(p_value));
	}
	static void ptr_getter(const void *p_base, void *r_value) {
		PtrArg<Value>::encode(Desc::get(*static_cast<const Base *>(p_base)), r_value);
	}
};

// Descriptions. A field of the value itself:
template <auto M>
struct FieldMember;
template <typename T, typename V, V T::*M>
struct FieldMember<M> {
	using Base = T;
	using Value = V;
	static _FORCE_INLINE_ V get(const T &p_base) { return p_base.*M; }
	static _FORCE_INLINE_ void set(T &p_base, const V &p_value) { p_base.*M = p_value; }
};

// A getter and a setter of the value type (a member function pair, or two
// plain functions taking the value first).
template <auto G, auto S>
struct AccessorMember;
template <typename T, typename R, R (T::*G)() const, typename A, void (T::*S)(A)>
struct AccessorMember<G, S> {
	using Base = T;
	using Value = std::remove_cv_t<std::remove_reference_t<R>>;
	static _FORCE_INLINE_ Value get(const T &p_base) { return (p_base.*G)(); }
	static _FORCE_INLINE_ void set(T &p_base, const Value &p_value) { (p_base.*S)(p_value); }
};
template <typename T, typename R, R (*G)(const T &), typename A, void (*S)(T &, A)>
struct AccessorMember<G, S> {
	using Base = T;
	using Value = std::remove_cv_t<std::remove_reference_t<R>>;
	static _FORCE_INLINE_ Value get(const T &p_base) { return G(p_base); }
	static _FORCE_INLINE_ void set(T &p_base, const Value &p_value) { S(p_base, p_value); }
};

// Appends one member to its type's lists (the name is interned, not static).
void register_member(Variant::Type p_type, const char *p_name, const MemberAccessor &p_accessor);

template <typename Desc>
void register_member(const char *p_name) {
	using B = MemberBinder<Desc>;
	register_member(B::BASE_TYPE, p_name, MemberAccessor{ B::setter, B::getter, B::validated_setter, B::validated_getter, B::ptr_setter, B::ptr_getter, B::MEMBER_TYPE });
}

// ---------------------------------------------------------------------------
// Indexed and keyed access.

struct IndexedAccessRecord {
	void (*setter)(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob);
	void (*getter)(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob);
	Variant::ValidatedIndexedSetter validated_setter;
	Variant::ValidatedIndexedGetter validated_getter;
	Variant::PTRIndexedSetter ptr_setter;
	Variant::PTRIndexedGetter ptr_getter;
	Variant::Type element_type;
	bool registered;
};

struct KeyedAccessRecord {
	// Serve as both the call and the validated forms.
	Variant::ValidatedKeyedSetter setter;
	Variant::ValidatedKeyedGetter getter;
	Variant::ValidatedKeyedChecker checker;
	Variant::PTRKeyedSetter ptr_setter;
	Variant::PTRKeyedGetter ptr_getter;
	Variant::PTRKeyedChecker ptr_checker;
	bool registered;
};

// Zero (unregistered) until start-up, indexed by type tag; never emptied.
extern IndexedAccessRecord indexed_access_table[Variant::VARIANT_MAX];
extern KeyedAccessRecord keyed_access_table[Variant::VARIANT_MAX];

// Fills the keyed records of Dictionary and Object (after the indexed ones).
void register_keyed_access();

} // namespace VariantSetGet

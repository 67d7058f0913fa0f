#pragma once

// Building blocks of the operator tables, shared by the files that register
// one family of operators each (variant_op_*.cpp). Not for general use: only
// the operator implementation includes this header.
//
// Every registered combination is one "operation" struct:
//
//   struct Op {
//       using Left = A; using Right = B; using Ret = R;
//       static R compute(OpArg<A>::Value, OpArg<B>::Value);
//       // optional: the zero-divisor style test of the checked kind,
//       // a message or null:
//       static const char *check(OpArg<A>::Value, OpArg<B>::Value);
//       // optional: the validated kind gives the result its type first:
//       static constexpr bool validated_sets_type = true;
//   };
//
// and OpEval<Op> turns it into the checked, validated and pointer evaluators,
// so the three kinds always compute the same value. A combination is then one
// line: op_register<Op>(Variant::OP_...).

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
#include "core/variant/variant_internal.h"
#include "core/variant/variant_type_traits.h"

#include <concepts>

// Writes the four table entries of one combination; checks nothing and
// replaces an earlier registration of the same combination.
void register_operator_entry(Variant::Operator p_op, Variant::Type p_type_a, Variant::Type p_type_b, Variant::Type p_return_type,
		Variant::CheckedOperatorEvaluator p_checked, Variant::ValidatedOperatorEvaluator p_validated, Variant::PtrOperatorEvaluator p_ptr);

// Zeroes the tables and registers every combination (start-up only).
void register_variant_operators();

// One registration function per family file.
void register_variant_operators_compare();
void register_variant_operators_arith();
void register_variant_operators_multiply();
void register_variant_operators_divide();
void register_variant_operators_logic();
void register_variant_operators_in();
void register_variant_operators_format();

// Operand markers that are not value types.
struct OpNil {}; // a Nil operand (never read)
struct OpObject {}; // an Object operand, resolved to its live object or null
template <typename T>
struct OpAsVariant {}; // an operand of type T seen as a whole Variant

// The type tag of an operand or result type: the value types' own tags, NIL
// and OBJECT for the markers.
template <typename T>
struct OpType {
	static constexpr Variant::Type value = VariantTypeOf<T>::value;
};
template <>
struct OpType<OpNil> {
	static constexpr Variant::Type value = Variant::NIL;
};
template <>
struct OpType<OpObject> {
	static constexpr Variant::Type value = Variant::OBJECT;
};
template <typename T>
struct OpType<OpAsVariant<T>> {
	static constexpr Variant::Type value = OpType<T>::value;
};

// The payload of a Variant that holds a T, read-only and writable. The tag
// is the caller's guarantee (the tables only pair evaluators with their
// registered types).
template <typename T>
struct OpPayload {
	static _FORCE_INLINE_ const T &get(const Variant &p_value) { return *VariantInternal::get_ptr<T>(&p_value); }
	static _FORCE_INLINE_ T *ptr(Variant *p_value) { return VariantInternal::get_ptr<T>(p_value); }
};

// How an operand is read by each kind: from a Variant (checked and
// validated) or from a native pointer (pointer kind).
template <typename T>
struct OpArg {
	using Value = const T &;
	static _FORCE_INLINE_ const T &from_variant(const Variant &p_value) { return OpPayload<T>::get(p_value); }
	static _FORCE_INLINE_ const T &from_ptr(const void *p_value) { return *static_cast<const T *>(p_value); }
};
template <>
struct OpArg<OpNil> {
	using Value = OpNil;
	static _FORCE_INLINE_ OpNil from_variant(const Variant &) { return OpNil(); }
	static _FORCE_INLINE_ OpNil from_ptr(const void *) { return OpNil(); }
};
// Objects: the checked and validated kinds resolve the id (a freed object is
// no object); the pointer kind takes the pointer as given (the operand is the
// address of an object pointer; a null address is no object).
template <>
struct OpArg<OpObject> {
	using Value = Object *;
	static _FORCE_INLINE_ Object *from_variant(const Variant &p_value) { return p_value.get_validated_object(); }
	static _FORCE_INLINE_ Object *from_ptr(const void *p_value) { return p_value ? *static_cast<Object *const *>(p_value) : nullptr; }
};
// A whole Variant: the operand itself, or one built from the native value.
template <typename T>
struct OpArg<OpAsVariant<T>> {
	using Value = const Variant &;
	static _FORCE_INLINE_ const Variant &from_variant(const Variant &p_value) { return p_value; }
	static Variant from_ptr(const void *p_value) {
		if constexpr (std::is_same_v<T, OpNil>) {
			return Variant();
		} else if constexpr (std::is_same_v<T, OpObject>) {
			return Variant(p_value ? *static_cast<Object *const *>(p_value) : nullptr);
		} else {
			return Variant(*static_cast<const T *>(p_value));
		}
	}
};

// Result writing. Checked kind: the result becomes the result type (in place
// when it already is; packed arrays always get a new holder of their own).
template <typename R>
_FORCE_INLINE_ void op_set_checked(Variant &r_ret, R &&p_value) {
	using T = std::remove_cvref_t<R>;
	if constexpr (variant_storage_of(OpType<T>::value) == VariantStorage::PACKED) {
		VariantInternal::initialize(&r_ret, OpType<T>::value);
	} else {
		VariantInternal::ensure_type(&r_ret, OpType<T>::value);
	}
	*OpPayload<T>::ptr(&r_ret) = std::forward<R>(p_value);
}

template <typename Op>
struct OpEval {
	using A = typename Op::Left;
	using B = typename Op::Right;
	using R = typename Op::Ret;

	static void evaluate(const Variant &p_left, const Variant &p_right, Variant &r_ret, bool &r_valid) {
		if constexpr (requires { Op::check(OpArg<A>::from_variant(p_left), OpArg<B>::from_variant(p_right)); }) {
			const char *error = Op::check(OpArg<A>::from_variant(p_left), OpArg<B>::from_variant(p_right));
			if (unlikely(error != nullptr)) {
				r_ret = String(error);
				r_valid = false;
				return;
			}
		}
		op_set_checked(r_ret, Op::compute(OpArg<A>::from_variant(p_left), OpArg<B>::from_variant(p_right)));
		r_valid = true;
	}
	static void validated_evaluate(const Variant *p_left, const Variant *p_right, Variant *r_ret) {
		if constexpr (requires { requires Op::validated_sets_type; }) {
			VariantInternal::ensure_type(r_ret, OpType<R>::value);
		}
		*OpPayload<R>::ptr(r_ret) = Op::compute(OpArg<A>::from_variant(*p_left), OpArg<B>::from_variant(*p_right));
	}
	static void ptr_evaluate(const void *p_left, const void *p_right, void *r_ret) {
		*static_cast<R *>(r_ret) = Op::compute(OpArg<A>::from_ptr(p_left), OpArg<B>::from_ptr(p_right));
	}
};

// A binary operation given by a function set F: F::compute(a, b) for the
// operand types, and optionally F::check(a, b) (the checked kind's test,
// returning a message or null). S: the validated kind gives the result its
// type first.
template <typename R, typename A, typename B, typename F, bool S = false>
struct OpBinary {
	using Left = A;
	using Right = B;
	using Ret = R;
	using VA = typename OpArg<A>::Value;
	using VB = typename OpArg<B>::Value;
	static constexpr bool validated_sets_type = S;
	static _FORCE_INLINE_ R compute(VA p_a, VB p_b) { return F::compute(p_a, p_b); }
	static _FORCE_INLINE_ const char *check(VA p_a, VB p_b)
		requires requires(VA p_x, VB p_y) { F::check(p_x, p_y); }
	{
		return F::check(p_a, p_b);
	}
};
// A unary operation: F::compute(a); the right operand is Nil.
template <typename R, typename A, typename F>
struct OpUnary {
	using Left = A;
	using Right = OpNil;
	using Ret = R;
	static _FORCE_INLINE_ R compute(typename OpArg<A>::Value p_a, OpNil) { return F::compute(p_a); }
};

// Registers one combination from its operation struct.
template <typename Op>
void op_register(Variant::Operator p_op) {
	register_operator_entry(p_op, OpType<typename Op::Left>::value, OpType<typename Op::Right>::value, OpType<typename Op::Ret>::value,
			&OpEval<Op>::evaluate, &OpEval<Op>::validated_evaluate, &OpEval<Op>::ptr_evaluate);
}

// Registers an evaluator set written by hand (a struct with the three
// static functions) for one combination.
template <typename E>
void op_register_custom(Variant::Operator p_op, Variant::Type p_left, Variant::Type p_right, Variant::Type p_ret) {
	register_operator_entry(p_op, p_left, p_right, p_ret, &E::evaluate, &E::validated_evaluate, &E::ptr_evaluate);
}

// A constant answer that reads neither operand (the shared always-true and
// always-false evaluators of the Nil comparisons and logic).
template <bool V>
struct OpConstant {
	using Left = OpNil;
	using Right = OpNil;
	using Ret = bool;
	static _FORCE_INLINE_ bool compute(OpNil, OpNil) { return V; }
};
using OpAlwaysTrue = OpEval<OpConstant<true>>;
using OpAlwaysFalse = OpEval<OpConstant<false>>;

// Wrapping integer arithmetic (two's complement in the operand width).
template <typename I>
_FORCE_INLINE_ I op_wrap_add(I p_a, I p_b) {
	using U = std::make_unsigned_t<I>;
	return (I)((U)p_a + (U)p_b);
}
template <typename I>
_FORCE_INLINE_ I op_wrap_sub(I p_a, I p_b) {
	using U = std::make_unsigned_t<I>;
	return (I)((U)p_a - (U)p_b);
}
template <typename I>
_FORCE_INLINE_ I op_wrap_mul(I p_a, I p_b) {
	using U = std::make_unsigned_t<I>;
	return (I)((U)p_a * (U)p_b);
}
template <typename I>
_FORCE_INLINE_ I op_wrap_neg(I p_a) {
	using U = std::make_unsigned_t<I>;
	return (I)((U)0 - (U)p_a);
}
// Truncating quotient; -1 negates (so the least value stays itself). A zero
// divisor only reaches here through the validated or pointer kinds, whose
// callers must rule it out; it gives 0 instead of trapping.
template <typename I>
_FORCE_INLINE_ I op_int_div(I p_a, I p_b) {
	if (p_b == -1) {
		return op_wrap_neg(p_a);
	}
	if (unlikely(p_b == 0)) {
		return 0;
	}
	return p_a / p_b;
}
// Truncating remainder; -1 gives 0 without dividing. A zero divisor (see
// above) gives 0.
template <typename I>
_FORCE_INLINE_ I op_int_mod(I p_a, I p_b) {
	if (p_b == -1 || unlikely(p_b == 0)) {
		return 0;
	}
	return p_a % p_b;
}

// Component views of the math types made only of 32-bit floats or 32-bit
// integers, in storage order.
template <typename T>
struct OpComponents;
#define KV_OP_COMPONENTS(m_type, m_scalar, m_count)                                                        \
	template <>                                                                                          \
	struct OpComponents<m_type> {                                                                        \
		using Scalar = m_scalar;                                                                         \
		static constexpr int count = m_count;                                                            \
		static_assert(sizeof(m_type) == sizeof(m_scalar) * m_count);                                     \
		static _FORCE_INLINE_ const m_scalar *get(const m_type &p_value) { return reinterpret_cast<const m_scalar *>(&p_value); } \
		static _FORCE_INLINE_ m_scalar *get(m_type &p_value) { return reinterpret_cast<m_scalar *>(&p_value); } \
	};
KV_OP_COMPONENTS(Vector2, float, 2)
KV_OP_COMPONENTS(Vector3, float, 3)
KV_OP_COMPONENTS(Vector4, float, 4)
KV_OP_COMPONENTS(Rect2, float, 4)
KV_OP_COMPONENTS(Plane, float, 4)
KV_OP_COMPONENTS(Quaternion, float, 4)
KV_OP_COMPONENTS(Color, float, 4)
KV_OP_COMPONENTS(Transform2D, float, 6)
KV_OP_COMPONENTS(::AABB, float, 6)
KV_OP_COMPONENTS(Basis, float, 9)
KV_OP_COMPONENTS(Transform3D, float, 12)
KV_OP_COMPONENTS(Projection, float, 16)
KV_OP_COMPONENTS(Vector2i, int32_t, 2)
KV_OP_COMPONENTS(Vector3i, int32_t, 3)
KV_OP_COMPONENTS(Vector4i, int32_t, 4)
KV_OP_COMPONENTS(Rect2i, int32_t, 4)
#undef KV_OP_COMPONENTS

// Applies a function component by component: r[i] = f(a[i], b[i]).
template <typename T, typename F>
_FORCE_INLINE_ T op_zip(const T &p_a, const T &p_b, F p_f) {
	using C = OpComponents<T>;
	T r;
	typename C::Scalar *w = C::get(r);
	const typename C::Scalar *a = C::get(p_a);
	const typename C::Scalar *b = C::get(p_b);
	for (int i = 0; i < C::count; i++) {
		w[i] = p_f(a[i], b[i]);
	}
	return r;
}
// r[i] = f(a[i]).
template <typename T, typename F>
_FORCE_INLINE_ T op_map(const T &p_a, F p_f) {
	using C = OpComponents<T>;
	T r;
	typename C::Scalar *w = C::get(r);
	const typename C::Scalar *a = C::get(p_a);
	for (int i = 0; i < C::count; i++) {
		w[i] = p_f(a[i]);
	}
	return r;
}
// Integer quotients or remainders (Q::apply on one dividend and divisor,
// Q::error the checked kind's message) of ints and of integer vectors by
// integer vectors or by an int. The checked kind tests every divisor before
// computing anything; an int divisor of a vector is narrowed once to its low
// 32 bits.
template <typename Q>
struct OpIntegerDivision {
	// Exactly two ints (no conversions).
	static _FORCE_INLINE_ const char *check(std::same_as<int64_t> auto, std::same_as<int64_t> auto p_b) { return p_b == 0 ? Q::error : nullptr; }
	static _FORCE_INLINE_ int64_t compute(std::same_as<int64_t> auto p_a, std::same_as<int64_t> auto p_b) { return Q::apply(p_a, p_b); }

	template <typename T>
		requires std::is_same_v<typename OpComponents<T>::Scalar, int32_t>
	static const char *check(const T &, const T &p_b) {
		const int32_t *b = OpComponents<T>::get(p_b);
		for (int i = 0; i < OpComponents<T>::count; i++) {
			if (b[i] == 0) {
				return Q::error;
			}
		}
		return nullptr;
	}
	template <typename T>
		requires std::is_same_v<typename OpComponents<T>::Scalar, int32_t>
	static _FORCE_INLINE_ T compute(const T &p_a, const T &p_b) {
		return op_zip(p_a, p_b, [](int32_t p_x, int32_t p_y) { return Q::apply(p_x, p_y); });
	}

	template <typename T>
		requires std::is_same_v<typename OpComponents<T>::Scalar, int32_t>
	static _FORCE_INLINE_ const char *check(const T &, int64_t p_b) { return (int32_t)p_b == 0 ? Q::error : nullptr; }
	template <typename T>
		requires std::is_same_v<typename OpComponents<T>::Scalar, int32_t>
	static _FORCE_INLINE_ T compute(const T &p_a, int64_t p_b) {
		const int32_t divisor = (int32_t)p_b;
		return op_map(p_a, [divisor](int32_t p_x) { return Q::apply(p_x, divisor); });
	}
};

// Whether every component pair is equal (IEEE equality for floats).
template <typename T>
_FORCE_INLINE_ bool op_components_equal(const T &p_a, const T &p_b) {
	using C = OpComponents<T>;
	const typename C::Scalar *a = C::get(p_a);
	const typename C::Scalar *b = C::get(p_b);
	for (int i = 0; i < C::count; i++) {
		if (!(a[i] == b[i])) {
			return false;
		}
	}
	return true;
}

// The float vector of the same size as an integer vector.
template <typename T>
struct OpFloatVectorOf;
template <>
struct OpFloatVectorOf<Vector2i> {
	using Type = Vector2;
};
template <>
struct OpFloatVectorOf<Vector3i> {
	using Type = Vector3;
};
template <>
struct OpFloatVectorOf<Vector4i> {
	using Type = Vector4;
};

// An integer vector's components converted to 32-bit floats, then mapped:
// the float vector of the same size.
template <typename T, typename F>
_FORCE_INLINE_ typename OpFloatVectorOf<T>::Type op_to_float_vector(const T &p_value, F p_f) {
	using V = typename OpFloatVectorOf<T>::Type;
	V result;
	float *w = OpComponents<V>::get(result);
	const int32_t *a = OpComponents<T>::get(p_value);
	for (int i = 0; i < OpComponents<T>::count; i++) {
		w[i] = p_f((float)a[i]);
	}
	return result;
}

// The text of a String or StringName operand (the empty name reads as the
// empty text; a name's text is shared, not copied).
_FORCE_INLINE_ const String &op_text(const String &p_text) {
	return p_text;
}
_FORCE_INLINE_ String op_text(const StringName &p_name) {
	return String(p_name);
}

// A number converted once to a 32-bit float: an int directly, a float by
// rounding the double.
_FORCE_INLINE_ float op_to_float32(int64_t p_value) {
	return (float)p_value;
}
_FORCE_INLINE_ float op_to_float32(double p_value) {
	return (float)p_value;
}

// Equality ("==", "!=") and ordering ("<", "<=", ">", ">=") of the operator
// tables. All comparisons are exact: IEEE equality for floats (NaN equal to
// nothing, 0.0 equal to -0.0), except the packed arrays of plain numbers,
// which compare their stored bytes.

#include "core/variant/variant_op.h"

#include <algorithm>
#include <cstring>

namespace variant_op_compare {

// Equality of two values of one type, by the type's own rule.
template <typename T>
_FORCE_INLINE_ bool op_equal(const T &p_a, const T &p_b) {
	if constexpr (requires { OpComponents<T>::count; }) {
		return op_components_equal(p_a, p_b);
	} else {
		return p_a == p_b;
	}
}

_FORCE_INLINE_ bool op_equal(int64_t p_a, double p_b) {
	return (double)p_a == p_b;
}
_FORCE_INLINE_ bool op_equal(double p_a, int64_t p_b) {
	return p_a == (double)p_b;
}
// The empty name equals exactly the empty string.
_FORCE_INLINE_ bool op_equal(const String &p_a, const StringName &p_b) {
	return p_b == p_a;
}
_FORCE_INLINE_ bool op_equal(const StringName &p_a, const String &p_b) {
	return p_a == p_b;
}
// Nil against an object: equal when the object operand is no object.
_FORCE_INLINE_ bool op_equal(OpNil, Object *p_b) {
	return p_b == nullptr;
}
_FORCE_INLINE_ bool op_equal(Object *p_a, OpNil) {
	return p_a == nullptr;
}
_FORCE_INLINE_ bool op_equal(const Dictionary &p_a, const Dictionary &p_b) {
	return p_a.recursive_equal(p_b, 0);
}
_FORCE_INLINE_ bool op_equal(const Array &p_a, const Array &p_b) {
	return p_a.recursive_equal(p_b, 0);
}

// Packed arrays: counts first; plain numbers by one block compare of their
// bytes (so a NaN equals the same NaN and 0.0 differs from -0.0); strings,
// vectors and colours element by element.
template <typename E>
bool op_equal(const Vector<E> &p_a, const Vector<E> &p_b) {
	const int64_t n = p_a.size();
	if (n != p_b.size()) {
		return false;
	}
	if (n == 0) {
		return true;
	}
	const E *a = p_a.ptr();
	const E *b = p_b.ptr();
	if constexpr (std::is_arithmetic_v<E>) {
		return a == b || memcmp(a, b, n * sizeof(E)) == 0;
	} else {
		for (int64_t i = 0; i < n; i++) {
			if (!op_equal(a[i], b[i])) {
				return false;
			}
		}
		return true;
	}
}

template <typename A, typename B>
struct OpEqual {
	using Left = A;
	using Right = B;
	using Ret = bool;
	static _FORCE_INLINE_ bool compute(typename OpArg<A>::Value p_a, typename OpArg<B>::Value p_b) { return op_equal(p_a, p_b); }
};
template <typename A, typename B>
struct OpNotEqual {
	using Left = A;
	using Right = B;
	using Ret = bool;
	static _FORCE_INLINE_ bool compute(typename OpArg<A>::Value p_a, typename OpArg<B>::Value p_b) { return !op_equal(p_a, p_b); }
};

template <typename A, typename B>
void register_equality() {
	op_register<OpEqual<A, B>>(Variant::OP_EQUAL);
	op_register<OpNotEqual<A, B>>(Variant::OP_NOT_EQUAL);
}

// The four orderings, by index: less, less or equal, greater, greater or
// equal.
enum Order {
	ORDER_LESS,
	ORDER_LESS_EQUAL,
	ORDER_GREATER,
	ORDER_GREATER_EQUAL,
};

template <int K, typename X>
_FORCE_INLINE_ bool op_order_scalar(const X &p_a, const X &p_b) {
	if constexpr (K == ORDER_LESS) {
		return p_a < p_b;
	} else if constexpr (K == ORDER_LESS_EQUAL) {
		return p_a <= p_b;
	} else if constexpr (K == ORDER_GREATER) {
		return p_a > p_b;
	} else {
		return p_a >= p_b;
	}
}

// Orders built on a strict less-than alone: ">" is the swapped "<", "<=" and
// ">=" the negations of the swapped and the plain "<".
template <int K, typename L>
_FORCE_INLINE_ bool op_order_from_less(L p_less) {
	if constexpr (K == ORDER_LESS) {
		return p_less(false);
	} else if constexpr (K == ORDER_LESS_EQUAL) {
		return !p_less(true);
	} else if constexpr (K == ORDER_GREATER) {
		return p_less(true);
	} else {
		return !p_less(false);
	}
}

template <int K, typename X>
_FORCE_INLINE_ bool op_order(const X &p_a, const X &p_b) {
	if constexpr (std::is_same_v<X, String>) {
		return op_order_from_less<K>([&](bool p_swap) { return p_swap ? p_b < p_a : p_a < p_b; });
	} else if constexpr (std::is_same_v<X, Array>) {
		const int order = p_a.recursive_order(p_b, 0);
		return op_order_from_less<K>([&](bool p_swap) { return p_swap ? order > 0 : order < 0; });
	} else if constexpr (requires { OpComponents<X>::count; }) {
		// Lexicographic: the first component that differs decides; the last
		// one decides with the operator itself.
		using C = OpComponents<X>;
		const typename C::Scalar *a = C::get(p_a);
		const typename C::Scalar *b = C::get(p_b);
		for (int i = 0; i < C::count - 1; i++) {
			if (!(a[i] == b[i])) {
				return op_order_scalar<K>(a[i], b[i]);
			}
		}
		return op_order_scalar<K>(a[C::count - 1], b[C::count - 1]);
	} else {
		// bool, int, float, StringName (by interned entry address) and RID
		// (unsigned id).
		return op_order_scalar<K>(p_a, p_b);
	}
}
template <int K>
_FORCE_INLINE_ bool op_order(int64_t p_a, double p_b) {
	return op_order_scalar<K>((double)p_a, p_b);
}
template <int K>
_FORCE_INLINE_ bool op_order(double p_a, int64_t p_b) {
	return op_order_scalar<K>(p_a, (double)p_b);
}

template <int K, typename A, typename B>
struct OpOrder {
	using Left = A;
	using Right = B;
	using Ret = bool;
	static _FORCE_INLINE_ bool compute(const A &p_a, const B &p_b) { return op_order<K>(p_a, p_b); }
};

template <typename A, typename B>
void register_ordering() {
	op_register<OpOrder<ORDER_LESS, A, B>>(Variant::OP_LESS);
	op_register<OpOrder<ORDER_LESS_EQUAL, A, B>>(Variant::OP_LESS_EQUAL);
	op_register<OpOrder<ORDER_GREATER, A, B>>(Variant::OP_GREATER);
	op_register<OpOrder<ORDER_GREATER_EQUAL, A, B>>(Variant::OP_GREATER_EQUAL);
}

// Nil against every type but Nil and Object, in both orders: never equal.
void register_nil_equality() {
	for (int t = Variant::BOOL; t < Variant::VARIANT_MAX; t++) {
		if (t == Variant::OBJECT) {
			continue;
		}
		const Variant::Type type = Variant::Type(t);
		op_register_custom<OpAlwaysFalse>(Variant::OP_EQUAL, Variant::NIL, type, Variant::BOOL);
		op_register_custom<OpAlwaysFalse>(Variant::OP_EQUAL, type, Variant::NIL, Variant::BOOL);
		op_register_custom<OpAlwaysTrue>(Variant::OP_NOT_EQUAL, Variant::NIL, type, Variant::BOOL);
		op_register_custom<OpAlwaysTrue>(Variant::OP_NOT_EQUAL, type, Variant::NIL, Variant::BOOL);
	}
	op_register_custom<OpAlwaysTrue>(Variant::OP_EQUAL, Variant::NIL, Variant::NIL, Variant::BOOL);
	op_register_custom<OpAlwaysFalse>(Variant::OP_NOT_EQUAL, Variant::NIL, Variant::NIL, Variant::BOOL);
}

} // namespace variant_op_compare

void register_variant_operators_compare() {
	using namespace variant_op_compare;

	register_nil_equality();
	register_equality<OpNil, OpObject>();
	register_equality<OpObject, OpNil>();

	// Each type with itself.
	register_equality<bool, bool>();
	register_equality<int64_t, int64_t>();
	register_equality<double, double>();
	register_equality<String, String>();
	register_equality<Vector2, Vector2>();
	register_equality<Vector2i, Vector2i>();
	register_equality<Rect2, Rect2>();
	register_equality<Rect2i, Rect2i>();
	register_equality<Vector3, Vector3>();
	register_equality<Vector3i, Vector3i>();
	register_equality<Transform2D, Transform2D>();
	register_equality<Vector4, Vector4>();
	register_equality<Vector4i, Vector4i>();
	register_equality<Plane, Plane>();
	register_equality<Quaternion, Quaternion>();
	register_equality<::AABB, ::AABB>();
	register_equality<Basis, Basis>();
	register_equality<Transform3D, Transform3D>();
	register_equality<Projection, Projection>();
	register_equality<Color, Color>();
	register_equality<StringName, StringName>();
	register_equality<NodePath, NodePath>();
	register_equality<::RID, ::RID>();
	register_equality<OpObject, OpObject>();
	register_equality<Callable, Callable>();
	register_equality<Signal, Signal>();
	register_equality<Dictionary, Dictionary>();
	register_equality<Array, Array>();
	register_equality<PackedByteArray, PackedByteArray>();
	register_equality<PackedInt32Array, PackedInt32Array>();
	register_equality<PackedInt64Array, PackedInt64Array>();
	register_equality<PackedFloat32Array, PackedFloat32Array>();
	register_equality<PackedFloat64Array, PackedFloat64Array>();
	register_equality<PackedStringArray, PackedStringArray>();
	register_equality<PackedVector2Array, PackedVector2Array>();
	register_equality<PackedVector3Array, PackedVector3Array>();
	register_equality<PackedColorArray, PackedColorArray>();
	register_equality<PackedVector4Array, PackedVector4Array>();

	// Across types.
	register_equality<int64_t, double>();
	register_equality<double, int64_t>();
	register_equality<String, StringName>();
	register_equality<StringName, String>();

	register_ordering<bool, bool>();
	register_ordering<int64_t, int64_t>();
	register_ordering<int64_t, double>();
	register_ordering<double, int64_t>();
	register_ordering<double, double>();
	register_ordering<String, String>();
	register_ordering<Vector2, Vector2>();
	register_ordering<Vector2i, Vector2i>();
	register_ordering<Vector3, Vector3>();
	register_ordering<Vector3i, Vector3i>();
	register_ordering<Vector4, Vector4>();
	register_ordering<Vector4i, Vector4i>();
	register_ordering<StringName, StringName>();
	register_ordering<::RID, ::RID>();
	register_ordering<Array, Array>();
}

// Logical operators of the operator tables: "and", "or" and "xor" on Nil,
// bool, int, float and Object operands, and "not" on every type.
//
// Binary operators reduce both operands to truth values (always both, so an
// Object operand is looked up even when the other one decides). "not" is true
// exactly when the value equals its type's default value, by that type's own
// exact equality.

#include "core/variant/variant_op.h"

namespace variant_op_logic {

_FORCE_INLINE_ bool truth(OpNil) {
	return false;
}
_FORCE_INLINE_ bool truth(bool p_value) {
	return p_value;
}
_FORCE_INLINE_ bool truth(int64_t p_value) {
	return p_value != 0;
}
_FORCE_INLINE_ bool truth(double p_value) {
	return p_value != 0.0;
}
_FORCE_INLINE_ bool truth(Object *p_object) {
	return p_object != nullptr;
}

struct And {
	template <typename A, typename B>
	static _FORCE_INLINE_ bool compute(A p_a, B p_b) { return truth(p_a) & truth(p_b); }
};
struct Or {
	template <typename A, typename B>
	static _FORCE_INLINE_ bool compute(A p_a, B p_b) { return truth(p_a) | truth(p_b); }
};
struct Xor {
	template <typename A, typename B>
	static _FORCE_INLINE_ bool compute(A p_a, B p_b) { return truth(p_a) != truth(p_b); }
};

// "and" with a Nil operand: the pointer kind answers false without reading
// either operand.
template <typename A, typename B>
struct AndWithNil : OpEval<OpBinary<bool, A, B, And>> {
	static void ptr_evaluate(const void *, const void *, void *r_ret) { *static_cast<bool *>(r_ret) = false; }
};

// Whether a value is its type's default value.
template <typename T>
_FORCE_INLINE_ bool is_default(const T &p_value) {
	if constexpr (requires { OpComponents<T>::count; }) {
		// Zero vectors, rectangles, planes and boxes; identity transforms,
		// bases, projections and quaternion; opaque black.
		return op_components_equal(p_value, T());
	} else if constexpr (std::is_same_v<T, Callable>) {
		return p_value == Callable();
	} else if constexpr (std::is_same_v<T, Signal>) {
		return p_value.get_name().is_empty() && p_value.get_object_id() == 0;
	} else if constexpr (std::is_same_v<T, ::RID>) {
		return p_value == ::RID();
	} else {
		// Strings, names, paths, containers and packed arrays: empty.
		return p_value.is_empty();
	}
}
_FORCE_INLINE_ bool is_default(bool p_value) {
	return !p_value;
}
_FORCE_INLINE_ bool is_default(int64_t p_value) {
	return p_value == 0;
}
_FORCE_INLINE_ bool is_default(double p_value) {
	return p_value == 0.0;
}
_FORCE_INLINE_ bool is_default(Object *p_object) {
	return p_object == nullptr;
}

struct Not {
	template <typename A>
	static _FORCE_INLINE_ bool compute(const A &p_value) { return is_default(p_value); }
};

template <typename T>
void register_not() {
	op_register<OpUnary<bool, T, Not>>(Variant::OP_NOT);
}

template <typename A, typename B>
void register_binary() {
	op_register<OpBinary<bool, A, B, Or>>(Variant::OP_OR);
	op_register<OpBinary<bool, A, B, Xor>>(Variant::OP_XOR);
	if constexpr (std::is_same_v<A, OpNil> || std::is_same_v<B, OpNil>) {
		op_register_custom<AndWithNil<A, B>>(Variant::OP_AND, OpType<A>::value, OpType<B>::value, Variant::BOOL);
	} else {
		op_register<OpBinary<bool, A, B, And>>(Variant::OP_AND);
	}
}

template <typename A>
void register_binary_left() {
	register_binary<A, OpNil>();
	register_binary<A, bool>();
	register_binary<A, int64_t>();
	register_binary<A, double>();
	register_binary<A, OpObject>();
}

} // namespace variant_op_logic

void register_variant_operators_logic() {
	using namespace variant_op_logic;

	// Nil with Nil: only "or", always false.
	register_binary<OpNil, bool>();
	register_binary<OpNil, int64_t>();
	register_binary<OpNil, double>();
	register_binary<OpNil, OpObject>();
	op_register_custom<OpAlwaysFalse>(Variant::OP_OR, Variant::NIL, Variant::NIL, Variant::BOOL);
	register_binary_left<bool>();
	register_binary_left<int64_t>();
	register_binary_left<double>();
	register_binary_left<OpObject>();

	op_register_custom<OpAlwaysTrue>(Variant::OP_NOT, Variant::NIL, Variant::NIL, Variant::BOOL);
	register_not<bool>();
	register_not<int64_t>();
	register_not<double>();
	register_not<String>();
	register_not<Vector2>();
	register_not<Vector2i>();
	register_not<Rect2>();
	register_not<Rect2i>();
	register_not<Vector3>();
	register_not<Vector3i>();
	register_not<Transform2D>();
	register_not<Vector4>();
	register_not<Vector4i>();
	register_not<Plane>();
	register_not<Quaternion>();
	register_not<::AABB>();
	register_not<Basis>();
	register_not<Transform3D>();
	register_not<Projection>();
	register_not<Color>();
	register_not<StringName>();
	register_not<NodePath>();
	register_not<::RID>();
	register_not<OpObject>();
	register_not<Callable>();
	register_not<Signal>();
	register_not<Dictionary>();
	register_not<Array>();
	register_not<PackedByteArray>();
	register_not<PackedInt32Array>();
	register_not<PackedInt64Array>();
	register_not<PackedFloat32Array>();
	register_not<PackedFloat64Array>();
	register_not<PackedStringArray>();
	register_not<PackedVector2Array>();
	register_not<PackedVector3Array>();
	register_not<PackedColorArray>();
	register_not<PackedVector4Array>();
}

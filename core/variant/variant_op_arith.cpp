// Addition, subtraction, negation, unary plus, power, shifts, bitwise
// operators and the integer remainder of the operator tables.
//
// Integer arithmetic wraps in the width of the result (64 bits for int, 32
// bits per integer-vector component); float vectors, quaternions and colours
// are computed component by component in 32-bit float.

#include "core/variant/variant_op.h"

#include "core/variant/container_type_validate.h"

#include <cmath>

namespace variant_op_arith {

struct Add {
	static _FORCE_INLINE_ int64_t compute(int64_t p_a, int64_t p_b) { return op_wrap_add(p_a, p_b); }
	static _FORCE_INLINE_ double compute(int64_t p_a, double p_b) { return (double)p_a + p_b; }
	static _FORCE_INLINE_ double compute(double p_a, int64_t p_b) { return p_a + (double)p_b; }
	static _FORCE_INLINE_ double compute(double p_a, double p_b) { return p_a + p_b; }
	// Text concatenation: always a String, also from two names. Appending to
	// an empty left text shares the right text's storage.
	template <typename L, typename R>
		requires((std::is_same_v<L, String> || std::is_same_v<L, StringName>) && (std::is_same_v<R, String> || std::is_same_v<R, StringName>))
	static String compute(const L &p_a, const R &p_b) {
		String result = op_text(p_a);
		result += op_text(p_b);
		return result;
	}
	template <typename T>
		requires requires { OpComponents<T>::count; }
	static _FORCE_INLINE_ T compute(const T &p_a, const T &p_b) {
		return op_zip(p_a, p_b, [](auto p_x, auto p_y) {
			if constexpr (std::is_integral_v<decltype(p_x)>) {
				return op_wrap_add(p_x, p_y);
			} else {
				return p_x + p_y;
			}
		});
	}
	// A new untyped Array of the left elements then the right ones, typed
	// like the left when both have the same typing.
	static Array compute(const Array &p_a, const Array &p_b) {
		Array result;
		if (p_a.is_typed() && p_a.is_same_typed(p_b)) {
			const ContainerTypeValidate &typing = p_a.get_typing();
			result.set_typed(typing.type, typing.class_name, typing.script);
		}
		const int n = p_a.size();
		const int m = p_b.size();
		result.resize(n + m);
		for (int i = 0; i < n; i++) {
			result[i] = p_a[i];
		}
		for (int i = 0; i < m; i++) {
			result[n + i] = p_b[i];
		}
		return result;
	}
	// Packed arrays: the left buffer shared, then the right elements appended
	// (the shared buffer is copied before the write).
	template <typename E>
	static Vector<E> compute(const Vector<E> &p_a, const Vector<E> &p_b) {
		Vector<E> result = p_a;
		result.append_array(p_b);
		return result;
	}
};

struct Subtract {
	static _FORCE_INLINE_ int64_t compute(int64_t p_a, int64_t p_b) { return op_wrap_sub(p_a, p_b); }
	static _FORCE_INLINE_ double compute(int64_t p_a, double p_b) { return (double)p_a - p_b; }
	static _FORCE_INLINE_ double compute(double p_a, int64_t p_b) { return p_a - (double)p_b; }
	static _FORCE_INLINE_ double compute(double p_a, double p_b) { return p_a - p_b; }
	template <typename T>
	static _FORCE_INLINE_ T compute(const T &p_a, const T &p_b) {
		return op_zip(p_a, p_b, [](auto p_x, auto p_y) {
			if constexpr (std::is_integral_v<decltype(p_x)>) {
				return op_wrap_sub(p_x, p_y);
			} else {
				return p_x - p_y;
			}
		});
	}
};

struct Negate {
	static _FORCE_INLINE_ int64_t compute(int64_t p_a) { return op_wrap_neg(p_a); }
	static _FORCE_INLINE_ double compute(double p_a) { return -p_a; }
	// A colour's negation is its complement, alpha included.
	static _FORCE_INLINE_ Color compute(const Color &p_a) {
		return op_map(p_a, [](float p_x) { return 1.0f - p_x; });
	}
	// Vectors, integer vectors (wrapping), planes (normal and distance) and
	// quaternions: every component's sign flipped.
	template <typename T>
	static _FORCE_INLINE_ T compute(const T &p_a) {
		return op_map(p_a, [](auto p_x) {
			if constexpr (std::is_integral_v<decltype(p_x)>) {
				return op_wrap_neg(p_x);
			} else {
				return -p_x;
			}
		});
	}
};

struct Positive {
	template <typename T>
	static _FORCE_INLINE_ T compute(const T &p_a) { return p_a; }
};

// Power. int ** int goes through the 64-bit float power and truncates; a
// result that is infinite, NaN or outside the int range gives the least int
// (a defined conversion in place of an out-of-range cast).
struct Power {
	static int64_t compute(int64_t p_a, int64_t p_b) {
		const double result = std::pow((double)p_a, (double)p_b);
		if (!(result >= -9223372036854775808.0 && result < 9223372036854775808.0)) {
			return INT64_MIN;
		}
		return (int64_t)result;
	}
	static _FORCE_INLINE_ double compute(int64_t p_a, double p_b) { return std::pow((double)p_a, p_b); }
	static _FORCE_INLINE_ double compute(double p_a, int64_t p_b) { return std::pow(p_a, (double)p_b); }
	static _FORCE_INLINE_ double compute(double p_a, double p_b) { return std::pow(p_a, p_b); }
};

// Shifts by the low six bits of the count; the right shift copies the sign.
struct ShiftLeft {
	static _FORCE_INLINE_ int64_t compute(int64_t p_a, int64_t p_b) { return (int64_t)((uint64_t)p_a << (p_b & 63)); }
};
struct ShiftRight {
	static _FORCE_INLINE_ int64_t compute(int64_t p_a, int64_t p_b) { return p_a >> (p_b & 63); }
};
struct BitAnd {
	static _FORCE_INLINE_ int64_t compute(int64_t p_a, int64_t p_b) { return p_a & p_b; }
};
struct BitOr {
	static _FORCE_INLINE_ int64_t compute(int64_t p_a, int64_t p_b) { return p_a | p_b; }
};
struct BitXor {
	static _FORCE_INLINE_ int64_t compute(int64_t p_a, int64_t p_b) { return p_a ^ p_b; }
};
struct BitNegate {
	static _FORCE_INLINE_ int64_t compute(int64_t p_a) { return ~p_a; }
};

// Integer remainder (truncating; -1 gives 0). The checked kind reports a
// zero divisor; the others give 0 there instead of trapping.
struct Remainder {
	static constexpr const char *error = "Modulo by zero error";
	template <typename I>
	static _FORCE_INLINE_ I apply(I p_a, I p_b) { return op_int_mod(p_a, p_b); }
};
using Modulo = OpIntegerDivision<Remainder>;

template <typename T>
void register_add_sub_same() {
	op_register<OpBinary<T, T, T, Add>>(Variant::OP_ADD);
	op_register<OpBinary<T, T, T, Subtract>>(Variant::OP_SUBTRACT);
}

template <typename T>
void register_sign() {
	op_register<OpUnary<T, T, Negate>>(Variant::OP_NEGATE);
	op_register<OpUnary<T, T, Positive>>(Variant::OP_POSITIVE);
}

template <typename T>
void register_vector_modulo() {
	op_register<OpBinary<T, T, T, Modulo, true>>(Variant::OP_MODULE);
	op_register<OpBinary<T, T, int64_t, Modulo>>(Variant::OP_MODULE);
}

} // namespace variant_op_arith

void register_variant_operators_arith() {
	using namespace variant_op_arith;

	// Numbers and vectors: sum and difference.
	register_add_sub_same<int64_t>();
	op_register<OpBinary<double, int64_t, double, Add>>(Variant::OP_ADD);
	op_register<OpBinary<double, double, int64_t, Add>>(Variant::OP_ADD);
	op_register<OpBinary<double, int64_t, double, Subtract>>(Variant::OP_SUBTRACT);
	op_register<OpBinary<double, double, int64_t, Subtract>>(Variant::OP_SUBTRACT);
	register_add_sub_same<double>();
	register_add_sub_same<Vector2>();
	register_add_sub_same<Vector3>();
	register_add_sub_same<Vector4>();
	register_add_sub_same<Vector2i>();
	register_add_sub_same<Vector3i>();
	register_add_sub_same<Vector4i>();
	register_add_sub_same<Quaternion>();
	register_add_sub_same<Color>();

	// Concatenation.
	op_register<OpBinary<String, String, String, Add>>(Variant::OP_ADD);
	op_register<OpBinary<String, String, StringName, Add>>(Variant::OP_ADD);
	op_register<OpBinary<String, StringName, String, Add>>(Variant::OP_ADD);
	op_register<OpBinary<String, StringName, StringName, Add>>(Variant::OP_ADD);
	op_register<OpBinary<Array, Array, Array, Add>>(Variant::OP_ADD);
	op_register<OpBinary<PackedByteArray, PackedByteArray, PackedByteArray, Add>>(Variant::OP_ADD);
	op_register<OpBinary<PackedInt32Array, PackedInt32Array, PackedInt32Array, Add>>(Variant::OP_ADD);
	op_register<OpBinary<PackedInt64Array, PackedInt64Array, PackedInt64Array, Add>>(Variant::OP_ADD);
	op_register<OpBinary<PackedFloat32Array, PackedFloat32Array, PackedFloat32Array, Add>>(Variant::OP_ADD);
	op_register<OpBinary<PackedFloat64Array, PackedFloat64Array, PackedFloat64Array, Add>>(Variant::OP_ADD);
	op_register<OpBinary<PackedStringArray, PackedStringArray, PackedStringArray, Add>>(Variant::OP_ADD);
	op_register<OpBinary<PackedVector2Array, PackedVector2Array, PackedVector2Array, Add>>(Variant::OP_ADD);
	op_register<OpBinary<PackedVector3Array, PackedVector3Array, PackedVector3Array, Add>>(Variant::OP_ADD);
	op_register<OpBinary<PackedColorArray, PackedColorArray, PackedColorArray, Add>>(Variant::OP_ADD);
	op_register<OpBinary<PackedVector4Array, PackedVector4Array, PackedVector4Array, Add>>(Variant::OP_ADD);

	// Sign.
	register_sign<int64_t>();
	register_sign<double>();
	register_sign<Vector2>();
	register_sign<Vector2i>();
	register_sign<Vector3>();
	register_sign<Vector3i>();
	register_sign<Vector4>();
	register_sign<Vector4i>();
	register_sign<Plane>();
	register_sign<Quaternion>();
	register_sign<Color>();

	// Power.
	op_register<OpBinary<int64_t, int64_t, int64_t, Power>>(Variant::OP_POWER);
	op_register<OpBinary<double, int64_t, double, Power>>(Variant::OP_POWER);
	op_register<OpBinary<double, double, int64_t, Power>>(Variant::OP_POWER);
	op_register<OpBinary<double, double, double, Power>>(Variant::OP_POWER);

	// Shifts and bitwise operators on int.
	op_register<OpBinary<int64_t, int64_t, int64_t, ShiftLeft>>(Variant::OP_SHIFT_LEFT);
	op_register<OpBinary<int64_t, int64_t, int64_t, ShiftRight>>(Variant::OP_SHIFT_RIGHT);
	op_register<OpBinary<int64_t, int64_t, int64_t, BitAnd>>(Variant::OP_BIT_AND);
	op_register<OpBinary<int64_t, int64_t, int64_t, BitOr>>(Variant::OP_BIT_OR);
	op_register<OpBinary<int64_t, int64_t, int64_t, BitXor>>(Variant::OP_BIT_XOR);
	op_register<OpUnary<int64_t, int64_t, BitNegate>>(Variant::OP_BIT_NEGATE);

	// Integer remainder.
	op_register<OpBinary<int64_t, int64_t, int64_t, Modulo>>(Variant::OP_MODULE);
	register_vector_modulo<Vector2i>();
	register_vector_modulo<Vector3i>();
	register_vector_modulo<Vector4i>();
}

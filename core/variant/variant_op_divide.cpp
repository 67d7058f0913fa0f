// Division of the operator tables.
//
// Integer quotients truncate toward zero and a divisor of -1 negates (so the
// least value divided by -1 is itself). Only the checked kind tests for a
// zero integer divisor (and for a zero float dividing an integer vector); the
// validated and pointer kinds give 0 for a zero integer divisor instead of
// trapping, since native callers may reach them with any value.

#include "core/variant/variant_op.h"

namespace variant_op_divide {

// Integer quotient (truncating; -1 negates).
struct Quotient {
	static constexpr const char *error = "Division by zero error";
	template <typename I>
	static _FORCE_INLINE_ I apply(I p_a, I p_b) { return op_int_div(p_a, p_b); }
};

struct Divide : OpIntegerDivision<Quotient> {
	using Integers = OpIntegerDivision<Quotient>;
	using Integers::check;
	// The integer quotients are forwarded one by one rather than brought in
	// with a using-declaration: some compilers let the component quotient
	// below hide the base's template of the same parameters even though
	// their constraints differ.
	static _FORCE_INLINE_ int64_t compute(std::same_as<int64_t> auto p_a, std::same_as<int64_t> auto p_b) { return Integers::compute(p_a, p_b); }
	template <typename T>
		requires std::is_same_v<typename OpComponents<T>::Scalar, int32_t>
	static _FORCE_INLINE_ T compute(const T &p_a, int64_t p_b) { return Integers::compute(p_a, p_b); }

	// Numbers.
	static _FORCE_INLINE_ double compute(int64_t p_a, double p_b) { return (double)p_a / p_b; }
	static _FORCE_INLINE_ double compute(double p_a, int64_t p_b) { return p_a / (double)p_b; }
	static _FORCE_INLINE_ double compute(double p_a, double p_b) { return p_a / p_b; }

	// Float compound values divided by a number converted once to a 32-bit
	// float; a quaternion is multiplied by the reciprocal.
	template <typename T, typename N>
		requires(std::is_same_v<N, int64_t> || std::is_same_v<N, double>) && std::is_same_v<typename OpComponents<T>::Scalar, float>
	static _FORCE_INLINE_ T compute(const T &p_value, N p_number) {
		const float s = op_to_float32(p_number);
		if constexpr (std::is_same_v<T, Quaternion>) {
			const float r = 1.0f / s;
			return op_map(p_value, [r](float p_x) { return p_x * r; });
		} else {
			return op_map(p_value, [s](float p_x) { return p_x / s; });
		}
	}

	// Component quotients: integer vectors by the integer rules, float
	// vectors and colours by IEEE division (no test).
	template <typename T>
		requires std::is_same_v<typename OpComponents<T>::Scalar, float> || std::is_same_v<typename OpComponents<T>::Scalar, int32_t>
	static _FORCE_INLINE_ T compute(const T &p_a, const T &p_b) {
		if constexpr (std::is_same_v<typename OpComponents<T>::Scalar, int32_t>) {
			return Integers::compute(p_a, p_b);
		} else {
			return op_zip(p_a, p_b, [](float p_x, float p_y) { return p_x / p_y; });
		}
	}

	// Integer vector by float: a float vector; the checked kind refuses a
	// divisor equal to 0.0 (NaN passes).
	template <typename T>
		requires std::is_same_v<typename OpComponents<T>::Scalar, int32_t>
	static _FORCE_INLINE_ const char *check(const T &, double p_b) { return p_b == 0.0 ? Quotient::error : nullptr; }
	template <typename T>
		requires std::is_same_v<typename OpComponents<T>::Scalar, int32_t>
	static _FORCE_INLINE_ typename OpFloatVectorOf<T>::Type compute(const T &p_a, double p_b) {
		const float s = (float)p_b;
		return op_to_float_vector(p_a, [s](float p_x) { return p_x / s; });
	}
};

template <typename R, typename A, typename B, bool S = false>
void reg() {
	op_register<OpBinary<R, A, B, Divide, S>>(Variant::OP_DIVIDE);
}

template <typename T>
void register_float_vector() {
	reg<T, T, T>();
	reg<T, T, double>();
	reg<T, T, int64_t>();
}

template <typename T>
void register_int_vector() {
	reg<T, T, T, true>();
	reg<T, T, int64_t>();
	reg<typename OpFloatVectorOf<T>::Type, T, double>();
}

} // namespace variant_op_divide

void register_variant_operators_divide() {
	using namespace variant_op_divide;

	reg<int64_t, int64_t, int64_t>();
	reg<double, int64_t, double>();
	reg<double, double, int64_t>();
	reg<double, double, double>();
	register_float_vector<Vector2>();
	register_float_vector<Vector3>();
	register_float_vector<Vector4>();
	register_int_vector<Vector2i>();
	register_int_vector<Vector3i>();
	register_int_vector<Vector4i>();
	reg<Transform2D, Transform2D, int64_t>();
	reg<Transform2D, Transform2D, double>();
	reg<Basis, Basis, int64_t>();
	reg<Basis, Basis, double>();
	reg<Transform3D, Transform3D, int64_t>();
	reg<Transform3D, Transform3D, double>();
	reg<Quaternion, Quaternion, int64_t>();
	reg<Quaternion, Quaternion, double>();
	register_float_vector<Color>();
}

#pragma once

// Scalar math used by every value type: single- and double-precision forms of
// the elementary functions, the engine's approximate comparisons, snapping,
// positive modulo, interpolation helpers, and access to the process-wide
// default random generator.

#include "core/math/math_defs.h"
#include "core/reporting/error_macros.h"
#include "core/typedefs.h"

#include <cfloat>
#include <cmath>

class RandomPCG;

namespace Math {

_FORCE_INLINE_ double sin(double p_x) { return ::sin(p_x); }
_FORCE_INLINE_ float sin(float p_x) { return ::sinf(p_x); }
_FORCE_INLINE_ double cos(double p_x) { return ::cos(p_x); }
_FORCE_INLINE_ float cos(float p_x) { return ::cosf(p_x); }
_FORCE_INLINE_ double tan(double p_x) { return ::tan(p_x); }
_FORCE_INLINE_ float tan(float p_x) { return ::tanf(p_x); }
_FORCE_INLINE_ double atan(double p_x) { return ::atan(p_x); }
_FORCE_INLINE_ float atan(float p_x) { return ::atanf(p_x); }
_FORCE_INLINE_ double atan2(double p_y, double p_x) { return ::atan2(p_y, p_x); }
_FORCE_INLINE_ float atan2(float p_y, float p_x) { return ::atan2f(p_y, p_x); }
_FORCE_INLINE_ double sqrt(double p_x) { return ::sqrt(p_x); }
_FORCE_INLINE_ float sqrt(float p_x) { return ::sqrtf(p_x); }
_FORCE_INLINE_ double fmod(double p_x, double p_y) { return ::fmod(p_x, p_y); }
_FORCE_INLINE_ float fmod(float p_x, float p_y) { return ::fmodf(p_x, p_y); }
_FORCE_INLINE_ double floor(double p_x) { return ::floor(p_x); }
_FORCE_INLINE_ float floor(float p_x) { return ::floorf(p_x); }
_FORCE_INLINE_ double ceil(double p_x) { return ::ceil(p_x); }
_FORCE_INLINE_ float ceil(float p_x) { return ::ceilf(p_x); }
// Halves round away from zero.
_FORCE_INLINE_ double round(double p_x) { return ::round(p_x); }
_FORCE_INLINE_ float round(float p_x) { return ::roundf(p_x); }
_FORCE_INLINE_ double pow(double p_x, double p_y) { return ::pow(p_x, p_y); }
_FORCE_INLINE_ float pow(float p_x, float p_y) { return ::powf(p_x, p_y); }
_FORCE_INLINE_ double log(double p_x) { return ::log(p_x); }
_FORCE_INLINE_ float log(float p_x) { return ::logf(p_x); }
_FORCE_INLINE_ double exp(double p_x) { return ::exp(p_x); }
_FORCE_INLINE_ float exp(float p_x) { return ::expf(p_x); }
_FORCE_INLINE_ double log10(double p_x) { return ::log10(p_x); }
_FORCE_INLINE_ float log10(float p_x) { return ::log10f(p_x); }
_FORCE_INLINE_ double abs(double p_x) { return ::fabs(p_x); }
_FORCE_INLINE_ float abs(float p_x) { return ::fabsf(p_x); }
// Negated in unsigned arithmetic: the smallest value has no positive
// counterpart and comes back unchanged (two's complement wrap, no overflow).
_FORCE_INLINE_ int32_t abs(int32_t p_x) { return p_x < 0 ? int32_t(0u - uint32_t(p_x)) : p_x; }
_FORCE_INLINE_ int64_t abs(int64_t p_x) { return p_x < 0 ? int64_t(0ull - uint64_t(p_x)) : p_x; }

// 32-bit two's-complement arithmetic of the integer vector types: results
// wrap on overflow instead of being undefined behaviour.
constexpr int32_t wrapping_add(int32_t p_a, int32_t p_b) { return int32_t(uint32_t(p_a) + uint32_t(p_b)); }
constexpr int32_t wrapping_sub(int32_t p_a, int32_t p_b) { return int32_t(uint32_t(p_a) - uint32_t(p_b)); }
constexpr int32_t wrapping_mul(int32_t p_a, int32_t p_b) { return int32_t(uint32_t(p_a) * uint32_t(p_b)); }
constexpr int32_t wrapping_neg(int32_t p_a) { return int32_t(0u - uint32_t(p_a)); }

// Truncation toward zero with one defined result for every input: NaN gives
// 0 and values beyond the target range saturate (a plain cast would be
// undefined behaviour there).
constexpr int64_t truncate_to_int64(double p_x) {
	return !(p_x == p_x) ? 0 : (p_x >= 9223372036854775807.0 ? INT64_MAX : (p_x <= -9223372036854775808.0 ? INT64_MIN : (int64_t)p_x));
}
constexpr int32_t truncate_to_int32(double p_x) {
	return !(p_x == p_x) ? 0 : (p_x >= 2147483647.0 ? INT32_MAX : (p_x <= -2147483648.0 ? INT32_MIN : (int32_t)p_x));
}

// Arc cosine and arc sine with the argument clamped to -1..1, so rounding that
// pushes a cosine just past 1 gives 0 instead of NaN.
_FORCE_INLINE_ double acos(double p_x) { return p_x < -1 ? Math_PI : (p_x > 1 ? 0 : ::acos(p_x)); }
_FORCE_INLINE_ float acos(float p_x) { return p_x < -1 ? (float)Math_PI : (p_x > 1 ? 0 : ::acosf(p_x)); }
_FORCE_INLINE_ double asin(double p_x) { return p_x < -1 ? (-Math_PI / 2) : (p_x > 1 ? (Math_PI / 2) : ::asin(p_x)); }
_FORCE_INLINE_ float asin(float p_x) { return p_x < -1 ? (float)(-Math_PI / 2) : (p_x > 1 ? (float)(Math_PI / 2) : ::asinf(p_x)); }

_FORCE_INLINE_ void sincos(float p_x, float &r_sin, float &r_cos) {
	r_sin = ::sinf(p_x);
	r_cos = ::cosf(p_x);
}

_FORCE_INLINE_ bool is_nan(double p_x) { return std::isnan(p_x); }
_FORCE_INLINE_ bool is_nan(float p_x) { return std::isnan(p_x); }
_FORCE_INLINE_ bool is_inf(double p_x) { return std::isinf(p_x); }
_FORCE_INLINE_ bool is_inf(float p_x) { return std::isinf(p_x); }
_FORCE_INLINE_ bool is_finite(double p_x) { return std::isfinite(p_x); }
_FORCE_INLINE_ bool is_finite(float p_x) { return std::isfinite(p_x); }

template <typename T>
constexpr T min(T p_a, T p_b) { return p_a < p_b ? p_a : p_b; }
template <typename T>
constexpr T max(T p_a, T p_b) { return p_a > p_b ? p_a : p_b; }
template <typename T>
constexpr T clamp(T p_value, T p_min, T p_max) { return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value); }
template <typename T>
constexpr T sign(T p_x) { return p_x > T(0) ? T(1) : (p_x < T(0) ? T(-1) : T(0)); }

_FORCE_INLINE_ double deg_to_rad(double p_deg) { return p_deg * (Math_PI / 180.0); }
_FORCE_INLINE_ float deg_to_rad(float p_deg) { return p_deg * (float)(Math_PI / 180.0); }
_FORCE_INLINE_ double rad_to_deg(double p_rad) { return p_rad * (180.0 / Math_PI); }
_FORCE_INLINE_ float rad_to_deg(float p_rad) { return p_rad * (float)(180.0 / Math_PI); }

// Approximate equality: exact equality first (so infinities equal themselves),
// else |a - b| < max(|a| * APPROX_EPSILON, APPROX_EPSILON). The tolerance is
// relative to the first operand, so the test is not symmetric for large values.
// NaN is never approximately equal to anything.
_FORCE_INLINE_ bool is_equal_approx(float p_a, float p_b) {
	if (p_a == p_b) {
		return true;
	}
	float tolerance = APPROX_EPSILON * ::fabsf(p_a);
	if (tolerance < APPROX_EPSILON) {
		tolerance = APPROX_EPSILON;
	}
	return ::fabsf(p_a - p_b) < tolerance;
}
_FORCE_INLINE_ bool is_equal_approx(float p_a, float p_b, float p_tolerance) {
	if (p_a == p_b) {
		return true;
	}
	return ::fabsf(p_a - p_b) < p_tolerance;
}
_FORCE_INLINE_ bool is_zero_approx(float p_x) { return ::fabsf(p_x) < APPROX_EPSILON; }

// Exact equality in which NaN is the same as NaN (value identity).
_FORCE_INLINE_ bool is_same(float p_a, float p_b) { return p_a == p_b || (p_a != p_a && p_b != p_b); }

// floor(value / step + 0.5) * step in double precision; a zero step keeps the
// value. Ties round toward +infinity.
_FORCE_INLINE_ double snapped(double p_value, double p_step) {
	if (p_step != 0) {
		p_value = ::floor(p_value / p_step + 0.5) * p_step;
	}
	return p_value;
}

// Remainder with the sign of the divisor; a negative zero becomes +0.
_FORCE_INLINE_ float fposmod(float p_x, float p_y) {
	float value = ::fmodf(p_x, p_y);
	if ((value < 0 && p_y > 0) || (value > 0 && p_y < 0)) {
		value += p_y;
	}
	value += 0.0f;
	return value;
}
_FORCE_INLINE_ double fposmod(double p_x, double p_y) {
	double value = ::fmod(p_x, p_y);
	if ((value < 0 && p_y > 0) || (value > 0 && p_y < 0)) {
		value += p_y;
	}
	value += 0.0;
	return value;
}

// Remainder with the sign of the divisor. A zero divisor reports and gives 0;
// a divisor of -1 gives 0 at once, so the most negative dividend cannot
// overflow the division.
_FORCE_INLINE_ int64_t posmod(int64_t p_x, int64_t p_y) {
	ERR_FAIL_COND_V_MSG(p_y == 0, 0, "Division by zero in posmod is undefined. Returning 0 as fallback.");
	if (p_y == -1) {
		return 0;
	}
	int64_t value = p_x % p_y;
	if ((value < 0 && p_y > 0) || (value > 0 && p_y < 0)) {
		value += p_y;
	}
	return value;
}

_FORCE_INLINE_ float lerp(float p_from, float p_to, float p_weight) { return p_from + (p_to - p_from) * p_weight; }
_FORCE_INLINE_ double lerp(double p_from, double p_to, double p_weight) { return p_from + (p_to - p_from) * p_weight; }

// The signed shortest angle from p_from to p_to (tau as a binary32 value).
_FORCE_INLINE_ float angle_difference(float p_from, float p_to) {
	const float tau = (float)Math_TAU;
	float difference = ::fmodf(p_to - p_from, tau);
	return ::fmodf(2.0f * difference, tau) - difference;
}
_FORCE_INLINE_ float lerp_angle(float p_from, float p_to, float p_weight) {
	return p_from + angle_difference(p_from, p_to) * p_weight;
}

// Catmull-Rom style cubic through pre, from, to, post at weight 0..1.
_FORCE_INLINE_ float cubic_interpolate(float p_from, float p_to, float p_pre, float p_post, float p_weight) {
	return 0.5f *
			((p_from * 2.0f) +
					(-p_pre + p_to) * p_weight +
					(2.0f * p_pre - 5.0f * p_from + 4.0f * p_to - p_post) * (p_weight * p_weight) +
					(-p_pre + 3.0f * p_from - 3.0f * p_to + p_post) * (p_weight * p_weight * p_weight));
}

// Barry-Goldman pyramid over non-uniform times: from is at time 0, to at
// p_to_t, pre at p_pre_t, post at p_post_t. Every exactly-zero denominator is
// replaced by a fixed weight, so coincident times never divide by zero.
float cubic_interpolate_in_time(float p_from, float p_to, float p_pre, float p_post, float p_weight,
		float p_to_t, float p_pre_t, float p_post_t);

// Easing curve: positive curves ease in or out, negative ones ease in and out
// around the middle, 0 (or NaN) gives 0. x is clamped to 0..1.
double ease(double p_x, double p_curve);

// The process-wide default generator. It has no lock of its own: callers on
// several threads must not draw from it at the same time.
RandomPCG &default_rand();
double random_range(double p_from, double p_to);
double randfn(double p_mean, double p_deviation);

} // namespace Math

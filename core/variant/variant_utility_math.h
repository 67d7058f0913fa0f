#pragma once

// The scalar math utility functions, in double precision with 64-bit
// integers, as scripts see them. Inline so the bound forms compute without a
// call; also the per-number steps of the functions over several value types.
// Included only by the utility function sources.

#include "core/math/math_funcs.h"
#include "core/variant/variant_utility_bind.h"

#include <cmath>

struct VariantUtilityMath {
	static constexpr double CMP_EPSILON = 0.00001;
	static constexpr double TAU = 6.283185307179586;
	static constexpr double PI = 3.141592653589793;
	static constexpr double HALF_PI = 1.5707963267948966;

	static double sin(double p_angle_rad) { return std::sin(p_angle_rad); }
	static double cos(double p_angle_rad) { return std::cos(p_angle_rad); }
	static double tan(double p_angle_rad) { return std::tan(p_angle_rad); }
	static double sinh(double p_x) { return std::sinh(p_x); }
	static double cosh(double p_x) { return std::cosh(p_x); }
	static double tanh(double p_x) { return std::tanh(p_x); }
	// The inverse functions answer the nearest limit outside their domain; a
	// NaN passes the range tests and reaches the library.
	static double asin(double p_x) { return p_x < -1 ? -HALF_PI : (p_x > 1 ? HALF_PI : std::asin(p_x)); }
	static double acos(double p_x) { return p_x < -1 ? PI : (p_x > 1 ? 0.0 : std::acos(p_x)); }
	static double atan(double p_x) { return std::atan(p_x); }
	static double atan2(double p_y, double p_x) { return std::atan2(p_y, p_x); }
	static double asinh(double p_x) { return std::asinh(p_x); }
	static double acosh(double p_x) { return p_x < 1 ? 0.0 : std::acosh(p_x); }
	static double atanh(double p_x) { return p_x <= -1 ? -INFINITY : (p_x >= 1 ? INFINITY : std::atanh(p_x)); }
	static double sqrt(double p_x) { return std::sqrt(p_x); }
	static double fmod(double p_x, double p_y) { return std::fmod(p_x, p_y); }
	static double fposmod(double p_x, double p_y) { return Math::fposmod(p_x, p_y); }
	static int64_t posmod(int64_t p_x, int64_t p_y) { return Math::posmod(p_x, p_y); }

	static double floorf(double p_x) { return std::floor(p_x); }
	static double ceilf(double p_x) { return std::ceil(p_x); }
	// Half away from zero: the largest double below 0.5 with the sign of x,
	// then truncation.
	static double roundf(double p_x) { return std::trunc(p_x + std::copysign(0.49999999999999994, p_x)); }
	// The int forms saturate out-of-range values and give 0 for NaN.
	static int64_t floori(double p_x) { return variant_convert::truncate64(std::floor(p_x)); }
	static int64_t ceili(double p_x) { return variant_convert::truncate64(std::ceil(p_x)); }
	static int64_t roundi(double p_x) { return variant_convert::truncate64(roundf(p_x)); }
	static double absf(double p_x) { return std::fabs(p_x); }
	// Two's complement: the most negative value stays itself.
	static int64_t absi(int64_t p_x) { return p_x < 0 ? (int64_t)(0 - (uint64_t)p_x) : p_x; }
	static double signf(double p_x) { return p_x > 0 ? 1.0 : (p_x < 0 ? -1.0 : 0.0); }
	static int64_t signi(int64_t p_x) { return p_x > 0 ? 1 : (p_x < 0 ? -1 : 0); }
	// Halves go upward: floor(x / step + 0.5) * step.
	static double snappedf(double p_x, double p_step) { return Math::snapped(p_x, p_step); }
	static int64_t snappedi(double p_x, int64_t p_step) { return variant_convert::truncate64(Math::snapped(p_x, (double)p_step)); }

	static double pow(double p_base, double p_exp) { return std::pow(p_base, p_exp); }
	static double log(double p_x) { return std::log(p_x); }
	static double exp(double p_x) { return std::exp(p_x); }

	static bool is_nan(double p_x) { return p_x != p_x; }
	static bool is_inf(double p_x) { return std::isinf(p_x); }
	// Exact equality first (equal infinities), else a tolerance relative to
	// a only, so the test is not symmetric. NaN is never approximately equal.
	static bool is_equal_approx(double p_a, double p_b) {
		if (p_a == p_b) {
			return true;
		}
		double tolerance = CMP_EPSILON * std::fabs(p_a);
		if (tolerance < CMP_EPSILON) {
			tolerance = CMP_EPSILON;
		}
		return std::fabs(p_a - p_b) < tolerance;
	}
	static bool is_zero_approx(double p_x) { return std::fabs(p_x) < CMP_EPSILON; }
	static bool is_finite(double p_x) { return std::isfinite(p_x); }

	static double ease(double p_x, double p_curve) { return Math::ease(p_x, p_curve); }
	// The index of the first decimal place that the fractional part reaches.
	static int64_t step_decimals(double p_x) {
		static constexpr double thresholds[10] = { 0.9999, 0.09999, 0.009999, 0.0009999, 0.00009999, 0.000009999, 9.999e-7, 9.999e-8, 9.999e-9, 9.999e-10 };
		const double abs = std::fabs(p_x);
		const double fraction = abs - (double)variant_convert::truncate32(abs);
		for (int i = 0; i < 10; i++) {
			if (fraction >= thresholds[i]) {
				return i;
			}
		}
		return 0;
	}

	static double lerpf(double p_from, double p_to, double p_weight) { return p_from + (p_to - p_from) * p_weight; }
	static double cubic_interpolate(double p_from, double p_to, double p_pre, double p_post, double p_weight) {
		return 0.5 *
				((p_from * 2.0) +
						(-p_pre + p_to) * p_weight +
						(2.0 * p_pre - 5.0 * p_from + 4.0 * p_to - p_post) * (p_weight * p_weight) +
						(-p_pre + 3.0 * p_from - 3.0 * p_to + p_post) * (p_weight * p_weight * p_weight));
	}
	// A pyramid of linear interpolations over the knot times pre_t, 0, to_t
	// and post_t; an exactly zero denominator takes a fixed factor instead.
	static double cubic_interpolate_in_time(double p_from, double p_to, double p_pre, double p_post, double p_weight, double p_to_t, double p_pre_t, double p_post_t) {
		const double t = p_to_t * p_weight;
		const double half = p_to_t == 0 ? 0.5 : t / p_to_t;
		const double a1 = lerpf(p_pre, p_from, p_pre_t == 0 ? 0.0 : (t - p_pre_t) / -p_pre_t);
		const double a2 = lerpf(p_from, p_to, half);
		const double a3 = lerpf(p_to, p_post, p_post_t - p_to_t == 0 ? 1.0 : (t - p_to_t) / (p_post_t - p_to_t));
		const double b1 = lerpf(a1, a2, p_to_t - p_pre_t == 0 ? 0.0 : (t - p_pre_t) / (p_to_t - p_pre_t));
		const double b2 = lerpf(a2, a3, p_post_t == 0 ? 1.0 : t / p_post_t);
		return lerpf(b1, b2, half);
	}
	// The angle forms unwrap the four angles so neighbours are at most half a
	// turn apart, then run the plain formula.
	static double cubic_interpolate_angle(double p_from, double p_to, double p_pre, double p_post, double p_weight) {
		const double from_rot = std::fmod(p_from, TAU);
		const double pre_rot = from_rot + angle_difference(from_rot, p_pre);
		const double to_rot = from_rot + angle_difference(from_rot, p_to);
		const double post_rot = to_rot + angle_difference(to_rot, p_post);
		return cubic_interpolate(from_rot, to_rot, pre_rot, post_rot, p_weight);
	}
	static double cubic_interpolate_angle_in_time(double p_from, double p_to, double p_pre, double p_post, double p_weight, double p_to_t, double p_pre_t, double p_post_t) {
		const double from_rot = std::fmod(p_from, TAU);
		const double pre_rot = from_rot + angle_difference(from_rot, p_pre);
		const double to_rot = from_rot + angle_difference(from_rot, p_to);
		const double post_rot = to_rot + angle_difference(to_rot, p_post);
		return cubic_interpolate_in_time(from_rot, to_rot, pre_rot, post_rot, p_weight, p_to_t, p_pre_t, p_post_t);
	}
	static double bezier_interpolate(double p_start, double p_control_1, double p_control_2, double p_end, double p_t) {
		const double omt = 1.0 - p_t;
		const double omt2 = omt * omt;
		const double omt3 = omt2 * omt;
		const double t2 = p_t * p_t;
		const double t3 = t2 * p_t;
		return p_start * omt3 + p_control_1 * omt2 * p_t * 3.0 + p_control_2 * omt * t2 * 3.0 + p_end * t3;
	}
	static double bezier_derivative(double p_start, double p_control_1, double p_control_2, double p_end, double p_t) {
		const double omt = 1.0 - p_t;
		const double omt2 = omt * omt;
		const double t2 = p_t * p_t;
		return (p_control_1 - p_start) * 3.0 * omt2 + (p_control_2 - p_control_1) * 6.0 * omt * p_t + (p_end - p_control_2) * t2 * 3.0;
	}
	// The signed shortest turn from `from` to `to`.
	static double angle_difference(double p_from, double p_to) {
		const double difference = std::fmod(p_to - p_from, TAU);
		return std::fmod(2.0 * difference, TAU) - difference;
	}
	static double lerp_angle(double p_from, double p_to, double p_weight) { return p_from + angle_difference(p_from, p_to) * p_weight; }
	// No guard: from == to gives an infinity or NaN.
	static double inverse_lerp(double p_from, double p_to, double p_weight) { return (p_weight - p_from) / (p_to - p_from); }
	static double remap(double p_value, double p_istart, double p_istop, double p_ostart, double p_ostop) {
		return lerpf(p_ostart, p_ostop, inverse_lerp(p_istart, p_istop, p_value));
	}
	static double smoothstep(double p_from, double p_to, double p_x) {
		if (is_equal_approx(p_from, p_to)) {
			if (p_to < p_from) {
				return p_x <= p_to ? 1.0 : 0.0;
			}
			return p_x <= p_from ? 0.0 : 1.0;
		}
		double s = (p_x - p_from) / (p_to - p_from);
		s = s > 1.0 ? 1.0 : (s < 0.0 ? 0.0 : s);
		return s * s * (3.0 - 2.0 * s);
	}
	static double move_toward(double p_from, double p_to, double p_delta) {
		const double difference = p_to - p_from;
		return std::fabs(difference) <= p_delta ? p_to : p_from + signf(difference) * p_delta;
	}
	// A negative delta turns away from `to`, never beyond half a turn from it.
	static double rotate_toward(double p_from, double p_to, double p_delta) {
		const double difference = angle_difference(p_from, p_to);
		const double abs_difference = std::fabs(difference);
		double step = abs_difference < p_delta ? abs_difference : p_delta;
		if (p_delta < abs_difference - PI) {
			step = abs_difference - PI;
		}
		return p_from + (difference >= 0 ? step : -step);
	}
	static double deg_to_rad(double p_deg) { return p_deg * 0.017453292519943295; }
	static double rad_to_deg(double p_rad) { return p_rad * 57.29577951308232; }
	static double linear_to_db(double p_lin) { return std::log(p_lin) * 8.685889638065037; }
	static double db_to_linear(double p_db) { return std::exp(p_db * 0.11512925464970228); }

	// Wrapping in 64-bit two's complement: the differences wrap instead of
	// overflowing, and a range of -1 (whose remainder would trap on the most
	// negative value) gives a remainder of 0.
	static int64_t wrapi(int64_t p_value, int64_t p_min, int64_t p_max) {
		if (p_min == p_max) {
			return p_min;
		}
		const int64_t range = (int64_t)((uint64_t)p_max - (uint64_t)p_min);
		if (range == -1) {
			return p_min;
		}
		const int64_t offset = (int64_t)((uint64_t)p_value - (uint64_t)p_min);
		const int64_t shifted = (int64_t)((uint64_t)(offset % range) + (uint64_t)range);
		return (int64_t)((uint64_t)p_min + (uint64_t)(shifted % range));
	}
	static double wrapf(double p_value, double p_min, double p_max) {
		const double range = p_max - p_min;
		if (is_zero_approx(range)) {
			return p_min;
		}
		const double result = p_value - (range * std::floor((p_value - p_min) / range));
		return is_equal_approx(result, p_max) ? p_min : result;
	}
	static int64_t maxi(int64_t p_a, int64_t p_b) { return p_a > p_b ? p_a : p_b; }
	static double maxf(double p_a, double p_b) { return p_a > p_b ? p_a : p_b; }
	static int64_t mini(int64_t p_a, int64_t p_b) { return p_a < p_b ? p_a : p_b; }
	static double minf(double p_a, double p_b) { return p_a < p_b ? p_a : p_b; }
	static int64_t clampi(int64_t p_value, int64_t p_min, int64_t p_max) { return p_value < p_min ? p_min : (p_value < p_max ? p_value : p_max); }
	static double clampf(double p_value, double p_min, double p_max) { return p_value < p_min ? p_min : (p_max < p_value ? p_max : p_value); }
	// Smears the highest set bit of value - 1 downward; 0 and negative values
	// give 0.
	static int64_t nearest_po2(int64_t p_value) {
		uint64_t v = (uint64_t)p_value - 1;
		v |= v >> 1;
		v |= v >> 2;
		v |= v >> 4;
		v |= v >> 8;
		v |= v >> 16;
		v |= v >> 32;
		return (int64_t)(v + 1);
	}
	static double pingpong(double p_value, double p_length) {
		if (p_length == 0.0) {
			return 0.0;
		}
		const double t = (p_value - p_length) / (p_length * 2.0);
		return std::fabs((t - std::floor(t)) * p_length * 2.0 - p_length);
	}
};

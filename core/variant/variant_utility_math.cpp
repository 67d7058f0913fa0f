// The scalar math utility functions: their table rows. The bodies are in
// variant_utility_math.h.
#include "core/variant/variant_utility_math.h"

#define KX_MATH(m_number, m_func, ...) KX_UTILITY(r_stage, m_number, VariantUtilityMath, m_func, UTILITY_CATEGORY_MATH, __VA_ARGS__)

void variant_utility_bind_math(UtilityFunctionStage &r_stage) {
	KX_MATH(1, sin, "angle_rad");
	KX_MATH(2, cos, "angle_rad");
	KX_MATH(3, tan, "angle_rad");
	KX_MATH(4, sinh, "x");
	KX_MATH(5, cosh, "x");
	KX_MATH(6, tanh, "x");
	KX_MATH(7, asin, "x");
	KX_MATH(8, acos, "x");
	KX_MATH(9, atan, "x");
	KX_MATH(10, atan2, "y", "x");
	KX_MATH(11, asinh, "x");
	KX_MATH(12, acosh, "x");
	KX_MATH(13, atanh, "x");
	KX_MATH(14, sqrt, "x");
	KX_MATH(15, fmod, "x", "y");
	KX_MATH(16, fposmod, "x", "y");
	KX_MATH(17, posmod, "x", "y");
	KX_MATH(19, floorf, "x");
	KX_MATH(20, floori, "x");
	KX_MATH(22, ceilf, "x");
	KX_MATH(23, ceili, "x");
	KX_MATH(25, roundf, "x");
	KX_MATH(26, roundi, "x");
	KX_MATH(28, absf, "x");
	KX_MATH(29, absi, "x");
	KX_MATH(31, signf, "x");
	KX_MATH(32, signi, "x");
	KX_MATH(34, snappedf, "x", "step");
	KX_MATH(35, snappedi, "x", "step");
	KX_MATH(36, pow, "base", "exp");
	KX_MATH(37, log, "x");
	KX_MATH(38, exp, "x");
	KX_MATH(39, is_nan, "x");
	KX_MATH(40, is_inf, "x");
	KX_MATH(41, is_equal_approx, "a", "b");
	KX_MATH(42, is_zero_approx, "x");
	KX_MATH(43, is_finite, "x");
	KX_MATH(44, ease, "x", "curve");
	KX_MATH(45, step_decimals, "x");
	KX_MATH(47, lerpf, "from", "to", "weight");
	KX_MATH(48, cubic_interpolate, "from", "to", "pre", "post", "weight");
	KX_MATH(49, cubic_interpolate_angle, "from", "to", "pre", "post", "weight");
	KX_MATH(50, cubic_interpolate_in_time, "from", "to", "pre", "post", "weight", "to_t", "pre_t", "post_t");
	KX_MATH(51, cubic_interpolate_angle_in_time, "from", "to", "pre", "post", "weight", "to_t", "pre_t", "post_t");
	KX_MATH(52, bezier_interpolate, "start", "control_1", "control_2", "end", "t");
	KX_MATH(53, bezier_derivative, "start", "control_1", "control_2", "end", "t");
	KX_MATH(54, angle_difference, "from", "to");
	KX_MATH(55, lerp_angle, "from", "to", "weight");
	KX_MATH(56, inverse_lerp, "from", "to", "weight");
	KX_MATH(57, remap, "value", "istart", "istop", "ostart", "ostop");
	KX_MATH(58, smoothstep, "from", "to", "x");
	KX_MATH(59, move_toward, "from", "to", "delta");
	KX_MATH(60, rotate_toward, "from", "to", "delta");
	KX_MATH(61, deg_to_rad, "deg");
	KX_MATH(62, rad_to_deg, "rad");
	KX_MATH(63, linear_to_db, "lin");
	KX_MATH(64, db_to_linear, "db");
	KX_MATH(66, wrapi, "value", "min", "max");
	KX_MATH(67, wrapf, "value", "min", "max");
	KX_MATH(69, maxi, "a", "b");
	KX_MATH(70, maxf, "a", "b");
	KX_MATH(72, mini, "a", "b");
	KX_MATH(73, minf, "a", "b");
	KX_MATH(75, clampi, "value", "min", "max");
	KX_MATH(76, clampf, "value", "min", "max");
	KX_MATH(77, nearest_po2, "value");
	KX_MATH(78, pingpong, "value", "length");
}

#undef KX_MATH

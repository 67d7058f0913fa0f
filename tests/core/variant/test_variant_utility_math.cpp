#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "test_variant_utility_support.h"

#include <cmath>
#include <limits>

namespace {

using VariantUtilityMathTest = UtilityTest;

double utility_math_f(const char *p_name, std::vector<Variant> p_args) {
	const Variant result = UtilityTest::call(p_name, p_args);
	EXPECT_EQ(result.get_type(), Variant::FLOAT) << p_name;
	return result;
}

int64_t utility_math_i(const char *p_name, std::vector<Variant> p_args) {
	const Variant result = UtilityTest::call(p_name, p_args);
	EXPECT_EQ(result.get_type(), Variant::INT) << p_name;
	return result;
}

bool utility_math_b(const char *p_name, std::vector<Variant> p_args) {
	const Variant result = UtilityTest::call(p_name, p_args);
	EXPECT_EQ(result.get_type(), Variant::BOOL) << p_name;
	return result;
}

TEST_F(VariantUtilityMathTest, ScalarFunctionsAtTheirEdges) {
	const double inf = std::numeric_limits<double>::infinity();
	struct Case {
		const char *name;
		std::vector<Variant> args;
		double expected;
	};
	const Case cases[] = {
		{ "asin", { 2.0 }, 1.5707963267948966 },
		{ "acos", { -2.0 }, 3.141592653589793 },
		{ "acos", { 2.0 }, 0.0 },
		{ "acosh", { 0.5 }, 0.0 },
		{ "atanh", { 1.0 }, inf },
		{ "atanh", { -1.0 }, -inf },
		{ "atan2", { 1.0, 0.0 }, 1.5707963267948966 },
		{ "fposmod", { -1.0, 3.0 }, 2.0 },
		{ "fposmod", { 1.0, -3.0 }, -2.0 },
		{ "fmod", { -1.0, 3.0 }, -1.0 },
		{ "roundf", { 2.5 }, 3.0 },
		{ "roundf", { -2.5 }, -3.0 },
		{ "floorf", { -2.5 }, -3.0 },
		{ "ceilf", { -2.5 }, -2.0 },
		{ "snappedf", { -2.5, 1.0 }, -2.0 },
		{ "snappedf", { 2.5, 1.0 }, 3.0 },
		{ "snappedf", { 2.7, 0.0 }, 2.7 },
		{ "absf", { -0.0 }, 0.0 },
		{ "signf", { -3.0 }, -1.0 },
		{ "signf", { NAN }, 0.0 },
		{ "ease", { 0.5, 0.0 }, 0.0 },
		{ "ease", { 2.0, 1.0 }, 1.0 },
		{ "ease", { 0.25, -2.0 }, 0.125 },
		{ "smoothstep", { 1.0, 1.0, 1.0 }, 0.0 },
		{ "smoothstep", { 1.0, 1.0, 1.5 }, 1.0 },
		{ "smoothstep", { 0.0, 1.0, 0.5 }, 0.5 },
		{ "smoothstep", { 1.0, 0.0, 0.5 }, 0.5 },
		{ "move_toward", { 0.0, 10.0, 20.0 }, 10.0 },
		{ "move_toward", { 5.0, 5.0, -1.0 }, 5.0 },
		{ "move_toward", { 0.0, 10.0, 3.0 }, 3.0 },
		{ "rotate_toward", { 1.0, 1.0, -0.5 }, 0.5 },
		{ "rotate_toward", { 1.0, 1.0, 0.5 }, 1.0 },
		{ "wrapf", { 3.0, 0.0, 3.0 }, 0.0 },
		{ "wrapf", { 2.9999999, 0.0, 3.0 }, 0.0 },
		{ "wrapf", { -1.0, 0.0, 3.0 }, 2.0 },
		{ "wrapf", { 1.0, 2.0, 2.000001 }, 2.0 },
		{ "pingpong", { 5.0, 3.0 }, 1.0 },
		{ "pingpong", { -1.0, 3.0 }, 1.0 },
		{ "pingpong", { 2.0, 0.0 }, 0.0 },
		{ "maxf", { NAN, 1.0 }, 1.0 },
		{ "minf", { 2.0, 1.0 }, 1.0 },
		{ "clampf", { 5.0, 0.0, 3.0 }, 3.0 },
		{ "clampf", { -5.0, 0.0, 3.0 }, 0.0 },
		{ "lerpf", { 0.0, 10.0, 0.25 }, 2.5 },
		{ "inverse_lerp", { 0.0, 10.0, 2.5 }, 0.25 },
		{ "remap", { 5.0, 0.0, 10.0, 100.0, 200.0 }, 150.0 },
		{ "deg_to_rad", { 180.0 }, 3.141592653589793 },
		{ "rad_to_deg", { 3.141592653589793 }, 180.0 },
		{ "linear_to_db", { 1.0 }, 0.0 },
		{ "db_to_linear", { 0.0 }, 1.0 },
		{ "angle_difference", { 0.0, 3.141592653589793 * 1.5 }, -3.141592653589793 * 0.5 },
		{ "lerp_angle", { 0.0, 3.141592653589793 * 1.5, 0.5 }, -3.141592653589793 * 0.25 },
		{ "cubic_interpolate", { 0.0, 1.0, 0.0, 1.0, 0.5 }, 0.5 },
		{ "bezier_interpolate", { 0.0, 1.0, 2.0, 3.0, 0.5 }, 1.5 },
		{ "bezier_derivative", { 0.0, 1.0, 2.0, 3.0, 0.5 }, 3.0 },
		{ "cubic_interpolate_in_time", { 0.0, 1.0, -1.0, 2.0, 0.5, 1.0, -1.0, 2.0 }, 0.5 },
		{ "pow", { 2.0, 10.0 }, 1024.0 },
		{ "sqrt", { 2.25 }, 1.5 },
	};
	for (const Case &c : cases) {
		const double result = utility_math_f(c.name, c.args);
		if (std::isinf(c.expected)) {
			EXPECT_EQ(result, c.expected) << c.name;
		} else if (c.expected == 0.0) {
			EXPECT_EQ(result, 0.0) << c.name;
			EXPECT_FALSE(std::signbit(result)) << c.name << " gives a negative zero";
		} else {
			EXPECT_NEAR(result, c.expected, 1e-12) << c.name;
		}
	}
	EXPECT_TRUE(std::isnan(utility_math_f("maxf", { 1.0, NAN })));
	EXPECT_TRUE(std::isnan(utility_math_f("fposmod", { 1.0, 0.0 })));
	EXPECT_FALSE(std::signbit(utility_math_f("fposmod", { -0.0, 3.0 })));
	EXPECT_FALSE(std::isfinite(utility_math_f("inverse_lerp", { 1.0, 1.0, 2.0 })));
	// A zero time span takes the fixed factor instead of dividing.
	EXPECT_TRUE(std::isfinite(utility_math_f("cubic_interpolate_in_time", { 0.0, 1.0, -1.0, 2.0, 0.5, 0.0, 0.0, 0.0 })));
	EXPECT_TRUE(std::isfinite(utility_math_f("cubic_interpolate_angle_in_time", { 0.0, 1.0, -1.0, 2.0, 0.5, 0.0, 0.0, 0.0 })));
	// The angle form unwraps 2*pi - 0.1 to -0.1 before interpolating.
	EXPECT_NEAR(utility_math_f("cubic_interpolate_angle", { 0.0, 6.283185307179586 - 0.1, 0.1, 6.283185307179586 - 0.2, 1.0 }), -0.1, 1e-12);
}

TEST_F(VariantUtilityMathTest, IntegerFunctions) {
	struct Case {
		const char *name;
		std::vector<Variant> args;
		int64_t expected;
	};
	const Case cases[] = {
		{ "posmod", { -1, 3 }, 2 },
		{ "posmod", { 1, -3 }, -2 },
		{ "posmod", { 7, 3 }, 1 },
		{ "roundi", { 0.49999999999999994 }, 0 },
		{ "roundi", { -2.5 }, -3 },
		{ "floori", { -2.5 }, -3 },
		{ "ceili", { -2.5 }, -2 },
		{ "absi", { INT64_MIN }, INT64_MIN },
		{ "absi", { -4 }, 4 },
		{ "signi", { -9 }, -1 },
		{ "snappedi", { 7.3, 2 }, 8 },
		{ "snappedi", { 7.3, 0 }, 7 },
		{ "step_decimals", { 0.01 }, 2 },
		{ "step_decimals", { 1.0 }, 0 },
		{ "step_decimals", { 3.0005 }, 4 },
		{ "step_decimals", { 0.25 }, 1 },
		{ "step_decimals", { 0.99995 }, 0 },
		{ "wrapi", { -1, 0, 3 }, 2 },
		{ "wrapi", { 7, 5, 5 }, 5 },
		{ "wrapi", { (int64_t(1) << 32) + 5, 0, 10 }, 1 },
		{ "maxi", { -1, 3 }, 3 },
		{ "mini", { -1, 3 }, -1 },
		{ "clampi", { 5, 0, 3 }, 3 },
		{ "clampi", { 2, 5, 3 }, 5 },
		{ "nearest_po2", { 0 }, 0 },
		{ "nearest_po2", { 1 }, 1 },
		{ "nearest_po2", { 3 }, 4 },
		{ "nearest_po2", { 17 }, 32 },
		{ "nearest_po2", { -5 }, 0 },
		{ "nearest_po2", { (int64_t(1) << 62) + 1 }, INT64_MIN },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(utility_math_i(c.name, c.args), c.expected) << c.name;
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(VariantUtilityMathTest, PosmodByZeroReports) {
	EXPECT_EQ(utility_math_i("posmod", { 5, 0 }), 0);
	EXPECT_EQ(reports->function, "posmod");
	EXPECT_EQ(reports->message, "Condition \"p_y == 0\" is true. Returning: 0");
	EXPECT_EQ(reports->detail, "Division by zero in posmod is undefined. Returning 0 as fallback.");
	EXPECT_EQ(take_first_error_line(), "ERROR: Division by zero in posmod is undefined. Returning 0 as fallback.");
}

// The remainder of the most negative value by -1 overflows; these give a
// defined result instead of stopping the process.
TEST_F(VariantUtilityMathTest, OverflowingRemaindersAreDefined) {
	EXPECT_EQ(utility_math_i("posmod", { INT64_MIN, -1 }), 0);
	EXPECT_EQ(utility_math_i("wrapi", { INT64_MIN, 0, -1 }), 0);
	// The range INT64_MAX - INT64_MIN wraps to -1.
	EXPECT_EQ(utility_math_i("wrapi", { 0, INT64_MIN, INT64_MAX }), INT64_MIN);
	EXPECT_EQ(utility_math_i("wrapi", { INT64_MAX, INT64_MIN, INT64_MAX }), INT64_MIN);
	EXPECT_EQ(utility_math_i("wrapi", { 3, 10, 0 }), 3);
	EXPECT_EQ(take_err(), "");
}

// Float-to-int results for NaN and out-of-range values: NaN gives 0, the
// rest saturate.
TEST_F(VariantUtilityMathTest, FloatToIntSaturates) {
	const double inf = std::numeric_limits<double>::infinity();
	for (const char *name : { "floori", "ceili", "roundi" }) {
		EXPECT_EQ(utility_math_i(name, { NAN }), 0) << name;
		EXPECT_EQ(utility_math_i(name, { inf }), INT64_MAX) << name;
		EXPECT_EQ(utility_math_i(name, { -inf }), INT64_MIN) << name;
		EXPECT_EQ(utility_math_i(name, { 1e300 }), INT64_MAX) << name;
	}
	EXPECT_EQ(utility_math_i("snappedi", { 1e300, 3 }), INT64_MAX);
	EXPECT_EQ(utility_math_i("snappedi", { NAN, 3 }), 0);
	EXPECT_EQ(utility_math_i("step_decimals", { 1e300 }), 0);
	EXPECT_EQ(call("snapped", { Variant(NAN), 3 }), Variant(0));
}

TEST_F(VariantUtilityMathTest, ClassificationAndApproximation) {
	EXPECT_TRUE(utility_math_b("is_nan", { NAN }));
	EXPECT_FALSE(utility_math_b("is_nan", { 1.0 }));
	EXPECT_TRUE(utility_math_b("is_inf", { -INFINITY }));
	EXPECT_FALSE(utility_math_b("is_finite", { INFINITY }));
	EXPECT_TRUE(utility_math_b("is_finite", { 1.0 }));
	EXPECT_TRUE(utility_math_b("is_equal_approx", { 100000.0, 100000.9 }));
	EXPECT_FALSE(utility_math_b("is_equal_approx", { 0.0, 0.00002 }));
	EXPECT_TRUE(utility_math_b("is_equal_approx", { INFINITY, INFINITY }));
	EXPECT_FALSE(utility_math_b("is_equal_approx", { 100000.0, 100001.000005 }));
	EXPECT_TRUE(utility_math_b("is_equal_approx", { 100001.000005, 100000.0 }));
	EXPECT_FALSE(utility_math_b("is_equal_approx", { NAN, NAN }));
	EXPECT_TRUE(utility_math_b("is_zero_approx", { 0.000009 }));
	EXPECT_FALSE(utility_math_b("is_zero_approx", { 0.00001 }));
}

TEST_F(VariantUtilityMathTest, ArgumentsAreConvertedNotChecked) {
	EXPECT_EQ(utility_math_f("sqrt", { "2.25" }), 1.5);
	EXPECT_EQ(utility_math_f("sqrt", { Array() }), 0.0);
	EXPECT_EQ(utility_math_f("absf", { true }), 1.0);
	EXPECT_EQ(utility_math_i("absi", { -2.9 }), 2);
	// The result replaces whatever the result Variant held.
	Variant result = Array();
	const Variant arg(4.0);
	const Variant *args[] = { &arg };
	Callable::CallError error;
	error.error = Callable::CallError::CALL_ERROR_NULL_INSTANCE;
	Variant::call_utility_function(StringName("sqrt"), &result, args, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(result, Variant(2.0));
}

TEST(VariantUtilityMathForms, ValidatedAndPointerForms) {
	const Variant x(-2.5);
	const Variant *args[] = { &x };
	Variant result;
	Variant::get_validated_utility_function(StringName("floori"))(&result, args, 1);
	EXPECT_EQ(result, Variant(-3));

	double a = 3.0, b = 4.0;
	const void *ptr_args[] = { &a, &b };
	double out = 0;
	Variant::get_ptr_utility_function(StringName("atan2"))(&out, ptr_args, 2);
	EXPECT_DOUBLE_EQ(out, std::atan2(3.0, 4.0));

	int64_t v = -7, m = 0, n = 3;
	const void *int_args[] = { &v, &m, &n };
	int64_t int_out = 0;
	Variant::get_ptr_utility_function(StringName("wrapi"))(&int_out, int_args, 3);
	EXPECT_EQ(int_out, 2);

	uint8_t bool_out[8] = { 7, 7, 7, 7, 7, 7, 7, 7 };
	double nan = NAN;
	const void *nan_args[] = { &nan };
	Variant::get_ptr_utility_function(StringName("is_nan"))(bool_out, nan_args, 1);
	EXPECT_EQ(bool_out[0], 1);
	EXPECT_EQ(bool_out[1], 7); // One byte only.
}

// Functions over several value types.

Variant utility_math_checked(const char *p_name, std::vector<Variant> p_args, Callable::CallError::Error p_error, int p_argument, int p_expected) {
	Callable::CallError error;
	const Variant result = UtilityTest::call(p_name, p_args, &error);
	EXPECT_EQ(error.error, p_error) << p_name;
	if (p_error != Callable::CallError::CALL_OK) {
		if (p_error == Callable::CallError::CALL_ERROR_ARGUMENT_TYPE) {
			EXPECT_EQ(error.arg_index, p_argument) << p_name;
		}
		EXPECT_EQ(error.expected, p_expected) << p_name;
	}
	return result;
}

TEST_F(VariantUtilityMathTest, ComponentwiseOverTypes) {
	EXPECT_EQ(call("floor", { -2.5 }), Variant(-3.0));
	EXPECT_EQ(call("floor", { Vector2i(3, -4) }), Variant(Vector2i(3, -4)));
	EXPECT_EQ(call("round", { -2.5 }), Variant(-3.0));
	EXPECT_EQ(call("round", { Vector2(0.5, -0.5) }), Variant(Vector2(1, -1)));
	EXPECT_EQ(call("round", { 7 }), Variant(7));
	EXPECT_EQ(call("ceil", { Vector3(1.2f, -1.2f, 3) }), Variant(Vector3(2, -1, 3)));
	EXPECT_EQ(call("abs", { INT64_MIN }), Variant(INT64_MIN));
	EXPECT_EQ(call("abs", { Vector3i(INT32_MIN, -2, 3) }), Variant(Vector3i(INT32_MIN, 2, 3)));
	EXPECT_EQ(call("abs", { Vector2(-0.0f, -3) }), Variant(Vector2(0, 3)));
	EXPECT_EQ(call("sign", { Vector3(-2, 0, 5) }), Variant(Vector3(-1, 0, 1)));
	EXPECT_EQ(call("sign", { NAN }), Variant(0.0));
	EXPECT_EQ(call("sign", { Vector2i(-5, 9) }), Variant(Vector2i(-1, 1)));

	const String message_x = "Argument \"x\" must be \"int\", \"float\", \"Vector2\", \"Vector2i\", \"Vector3\", \"Vector3i\", \"Vector4\", or \"Vector4i\".";
	EXPECT_EQ(utility_math_checked("floor", { "1.5" }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 0, Variant::NIL), Variant(message_x));
	// The validated form reports nothing but gives the same message.
	EXPECT_EQ(validated("floor", { "1.5" }), Variant(message_x));
}

TEST_F(VariantUtilityMathTest, SnappedFollowsTheStepType) {
	EXPECT_EQ(call("snapped", { 7, 5 }), Variant(5));
	EXPECT_EQ(call("snapped", { 8, 5 }), Variant(10));
	EXPECT_EQ(call("snapped", { 7.3, 2 }), Variant(8));
	EXPECT_EQ(call("snapped", { 7, 2.5 }), Variant(7.5));
	EXPECT_EQ(call("snapped", { -2.5, 1.0 }), Variant(-2.0));
	EXPECT_EQ(call("snapped", { Vector2(1.2f, 3.7f), Vector2(0.5f, 0) }), Variant(Vector2(1.0f, 3.7f)));
	EXPECT_EQ(call("snapped", { Vector2i(7, 8), Vector2i(5, 0) }), Variant(Vector2i(5, 8)));
	// Above 2^53 an int comes back through binary64.
	const int64_t big = (int64_t(1) << 60) + 1;
	EXPECT_EQ(call("snapped", { big, 0 }), Variant(int64_t(1) << 60));

	EXPECT_EQ(utility_math_checked("snapped", { Vector2(1, 1), 0.5 }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 1, Variant::VECTOR2), Variant());
	EXPECT_EQ(utility_math_checked("snapped", { 1.0, Array() }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 1, Variant::NIL), Variant("Argument \"step\" must be \"int\" or \"float\"."));
	EXPECT_EQ(utility_math_checked("snapped", { "a", 1 }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 0, Variant::NIL).get_type(), Variant::STRING);
}

TEST_F(VariantUtilityMathTest, LerpOverTypes) {
	EXPECT_EQ(call("lerp", { 0, 10, 0.5 }), Variant(5.0));
	EXPECT_EQ(call("lerp", { 0.0, 10.0, "0.5" }), Variant(5.0));
	EXPECT_EQ(call("lerp", { Vector2(0, 0), Vector2(2, 4), 0.5 }), Variant(Vector2(1, 2)));
	EXPECT_EQ(call("lerp", { Color(0, 0, 0, 0), Color(1, 1, 1, 1), 0.25 }), Variant(Color(0.25, 0.25, 0.25, 0.25)));
	EXPECT_EQ(call("lerp", { Basis(), Basis(), 0.5 }).get_type(), Variant::BASIS);
	EXPECT_EQ(utility_math_checked("lerp", { Vector2(0, 0), Vector3(1, 1, 1), 0.5 }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 1, Variant::VECTOR2), Variant());
	const String message_from = "Argument \"from\" must be \"int\", \"float\", \"Vector2\", \"Vector3\", \"Vector4\", \"Color\", \"Quaternion\", \"Basis\", \"Transform2D\", or \"Transform3D\".";
	EXPECT_EQ(utility_math_checked("lerp", { Vector2i(0, 0), Vector2i(2, 2), 0.5 }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 0, Variant::NIL), Variant(message_from));
}

TEST_F(VariantUtilityMathTest, WrapMaxMinClamp) {
	EXPECT_EQ(call("wrap", { 5, 0, 3 }), Variant(2));
	EXPECT_EQ(call("wrap", { 5.0, 0, 3 }), Variant(2.0));
	EXPECT_EQ(call("wrap", { (int64_t(1) << 32) + 5, 0, 10 }), Variant(5));
	EXPECT_EQ(call("wrap", { 7, 5, 5 }), Variant(5));
	EXPECT_EQ(utility_math_checked("wrap", { "a", 0, 3 }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 0, Variant::FLOAT), Variant());
	EXPECT_EQ(utility_math_checked("wrap", { 1, "a", 3 }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 1, Variant::INT), Variant());
	EXPECT_EQ(utility_math_checked("wrap", { 1.0, 0, "a" }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 2, Variant::FLOAT), Variant());

	const Variant max_value = call("max", { 1, 2.5, 2 });
	EXPECT_EQ(max_value.get_type(), Variant::FLOAT);
	EXPECT_EQ(max_value, Variant(2.5));
	EXPECT_EQ(call("max", { 3, 3.0 }).get_type(), Variant::INT);
	EXPECT_EQ(call("min", { 2.0, 2 }).get_type(), Variant::FLOAT);
	EXPECT_EQ(call("min", { 4, -1, 3 }), Variant(-1));
	EXPECT_EQ(utility_math_checked("max", { 1 }, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS, 0, 2), Variant());
	EXPECT_EQ(utility_math_checked("max", { 1, "a" }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 1, Variant::FLOAT), Variant());
	EXPECT_EQ(utility_math_checked("min", { "a", 1 }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 0, Variant::FLOAT), Variant());

	EXPECT_EQ(call("clamp", { 5, 0, 3 }), Variant(3));
	const Variant clamped = call("clamp", { -1.5, 0, 3 });
	EXPECT_EQ(clamped.get_type(), Variant::INT);
	EXPECT_EQ(clamped, Variant(0));
	EXPECT_EQ(call("clamp", { 2, 5, 3 }), Variant(3));
	EXPECT_EQ(utility_math_checked("clamp", { 1, Array(), 3 }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 1, Variant::INT), Variant());
}

TEST(VariantUtilityMathForms, VarargPointerForm) {
	const Variant a(1), b(7.5), c(3);
	const void *args[] = { &a, &b, &c };
	Variant out;
	Variant::get_ptr_utility_function(StringName("max"))(&out, args, 3);
	EXPECT_EQ(out, Variant(7.5));
	Variant::get_ptr_utility_function(StringName("min"))(&out, args, 3);
	EXPECT_EQ(out, Variant(1));
	const Variant x(-3);
	const void *one[] = { &x };
	Variant::get_ptr_utility_function(StringName("abs"))(&out, one, 1);
	EXPECT_EQ(out, Variant(3));
}

} // namespace

// The built-in methods of the vector types: the registered lists (names in
// order, types, flags, defaults) and calls by name with known results.

#include "core/math/basis.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/variant/variant_call.h"
#include "support/builtin_method_dump.h"
#include "support/capture_logger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace builtin_math_methods_test {

using builtin_method_dump::type_name_of;

Variant call_method(const Variant &p_base, const char *p_method, const std::vector<Variant> &p_args, Callable::CallError::Error *r_error = nullptr) {
	std::vector<const Variant *> argptrs;
	for (const Variant &arg : p_args) {
		argptrs.push_back(&arg);
	}
	Variant base = p_base;
	Variant ret;
	Callable::CallError error;
	base.callp(StringName(p_method), argptrs.data(), int(argptrs.size()), ret, error);
	if (r_error) {
		*r_error = error.error;
	}
	EXPECT_EQ(base, p_base) << p_method << " changed its base";
	return ret;
}

Variant call_static_method(Variant::Type p_type, const char *p_method, const std::vector<Variant> &p_args) {
	std::vector<const Variant *> argptrs;
	for (const Variant &arg : p_args) {
		argptrs.push_back(&arg);
	}
	Variant ret;
	Callable::CallError error;
	Variant::call_static(p_type, StringName(p_method), argptrs.data(), int(argptrs.size()), ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	return ret;
}

// A call by name and the result it must give: the same type, and the value
// exactly or, for approximate rows, within float precision per component.
struct MathCallCase {
	Variant base;
	const char *method;
	std::vector<Variant> args;
	Variant expected;
	bool approximate = false;
};

void expect_call(const MathCallCase &p_case) {
	SCOPED_TRACE(type_name_of(p_case.base.get_type()) + "." + p_case.method);
	Callable::CallError::Error error;
	const Variant result = call_method(p_case.base, p_case.method, p_case.args, &error);
	EXPECT_EQ(error, Callable::CallError::CALL_OK);
	ASSERT_EQ(result.get_type(), p_case.expected.get_type()) << result.stringify().utf8().get_data();
	if (!p_case.approximate) {
		EXPECT_EQ(result, p_case.expected) << result.stringify().utf8().get_data();
		return;
	}
	switch (result.get_type()) {
		case Variant::FLOAT:
			EXPECT_NEAR(double(result), double(p_case.expected), 1e-6);
			break;
		case Variant::VECTOR2:
			EXPECT_TRUE(Vector2(result).is_equal_approx(Vector2(p_case.expected))) << result.stringify().utf8().get_data();
			break;
		case Variant::VECTOR3:
			EXPECT_TRUE(Vector3(result).is_equal_approx(Vector3(p_case.expected))) << result.stringify().utf8().get_data();
			break;
		case Variant::VECTOR4:
			EXPECT_TRUE(Vector4(result).is_equal_approx(Vector4(p_case.expected))) << result.stringify().utf8().get_data();
			break;
		default:
			ADD_FAILURE() << "no approximate comparison for this type";
	}
}

} // namespace builtin_math_methods_test

using namespace builtin_math_methods_test;

class BuiltinMathMethodsTest : public CaptureTest {};

// The method lists as scripts see them, in registration order.
TEST_F(BuiltinMathMethodsTest, MethodListsOfTheVectorTypes) {
	const struct {
		Variant::Type type;
		int count;
		const char *expected;
	} lists[] = {
		{ Variant::VECTOR2, 49,
				"angle()->float const\n"
				"angle_to(Vector2)->float const\n"
				"angle_to_point(Vector2)->float const\n"
				"direction_to(Vector2)->Vector2 const\n"
				"distance_to(Vector2)->float const\n"
				"distance_squared_to(Vector2)->float const\n"
				"length()->float const\n"
				"length_squared()->float const\n"
				"limit_length(float)->Vector2 const =float:1.0\n"
				"normalized()->Vector2 const\n"
				"is_normalized()->bool const\n"
				"is_equal_approx(Vector2)->bool const\n"
				"is_zero_approx()->bool const\n"
				"is_finite()->bool const\n"
				"inverse()->Vector2 const\n"
				"posmod(float)->Vector2 const\n"
				"posmodv(Vector2)->Vector2 const\n"
				"project(Vector2)->Vector2 const\n"
				"lerp(Vector2,float)->Vector2 const\n"
				"slerp(Vector2,float)->Vector2 const\n"
				"cubic_interpolate(Vector2,Vector2,Vector2,float)->Vector2 const\n"
				"cubic_interpolate_in_time(Vector2,Vector2,Vector2,float,float,float,float)->Vector2 const\n"
				"bezier_interpolate(Vector2,Vector2,Vector2,float)->Vector2 const\n"
				"bezier_derivative(Vector2,Vector2,Vector2,float)->Vector2 const\n"
				"max_axis_index()->int const\n"
				"min_axis_index()->int const\n"
				"move_toward(Vector2,float)->Vector2 const\n"
				"rotated(float)->Vector2 const\n"
				"orthogonal()->Vector2 const\n"
				"floor()->Vector2 const\n"
				"ceil()->Vector2 const\n"
				"round()->Vector2 const\n"
				"aspect()->float const\n"
				"dot(Vector2)->float const\n"
				"slide(Vector2)->Vector2 const\n"
				"bounce(Vector2)->Vector2 const\n"
				"reflect(Vector2)->Vector2 const\n"
				"cross(Vector2)->float const\n"
				"abs()->Vector2 const\n"
				"sign()->Vector2 const\n"
				"clamp(Vector2,Vector2)->Vector2 const\n"
				"clampf(float,float)->Vector2 const\n"
				"snapped(Vector2)->Vector2 const\n"
				"snappedf(float)->Vector2 const\n"
				"min(Vector2)->Vector2 const\n"
				"minf(float)->Vector2 const\n"
				"max(Vector2)->Vector2 const\n"
				"maxf(float)->Vector2 const\n"
				"from_angle(float)->Vector2 static\n" },
		{ Variant::VECTOR2I, 17,
				"aspect()->float const\n"
				"max_axis_index()->int const\n"
				"min_axis_index()->int const\n"
				"distance_to(Vector2i)->float const\n"
				"distance_squared_to(Vector2i)->int const\n"
				"length()->float const\n"
				"length_squared()->int const\n"
				"sign()->Vector2i const\n"
				"abs()->Vector2i const\n"
				"clamp(Vector2i,Vector2i)->Vector2i const\n"
				"clampi(int,int)->Vector2i const\n"
				"snapped(Vector2i)->Vector2i const\n"
				"snappedi(int)->Vector2i const\n"
				"min(Vector2i)->Vector2i const\n"
				"mini(int)->Vector2i const\n"
				"max(Vector2i)->Vector2i const\n"
				"maxi(int)->Vector2i const\n" },
		{ Variant::VECTOR3, 48,
				"min_axis_index()->int const\n"
				"max_axis_index()->int const\n"
				"angle_to(Vector3)->float const\n"
				"signed_angle_to(Vector3,Vector3)->float const\n"
				"direction_to(Vector3)->Vector3 const\n"
				"distance_to(Vector3)->float const\n"
				"distance_squared_to(Vector3)->float const\n"
				"length()->float const\n"
				"length_squared()->float const\n"
				"limit_length(float)->Vector3 const =float:1.0\n"
				"normalized()->Vector3 const\n"
				"is_normalized()->bool const\n"
				"is_equal_approx(Vector3)->bool const\n"
				"is_zero_approx()->bool const\n"
				"is_finite()->bool const\n"
				"inverse()->Vector3 const\n"
				"clamp(Vector3,Vector3)->Vector3 const\n"
				"clampf(float,float)->Vector3 const\n"
				"snapped(Vector3)->Vector3 const\n"
				"snappedf(float)->Vector3 const\n"
				"rotated(Vector3,float)->Vector3 const\n"
				"lerp(Vector3,float)->Vector3 const\n"
				"slerp(Vector3,float)->Vector3 const\n"
				"cubic_interpolate(Vector3,Vector3,Vector3,float)->Vector3 const\n"
				"cubic_interpolate_in_time(Vector3,Vector3,Vector3,float,float,float,float)->Vector3 const\n"
				"bezier_interpolate(Vector3,Vector3,Vector3,float)->Vector3 const\n"
				"bezier_derivative(Vector3,Vector3,Vector3,float)->Vector3 const\n"
				"move_toward(Vector3,float)->Vector3 const\n"
				"dot(Vector3)->float const\n"
				"cross(Vector3)->Vector3 const\n"
				"outer(Vector3)->Basis const\n"
				"abs()->Vector3 const\n"
				"floor()->Vector3 const\n"
				"ceil()->Vector3 const\n"
				"round()->Vector3 const\n"
				"posmod(float)->Vector3 const\n"
				"posmodv(Vector3)->Vector3 const\n"
				"project(Vector3)->Vector3 const\n"
				"slide(Vector3)->Vector3 const\n"
				"bounce(Vector3)->Vector3 const\n"
				"reflect(Vector3)->Vector3 const\n"
				"sign()->Vector3 const\n"
				"octahedron_encode()->Vector2 const\n"
				"min(Vector3)->Vector3 const\n"
				"minf(float)->Vector3 const\n"
				"max(Vector3)->Vector3 const\n"
				"maxf(float)->Vector3 const\n"
				"octahedron_decode(Vector2)->Vector3 static\n" },
		{ Variant::VECTOR3I, 16,
				"min_axis_index()->int const\n"
				"max_axis_index()->int const\n"
				"distance_to(Vector3i)->float const\n"
				"distance_squared_to(Vector3i)->int const\n"
				"length()->float const\n"
				"length_squared()->int const\n"
				"sign()->Vector3i const\n"
				"abs()->Vector3i const\n"
				"clamp(Vector3i,Vector3i)->Vector3i const\n"
				"clampi(int,int)->Vector3i const\n"
				"snapped(Vector3i)->Vector3i const\n"
				"snappedi(int)->Vector3i const\n"
				"min(Vector3i)->Vector3i const\n"
				"mini(int)->Vector3i const\n"
				"max(Vector3i)->Vector3i const\n"
				"maxi(int)->Vector3i const\n" },
		{ Variant::VECTOR4, 32,
				"min_axis_index()->int const\n"
				"max_axis_index()->int const\n"
				"length()->float const\n"
				"length_squared()->float const\n"
				"abs()->Vector4 const\n"
				"sign()->Vector4 const\n"
				"floor()->Vector4 const\n"
				"ceil()->Vector4 const\n"
				"round()->Vector4 const\n"
				"lerp(Vector4,float)->Vector4 const\n"
				"cubic_interpolate(Vector4,Vector4,Vector4,float)->Vector4 const\n"
				"cubic_interpolate_in_time(Vector4,Vector4,Vector4,float,float,float,float)->Vector4 const\n"
				"posmod(float)->Vector4 const\n"
				"posmodv(Vector4)->Vector4 const\n"
				"snapped(Vector4)->Vector4 const\n"
				"snappedf(float)->Vector4 const\n"
				"clamp(Vector4,Vector4)->Vector4 const\n"
				"clampf(float,float)->Vector4 const\n"
				"normalized()->Vector4 const\n"
				"is_normalized()->bool const\n"
				"direction_to(Vector4)->Vector4 const\n"
				"distance_to(Vector4)->float const\n"
				"distance_squared_to(Vector4)->float const\n"
				"dot(Vector4)->float const\n"
				"inverse()->Vector4 const\n"
				"is_equal_approx(Vector4)->bool const\n"
				"is_zero_approx()->bool const\n"
				"is_finite()->bool const\n"
				"min(Vector4)->Vector4 const\n"
				"minf(float)->Vector4 const\n"
				"max(Vector4)->Vector4 const\n"
				"maxf(float)->Vector4 const\n" },
		{ Variant::VECTOR4I, 16,
				"min_axis_index()->int const\n"
				"max_axis_index()->int const\n"
				"length()->float const\n"
				"length_squared()->int const\n"
				"sign()->Vector4i const\n"
				"abs()->Vector4i const\n"
				"clamp(Vector4i,Vector4i)->Vector4i const\n"
				"clampi(int,int)->Vector4i const\n"
				"snapped(Vector4i)->Vector4i const\n"
				"snappedi(int)->Vector4i const\n"
				"min(Vector4i)->Vector4i const\n"
				"mini(int)->Vector4i const\n"
				"max(Vector4i)->Vector4i const\n"
				"maxi(int)->Vector4i const\n"
				"distance_to(Vector4i)->float const\n"
				"distance_squared_to(Vector4i)->int const\n" },
	};
	for (const auto &list : lists) {
		SCOPED_TRACE(type_name_of(list.type));
		EXPECT_EQ(builtin_method_tables()->builtin_method_names[list.type].size(), list.count);
		EXPECT_EQ(builtin_method_dump::method_list(list.type, builtin_method_dump::MethodHash::OMIT), list.expected);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMathMethodsTest, Vector2CallsByName) {
	const double pi = 3.14159265358979323846;
	const MathCallCase cases[] = {
		// The default length limit is 1; shorter and zero vectors stay.
		{ Vector2(3, 4), "limit_length", {}, Vector2(0.6f, 0.8f), true },
		{ Vector2(0.3f, 0.4f), "limit_length", {}, Vector2(0.3f, 0.4f) },
		{ Vector2(0, 0), "limit_length", {}, Vector2(0, 0) },
		{ Vector2(3, 0), "limit_length", { -1.0 }, Vector2(-1, 0) },
		{ Vector2(1, 2), "orthogonal", {}, Vector2(2, -1) },
		{ Vector2(1, 0), "angle_to", { Vector2(0, 1) }, pi / 2, true },
		{ Vector2(0, 1), "angle_to", { Vector2(1, 0) }, -pi / 2, true },
		{ Vector2(1, 1), "angle_to_point", { Vector2(1, 3) }, pi / 2, true },
		{ Vector2(0, 1), "angle", {}, pi / 2, true },
		// Equal components: 0 for the maximum, 1 for the minimum.
		{ Vector2(1, 1), "max_axis_index", {}, int64_t(0) },
		{ Vector2(1, 1), "min_axis_index", {}, int64_t(1) },
		{ Vector2(1, 2), "max_axis_index", {}, int64_t(1) },
		{ Vector2(1, 2), "min_axis_index", {}, int64_t(0) },
		{ Vector2(7, -7), "posmod", { 5.0 }, Vector2(2, 3) },
		{ Vector2(-1, 4), "posmodv", { Vector2(3, 3) }, Vector2(2, 1) },
		{ Vector2(1.25f, 2.6f), "snapped", { Vector2(0, 1) }, Vector2(1.25f, 3) },
		{ Vector2(0.25f, 7.3f), "snappedf", { 0.0 }, Vector2(0.25f, 7.3f) },
		{ Vector2(2.5f, -2.5f), "round", {}, Vector2(3, -3) },
		{ Vector2(0, 2), "inverse", {}, Vector2(INFINITY, 0.5f) },
		{ Vector2(1, 0), "aspect", {}, double(INFINITY) },
		{ Vector2(3, 4), "aspect", {}, 0.75 },
		{ Vector2(0, 0), "normalized", {}, Vector2(0, 0) },
		{ Vector2(1, 1), "direction_to", { Vector2(1, 1) }, Vector2(0, 0) },
		{ Vector2(0, 0), "distance_squared_to", { Vector2(3, 4) }, 25.0 },
		{ Vector2(0, 0), "distance_to", { Vector2(3, 4) }, 5.0 },
		{ Vector2(1, 2), "cross", { Vector2(3, 4) }, -2.0 },
		{ Vector2(1, 2), "dot", { Vector2(3, 4) }, 11.0 },
		{ Vector2(3, 4), "project", { Vector2(2, 0) }, Vector2(3, 0) },
		{ Vector2(3, 4), "slide", { Vector2(0, 1) }, Vector2(3, 0) },
		{ Vector2(3, -4), "reflect", { Vector2(0, 1) }, Vector2(-3, -4) },
		{ Vector2(3, -4), "bounce", { Vector2(0, 1) }, Vector2(3, 4) },
		{ Vector2(0, 10), "lerp", { Vector2(10, 0), 0.25 }, Vector2(2.5f, 7.5f) },
		{ Vector2(0, 0), "move_toward", { Vector2(3, 4), 1.0 }, Vector2(0.6f, 0.8f), true },
		{ Vector2(0, 0), "move_toward", { Vector2(3, 4), 10.0 }, Vector2(3, 4) },
		// A quarter of the way round with the length halfway between.
		{ Vector2(1, 0), "slerp", { Vector2(0, 2), 0.5 }, Vector2(1.5f * 0.70710678f, 1.5f * 0.70710678f), true },
		{ Vector2(1, 0), "slerp", { Vector2(-1, 0), 0.5 }, Vector2(0, 1), true },
		{ Vector2(0, 0), "slerp", { Vector2(4, 2), 0.5 }, Vector2(2, 1) },
		{ Vector2(1, 0), "rotated", { pi / 2 }, Vector2(0, 1), true },
		// Catmull-Rom and Bezier at their ends and middle.
		{ Vector2(1, 1), "cubic_interpolate", { Vector2(3, 3), Vector2(0, 0), Vector2(4, 4), 0.0 }, Vector2(1, 1) },
		{ Vector2(0, 0), "cubic_interpolate", { Vector2(2, 2), Vector2(-2, -2), Vector2(4, 4), 0.5 }, Vector2(1, 1) },
		{ Vector2(0, 0), "cubic_interpolate_in_time", { Vector2(2, 2), Vector2(-2, -2), Vector2(4, 6), 0.5, 0.0, 0.0, 0.0 }, Vector2(1, 2) },
		{ Vector2(0, 0), "bezier_interpolate", { Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), 0.5 }, Vector2(0.5f, 0.75f) },
		{ Vector2(0, 0), "bezier_derivative", { Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), 0.5 }, Vector2(1.5f, 0) },
		{ Vector2(-1, 5), "clamp", { Vector2(0, 0), Vector2(2, 2) }, Vector2(0, 2) },
		// A lower bound above the upper one: below it gives it, the rest the upper.
		{ Vector2(-1, 5), "clampf", { 3.0, 1.0 }, Vector2(3, 1) },
		{ Vector2(1, NAN), "min", { Vector2(2, 5) }, Vector2(1, 5) },
		{ Vector2(1, 7), "minf", { 3.0 }, Vector2(1, 3) },
		{ Vector2(NAN, 0), "max", { Vector2(1, 0) }, Vector2(1, 0) },
		{ Vector2(1, 7), "maxf", { 3.0 }, Vector2(3, 7) },
		{ Vector2(-0.0f, -3), "abs", {}, Vector2(0, 3) },
		{ Vector2(-2, 0), "sign", {}, Vector2(-1, 0) },
		{ Vector2(1.5f, -1.5f), "floor", {}, Vector2(1, -2) },
		{ Vector2(1.5f, -1.5f), "ceil", {}, Vector2(2, -1) },
		{ Vector2(100000, 0), "is_equal_approx", { Vector2(100000.5f, 0) }, true },
		{ Vector2(0, 0), "is_equal_approx", { Vector2(0.00002f, 0) }, false },
		{ Vector2(0.000005f, 0), "is_zero_approx", {}, true },
		{ Vector2(INFINITY, 0), "is_finite", {}, false },
		{ Vector2(0.6f, 0.8f), "is_normalized", {}, true },
		{ Vector2(3, 4), "length", {}, 5.0 },
		{ Vector2(3, 4), "length_squared", {}, 25.0 },
	};
	for (const MathCallCase &c : cases) {
		expect_call(c);
	}
	// Static: called on the type, without a value.
	EXPECT_EQ(call_static_method(Variant::VECTOR2, "from_angle", { 0.0 }), Variant(Vector2(1, 0)));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMathMethodsTest, Vector2iCallsByName) {
	const MathCallCase cases[] = {
		{ Vector2i(3, 4), "length", {}, 5.0 },
		{ Vector2i(3, 4), "length_squared", {}, int64_t(25) },
		{ Vector2i(1, 2), "aspect", {}, 0.5 },
		{ Vector2i(5, 5), "max_axis_index", {}, int64_t(0) },
		{ Vector2i(5, 5), "min_axis_index", {}, int64_t(1) },
		{ Vector2i(5, 5), "clampi", { 0, 3 }, Vector2i(3, 3) },
		// An int argument is cut to its low 32 bits: 4294967299 acts as 3.
		{ Vector2i(5, 5), "clampi", { 0, int64_t(4294967299LL) }, Vector2i(3, 3) },
		{ Vector2i(-5, 9), "clamp", { Vector2i(0, 0), Vector2i(4, 4) }, Vector2i(0, 4) },
		// The difference and its square are exact in 64 bits.
		{ Vector2i(-2147483647 - 1, 0), "distance_squared_to", { Vector2i(0, 0) }, int64_t(4611686018427387904LL) },
		{ Vector2i(-2147483647 - 1, 0), "distance_to", { Vector2i(2147483647, 0) }, 4294967295.0 },
		{ Vector2i(-2147483647 - 1, -1), "abs", {}, Vector2i(-2147483647 - 1, 1) },
		{ Vector2i(-7, 0), "sign", {}, Vector2i(-1, 0) },
		{ Vector2i(4, 5), "snappedi", { 3 }, Vector2i(3, 6) },
		{ Vector2i(4, 5), "snappedi", { 0 }, Vector2i(4, 5) },
		{ Vector2i(3, -3), "snapped", { Vector2i(2, 2) }, Vector2i(4, -2) },
		{ Vector2i(1, 7), "min", { Vector2i(2, 5) }, Vector2i(1, 5) },
		{ Vector2i(1, 7), "mini", { 3 }, Vector2i(1, 3) },
		{ Vector2i(1, 7), "max", { Vector2i(2, 5) }, Vector2i(2, 7) },
		{ Vector2i(1, 7), "maxi", { 3 }, Vector2i(3, 7) },
	};
	for (const MathCallCase &c : cases) {
		expect_call(c);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMathMethodsTest, Vector3CallsByName) {
	const double pi = 3.14159265358979323846;
	const MathCallCase cases[] = {
		{ Vector3(0, 3, 4), "limit_length", {}, Vector3(0, 0.6f, 0.8f), true },
		{ Vector3(1, 0, 0), "signed_angle_to", { Vector3(0, 1, 0), Vector3(0, 0, 1) }, pi / 2, true },
		{ Vector3(1, 0, 0), "signed_angle_to", { Vector3(0, 1, 0), Vector3(0, 0, -1) }, -pi / 2, true },
		{ Vector3(1, 0, 0), "angle_to", { Vector3(0, 0, -3) }, pi / 2, true },
		// Parallel vectors interpolate linearly.
		{ Vector3(1, 0, 0), "slerp", { Vector3(2, 0, 0), 0.5 }, Vector3(1.5f, 0, 0) },
		{ Vector3(1, 0, 0), "slerp", { Vector3(0, 3, 0), 0.5 }, Vector3(2 * 0.70710678f, 2 * 0.70710678f, 0), true },
		{ Vector3(1, 1, 1), "min_axis_index", {}, int64_t(2) },
		{ Vector3(1, 1, 1), "max_axis_index", {}, int64_t(0) },
		{ Vector3(3, 1, 2), "min_axis_index", {}, int64_t(1) },
		{ Vector3(3, 1, 2), "max_axis_index", {}, int64_t(0) },
		{ Vector3(0, 0, 1), "octahedron_encode", {}, Vector2(0.5f, 0.5f) },
		{ Vector3(1, 2, 3), "cross", { Vector3(4, 5, 6) }, Vector3(-3, 6, -3) },
		{ Vector3(1, 0, 0), "rotated", { Vector3(0, 0, 1), pi / 2 }, Vector3(0, 1, 0), true },
		{ Vector3(0, 2, 0), "inverse", {}, Vector3(INFINITY, 0.5f, INFINITY) },
		{ Vector3(-1, 5, 1), "clamp", { Vector3(0, 0, 0), Vector3(2, 2, 2) }, Vector3(0, 2, 1) },
		{ Vector3(-1, 5, 1), "clampf", { 0.0, 2.0 }, Vector3(0, 2, 1) },
		{ Vector3(1, 7, 3), "minf", { 3.0 }, Vector3(1, 3, 3) },
		{ Vector3(1, 7, 3), "maxf", { 3.0 }, Vector3(3, 7, 3) },
		{ Vector3(0, 0, 0), "bezier_interpolate", { Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(1, 0, 2), 0.5 }, Vector3(0.5f, 0.75f, 0.25f) },
		{ Vector3(0, 0, 0), "bezier_derivative", { Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(1, 0, 0), 0.5 }, Vector3(1.5f, 0, 0) },
		{ Vector3(0, 0, 0), "cubic_interpolate", { Vector3(2, 2, 2), Vector3(-2, -2, -2), Vector3(4, 4, 4), 0.5 }, Vector3(1, 1, 1) },
		{ Vector3(3, -4, 0), "reflect", { Vector3(0, 1, 0) }, Vector3(-3, -4, 0) },
		{ Vector3(1.5f, -2.5f, 0.5f), "round", {}, Vector3(2, -3, 1) },
		{ Vector3(0, 0, 0), "move_toward", { Vector3(0, 3, 4), 10.0 }, Vector3(0, 3, 4) },
	};
	for (const MathCallCase &c : cases) {
		expect_call(c);
	}
	const Variant outer = call_method(Vector3(1, 2, 3), "outer", { Vector3(4, 5, 6) });
	ASSERT_EQ(outer.get_type(), Variant::BASIS);
	EXPECT_EQ(Basis(outer), Basis(Vector3(4, 5, 6), Vector3(8, 10, 12), Vector3(12, 15, 18)));
	EXPECT_EQ(call_static_method(Variant::VECTOR3, "octahedron_decode", { Vector2(0.5f, 0.5f) }), Variant(Vector3(0, 0, 1)));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMathMethodsTest, Vector3iCallsByName) {
	const MathCallCase cases[] = {
		{ Vector3i(1, 2, 2), "length_squared", {}, int64_t(9) },
		{ Vector3i(1, 2, 2), "length", {}, 3.0 },
		{ Vector3i(1, 1, 1), "min_axis_index", {}, int64_t(2) },
		{ Vector3i(1, 1, 1), "max_axis_index", {}, int64_t(0) },
		{ Vector3i(5, 1, 3), "min_axis_index", {}, int64_t(1) },
		{ Vector3i(1, 5, 3), "max_axis_index", {}, int64_t(1) },
		{ Vector3i(-800000000, 0, 0), "distance_squared_to", { Vector3i(2147483647, 0, 0) }, int64_t(8687659849332420609LL) },
		{ Vector3i(0, 0, 0), "distance_to", { Vector3i(1, 2, 2) }, 3.0 },
		{ Vector3i(5, -5, 1), "clampi", { 0, 3 }, Vector3i(3, 0, 1) },
		{ Vector3i(5, -5, 1), "clamp", { Vector3i(0, 0, 0), Vector3i(3, 3, 3) }, Vector3i(3, 0, 1) },
		{ Vector3i(1, 7, 3), "mini", { 3 }, Vector3i(1, 3, 3) },
		{ Vector3i(1, 7, 3), "maxi", { 3 }, Vector3i(3, 7, 3) },
		{ Vector3i(4, 5, 0), "snappedi", { 3 }, Vector3i(3, 6, 0) },
	};
	for (const MathCallCase &c : cases) {
		expect_call(c);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMathMethodsTest, Vector4CallsByName) {
	const MathCallCase cases[] = {
		// Ties: the later axis for the minimum, the earlier for the maximum.
		{ Vector4(1, 1, 1, 1), "min_axis_index", {}, int64_t(3) },
		{ Vector4(1, 1, 1, 1), "max_axis_index", {}, int64_t(0) },
		{ Vector4(3, 0, 5, 0), "min_axis_index", {}, int64_t(3) },
		{ Vector4(3, 5, 5, 0), "max_axis_index", {}, int64_t(1) },
		{ Vector4(0, 0, 0, 0), "normalized", {}, Vector4(0, 0, 0, 0) },
		{ Vector4(2, 0, 0, 0), "normalized", {}, Vector4(1, 0, 0, 0) },
		{ Vector4(1.5f, -2.5f, 0.5f, -0.5f), "round", {}, Vector4(2, -3, 1, -1) },
		{ Vector4(0, 2, 4, -1), "inverse", {}, Vector4(INFINITY, 0.5f, 0.25f, -1) },
		{ Vector4(-1, 5, 1, 9), "clamp", { Vector4(0, 0, 0, 0), Vector4(2, 2, 2, 2) }, Vector4(0, 2, 1, 2) },
		{ Vector4(-1, 5, 1, 9), "clampf", { 0.0, 2.0 }, Vector4(0, 2, 1, 2) },
		{ Vector4(1, 7, 3, -1), "minf", { 3.0 }, Vector4(1, 3, 3, -1) },
		{ Vector4(1, 7, 3, -1), "maxf", { 3.0 }, Vector4(3, 7, 3, 3) },
		{ Vector4(0, 0, 0, 0), "cubic_interpolate", { Vector4(2, 2, 2, 2), Vector4(-2, -2, -2, -2), Vector4(4, 4, 4, 4), 0.5 }, Vector4(1, 1, 1, 1) },
		{ Vector4(0, 0, 0, 0), "cubic_interpolate_in_time", { Vector4(2, 2, 2, 2), Vector4(-2, -2, -2, -2), Vector4(4, 4, 4, 6), 0.5, 0.0, 0.0, 0.0 }, Vector4(1, 1, 1, 2) },
		{ Vector4(1, 2, 2, 4), "length", {}, 5.0 },
		{ Vector4(1, 2, 3, 4), "dot", { Vector4(1, 1, 1, 1) }, 10.0 },
	};
	for (const MathCallCase &c : cases) {
		expect_call(c);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMathMethodsTest, Vector4iCallsByName) {
	const MathCallCase cases[] = {
		{ Vector4i(1, 1, 1, 1), "min_axis_index", {}, int64_t(3) },
		{ Vector4i(1, 1, 1, 1), "max_axis_index", {}, int64_t(0) },
		{ Vector4i(1, 2, 2, 4), "length_squared", {}, int64_t(25) },
		{ Vector4i(1, 2, 2, 4), "length", {}, 5.0 },
		// Distances from exact 64-bit differences: the 32-bit difference of
		// these components would wrap to a negative number.
		{ Vector4i(2147483647, 0, 0, 0), "distance_squared_to", { Vector4i(-800000000, 0, 0, 0) }, int64_t(8687659849332420609LL) },
		{ Vector4i(2147483647, 0, 0, 0), "distance_to", { Vector4i(-2147483647 - 1, 0, 0, 0) }, 4294967295.0 },
		{ Vector4i(0, 0, 0, 0), "distance_to", { Vector4i(1, 2, 2, 4) }, 5.0 },
		{ Vector4i(5, -5, 1, 2), "clampi", { 0, 3 }, Vector4i(3, 0, 1, 2) },
		{ Vector4i(1, 7, 3, -1), "mini", { 3 }, Vector4i(1, 3, 3, -1) },
		{ Vector4i(1, 7, 3, -1), "maxi", { 3 }, Vector4i(3, 7, 3, 3) },
		{ Vector4i(-3, 3, 0, 7), "sign", {}, Vector4i(-1, 1, 0, 1) },
	};
	for (const MathCallCase &c : cases) {
		expect_call(c);
	}
	EXPECT_EQ(take_err(), "");
}

// The built-in methods of Transform2D, Basis and Transform3D: the registered
// lists (names in order, types, flags, defaults, signature hashes) and calls
// by name with known results, each also run through the validated and
// pointer entries when its arguments have the declared types.

#include "support/capture_logger.h"
#include "support/builtin_method_dump.h"
#include "test_builtin_methods_xform_support.h"

#include <cmath>

// Inside the helpers' namespace: the test build joins files, so no
// using-directive may leak into the next one.
namespace builtin_xform_test {

class BuiltinTransformMethodsTest : public CaptureTest {};

TEST_F(BuiltinTransformMethodsTest, MethodLists) {
	const struct {
		Variant::Type type;
		int count;
		const char *expected;
	} lists[] = {
		{ Variant::TRANSFORM2D, 21,
				"inverse()->Transform2D const #54aa33dd\n"
				"affine_inverse()->Transform2D const #54aa33dd\n"
				"get_rotation()->float const #1bccc9cd\n"
				"get_origin()->Vector2 const #90bdb11d\n"
				"get_scale()->Vector2 const #90bdb11d\n"
				"get_skew()->float const #1bccc9cd\n"
				"orthonormalized()->Transform2D const #54aa33dd\n"
				"rotated(float)->Transform2D const #2b7cc64a\n"
				"rotated_local(float)->Transform2D const #2b7cc64a\n"
				"scaled(Vector2)->Transform2D const #5635243f\n"
				"scaled_local(Vector2)->Transform2D const #5635243f\n"
				"translated(Vector2)->Transform2D const #5635243f\n"
				"translated_local(Vector2)->Transform2D const #5635243f\n"
				"determinant()->float const #1bccc9cd\n"
				"basis_xform(Vector2)->Vector2 const #78cda773\n"
				"basis_xform_inv(Vector2)->Vector2 const #78cda773\n"
				"interpolate_with(Transform2D,float)->Transform2D const #156c0106\n"
				"is_conformal()->bool const #e99198b5\n"
				"is_equal_approx(Transform2D)->bool const #e4ba9079\n"
				"is_finite()->bool const #e99198b5\n"
				"looking_at(Vector2)->Transform2D const =Vector2:(0.0, 0.0) #5635243f\n" },
		{ Variant::BASIS, 21,
				"inverse()->Basis const #2371ee25\n"
				"transposed()->Basis const #2371ee25\n"
				"orthonormalized()->Basis const #2371ee25\n"
				"determinant()->float const #1bccc9cd\n"
				"rotated(Vector3,float)->Basis const #7721e0e5\n"
				"scaled(Vector3)->Basis const #ea8814e8\n"
				"scaled_local(Vector3)->Basis const #ea8814e8\n"
				"get_scale()->Vector3 const #69e45eb4\n"
				"get_euler(int)->Vector3 const =int:2 #53251c59\n"
				"tdotx(Vector3)->float const #3e76dfcf\n"
				"tdoty(Vector3)->float const #3e76dfcf\n"
				"tdotz(Vector3)->float const #3e76dfcf\n"
				"slerp(Basis,float)->Basis const #b9e32c73\n"
				"is_conformal()->bool const #e99198b5\n"
				"is_equal_approx(Basis)->bool const #bcab29de\n"
				"is_finite()->bool const #e99198b5\n"
				"is_orthonormal()->bool const #e99198b5\n"
				"get_rotation_quaternion()->Quaternion const #fecd7dc5\n"
				"looking_at(Vector3,Vector3,bool)->Basis static =Vector3:(0.0, 1.0, 0.0) =bool:false #de3ff159\n"
				"from_scale(Vector3)->Basis static #dcbaf5e6\n"
				"from_euler(Vector3,int)->Basis static =int:2 #a708097f\n" },
		{ Variant::TRANSFORM3D, 13,
				"inverse()->Transform3D const #e38001fa\n"
				"affine_inverse()->Transform3D const #e38001fa\n"
				"orthonormalized()->Transform3D const #e38001fa\n"
				"rotated(Vector3,float)->Transform3D const #5d2c9953\n"
				"rotated_local(Vector3,float)->Transform3D const #5d2c9953\n"
				"scaled(Vector3)->Transform3D const #53c7b226\n"
				"scaled_local(Vector3)->Transform3D const #53c7b226\n"
				"translated(Vector3)->Transform3D const #53c7b226\n"
				"translated_local(Vector3)->Transform3D const #53c7b226\n"
				"looking_at(Vector3,Vector3,bool)->Transform3D const =Vector3:(0.0, 1.0, 0.0) =bool:false #056adc36\n"
				"interpolate_with(Transform3D,float)->Transform3D const #6a7b1d6e\n"
				"is_equal_approx(Transform3D)->bool const #297c2474\n"
				"is_finite()->bool const #e99198b5\n" },
	};
	for (const auto &list : lists) {
		SCOPED_TRACE(type_name_of(list.type));
		EXPECT_EQ(builtin_method_tables()->builtin_method_names[list.type].size(), list.count);
		EXPECT_EQ(builtin_method_dump::method_list(list.type), list.expected);
	}
	EXPECT_EQ(take_err(), "");
}

// Defaults fill only the last parameters: a shorter call is refused with the
// count it needs, and the result is not written. A static method called on
// a value ignores the value.
TEST_F(BuiltinTransformMethodsTest, MissingArgumentsAndStaticCallsOnValues) {
	const struct {
		Variant base;
		const char *method;
		int given;
		int expected_count;
	} refused[] = {
		{ Basis(), "looking_at", 0, 1 },
		{ Basis(), "from_euler", 0, 1 },
		{ Transform3D(), "looking_at", 0, 1 },
		{ Transform3D(), "interpolate_with", 1, 2 },
		{ Transform2D(), "rotated", 0, 1 },
		{ Projection(), "create_perspective", 3, 4 },
		{ Projection(), "create_frustum_aspect", 4, 5 },
	};
	const Variant arg = 1.0;
	const Variant *args[] = { &arg, &arg, &arg, &arg };
	for (const auto &c : refused) {
		SCOPED_TRACE(c.method);
		Variant base = c.base;
		Variant ret = 7;
		Callable::CallError error;
		base.callp(StringName(c.method), args, c.given, ret, error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
		EXPECT_EQ(error.expected, c.expected_count);
		EXPECT_EQ(ret, Variant(7));
	}

	Variant value = Basis(1, 2, 3, 4, 5, 6, 7, 8, 10);
	const Variant scale = Vector3(2, 3, 4);
	const Variant *scale_args[] = { &scale };
	Variant ret;
	Callable::CallError error;
	value.callp(StringName("from_scale"), scale_args, 1, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ret, Variant(Basis::from_scale(Vector3(2, 3, 4))));
	// An instance method has no static form.
	Variant::call_static(Variant::TRANSFORM3D, StringName("inverse"), nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinTransformMethodsTest, Transform2DCallsByName) {
	const double pi = 3.14159265358979323846;
	const Transform2D scaled2_at_1_0(2, 0, 0, 2, 1, 0);
	const Transform2D mirrored(1, 0, 0, -1, 0, 0);
	const Transform2D quarter_turn(0, 1, -1, 0, 0, 0);
	const Transform2D at_1_0(1, 0, 0, 1, 1, 0);
	const Transform2D scaled_2_3(2, 0, 0, 3, 0, 0);
	const Transform2D at_1_1(1, 0, 0, 1, 1, 1);
	const Transform2D skewless(1, 2, 3, 4, 5, 6);
	const XformCallCase cases[] = {
		// A uniform scale: inverse only transposes, affine_inverse truly inverts.
		{ scaled2_at_1_0, "inverse", {}, Transform2D(2, 0, 0, 2, -2, 0) },
		{ scaled2_at_1_0, "affine_inverse", {}, Transform2D(0.5f, 0, 0, 0.5f, -0.5f, 0) },
		{ Transform2D(1, 0, 2, 0, 0, 0), "get_scale", {}, Vector2(1, 0) },
		{ Transform2D(1, 0, 2, 0, 0, 0), "determinant", {}, 0.0 },
		{ mirrored, "get_scale", {}, Vector2(1, -1) },
		{ mirrored, "get_rotation", {}, 0.0 },
		{ quarter_turn, "get_rotation", {}, double(1.5707964f) },
		{ skewless, "get_origin", {}, Vector2(5, 6) },
		{ skewless, "determinant", {}, -2.0 },
		{ Transform2D(0, Vector2(1, 1), 0.5f, Vector2()), "get_skew", {}, 0.5, 1e-6 },
		{ Transform2D(), "get_skew", {}, 0.0 },
		{ Transform2D(2, 0, 0, 3, 5, 5), "orthonormalized", {}, Transform2D(1, 0, 0, 1, 5, 5) },
		// Rotation after the transform moves the origin; before it, not.
		{ at_1_0, "rotated", { pi / 2 }, Transform2D(0, 1, -1, 0, 0, 1), 1e-6 },
		{ at_1_0, "rotated_local", { pi / 2 }, Transform2D(0, 1, -1, 0, 1, 0), 1e-6 },
		{ scaled_2_3, "translated", { Vector2(1, 1) }, Transform2D(2, 0, 0, 3, 1, 1) },
		{ scaled_2_3, "translated_local", { Vector2(1, 1) }, Transform2D(2, 0, 0, 3, 2, 3) },
		{ at_1_1, "scaled", { Vector2(2, 3) }, Transform2D(2, 0, 0, 3, 2, 3) },
		{ at_1_1, "scaled_local", { Vector2(2, 3) }, Transform2D(2, 0, 0, 3, 1, 1) },
		{ skewless, "basis_xform", { Vector2(1, 1) }, Vector2(4, 6) },
		{ skewless, "basis_xform_inv", { Vector2(1, 1) }, Vector2(3, 7) },
		{ Transform2D(), "interpolate_with", { Transform2D(1, 0, 0, 1, 4, 6), 0.5 }, Transform2D(1, 0, 0, 1, 2, 3), 1e-6 },
		// A Transform3D argument gives its upper-left 2x2 basis and origin x, y.
		{ Transform2D(), "interpolate_with", { Transform3D(Basis::from_scale(Vector3(2, 2, 5)), Vector3(4, 6, 9)), 1.0 }, Transform2D(2, 0, 0, 2, 4, 6), 1e-6 },
		{ Transform2D(0, 2, -2, 0, 0, 0), "is_conformal", {}, true },
		{ Transform2D(0, -2, -2, 0, 0, 0), "is_conformal", {}, true },
		{ scaled_2_3, "is_conformal", {}, false },
		{ skewless, "is_equal_approx", { Transform2D(1, 2, 3, 4, 5, 6.000001f) }, true },
		{ skewless, "is_equal_approx", { Transform2D(1, 2, 3, 4, 5, 6.1f) }, false },
		{ skewless, "is_finite", {}, true },
		{ Transform2D(1, 0, 0, 1, 0, NAN), "is_finite", {}, false },
		// Without an argument the target is the point (0, 0).
		{ at_1_0, "looking_at", {}, Transform2D(-1, 0, 0, -1, 1, 0), 1e-6 },
		{ Transform2D(), "looking_at", { Vector2(0, 3) }, Transform2D(0, 1, -1, 0, 0, 0), 1e-6 },
	};
	for (const XformCallCase &c : cases) {
		expect_call(c);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinTransformMethodsTest, Transform2DDegenerateInputGivesValuesWithoutMessages) {
	// A singular basis: infinities or NaN, no report.
	const Variant singular = call_through_entries(Transform2D(1, 0, 2, 0, 0, 0), "affine_inverse", {});
	EXPECT_FALSE(Transform2D(singular).is_finite());
	// The local rotation computes the origin as o + x*0 + y*0.
	const Transform2D turned = call_through_entries(Transform2D(INFINITY, 0, 0, 1, 0, 0), "rotated_local", { 0.5 });
	EXPECT_TRUE(std::isnan(turned.columns[2].x));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinTransformMethodsTest, BasisCallsByName) {
	const double pi = 3.14159265358979323846;
	const Basis m(1, 2, 3, 4, 5, 6, 7, 8, 10);
	const Basis zero_column(1, 0, 0, 0, 0, 0, 0, 0, 1);
	const Vector3 euler(0.1f, 0.2f, 0.3f);
	const XformCallCase cases[] = {
		{ Basis(), "from_scale", { Vector3(2, 3, 4) }, Basis(2, 0, 0, 0, 3, 0, 0, 0, 4) },
		{ Basis::from_scale(Vector3(2, 3, 4)), "determinant", {}, 24.0 },
		{ Basis::from_scale(Vector3(2, 3, 4)), "get_scale", {}, Vector3(2, 3, 4) },
		// A mirrored basis: every scale component takes the sign of det.
		{ Basis::from_scale(Vector3(1, 1, -1)), "get_scale", {}, Vector3(-1, -1, -1) },
		{ Basis::from_scale(Vector3(1, 1, -1)), "determinant", {}, -1.0 },
		{ zero_column, "get_scale", {}, Vector3(0, 0, 0) },
		{ m, "determinant", {}, -3.0 },
		{ m, "inverse", {}, Basis(-2.0f / 3, -4.0f / 3, 1, -2.0f / 3, 11.0f / 3, -2, 1, -2, 1), 1e-5 },
		{ m, "transposed", {}, Basis(1, 4, 7, 2, 5, 8, 3, 6, 10) },
		// scaled multiplies the rows, scaled_local the columns.
		{ m, "scaled", { Vector3(1, 10, 100) }, Basis(1, 2, 3, 40, 50, 60, 700, 800, 1000) },
		{ m, "scaled_local", { Vector3(1, 10, 100) }, Basis(1, 20, 300, 4, 50, 600, 7, 80, 1000) },
		// The column products, not the rows.
		{ m, "tdotx", { Vector3(1, 0, 0) }, 1.0 },
		{ m, "tdotx", { Vector3(0, 1, 0) }, 4.0 },
		{ m, "tdoty", { Vector3(0, 0, 1) }, 8.0 },
		{ m, "tdotz", { Vector3(1, 0, 0) }, 3.0 },
		{ m, "tdotz", { Vector3(1, 1, 1) }, 19.0 },
		{ Basis(), "rotated", { Vector3(0, 0, 1), pi / 2 }, Basis(0, -1, 0, 1, 0, 0, 0, 0, 1), 1e-6 },
		{ Basis::from_scale(Vector3(2, 3, 4)), "orthonormalized", {}, Basis() },
		{ Basis(), "slerp", { Basis(Vector3(0, 0, 1), float(pi / 2)), 0.5 }, Basis(Vector3(0, 0, 1), float(pi / 4)), 1e-6 },
		{ Basis(Vector3(0, 1, 0), float(pi / 2)).scaled(Vector3(2, 2, 2)), "get_rotation_quaternion", {}, Quaternion(0, 0.70710678f, 0, 0.70710678f), 1e-6 },
		{ Basis(Vector3(0, 1, 0), 1.0f).scaled(Vector3(3, 3, 3)), "is_conformal", {}, true },
		{ Basis::from_scale(Vector3(1, 2, 1)), "is_conformal", {}, false },
		{ Basis(), "is_orthonormal", {}, true },
		{ Basis::from_scale(Vector3(2, 2, 2)), "is_orthonormal", {}, false },
		{ m, "is_equal_approx", { Basis(1, 2, 3, 4, 5, 6, 7, 8, 10.000001f) }, true },
		{ m, "is_equal_approx", { Basis(1, 2, 3, 4, 5, 6, 7, 8, 10.1f) }, false },
		// A Basis argument may come as a Quaternion.
		{ Basis(), "is_equal_approx", { Quaternion() }, true },
		{ m, "is_finite", {}, true },
		{ Basis(1, 0, 0, 0, INFINITY, 0, 0, 0, 1), "is_finite", {}, false },
		// The default order is YXZ (2).
		{ Basis(), "from_euler", { euler }, Basis::from_euler(euler, EULER_ORDER_YXZ) },
		{ Basis(), "from_euler", { euler, int64_t(0) }, Basis::from_euler(euler, EULER_ORDER_XYZ) },
		{ Basis::from_euler(euler, EULER_ORDER_YXZ), "get_euler", {}, euler, 1e-6 },
		{ Basis::from_euler(euler, EULER_ORDER_ZYX), "get_euler", { int64_t(5) }, euler, 1e-6 },
		// Only the low 32 bits of the order are read.
		{ Basis::from_euler(euler, EULER_ORDER_YXZ), "get_euler", { int64_t(0x100000002LL) }, euler, 1e-6 },
		{ Basis(), "looking_at", { Vector3(0, 0, -1) }, Basis() },
		{ Basis(), "looking_at", { Vector3(0, 0, -1), Vector3(0, 1, 0), true }, Basis(-1, 0, 0, 0, 1, 0, 0, 0, -1) },
		{ Basis(), "looking_at", { Vector3(1, 0, 0), Vector3(0, 0, 1) }, Basis(0, 0, -1, -1, 0, 0, 0, 1, 0) },
	};
	for (const XformCallCase &c : cases) {
		expect_call(c);
	}
	EXPECT_EQ(take_err(), "");

	// A zero column: the inverse is not finite, and nothing is reported.
	EXPECT_FALSE(Basis(call_through_entries(zero_column, "inverse", {})).is_finite());
	// The axis is taken as given: a non-unit one gives no pure rotation.
	EXPECT_FALSE(Basis(call_through_entries(Basis(), "rotated", { Vector3(0, 0, 2), pi / 2 })).is_orthonormal());
	// transposed and inverse agree on a rotation.
	const Basis rotation = Basis::from_euler(euler);
	EXPECT_TRUE(Basis(call_through_entries(rotation, "transposed", {})).is_equal_approx(call_through_entries(rotation, "inverse", {})));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinTransformMethodsTest, BasisReportsBadOrdersAndColinearTargets) {
	const struct {
		Variant base;
		const char *method;
		std::vector<Variant> args;
		Variant expected;
		const char *first_report_line;
		const char *reporter;
	} cases[] = {
		{ Basis(), "from_euler", { Vector3(1, 2, 3), int64_t(6) }, Basis(), "ERROR: Invalid Euler order parameter.", "   at: set_euler (core/math/basis.cpp:" },
		{ Basis(), "get_euler", { int64_t(-1) }, Vector3(0, 0, 0), "ERROR: Invalid parameter for get_euler(order)", "   at: get_euler (core/math/basis.cpp:" },
		{ Basis(), "looking_at", { Vector3(0, 2, 0) }, Variant(), "WARNING: Target and up vectors are colinear. This is not advised as it may cause unwanted rotation around local Z axis.", "   at: looking_at (core/math/basis.cpp:" },
		{ Transform3D(), "looking_at", { Vector3(0, 5, 0) }, Variant(), "WARNING: Target and up vectors are colinear. This is not advised as it may cause unwanted rotation around local Z axis.", "   at: looking_at (core/math/basis.cpp:" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.method);
		const Variant result = call_through_entries(c.base, c.method, c.args);
		if (c.expected.get_type() != Variant::NIL) {
			EXPECT_TRUE(result.deep_equal(c.expected)) << text_of(result);
		} else {
			EXPECT_EQ(result.get_type(), c.base.get_type() == Variant::BASIS ? Variant::BASIS : Variant::TRANSFORM3D);
		}
		// The call entry and, with exact arguments, the two others each report once.
		const std::string err = take_err();
		EXPECT_EQ(first_line(err), c.first_report_line);
		const size_t at = err.find('\n') + 1;
		EXPECT_EQ(err.substr(at, strlen(c.reporter)), c.reporter);
	}
}

TEST_F(BuiltinTransformMethodsTest, Transform3DCallsByName) {
	const double pi = 3.14159265358979323846;
	const Basis diag2 = Basis::from_scale(Vector3(2, 2, 2));
	const Basis half = Basis::from_scale(Vector3(0.5f, 0.5f, 0.5f));
	// A rotation times a scale, so interpolation can take it apart exactly.
	const Transform3D general(Basis(Vector3(0, 1, 0), 0.5f).scaled_local(Vector3(1, 2, 3)), Vector3(1, 2, 3));
	const XformCallCase cases[] = {
		{ Transform3D(diag2, Vector3(2, 0, 0)), "inverse", {}, Transform3D(diag2, Vector3(-4, 0, 0)) },
		{ Transform3D(diag2, Vector3(2, 0, 0)), "affine_inverse", {}, Transform3D(half, Vector3(-1, 0, 0)) },
		{ Transform3D(Basis(), Vector3(1, 2, 3)), "scaled", { Vector3(2, 2, 2) }, Transform3D(diag2, Vector3(2, 4, 6)) },
		{ Transform3D(Basis(), Vector3(1, 2, 3)), "scaled_local", { Vector3(2, 2, 2) }, Transform3D(diag2, Vector3(1, 2, 3)) },
		{ Transform3D(diag2), "translated", { Vector3(1, 0, 0) }, Transform3D(diag2, Vector3(1, 0, 0)) },
		{ Transform3D(diag2), "translated_local", { Vector3(1, 0, 0) }, Transform3D(diag2, Vector3(2, 0, 0)) },
		{ Transform3D(Basis(), Vector3(1, 0, 0)), "rotated", { Vector3(0, 0, 1), pi / 2 }, Transform3D(Basis(0, -1, 0, 1, 0, 0, 0, 0, 1), Vector3(0, 1, 0)), 1e-6 },
		{ Transform3D(Basis(), Vector3(1, 0, 0)), "rotated_local", { Vector3(0, 0, 1), pi / 2 }, Transform3D(Basis(0, -1, 0, 1, 0, 0, 0, 0, 1), Vector3(1, 0, 0)), 1e-6 },
		{ Transform3D(Basis::from_scale(Vector3(2, 3, 4)), Vector3(1, 1, 1)), "orthonormalized", {}, Transform3D(Basis(), Vector3(1, 1, 1)) },
		{ Transform3D(), "looking_at", { Vector3(0, 0, -1) }, Transform3D() },
		{ Transform3D(), "looking_at", { Vector3(0, 0, -1), Vector3(0, 1, 0), true }, Transform3D(Basis(-1, 0, 0, 0, 1, 0, 0, 0, -1)) },
		// The direction is taken from the origin; the origin stays.
		{ Transform3D(Basis(), Vector3(0, 0, 5)), "looking_at", { Vector3(0, 0, 10) }, Transform3D(Basis(-1, 0, 0, 0, 1, 0, 0, 0, -1), Vector3(0, 0, 5)) },
		{ general, "interpolate_with", { Transform3D(), 0.0 }, general, 1e-6 },
		// Weights outside 0..1 extrapolate.
		{ Transform3D(), "interpolate_with", { Transform3D(Basis(), Vector3(2, 0, 0)), 1.5 }, Transform3D(Basis(), Vector3(3, 0, 0)), 1e-6 },
		{ general, "is_equal_approx", { Transform3D(general.basis, Vector3(1, 2, 3.000001f)) }, true },
		{ general, "is_equal_approx", { Transform3D(general.basis, Vector3(1, 2, 3.1f)) }, false },
		{ general, "is_equal_approx", { Transform3D(diag2, Vector3(1, 2, 3)) }, false },
		// A Transform3D argument may come as a Basis.
		{ Transform3D(), "is_equal_approx", { Basis() }, true },
		{ general, "is_finite", {}, true },
	};
	for (const XformCallCase &c : cases) {
		expect_call(c);
	}
	// Any one of the twelve floats not finite.
	for (int i = 0; i < 12; i++) {
		SCOPED_TRACE(i);
		Transform3D t = general;
		real_t *floats = i < 9 ? &t.basis.rows[i / 3][i % 3] : &t.origin[i - 9];
		*floats = i % 2 ? INFINITY : NAN;
		expect_call({ t, "is_finite", {}, false });
	}
	EXPECT_EQ(take_err(), "");
}

} // namespace builtin_xform_test

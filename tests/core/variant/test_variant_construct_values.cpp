// What the constructors compute, through their call, validated and pointer
// forms, and the pointer destructors.

#include "core/variant/variant_construct.h"

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/math_defs.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Runs the call form of one constructor, chosen by index, on the target; the
// record starts as given so tests can see whether the form wrote it.
Callable::CallError call_form(Variant::Type p_type, int p_constructor, Variant &r_target, const std::vector<Variant> &p_args, Callable::CallError p_error = Callable::CallError()) {
	const ConstructorRecord *record = variant_construct_get_record(p_type, p_constructor);
	EXPECT_NE(record, nullptr);
	std::vector<const Variant *> pointers;
	for (const Variant &arg : p_args) {
		pointers.push_back(&arg);
	}
	if (record) {
		record->construct(r_target, pointers.data(), p_error);
	}
	return p_error;
}

Variant call_result(Variant::Type p_type, int p_constructor, const std::vector<Variant> &p_args) {
	Variant target;
	call_form(p_type, p_constructor, target, p_args);
	return target;
}

Variant validated_result(Variant::Type p_type, int p_constructor, const std::vector<Variant> &p_args, Variant p_target = Variant()) {
	std::vector<const Variant *> pointers;
	for (const Variant &arg : p_args) {
		pointers.push_back(&arg);
	}
	Variant::get_validated_constructor(p_type, p_constructor)(&p_target, pointers.data());
	return p_target;
}

// Runs the pointer form into fresh storage and returns the native value.
template <typename R>
R ptr_result(Variant::Type p_type, int p_constructor, std::vector<const void *> p_args) {
	alignas(R) unsigned char storage[sizeof(R)];
	Variant::get_ptr_constructor(p_type, p_constructor)(storage, p_args.data());
	R *value = reinterpret_cast<R *>(storage);
	R result = *value;
	value->~R();
	return result;
}

// The same value through all three forms, with the pointer form reading the
// given native arguments.
template <typename R>
void expect_all_forms(Variant::Type p_type, int p_constructor, const std::vector<Variant> &p_args, const std::vector<const void *> &p_native, const R &p_expected) {
	EXPECT_EQ(call_result(p_type, p_constructor, p_args), Variant(p_expected)) << "call form";
	EXPECT_EQ(validated_result(p_type, p_constructor, p_args), Variant(p_expected)) << "validated form";
	EXPECT_EQ(ptr_result<R>(p_type, p_constructor, p_native), p_expected) << "pointer form";
}

} // namespace

TEST(VariantConstructScalar, BoolFromNumbers) {
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double negative_zero = -0.0;
	expect_all_forms<bool>(Variant::BOOL, 3, { nan }, { &nan }, true);
	expect_all_forms<bool>(Variant::BOOL, 3, { negative_zero }, { &negative_zero }, false);
	const int64_t seven = 7;
	expect_all_forms<bool>(Variant::BOOL, 2, { seven }, { &seven }, true);
	// The native bool is a byte: any non-zero byte reads as true, and the
	// result is written as 1.
	const uint8_t two = 2;
	alignas(8) uint8_t out = 0xff;
	const void *args[1] = { &two };
	Variant::get_ptr_constructor(Variant::BOOL, 1)(&out, args);
	EXPECT_EQ(out, 1);
}

TEST(VariantConstructScalar, IntFromFloatTruncatesAndSaturates) {
	const double values[5] = { -2.7, std::numeric_limits<double>::quiet_NaN(), 1e300, -std::numeric_limits<double>::infinity(), 9223372036854775807.0 };
	const int64_t expected[5] = { -2, 0, INT64_MAX, INT64_MIN, INT64_MAX };
	for (int i = 0; i < 5; i++) {
		expect_all_forms<int64_t>(Variant::INT, 2, { values[i] }, { &values[i] }, expected[i]);
	}
	// The copy constructor's call form converts what the strict rules admit.
	EXPECT_EQ(call_result(Variant::INT, 1, { 3.99 }), Variant(3));
	EXPECT_EQ(call_result(Variant::INT, 1, { true }), Variant(1));
	EXPECT_EQ(call_result(Variant::INT, 3, { false }), Variant(0));
	const int64_t big = 9007199254740993;
	expect_all_forms<double>(Variant::FLOAT, 2, { big }, { &big }, 9007199254740992.0);
}

TEST(VariantConstructScalar, NumbersFromText) {
	EXPECT_EQ(call_result(Variant::INT, 4, { "12.9" }), Variant(12));
	EXPECT_EQ(call_result(Variant::INT, 4, { "" }), Variant(0));
	EXPECT_EQ(call_result(Variant::INT, 4, { StringName("7") }), Variant(7));
	EXPECT_EQ(call_result(Variant::FLOAT, 4, { "" }), Variant(0.0));
	EXPECT_EQ(call_result(Variant::FLOAT, 4, { "2.5" }), Variant(2.5));
	const String text = "-40";
	expect_all_forms<int64_t>(Variant::INT, 4, { text }, { &text }, -40);
	expect_all_forms<double>(Variant::FLOAT, 4, { text }, { &text }, -40.0);
	// Success leaves the record as its creator set it.
	Variant target;
	Callable::CallError preset;
	preset.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
	EXPECT_EQ(call_form(Variant::INT, 4, target, { "1" }, preset).error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	// A NodePath is admitted for String by the strict rules but refused here.
	target = "kept";
	for (Variant::Type type : { Variant::INT, Variant::FLOAT }) {
		Callable::CallError error = call_form(type, 4, target, { NodePath("a") });
		EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
		EXPECT_EQ(error.arg_index, 0);
		EXPECT_EQ(error.expected, Variant::STRING);
		EXPECT_EQ(target, Variant("kept"));
	}
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::INT, 2, 0), Variant::FLOAT);
}

using VariantConstructNilTest = CaptureTest;

TEST_F(VariantConstructNilTest, NilConstructors) {
	Variant target = "text";
	Callable::CallError error = call_form(Variant::NIL, 1, target, { 1 });
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
	EXPECT_EQ(error.arg_index, 0);
	EXPECT_EQ(error.expected, Variant::NIL);
	EXPECT_EQ(target, Variant("text"));
	EXPECT_EQ(call_form(Variant::NIL, 1, target, { Variant() }).error, Callable::CallError::CALL_OK);
	EXPECT_EQ(target.get_type(), Variant::NIL);
	EXPECT_EQ(validated_result(Variant::NIL, 0, {}, "text").get_type(), Variant::NIL);

	// There is no native Nil to build in place: the storage stays as it was.
	uint64_t storage = 0x1234;
	Variant::get_ptr_constructor(Variant::NIL, 0)(&storage, nullptr);
	EXPECT_EQ(storage, 0x1234u);
	EXPECT_EQ(single_report(take_err(), "ptr_construct", "core/variant/variant_construct_scalar.cpp"), "ERROR: Cannot ptrcall nil constructor");
	// Nil(from: Nil) writes a whole Nil Variant.
	const Variant any = 5;
	EXPECT_EQ(ptr_result<Variant>(Variant::NIL, 1, { &any }).get_type(), Variant::NIL);
}

TEST(VariantConstructScalar, TextsNamesAndPaths) {
	EXPECT_EQ(call_result(Variant::STRING, 2, { StringName() }), Variant(String()));
	const NodePath path("/a/b:c");
	expect_all_forms<String>(Variant::STRING, 3, { path }, { &path }, "/a/b:c");
	// The copy constructor stores the text of what it is given.
	EXPECT_EQ(call_result(Variant::STRING, 1, { path }), Variant("/a/b:c"));
	const String name_text = "some_name";
	expect_all_forms<StringName>(Variant::STRING_NAME, 2, { name_text }, { &name_text }, StringName("some_name"));
	expect_all_forms<NodePath>(Variant::NODE_PATH, 2, { name_text }, { &name_text }, NodePath("some_name"));

	// The pointer form builds into raw storage and releases nothing: here the
	// storage holds an uncounted copy of a live String's handle, which must
	// survive untouched.
	String live = "live text";
	alignas(String) unsigned char storage[sizeof(String)];
	memcpy(storage, &live, sizeof(String));
	Variant::get_ptr_constructor(Variant::STRING, 0)(storage, nullptr);
	EXPECT_TRUE(reinterpret_cast<String *>(storage)->is_empty());
	EXPECT_EQ(live, "live text");
}

TEST(VariantConstructScalar, RidFromANullObjectIsZero) {
	EXPECT_EQ(call_result(Variant::RID, 1, { Variant((Object *)nullptr) }), Variant(::RID()));
	const ::RID rid = ::RID::from_uint64(42);
	expect_all_forms<::RID>(Variant::RID, 1, { rid }, { &rid }, rid);
}

TEST(VariantConstructVector, ConversionsBetweenTwins) {
	const Vector2 v2(-1.7f, 2.9f);
	expect_all_forms<Vector2i>(Variant::VECTOR2I, 2, { v2 }, { &v2 }, Vector2i(-1, 2));
	// Out-of-range and NaN components saturate or give 0.
	const Vector2 wild(std::numeric_limits<float>::quiet_NaN(), -1e20f);
	expect_all_forms<Vector2i>(Variant::VECTOR2I, 2, { wild }, { &wild }, Vector2i(0, INT32_MIN));
	const Rect2 rect(Vector2(0.5f, -0.5f), Vector2(1.9f, 1.9f));
	expect_all_forms<Rect2i>(Variant::RECT2I, 2, { rect }, { &rect }, Rect2i(0, 0, 1, 1));
	const Vector3i v3i(16777217, 0, -3);
	expect_all_forms<Vector3>(Variant::VECTOR3, 2, { v3i }, { &v3i }, Vector3(16777216, 0, -3));
	const Vector4 v4(1.5f, -2.5f, 1e10f, 0);
	expect_all_forms<Vector4i>(Variant::VECTOR4I, 2, { v4 }, { &v4 }, Vector4i(1, -2, INT32_MAX, 0));
	// The copy constructor's call form also takes the twin.
	EXPECT_EQ(call_result(Variant::VECTOR2, 1, { Vector2i(3, -4) }), Variant(Vector2(3, -4)));
	EXPECT_EQ(call_result(Variant::RECT2I, 1, { Rect2(1.9f, 0, 0, 0) }), Variant(Rect2i(1, 0, 0, 0)));
}

TEST(VariantConstructVector, ComponentsAreNarrowed) {
	const int64_t x = 4294967297, y = 2147483648;
	expect_all_forms<Vector2i>(Variant::VECTOR2I, 3, { x, y }, { &x, &y }, Vector2i(1, INT32_MIN));
	// Ints and bools reach float arguments through the call form.
	EXPECT_EQ(call_result(Variant::VECTOR2, 3, { 1, 2 }), Variant(Vector2(1, 2)));
	EXPECT_EQ(call_result(Variant::VECTOR2, 3, { true, 0.25 }), Variant(Vector2(1, 0.25)));
	const double a = 1, b = 2, w = -3, h = 4;
	expect_all_forms<Rect2>(Variant::RECT2, 4, { a, b, w, h }, { &a, &b, &w, &h }, Rect2(1, 2, -3, 4));
	const Vector2i pos(1, 2), size(-3, 4);
	expect_all_forms<Rect2i>(Variant::RECT2I, 3, { pos, size }, { &pos, &size }, Rect2i(1, 2, -3, 4));
	const double third = 1.0 / 3.0;
	expect_all_forms<Vector4>(Variant::VECTOR4, 3, { third, a, b, w }, { &third, &a, &b, &w }, Vector4(1.0f / 3.0f, 1, 2, -3));
	const int64_t i1 = 1, i2 = -2, i3 = 3;
	expect_all_forms<Vector3i>(Variant::VECTOR3I, 3, { i1, i2, i3 }, { &i1, &i2, &i3 }, Vector3i(1, -2, 3));
}

TEST(VariantConstructVector, ATargetOfTheTypeIsOverwritten) {
	Variant target = Vector3(1, 2, 3);
	Callable::CallError error;
	error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	EXPECT_EQ(call_form(Variant::VECTOR3, 0, target, {}, error).error, Callable::CallError::CALL_OK);
	EXPECT_EQ(target, Variant(Vector3()));
	// A pooled type keeps its block and ends as the default.
	target = Transform3D(Basis(), Vector3(1, 2, 3));
	const void *block = VariantInternal::get_ptr<Transform3D>(&target);
	call_form(Variant::TRANSFORM3D, 0, target, {});
	EXPECT_EQ(VariantInternal::get_ptr<Transform3D>(&target), block);
	EXPECT_EQ(target, Variant(Transform3D()));
	// A target of another type is released and retagged.
	target = "text";
	EXPECT_EQ(validated_result(Variant::BASIS, 0, {}, target), Variant(Basis()));
}

TEST(VariantConstructMath, Transform2D) {
	const double zero = 0, half_pi = Math_PI / 2;
	const Vector2 position(3, 4), scale(2, 3);
	expect_all_forms<Transform2D>(Variant::TRANSFORM2D, 2, { zero, position }, { &zero, &position }, Transform2D(Vector2(1, 0), Vector2(0, 1), Vector2(3, 4)));
	const Transform2D turned = ptr_result<Transform2D>(Variant::TRANSFORM2D, 2, { &half_pi, &position });
	EXPECT_NEAR(turned.columns[0].x, 0, 1e-6);
	EXPECT_FLOAT_EQ(turned.columns[0].y, 1);
	EXPECT_FLOAT_EQ(turned.columns[1].x, -1);
	expect_all_forms<Transform2D>(Variant::TRANSFORM2D, 3, { zero, scale, zero, position }, { &zero, &scale, &zero, &position }, Transform2D(Vector2(2, 0), Vector2(0, 3), Vector2(3, 4)));
	// The copy constructor's call form reads a Transform3D's 2D part.
	const Transform3D t3(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(10, 11, 12));
	EXPECT_EQ(call_result(Variant::TRANSFORM2D, 1, { t3 }), Variant(Transform2D(Vector2(1, 4), Vector2(2, 5), Vector2(10, 11))));
}

TEST(VariantConstructMath, Planes) {
	const Vector3 o(0, 0, 0), x(1, 0, 0), y(0, 1, 0);
	expect_all_forms<Plane>(Variant::PLANE, 5, { o, x, y }, { &o, &x, &y }, Plane(Vector3(0, 0, -1), 0));
	expect_all_forms<Plane>(Variant::PLANE, 5, { x, x, x }, { &x, &x, &x }, Plane(Vector3(), 0));
	const Vector3 normal(0, 2, 0), point(0, 3, 0);
	expect_all_forms<Plane>(Variant::PLANE, 4, { normal, point }, { &normal, &point }, Plane(normal, 6));
	expect_all_forms<Plane>(Variant::PLANE, 2, { normal }, { &normal }, Plane(normal, 0));
	const double a = 1, b = 2, c = 3, d = 4;
	expect_all_forms<Plane>(Variant::PLANE, 6, { a, b, c, d }, { &a, &b, &c, &d }, Plane(1, 2, 3, 4));
}

TEST(VariantConstructMath, Quaternions) {
	const Vector3 zero_axis, y_axis(0, 2, 0);
	const double pi = Math_PI;
	expect_all_forms<Quaternion>(Variant::QUATERNION, 3, { zero_axis, pi }, { &zero_axis, &pi }, Quaternion(0, 0, 0, 0));
	const Quaternion turn = ptr_result<Quaternion>(Variant::QUATERNION, 3, { &y_axis, &pi });
	EXPECT_NEAR(turn.x, 0, 1e-6);
	EXPECT_FLOAT_EQ(turn.y, 1);
	EXPECT_NEAR(turn.w, 0, 1e-6);
	const Vector3 x(1, 0, 0), minus_x(-1, 0, 0);
	expect_all_forms<Quaternion>(Variant::QUATERNION, 4, { x, x }, { &x, &x }, Quaternion());
	const Quaternion half = ptr_result<Quaternion>(Variant::QUATERNION, 4, { &x, &minus_x });
	EXPECT_EQ(half.w, 0);
	EXPECT_EQ(half.x, 0);
	EXPECT_FLOAT_EQ(half.y * half.y + half.z * half.z, 1);
	// From a basis, and from a Basis through the copy constructor.
	const Basis rotation(Vector3(0, 0, 1), Math_PI / 2);
	const Quaternion expected(rotation);
	expect_all_forms<Quaternion>(Variant::QUATERNION, 2, { rotation }, { &rotation }, expected);
	EXPECT_EQ(call_result(Variant::QUATERNION, 1, { rotation }), Variant(expected));
}

TEST(VariantConstructMath, BasesTransformsAndProjections) {
	const Vector3 a(1, 2, 3), b(4, 5, 6), c(7, 8, 9), origin(10, 11, 12);
	expect_all_forms<Basis>(Variant::BASIS, 4, { a, b, c }, { &a, &b, &c }, Basis(1, 4, 7, 2, 5, 8, 3, 6, 9));
	expect_all_forms<Transform3D>(Variant::TRANSFORM3D, 3, { a, b, c, origin }, { &a, &b, &c, &origin }, Transform3D(Basis(1, 4, 7, 2, 5, 8, 3, 6, 9), origin));
	const Quaternion q(0, 0, 0, 1);
	expect_all_forms<Basis>(Variant::BASIS, 2, { q }, { &q }, Basis());
	const Transform3D moved(Basis(), Vector3(1, 2, 3));
	const Projection projection(moved);
	EXPECT_EQ(projection.columns[3], Vector4(1, 2, 3, 1));
	EXPECT_EQ(projection.columns[0].w, 0);
	expect_all_forms<Projection>(Variant::PROJECTION, 2, { moved }, { &moved }, projection);
	expect_all_forms<Transform3D>(Variant::TRANSFORM3D, 4, { projection }, { &projection }, moved);
	const Projection columns(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12), Vector4(13, 14, 15, 16));
	expect_all_forms<Transform3D>(Variant::TRANSFORM3D, 4, { columns }, { &columns }, Transform3D(Vector3(1, 2, 3), Vector3(5, 6, 7), Vector3(9, 10, 11), Vector3(13, 14, 15)));
	const Basis basis(1, 2, 3, 4, 5, 6, 7, 8, 9);
	expect_all_forms<Transform3D>(Variant::TRANSFORM3D, 2, { basis, origin }, { &basis, &origin }, Transform3D(basis, origin));
	const Vector3 pos(1, 2, 3), size(-4, 5, 6);
	expect_all_forms<::AABB>(Variant::AABB, 2, { pos, size }, { &pos, &size }, ::AABB(pos, size));
	// Only an AABB reaches the AABB copy constructor; anything else is zero.
	EXPECT_EQ(call_result(Variant::AABB, 1, { 5 }), Variant(::AABB()));
}

using VariantConstructColorTest = CaptureTest;

TEST_F(VariantConstructColorTest, Colors) {
	EXPECT_EQ(call_result(Variant::COLOR, 1, { (int64_t)0xFF8000FF }), Variant(Color(1, 128.0f / 255.0f, 0, 1)));
	const double r = 0.25, g = 0.5, b = 0.75, alpha = 0.5;
	expect_all_forms<Color>(Variant::COLOR, 3, { r, g, b }, { &r, &g, &b }, Color(0.25f, 0.5f, 0.75f, 1));
	const Color base(0.1f, 0.2f, 0.3f, 0.4f);
	expect_all_forms<Color>(Variant::COLOR, 2, { base, alpha }, { &base, &alpha }, Color(0.1f, 0.2f, 0.3f, 0.5f));
	const String code = "#ff0000";
	expect_all_forms<Color>(Variant::COLOR, 5, { code }, { &code }, Color(1, 0, 0, 1));
	const String name = "blue";
	expect_all_forms<Color>(Variant::COLOR, 6, { name, alpha }, { &name, &alpha }, Color(0, 0, 1, 0.5f));
	EXPECT_EQ(take_err(), "");
	// An unknown name is reported by the colour lookup and gives black with
	// the given alpha.
	EXPECT_EQ(call_result(Variant::COLOR, 6, { "no such colour", 0.5 }), Variant(Color(0, 0, 0, 0.5f)));
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Invalid color name: no such colour.");
}

TEST(VariantConstructObject, Objects) {
	RefCounted *counted = memnew(RefCounted);
	{
		const Variant holder(counted);
		EXPECT_EQ(counted->get_reference_count(), 1);
		Variant target = 3;
		EXPECT_EQ(call_form(Variant::OBJECT, 1, target, { holder }).error, Callable::CallError::CALL_OK);
		EXPECT_EQ(target.get_validated_object(), counted);
		EXPECT_EQ(counted->get_reference_count(), 2);
		EXPECT_EQ(validated_result(Variant::OBJECT, 1, { holder }).get_validated_object(), counted);
		EXPECT_EQ(counted->get_reference_count(), 2);
		// Object() releases the reference the target held.
		call_form(Variant::OBJECT, 0, target, {});
		EXPECT_EQ(target.get_type(), Variant::OBJECT);
		EXPECT_EQ(target.get_validated_object(), nullptr);
		EXPECT_EQ(counted->get_reference_count(), 1);

		// The pointer forms work on object pointers.
		Object *native = counted;
		EXPECT_EQ(ptr_result<Object *>(Variant::OBJECT, 1, { &native }), counted);
		EXPECT_EQ(ptr_result<Object *>(Variant::OBJECT, 1, { nullptr }), nullptr);
		EXPECT_EQ(ptr_result<Object *>(Variant::OBJECT, 2, { &native }), nullptr);
	}

	// Nil gives the null Object; another type leaves the target Nil.
	Variant target = 3;
	EXPECT_EQ(call_form(Variant::OBJECT, 1, target, { Variant() }).error, Callable::CallError::CALL_OK);
	EXPECT_EQ(target.get_type(), Variant::OBJECT);
	Callable::CallError error = call_form(Variant::OBJECT, 1, target, { 1 });
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
	EXPECT_EQ(error.arg_index, 0);
	EXPECT_EQ(error.expected, Variant::OBJECT);
	EXPECT_EQ(target.get_type(), Variant::NIL);
	// Object(from: Nil) writes the null Object, error or not.
	target = 3;
	error = call_form(Variant::OBJECT, 2, target, { 1.5 });
	EXPECT_EQ(error.expected, Variant::NIL);
	EXPECT_EQ(target.get_type(), Variant::OBJECT);
}

using VariantConstructCallableTest = CaptureTest;

TEST_F(VariantConstructCallableTest, CallablesAndSignals) {
	Object *object = memnew(Object);
	const Variant held(object);
	// A Nil object gives id 0 and no message.
	Variant target = call_result(Variant::CALLABLE, 2, { Variant(), "method" });
	EXPECT_EQ(target.get_type(), Variant::CALLABLE);
	EXPECT_EQ(target.operator Callable().get_object_id(), ObjectID());
	EXPECT_EQ(target.operator Callable().get_method(), StringName("method"));
	EXPECT_EQ(take_err(), "");
	// A String name is interned; the object's id is taken as stored.
	const Callable expected(object, StringName("method"));
	EXPECT_EQ(call_result(Variant::CALLABLE, 2, { held, "method" }), Variant(expected));
	EXPECT_EQ(validated_result(Variant::CALLABLE, 2, { held, StringName("method") }), Variant(expected));
	const StringName method("method");
	Object *native = object;
	EXPECT_EQ(ptr_result<Callable>(Variant::CALLABLE, 2, { &native, &method }), expected);

	// An empty name is refused by Callable itself; the record keeps its code.
	Callable::CallError preset;
	preset.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGS;
	EXPECT_EQ(call_form(Variant::CALLABLE, 2, target, { held, StringName() }, preset).error, Callable::CallError::CALL_ERROR_TOO_MANY_ARGS);
	EXPECT_TRUE(target.operator Callable().is_null());
	EXPECT_EQ(single_report(take_err(), "Callable", "core/variant/callable.cpp"), "ERROR: Method argument to Callable constructor must be a non-empty string.");
	// Wrong argument types leave the target as it was.
	target = 5;
	Callable::CallError error = call_form(Variant::CALLABLE, 2, target, { held, 1 });
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
	EXPECT_EQ(error.arg_index, 1);
	EXPECT_EQ(error.expected, Variant::STRING_NAME);
	error = call_form(Variant::SIGNAL, 2, target, { 1, "name" });
	EXPECT_EQ(error.arg_index, 0);
	EXPECT_EQ(error.expected, Variant::OBJECT);
	EXPECT_EQ(target, Variant(5));
	// The pointer form refuses a null object, testing the name first.
	Object *null_object = nullptr;
	const StringName empty;
	EXPECT_TRUE(ptr_result<Callable>(Variant::CALLABLE, 2, { &null_object, &empty }).is_null());
	EXPECT_EQ(single_report(take_err(), "Callable", "core/variant/callable.cpp"), "ERROR: Method argument to Callable constructor must be a non-empty string.");

	// Signals accept an empty name and a Nil object without a message.
	target = call_result(Variant::SIGNAL, 2, { Variant(), StringName() });
	EXPECT_EQ(target, Variant(Signal()));
	EXPECT_EQ(call_result(Variant::SIGNAL, 2, { held, "changed" }), Variant(Signal(object, StringName("changed"))));
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(ptr_result<Signal>(Variant::SIGNAL, 2, { &null_object, &method }), Signal());
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Object argument to Signal constructor must be non-null.");
	memdelete(object);
}

TEST(VariantConstructContainer, DictionariesAndArraysAreNewOrShared) {
	Dictionary shared;
	shared[1] = 2;
	Variant target = shared;
	call_form(Variant::DICTIONARY, 0, target, {});
	EXPECT_EQ(shared.size(), 1);
	EXPECT_EQ(target.operator Dictionary().size(), 0);

	Array array;
	target = call_result(Variant::ARRAY, 1, { array });
	target.operator Array().push_back(1);
	EXPECT_EQ(array.size(), 1);
	Array from_validated = validated_result(Variant::ARRAY, 1, { array });
	from_validated.push_back(2);
	EXPECT_EQ(array.size(), 2);

	PackedInt32Array ints;
	ints.push_back(7);
	EXPECT_EQ(call_result(Variant::ARRAY, 1, { ints }), Variant(Array({ 7 })));
}

using VariantConstructTypedTest = CaptureTest;

TEST_F(VariantConstructTypedTest, TypedArrays) {
	const StringName none;
	Variant target = call_result(Variant::ARRAY, 2, { Array({ 1.5 }), (int64_t)Variant::INT, none, Variant() });
	Array typed = target;
	EXPECT_EQ(typed.get_typed_builtin(), (uint32_t)Variant::INT);
	EXPECT_EQ(typed, Array({ 1 }));
	// A type number keeps its low 32 bits.
	typed = call_result(Variant::ARRAY, 2, { Array(), (int64_t)0x100000000 + Variant::FLOAT, none, Variant() });
	EXPECT_EQ(typed.get_typed_builtin(), (uint32_t)Variant::FLOAT);

	target = call_result(Variant::ARRAY, 2, { Array({ 1, "two" }), (int64_t)Variant::INT, "", Variant() });
	typed = target;
	EXPECT_TRUE(typed.is_empty());
	EXPECT_EQ(typed.get_typed_builtin(), (uint32_t)Variant::INT);
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Unable to convert array index 1 from 'String' to 'int'.");

	target = call_result(Variant::ARRAY, 2, { Array({ 1 }), (int64_t)Variant::STRING, StringName("Node"), Variant() });
	typed = target;
	EXPECT_FALSE(typed.is_typed());
	EXPECT_EQ(typed, Array({ 1 }));
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Class names can only be set for type OBJECT");

	// The result is a new Array even when nothing needed converting.
	const Array base({ 3 });
	Array copy = validated_result(Variant::ARRAY, 2, { base, (int64_t)Variant::NIL, none, Variant() });
	copy.push_back(4);
	EXPECT_EQ(base.size(), 1);
	// The pointer form reads the type number as 32 bits.
	const uint32_t int_type = Variant::INT;
	const Variant no_script;
	Array native = ptr_result<Array>(Variant::ARRAY, 2, { &base, &int_type, &none, &no_script });
	EXPECT_EQ(native.get_typed_builtin(), (uint32_t)Variant::INT);
	EXPECT_EQ(native, base);
}

TEST(VariantConstructContainer, TypedConstructorsCheckTheirArguments) {
	Variant target = "kept";
	const Variant none;
	// The typed Array takes a String class name; both refuse a float type.
	Callable::CallError error;
	Variant::construct(Variant::ARRAY, target, nullptr, 0, error);
	struct Case {
		Variant::Type type;
		std::vector<Variant> args;
		int arg_index;
		Variant::Type expected;
	};
	const Case cases[] = {
		{ Variant::ARRAY, { Array(), 1.0, "", none }, 1, Variant::INT },
		{ Variant::ARRAY, { PackedByteArray(), 1, "", none }, 0, Variant::ARRAY },
		{ Variant::DICTIONARY, { Dictionary(), 1, "", none, 1, StringName(), none }, 2, Variant::STRING_NAME },
		{ Variant::DICTIONARY, { Dictionary(), true, StringName(), none, 1, StringName(), none }, 1, Variant::INT },
		{ Variant::DICTIONARY, { Dictionary(), 1, StringName(), none, 1.0, "", none }, 4, Variant::INT },
	};
	for (const Case &c : cases) {
		target = "kept";
		std::vector<const Variant *> pointers;
		for (const Variant &arg : c.args) {
			pointers.push_back(&arg);
		}
		error = Callable::CallError();
		Variant::construct(c.type, target, pointers.data(), (int)c.args.size(), error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
		EXPECT_EQ(error.arg_index, c.arg_index);
		EXPECT_EQ(error.expected, c.expected);
		EXPECT_EQ(target, Variant("kept"));
	}
	// Accepted: a typed Dictionary of int keys and any values.
	std::vector<Variant> args = { Dictionary(), (int64_t)Variant::INT, StringName(), none, (int64_t)Variant::NIL, StringName(), none };
	target = call_result(Variant::DICTIONARY, 2, args);
	Dictionary typed = target;
	EXPECT_EQ(typed.get_typed_key_builtin(), (uint32_t)Variant::INT);
	EXPECT_FALSE(typed.is_typed_value());
}

TEST(VariantConstructPacked, FromArraysElementByElement) {
	const Array mixed({ 256, -1, 3.7, "12", true, Variant() });
	PackedByteArray bytes = call_result(Variant::PACKED_BYTE_ARRAY, 2, { mixed });
	ASSERT_EQ(bytes.size(), 6);
	const uint8_t expected_bytes[6] = { 0, 255, 3, 12, 1, 0 };
	for (int i = 0; i < 6; i++) {
		EXPECT_EQ(bytes[i], expected_bytes[i]) << i;
	}
	EXPECT_EQ(call_result(Variant::PACKED_INT32_ARRAY, 2, { Array({ (int64_t)2147483648 }) }).operator PackedInt32Array()[0], INT32_MIN);
	EXPECT_EQ(call_result(Variant::PACKED_FLOAT32_ARRAY, 2, { Array({ "" }) }).operator PackedFloat32Array()[0], 0.0f);
	PackedVector3Array vectors = validated_result(Variant::PACKED_VECTOR3_ARRAY, 2, { Array({ Vector2(1, 2), 5 }) });
	EXPECT_EQ(vectors[0], Vector3(1, 2, 0));
	EXPECT_EQ(vectors[1], Vector3());
	const Array colors({ (int64_t)0xFF0000FF, 1.5 });
	PackedColorArray native = ptr_result<PackedColorArray>(Variant::PACKED_COLOR_ARRAY, 2, { &colors });
	EXPECT_EQ(native[0], Color(1, 0, 0, 1));
	EXPECT_EQ(native[1], Color(0, 0, 0, 1));
	EXPECT_EQ(call_result(Variant::PACKED_STRING_ARRAY, 2, { Array({ 42 }) }).operator PackedStringArray()[0], "42");
	EXPECT_TRUE(call_result(Variant::PACKED_VECTOR4_ARRAY, 2, { Array() }).operator PackedVector4Array().is_empty());
}

TEST(VariantConstructPacked, ArraysFromPackedArrays) {
	PackedByteArray bytes;
	bytes.push_back(200);
	EXPECT_EQ(call_result(Variant::ARRAY, 3, { bytes }), Variant(Array({ 200 })));
	PackedInt32Array ints;
	ints.push_back(-5);
	EXPECT_EQ(validated_result(Variant::ARRAY, 4, { ints }), Variant(Array({ -5 })));
	PackedFloat32Array floats;
	floats.push_back(0.1f);
	const Array widened = ptr_result<Array>(Variant::ARRAY, 6, { &floats });
	EXPECT_EQ(widened[0].get_type(), Variant::FLOAT);
	EXPECT_EQ((double)widened[0], (double)0.1f);
	EXPECT_TRUE(call_result(Variant::ARRAY, 12, { PackedVector4Array() }).operator Array().is_empty());

	Variant target = "kept";
	Callable::CallError error = call_form(Variant::ARRAY, 9, target, { PackedVector3Array() });
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
	EXPECT_EQ(error.arg_index, 0);
	EXPECT_EQ(error.expected, Variant::PACKED_VECTOR2_ARRAY);
	EXPECT_EQ(target, Variant("kept"));
	error = call_form(Variant::PACKED_INT64_ARRAY, 2, target, { PackedInt64Array() });
	EXPECT_EQ(error.expected, Variant::ARRAY);
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::ARRAY, 11, 0), Variant::PACKED_COLOR_ARRAY);
}

TEST(VariantConstructPacked, CopiesGetTheirOwnHolder) {
	PackedInt64Array source;
	source.push_back(1);
	const Variant original = source;
	Variant copy = call_result(Variant::PACKED_INT64_ARRAY, 1, { original });
	EXPECT_NE(VariantInternal::get_packed_holder(copy), VariantInternal::get_packed_holder(original));
	VariantInternal::get_ptr<PackedInt64Array>(&copy)->push_back(2);
	EXPECT_EQ(original.operator PackedInt64Array().size(), 1);
	// P() gives a new holder; values sharing the old one keep their elements.
	Variant shared = original;
	call_form(Variant::PACKED_INT64_ARRAY, 0, shared, {});
	EXPECT_TRUE(shared.operator PackedInt64Array().is_empty());
	EXPECT_EQ(original.operator PackedInt64Array().size(), 1);
	Variant validated_copy = validated_result(Variant::PACKED_INT64_ARRAY, 1, { original });
	EXPECT_NE(VariantInternal::get_packed_holder(validated_copy), VariantInternal::get_packed_holder(original));
	EXPECT_EQ(validated_copy, original);
}

TEST(VariantDestruct, PointerDestructors) {
	const Variant::Type owning[] = { Variant::STRING, Variant::STRING_NAME, Variant::NODE_PATH, Variant::CALLABLE, Variant::SIGNAL, Variant::DICTIONARY, Variant::ARRAY };
	int count = 0;
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		const bool packed = t >= Variant::PACKED_BYTE_ARRAY;
		bool listed = packed;
		for (Variant::Type type : owning) {
			listed = listed || type == t;
		}
		EXPECT_EQ(Variant::get_ptr_destructor(Variant::Type(t)) != nullptr, listed) << t;
		count += listed;
	}
	EXPECT_EQ(count, 17);
	// The copy made in raw storage shares the array and keeps its strings
	// alive after the original lets go; its destructor releases the last
	// reference (the leak check at exit sees anything it leaves).
	PackedStringArray strings;
	strings.push_back("a");
	alignas(PackedStringArray) unsigned char storage[sizeof(PackedStringArray)];
	const PackedStringArray *from = &strings;
	Variant::get_ptr_constructor(Variant::PACKED_STRING_ARRAY, 1)(storage, (const void **)&from);
	const PackedStringArray &copy = *reinterpret_cast<const PackedStringArray *>(storage);
	EXPECT_EQ(copy.ptr(), strings.ptr());
	strings = PackedStringArray();
	ASSERT_EQ(copy.size(), 1);
	EXPECT_EQ(copy[0], "a");
	Variant::get_ptr_destructor(Variant::PACKED_STRING_ARRAY)(storage);
}

using VariantDestructReportTest = CaptureTest;

TEST_F(VariantDestructReportTest, OutOfRangeTypes) {
	EXPECT_EQ(Variant::get_ptr_destructor(Variant::VARIANT_MAX), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_ptr_destructor", "core/variant/variant_destruct.cpp"), "ERROR: Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
}

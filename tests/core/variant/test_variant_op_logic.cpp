// Logical operators, the membership operator and the formatting operator of
// the operator tables.

#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/variant/test_variant_op.h"

#include <cmath>
#include <limits>
#include <string>

namespace variant_op_test {

using VariantOpLogicTest = VariantOpTest;

// The answer through all three kinds; the kinds must agree.
inline bool op_answer(Variant::Operator p_op, const Variant &p_a, const Variant &p_b) {
	bool valid = false;
	const Variant result = op_all_kinds(p_op, p_a, p_b, &valid);
	EXPECT_TRUE(valid) << utf8_text(Variant::get_operator_name(p_op));
	EXPECT_EQ(result.get_type(), Variant::BOOL);
	return (bool)result;
}

inline bool op_registered(Variant::Operator p_op, const Variant &p_a, const Variant &p_b) {
	return Variant::get_operator_return_type(p_op, p_a.get_type(), p_b.get_type()) != Variant::NIL;
}


TEST_F(VariantOpLogicTest, BinaryLogic) {
	const Variant nil;
	EXPECT_FALSE(op_answer(Variant::OP_OR, nil, nil));
	EXPECT_FALSE(op_registered(Variant::OP_AND, nil, nil));
	EXPECT_FALSE(op_registered(Variant::OP_XOR, nil, nil));
	EXPECT_TRUE(op_answer(Variant::OP_OR, nil, 5));
	EXPECT_FALSE(op_answer(Variant::OP_AND, nil, true));
	EXPECT_TRUE(op_answer(Variant::OP_XOR, nil, 0.5));
	EXPECT_TRUE(op_answer(Variant::OP_AND, 2, 3));
	EXPECT_FALSE(op_answer(Variant::OP_XOR, 2, 3));
	EXPECT_FALSE(op_answer(Variant::OP_OR, 0, -0.0));
	EXPECT_TRUE(op_answer(Variant::OP_OR, QNAN, false));
	EXPECT_FALSE(op_answer(Variant::OP_XOR, QNAN, true));
	EXPECT_FALSE(op_registered(Variant::OP_OR, "a", true));
	EXPECT_FALSE(op_registered(Variant::OP_AND, Array(), true));
	EXPECT_FALSE(op_registered(Variant::OP_XOR, Vector2(), false));

	// "and" with a Nil operand: the pointer kind reads neither operand.
	bool answer = true;
	Variant::get_ptr_operator_evaluator(Variant::OP_AND, Variant::NIL, Variant::INT)(nullptr, nullptr, &answer);
	EXPECT_FALSE(answer);
}

TEST_F(VariantOpLogicTest, ObjectsAreTrueWhileTheyLive) {
	Object *object = memnew(TestBase);
	const Variant live = object;
	EXPECT_TRUE(op_answer(Variant::OP_OR, live, false));
	EXPECT_FALSE(op_answer(Variant::OP_NOT, live, Variant()));
	memdelete(object);
	EXPECT_FALSE((bool)op_eval(Variant::OP_OR, live, false));
	EXPECT_TRUE((bool)op_eval(Variant::OP_NOT, live, Variant()));
	const Variant nil;
	Variant result = false;
	Variant::get_validated_operator_evaluator(Variant::OP_NOT, Variant::OBJECT, Variant::NIL)(&live, &nil, &result);
	EXPECT_TRUE((bool)result);
	// The pointer kind judges only the pointer it is given. Each answer
	// starts as the opposite of the expected one, so a call that writes
	// nothing fails.
	const Variant::PtrOperatorEvaluator ptr_not = Variant::get_ptr_operator_evaluator(Variant::OP_NOT, Variant::OBJECT, Variant::NIL);
	Object *none = nullptr;
	Object *alive = memnew(TestBase);
	const struct {
		const void *left;
		bool expected;
	} cases[] = {
		{ &none, true },
		{ nullptr, true },
		{ &alive, false },
	};
	for (const auto &c : cases) {
		bool answer = !c.expected;
		ptr_not(c.left, nullptr, &answer);
		EXPECT_EQ(answer, c.expected) << c.left;
	}
	memdelete(alive);
}

TEST_F(VariantOpLogicTest, NotIsTrueForDefaultValues) {
	const Variant nil;
	Transform2D zero_2d;
	zero_2d.columns[0] = Vector2();
	zero_2d.columns[1] = Vector2();
	PackedByteArray one_zero;
	one_zero.push_back(0);
	Array typed;
	typed.set_typed(Variant::INT, StringName(), Variant());
	const struct {
		Variant value;
		bool expected;
	} cases[] = {
		{ nil, true },
		{ false, true },
		{ 0, true },
		{ -0.0, true },
		{ QNAN, false },
		{ "", true },
		{ "a", false },
		{ Vector2(0, 0), true },
		{ Vector2(0, 1), false },
		{ Vector2(0, NAN), false },
		{ Vector3i(), true },
		{ Transform2D(), true },
		{ zero_2d, false },
		{ Basis(), true },
		{ Transform3D(), true },
		{ Projection(), true },
		{ Quaternion(0, 0, 0, 1), true },
		{ Quaternion(0, 0, 0, 0), false },
		{ Color(0, 0, 0, 1), true },
		{ Color(0, 0, 0, 0), false },
		{ Dictionary(), true },
		{ typed, true },
		{ Array{ 1 }, false },
		{ PackedByteArray(), true },
		{ one_zero, false },
		{ Callable(), true },
		{ Signal(), true },
		{ ::RID(), true },
		{ StringName(), true },
		{ NodePath(), true },
		{ NodePath("a"), false },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(op_answer(Variant::OP_NOT, c.value, nil), c.expected) << utf8_text(Variant::get_type_name(c.value.get_type())) << " " << utf8_text(c.value.stringify());
	}
	Object *object = memnew(TestBase);
	EXPECT_FALSE(op_answer(Variant::OP_NOT, Callable(object, "get_value"), nil));
	memdelete(object);
}

TEST_F(VariantOpLogicTest, TextContainment) {
	const struct {
		Variant needle, text;
		bool expected;
	} cases[] = {
		{ "b", "abc", true },
		{ "B", "abc", false },
		{ "abcd", "abc", false },
		{ "abc", "abc", true },
		{ "", "abc", false },
		{ "", "", false },
		{ StringName("bc"), "abc", true },
		{ "abc", StringName("xabcx"), true },
		{ StringName(), "abc", false },
		{ StringName("b"), StringName("abc"), true },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(op_answer(Variant::OP_IN, c.needle, c.text), c.expected) << utf8_text(c.needle) << " in " << utf8_text(c.text);
	}
	EXPECT_FALSE(op_registered(Variant::OP_IN, 1, "1"));
	EXPECT_FALSE(op_registered(Variant::OP_IN, 1, NodePath("a")));
}

TEST_F(VariantOpLogicTest, ContainerMembership) {
	EXPECT_FALSE(op_answer(Variant::OP_IN, 1, Array{ 1.0 }));
	EXPECT_FALSE(op_answer(Variant::OP_IN, 1.0, Array{ 1 }));
	EXPECT_TRUE(op_answer(Variant::OP_IN, "a", Array{ StringName("a") }));
	EXPECT_TRUE(op_answer(Variant::OP_IN, Array({ 1, 2 }), Array{ Array({ 1, 2 }) }));
	EXPECT_TRUE(op_answer(Variant::OP_IN, Variant(), Array{ Variant() }));
	EXPECT_TRUE(op_answer(Variant::OP_IN, QNAN, Array{ QNAN }));
	EXPECT_FALSE(op_answer(Variant::OP_IN, 1, Array()));
	EXPECT_TRUE(op_answer(Variant::OP_IN, Transform2D(), Array{ Transform2D() }));
	PackedInt32Array packed;
	packed.push_back(3);
	EXPECT_TRUE(op_answer(Variant::OP_IN, packed, Array{ packed }));
	Dictionary d;
	d["a"] = 1;
	EXPECT_TRUE(op_answer(Variant::OP_IN, StringName("a"), d));
	EXPECT_FALSE(op_answer(Variant::OP_IN, "b", d));
	EXPECT_FALSE(op_answer(Variant::OP_IN, 1, Dictionary()));

	Array floats;
	floats.set_typed(Variant::FLOAT, StringName(), Variant());
	floats.push_back(1.0);
	EXPECT_TRUE(op_answer(Variant::OP_IN, 1, floats));
	EXPECT_EQ(take_err(), "");
	Array ints;
	ints.set_typed(Variant::INT, StringName(), Variant());
	EXPECT_FALSE(op_answer(Variant::OP_IN, "x", ints));
	EXPECT_EQ(take_err(), "");
	ints.push_back(1);
	bool valid = false;
	EXPECT_FALSE((bool)op_eval(Variant::OP_IN, "x", ints, &valid));
	EXPECT_TRUE(valid);
	EXPECT_NE(take_err(), "");
}

TEST_F(VariantOpLogicTest, PackedMembership) {
	PackedByteArray bytes;
	bytes.push_back(44);
	bytes.push_back(255);
	PackedInt32Array ints;
	ints.push_back(1);
	ints.push_back(-2);
	PackedFloat32Array floats32;
	floats32.push_back(16777216.0f);
	floats32.push_back(0.1f);
	floats32.push_back(NAN);
	PackedFloat64Array floats64;
	floats64.push_back(9007199254740992.0);
	floats64.push_back(-0.0);
	floats64.push_back(QNAN);
	PackedInt64Array longs;
	longs.push_back(-3);
	PackedStringArray strings;
	strings.push_back("");
	strings.push_back("A");
	PackedVector2Array v2;
	v2.push_back(Vector2(1, NAN));
	PackedVector3Array v3;
	v3.push_back(Vector3(-0.0f, 0, 0));
	PackedColorArray colors;
	colors.push_back(Color(1, 0, 0, 1));
	const struct {
		Variant needle, array;
		bool expected;
	} cases[] = {
		{ 300, bytes, true },
		{ -1, bytes, true },
		{ 300.7, bytes, true },
		{ 255.9, bytes, true },
		{ 45, bytes, false },
		{ (int64_t)4294967297LL, ints, true },
		{ -2.9, ints, true },
		{ 1e10, ints, false },
		{ QNAN, ints, false },
		{ INFINITY, longs, false },
		{ -3.5, longs, true },
		{ (int64_t)16777217, floats32, true },
		{ 0.1, floats32, true },
		{ QNAN, floats32, false },
		{ (int64_t)9007199254740993LL, floats64, true },
		{ 0.0, floats64, true },
		{ QNAN, floats64, false },
		{ "", strings, true },
		{ "a", strings, false },
		{ StringName("A"), strings, true },
		{ Vector2(1, NAN), v2, false },
		{ Vector3(0, 0, 0), v3, true },
		{ Color(1, 0, 0, 1), colors, true },
		{ 1, PackedByteArray(), false },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(op_answer(Variant::OP_IN, c.needle, c.array), c.expected) << utf8_text(c.needle.stringify()) << " in " << utf8_text(Variant::get_type_name(c.array.get_type()));
	}
	EXPECT_FALSE(op_registered(Variant::OP_IN, Vector2i(), PackedVector2Array()));
	EXPECT_FALSE(op_registered(Variant::OP_IN, 1, PackedStringArray()));
	EXPECT_FALSE(op_registered(Variant::OP_IN, Vector2(), PackedVector3Array()));
	EXPECT_FALSE(op_registered(Variant::OP_IN, true, PackedByteArray()));
}

TEST_F(VariantOpLogicTest, PropertyMembership) {
	TestBase *object = memnew(TestBase);
	object->set_meta("x", 1);
	const Variant live = object;
	EXPECT_TRUE(op_answer(Variant::OP_IN, "value", live));
	EXPECT_TRUE(op_answer(Variant::OP_IN, StringName("mode"), live));
	EXPECT_TRUE(op_answer(Variant::OP_IN, "metadata/x", live));
	EXPECT_FALSE(op_answer(Variant::OP_IN, "metadata/y", live));
	EXPECT_FALSE(op_answer(Variant::OP_IN, "nothing", live));
	memdelete(object);
	take_err();

	// A gone object: the checked kind reports it in the result, the
	// validated kind answers false and prints the report.
	Variant result = 3;
	bool valid = true;
	Variant::evaluate(Variant::OP_IN, Variant("value"), live, result, valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(utf8_text(result), "Invalid base object for 'in'");
	EXPECT_EQ(take_err(), "");
	const Variant name = "value";
	result = true;
	Variant::get_validated_operator_evaluator(Variant::OP_IN, Variant::STRING, Variant::OBJECT)(&name, &live, &result);
	EXPECT_FALSE((bool)result);
	const std::string err = take_err();
	EXPECT_EQ(err.substr(0, err.find('\n')), "ERROR: Invalid base object for 'in'.");
	EXPECT_NE(err.find("at: validated_evaluate (core/variant/variant_op"), std::string::npos);
	// The pointer kind answers false for no object.
	const String text = "value";
	bool answer = true;
	Variant::get_ptr_operator_evaluator(Variant::OP_IN, Variant::STRING, Variant::OBJECT)(&text, nullptr, &answer);
	EXPECT_FALSE(answer);
}

// Formats through the checked kind; r_valid is its flag.
inline std::string format(const Variant &p_format, const Variant &p_values, bool &r_valid) {
	Variant result;
	Variant::evaluate(Variant::OP_MODULE, p_format, p_values, result, r_valid);
	EXPECT_EQ(result.get_type(), Variant::STRING);
	return utf8_text(result);
}

TEST_F(VariantOpLogicTest, Formatting) {
	bool valid = false;
	EXPECT_EQ(format("%s-%s", Array({ "a", "b" }), valid), "a-b");
	EXPECT_TRUE(valid);
	EXPECT_EQ(format("%s", Array({ 1, 2 }), valid), "not all arguments converted during string formatting");
	EXPECT_FALSE(valid);
	EXPECT_EQ(format("%s", Array{ Array({ 1, 2 }) }, valid), "[1, 2]");
	EXPECT_TRUE(valid);
	EXPECT_EQ(format("abc", Array(), valid), "abc");
	EXPECT_TRUE(valid);
	EXPECT_EQ(format("abc", 5, valid), "not all arguments converted during string formatting");
	EXPECT_FALSE(valid);
	EXPECT_EQ(format("", Array(), valid), "");
	EXPECT_TRUE(valid);
	EXPECT_EQ(format("%s", Variant(), valid), "<null>");
	EXPECT_TRUE(valid);
	PackedStringArray strings;
	strings.push_back("x");
	strings.push_back("y");
	EXPECT_EQ(format("%s", strings, valid), "[\"x\", \"y\"]");
	EXPECT_TRUE(valid);
	Dictionary d;
	d[1] = 2;
	EXPECT_EQ(format("%s", d, valid), "{ 1: 2 }");
	EXPECT_TRUE(valid);
	EXPECT_EQ(format(StringName("%d!"), 7, valid), "7!");
	EXPECT_TRUE(valid);
	EXPECT_EQ(take_err(), "");

	Object *object = memnew(TestBase);
	const Variant gone = object;
	memdelete(object);
	EXPECT_EQ(format("%s", gone, valid), "<Object#null>");
	EXPECT_TRUE(valid);

	// Every right-hand type has an evaluator, with a String result.
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_MODULE, Variant::STRING, Variant::Type(t)), Variant::STRING);
		EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_MODULE, Variant::STRING_NAME, Variant::Type(t)), Variant::STRING);
	}
}

TEST_F(VariantOpLogicTest, FormattingFailureInEachKind) {
	bool valid = true;
	EXPECT_EQ(format("%s %s", 5, valid), "not enough arguments for format string");
	EXPECT_FALSE(valid);
	EXPECT_EQ(take_err(), "");

	const Variant format_text = "%s %s";
	const Variant five = 5;
	Variant result = String();
	Variant::get_validated_operator_evaluator(Variant::OP_MODULE, Variant::STRING, Variant::INT)(&format_text, &five, &result);
	EXPECT_EQ(utf8_text(result), "%s %s");
	const std::string err = take_err();
	EXPECT_EQ(err.substr(0, err.find('\n')), "ERROR: String formatting error: not enough arguments for format string.");
	EXPECT_NE(err.find("at: validated_evaluate (core/variant/variant_op"), std::string::npos);

	const String native_format = "%s %s";
	const int64_t native_five = 5;
	String native;
	Variant::get_ptr_operator_evaluator(Variant::OP_MODULE, Variant::STRING, Variant::INT)(&native_format, &native_five, &native);
	EXPECT_EQ(utf8_text(native), "not enough arguments for format string");
	const String ok_format = "%d";
	Variant::get_ptr_operator_evaluator(Variant::OP_MODULE, Variant::STRING, Variant::INT)(&ok_format, &native_five, &native);
	EXPECT_EQ(utf8_text(native), "5");
	EXPECT_EQ(take_err(), "");
}

} // namespace variant_op_test

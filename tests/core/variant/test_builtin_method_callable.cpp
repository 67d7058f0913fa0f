// Built-in methods bound to values as callables, and the named constants and
// enumerations of the value types.

#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/variant_callable.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class BuiltinMethodCallableTest : public CaptureTest {};

TEST_F(BuiltinMethodCallableTest, EqualityNeedsTheSameMethodAndValue) {
	const Callable a = Callable::create(String("abc"), StringName("to_upper"));
	const Callable b = Callable::create(String("abc"), StringName("to_upper"));
	ASSERT_TRUE(a.is_custom());
	EXPECT_TRUE(a == b);
	EXPECT_EQ(a.hash(), b.hash());

	// The hash: the value's hash with the signature hash mixed in as a 64-bit
	// word, low half first, without a final mix.
	uint32_t h = hash_murmur3_one_32(Variant::get_builtin_method_hash(Variant::STRING, StringName("to_upper")), Variant(String("abc")).recursive_hash(0));
	h = hash_murmur3_one_32(0, h);
	EXPECT_EQ(a.hash(), h);

	// Another method of the same signature hashes alike but is not the same
	// callable.
	const Callable lower = Callable::create(String("abc"), StringName("to_lower"));
	EXPECT_EQ(a.hash(), lower.hash());
	EXPECT_FALSE(a == lower);
	EXPECT_TRUE((a < lower) != (lower < a));
	// Another value.
	const Callable other = Callable::create(String("abd"), StringName("to_upper"));
	EXPECT_FALSE(a == other);
	EXPECT_FALSE(a == Callable::create(StringName("abc"), StringName("to_upper")));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodCallableTest, TextValidityAndCalls) {
	const Callable length = Callable::create(String("hello"), StringName("length"));
	EXPECT_EQ(String(length), String("String::length"));
	EXPECT_EQ(String(Callable::create(Vector2(3, 4), StringName("normalized"))), String("Vector2::normalized"));
	EXPECT_TRUE(length.is_valid());
	EXPECT_EQ(length.get_method(), StringName("length"));
	EXPECT_EQ(length.get_object(), nullptr);
	bool valid = false;
	EXPECT_EQ(length.get_custom()->get_argument_count(valid), 0);
	EXPECT_TRUE(valid);
	EXPECT_EQ(length.call(), Variant(5));

	// Defaults and arguments go through the method's own entry.
	const Callable find = Callable::create(String("banana"), StringName("find"));
	EXPECT_EQ(find.call(String("na")), Variant(2));
	EXPECT_EQ(find.call(String("na"), 3), Variant(4));
	EXPECT_EQ(find.get_argument_count(), 2);
	Variant ret = 7;
	Callable::CallError error;
	find.callp(nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(error.expected, 1);
	EXPECT_EQ(ret, Variant(7));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodCallableTest, MissingMethod) {
	const Callable missing = Callable::create(String("x"), StringName("no_such_method"));
	EXPECT_EQ(single_report(take_err(), "get_builtin_method_hash", "core/variant/variant_call.cpp"), "ERROR: Parameter \"method\" is null.");
	ASSERT_TRUE(missing.is_custom());
	EXPECT_FALSE(missing.is_standard());
	EXPECT_FALSE(missing.is_valid());
	EXPECT_EQ(missing.get_object(), nullptr);
	bool valid = true;
	EXPECT_EQ(missing.get_custom()->get_argument_count(valid), 0);
	EXPECT_FALSE(valid);
	// Called directly, the method is not found.
	Variant ret;
	Callable::CallError error;
	missing.get_custom()->call(nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	// Remote calls are not supported.
	EXPECT_EQ(missing.get_custom()->rpc(1, nullptr, 0, error), ERR_UNCONFIGURED);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodCallableTest, ChangingMethodsWorkOnACopyOfTheValue) {
	Dictionary dict;
	dict["k"] = 1;
	const Callable clear = Callable::create(dict, StringName("clear"));
	Variant ret = 5;
	Callable::CallError error;
	clear.callp(nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ret.get_type(), Variant::NIL);
	// The dictionary is shared, so the change shows; the callable still holds
	// the same dictionary.
	EXPECT_EQ(dict.size(), 0);
	dict["again"] = 2;
	EXPECT_EQ(Callable::create(dict, StringName("size")).call(), Variant(1));
	clear.callp(nullptr, 0, ret, error);
	EXPECT_EQ(dict.size(), 0);
}

TEST_F(BuiltinMethodCallableTest, ConstantsAndEnumerations) {
	// An enumerator is not a constant.
	EXPECT_FALSE(Variant::has_constant(Variant::VECTOR3, StringName("AXIS_X")));
	EXPECT_EQ(Variant::get_constant_value(Variant::VECTOR3, StringName("AXIS_X")), Variant(-1));
	EXPECT_EQ(Variant::get_enum_for_enumeration(Variant::VECTOR3, StringName("AXIS_X")), StringName("Axis"));
	EXPECT_EQ(Variant::get_enum_value(Variant::VECTOR3, StringName("Axis"), StringName("AXIS_Z")), 2);
	EXPECT_EQ(Variant::get_enum_value(Variant::VECTOR3, StringName("Axis"), StringName("AXIS_W")), -1);
	EXPECT_EQ(Variant::get_enum_value(Variant::VECTOR3, StringName("AXIS_X"), StringName("AXIS_X")), -1);

	// Value constants.
	EXPECT_TRUE(Variant::has_constant(Variant::VECTOR3, StringName("ZERO")));
	const Variant zero = Variant::get_constant_value(Variant::VECTOR3, StringName("ZERO"));
	EXPECT_EQ(zero.get_type(), Variant::VECTOR3);
	EXPECT_EQ(Vector3(zero), Vector3(0, 0, 0));
	EXPECT_EQ(Vector3(Variant::get_constant_value(Variant::VECTOR3, StringName("FORWARD"))), Vector3(0, 0, -1));
	EXPECT_FALSE(Variant::has_constant(Variant::VECTOR3, StringName("NOPE")));
	EXPECT_EQ(Variant::get_constant_value(Variant::VECTOR3, StringName("NOPE")), Variant(-1));
	EXPECT_EQ(Variant::get_enum_for_enumeration(Variant::VECTOR3, StringName("ZERO")), StringName());

	// Enums.
	EXPECT_TRUE(Variant::has_enum(Variant::VECTOR3, StringName("Axis")));
	EXPECT_FALSE(Variant::has_enum(Variant::VECTOR3, StringName("AXIS_X")));
	List<StringName> enumerators;
	Variant::get_enumerations_for_enum(Variant::VECTOR3, StringName("Axis"), &enumerators);
	std::vector<std::string> names;
	for (const StringName &name : enumerators) {
		names.push_back(String(name).utf8().get_data());
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "AXIS_X", "AXIS_Y", "AXIS_Z" }));
	Variant::get_enumerations_for_enum(Variant::VECTOR3, StringName("ZERO"), &enumerators);
	EXPECT_EQ(enumerators.size(), 3);
	EXPECT_EQ(take_err(), "");

	// A tag out of range: the index error, then the miss result (int 0 for
	// the constant value).
	const Variant::Type bad = Variant::Type(39);
	EXPECT_EQ(Variant::get_constant_value(bad, StringName("ZERO")), Variant(0));
	EXPECT_EQ(single_report(take_err(), "get_constant_value", "core/variant/variant_call.cpp"), "ERROR: Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
	EXPECT_FALSE(Variant::has_enum(bad, StringName("Axis")));
	EXPECT_EQ(single_report(take_err(), "has_enum", "core/variant/variant_call.cpp"), "ERROR: Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
	EXPECT_EQ(Variant::get_enum_value(bad, StringName("Axis"), StringName("AXIS_X")), -1);
	EXPECT_EQ(single_report(take_err(), "get_enum_value", "core/variant/variant_call.cpp"), "ERROR: Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
}

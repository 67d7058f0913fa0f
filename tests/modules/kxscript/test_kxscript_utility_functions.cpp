// The language's built-in function table: order, descriptions and the
// behaviour and messages of each built-in.

#include "kxscript_vm_test_util.h"

#include "core/math/color.h"
#include "core/math/vector3.h"
#include "core/object/object.h"
#include "modules/kxscript/kxscript_utility_functions.h"

using namespace kxvm_test;

class KXScriptUtilityFunctionsTest : public kxvm_test::VMTest {
protected:
	Variant call(const char *p_name, const std::vector<Variant> &p_args, Callable::CallError *r_error = nullptr, const Variant &p_initial = Variant()) {
		std::vector<const Variant *> pointers;
		for (const Variant &arg : p_args) {
			pointers.push_back(&arg);
		}
		Callable::CallError error;
		Variant result = p_initial;
		KXScriptUtilityFunctions::get_function(p_name)(&result, pointers.data(), int(pointers.size()), error);
		if (r_error) {
			*r_error = error;
		}
		return result;
	}
};

TEST_F(KXScriptUtilityFunctionsTest, TableOrderAndDescriptions) {
	List<StringName> names;
	KXScriptUtilityFunctions::get_function_list(&names);
	std::vector<std::string> listed;
	for (const StringName &name : names) {
		listed.push_back(text(name));
	}
	const std::vector<std::string> expected = { "convert", "type_exists", "char", "ord", "range", "load", "inst_to_dict", "dict_to_inst", "Color8", "print_debug", "print_stack", "get_stack", "len", "is_instance_of" };
	EXPECT_EQ(listed, expected);
	EXPECT_EQ(KXScriptUtilityFunctions::get_function_argument_count("range"), 0);
	EXPECT_EQ(KXScriptUtilityFunctions::get_function_argument_count("Color8"), 4);
	EXPECT_TRUE(KXScriptUtilityFunctions::is_function_constant("len"));
	EXPECT_FALSE(KXScriptUtilityFunctions::is_function_constant("range"));
	MethodInfo range = KXScriptUtilityFunctions::get_function_info("range");
	EXPECT_EQ(range.flags, uint32_t(METHOD_FLAG_NORMAL | METHOD_FLAG_VARARG));
	MethodInfo convert = KXScriptUtilityFunctions::get_function_info("convert");
	EXPECT_EQ(convert.arguments[1].usage, uint32_t(PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_ENUM));
	EXPECT_EQ(convert.arguments[1].class_name, StringName("Variant.Type"));
	EXPECT_EQ(KXScriptUtilityFunctions::get_function_info("Color8").default_arguments.size(), 1);
	EXPECT_EQ(take_err(), "");

	EXPECT_FALSE(KXScriptUtilityFunctions::function_exists("nope"));
	EXPECT_EQ(KXScriptUtilityFunctions::get_function("nope"), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_function", "modules/kxscript/kxscript_utility_functions.cpp"), "ERROR: Parameter \"info\" is null.");
	KXScriptUtilityFunctions::_register_function("len", MethodInfo(), nullptr, false);
	EXPECT_EQ(single_report(take_err(), "_register_function", "modules/kxscript/kxscript_utility_functions.cpp"), "ERROR: Condition \"utility_function_table.has(p_name)\" is true.");
	EXPECT_NE(KXScriptUtilityFunctions::get_function("len"), nullptr);
}

TEST_F(KXScriptUtilityFunctionsTest, CharAndOrd) {
	EXPECT_EQ(call("char", { 65 }), Variant("A"));
	EXPECT_EQ(call("char", { 0xE000 }).get_type(), Variant::STRING);
	EXPECT_EQ(String(call("char", { 0x10FFFF })).length(), 1);
	for (int64_t code : { int64_t(0), int64_t(0x110000), int64_t(-1), int64_t(0xD800), int64_t(0xDFFF) }) {
		Callable::CallError error;
		Variant result = call("char", { code }, &error);
		EXPECT_EQ(text(result), std::to_string(code) + " is not a valid character code.");
		EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
		EXPECT_EQ(error.expected, Variant::INT);
	}
	Callable::CallError error;
	call("char", {}, &error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(error.expected, 1);

	EXPECT_EQ(call("ord", { "A" }), Variant(65));
	EXPECT_EQ(call("ord", { 5 }), Variant(53));
	for (const char *bad : { "", "AB" }) {
		EXPECT_EQ(call("ord", { bad }, &error), Variant("Expected a string of length 1 (a character)."));
		EXPECT_EQ(error.expected, Variant::STRING);
	}
}

TEST_F(KXScriptUtilityFunctionsTest, Range) {
	struct Case {
		std::vector<Variant> args;
		Variant expected;
		Callable::CallError::Error error;
	};
	const int64_t min = INT64_MIN;
	const int64_t max = INT64_MAX;
	const Case cases[] = {
		{ { 3 }, Array({ 0, 1, 2 }), Callable::CallError::CALL_OK },
		{ { -3 }, Array(), Callable::CallError::CALL_OK },
		{ { 2, 5 }, Array({ 2, 3, 4 }), Callable::CallError::CALL_OK },
		{ { 5, 2 }, Array(), Callable::CallError::CALL_OK },
		{ { 0, 10, 3 }, Array({ 0, 3, 6, 9 }), Callable::CallError::CALL_OK },
		{ { 10, 0, -3 }, Array({ 10, 7, 4, 1 }), Callable::CallError::CALL_OK },
		{ { 0, 10, -1 }, Array(), Callable::CallError::CALL_OK },
		{ { 1, 2, 0 }, "Step argument is 0!", Callable::CallError::CALL_ERROR_ARGUMENT_TYPE },
		{ { int64_t(2147483648) }, "Range too big.", Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND },
		{ { min, max }, "Range too big.", Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND },
		{ { min, max, max }, Array({ min, min + max, min + max + max }), Callable::CallError::CALL_OK },
	};
	for (const Case &c : cases) {
		Callable::CallError error;
		EXPECT_EQ(call("range", c.args, &error), c.expected) << text(c.expected.stringify());
		EXPECT_EQ(error.error, c.error);
	}
	Callable::CallError error;
	EXPECT_EQ(call("range", { 1, 2, 3, 4 }, &error, "kept"), Variant("kept"));
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
}

TEST_F(KXScriptUtilityFunctionsTest, Color8LenAndConvert) {
	EXPECT_EQ(call("Color8", { 255, 0, 0 }), Variant(Color(1, 0, 0, 1)));
	EXPECT_EQ(call("Color8", { 255, 0, 0, 0 }), Variant(Color(1, 0, 0, 0)));
	EXPECT_EQ(call("Color8", { 510, 0, 0 }), Variant(Color(2, 0, 0, 1)));
	EXPECT_EQ(call("Color8", { 255, 0, 0, 0, 0 }), Variant(Color(1, 0, 0, 1)));
	Callable::CallError error;
	call("Color8", { 1, 2 }, &error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(error.expected, 3);

	PackedVector3Array points;
	points.resize(4);
	EXPECT_EQ(call("len", { String::from_utf8("héllo") }), Variant(5));
	EXPECT_EQ(call("len", { StringName("abc") }), Variant(3));
	EXPECT_EQ(call("len", { Dictionary() }), Variant(0));
	EXPECT_EQ(call("len", { points }), Variant(4));
	EXPECT_EQ(call("len", { "ab", 7 }), Variant(2));
	EXPECT_EQ(call("len", { 7 }, &error), Variant("Value of type 'int' can't provide a length."));
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
	EXPECT_EQ(error.expected, Variant::NIL);

	EXPECT_EQ(call("convert", { "12", int(Variant::INT) }), Variant(12));
	EXPECT_EQ(call("type_exists", { "Object" }), Variant(true));
	EXPECT_EQ(call("type_exists", { "NoSuchClass" }), Variant(false));
}

TEST_F(KXScriptUtilityFunctionsTest, IsInstanceOf) {
	Callable::CallError error;
	EXPECT_EQ(call("is_instance_of", { 5, int(Variant::INT) }), Variant(true));
	EXPECT_EQ(call("is_instance_of", { 5.0, int(Variant::INT) }), Variant(false));
	EXPECT_EQ(call("is_instance_of", { 5, 100 }), Variant(false));
	Object *object = memnew(Object);
	EXPECT_EQ(call("is_instance_of", { Variant(object), "Object" }, &error), Variant("Invalid type argument for is_instance_of(), should be a TYPE_* constant, a class, or a script."));
	EXPECT_EQ(error.arg_index, 1);
	EXPECT_EQ(call("is_instance_of", { Variant(), Variant(object) }, &error), Variant(false));
	Variant freed(object);
	memdelete(object);
	EXPECT_EQ(call("is_instance_of", { 1, freed }, &error), Variant("Type argument is a previously freed instance."));
	EXPECT_EQ(error.arg_index, 1);
	Object *type = memnew(Object);
	EXPECT_EQ(call("is_instance_of", { freed, Variant(type) }, &error), Variant("Value argument is a previously freed instance."));
	EXPECT_EQ(error.arg_index, 0);
	memdelete(type);
}

TEST_F(KXScriptUtilityFunctionsTest, PrintDebugAndStack) {
	call("print_debug", { "a", 1, true });
	EXPECT_EQ(take_out(), "a1true\n");
	call("print_stack", {});
	EXPECT_EQ(take_out(), "");
}

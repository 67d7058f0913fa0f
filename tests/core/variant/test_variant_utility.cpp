#include "core/object/property_info.h"
#include "test_variant_utility_support.h"

#include <cmath>

namespace {

struct UtilityRow {
	const char *name;
	int category;
	bool vararg;
	bool returns;
	Variant::Type return_type;
	int argcount;
	std::vector<const char *> argnames;
	std::vector<Variant::Type> argtypes;
	// The signature hash native extensions present.
	uint32_t hash;
};

// Every utility function in registration order.
const UtilityRow utility_rows[] = {
	{ "sin", 0, false, true, Variant::FLOAT, 1, { "angle_rad" }, { Variant::FLOAT }, 2140049587u },
	{ "cos", 0, false, true, Variant::FLOAT, 1, { "angle_rad" }, { Variant::FLOAT }, 2140049587u },
	{ "tan", 0, false, true, Variant::FLOAT, 1, { "angle_rad" }, { Variant::FLOAT }, 2140049587u },
	{ "sinh", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "cosh", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "tanh", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "asin", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "acos", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "atan", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "atan2", 0, false, true, Variant::FLOAT, 2, { "y", "x" }, { Variant::FLOAT, Variant::FLOAT }, 92296394u },
	{ "asinh", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "acosh", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "atanh", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "sqrt", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "fmod", 0, false, true, Variant::FLOAT, 2, { "x", "y" }, { Variant::FLOAT, Variant::FLOAT }, 92296394u },
	{ "fposmod", 0, false, true, Variant::FLOAT, 2, { "x", "y" }, { Variant::FLOAT, Variant::FLOAT }, 92296394u },
	{ "posmod", 0, false, true, Variant::INT, 2, { "x", "y" }, { Variant::INT, Variant::INT }, 3133453818u },
	{ "floor", 0, false, true, Variant::NIL, 1, { "x" }, { Variant::NIL }, 4776452u },
	{ "floorf", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "floori", 0, false, true, Variant::INT, 1, { "x" }, { Variant::FLOAT }, 2780425386u },
	{ "ceil", 0, false, true, Variant::NIL, 1, { "x" }, { Variant::NIL }, 4776452u },
	{ "ceilf", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "ceili", 0, false, true, Variant::INT, 1, { "x" }, { Variant::FLOAT }, 2780425386u },
	{ "round", 0, false, true, Variant::NIL, 1, { "x" }, { Variant::NIL }, 4776452u },
	{ "roundf", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "roundi", 0, false, true, Variant::INT, 1, { "x" }, { Variant::FLOAT }, 2780425386u },
	{ "abs", 0, false, true, Variant::NIL, 1, { "x" }, { Variant::NIL }, 4776452u },
	{ "absf", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "absi", 0, false, true, Variant::INT, 1, { "x" }, { Variant::INT }, 2157319888u },
	{ "sign", 0, false, true, Variant::NIL, 1, { "x" }, { Variant::NIL }, 4776452u },
	{ "signf", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "signi", 0, false, true, Variant::INT, 1, { "x" }, { Variant::INT }, 2157319888u },
	{ "snapped", 0, false, true, Variant::NIL, 2, { "x", "step" }, { Variant::NIL, Variant::NIL }, 459914704u },
	{ "snappedf", 0, false, true, Variant::FLOAT, 2, { "x", "step" }, { Variant::FLOAT, Variant::FLOAT }, 92296394u },
	{ "snappedi", 0, false, true, Variant::INT, 2, { "x", "step" }, { Variant::FLOAT, Variant::INT }, 3570758393u },
	{ "pow", 0, false, true, Variant::FLOAT, 2, { "base", "exp" }, { Variant::FLOAT, Variant::FLOAT }, 92296394u },
	{ "log", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "exp", 0, false, true, Variant::FLOAT, 1, { "x" }, { Variant::FLOAT }, 2140049587u },
	{ "is_nan", 0, false, true, Variant::BOOL, 1, { "x" }, { Variant::FLOAT }, 3569215213u },
	{ "is_inf", 0, false, true, Variant::BOOL, 1, { "x" }, { Variant::FLOAT }, 3569215213u },
	{ "is_equal_approx", 0, false, true, Variant::BOOL, 2, { "a", "b" }, { Variant::FLOAT, Variant::FLOAT }, 1400789633u },
	{ "is_zero_approx", 0, false, true, Variant::BOOL, 1, { "x" }, { Variant::FLOAT }, 3569215213u },
	{ "is_finite", 0, false, true, Variant::BOOL, 1, { "x" }, { Variant::FLOAT }, 3569215213u },
	{ "ease", 0, false, true, Variant::FLOAT, 2, { "x", "curve" }, { Variant::FLOAT, Variant::FLOAT }, 92296394u },
	{ "step_decimals", 0, false, true, Variant::INT, 1, { "x" }, { Variant::FLOAT }, 2780425386u },
	{ "lerp", 0, false, true, Variant::NIL, 3, { "from", "to", "weight" }, { Variant::NIL, Variant::NIL, Variant::NIL }, 3389874542u },
	{ "lerpf", 0, false, true, Variant::FLOAT, 3, { "from", "to", "weight" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 998901048u },
	{ "cubic_interpolate", 0, false, true, Variant::FLOAT, 5, { "from", "to", "pre", "post", "weight" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 1090965791u },
	{ "cubic_interpolate_angle", 0, false, true, Variant::FLOAT, 5, { "from", "to", "pre", "post", "weight" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 1090965791u },
	{ "cubic_interpolate_in_time", 0, false, true, Variant::FLOAT, 8, { "from", "to", "pre", "post", "weight", "to_t", "pre_t", "post_t" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 388121036u },
	{ "cubic_interpolate_angle_in_time", 0, false, true, Variant::FLOAT, 8, { "from", "to", "pre", "post", "weight", "to_t", "pre_t", "post_t" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 388121036u },
	{ "bezier_interpolate", 0, false, true, Variant::FLOAT, 5, { "start", "control_1", "control_2", "end", "t" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 1090965791u },
	{ "bezier_derivative", 0, false, true, Variant::FLOAT, 5, { "start", "control_1", "control_2", "end", "t" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 1090965791u },
	{ "angle_difference", 0, false, true, Variant::FLOAT, 2, { "from", "to" }, { Variant::FLOAT, Variant::FLOAT }, 92296394u },
	{ "lerp_angle", 0, false, true, Variant::FLOAT, 3, { "from", "to", "weight" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 998901048u },
	{ "inverse_lerp", 0, false, true, Variant::FLOAT, 3, { "from", "to", "weight" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 998901048u },
	{ "remap", 0, false, true, Variant::FLOAT, 5, { "value", "istart", "istop", "ostart", "ostop" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 1090965791u },
	{ "smoothstep", 0, false, true, Variant::FLOAT, 3, { "from", "to", "x" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 998901048u },
	{ "move_toward", 0, false, true, Variant::FLOAT, 3, { "from", "to", "delta" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 998901048u },
	{ "rotate_toward", 0, false, true, Variant::FLOAT, 3, { "from", "to", "delta" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 998901048u },
	{ "deg_to_rad", 0, false, true, Variant::FLOAT, 1, { "deg" }, { Variant::FLOAT }, 2140049587u },
	{ "rad_to_deg", 0, false, true, Variant::FLOAT, 1, { "rad" }, { Variant::FLOAT }, 2140049587u },
	{ "linear_to_db", 0, false, true, Variant::FLOAT, 1, { "lin" }, { Variant::FLOAT }, 2140049587u },
	{ "db_to_linear", 0, false, true, Variant::FLOAT, 1, { "db" }, { Variant::FLOAT }, 2140049587u },
	{ "wrap", 0, false, true, Variant::NIL, 3, { "value", "min", "max" }, { Variant::NIL, Variant::NIL, Variant::NIL }, 3389874542u },
	{ "wrapi", 0, false, true, Variant::INT, 3, { "value", "min", "max" }, { Variant::INT, Variant::INT, Variant::INT }, 650295447u },
	{ "wrapf", 0, false, true, Variant::FLOAT, 3, { "value", "min", "max" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 998901048u },
	{ "max", 0, true, true, Variant::NIL, 2, {  }, {  }, 3896050336u },
	{ "maxi", 0, false, true, Variant::INT, 2, { "a", "b" }, { Variant::INT, Variant::INT }, 3133453818u },
	{ "maxf", 0, false, true, Variant::FLOAT, 2, { "a", "b" }, { Variant::FLOAT, Variant::FLOAT }, 92296394u },
	{ "min", 0, true, true, Variant::NIL, 2, {  }, {  }, 3896050336u },
	{ "mini", 0, false, true, Variant::INT, 2, { "a", "b" }, { Variant::INT, Variant::INT }, 3133453818u },
	{ "minf", 0, false, true, Variant::FLOAT, 2, { "a", "b" }, { Variant::FLOAT, Variant::FLOAT }, 92296394u },
	{ "clamp", 0, false, true, Variant::NIL, 3, { "value", "min", "max" }, { Variant::NIL, Variant::NIL, Variant::NIL }, 3389874542u },
	{ "clampi", 0, false, true, Variant::INT, 3, { "value", "min", "max" }, { Variant::INT, Variant::INT, Variant::INT }, 650295447u },
	{ "clampf", 0, false, true, Variant::FLOAT, 3, { "value", "min", "max" }, { Variant::FLOAT, Variant::FLOAT, Variant::FLOAT }, 998901048u },
	{ "nearest_po2", 0, false, true, Variant::INT, 1, { "value" }, { Variant::INT }, 2157319888u },
	{ "pingpong", 0, false, true, Variant::FLOAT, 2, { "value", "length" }, { Variant::FLOAT, Variant::FLOAT }, 92296394u },
	{ "randomize", 1, false, false, Variant::NIL, 0, {  }, {  }, 1691721052u },
	{ "randi", 1, false, true, Variant::INT, 0, {  }, {  }, 701202648u },
	{ "randf", 1, false, true, Variant::FLOAT, 0, {  }, {  }, 2086227845u },
	{ "randi_range", 1, false, true, Variant::INT, 2, { "from", "to" }, { Variant::INT, Variant::INT }, 3133453818u },
	{ "randf_range", 1, false, true, Variant::FLOAT, 2, { "from", "to" }, { Variant::FLOAT, Variant::FLOAT }, 92296394u },
	{ "randfn", 1, false, true, Variant::FLOAT, 2, { "mean", "deviation" }, { Variant::FLOAT, Variant::FLOAT }, 92296394u },
	{ "seed", 1, false, false, Variant::NIL, 1, { "base" }, { Variant::INT }, 382931173u },
	{ "rand_from_seed", 1, false, true, Variant::PACKED_INT64_ARRAY, 1, { "seed" }, { Variant::INT }, 1391063685u },
	{ "weakref", 2, false, true, Variant::NIL, 1, { "obj" }, { Variant::NIL }, 4776452u },
	{ "typeof", 2, false, true, Variant::INT, 1, { "variable" }, { Variant::NIL }, 326422594u },
	{ "type_convert", 2, false, true, Variant::NIL, 2, { "variant", "type" }, { Variant::NIL, Variant::INT }, 2453062746u },
	{ "str", 2, true, true, Variant::STRING, 1, {  }, {  }, 32569176u },
	{ "error_string", 2, false, true, Variant::STRING, 1, { "error" }, { Variant::INT }, 942708242u },
	{ "type_string", 2, false, true, Variant::STRING, 1, { "type" }, { Variant::INT }, 942708242u },
	{ "print", 2, true, false, Variant::NIL, 1, {  }, {  }, 2648703342u },
	{ "print_rich", 2, true, false, Variant::NIL, 1, {  }, {  }, 2648703342u },
	{ "printerr", 2, true, false, Variant::NIL, 1, {  }, {  }, 2648703342u },
	{ "printt", 2, true, false, Variant::NIL, 1, {  }, {  }, 2648703342u },
	{ "prints", 2, true, false, Variant::NIL, 1, {  }, {  }, 2648703342u },
	{ "printraw", 2, true, false, Variant::NIL, 1, {  }, {  }, 2648703342u },
	{ "print_verbose", 2, true, false, Variant::NIL, 1, {  }, {  }, 2648703342u },
	{ "push_error", 2, true, false, Variant::NIL, 1, {  }, {  }, 2648703342u },
	{ "push_warning", 2, true, false, Variant::NIL, 1, {  }, {  }, 2648703342u },
	{ "var_to_str", 2, false, true, Variant::STRING, 1, { "variable" }, { Variant::NIL }, 866625479u },
	{ "str_to_var", 2, false, true, Variant::NIL, 1, { "string" }, { Variant::STRING }, 1891498491u },
	{ "var_to_bytes", 2, false, true, Variant::PACKED_BYTE_ARRAY, 1, { "variable" }, { Variant::NIL }, 2947269930u },
	{ "bytes_to_var", 2, false, true, Variant::NIL, 1, { "bytes" }, { Variant::PACKED_BYTE_ARRAY }, 4249819452u },
	{ "var_to_bytes_with_objects", 2, false, true, Variant::PACKED_BYTE_ARRAY, 1, { "variable" }, { Variant::NIL }, 2947269930u },
	{ "bytes_to_var_with_objects", 2, false, true, Variant::NIL, 1, { "bytes" }, { Variant::PACKED_BYTE_ARRAY }, 4249819452u },
	{ "hash", 2, false, true, Variant::INT, 1, { "variable" }, { Variant::NIL }, 326422594u },
	{ "instance_from_id", 2, false, true, Variant::OBJECT, 1, { "instance_id" }, { Variant::INT }, 1156694636u },
	{ "is_instance_id_valid", 2, false, true, Variant::BOOL, 1, { "id" }, { Variant::INT }, 2232439758u },
	{ "is_instance_valid", 2, false, true, Variant::BOOL, 1, { "instance" }, { Variant::NIL }, 996128841u },
	{ "rid_allocate_id", 2, false, true, Variant::INT, 0, {  }, {  }, 701202648u },
	{ "rid_from_int64", 2, false, true, Variant::RID, 1, { "base" }, { Variant::INT }, 3426892196u },
	{ "is_same", 2, false, true, Variant::BOOL, 2, { "a", "b" }, { Variant::NIL, Variant::NIL }, 1409423524u },
};

using VariantUtilityRegistryTest = UtilityTest;

TEST(VariantUtilityRegistry, TableInOrderWithSignaturesAndHashes) {
	const Vector<StringName> names = get_utility_function_names();
	ASSERT_EQ(names.size(), 114);
	int per_category[3] = {};
	int registered = 0;
	for (int i = 0; i < 114; i++) {
		const UtilityRow &row = utility_rows[i];
		const StringName name(row.name);
		SCOPED_TRACE(row.name);
		ASSERT_LT(registered, names.size());
		EXPECT_EQ(names[registered++], name);
		EXPECT_TRUE(Variant::has_utility_function(name));
		EXPECT_EQ((int)Variant::get_utility_function_category(name), row.category);
		per_category[row.category]++;
		EXPECT_EQ(Variant::is_utility_function_vararg(name), row.vararg);
		EXPECT_EQ(Variant::has_utility_function_return_value(name), row.returns);
		EXPECT_EQ(Variant::get_utility_function_return_type(name), row.return_type);
		EXPECT_EQ(Variant::get_utility_function_argument_count(name), row.argcount);
		for (int arg = -1; arg <= row.argcount; arg++) {
			const Variant::Type expected = (arg >= 0 && arg < (int)row.argtypes.size()) ? row.argtypes[arg] : Variant::NIL;
			EXPECT_EQ(Variant::get_utility_function_argument_type(name, arg), expected) << arg;
		}
		const MethodInfo info = Variant::get_utility_function_info(name);
		EXPECT_EQ(info.name, String(row.name));
		ASSERT_EQ(info.arguments.size(), (int64_t)row.argnames.size());
		for (size_t arg = 0; arg < row.argnames.size(); arg++) {
			EXPECT_EQ(info.arguments[arg].name, String(row.argnames[arg]));
			EXPECT_EQ(info.arguments[arg].type, row.argtypes[arg]);
		}
		EXPECT_EQ(Variant::get_utility_function_hash(name), row.hash);
		EXPECT_NE(Variant::get_validated_utility_function(name), nullptr);
		EXPECT_NE(Variant::get_ptr_utility_function(name), nullptr);
	}
	EXPECT_EQ(registered, names.size());
	EXPECT_EQ(per_category[Variant::UTILITY_CATEGORY_MATH], 78);
	EXPECT_EQ(per_category[Variant::UTILITY_CATEGORY_RANDOM], 8);
	EXPECT_EQ(per_category[Variant::UTILITY_CATEGORY_GENERAL], 28);
	EXPECT_TRUE(Variant::has_utility_function(StringName("typeof")));
	EXPECT_FALSE(Variant::has_utility_function(StringName("_typeof")));
}

TEST(VariantUtilityRegistry, MethodDescriptions) {
	const MethodInfo max = Variant::get_utility_function_info(StringName("max"));
	EXPECT_EQ(max.flags, (uint32_t)(METHOD_FLAG_NORMAL | METHOD_FLAG_VARARG));
	EXPECT_EQ(max.arguments.size(), 0);
	EXPECT_EQ(max.return_val.type, Variant::NIL);
	EXPECT_EQ(max.return_val.usage, 131078u);

	const MethodInfo print = Variant::get_utility_function_info(StringName("print"));
	EXPECT_EQ(print.flags, 17u);
	EXPECT_EQ(print.return_val.usage, 6u);

	const MethodInfo lerp = Variant::get_utility_function_info(StringName("lerp"));
	EXPECT_EQ(lerp.flags, 1u);
	ASSERT_EQ(lerp.arguments.size(), 3);
	EXPECT_EQ(lerp.arguments[2].name, "weight");
	EXPECT_EQ(lerp.arguments[2].type, Variant::NIL);
	EXPECT_EQ(lerp.arguments[2].usage, 6u);
	EXPECT_EQ(lerp.return_val.usage, 131078u);

	const MethodInfo type_of = Variant::get_utility_function_info(StringName("typeof"));
	EXPECT_EQ(type_of.name, "typeof");
	EXPECT_EQ(type_of.return_val.type, Variant::INT);
	EXPECT_EQ(type_of.return_val.usage, 6u);

	const MethodInfo unknown = Variant::get_utility_function_info(StringName("no_such_function"));
	EXPECT_EQ(unknown.name, "");
	EXPECT_EQ(unknown.flags, 1u);
	EXPECT_EQ(unknown.return_val.usage, 6u);
}

TEST_F(VariantUtilityRegistryTest, CallByNameChecksTheCount) {
	const Variant arg(1.0);
	const Variant *args[] = { &arg, &arg };
	Variant result("untouched");
	Callable::CallError error;
	error.arg_index = 7;
	Variant::call_utility_function(StringName("sin"), &result, args, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(error.expected, 1);
	EXPECT_EQ(error.arg_index, 7);
	Variant::call_utility_function(StringName("sin"), &result, args, 2, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_MANY_ARGS);
	EXPECT_EQ(error.expected, 1);
	EXPECT_EQ(error.arg_index, 7);
	EXPECT_EQ(result, Variant("untouched"));

	Variant::call_utility_function(StringName("no_such_function"), &result, args, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	EXPECT_EQ(error.arg_index, 0);
	EXPECT_EQ(error.expected, 0);
	EXPECT_EQ(result, Variant("untouched"));

	// A vararg function gets every call; max itself wants two values.
	Variant::call_utility_function(StringName("max"), &result, args, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(error.expected, 2);
	EXPECT_EQ(result.get_type(), Variant::NIL);

	Variant::call_utility_function(StringName("sin"), &result, args, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_DOUBLE_EQ((double)result, std::sin(1.0));
	EXPECT_EQ(take_err(), "");
}

TEST_F(VariantUtilityRegistryTest, UnknownNamesGiveDefaults) {
	const StringName name("no_such_function");
	EXPECT_FALSE(Variant::has_utility_function(name));
	EXPECT_EQ(Variant::get_utility_function_category(name), Variant::UTILITY_CATEGORY_MATH);
	EXPECT_EQ(Variant::get_validated_utility_function(name), nullptr);
	EXPECT_EQ(Variant::get_ptr_utility_function(name), nullptr);
	EXPECT_EQ(Variant::get_utility_function_argument_count(name), 0);
	EXPECT_EQ(Variant::get_utility_function_argument_type(name, 0), Variant::NIL);
	EXPECT_FALSE(Variant::has_utility_function_return_value(name));
	EXPECT_FALSE(Variant::is_utility_function_vararg(name));
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(Variant::get_utility_function_hash(name), 0u);
	EXPECT_EQ(reports->message, "Parameter \"bfi\" is null.");
	EXPECT_EQ(reports->function, "get_utility_function_hash");
	EXPECT_EQ(take_first_error_line(), "ERROR: Parameter \"bfi\" is null.");
}

Variant::Type utility_test_arg_type(int) {
	return Variant::NIL;
}

TEST_F(VariantUtilityRegistryTest, RegistrationRefusesDuplicatesAndMiscountedNames) {
	UtilityFunctionRecord record;
	record.argcount = 1;
	record.get_arg_type = utility_test_arg_type;
	record.category = Variant::UTILITY_CATEGORY_GENERAL;

	Vector<String> names;
	names.push_back("a");
	register_utility_function("sin", names, record);
	EXPECT_EQ(reports->message, "Condition \"utility_function_table.has(sname)\" is true.");
	EXPECT_EQ(reports->function, "register_utility_function");
	EXPECT_EQ(reports->reports, 1);
	EXPECT_EQ(Variant::get_utility_function_category(StringName("sin")), Variant::UTILITY_CATEGORY_MATH);

	names.push_back("b");
	register_utility_function("_kx_miscounted", names, record);
	EXPECT_EQ(reports->message, "Condition \"p_argnames.size() != bfi.argcount\" is true.");
	EXPECT_EQ(reports->detail, "Wrong number of arguments binding utility function: 'kx_miscounted'.");
	EXPECT_FALSE(Variant::has_utility_function(StringName("kx_miscounted")));
	EXPECT_EQ(get_utility_function_names().size(), 114);
	take_err();
}

TEST(VariantUtilityRegistry, UnregisterForgetsEveryName) {
	Variant::unregister_utility_functions();
	EXPECT_FALSE(Variant::has_utility_function(StringName("sin")));
	EXPECT_EQ(Variant::get_utility_function_argument_count(StringName("sin")), 0);
	EXPECT_EQ(get_utility_function_names().size(), 0);
	// Start-up state again for the other tests.
	Variant::register_utility_functions();
	EXPECT_EQ(get_utility_function_names().size(), 114);
	EXPECT_EQ(Variant::get_utility_function_hash(StringName("sin")), 2140049587u);
}

} // namespace

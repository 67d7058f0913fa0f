// Type compatibility: which values may be stored where a type is expected,
// with and without implicit conversion, and the strict form used by type
// tests. The types are written in a script and taken from its variables.

#include "kxscript_analyzer_test_util.h"

namespace {

using DataType = KXScriptParser::DataType;

using KXScriptAnalyzerCompatibility = KXScriptAnalyzerTest;

const char *const TYPES_SCRIPT = R"KX(class A:
	pass
class B extends A:
	pass
enum E { X }
enum F { Y }
var t_int: int
var t_float: float
var t_string: String
var t_array: Array
var t_array_int: Array[int]
var t_array_string: Array[String]
var t_dict: Dictionary
var t_dict_string_int: Dictionary[String, int]
var t_dict_string_float: Dictionary[String, float]
var t_e: E
var t_f: F
var t_object: Object
var t_refcounted: RefCounted
var t_a: A
var t_b: B
var t_variant: Variant
var t_null = null
)KX";

struct CompatibilityCase {
	const char *target;
	const char *source;
	bool implicit;
	bool expected;
};

TEST_F(KXScriptAnalyzerCompatibility, Table) {
	KXScriptAnalyzed a(TYPES_SCRIPT);
	ASSERT_EQ(a.errors(), "");
	auto type_of = [&](const char *p_name) {
		if (String(p_name) == "null") {
			return a.member("t_null").variable->initializer->datatype;
		}
		return a.member((String("t_") + p_name).utf8().get_data()).variable->datatype;
	};
	const CompatibilityCase cases[] = {
		{ "variant", "string", false, true },
		{ "int", "variant", false, true },
		{ "int", "float", false, false },
		{ "int", "float", true, true },
		{ "string", "int", true, false },
		{ "e", "int", false, true },
		{ "int", "e", false, true },
		{ "e", "f", false, false },
		{ "array_string", "array_int", false, false },
		{ "array_int", "array", false, true },
		{ "array", "array_int", false, true },
		{ "dict_string_float", "dict_string_int", false, false },
		{ "dict", "dict_string_int", false, true },
		{ "object", "null", false, true },
		{ "a", "null", false, true },
		{ "refcounted", "b", false, true },
		{ "object", "a", false, true },
		{ "a", "b", false, true },
		{ "b", "a", false, false },
		{ "a", "refcounted", false, false },
		{ "object", "int", true, false },
	};
	for (const CompatibilityCase &c : cases) {
		EXPECT_EQ(a.analyzer.check_type_compatibility(type_of(c.target), type_of(c.source), c.implicit), c.expected) << c.target << " <- " << c.source << (c.implicit ? " (implicit)" : "");
	}
	// The strict form: an untyped container never satisfies a typed one.
	EXPECT_FALSE(a.analyzer.check_type_compatibility_strict(type_of("array_int"), type_of("array")));
	EXPECT_FALSE(a.analyzer.check_type_compatibility_strict(type_of("dict_string_int"), type_of("dict")));
	EXPECT_TRUE(a.analyzer.check_type_compatibility_strict(type_of("array"), type_of("array_int")));
}

TEST_F(KXScriptAnalyzerCompatibility, Casts) {
	const KXScriptAnalysisCase cases[] = {
		{ "func f(n: RefCounted, x: float, u, e: int):\n\tvar a = n as int\n\tvar b = x as int\n\tvar c = u as int\n\tvar d = e as Error\n\tvar g = Error.OK as int\n\tvar h = n as Object\n", "2:15-2:18 Invalid cast. Cannot convert from \"RefCounted\" to \"int\".\n" },
		{ "func f(x: int):\n\tvar a = x as Array\n", "2:15-2:20 Invalid cast. Cannot convert from \"int\" to \"Array\".\n" },
	};
	kxscript_expect_analysis_errors(cases, std::size(cases));
}

} // namespace

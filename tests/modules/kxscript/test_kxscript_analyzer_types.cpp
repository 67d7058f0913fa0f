// Type resolution of written types (built-in, Variant, typed collections,
// enums, classes, locals) and its messages; typing of variables and
// constants from their initializers.

#include "kxscript_analyzer_test_util.h"

namespace {

using DataType = KXScriptParser::DataType;

using KXScriptAnalyzerTypes = KXScriptAnalyzerTest;

TEST_F(KXScriptAnalyzerTypes, WrittenTypes) {
	KXScriptAnalyzed a("var a: Array[int]\nvar b: Array[Variant]\nvar c: Dictionary[Variant, int]\nvar d: Variant.Type\nvar e: Vector3.Axis\n");
	EXPECT_EQ(a.errors(), "");
	const DataType array = a.member("a").variable->datatype;
	ASSERT_EQ(array.container_element_types.size(), 1u);
	EXPECT_EQ(array.container_element_types[0].builtin_type, Variant::INT);
	EXPECT_FALSE(array.container_element_types[0].is_constant);
	EXPECT_TRUE(a.member("b").variable->datatype.container_element_types.is_empty());
	// A Variant key is a placeholder in front of the value type.
	const DataType dictionary = a.member("c").variable->datatype;
	ASSERT_EQ(dictionary.container_element_types.size(), 2u);
	EXPECT_EQ(dictionary.container_element_types[0].kind, DataType::VARIANT);
	EXPECT_EQ(dictionary.container_element_types[0].type_source, DataType::ANNOTATED_INFERRED);
	EXPECT_EQ(dictionary.container_element_types[1].builtin_type, Variant::INT);
	// Enum types of global and built-in enums: their values are integers.
	const DataType variant_type = a.member("d").variable->datatype;
	EXPECT_EQ(variant_type.kind, DataType::ENUM);
	EXPECT_EQ(variant_type.native_type, StringName("Variant.Type"));
	EXPECT_EQ(variant_type.builtin_type, Variant::INT);
	const DataType axis = a.member("e").variable->datatype;
	EXPECT_EQ(axis.native_type, StringName("Vector3.Axis"));
	EXPECT_EQ(axis.enum_values.size(), 3u);
}

TEST_F(KXScriptAnalyzerTypes, TypeMessages) {
	const KXScriptAnalysisCase cases[] = {
		{ "func f():\n\tvar a = 1\n\tvar b: a\n", "3:9-3:10 Local variable \"a\" cannot be used as a type.\n" },
		{ "func f():\n\tconst C = 1\n\tvar b: C\n", "3:9-3:10 Local constant \"C\" is not a valid type.\n" },
		{ "func f():\n\tvar b: C\n\tconst C = 1\n", "2:9-2:10 Local constant \"C\" is not resolved at this point.\n" },
		{ "var a: Variant.Nope\n", "1:16-1:20 Name \"Nope\" is not a nested type of \"Variant\".\n" },
		{ "var a: Variant.Type.X\n", "1:21-1:22 Variant only contains enum types, which do not have nested types.\n" },
		{ "var a: int.Nope\n", "1:12-1:16 Name \"Nope\" is not a nested type of \"int\".\n" },
		{ "var a: Vector3.Axis.X\n", "1:21-1:22 Built-in types only contain enum types, which do not have nested types.\n" },
		{ "var x = 1\nvar a: x\n", "2:8-2:9 \"x\" is a variable, so it can't be used as a type.\n" },
		{ "var a: Nope\n", "1:8-1:12 Could not find type \"Nope\" in the current scope.\n" },
		{ "class A:\n\tpass\nvar a: A.Nope\n", "3:10-3:14 Could not find type \"Nope\" under base \"A\".\n" },
		{ "class A:\n\tconst K = 1\nvar a: A.K\n", "3:10-3:11 Member \"K\" under base \"A\" is not a valid type.\n" },
		{ "var a: RefCounted.Nope\n", "1:19-1:23 Could not find type \"Nope\" in \"RefCounted\".\n" },
		{ "enum E {X}\nvar b: E.X\n", "2:10-2:11 Could not find nested type \"X\" under base \"test.kx.E\".\n" },
		{ "var a: Error.X\n", "1:14-1:15 Enums cannot contain nested types.\n" },
		{ "var a: Array[int, int]\nvar b: Dictionary[int]\nvar c: int[String]\n", "1:8-1:23 Typed arrays require exactly one collection element type.\n2:8-2:23 Typed dictionaries require exactly two collection element types.\n3:8-3:19 Only arrays and dictionaries can specify collection element types.\n" },
	};
	kxscript_expect_analysis_errors(cases, std::size(cases));
}

TEST_F(KXScriptAnalyzerTypes, VariableTypingMessages) {
	const KXScriptAnalysisCase cases[] = {
		{ "var a: int = \"x\"\n", "1:14-1:17 Cannot assign a value of type \"String\" as \"int\".\n1:14-1:17 Cannot assign a value of type String to variable \"a\" with specified type int.\n" },
		{ "var a := null\nconst B := null\nvar c = null\n", "1:10-1:14 Cannot infer the type of \"a\" variable because the value is \"null\".\n" },
		{ "func f(x):\n\tvar a := x\n", "2:11-2:12 Cannot infer the type of \"a\" variable because the value doesn't have a set type.\n" },
		{ "var v = 1\nconst C = v\n", "2:11-2:12 Assigned value for constant \"C\" isn't a constant expression.\n" },
		{ "const A = B\nconst B = A\n", "2:11-2:12 Could not resolve member \"A\": Cyclic reference.\n2:11-2:12 Could not resolve type for constant \"B\".\n" },
		{ "func f(...a: Variant):\n\tpass\nfunc g(...b: Array[int]):\n\tpass\nfunc h(...c: int):\n\tpass\n", "1:14-1:21 The rest parameter type must be \"Array\", but \"Variant\" is specified.\n3:14-3:24 Typed arrays are currently not supported for the rest parameter.\n5:14-5:17 The rest parameter type must be \"Array\", but \"int\" is specified.\n" },
		{ "func _init() -> int:\n\tpass\nstatic func _static_init() -> int:\n\tpass\nfunc g() -> void:\n\tvar l = func _init() -> int: return 1\n", "1:17-1:20 Constructor cannot have an explicit return type.\n3:31-3:34 Static constructor cannot have an explicit return type.\n" },
		{ "var v = 1\n@export_range(v, 10) var r := 1\n@export_range(\"a\", 10) var q := 1\n", "2:15-2:16 Argument 1 of annotation \"@export_range\" isn't a constant expression.\n3:15-3:18 Invalid argument for annotation \"@export_range\": argument 1 should be \"float\" but is \"String\".\n" },
	};
	kxscript_expect_analysis_errors(cases, std::size(cases));
}

TEST_F(KXScriptAnalyzerTypes, InitializersSetTheTypes) {
	KXScriptAnalyzed a("class Base:\n\tpass\nclass Derived extends Base:\n\tpass\nvar base: Base = Derived.new()\nvar down: Derived = base\nvar f: float = 1\nvar untyped = null\n");
	EXPECT_EQ(a.errors(), "");
	// A downcast is accepted for a variable and checked at run time.
	EXPECT_TRUE(a.member("down").variable->needs_conversion);
	EXPECT_FALSE(a.member("base").variable->needs_conversion);
	// A constant initializer is converted to the declared type.
	const KXScriptParser::ExpressionNode *one = a.member("f").variable->initializer;
	EXPECT_EQ(one->reduced_value.get_type(), Variant::FLOAT);
	EXPECT_EQ(a.member("untyped").variable->datatype.kind, DataType::VARIANT);
}

} // namespace

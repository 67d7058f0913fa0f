// Function bodies, returns, for loops, match patterns, accessors, enum
// values and the abstract rules, with the messages of each.

#include "kxscript_analyzer_test_util.h"

namespace {

using P = KXScriptParser;

using KXScriptAnalyzerBodies = KXScriptAnalyzerTest;

TEST_F(KXScriptAnalyzerBodies, Messages) {
	const KXScriptAnalysisCase cases[] = {
		{ "func f(x) -> int:\n\tif x:\n\t\treturn 1\nfunc _init() -> void:\n\tpass\n", "1:14-1:17 Not all code paths return a value.\n" },
		{ "func f() -> void:\n\treturn 1\nfunc g() -> void:\n\treturn f()\n", "2:2-2:10 A void function cannot return a value.\n" },
		{ "func f() -> int:\n\treturn \"x\"\n", "2:9-2:12 Cannot return a value of type \"String\" as \"int\".\n2:2-2:12 Cannot return value of type \"String\" because the function return type is \"int\".\n" },
		{ "func f():\n\tassert(true, &\"x\")\n\tassert(true, \"x\")\n", "2:15-2:19 Expected string for assert error message.\n" },
		{ "func f():\n\tfor i in range():\n\t\tpass\n\tfor j in range(1, 2, 3, 4):\n\t\tpass\n", "2:11-2:18 Invalid call for \"range()\" function. Expected at least 1 argument, none given.\n4:11-4:28 Invalid call for \"range()\" function. Expected at most 3 arguments, 4 given.\n" },
		{ "func f(u):\n\tvar t: Transform2D\n\tfor x in t:\n\t\tpass\n\tvar o: RefCounted\n\tfor y in o:\n\t\tpass\n\tfor z in u:\n\t\tpass\n", "3:11-3:12 Unable to iterate on value of type \"Transform2D\".\n6:11-6:12 Unable to iterate on object of type \"RefCounted\".\n" },
		{ "func f():\n\tvar a: Array[int] = []\n\tfor x: Vector2 in a:\n\t\tpass\n", "3:9-3:16 Unable to iterate on value of type \"Array[int]\" with variable of type \"Vector2\".\n" },
		{ "func f(x, a):\n\tmatch x:\n\t\ta.b.c:\n\t\t\tpass\n\t\t{a: 1}:\n\t\t\tpass\n", "5:4-5:5 Expression in dictionary pattern key must be a constant.\n" },
		{ "var x: int:\n\tget = g, set = s\nfunc g() -> String:\n\treturn \"\"\nfunc s(v: String):\n\tpass\n", "1:1-2:18 Function with return type \"String\" cannot be used as getter for a property of type \"int\".\n1:1-2:18 Function with argument type \"String\" cannot be used as setter for a property of type \"int\".\n" },
		{ "var x:\n\tget = g, set = s\nfunc g() -> int:\n\treturn 1\nfunc s(v: String):\n\tpass\n", "1:1-2:18 Getter with type \"int\" cannot be used along with setter of type \"String\".\n" },
		{ "var x: int:\n\tget:\n\t\tif x:\n\t\t\treturn 1\n", "1:8-1:11 Not all code paths return a value.\n" },
		{ "@abstract class A:\n\t@abstract func f()\n\t@abstract func g()\nclass B extends A:\n\tpass\n", "4:1-5:7 Class \"B\" must implement \"A.f()\" and other inherited abstract methods or be marked as \"@abstract\".\n" },
		{ "@abstract class A:\n\t@abstract func f()\nclass B extends A:\n\t@abstract func g()\n\tfunc f():\n\t\tpass\n", "3:1-6:8 Class \"B\" is not abstract but contains abstract methods. Mark the class as \"@abstract\" or remove \"@abstract\" from all methods in this class.\n3:1-6:8 Class \"B\" must implement \"A.f()\" and other inherited abstract methods or be marked as \"@abstract\".\n" },
		{ "@abstract class A:\n\t@abstract func f():\n\t\tpass\n", "3:3-3:8 An abstract function cannot have a body.\n" },
		{ "func f()\n", "1:1-1:10 A function must either have a \":\" followed by a body, or be marked as \"@abstract\".\n" },
		{ "enum F { X = 1.5, Y }\nvar v = 1\nenum G { Z = v }\n", "1:14-1:17 Enum values must be integers.\n3:14-3:15 Enum values must be constant.\n" },
		{ "var script = 1\nvar RefCounted = 2\nvar int = 3\n", "1:1-1:15 Member \"script\" redefined (original in native class 'RefCounted')\n2:1-2:19 The member \"RefCounted\" shadows a native class.\n3:1-3:12 The member \"int\" cannot have the same name as a builtin type.\n" },
		{ "class A:\n\tvar v = 1\nclass B extends A:\n\tvar v = 2\n", "4:2-4:11 The member \"v\" already exists in parent class A.\n" },
	};
	kxscript_expect_analysis_errors(cases, std::size(cases));
}

TEST_F(KXScriptAnalyzerBodies, ReturnTypesAndConversions) {
	KXScriptAnalyzed a("func i(x):\n\tif x:\n\t\treturn 1\n\treturn 2\nfunc f() -> float:\n\treturn 1\nfunc g(v) -> float:\n\treturn v\nfunc t() -> Array[int]:\n\treturn [1, 2]\n");
	EXPECT_EQ(a.errors(), "");
	// Inferred from the returns, soft.
	EXPECT_EQ(a.function("i")->datatype.builtin_type, Variant::INT);
	EXPECT_FALSE(a.function("i")->datatype.is_hard_type());
	const P::ReturnNode *one = static_cast<P::ReturnNode *>(a.statement("f"));
	EXPECT_EQ(one->return_value->reduced_value.get_type(), Variant::FLOAT);
	EXPECT_TRUE(static_cast<P::ReturnNode *>(a.statement("g"))->use_conversion_assign);
	const P::ReturnNode *typed = static_cast<P::ReturnNode *>(a.statement("t"));
	ASSERT_EQ(typed->return_value->datatype.container_element_types.size(), 1u);
	EXPECT_EQ(typed->return_value->datatype.container_element_types[0].builtin_type, Variant::INT);
}

TEST_F(KXScriptAnalyzerBodies, ForLoopElementTypes) {
	struct LoopCase {
		const char *declaration;
		const char *list;
		const char *element;
	};
	const LoopCase cases[] = {
		{ "pass", "range(3)", "int" },
		{ "var a: Array[String] = []", "a", "String" },
		{ "var a := PackedFloat32Array()", "a", "float" },
		{ "var a := Vector2i()", "a", "int" },
		{ "var a := 3", "a", "int" },
		{ "var a := \"s\"", "a", "String" },
		{ "var a := []", "a", "Variant" },
		{ "var a = Transform2D()", "a", "Variant" },
	};
	for (const LoopCase &c : cases) {
		KXScriptAnalyzed a(String("func f():\n\t") + c.declaration + "\n\tfor e in " + c.list + ":\n\t\tpass\n");
		EXPECT_EQ(a.errors(), "") << c.list;
		const P::ForNode *loop = static_cast<P::ForNode *>(a.statement("f", 1));
		EXPECT_EQ(loop->variable->datatype.to_string(), String(c.element)) << c.declaration;
	}
}

TEST_F(KXScriptAnalyzerBodies, EnumValuesAndDictionary) {
	KXScriptAnalyzed a("enum E { A, B = 5, C }\nenum F { X = 1.5, Y }\n");
	const P::EnumNode *e = a.member("E").m_enum;
	const int64_t expected[] = { 0, 5, 6 };
	const char *names[] = { "A", "B", "C" };
	Dictionary dictionary = e->dictionary;
	EXPECT_TRUE(dictionary.is_read_only());
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(e->values[i].value, expected[i]);
		EXPECT_EQ(int64_t(dictionary[String(names[i])]), expected[i]);
	}
	// A wrong value keeps what it held; the next one counts from it.
	EXPECT_FALSE(a.member("F").m_enum->values[0].resolved);
	EXPECT_EQ(a.member("F").m_enum->values[1].value, 1);
}

TEST_F(KXScriptAnalyzerBodies, LongUnnamedEnumResolvedFromItsEnd) {
	// The constant asks for the last value first; each implicit value needs
	// its predecessor, a chain as long as the enum.
	const int count = 20000;
	String source = vformat("const LAST = V%d\nenum {", count - 1);
	for (int i = 0; i < count; i++) {
		source += vformat("%sV%d", i == 0 ? "" : ", ", i);
	}
	source += "}\n";
	KXScriptAnalyzed a(source);
	EXPECT_EQ(a.errors(), "");
	EXPECT_EQ(a.member("LAST").constant->initializer->reduced_value, Variant(count - 1));
}

} // namespace

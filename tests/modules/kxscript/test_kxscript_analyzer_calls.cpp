// Call resolution: the order of callee kinds, constructors and built-in
// functions folded on constants, call arguments, the static, void,
// coroutine and super rules, and their messages.

#include "kxscript_analyzer_test_util.h"

#include "core/math/vector2.h"

namespace {

using P = KXScriptParser;

using KXScriptAnalyzerCalls = KXScriptAnalyzerTest;

TEST_F(KXScriptAnalyzerCalls, Messages) {
	const KXScriptAnalysisCase cases[] = {
		{ "var o = Object()\nvar p = Object.new()\n", "1:9-1:17 Invalid constructor \"Object()\", use \"Object.new()\" instead.\n" },
		{ "func f():\n\tvar s: String = \"x\"\n\tvar v = Vector2(s)\n", "3:10-3:20 No constructor of \"Vector2\" matches the signature \"Vector2(String)\".\n" },
		{ "const C = Color(\"nope\")\n", "1:17-1:23 Invalid color code \"nope\".\n1:11-1:24 Assigned value for constant \"C\" isn't a constant expression.\n" },
		{ "const V = Vector2(1, 2, 3)\n", "1:11-1:18 No constructor of \"Vector2\" matches the signature \"Vector2(int, int, int)\".\n1:11-1:27 Assigned value for constant \"V\" isn't a constant expression.\n" },
		{ "func f():\n\tvar x = print(\"a\")\n\tprint(\"b\")\n", "2:10-2:20 Cannot get return value of call to \"print()\" because it returns \"void\".\n" },
		{ "const L = len(1)\n", "1:15-1:16 Invalid argument for \"len()\" function: Value of type 'int' can't provide a length.\n1:11-1:17 Assigned value for constant \"L\" isn't a constant expression.\n" },
		{ "func f():\n\tvar y = abs(1, 2)\n\tvar s = \"x\"\n\tvar z = len(s, s)\n\tvar w = len()\n", "2:10-2:19 Too many arguments for \"abs()\" call. Expected at most 1 but received 2.\n4:17-4:18 Too many arguments for \"len()\" call. Expected at most 1 but received 2.\n5:10-5:15 Too few arguments for \"len()\" call. Expected at least 1 but received 0.\n" },
		{ "func f():\n\tvar l = func(): super()\n\tvar m = func(): super.f()\n", "2:18-2:25 Cannot use `super()` inside a lambda.\n2:18-2:25 Function \"<anonymous>()\" not found in base RefCounted.\n3:18-3:27 Function \"f()\" not found in base RefCounted.\n" },
		{ "func m():\n\tpass\nstatic func f():\n\tm()\n\tvar l = func(): m()\nstatic var s = m()\n", "6:16-6:19 Cannot call non-static function \"m()\" from a static variable initializer.\n4:2-4:5 Cannot call non-static function \"m()\" from the static function \"f()\".\n5:18-5:21 Cannot call non-static function \"m()\" from the static function \"f()\".\n" },
		{ "class A:\n\tfunc m():\n\t\tpass\n\tstatic func s():\n\t\tpass\nfunc f():\n\tA.m()\n\tA.s()\n", "7:2-7:7 Cannot call non-static function \"m()\" on the class \"A\" directly. Make an instance instead.\n" },
		{ "enum E {A}\nfunc f():\n\tE.nope()\n\tE.clear()\n\tE.keys()\n\tE.A.keys()\n\tVector3.Axis.keys()\n", "3:2-3:8 Enums only have Dictionary built-in methods. Function \"nope()\" does not exist for enum \"E\".\n4:2-4:11 Cannot call non-const Dictionary function \"clear()\" on enum \"E\".\n6:2-6:12 Cannot call function on enum value.\n6:6-6:10 Cannot get property from enum value.\n7:10-7:14 Type \"Axis\" in base \"Vector3\" cannot be used on its own.\n" },
		{ "var c: Callable\nconst K = 1\nfunc f():\n\tc()\n\tK()\n", "4:2-4:5 Member \"c\" is not a function.\n4:2-4:3 Name \"c\" is a Callable. You can call it with \"c.call()\" instead.\n5:2-5:5 Member \"K\" is not a function.\n5:2-5:3 Name \"K\" called as a function but is a \"int\".\n" },
		{ "func f(u, o: Object):\n\tnope()\n\tvar s: String = \"x\"\n\ts.nope()\n\tsuper.nope()\n\tu.nope()\n\to.nope()\n", "2:2-2:6 Function \"nope()\" not found in base self.\n4:4-4:8 Cannot find member \"nope\" in base \"String\".\n4:2-4:8 Function \"nope()\" not found in base String.\n5:2-5:14 Function \"nope()\" not found in base RefCounted.\n" },
		{ "class A:\n\tpass\nfunc f():\n\tA.nope()\n", "4:2-4:10 Static function \"nope()\" not found in base \"A\".\n" },
		{ "func c():\n\tawait c()\nfunc f():\n\tvar x = c()\n\tc()\n\tvar y = await c()\n", "4:10-4:13 Function \"c()\" is a coroutine, so it must be called with \"await\".\n" },
		{ "@abstract class A:\n\tpass\nfunc f():\n\tA.new()\n", "4:2-4:9 Cannot construct abstract class \"A\".\n" },
		{ "func g(a, b = 1):\n\tpass\nfunc f():\n\tg()\n\tg(1, 2, 3)\n\tg(1, 2)\n", "4:2-4:5 Too few arguments for \"g()\" call. Expected at least 1 but received 0.\n5:10-5:11 Too many arguments for \"g()\" call. Expected at most 2 but received 3.\n" },
		{ "func g(a: int):\n\tpass\nfunc f():\n\tg(\"x\")\n", "4:4-4:7 Cannot pass a value of type \"String\" as \"int\".\n4:4-4:7 Invalid argument for \"g()\" function: argument 1 should be \"int\" but is \"String\".\n" },
		{ "func v() -> void:\n\tpass\nfunc f():\n\tvar x = v()\n\tv()\n", "4:10-4:13 Cannot get return value of call to \"v()\" because it returns \"void\".\n" },
		{ "extends Object\nfunc f(o: Object):\n\tfree()\n\to.free()\n\tself.free()\n\tvar x = o.free()\n", "5:2-5:13 Calling \"self.free()\" can lead to bugs and crashes. Consider using \"queue_free()\" instead.\n6:10-6:18 Cannot get return value of call to \"free()\" because it returns \"void\".\n" },
	};
	kxscript_expect_analysis_errors(cases, std::size(cases));
}

TEST_F(KXScriptAnalyzerCalls, FoldingStopsAtSharedTypesRandomFunctionsAndMethods) {
	struct FoldCase {
		const char *expression;
		bool constant;
	};
	const FoldCase cases[] = {
		{ "Vector2(1, 2)", true },
		{ "Color(\"red\")", true },
		{ "len(\"abc\")", true },
		{ "abs(-3)", true },
		{ "str(1)", false },
		{ "randf()", false },
		{ "Array()", false },
		{ "PackedInt32Array()", false },
		{ "Dictionary()", false },
		{ "Vector2(1, 2).length()", false },
		{ "\"abc\".length()", false },
	};
	for (const FoldCase &c : cases) {
		KXScriptAnalyzed a(String("var v = ") + c.expression + "\n");
		EXPECT_EQ(a.errors(), "") << c.expression;
		EXPECT_EQ(a.member("v").variable->initializer->is_constant, c.constant) << c.expression;
	}
	KXScriptAnalyzed folded("var v = Vector2(1, 2)\nvar w = len(\"abc\")\n");
	EXPECT_EQ(folded.member("v").variable->initializer->reduced_value, Variant(Vector2(1, 2)));
	EXPECT_EQ(folded.member("w").variable->initializer->reduced_value, Variant(3));
}

TEST_F(KXScriptAnalyzerCalls, BuiltInsWinOverMethodsOfTheSameName) {
	KXScriptAnalyzed a("func len(x):\n\treturn 0\nvar v = len(\"ab\")\nvar w = self.len(\"ab\")\n");
	EXPECT_EQ(a.errors(), "");
	EXPECT_TRUE(a.member("v").variable->initializer->is_constant);
	EXPECT_FALSE(a.member("w").variable->initializer->is_constant);
}

TEST_F(KXScriptAnalyzerCalls, StaticMethodsThroughTheClassAreStatic) {
	KXScriptAnalyzed a("class A:\n\tstatic func s() -> int:\n\t\treturn 1\nvar v = A.s()\n");
	EXPECT_EQ(a.errors(), "");
	const P::CallNode *call = static_cast<P::CallNode *>(a.member("v").variable->initializer);
	EXPECT_TRUE(call->is_static);
	EXPECT_EQ(call->datatype.builtin_type, Variant::INT);
}

} // namespace

// Identifier resolution: enum values being declared, the static-context
// rules, lambda captures, global names and their messages.

#include "kxscript_analyzer_test_util.h"

#include "core/math/math_defs.h"
#include "core/math/vector2.h"

namespace {

using P = KXScriptParser;

using KXScriptAnalyzerIdentifiers = KXScriptAnalyzerTest;

TEST_F(KXScriptAnalyzerIdentifiers, Messages) {
	const KXScriptAnalysisCase cases[] = {
		{ "enum E { A = B, B }\n", "1:14-1:15 Cannot use another enum element before it was declared.\n1:14-1:15 Enum values must be constant.\n" },
		{ "var m = 1\nstatic func f():\n\tprint(m)\n\tvar l = func(): return m\n", "3:8-3:9 Cannot access non-static variable \"m\" from the static function \"f()\".\n4:25-4:26 Cannot access non-static variable \"m\" from the static function \"f()\".\n" },
		{ "var m = 1\nstatic var s = m\n", "2:16-2:17 Cannot access non-static variable \"m\" from a static variable initializer.\n" },
		{ "signal s\nstatic func f():\n\ts.emit()\n", "3:2-3:3 Cannot access signal \"s\" from the static function \"f()\".\n" },
		{ "static var s = 1\nconst C = 2\nstatic func g():\n\tpass\nstatic func f():\n\tg()\n\treturn s + C\n", "" },
		{ "var v = int\n", "1:9-1:12 Builtin type cannot be used as a name on its own.\n1:9-1:12 Identifier \"int\" not declared in the current scope.\n" },
		{ "var v = Error\n", "1:9-1:14 Global enum \"Error\" cannot be used on its own.\n" },
		{ "func f():\n\treturn nope\n", "2:9-2:13 Identifier \"nope\" not declared in the current scope.\n" },
		{ "var v = Variant\n", "1:9-1:16 Identifier \"Variant\" not declared in the current scope.\n" },
		{ "enum E {A}\nfunc f():\n\tvar e: E = E.A\n\treturn e.x\n", "4:11-4:12 Cannot get property from enum value.\n" },
	};
	kxscript_expect_analysis_errors(cases, std::size(cases));
}

TEST_F(KXScriptAnalyzerIdentifiers, EnumValuesAndGlobalsFold) {
	KXScriptAnalyzed a("enum E { A = 2, B = A + 1 }\nconst T = TYPE_INT\nconst K = Vector2.ZERO\nconst X = Vector3.AXIS_Y\nconst P = PI\n");
	EXPECT_EQ(a.errors(), "");
	EXPECT_EQ(a.member("E").m_enum->values[1].value, 3);
	EXPECT_EQ(a.member("T").constant->initializer->reduced_value, Variant(int64_t(Variant::INT)));
	EXPECT_EQ(a.member("T").constant->datatype.kind, P::DataType::ENUM);
	EXPECT_EQ(a.member("K").constant->initializer->reduced_value, Variant(Vector2()));
	EXPECT_EQ(a.member("X").constant->datatype.native_type, StringName("Vector3.Axis"));
	EXPECT_EQ(a.member("P").constant->initializer->reduced_value, Variant(Math_PI));
}

TEST_F(KXScriptAnalyzerIdentifiers, MembersComeBeforeGlobalsAndLocalsBeforeMembers) {
	KXScriptAnalyzed a("const TYPE_INT = 99\nconst X = TYPE_INT\nvar v := \"member\"\nfunc f(v: int) -> int:\n\treturn v\n");
	EXPECT_EQ(a.errors(), "");
	EXPECT_EQ(a.member("X").constant->initializer->reduced_value, Variant(99));
	const P::ReturnNode *r = static_cast<P::ReturnNode *>(a.statement("f"));
	EXPECT_EQ(r->return_value->datatype.builtin_type, Variant::INT);
}

TEST_F(KXScriptAnalyzerIdentifiers, LambdasCaptureInnermostFirst) {
	KXScriptAnalyzed a("func f(p):\n\tvar v = 1\n\tvar outer = func():\n\t\tvar own = 2\n\t\tvar inner = func(): return v + p + own\n\t\treturn inner\n");
	EXPECT_EQ(a.errors(), "");
	const P::VariableNode *outer_variable = static_cast<P::VariableNode *>(a.function("f")->body->statements[1]);
	const P::LambdaNode *outer = static_cast<P::LambdaNode *>(outer_variable->initializer);
	const P::VariableNode *inner_variable = static_cast<P::VariableNode *>(outer->function->body->statements[1]);
	const P::LambdaNode *inner = static_cast<P::LambdaNode *>(inner_variable->initializer);
	// The inner lambda captures all three; the outer one the two locals of f.
	ASSERT_EQ(inner->captures.size(), 3u);
	EXPECT_EQ(inner->captures[0]->name, StringName("v"));
	EXPECT_EQ(inner->captures[1]->name, StringName("p"));
	EXPECT_EQ(inner->captures[2]->name, StringName("own"));
	ASSERT_EQ(outer->captures.size(), 2u);
	EXPECT_EQ(outer->captures[0]->name, StringName("v"));
	EXPECT_EQ(outer->captures[1]->name, StringName("p"));
	// Captures become the leading parameters of the lambda's function.
	ASSERT_EQ(inner->function->parameters.size(), 3u);
	EXPECT_EQ(inner->function->parameters[0]->identifier->name, StringName("v"));
}

} // namespace

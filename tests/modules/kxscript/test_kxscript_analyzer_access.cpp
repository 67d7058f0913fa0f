// Attribute and index access: result types by base type, index checks,
// folding on constants and the messages.

#include "kxscript_analyzer_test_util.h"

namespace {

using KXScriptAnalyzerAccess = KXScriptAnalyzerTest;

TEST_F(KXScriptAnalyzerAccess, Messages) {
	const KXScriptAnalysisCase cases[] = {
		{ "const S = \"ab\"\nconst T = S[5]\n", "2:13-2:14 Cannot get index \"5\" from \"ab\".\n2:11-2:15 Assigned value for constant \"T\" isn't a constant expression.\n" },
		{ "func f(i: int):\n\treturn i[0]\n", "2:9-2:10 Cannot use subscript operator on a base of type \"int\".\n" },
		{ "func f(c: Color):\n\treturn c[1.5]\n", "2:11-2:14 Invalid index type \"float\" for a base of type \"Color\".\n" },
		{ "func f(o: Object):\n\treturn o[1]\n", "2:11-2:12 Only \"String\" or \"StringName\" can be used as index for type \"Object\", but received \"int\".\n" },
		{ "func f(d: Dictionary[String, int], e: Dictionary[float, int], g: Dictionary[int, int]):\n\treturn [d[1], e[1], g[1.5]]\n", "2:12-2:13 Invalid index type \"int\" for a base of type \"Dictionary[String, int]\".\n2:24-2:27 Invalid index type \"float\" for a base of type \"Dictionary[int, int]\".\n" },
		{ "func f(v: Vector2, n: int, u, o: Object, d: Dictionary):\n\treturn [v.nope, n.nope, u.nope, o.nope, d.nope]\n", "2:12-2:16 Cannot find member \"nope\" in base \"Vector2\".\n2:20-2:24 Cannot find member \"nope\" in base \"int\".\n" },
		{ "var t = Variant.Type\nvar u = Variant.Type.TYPE_INT\n", "1:17-1:21 Type \"Type\" in base \"Variant\" cannot be used on its own.\n" },
	};
	kxscript_expect_analysis_errors(cases, std::size(cases));
}

TEST_F(KXScriptAnalyzerAccess, ResultTypes) {
	struct AccessCase {
		const char *parameter;
		const char *access;
		const char *type;
	};
	const AccessCase cases[] = {
		{ "a: Array[int]", "a[0]", "int" },
		{ "a: Array", "a[0]", "Variant" },
		{ "s: String", "s[0]", "String" },
		{ "v: Vector2i", "v[\"x\"]", "int" },
		{ "p: PackedVector3Array", "p[0]", "Vector3" },
		{ "r: Rect2", "r.position", "Vector2" },
		{ "d: Dictionary[String, float]", "d.key", "float" },
		{ "d: Dictionary[String, float]", "d[\"key\"]", "float" },
		{ "o: Object", "o[\"x\"]", "Variant" },
		{ "u", "u.anything", "Variant" },
	};
	for (const AccessCase &c : cases) {
		KXScriptAnalyzed a(String("func f(") + c.parameter + "):\n\treturn " + c.access + "\n");
		EXPECT_EQ(a.errors(), "") << c.access;
		const KXScriptParser::ReturnNode *r = static_cast<KXScriptParser::ReturnNode *>(a.statement("f"));
		EXPECT_EQ(r->return_value->datatype.to_string(), String(c.type)) << c.parameter << " " << c.access;
	}
}

TEST_F(KXScriptAnalyzerAccess, ConstantAccessFolds) {
	KXScriptAnalyzed a("const V = Vector2(3, 4)\nconst X = V.x\nconst S = \"abc\"[1]\nconst A = [1, [2, 3]]\nconst B = A[1][0]\nconst D = {\"k\": 7}\nconst K = D.k\n");
	EXPECT_EQ(a.errors(), "");
	EXPECT_EQ(a.member("X").constant->initializer->reduced_value, Variant(3.0));
	EXPECT_EQ(a.member("S").constant->initializer->reduced_value, Variant("b"));
	EXPECT_EQ(a.member("B").constant->initializer->reduced_value, Variant(2));
	EXPECT_EQ(a.member("K").constant->initializer->reduced_value, Variant(7));
	// Constant containers cannot be changed through a reference to them.
	EXPECT_TRUE(Array(a.member("A").constant->initializer->reduced_value).is_read_only());
}

} // namespace

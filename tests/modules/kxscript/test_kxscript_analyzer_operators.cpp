// Operators and assignments: invalid operand messages, assignments to
// constants, incompatible and compound assignments, conversions on
// assignment.

#include "kxscript_analyzer_test_util.h"

namespace {

using P = KXScriptParser;

using KXScriptAnalyzerOperators = KXScriptAnalyzerTest;

TEST_F(KXScriptAnalyzerOperators, Messages) {
	const KXScriptAnalysisCase cases[] = {
		{ "func f(a: int, s: String, u):\n\tvar c = a - s\n\tvar d = u - s\n", "2:10-2:15 Invalid operands \"int\" and \"String\" for \"-\" operator.\n" },
		{ "func f(s: String):\n\tvar c = -s\n", "2:10-2:12 Invalid operand of type \"String\" for unary operator \"unary-\".\n" },
		{ "const C = \"a\" - 1\n", "1:11-1:18 Invalid operands to operator -, String and int.\n" },
		{ "const C = 1\nconst A = [1]\nfunc f():\n\tC = 2\n\tA[0] = 2\n", "4:2-4:3 Cannot assign a new value to a constant.\n5:2-5:6 Cannot assign a new value to a constant.\n" },
		{ "func f(a: int, o: Object):\n\ta = \"x\"\n\to = 5\n", "2:6-2:9 Cannot assign a value of type \"String\" as \"int\".\n2:6-2:9 Value of type \"String\" cannot be assigned to a variable of type \"int\".\n3:6-3:7 Value of type \"int\" cannot be assigned to a variable of type \"Object\".\n" },
		{ "func f(a: int):\n\ta += \"x\"\n", "2:2-2:10 Invalid operands \"int\" and \"String\" for assignment operator.\n" },
	};
	kxscript_expect_analysis_errors(cases, std::size(cases));
}

TEST_F(KXScriptAnalyzerOperators, AssignmentConversions) {
	KXScriptAnalyzed a("class Base:\n\tpass\nclass Derived extends Base:\n\tpass\nfunc f(u, b: Base):\n\tvar i: int = 0\n\ti = u\n\tvar d: Derived = null\n\td = b\n\tvar x: float = 0.0\n\tx = 1\n\tvar w = 1\n\tw = \"s\"\n");
	EXPECT_EQ(a.errors(), "");
	const P::SuiteNode *body = a.function("f")->body;
	// A weak value and a downcast are converted at run time.
	EXPECT_TRUE(static_cast<P::AssignmentNode *>(body->statements[1])->needs_conversion);
	EXPECT_TRUE(static_cast<P::AssignmentNode *>(body->statements[3])->needs_conversion);
	// A constant is converted now.
	EXPECT_EQ(static_cast<P::AssignmentNode *>(body->statements[5])->assigned_value->reduced_value.get_type(), Variant::FLOAT);
	// An untyped variable given another type becomes Variant.
	EXPECT_EQ(static_cast<P::VariableNode *>(body->statements[6])->datatype.kind, P::DataType::VARIANT);
}

} // namespace

// Expression reduction: the types, folded values and messages of operators,
// literals, ternaries, type tests, casts, dictionary literals, node
// shorthands and preloads.

#include "kxscript_analyzer_test_util.h"
#include "modules/kxscript/kxscript_cache.h"

#include <gtest/gtest.h>

namespace {

using P = KXScriptParser;

class KXScriptAnalyzerReduce : public KXScriptAnalyzerTest {
protected:
	KXScriptCache *cache = nullptr;
	void SetUp() override {
		KXScriptAnalyzerTest::SetUp();
		cache = memnew(KXScriptCache);
	}
	void TearDown() override {
		memdelete(cache);
		KXScriptAnalyzerTest::TearDown();
	}
};

// The initializer of a member variable, as the analysis left it.
P::ExpressionNode *initializer(const KXScriptAnalyzed &p_analyzed, const char *p_name) {
	return p_analyzed.member(p_name).variable->initializer;
}

struct ReduceCase {
	const char *expression;
	const char *type; // The text of the reduced type.
	const char *value; // The folded value as text; null when not constant.
	const char *errors;
};

TEST_F(KXScriptAnalyzerReduce, TypesValuesAndMessages) {
	const ReduceCase cases[] = {
		{ "1 + 2", "int", "3", "" },
		{ "2.5 * 2", "float", "5.0", "" },
		{ "-5", "int", "-5", "" },
		{ "not 1", "bool", "false", "" },
		{ "\"%s!\" % 5", "String", "5!", "" },
		{ "1 + \"a\"", "null", "<null>", "1:9-1:16 Invalid operands to operator +, int and String.\n" },
		{ "1 < 2 and 3 > 4", "bool", "false", "" },
		{ "[1] + [2]", "Array", nullptr, "" },
		{ "[1] == null", "bool", nullptr, "" },
		{ "true if null else false", "bool", "false", "" },
		{ "1 if 2 else [2]", "Variant", nullptr, "" },
		{ "1 if 2 else 3.5", "Variant", "1", "" },
		{ "5 is int", "bool", "true", "" },
		{ "\"a\" is int", "bool", "false", "1:9-1:12 Expression is of type \"String\" so it can't be of type \"int\".\n" },
		{ "[1] is Array", "bool", nullptr, "" },
		{ "1.5 as int", "int", "1", "" },
		{ "1 as Variant", "Variant", "1", "" },
		{ "[1] as int", "int", nullptr, "1:16-1:19 Invalid cast. Cannot convert from \"Array\" to \"int\".\n" },
		{ "await 5", "int", "5", "" },
		{ "{1: 2, 1: 3}", "Dictionary", nullptr, "1:16-1:17 Key \"1\" was already used in this dictionary (at line 1).\n" },
		{ "{\"a\": 1, &\"a\": 2}", "Dictionary", nullptr, "1:18-1:22 Key \"a\" was already used in this dictionary (at line 1).\n" },
		{ "{a = 1, a = 2}", "Dictionary", nullptr, "1:17-1:18 Key \"a\" was already used in this dictionary (at line 1).\n" },
		{ "{1: 0, 1.0: 0}", "Dictionary", nullptr, "" },
		{ "$Child", "Variant", nullptr, "1:9-1:15 Cannot use shorthand \"get_node()\" notation (\"$\") on a class that isn't a node.\n" },
		{ "%Child", "Variant", nullptr, "1:9-1:15 Cannot use shorthand \"get_node()\" notation (\"%\") on a class that isn't a node.\n" },
		{ "preload(5)", "Variant", "<Object#null>", "1:17-1:18 Preloaded path must be a constant string.\n" },
		{ "preload(\"missing.kx\")", "Variant", "<Object#null>", "1:17-1:29 Preload file \"res://missing.kx\" does not exist.\n" },
	};
	for (const ReduceCase &c : cases) {
		KXScriptAnalyzed a(String("var v = ") + c.expression + "\n");
		P::ExpressionNode *e = initializer(a, "v");
		EXPECT_EQ(a.errors(), String(c.errors)) << c.expression;
		EXPECT_EQ(e->datatype.to_string(), String(c.type)) << c.expression;
		EXPECT_EQ(e->is_constant, c.value != nullptr) << c.expression;
		if (c.value != nullptr && e->is_constant) {
			EXPECT_EQ(e->reduced_value.stringify(), String(c.value)) << c.expression;
		}
	}
}

TEST_F(KXScriptAnalyzerReduce, FoldedTypesAreHardConstants) {
	KXScriptAnalyzed a("var v = 1 + 2\nvar w = 1 if 2 else [2]\nvar x = -2\n");
	const P::DataType v = initializer(a, "v")->datatype;
	EXPECT_EQ(v.kind, P::DataType::BUILTIN);
	EXPECT_EQ(v.type_source, P::DataType::ANNOTATED_EXPLICIT);
	EXPECT_TRUE(v.is_constant);
	// Neither branch fits the other; both are hard.
	EXPECT_EQ(initializer(a, "w")->datatype.kind, P::DataType::VARIANT);
	EXPECT_EQ(initializer(a, "w")->datatype.type_source, P::DataType::ANNOTATED_INFERRED);
	EXPECT_EQ(initializer(a, "x")->reduced_value, Variant(-2));
}

TEST_F(KXScriptAnalyzerReduce, DivisionByZeroIsReportedAtTheOperator) {
	KXScriptAnalyzed a("var v = 1 / 0\nvar w = 1 % 0\n");
	EXPECT_EQ(a.errors(), String("1:9-1:14 Division by zero error in operator /.\n2:9-2:14 Modulo by zero error in operator %.\n"));
}

TEST_F(KXScriptAnalyzerReduce, NodesAreReducedOnce) {
	KXScriptAnalyzed a("var v = {1: 2, 1: 3}\n");
	a.analyzer.reduce_expression(initializer(a, "v"));
	EXPECT_EQ(a.parser.get_errors().size(), 1u);
}

TEST_F(KXScriptAnalyzerReduce, LambdasAreCallables) {
	KXScriptAnalyzed a("var v = func(): return self\n");
	P::ExpressionNode *e = initializer(a, "v");
	EXPECT_EQ(e->datatype.to_string(), String("Callable"));
	EXPECT_FALSE(e->is_constant);
	// The body pass took it off the queue.
	EXPECT_TRUE(a.analyzer.pending_lambda_bodies.is_empty());
}

TEST_F(KXScriptAnalyzerReduce, SelfMarksEveryEnclosingLambda) {
	KXScriptAnalyzed a("");
	P::LambdaNode outer;
	P::LambdaNode inner;
	inner.parent_lambda = &outer;
	a.analyzer.enclosing_lambda = &inner;
	a.analyzer.mark_enclosing_lambdas_use_self();
	EXPECT_TRUE(inner.use_self);
	EXPECT_TRUE(outer.use_self);
}

TEST_F(KXScriptAnalyzerReduce, SourcesOfDowngradedValuesBecomeVariant) {
	P::VariableNode variable;
	variable.datatype.kind = P::DataType::BUILTIN;
	variable.datatype.builtin_type = Variant::INT;
	P::ConstantNode constant;
	constant.datatype = variable.datatype;
	P::IdentifierNode to_variable;
	to_variable.source = P::IdentifierNode::SOURCE_LOCAL_VARIABLE;
	to_variable.source_node = &variable;
	P::IdentifierNode to_constant;
	to_constant.source = P::IdentifierNode::SOURCE_LOCAL_CONSTANT;
	to_constant.source_node = &constant;
	KXScriptAnalyzer::make_source_untyped(&to_variable);
	KXScriptAnalyzer::make_source_untyped(&to_constant);
	EXPECT_EQ(variable.datatype.kind, P::DataType::VARIANT);
	EXPECT_EQ(constant.datatype.kind, P::DataType::BUILTIN);
}

} // namespace

// Statements and suites: locals, flags, statement messages and recovery,
// match statements and patterns, nesting limits.

#include "kxscript_parser_test_util.h"

#include <gtest/gtest.h>

namespace {

using P = KXScriptParser;

TEST(KXScriptParserStatements, Messages) {
	const KXScriptErrorCase cases[] = {
		{ "func f():\n\tpass; pass\n", "" },
		{ "func f():\n\tpass pass\n", "2:2-2:6 Expected end of statement after \"pass\", found \"pass\" instead.\n" },
		{ "func f():\n\treturn 1 2 3\n", "2:9-2:10 Expected end of statement after return statement, found \"Literal\" instead.\n" },
		{ "func f():\n\tif true:\n\tpass\n", "2:10-2:11 Expected indented block after \"if\" block.\n" },
		{ "func f():\n\tbreak\n", "2:2-2:7 Cannot use \"break\" outside of a loop.\n" },
		{ "func f():\n\tcontinue\n", "2:2-2:10 Cannot use \"continue\" outside of a loop.\n" },
		{ "func f():\n\t:\n", "2:2-2:3 Expected statement, found \":\" instead.\n" },
		{ "func f():\n\telse: pass\n", "2:2-2:6 Expected statement, found \"else\" instead.\n" },
		{ "func _init():\n\treturn 1\n", "2:2-2:8 Constructor cannot return a value.\n" },
		{ "func _init():\n\treturn\n", "" },
		{ "func f():\n\tassert()\n", "2:8-2:9 Expected expression to assert.\n" },
		{ "func f():\n\tassert(a,)\n\tassert(a, \"m\",)\n\tassert(a, \"m\")\n", "" },
		{ "func f():\n\tassert(a, )\n", "" },
		{ "func f():\n\tassert(a, +)\n", "2:12-2:13 Expected expression after \"+\" operator.\n" },
		{ "func f():\n\tassert a\n", "2:2-2:8 Expected \"(\" after \"assert\".\n2:9-2:10 Expected \")\" after assert expression.\n2:9-2:10 Expected end of statement after \"assert\", found \"Dedent\" instead.\n4:1-4:2 Missing unindent at the end of function declaration.\n" },
		{ "func f():\n\tif :\n\t\tpass\n", "2:2-2:4 Expected conditional expression after \"if\".\n" },
		{ "func f():\n\tif a\n\t\tpass\n", "2:6-2:7 Expected \":\" after \"if\" condition, found \"Newline\" instead.\n" },
		{ "func f():\n\twhile a\n\t\tpass\n", "2:9-2:10 Expected \":\" after \"while\" condition, found \"Newline\" instead.\n" },
		{ "func f():\n\tfor in a:\n\t\tpass\n", "2:2-2:5 Expected loop variable name after \"for\".\n" },
		{ "func f():\n\tfor x a:\n\t\tpass\n", "2:6-2:7 Expected \"in\" or \":\" after \"for\" variable name.\n" },
		{ "func f():\n\tfor x: int a:\n\t\tpass\n", "2:9-2:12 Expected \"in\" after \"for\" variable type specifier.\n" },
		{ "func f():\n\tfor x: in a:\n\t\tpass\n", "2:7-2:8 Expected type specifier after \":\".\n" },
		{ "func f():\n\tfor x in :\n\t\tpass\n", "2:8-2:10 Expected iterable after \"in\".\n" },
		{ "func f():\n\tvar a:\n", "2:7-2:8 Expected type after \":\"\n" },
		{ "func f():\n\tvar a\n\tvar a\n", "3:6-3:7 There is already a variable named \"a\" declared in this scope.\n" },
		{ "func f(a):\n\tif true:\n\t\tvar a = 1\n", "3:7-3:8 There is already a parameter named \"a\" declared in this scope.\n5:1-5:2 Missing unindent at the end of function declaration.\n" },
		{ "func f(a):\n\tconst a = 1\n", "2:8-2:9 There is already a variable named \"a\" declared in this scope.\n" },
		{ "func f():\n\tconst a = 1\n\tconst a = 2\n", "3:8-3:9 There is already a constant named \"a\" declared in this scope.\n" },
		{ "func f():\n\tfor i in x:\n\t\tvar i\n", "3:7-3:8 There is already a for loop iterator named \"i\" declared in this scope.\n5:1-5:2 Missing unindent at the end of function declaration.\n" },
		{ "func f():\n\t@onready\n\tpass\n", "2:2-2:10 Annotation \"@onready\" is not allowed in this level.\n" },
		{ "func f():\n\t@warning_ignore_start(\"a\") pass\n", "2:27-2:28 Expected newline after a standalone annotation.\n" },
		{ "func f():\n\t@export_group(\"g\")\n\tpass\n", "2:20-2:21 Unexpected standalone annotation.\n" },
	};
	kxscript_expect_errors(cases, std::size(cases));
}

TEST(KXScriptParserStatements, TooManyStatementErrors) {
	// 101 lines that give no statement are accepted; the 102nd ends the block.
	String lines;
	for (int i = 0; i < 101; i++) {
		lines += "\t@warning_ignore(\"x\")\n";
	}
	KXScriptParsed accepted("func f():\n" + lines + "\tpass\n");
	EXPECT_EQ(accepted.messages(), "");

	KXScriptParsed refused("func f():\n" + lines + "\t@warning_ignore(\"x\")\n\tpass\n");
	EXPECT_EQ(refused.messages().count("Too many statement errors."), 1) << refused.messages();
	EXPECT_EQ(refused.parser.get_errors()[0].line, 2) << refused.errors();
}

TEST(KXScriptParserStatements, LocalsAndIdentifierSources) {
	KXScriptParsed p("func f(a):\n\tvar x = x\n\tconst c = 1\n\tfor i in a:\n\t\tprint(i, c, x, a)\n");
	ASSERT_EQ(p.error, OK) << p.errors();
	const P::SuiteNode *body = p.body();
	// "var x = x" does not see its own local.
	const P::VariableNode *x = static_cast<const P::VariableNode *>(body->statements[0]);
	EXPECT_EQ(static_cast<const P::IdentifierNode *>(x->initializer)->source, P::IdentifierNode::SOURCE_NONE);
	const P::ForNode *loop = static_cast<const P::ForNode *>(body->statements[2]);
	EXPECT_EQ(static_cast<const P::IdentifierNode *>(loop->list)->source, P::IdentifierNode::SOURCE_PARAMETER);
	const P::CallNode *call = static_cast<const P::CallNode *>(loop->loop->statements[0]);
	const P::IdentifierNode::Source expected[] = { P::IdentifierNode::SOURCE_FOR_ITERATOR, P::IdentifierNode::SOURCE_LOCAL_CONSTANT, P::IdentifierNode::SOURCE_LOCAL_VARIABLE, P::IdentifierNode::SOURCE_PARAMETER };
	for (int i = 0; i < 4; i++) {
		const P::IdentifierNode *argument = static_cast<const P::IdentifierNode *>(call->arguments[i]);
		EXPECT_EQ(argument->source, expected[i]) << i;
		EXPECT_EQ(argument->source_function, body->parent_function) << i;
	}
	EXPECT_EQ(static_cast<const P::IdentifierNode *>(call->arguments[2])->source_node, x);
	EXPECT_EQ(loop->loop->locals[0].get_name(), "for loop iterator");
	EXPECT_EQ(body->locals[0].get_name(), "parameter");
	EXPECT_EQ(body->get_local("nothing").type, P::SuiteNode::Local::UNDEFINED);

	// The second declaration of a name wins later lookups.
	KXScriptParsed twice("func f():\n\tvar a = 1\n\tvar a = 2\n\ta\n");
	const P::SuiteNode *twice_body = twice.body();
	const P::IdentifierNode *use = static_cast<const P::IdentifierNode *>(twice_body->statements[2]);
	EXPECT_EQ(use->source_node, twice_body->statements[1]);
	EXPECT_EQ(twice_body->locals.size(), 2u);
}

TEST(KXScriptParserStatements, ReturnContinueAndLoopFlags) {
	KXScriptParsed all("func f(a):\n\tif a:\n\t\treturn 1\n\telif a:\n\t\treturn 2\n\telse:\n\t\treturn 3\n");
	EXPECT_TRUE(all.body()->has_return) << all.dump();
	KXScriptParsed no_else("func f(a):\n\tif a:\n\t\treturn 1\n\telif a:\n\t\treturn 2\n");
	EXPECT_FALSE(no_else.body()->has_return);

	KXScriptParsed loop("func f(a):\n\twhile a:\n\t\tif a:\n\t\t\tcontinue\n\t\telif a:\n\t\t\tpass\n\t\telse:\n\t\t\tvar l = func(): pass\n");
	ASSERT_EQ(loop.error, OK) << loop.errors();
	const P::SuiteNode *body = loop.body();
	EXPECT_FALSE(body->has_continue);
	const P::WhileNode *w = static_cast<const P::WhileNode *>(body->statements[0]);
	EXPECT_TRUE(w->loop->has_continue);
	EXPECT_TRUE(w->loop->is_in_loop);
	const P::IfNode *n_if = static_cast<const P::IfNode *>(w->loop->statements[0]);
	EXPECT_TRUE(n_if->true_block->has_continue);
	EXPECT_TRUE(n_if->true_block->is_in_loop);
	EXPECT_EQ(n_if->true_block->parent_if, n_if);
	const P::IfNode *elif = static_cast<const P::IfNode *>(n_if->false_block->statements[0]);
	EXPECT_TRUE(n_if->false_block->is_in_loop);
	EXPECT_TRUE(elif->true_block->is_in_loop);
	EXPECT_TRUE(elif->false_block->is_in_loop);
	const P::VariableNode *l = static_cast<const P::VariableNode *>(elif->false_block->statements[0]);
	EXPECT_FALSE(static_cast<const P::LambdaNode *>(l->initializer)->function->body->is_in_loop);

	// Two statements joined by ";" after the colon form one block.
	KXScriptParsed joined("func f(a):\n\tif a: f(1); f(2)\n\tf(3);\n");
	ASSERT_EQ(joined.error, OK) << joined.errors();
	EXPECT_EQ(static_cast<const P::IfNode *>(joined.body()->statements[0])->true_block->statements.size(), 2u);
	EXPECT_EQ(joined.body()->statements.size(), 2u);
}

TEST(KXScriptParserStatements, StatementAnnotations) {
	KXScriptParsed p("func f():\n\t@warning_ignore(\"unused\")\n\tvar a = 1\n\t@warning_ignore_start(\"x\")\n\tpass\n");
	ASSERT_EQ(p.error, OK) << p.errors();
	const P::SuiteNode *body = p.body();
	ASSERT_EQ(body->statements.size(), 2u);
	ASSERT_EQ(body->statements[0]->annotations.size(), 1u);
	EXPECT_EQ(String(body->statements[0]->annotations[0]->name), "@warning_ignore");
	EXPECT_TRUE(body->statements[1]->annotations.is_empty());
}

TEST(KXScriptParserMatch, BranchesPatternsAndFlags) {
	KXScriptParsed p(
			"func f(v, p):\n"
			"\tmatch v:\n"
			"\t\t1, \"a\":\n\t\t\treturn 1\n"
			"\t\t[var x, ..]:\n\t\t\treturn x\n"
			"\t\t{\"k\": var y, \"only\", ..}:\n\t\t\treturn y\n"
			"\t\tvar z when z > 1:\n\t\t\treturn z\n"
			"\t\tpass\n"
			"\t\t@warning_ignore(\"w\")\n"
			"\t\t_:\n\t\t\treturn 0\n");
	ASSERT_EQ(p.error, OK) << p.errors();
	EXPECT_TRUE(p.body()->has_return);
	const P::MatchNode *m = static_cast<const P::MatchNode *>(p.body()->statements[0]);
	ASSERT_EQ(m->branches.size(), 5u);
	EXPECT_EQ(m->branches[0]->patterns.size(), 2u);
	EXPECT_EQ(m->branches[0]->patterns[0]->pattern_type, P::PatternNode::PT_LITERAL);
	const P::PatternNode *array = m->branches[1]->patterns[0];
	EXPECT_EQ(array->pattern_type, P::PatternNode::PT_ARRAY);
	EXPECT_TRUE(array->rest_used);
	EXPECT_TRUE(array->binds.has("x"));
	EXPECT_EQ(m->branches[1]->block->locals[0].get_name(), "pattern bind");
	const P::PatternNode *dict = m->branches[2]->patterns[0];
	ASSERT_EQ(dict->dictionary.size(), 3u);
	EXPECT_EQ(dict->dictionary[1].value_pattern, nullptr);
	EXPECT_EQ(dict->dictionary[2].key, nullptr);
	EXPECT_EQ(dict->dictionary[2].value_pattern->pattern_type, P::PatternNode::PT_REST);
	// A guard clears the wildcard; its body sees the binds.
	const P::MatchBranchNode *guarded = m->branches[3];
	EXPECT_FALSE(guarded->has_wildcard);
	ASSERT_NE(guarded->guard_body, nullptr);
	const P::BinaryOpNode *guard = static_cast<const P::BinaryOpNode *>(guarded->guard_body->statements[0]);
	EXPECT_EQ(static_cast<const P::IdentifierNode *>(guard->left_operand)->source, P::IdentifierNode::SOURCE_PATTERN_BIND);
	EXPECT_TRUE(m->branches[4]->has_wildcard);
	ASSERT_EQ(m->branches[4]->annotations.size(), 1u);

	// With a guard on the only catch-all branch, the match may fall through.
	KXScriptParsed guarded_only("func f(v):\n\tmatch v:\n\t\t1:\n\t\t\treturn 1\n\t\tvar z when z:\n\t\t\treturn z\n");
	EXPECT_FALSE(guarded_only.body()->has_return);
}

TEST(KXScriptParserMatch, Messages) {
	const KXScriptErrorCase cases[] = {
		{ "func f(v):\n\tmatch :\n", "2:2-2:7 Expected expression to test after \"match\".\n2:9-2:10 Expected an indented block after \"match\" statement.\n" },
		{ "func f(v):\n\tmatch v\n\t\t1: pass\n", "2:8-2:9 Expected \":\" after \"match\" expression.\n" },
		{ "func f(v):\n\tmatch v: pass\n", "2:9-2:10 Expected a newline after \"match\" statement.\n2:9-2:10 Expected an indented block after \"match\" statement.\n" },
		{ "func f(v):\n\tmatch v:\n\t\t1, var x:\n\t\t\tpass\n", "3:10-3:11 Cannot use a variable bind with multiple patterns.\n" },
		{ "func f(v):\n\tmatch v:\n\t\t..:\n\t\t\tpass\n", "3:3-3:5 Rest pattern can only be used inside array and dictionary patterns.\n" },
		{ "func f(v):\n\tmatch v:\n\t\t1 when:\n\t\t\tpass\n", "3:5-3:9 Expected expression for pattern guard after \"when\".\n" },
		{ "func f(v):\n\tmatch v:\n\t\t1\n\t\t2:\n\t\t\tpass\n", "3:3-3:4 Expected \":\" or \"when\" after \"match\" patterns.\n" },
		{ "func f(v):\n\tmatch v:\n\t\tvar:\n\t\t\tpass\n", "3:3-3:6 Expected bind name after \"var\".\n3:3-3:6 No pattern found for \"match\" branch.\n" },
		{ "func f(v):\n\tmatch v:\n\t\t[var a, var a]:\n\t\t\tpass\n", "3:15-3:16 Bind variable name \"a\" was already used in this pattern.\n" },
		{ "func f(v):\n\tmatch v:\n\t\tvar v:\n\t\t\tpass\n", "3:7-3:8 There's already a parameter named \"v\" in this scope.\n3:7-3:8 No pattern found for \"match\" branch.\n" },
		{ "func f(v):\n\tmatch v:\n\t\t[.., 1]:\n\t\t\tpass\n", "3:8-3:9 The \"..\" pattern must be the last element in the pattern array.\n" },
		{ "func f(v):\n\tmatch v:\n\t\t{.., ..}:\n\t\t\tpass\n", "3:8-3:10 The \"..\" pattern must be the last element in the pattern dictionary.\n" },
		{ "func f(v):\n\tmatch v:\n\t\t{.., 1: 2}:\n\t\t\tpass\n", "3:11-3:12 The \"..\" pattern must be the last element in the pattern dictionary.\n" },
		{ "func f(v):\n\tmatch v:\n\t\t{.., 1}:\n\t\t\tpass\n", "" },
		{ "func f(v):\n\tmatch v:\n\t\t{1: ..}:\n\t\t\tpass\n", "3:7-3:9 The \"..\" pattern cannot be used as a value.\n" },
		{ "func f(v):\n\tmatch v:\n\t\t{: 1}:\n\t\t\tpass\n", "3:3-3:4 Expected expression as key for dictionary pattern.\n" },
		{ "func f(v):\n\tmatch v:\n\t\t[1:\n\t\t\tpass\n", "3:4-3:5 Expected \"]\" to close the array pattern.\n" },
		{ "func f(v):\n\tmatch v:\n\t\t@onready\n\t\t1:\n\t\t\tpass\n", "3:3-3:11 Annotation \"@onready\" is not allowed in this level.\n" },
		{ "func f(v):\n\tmatch v:\n\t\t1:\n\t\t\tpass\n\t\t@warning_ignore(\"x\")\n", "5:3-5:23 Annotation \"@warning_ignore\" does not precede a valid target, so it will have no effect.\n7:1-7:2 Missing unindent at the end of function declaration.\n" },
		{ "func f(v):\n\tmatch v:\n\t\tpass x\n\t\t1:\n\t\t\tpass\n", "3:3-3:7 Expected newline after \"pass\".\n3:8-3:9 Expected \":\" or \"when\" after \"match\" patterns.\n" },
	};
	kxscript_expect_errors(cases, std::size(cases));

	// A branch without its ":" keeps its patterns, and the next line is the next branch.
	KXScriptParsed p("func f(v):\n\tmatch v:\n\t\t1\n\t\t2:\n\t\t\tpass\n");
	const P::MatchNode *m = static_cast<const P::MatchNode *>(p.body()->statements[0]);
	ASSERT_EQ(m->branches.size(), 2u);
	EXPECT_EQ(m->branches[0]->patterns.size(), 1u);
	EXPECT_TRUE(m->branches[0]->block->statements.is_empty());
	EXPECT_EQ(m->branches[0]->block->start_line, -1);
}

TEST(KXScriptParserNesting, DeepExpressionsAndBlocksAreRefusedOnce) {
	const int depth = 20000;
	struct DeepCase {
		String source;
		const char *message;
	};
	String parens = "func f():\n\tvar a = " + String("(").repeat(depth) + "1" + String(")").repeat(depth) + "\n\tvar b = 2\n";
	String sum = "func f():\n\tvar a = 1" + String(" + 1").repeat(depth) + "\n\tvar b = 2\n";
	String attributes = "func f():\n\tvar a = x" + String(".y").repeat(depth) + "\n\tvar b = 2\n";
	String unary = "func f():\n\tvar a = " + String("-").repeat(depth) + "1\n\tvar b = 2\n";
	String arrays = "func f():\n\tvar a = " + String("[").repeat(depth) + String("]").repeat(depth) + "\n\tvar b = 2\n";
	String blocks;
	for (int i = 0; i < 1100; i++) {
		blocks += String("\t").repeat(i + 1) + "if a:\n";
	}
	blocks += String("\t").repeat(1101) + "pass\nvar b = 2\n";
	String classes;
	for (int i = 0; i < 1100; i++) {
		classes += String("\t").repeat(i) + "class C" + String::num_int64(i) + ":\n";
	}
	classes += String("\t").repeat(1100) + "var x\nvar b = 2\n";
	String elifs = "func f():\n\tif a:\n\t\tpass\n" + String("\telif a:\n\t\tpass\n").repeat(1100) + "\tvar b = 2\n";
	String patterns = "func f(v):\n\tmatch v:\n\t\t" + String("[").repeat(2000) + String("]").repeat(2000) + ":\n\t\t\tpass\n\tvar b = 2\n";

	const DeepCase cases[] = {
		{ parens, "Expression is nested too deeply." },
		{ sum, "Expression is nested too deeply." },
		{ attributes, "Expression is nested too deeply." },
		{ unary, "Expression is nested too deeply." },
		{ arrays, "Expression is nested too deeply." },
		{ "func f():\n" + blocks, "Block is nested too deeply." },
		{ classes, "Block is nested too deeply." },
		{ elifs, "Block is nested too deeply." },
		{ patterns, "Pattern is nested too deeply." },
	};
	for (const DeepCase &c : cases) {
		KXScriptParsed p(c.source);
		EXPECT_EQ(p.messages(), String(c.message) + "\n") << c.message;
		// Parsing goes on after the refused construct.
		ASSERT_NE(p.tree(), nullptr);
		EXPECT_TRUE(p.tree()->has_member("f") || p.tree()->has_member("C0"));
		EXPECT_TRUE(p.tree()->has_member("b") || p.body()->has_local("b")) << c.message;
	}

	// Just under the limit is accepted.
	KXScriptParsed fine("func f():\n\tvar a = " + String("(").repeat(1000) + "1" + String(")").repeat(1000) + "\n");
	EXPECT_EQ(fine.error, OK) << fine.messages();
}

} // namespace

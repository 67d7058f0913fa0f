// Expressions: precedence and grouping, operator pairs, calls, accesses,
// node paths, collections and lambdas, with their messages.

#include "kxscript_parser_test_util.h"

#include <gtest/gtest.h>

namespace {

using P = KXScriptParser;

struct ExpressionCase {
	const char *statement;
	const char *text;
};

String first_statement_text(const String &p_statement) {
	KXScriptParsed p(kxscript_in_function(p_statement));
	P::SuiteNode *body = p.body();
	if (body == nullptr || body->statements.is_empty() || !body->statements[0]->is_expression()) {
		return "<no expression> " + p.messages();
	}
	return kxscript_expression_text(static_cast<P::ExpressionNode *>(body->statements[0])) + (p.messages().is_empty() ? "" : " | " + p.messages().strip_edges());
}

TEST(KXScriptParserExpressions, PrecedenceAndGrouping) {
	const ExpressionCase cases[] = {
		{ "2 ** 3 ** 2", "((2 ** 3) ** 2)" },
		{ "-a ** b", "(-(a ** b))" },
		{ "-a * b", "((-a) * b)" },
		{ "~a ** b", "(~(a ** b))" },
		{ "not a == b", "(not (a == b))" },
		{ "not a and b", "((not a) and b)" },
		{ "a + b as int", "((a + b) as int)" },
		{ "x if c else y as int", "((x if c else y) as int)" },
		{ "a + b is C", "(a + (b is C))" },
		{ "a if b else c if d else e", "(a if b else (c if d else e))" },
		{ "a not in b", "(not (a in b))" },
		{ "a is not B", "(not (a is B))" },
		{ "a - b - c", "((a - b) - c)" },
		{ "a and b or c", "((a and b) or c)" },
		{ "a && b || !c", "((a and b) or (not c))" },
		{ "await a.b()", "(await a.b())" },
		{ "await a + b", "((await a) + b)" },
		{ "a | b ^ c & d << 1 + 2 * 3", "(a | (b ^ (c & (d << (1 + (2 * 3))))))" },
		{ "a < b == c", "((a < b) == c)" },
		{ "a in b == c", "(a in (b == c))" },
		{ "(1 + 2) * 3", "((1 + 2) * 3)" },
		{ "x = y + 1", "(x = (y + 1))" },
		{ "a.b[c].d = 1", "(a.b[c].d = 1)" },
		{ "x **= 2", "(x **= 2)" },
		{ "x % 2", "(x % 2)" },
		{ "PI + TAU + INF + NAN", "(((PI + TAU) + INF) + NAN)" },
		{ "v = when + match", "(v = (when + match))" },
		{ "a.class + a.if + a.not + a._", "(((a.class + a.if) + a.not) + a._)" },
		{ "f(a, b,)", "f(a, b)" },
		{ "obj.method(1)", "obj.method(1)" },
		{ "self.x", "self.x" },
		{ "[]", "[]" },
		{ "[1,]", "[1]" },
		{ "{}", "{}" },
		{ "{1: 2,}", "{1: 2}" },
		{ "{a = 1, \"b\" = 2}", "{&a = 1, &b = 2}" },
		{ "$Path/To/Node", "$\"Path/To/Node\"" },
		{ "$/root/Main", "$\"/root/Main\"" },
		{ "$\"A B/C\"", "$\"A B/C\"" },
		{ "%Unique", "\"%Unique\"" },
		{ "$%Unique/Child", "$\"%Unique/Child\"" },
		{ "$Parent/%Unique", "$\"Parent/%Unique\"" },
		{ "($A) % 2", "($\"A\" % 2)" },
		{ "preload(\"res://a.kx\",)", "preload(\"res://a.kx\")" },
		{ "foo(func(x): return x, 2)", "foo(func(x), 2)" },
		{ "a ? b : c", "a | Unexpected \"?\" in source. If you want a ternary operator, use \"truthy_value if true_condition else falsy_value\".\nExpected end of statement after expression, found \"Identifier\" instead." },
	};
	for (const ExpressionCase &c : cases) {
		EXPECT_EQ(first_statement_text(c.statement), String(c.text)) << c.statement;
	}
}

TEST(KXScriptParserExpressions, OperatorPairs) {
	struct OpCase {
		const char *statement;
		int operation;
		Variant::Operator variant_op;
	};
	const OpCase assignments[] = {
		{ "x = 1", P::AssignmentNode::OP_NONE, Variant::OP_MAX },
		{ "x += 1", P::AssignmentNode::OP_ADDITION, Variant::OP_ADD },
		{ "x -= 1", P::AssignmentNode::OP_SUBTRACTION, Variant::OP_SUBTRACT },
		{ "x *= 1", P::AssignmentNode::OP_MULTIPLICATION, Variant::OP_MULTIPLY },
		{ "x **= 1", 6, Variant::OP_POWER },
		{ "x /= 1", P::AssignmentNode::OP_DIVISION, Variant::OP_DIVIDE },
		{ "x %= 1", P::AssignmentNode::OP_MODULO, Variant::OP_MODULE },
		{ "x <<= 1", P::AssignmentNode::OP_BIT_SHIFT_LEFT, Variant::OP_SHIFT_LEFT },
		{ "x >>= 1", P::AssignmentNode::OP_BIT_SHIFT_RIGHT, Variant::OP_SHIFT_RIGHT },
		{ "x &= 1", P::AssignmentNode::OP_BIT_AND, Variant::OP_BIT_AND },
		{ "x |= 1", P::AssignmentNode::OP_BIT_OR, Variant::OP_BIT_OR },
		{ "x ^= 1", P::AssignmentNode::OP_BIT_XOR, Variant::OP_BIT_XOR },
	};
	for (const OpCase &c : assignments) {
		KXScriptParsed p(kxscript_in_function(c.statement));
		ASSERT_EQ(p.error, OK) << c.statement;
		const P::Node *node = p.body()->statements[0];
		ASSERT_EQ(node->type, P::Node::ASSIGNMENT) << c.statement;
		const P::AssignmentNode *assignment = static_cast<const P::AssignmentNode *>(node);
		EXPECT_EQ(int(assignment->operation), c.operation) << c.statement;
		EXPECT_EQ(assignment->variant_op, c.variant_op) << c.statement;
		EXPECT_FALSE(assignment->needs_conversion);
	}

	const OpCase binaries[] = {
		{ "a + b", P::BinaryOpNode::OP_ADDITION, Variant::OP_ADD },
		{ "a - b", P::BinaryOpNode::OP_SUBTRACTION, Variant::OP_SUBTRACT },
		{ "a * b", P::BinaryOpNode::OP_MULTIPLICATION, Variant::OP_MULTIPLY },
		{ "a / b", P::BinaryOpNode::OP_DIVISION, Variant::OP_DIVIDE },
		{ "a % b", P::BinaryOpNode::OP_MODULO, Variant::OP_MODULE },
		{ "a ** b", 5, Variant::OP_POWER },
		{ "a << b", P::BinaryOpNode::OP_BIT_LEFT_SHIFT, Variant::OP_SHIFT_LEFT },
		{ "a >> b", P::BinaryOpNode::OP_BIT_RIGHT_SHIFT, Variant::OP_SHIFT_RIGHT },
		{ "a & b", P::BinaryOpNode::OP_BIT_AND, Variant::OP_BIT_AND },
		{ "a | b", P::BinaryOpNode::OP_BIT_OR, Variant::OP_BIT_OR },
		{ "a ^ b", P::BinaryOpNode::OP_BIT_XOR, Variant::OP_BIT_XOR },
		{ "a and b", P::BinaryOpNode::OP_LOGIC_AND, Variant::OP_AND },
		{ "a && b", P::BinaryOpNode::OP_LOGIC_AND, Variant::OP_AND },
		{ "a or b", P::BinaryOpNode::OP_LOGIC_OR, Variant::OP_OR },
		{ "a || b", P::BinaryOpNode::OP_LOGIC_OR, Variant::OP_OR },
		{ "a in b", P::BinaryOpNode::OP_CONTENT_TEST, Variant::OP_IN },
		{ "a == b", P::BinaryOpNode::OP_COMP_EQUAL, Variant::OP_EQUAL },
		{ "a != b", P::BinaryOpNode::OP_COMP_NOT_EQUAL, Variant::OP_NOT_EQUAL },
		{ "a < b", P::BinaryOpNode::OP_COMP_LESS, Variant::OP_LESS },
		{ "a <= b", P::BinaryOpNode::OP_COMP_LESS_EQUAL, Variant::OP_LESS_EQUAL },
		{ "a > b", P::BinaryOpNode::OP_COMP_GREATER, Variant::OP_GREATER },
		{ "a >= b", 19, Variant::OP_GREATER_EQUAL },
	};
	for (const OpCase &c : binaries) {
		KXScriptParsed p(kxscript_in_function(c.statement));
		ASSERT_EQ(p.error, OK) << c.statement;
		const P::Node *node = p.body()->statements[0];
		ASSERT_EQ(node->type, P::Node::BINARY_OP) << c.statement;
		const P::BinaryOpNode *op = static_cast<const P::BinaryOpNode *>(node);
		EXPECT_EQ(int(op->operation), c.operation) << c.statement;
		EXPECT_EQ(op->variant_op, c.variant_op) << c.statement;
	}

	const OpCase unaries[] = {
		{ "+a", P::UnaryOpNode::OP_POSITIVE, Variant::OP_POSITIVE },
		{ "-a", P::UnaryOpNode::OP_NEGATIVE, Variant::OP_NEGATE },
		{ "~a", P::UnaryOpNode::OP_COMPLEMENT, Variant::OP_BIT_NEGATE },
		{ "not a", P::UnaryOpNode::OP_LOGIC_NOT, Variant::OP_NOT },
		{ "!a", P::UnaryOpNode::OP_LOGIC_NOT, Variant::OP_NOT },
	};
	for (const OpCase &c : unaries) {
		KXScriptParsed p(kxscript_in_function(c.statement));
		ASSERT_EQ(p.error, OK) << c.statement;
		const P::UnaryOpNode *op = static_cast<const P::UnaryOpNode *>(p.body()->statements[0]);
		ASSERT_EQ(op->type, P::Node::UNARY_OP) << c.statement;
		EXPECT_EQ(int(op->operation), c.operation) << c.statement;
		EXPECT_EQ(op->variant_op, c.variant_op) << c.statement;
	}
}

TEST(KXScriptParserExpressions, MessagesAtTheirPositions) {
	const KXScriptErrorCase cases[] = {
		// The second "=" of a chained assignment.
		{ "func f():\n\ta = b = c\n", "2:8-2:9 Assignment is not allowed inside an expression.\n" },
		{ "func f():\n\tif x = 1:\n\t\tpass\n", "2:7-2:8 Assignment is not allowed inside an expression.\n" },
		{ "func f():\n\tf() = 1\n", "2:6-2:7 Only identifier, attribute access, and subscription access can be used as assignment target.\n" },
		{ "func f():\n\tx = \n", "2:4-2:5 Expected an expression after \"=\".\n" },
		{ "func f():\n\ta +\n", "2:4-2:5 Expected expression after \"+\" operator.\n" },
		{ "func f():\n\ta and\n", "2:4-2:7 Expected expression after \"and\" operator.\n" },
		{ "func f():\n\tnot\n", "2:2-2:5 Expected expression after \"not\" operator.\n" },
		{ "func f():\n\t-\n", "2:2-2:3 Expected expression after \"-\" operator.\n" },
		{ "func f():\n\ta not b\n", "2:4-2:7 Expected \"in\" after \"not\" in content-test operator.\n" },
		{ "func f():\n\ta is\n", "2:4-2:6 Expected type specifier after \"is\".\n" },
		{ "func f():\n\ta is not\n", "2:7-2:10 Expected type specifier after \"is not\".\n" },
		{ "func f():\n\tv as\n", "2:4-2:6 Expected type specifier after \"as\".\n" },
		{ "func f():\n\ta if\n", "2:4-2:6 Expected expression as ternary condition after \"if\".\n2:4-2:6 Expected \"else\" after ternary operator condition.\n2:4-2:6 Expected expression after \"else\".\n" },
		{ "func f():\n\ta if b\n", "2:7-2:8 Expected \"else\" after ternary operator condition.\n2:7-2:8 Expected expression after \"else\".\n" },
		{ "func f():\n\tawait\n", "2:2-2:7 Expected signal or coroutine after \"await\".\n" },
		{ "static func f():\n\tself\n", "2:2-2:6 Cannot use \"self\" inside a static function.\n" },
		{ "func f():\n\t()\n", "2:2-2:3 Expected grouping expression.\n2:3-2:4 Expected statement, found \")\" instead.\n" },
		{ "func f():\n\t(a\n", "2:3-2:4 Expected closing \")\" after grouping expression.\n2:3-2:4 Expected end of statement after expression, found \"Dedent\" instead.\n4:1-4:2 Missing unindent at the end of function declaration.\n" },
		{ "func f():\n\tyield(x)\n", "2:2-2:7 \"yield\" was removed in Kelvo 4. Use \"await\" instead.\n2:7-2:8 Expected statement, found \"(\" instead.\n" },
		{ "func f():\n\t(a + b)(c)\n", "2:9-2:10 Cannot call on an expression. Use \".call()\" if it's a Callable.\n" },
		{ "func f():\n\tf(a b)\n", "2:4-2:5 Expected closing \")\" after call arguments.\n2:4-2:5 Expected end of statement after expression, found \"Identifier\" instead.\n" },
		{ "func f():\n\tf(a,", "2:5-3:1 Expected expression as the function argument.\n2:5-3:1 Expected closing \")\" after call arguments.\n2:5-3:1 Expected end of statement after expression, found \"Dedent\" instead.\n3:1-3:2 Missing unindent at the end of function declaration.\n" },
		{ "func f():\n\tsuper foo()\n", "2:2-2:7 Expected \".\" or \"(\" after \"super\".\n" },
		{ "func f():\n\tsuper.foo\n", "2:8-2:11 Expected \"(\" after function name.\n2:11-2:12 Expected statement, found \"Newline\" instead.\n" },
		{ "func f():\n\tsuper.\n", "2:7-2:8 Expected function name after \".\".\n2:8-2:9 Expected statement, found \"Newline\" instead.\n" },
		{ "var x = super(1)\n", "1:14-1:15 Cannot use implicit \"super\" call outside of a function.\n1:14-1:15 Expected expression for variable initial value after \"=\".\n1:14-1:15 Expected end of statement after variable declaration, found \"Literal\" instead.\n" },
		{ "func f():\n\ta.\n", "2:3-2:4 Expected identifier after \".\" for attribute access.\n" },
		{ "func f():\n\ta[]\n", "2:3-2:4 Expected expression after \"[\".\n" },
		{ "func f():\n\ta[1\n", "2:4-2:5 Expected \"]\" after subscription index.\n2:4-2:5 Expected end of statement after expression, found \"Dedent\" instead.\n4:1-4:2 Missing unindent at the end of function declaration.\n" },
		{ "func f():\n\t$A//B\n", "2:5-2:6 \"/\" is only valid at the beginning of the path or after a node name.\n2:6-2:7 Expected statement, found \"Identifier\" instead.\n" },
		{ "func f():\n\t$A/%B%C\n", "2:7-2:8 \"%\" is only valid in the beginning of a node name (either after \"$\" or after \"/\")\n2:8-2:9 Expected statement, found \"Identifier\" instead.\n" },
		{ "func f():\n\t$A/1\n", "2:5-2:6 Expected node path as string or identifier after \"/\".\n2:6-2:7 Expected statement, found \"Newline\" instead.\n" },
		{ "func f():\n\t$1\n", "2:2-2:3 Expected node path as string or identifier after \"$\".\n2:3-2:4 Expected statement, found \"Literal\" instead.\n" },
		{ "func f():\n\t$\n", "2:2-2:3 Expected node path as string or identifier after \"$\".\n2:3-2:4 Expected statement, found \"Newline\" instead.\n" },
		{ "func f():\n\t$A % 2\n", "2:5-2:6 \"%\" is only valid in the beginning of a node name (either after \"$\" or after \"/\")\n2:7-2:8 Expected statement, found \"Literal\" instead.\n" },
		{ "func f():\n\tpreload \"x\"\n", "2:2-2:9 Expected \"(\" after \"preload\".\n2:10-2:13 Expected \")\" after preload path.\n2:10-2:13 Expected end of statement after expression, found \"Dedent\" instead.\n4:1-4:2 Missing unindent at the end of function declaration.\n" },
		{ "func f():\n\tpreload()\n", "2:9-2:10 Expected resource path after \"(\".\n" },
		{ "func f():\n\t[,]\n", "2:2-2:3 Expected expression as array element.\n" },
		{ "func f():\n\t[1\n", "2:3-2:4 Expected closing \"]\" after array elements.\n2:3-2:4 Expected end of statement after expression, found \"Dedent\" instead.\n4:1-4:2 Missing unindent at the end of function declaration.\n" },
		{ "func f():\n\t{1 = 2}\n", "2:3-2:4 Expected identifier or string as Lua-style dictionary key (e.g \"{ key = value }\").\n" },
		{ "func f():\n\t{a = 1, b: 2}\n", "2:11-2:12 Expected \"=\" after dictionary key. Mixing dictionary styles is not allowed.\n2:13-2:14 Expected expression as dictionary value.\n" },
		{ "func f():\n\t{a: 1, b = 2}\n", "2:11-2:12 Expected \":\" after dictionary key. Mixing dictionary styles is not allowed.\n2:13-2:14 Expected expression as dictionary value.\n" },
		{ "func f():\n\t{a}\n", "2:3-2:4 Expected \":\" or \"=\" after dictionary key.\n2:3-2:4 Expected \":\" after dictionary key.\n2:3-2:4 Expected expression as dictionary value.\n" },
		{ "func f():\n\t{a += 1}\n", "2:5-2:7 Assignment is not allowed inside an expression.\n2:8-2:9 Expected \":\" or \"=\" after dictionary key.\n2:8-2:9 Expected \":\" after dictionary key.\n2:8-2:9 Expected expression as dictionary value.\n" },
		{ "func f():\n\t{,}\n", "2:2-2:3 Expected expression as dictionary key.\n2:2-2:3 Expected \":\" or \"=\" after dictionary key.\n2:2-2:3 Expected \":\" after dictionary key.\n2:2-2:3 Expected expression as dictionary value.\n" },
		{ "func f():\n\t{1: 2\n", "2:6-2:7 Expected closing \"}\" after dictionary elements.\n2:6-2:7 Expected end of statement after expression, found \"Dedent\" instead.\n4:1-4:2 Missing unindent at the end of function declaration.\n" },
		{ "func f():\n\tfunc x: pass\n", "2:7-2:8 Expected opening \"(\" after lambda name.\n2:7-2:8 Expected parameter name.\n2:7-2:8 Expected closing \")\" after lambda parameters.\n" },
		{ "func f():\n\tfunc: pass\n", "2:2-2:6 Expected opening \"(\" after \"func\".\n2:2-2:6 Expected parameter name.\n2:2-2:6 Expected closing \")\" after lambda parameters.\n" },
		{ "func f():\n\tfunc() pass\n", "2:7-2:8 Expected \":\" after lambda declaration.\n" },
		{ "func f():\n\t(func(): pass)()\n", "2:16-2:17 Cannot call on an expression. Use \".call()\" if it's a Callable.\n" },
		{ "func f():\n\twhile true:\n\t\tvar g = func(): break\n", "3:19-3:24 Cannot use \"break\" outside of a loop.\n" },
	};
	kxscript_expect_errors(cases, std::size(cases));
}

TEST(KXScriptParserExpressions, CallsAndSuperForms) {
	KXScriptParsed p("func _init():\n\tsuper(1)\n\tsuper.foo(2)\n\tvar l = func(): super()\n");
	ASSERT_EQ(p.error, OK) << p.errors();
	const P::SuiteNode *body = p.body();
	const P::CallNode *implicit = static_cast<const P::CallNode *>(body->statements[0]);
	EXPECT_TRUE(implicit->is_super);
	EXPECT_EQ(implicit->callee, nullptr);
	EXPECT_EQ(String(implicit->function_name), "_init");
	EXPECT_EQ(implicit->arguments.size(), 1u);
	const P::CallNode *named = static_cast<const P::CallNode *>(body->statements[1]);
	EXPECT_TRUE(named->is_super);
	ASSERT_NE(named->callee, nullptr);
	EXPECT_EQ(named->callee->type, P::Node::IDENTIFIER);
	EXPECT_EQ(String(named->function_name), "foo");
	const P::VariableNode *lambda_var = static_cast<const P::VariableNode *>(body->statements[2]);
	const P::LambdaNode *lambda = static_cast<const P::LambdaNode *>(lambda_var->initializer);
	const P::CallNode *in_lambda = static_cast<const P::CallNode *>(lambda->function->body->statements[0]);
	EXPECT_EQ(String(in_lambda->function_name), "<anonymous>");

	// A call through an attribute names the attribute.
	KXScriptParsed q(kxscript_in_function("obj.method(1)"));
	const P::CallNode *method = static_cast<const P::CallNode *>(q.body()->statements[0]);
	EXPECT_EQ(String(method->function_name), "method");
	EXPECT_EQ(method->callee->type, P::Node::SUBSCRIPT);
}

TEST(KXScriptParserExpressions, DictionaryStylesAndPlaceholders) {
	KXScriptParsed p(kxscript_in_function("{a = 1, b: 2}"));
	const P::DictionaryNode *dict = static_cast<const P::DictionaryNode *>(p.body()->statements[0]);
	ASSERT_EQ(dict->type, P::Node::DICTIONARY);
	EXPECT_EQ(dict->style, P::DictionaryNode::KEY_EQUALS);
	ASSERT_EQ(dict->elements.size(), 2u);
	EXPECT_EQ(dict->elements[0].key->reduced_value, Variant(StringName("a")));
	EXPECT_TRUE(dict->elements[0].key->is_constant);
	// The missing value is a nil literal outside extent tracking.
	const P::ExpressionNode *placeholder = dict->elements[1].value;
	ASSERT_EQ(placeholder->type, P::Node::LITERAL);
	EXPECT_EQ(static_cast<const P::LiteralNode *>(placeholder)->value.get_type(), Variant::NIL);
	EXPECT_EQ(placeholder->start_line, -1);
	EXPECT_EQ(placeholder->end_column, -1);

	KXScriptParsed q(kxscript_in_function("{1 = 2}"));
	const P::DictionaryNode *lua = static_cast<const P::DictionaryNode *>(q.body()->statements[0]);
	EXPECT_EQ(lua->elements[0].key->reduced_value, Variant(StringName("1")));

	KXScriptParsed colon(kxscript_in_function("{1: 2}"));
	EXPECT_EQ(static_cast<const P::DictionaryNode *>(colon.body()->statements[0])->style, P::DictionaryNode::KEY_COLON);
}

TEST(KXScriptParserExpressions, LambdasInBracketsWithIndentedBodies) {
	KXScriptParsed p("func f():\n\tfoo(func(x):\n\t\tvar y = x\n\t\treturn y\n\t, 2)\n\tbar()\n");
	ASSERT_EQ(p.error, OK) << p.errors();
	const P::SuiteNode *body = p.body();
	ASSERT_EQ(body->statements.size(), 2u);
	const P::CallNode *call = static_cast<const P::CallNode *>(body->statements[0]);
	ASSERT_EQ(call->arguments.size(), 2u);
	const P::LambdaNode *lambda = static_cast<const P::LambdaNode *>(call->arguments[0]);
	ASSERT_EQ(lambda->type, P::Node::LAMBDA);
	EXPECT_EQ(lambda->function->body->statements.size(), 2u);
	EXPECT_EQ(lambda->function->source_lambda, lambda);
	EXPECT_EQ(lambda->parent_function->identifier->name, StringName("f"));
	EXPECT_FALSE(lambda->function->body->is_in_loop);
	EXPECT_EQ(kxscript_expression_text(static_cast<const P::ExpressionNode *>(body->statements[1])), "bar()");

	// await inside a lambda marks the lambda's function only.
	KXScriptParsed q("func f():\n\tvar l = func(): await s\n");
	const P::VariableNode *v = static_cast<const P::VariableNode *>(q.body()->statements[0]);
	EXPECT_TRUE(static_cast<const P::LambdaNode *>(v->initializer)->function->is_coroutine);
	EXPECT_FALSE(q.body()->parent_function->is_coroutine);
}

TEST(KXScriptParserExpressions, TypeSpecifiers) {
	const KXScriptErrorCase cases[] = {
		{ "var a: int\nvar b: A.B.C\nvar c: Array[int]\nvar d: Dictionary[String, int]\nvar e: Array[A.B]\nvar f: A.match\n", "" },
		{ "var a: Array[]\n", "1:13-1:14 Expected type for collection after \"[\".\n" },
		{ "var a: Dictionary[String,]\n", "1:25-1:26 Expected type for collection after \",\".\n" },
		{ "var a: Array[Array[int]]\n", "1:23-1:24 Nested typed collections are not supported.\n" },
		{ "var a: Array[int\n", "1:14-1:17 Expected closing \"]\" after collection type.\n" },
		{ "var a: void\n", "1:8-1:12 \"void\" is only allowed for a function return type.\n" },
		{ "var a: Array[void]\n", "1:14-1:18 \"void\" is only allowed for a function return type.\n1:14-1:18 Expected type for collection after \"[\".\n" },
		{ "var a: A.\n", "1:9-1:10 Expected inner type name after \".\".\n" },
		{ "func f() -> void:\n\tpass\n", "" },
		{ "func f() ->:\n\tpass\n", "1:10-1:12 Expected return type or \"void\" after \"->\".\n" },
	};
	kxscript_expect_errors(cases, std::size(cases));

	KXScriptParsed p("var c: Dictionary[String, int]\nvar n: A.B.C\nfunc f() -> void:\n\tpass\n");
	const P::VariableNode *c = p.tree()->members[0].variable;
	ASSERT_NE(c->type_specifier, nullptr);
	EXPECT_EQ(c->type_specifier->container_types.size(), 2u);
	EXPECT_EQ(String(c->type_specifier->container_types[1]->type_chain[0]->name), "int");
	EXPECT_EQ(c->type_specifier->start_column, 8);
	EXPECT_EQ(p.tree()->members[1].variable->type_specifier->type_chain.size(), 3u);
	EXPECT_TRUE(p.tree()->members[2].function->return_type->type_chain.is_empty());

	KXScriptParsed nested("var a: Array[Array[int]]\n");
	EXPECT_TRUE(nested.tree()->members[0].variable->type_specifier->container_types.is_empty());
}

} // namespace

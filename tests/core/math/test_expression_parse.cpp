// Expression: tokens and parsing, checked through the values the parsed
// text evaluates to and the exact messages of refused text.

#include "expression_test_support.h"

#include "core/math/color.h"
#include "core/math/vector2.h"
#include "support/report_text.h"

#include <cmath>

using expression_test::parse_error;
using expression_test::run;
using expression_test::same_value;

class ExpressionParseTest : public math_test::ReportTest {};

struct ExpressionValueCase {
	const char32_t *text;
	Variant expected;
};

TEST_F(ExpressionParseTest, NumbersAndTheirKinds) {
	const ExpressionValueCase cases[] = {
		{ U"0x1F", 31 },
		{ U"0XfF", 255 },
		{ U"0b101", 5 },
		{ U"012", 12 },
		{ U"1e3", 1000.0 },
		{ U"1.5", 1.5 },
		{ U".5", 0.5 },
		{ U"2e-3", 0.002 },
		{ U"2E+2", 200.0 },
		{ U"1.", 1.0 },
		// The binary number ends at the 2, which is left unread.
		{ U"0b102", 2 },
		// The second period ends the first number.
		{ U"1..2", 1.0 },
		{ U"9223372036854775807", int64_t(9223372036854775807LL) },
	};
	for (const ExpressionValueCase &c : cases) {
		EXPECT_TRUE(same_value(run(c.text), c.expected)) << utf8_text(c.text);
	}
	// The unread rest shows up as a second element.
	EXPECT_EQ(parse_error(U"[0b102]"), "Expected ',' or ']'");
	EXPECT_EQ(parse_error(U"[1..2]"), "Expected ',' or ']'");
	EXPECT_TRUE(same_value(run(U"[0b10, 2, 1., .2]"), Array({ 2, 2, 1.0, 0.2 })));
	// x.5 is the input x followed by the number .5, which ends the level.
	EXPECT_TRUE(same_value(run(U"x.5", Array({ 7 }), Vector<String>({ "x" })), 7));
	EXPECT_EQ(parse_error(U"[x.5]", Vector<String>({ "x" })), "Expected ',' or ']'");
}

TEST_F(ExpressionParseTest, StringsAndEscapes) {
	const ExpressionValueCase cases[] = {
		{ U"'say \"hi\"'", String(U"say \"hi\"") },
		{ U"\"it's\"", String(U"it's") },
		{ U"'\\b\\t\\n\\f\\r'", String(U"\b\t\n\f\r") },
		{ U"'\\\\ \\' \\\" \\q'", String(U"\\ ' \" q") },
		{ U"'\\u00e9\\u00C9'", String(U"éÉ") },
		{ U"'\\uD83D\\uDE00'", String(U"\U0001F600") },
		{ U"'\\U01f600'", String(U"\U0001F600") },
		{ U"''", String() },
		{ U"'a' + \"b\"", String(U"ab") },
	};
	for (const ExpressionValueCase &c : cases) {
		EXPECT_TRUE(same_value(run(c.text), c.expected)) << utf8_text(c.text);
	}
}

TEST_F(ExpressionParseTest, WordsAndConstants) {
	EXPECT_TRUE(same_value(run(U"null"), Variant()));
	EXPECT_TRUE(same_value(run(U"true"), true));
	EXPECT_TRUE(same_value(run(U"false"), false));
	EXPECT_TRUE(same_value(run(U"PI"), 3.141592653589793));
	EXPECT_TRUE(same_value(run(U"TAU"), 6.283185307179586));
	EXPECT_TRUE(same_value(run(U"INF"), INFINITY));
	EXPECT_TRUE(std::isnan(double(run(U"NAN"))));
	EXPECT_TRUE(same_value(run(U"-INF"), -INFINITY));
	EXPECT_TRUE(same_value(run(U"true and false or true"), true));
	// Keywords are case-sensitive: these are properties of the base object.
	for (const char32_t *word : { U"True", U"Null", U"pi", U"héllo" }) {
		EXPECT_EQ(expression_test::execute_error(word), "self can't be used because instance is null (not passed)") << utf8_text(word);
	}
	// $n reads the input by number; white space alone is an empty expression.
	Array inputs;
	for (int i = 0; i < 13; i++) {
		inputs.push_back(i * 10);
	}
	EXPECT_TRUE(same_value(run(U"$12", inputs), 120));
	EXPECT_EQ(parse_error(U" \t\n "), "Expected expression.");
	EXPECT_EQ(parse_error(U""), "Expected expression.");
}

TEST_F(ExpressionParseTest, LexicalErrors) {
	struct Case {
		const char32_t *text;
		const char *message;
	} cases[] = {
		{ U"$", "Expected number after '$'" },
		{ U"$x", "Expected number after '$'" },
		{ U"1 = 2", "Expected '='" },
		{ U"1 ? 2", "Unexpected character." },
		{ U"1;", "Unexpected character." },
		{ U"@", "Unexpected character." },
		{ U"'abc", "Unterminated String" },
		{ U"'abc\\", "Unterminated String" },
		{ U"'\\uZZ00'", "Malformed hex constant in string" },
		{ U"'\\u12'", "Malformed hex constant in string" },
		{ U"'\\U01F60'", "Malformed hex constant in string" },
		{ U"'\\uDC00'", "Invalid UTF-16 sequence in string, unpaired trail surrogate" },
		{ U"'\\uD83D'", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ U"'\\uD83Da'", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ U"'\\uD83D\\n'", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ U"'\\uD83D\\uD83D'", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		// The first error of a parse is the one kept.
		{ U"[1 = 2, $]", "Expected '='" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(parse_error(c.text), c.message) << utf8_text(c.text);
	}
	// Parse errors are recorded, not printed.
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(ExpressionParseTest, OperatorPriorities) {
	const Vector<String> names = { "a", "b" };
	const Array inputs = { 5, 3 };
	const ExpressionValueCase cases[] = {
		{ U"1 + 2 * 3", 7 },
		{ U"(1 + 2) * 3", 9 },
		{ U"2 ** 3 ** 2", 64 },
		{ U"-2 ** 2", -4 },
		{ U"1 | 2 == 3", true },
		{ U"not 1 == 2", true },
		{ U"!true || true", true },
		{ U"~5", -6 },
		{ U"- - a", 5 },
		{ U"-~a", 6 },
		{ U"a - -b", 8 },
		{ U"a * -b", -15 },
		{ U"a and not b", false },
		{ U"10 - 4 - 3", 3 },
		{ U"100 / 10 / 5", 2 },
		{ U"7 % 4 * 2", 6 },
		{ U"1 << 2 + 1", 8 },
		{ U"6 & 3 ^ 1", 3 },
		{ U"1 + 1 in [2] and a > b", true },
		{ U"a >= 5 && b <= 2", false },
		{ U"a != b or a < b", true },
		// Tokens after a complete expression are ignored.
		{ U"1 2", 1 },
		{ U"4) + 1", 4 },
	};
	for (const ExpressionValueCase &c : cases) {
		EXPECT_TRUE(same_value(run(c.text, inputs, names), c.expected)) << utf8_text(c.text);
	}
}

TEST_F(ExpressionParseTest, ListsAndCalls) {
	EXPECT_TRUE(same_value(run(U"[1, 2,]"), Array({ 1, 2 })));
	EXPECT_TRUE(same_value(run(U"[]"), Array()));
	EXPECT_TRUE(same_value(run(U"[[1], [], 'x']"), Array({ Array({ 1 }), Array(), "x" })));
	Dictionary one;
	one[1] = 2;
	EXPECT_TRUE(same_value(run(U"{1: 2,}"), one));
	EXPECT_TRUE(same_value(run(U"{}"), Dictionary()));
	EXPECT_TRUE(same_value(run(U"abs(-3,)"), 3));
	EXPECT_TRUE(same_value(run(U"max(1, 7, 3)"), 7));
	EXPECT_TRUE(same_value(run(U"Color(1, 0, 0)"), Color(1, 0, 0)));
	EXPECT_TRUE(same_value(run(U"Vector2(1, 2).x"), 1.0));
	EXPECT_TRUE(same_value(run(U"Vector2()"), Vector2()));
	EXPECT_TRUE(same_value(run(U"'abc'.length()"), 3));
}

TEST_F(ExpressionParseTest, ParseErrors) {
	const Vector<String> names = { "a", "b" };
	struct Case {
		const char32_t *text;
		const char *message;
	} cases[] = {
		{ U"2 ** -1", "Unexpected two consecutive operators." },
		{ U"a + not b", "Unexpected two consecutive operators." },
		{ U"sin(1, 2)", "Builtin func 'sin' expects 1 argument(s)." },
		{ U"sin()", "Builtin func 'sin' expects 1 argument(s)." },
		{ U"Color", "Expected '('" },
		{ U"sin", "Expected '('" },
		{ U"[1 2]", "Expected ',' or ']'" },
		{ U"[1,", "Expected expression." },
		{ U"{1 2}", "Expected ':'" },
		{ U"{1: 2 3}", "Expected ',' or '}'" },
		{ U"(1", "Expected ')'" },
		{ U"abs(1 2)", "Expected ',' or ')'" },
		{ U"a.size(1 2)", "Expected ',' or ')'" },
		{ U"f(1 2)", "Expected ',' or ')'" },
		{ U"+", "Expected expression." },
		{ U"-", "Expected expression." },
		{ U"1 +", "Expected expression." },
		{ U"]", "Expected expression." },
		{ U"a.", "Expected identifier after '.'" },
		{ U"a.'x'", "Expected identifier after '.'" },
		{ U"a.int", "Expected identifier after '.'" },
		{ U"a[1", "Expected ']' at end of index." },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(parse_error(c.text, names), c.message) << utf8_text(c.text);
	}
	EXPECT_TRUE(take_reports().empty());

	// The two internal inconsistencies are also printed.
	EXPECT_EQ(parse_error(U"a not b", names), "Yet another parser bug....");
	const std::vector<math_test::Report> reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Method/function failed. Returning: nullptr");
	EXPECT_EQ(reports[0].function, "_parse_expression");
}

TEST_F(ExpressionParseTest, DeepNestingIsRefused) {
	String nested;
	String closing;
	for (int i = 0; i < 100; i++) {
		nested += "(";
		closing += ")";
	}
	EXPECT_TRUE(same_value(run(nested + "1" + closing), 1));

	String too_deep;
	for (int i = 0; i < Expression::MAX_DEPTH + 10; i++) {
		too_deep += "[";
	}
	EXPECT_EQ(parse_error(too_deep), "Expression is nested too deeply.");

	// A long chain of one level parses but nests too deeply to run.
	String chain = "1";
	for (int i = 0; i < Expression::MAX_DEPTH + 10; i++) {
		chain += "+1";
	}
	EXPECT_EQ(expression_test::execute_error(chain), "Expression is nested too deeply.");
}

// The text tokenizer's literals: numbers, strings, StringNames, NodePaths,
// identifiers and annotations.

#include "kxscript_token_test_util.h"
#include "support/capture_logger.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

struct Case {
	const char *source;
	Texts expected;
};

TEST(KXScriptTokenizerLiterals, Numbers) {
	const Case cases[] = {
		{ "0x1F", { "Literal 31" } },
		{ "0X1f", { "Literal 31" } },
		{ "0b101", { "Literal 5" } },
		{ "1_000", { "Literal 1000" } },
		{ "0x", { "Error Expected hexadecimal digit after \"0x\"." } },
		{ "0xg", { "Error Expected hexadecimal digit after \"0x\".", "Identifier g" } },
		{ "0B", { "Error Expected binary digit after \"0b\"." } },
		{ "0x_1", { "Literal 1", "Error Unexpected underscore after \"0x\"." } },
		{ "0B_1", { "Literal 1", "Error Unexpected underscore after \"0B\"." } },
		{ "1__0", { "Literal 10", "Error Multiple underscores cannot be adjacent in a numeric literal." } },
		{ "1..5", { "Literal 1", "..", "Literal 5" } },
		{ "1.5.3", { "Literal 1.5", "Error Cannot use a decimal point twice in a number.", "Literal 0.3" } },
		{ "0x1.5", { "Literal 1", "Error Cannot use a decimal point in a hexadecimal number.", "Literal 0.5" } },
		{ "0b1.1", { "Literal 1", "Error Cannot use a decimal point in a binary number.", "Literal 0.1" } },
		{ "1._5", { "Literal 1.5", "Error Unexpected underscore after decimal point." } },
		{ "12abc", { "Literal 12", "Error Invalid numeric notation.", "Identifier abc" } },
		{ "0b102", { "Literal 2", "Error Invalid numeric notation.", "Literal 2" } },
		{ "1e", { "Literal 1.0", "Error Expected exponent value after \"e\"." } },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(content_texts(c.source), c.expected) << c.source;
	}
}

TEST(KXScriptTokenizerLiterals, NumberValueTypes) {
	struct ValueCase {
		const char *source;
		Variant value;
	};
	const ValueCase cases[] = {
		{ "1.", 1.0 },
		{ ".5", 0.5 },
		{ "1e3", 1000.0 },
		{ "1E+3", 1000.0 },
		{ "2e-2", 0.02 },
		{ "1_0.2_5", 10.25 },
		{ "42", int64_t(42) },
		{ "9223372036854775807", int64_t(9223372036854775807LL) },
		{ "0x7FFFFFFFFFFFFFFF", int64_t(9223372036854775807LL) },
	};
	for (const ValueCase &c : cases) {
		std::vector<KXToken> tokens = scan_all(c.source);
		ASSERT_EQ(tokens[0].type, KXToken::LITERAL) << c.source;
		EXPECT_EQ(tokens[0].literal.get_type(), c.value.get_type()) << c.source;
		EXPECT_EQ(tokens[0].literal, c.value) << c.source;
		EXPECT_EQ(utf8(tokens[0].source), c.source);
	}
}

class KXScriptTokenizerIntegerRange : public CaptureTest {
protected:
	// The value of the text's single literal, and what the scan reported.
	Variant scan_literal(const char *p_source, bool p_report, std::string &r_report) {
		KXScriptTokenizerText tokenizer;
		tokenizer.set_source_code(p_source);
		tokenizer.set_report_conversions(p_report);
		const KXToken token = tokenizer.scan();
		r_report = take_err();
		EXPECT_EQ(token.type, KXToken::LITERAL) << p_source;
		return token.literal;
	}
};

// An integer literal past the 64-bit range takes the nearest end of the range
// and is reported by the engine's conversion; a quiet scan gives the same
// value without the report.
TEST_F(KXScriptTokenizerIntegerRange, SaturatesAndReportsOnlyWhenAsked) {
	const std::string one_and_63_zeros = "0b1" + std::string(63, '0');
	struct RangeCase {
		std::string source;
		int64_t value;
		bool out_of_range;
	};
	const RangeCase cases[] = {
		{ "9223372036854775807", INT64_MAX, false },
		{ "9223372036854775808", INT64_MAX, true },
		{ "99999999999999999999", INT64_MAX, true },
		{ "-9223372036854775808", INT64_MIN, false },
		{ "-9223372036854775809", INT64_MIN, true },
		{ "0x7FFF_FFFF_FFFF_FFFF", INT64_MAX, false },
		{ "0x8000000000000000", INT64_MAX, true },
		{ "-0x8000000000000000", INT64_MIN, false },
		{ "-0x8000000000000001", INT64_MIN, true },
		{ one_and_63_zeros, INT64_MAX, true },
		{ "-" + one_and_63_zeros, INT64_MIN, false },
		{ one_and_63_zeros + "0", INT64_MAX, true },
	};
	for (const RangeCase &c : cases) {
		std::string report;
		EXPECT_EQ(scan_literal(c.source.c_str(), true, report), Variant(c.value)) << c.source;
		EXPECT_EQ(report.find("as a 64-bit signed integer, since the value is too ") != std::string::npos, c.out_of_range) << c.source << report;
		EXPECT_EQ(scan_literal(c.source.c_str(), false, report), Variant(c.value)) << c.source;
		EXPECT_EQ(report, "") << c.source;
	}
}

TEST(KXScriptTokenizerLiterals, NumberErrorPositions) {
	std::vector<KXToken> tokens = scan_all("1__0");
	ASSERT_EQ(tokens[1].type, KXToken::ERROR);
	// At the second underscore.
	EXPECT_EQ(tokens[1].start_column, 3);
	EXPECT_EQ(tokens[1].end_column, 4);
	tokens = scan_all("12abc");
	ASSERT_EQ(tokens[1].type, KXToken::ERROR);
	EXPECT_EQ(tokens[1].start_column, 1);
	EXPECT_EQ(tokens[1].end_column, 3);
}

TEST(KXScriptTokenizerLiterals, Strings) {
	const Case cases[] = {
		{ "'say \"hi\"'", { "Literal say \"hi\"" } },
		{ "\"it's\"", { "Literal it's" } },
		{ "\"\"\"a \"\" b \" c\"\"\"", { "Literal a \"\" b \" c" } },
		{ "''' x '' '''", { "Literal  x '' " } },
		{ "\"\"", { "Literal " } },
		{ "r\"a\\nb\"", { "Literal a\\nb" } },
		{ "r\"a\\\"b\"", { "Literal a\\\"b" } },
		{ "r'\\\\'", { "Literal \\\\" } },
		{ "\"\\u00e9\"", { "Literal \xc3\xa9" } },
		{ "\"\\U01F600\"", { "Literal \xf0\x9f\x98\x80" } },
		{ "\"\\uD83D\\uDE00\"", { "Literal \xf0\x9f\x98\x80" } },
		{ "\"a\\uD83D\"", { "Literal a", "Error Invalid UTF-16 sequence in string, unpaired lead surrogate" } },
		{ "\"a\\uDE00\"", { "Literal a", "Error Invalid UTF-16 sequence in string, unpaired trail surrogate." } },
		{ "\"\\uD83D\\u0041\"", { "Literal A", "Error Invalid UTF-16 sequence in string, unpaired lead surrogate." } },
		{ "\"\\uD83D\\uD83D\"", { "Literal ", "Error Invalid UTF-16 sequence in string, unpaired lead surrogate." } },
		{ "\"a\\qb\"", { "Literal ab", "Error Invalid escape in string." } },
		{ "\"\\u12\"", { "Literal ", "Error Invalid hexadecimal digit in unicode escape sequence." } },
		{ "\"\\a\\b\\f\\n\\r\\t\\v\\'\\\"\\\\\"", { "Literal \a\b\f\n\r\t\v'\"\\" } },
		{ "\"a\\\nb\"", { "Literal ab" } },
		{ "\"a\\\r\nb\"", { "Literal ab" } },
		{ "\"a\nb\"", { "Literal a\nb" } },
		{ "\"abc", { "Error Unterminated string." } },
		{ "\"abc\\", { "Error Unterminated string." } },
		{ "\"\\u12", { "Error Unterminated string." } },
		{ "&\"name\"", { "Literal name" } },
		{ "^'a/b'", { "Literal a/b" } },
		{ "\"a\xe2\x80\xae\"", { "Literal a\xe2\x80\xae", "Error Invisible text direction control character present in the string, escape it (\"\\u202e\") to avoid confusion." } },
		{ "r\"\xe2\x80\x8f\"", { "Literal \xe2\x80\x8f", "Error Invisible text direction control character present in the string, use regular string literal instead of r-string." } },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(content_texts(String::from_utf8(c.source)), c.expected) << c.source;
	}
}

TEST(KXScriptTokenizerLiterals, StringKindsAndLines) {
	std::vector<KXToken> tokens = scan_all("&'n' ^\"a/b\" 'plain'");
	EXPECT_EQ(tokens[0].literal.get_type(), Variant::STRING_NAME);
	EXPECT_EQ(utf8(tokens[0].source), "&'n'");
	EXPECT_EQ(tokens[1].literal.get_type(), Variant::NODE_PATH);
	EXPECT_EQ(utf8(tokens[1].source), "^\"a/b\"");
	EXPECT_EQ(tokens[2].literal.get_type(), Variant::STRING);

	// An escaped line break counts as one line, a raw line feed as well.
	tokens = scan_all("\"a\\\nb\" x");
	EXPECT_EQ(tokens[0].end_line, 2);
	EXPECT_EQ(tokens[1].start_line, 2);
	EXPECT_EQ(tokens[1].start_column, 4);

	// The escape-it error sits at the control character.
	tokens = scan_all(String::from_utf8("\"ab\xe2\x80\xae\""));
	ASSERT_EQ(tokens[1].type, KXToken::ERROR);
	EXPECT_EQ(tokens[1].start_column, 4);
	EXPECT_EQ(tokens[1].end_column, 5);

	// The invalid escape starts at its backslash.
	tokens = scan_all("\"ab\\q\"");
	ASSERT_EQ(tokens[1].type, KXToken::ERROR);
	EXPECT_EQ(tokens[1].start_column, 4);
}

TEST(KXScriptTokenizerLiterals, IdentifiersAndAnnotations) {
	const Case cases[] = {
		{ "_", { "_" } },
		{ "__", { "Identifier __" } },
		{ "_x", { "Identifier _x" } },
		{ "class_name", { "class_name" } },
		{ "breakpoints", { "Identifier breakpoints" } },
		{ "r", { "Identifier r" } },
		{ "r2", { "Identifier r2" } },
		{ "caf\xc3\xa9 \xe5\x90\x8d\xe5\x89\x8d", { "Identifier caf\xc3\xa9", "Identifier \xe5\x90\x8d\xe5\x89\x8d" } },
		{ "@tool", { "Annotation @tool" } },
		{ "@export_range", { "Annotation @export_range" } },
		{ "@1", { "Annotation @1", "Error Expected annotation identifier after \"@\"." } },
		{ "@", { "Annotation @", "Error Expected annotation identifier after \"@\"." } },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(content_texts(String::from_utf8(c.source)), c.expected) << c.source;
	}
	std::vector<KXToken> tokens = scan_all("@tool");
	EXPECT_EQ(tokens[0].literal.get_type(), Variant::STRING_NAME);
}

TEST(KXScriptTokenizerLiterals, IdentifierClasses) {
	EXPECT_TRUE(KXScriptTokenizerText::is_identifier_start('_'));
	EXPECT_TRUE(KXScriptTokenizerText::is_identifier_start(U'\u00e9'));
	EXPECT_FALSE(KXScriptTokenizerText::is_identifier_start('1'));
	EXPECT_TRUE(KXScriptTokenizerText::is_identifier_continue('1'));
	EXPECT_FALSE(KXScriptTokenizerText::is_identifier_continue('-'));
	EXPECT_FALSE(KXScriptTokenizerText::is_identifier_start(0x20AC));
}

} // namespace

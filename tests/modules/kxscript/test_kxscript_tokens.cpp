// Token types, display names, the keyword table and the token predicates.

#include "kxscript_token_test_util.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

namespace {

TEST(KXScriptTokens, DisplayNamesOfEveryType) {
	const char *expected[] = {
		"Empty", "Annotation", "Identifier", "Literal",
		"<", "<=", ">", ">=", "==", "!=",
		"and", "or", "not", "&&", "||", "!",
		"&", "|", "~", "^", "<<", ">>",
		"+", "-", "*", "**", "/", "%",
		"=", "+=", "-=", "*=", "**=", "/=", "%=", "<<=", ">>=", "&=", "|=", "^=",
		"if", "elif", "else", "for", "while", "break", "continue", "pass", "return", "match", "when",
		"as", "assert", "await", "breakpoint", "class", "class_name", "const", "enum", "extends", "func", "in", "is",
		"namespace", "preload", "self", "signal", "static", "super", "trait", "var", "void", "yield",
		"[", "]", "{", "}", "(", ")", ",", ";", ".", "..", "...", ":", "$", "->", "_",
		"Newline", "Indent", "Dedent",
		"PI", "TAU", "INF", "NaN",
		"VCS conflict marker", "`", "?", "Error", "End of file"
	};
	static_assert(sizeof(expected) / sizeof(expected[0]) == 100);
	ASSERT_EQ(int(KXToken::TK_MAX), 100);
	for (int i = 0; i < KXToken::TK_MAX; i++) {
		EXPECT_STREQ(KXToken::get_name(KXToken::Type(i)), expected[i]) << i;
	}
	// Values fixed by the binary token format.
	EXPECT_EQ(int(KXToken::IF), 40);
	EXPECT_EQ(int(KXToken::YIELD), 72);
	EXPECT_EQ(int(KXToken::NEWLINE), 88);
	EXPECT_EQ(int(KXToken::CONST_NAN), 94);
	EXPECT_EQ(int(KXToken::TK_EOF), 99);
}

class KXScriptTokenNameErrors : public CaptureTest {};

TEST_F(KXScriptTokenNameErrors, OutOfRangeTypeReportsAndNamesError) {
	EXPECT_STREQ(KXToken::get_name(KXToken::TK_MAX), "<error>");
	EXPECT_EQ(single_report(take_err(), "get_name", "modules/kxscript/kxscript_tokenizer.cpp"),
			"ERROR: Using token type out of the enum.");
}

TEST(KXScriptTokens, DefaultToken) {
	KXToken token;
	EXPECT_EQ(token.type, KXToken::EMPTY);
	EXPECT_EQ(token.literal.get_type(), Variant::NIL);
	EXPECT_EQ(token.start_line, 1);
	EXPECT_EQ(token.start_column, 1);
	EXPECT_EQ(token.end_line, 1);
	EXPECT_EQ(token.end_column, 1);
	EXPECT_EQ(token.cursor_place, KXToken::CURSOR_NONE);
	EXPECT_TRUE(token.source.is_empty());
}

TEST(KXScriptTokens, QuotedNames) {
	std::vector<KXToken> tokens = scan_all("foo");
	ASSERT_EQ(tokens[0].type, KXToken::IDENTIFIER);
	EXPECT_EQ(utf8(tokens[0].get_quoted_name()), "identifier \"foo\"");
	EXPECT_EQ(utf8(KXToken(KXToken::INDENT).get_quoted_name()), "\"Indent\"");
	EXPECT_EQ(utf8(KXToken(KXToken::CONST_NAN).get_quoted_name()), "\"NaN\"");
}

TEST(KXScriptTokens, Predicates) {
	struct Case {
		KXToken::Type type;
		bool ends_operand;
		bool identifier_like;
		bool node_name;
	};
	const Case cases[] = {
		{ KXToken::IDENTIFIER, true, true, true },
		{ KXToken::LITERAL, true, false, false },
		{ KXToken::SELF, true, false, true },
		{ KXToken::BRACKET_CLOSE, true, false, false },
		{ KXToken::BRACE_CLOSE, true, false, false },
		{ KXToken::PARENTHESIS_CLOSE, true, false, false },
		{ KXToken::CONST_PI, true, true, true },
		{ KXToken::CONST_NAN, true, true, true },
		{ KXToken::MATCH, false, true, true },
		{ KXToken::WHEN, false, true, true },
		{ KXToken::AND, false, false, true },
		{ KXToken::NOT, false, false, true },
		{ KXToken::IF, false, false, true },
		{ KXToken::YIELD, false, false, true },
		{ KXToken::UNDERSCORE, false, false, true },
		{ KXToken::BRACKET_OPEN, false, false, false },
		{ KXToken::AMPERSAND_AMPERSAND, false, false, false },
		{ KXToken::ANNOTATION, false, false, false },
		{ KXToken::CARET_EQUAL, false, false, false },
		{ KXToken::TK_EOF, false, false, false },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(KXToken::ends_operand(c.type), c.ends_operand) << KXToken::get_name(c.type);
		EXPECT_EQ(KXToken::is_identifier_like(c.type), c.identifier_like) << KXToken::get_name(c.type);
		EXPECT_EQ(KXToken::is_node_name(c.type), c.node_name) << KXToken::get_name(c.type);
	}
}

TEST(KXScriptTokens, KeywordTable) {
	struct Case {
		const char *word;
		KXToken::Type type;
	};
	const Case cases[] = {
		{ "and", KXToken::AND }, { "as", KXToken::AS }, { "assert", KXToken::ASSERT }, { "await", KXToken::AWAIT },
		{ "break", KXToken::BREAK }, { "breakpoint", KXToken::BREAKPOINT }, { "class", KXToken::CLASS },
		{ "class_name", KXToken::CLASS_NAME }, { "const", KXToken::CONST }, { "continue", KXToken::CONTINUE },
		{ "elif", KXToken::ELIF }, { "else", KXToken::ELSE }, { "enum", KXToken::ENUM }, { "extends", KXToken::EXTENDS },
		{ "for", KXToken::FOR }, { "func", KXToken::FUNC }, { "if", KXToken::IF }, { "in", KXToken::IN }, { "is", KXToken::IS },
		{ "match", KXToken::MATCH }, { "namespace", KXToken::NAMESPACE }, { "not", KXToken::NOT }, { "or", KXToken::OR },
		{ "pass", KXToken::PASS }, { "preload", KXToken::PRELOAD }, { "return", KXToken::RETURN }, { "self", KXToken::SELF },
		{ "signal", KXToken::SIGNAL }, { "static", KXToken::STATIC }, { "super", KXToken::SUPER }, { "trait", KXToken::TRAIT },
		{ "var", KXToken::VAR }, { "void", KXToken::VOID }, { "when", KXToken::WHEN }, { "while", KXToken::WHILE },
		{ "yield", KXToken::YIELD }, { "PI", KXToken::CONST_PI }, { "TAU", KXToken::CONST_TAU }, { "INF", KXToken::CONST_INF },
		{ "NAN", KXToken::CONST_NAN },
		// Not keywords.
		{ "NaN", KXToken::IDENTIFIER }, { "True", KXToken::IDENTIFIER }, { "NULL", KXToken::IDENTIFIER },
		{ "Self", KXToken::IDENTIFIER }, { "breakpoints", KXToken::IDENTIFIER }, { "__", KXToken::IDENTIFIER },
		{ "_x", KXToken::IDENTIFIER }, { "r", KXToken::IDENTIFIER }, { "ifx", KXToken::IDENTIFIER },
		{ "\xc3\xa9if", KXToken::IDENTIFIER }, { "sélf", KXToken::IDENTIFIER },
	};
	for (const Case &c : cases) {
		std::vector<KXToken> tokens = scan_all(String::from_utf8(c.word));
		ASSERT_GE(tokens.size(), 1u);
		EXPECT_EQ(tokens[0].type, c.type) << c.word;
		if (c.type == KXToken::IDENTIFIER) {
			EXPECT_EQ(tokens[0].literal.get_type(), Variant::STRING_NAME) << c.word;
		} else {
			// Keywords carry their word as a String.
			EXPECT_EQ(tokens[0].literal.get_type(), Variant::STRING) << c.word;
		}
		EXPECT_EQ(utf8(tokens[0].literal), c.word);
	}
}

TEST(KXScriptTokens, WordLiteralsAndUnderscore) {
	std::vector<KXToken> tokens = scan_all("true false null _");
	ASSERT_EQ(tokens.size(), 6u);
	EXPECT_EQ(tokens[0].type, KXToken::LITERAL);
	EXPECT_EQ(tokens[0].literal.get_type(), Variant::BOOL);
	EXPECT_TRUE(bool(tokens[0].literal));
	EXPECT_EQ(tokens[1].type, KXToken::LITERAL);
	EXPECT_EQ(tokens[1].literal.get_type(), Variant::BOOL);
	EXPECT_FALSE(bool(tokens[1].literal));
	EXPECT_EQ(tokens[2].type, KXToken::LITERAL);
	EXPECT_EQ(tokens[2].literal.get_type(), Variant::NIL);
	EXPECT_EQ(tokens[3].type, KXToken::UNDERSCORE);
	EXPECT_EQ(tokens[3].literal.get_type(), Variant::STRING);
	EXPECT_EQ(utf8(tokens[3].literal), "_");
}

} // namespace

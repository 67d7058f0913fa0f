// The text tokenizer's scan loop: layout tokens, positions, operators,
// brackets, conflict markers, line continuation, the error queue and the cursor.

#include "kxscript_token_test_util.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

TEST(KXScriptTokenizerText, IdentifierWithoutFinalLineBreak) {
	std::vector<KXToken> tokens = scan_all("x");
	ASSERT_EQ(tokens.size(), 3u);
	EXPECT_EQ(tokens[0].type, KXToken::IDENTIFIER);
	EXPECT_EQ(tokens[0].start_line, 1);
	EXPECT_EQ(tokens[0].start_column, 1);
	// Consuming the last character moves to the next line.
	EXPECT_EQ(tokens[0].end_line, 2);
	EXPECT_EQ(tokens[0].end_column, 1);
	EXPECT_EQ(utf8(tokens[0].source), "x");
	EXPECT_EQ(tokens[1].type, KXToken::NEWLINE);
	EXPECT_EQ(tokens[1].start_line, 1);
	EXPECT_EQ(tokens[1].start_column, 1);
	EXPECT_EQ(tokens[1].end_line, 1);
	EXPECT_EQ(tokens[1].end_column, 2);
	EXPECT_TRUE(tokens[1].source.is_empty());
	EXPECT_EQ(tokens[2].type, KXToken::TK_EOF);
}

TEST(KXScriptTokenizerText, EndOfFileRepeats) {
	KXScriptTokenizerText tokenizer;
	tokenizer.set_source_code("a");
	for (int i = 0; i < 2; i++) {
		tokenizer.scan();
	}
	for (int i = 0; i < 5; i++) {
		EXPECT_EQ(tokenizer.scan().type, KXToken::TK_EOF);
	}
	EXPECT_TRUE(tokenizer.is_text());
}

TEST(KXScriptTokenizerText, TabIndentedBlock) {
	std::vector<KXToken> tokens = scan_all("if a:\n\tb");
	Texts texts;
	for (const KXToken &token : tokens) {
		texts.push_back(token_text(token));
	}
	EXPECT_EQ(texts, (Texts{ "if", "Identifier a", ":", "Newline", "Indent", "Identifier b", "Newline", "Dedent", "End of file" }));
	// The line break spans the line feed after the colon.
	EXPECT_EQ(tokens[3].start_line, 1);
	EXPECT_EQ(tokens[3].start_column, 6);
	EXPECT_EQ(tokens[3].end_column, 7);
	// The indent spans the tab; a tab is one column though four wide.
	EXPECT_EQ(tokens[4].start_line, 2);
	EXPECT_EQ(tokens[4].start_column, 1);
	EXPECT_EQ(tokens[4].end_column, 2);
	EXPECT_EQ(utf8(tokens[4].source), "\t");
	EXPECT_EQ(tokens[5].start_column, 2);
	EXPECT_EQ(tokens[5].end_line, 3);
	EXPECT_EQ(tokens[5].end_column, 1);
	// The dedent at the end of the source.
	EXPECT_EQ(tokens[7].start_line, 3);
	EXPECT_EQ(tokens[7].start_column, 1);
	EXPECT_EQ(tokens[7].end_column, 2);
}

TEST(KXScriptTokenizerText, LayoutSequences) {
	struct Case {
		const char *source;
		Texts expected;
	};
	const Case cases[] = {
		{ "a\n    b\n  c\n  d\n",
				{ "Identifier a", "Newline", "Indent", "Identifier b", "Newline",
						"Error Unindent doesn't match the previous indentation level.", "Dedent", "Identifier c", "Newline",
						"Identifier d", "Newline", "Dedent", "End of file" } },
		{ "a\n\tb\n    c\n",
				{ "Identifier a", "Newline", "Indent", "Identifier b", "Newline",
						"Error Used space character for indentation instead of tab as used before in the file.", "Identifier c",
						"Newline", "Dedent", "End of file" } },
		{ "a\n\t b\n",
				{ "Identifier a", "Newline", "Error Mixed use of tabs and spaces for indentation.", "Indent", "Identifier b",
						"Newline", "Dedent", "End of file" } },
		// Blank and comment-only lines change nothing, whatever their indentation.
		{ "a\n\n        \n   # note\n\t\t# x\nb # tail\n",
				{ "Identifier a", "Newline", "Identifier b", "Newline", "End of file" } },
		{ "a\n  b\n    c\nd\n",
				{ "Identifier a", "Newline", "Indent", "Identifier b", "Newline", "Indent", "Identifier c", "Newline",
						"Dedent", "Dedent", "Identifier d", "Newline", "End of file" } },
		// Carriage return plus line feed is an ordinary line break.
		{ "a\r\nb\r\n", { "Identifier a", "Newline", "Identifier b", "Newline", "End of file" } },
		{ "a \rb", { "Identifier a", "Error Stray carriage return character in source code.", "Identifier b", "Newline", "End of file" } },
		// Line continuation.
		{ "a = 1 + \\\n  2\n", { "Identifier a", "=", "Literal 1", "+", "Literal 2", "Newline", "End of file" } },
		{ "a = 1 + \\\r\n2\n", { "Identifier a", "=", "Literal 1", "+", "Literal 2", "Newline", "End of file" } },
		{ "a \\ b", { "Identifier a", "Error Expected new line after \"\\\".", "Identifier b", "Newline", "End of file" } },
		{ "a \\\rb", { "Identifier a", "Error Unexpected carriage return character.", "Error Stray carriage return character in source code.", "Identifier b", "Newline", "End of file" } },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(token_texts(c.source), c.expected) << c.source;
	}
}

TEST(KXScriptTokenizerText, BadDedentErrorPosition) {
	std::vector<KXToken> tokens = scan_all("a\n    b\n  c\n");
	ASSERT_EQ(tokens[5].type, KXToken::ERROR);
	EXPECT_EQ(tokens[5].start_line, 3);
	EXPECT_EQ(tokens[5].start_column, 1);
	EXPECT_EQ(tokens[5].end_column, 4);
}

TEST(KXScriptTokenizerText, ManyContinuationsInConstantStack) {
	String source = "a";
	for (int i = 0; i < 200000; i++) {
		source += "\\\n";
	}
	source += "b\n";
	EXPECT_EQ(token_texts(source), (Texts{ "Identifier a", "Identifier b", "Newline", "End of file" }));
}

TEST(KXScriptTokenizerText, MultilineModeSuppressesLayout) {
	KXScriptTokenizerText tokenizer;
	tokenizer.set_source_code("f(a,\n        b)\nc\n");
	Texts texts;
	for (int i = 0; i < 20; i++) {
		KXToken token = tokenizer.scan();
		texts.push_back(token_text(token));
		if (token.type == KXToken::PARENTHESIS_OPEN) {
			tokenizer.set_multiline_mode(true);
		} else if (token.type == KXToken::PARENTHESIS_CLOSE) {
			tokenizer.set_multiline_mode(false);
		} else if (token.type == KXToken::TK_EOF) {
			break;
		}
	}
	EXPECT_EQ(texts, (Texts{ "Identifier f", "(", "Identifier a", ",", "Identifier b", ")", "Newline", "Identifier c", "Newline", "End of file" }));
}

TEST(KXScriptTokenizerText, ExpressionIndentedBlock) {
	// A lambda body opens a block inside brackets, then the level returns.
	KXScriptTokenizerText tokenizer;
	tokenizer.set_source_code("f(func():\n\t\treturn 1\n)\ng\n");
	Texts texts;
	for (int i = 0; i < 30; i++) {
		KXToken token = tokenizer.scan();
		texts.push_back(token_text(token));
		if (token.type == KXToken::PARENTHESIS_OPEN && texts.size() == 2) {
			tokenizer.set_multiline_mode(true);
		} else if (token.type == KXToken::COLON) {
			tokenizer.push_expression_indented_block();
			tokenizer.set_multiline_mode(false);
		} else if (token.type == KXToken::DEDENT) {
			tokenizer.pop_expression_indented_block();
			tokenizer.set_multiline_mode(true);
		} else if (token.type == KXToken::PARENTHESIS_CLOSE && texts.size() > 8) {
			tokenizer.set_multiline_mode(false);
		} else if (token.type == KXToken::TK_EOF) {
			break;
		}
	}
	EXPECT_EQ(texts, (Texts{ "Identifier f", "(", "func", "(", ")", ":", "Newline", "Indent", "return", "Literal 1", "Newline", "Dedent", ")", "Newline", "Identifier g", "Newline", "End of file" }));
}

TEST(KXScriptTokenizerText, OperatorsLongestForm) {
	EXPECT_EQ(content_texts("! != % %= & && &= * ** *= **= + += - -= -> / /= < <= << <<= > >= >> >>= = == ^ ^= | || |= ~ . .. ... : ; , $ ? ` @a"),
			(Texts{ "!", "!=", "%", "%=", "&", "&&", "&=", "*", "**", "*=", "**=", "+", "+=", "-", "-=", "->", "/", "/=", "<", "<=", "<<", "<<=",
					">", ">=", ">>", ">>=", "=", "==", "^", "^=", "|", "||", "|=", "~", ".", "..", "...", ":", ";", ",", "$", "?", "`", "Annotation @a" }));
}

TEST(KXScriptTokenizerText, SignedNumbersFollowOperands) {
	struct Case {
		const char *source;
		Texts expected;
	};
	const Case cases[] = {
		{ "x-1", { "Identifier x", "-", "Literal 1" } },
		{ "(-1)", { "(", "Literal -1", ")" } },
		{ "a[0]-1", { "Identifier a", "[", "Literal 0", "]", "-", "Literal 1" } },
		{ "1 -1", { "Literal 1", "-", "Literal 1" } },
		{ "= -0x10", { "=", "Literal -16" } },
		{ "= +0b11", { "=", "Literal 3" } },
		{ "PI+2", { "PI", "+", "Literal 2" } },
		{ "self-2", { "self", "-", "Literal 2" } },
		{ "return -2", { "return", "Literal -2" } },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(content_texts(c.source), c.expected) << c.source;
	}
}

TEST(KXScriptTokenizerText, BracketErrors) {
	struct Case {
		const char *source;
		Texts expected;
	};
	const Case cases[] = {
		{ ")", { "Error Closing \")\" doesn't have an opening counterpart." } },
		{ "(]", { "(", "Error Closing \"]\" doesn't match the opening \"(\"." } },
		{ "[(]]", { "[", "(", "Error Closing \"]\" doesn't match the opening \"(\".", "]" } },
		{ "[{}]", { "[", "{", "}", "]" } },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(content_texts(c.source), c.expected) << c.source;
	}
}

TEST(KXScriptTokenizerText, ConflictMarkers) {
	EXPECT_EQ(content_texts("<<<<<<< HEAD"), (Texts{ "VCS conflict marker", "Identifier HEAD" }));
	EXPECT_EQ(content_texts("======="), (Texts{ "VCS conflict marker" }));
	EXPECT_EQ(content_texts(">>>>>>>>> x"), (Texts{ "VCS conflict marker", "Identifier x" }));
	EXPECT_EQ(content_texts("<<<<<<"), (Texts{ "<<", "<<", "<<" }));
	EXPECT_EQ(content_texts("a <<= 1"), (Texts{ "Identifier a", "<<=", "Literal 1" }));
}

TEST(KXScriptTokenizerText, InvalidCharacters) {
	EXPECT_EQ(content_texts(String::from_utf8("a \v b")), (Texts{ "Identifier a", "Error Invalid white space character U+000B.", "Identifier b" }));
	EXPECT_EQ(content_texts(String::from_utf8("a \xc2\xa0 b")), (Texts{ "Identifier a", "Error Invalid white space character U+00A0.", "Identifier b" }));
	EXPECT_EQ(content_texts(String::from_utf8("\xe2\x82\xac")), (Texts{ "Error Invalid character \"\xe2\x82\xac\" (U+20AC)." }));
	EXPECT_EQ(content_texts("a # not an operator"), (Texts{ "Identifier a" }));
}

TEST(KXScriptTokenizerText, CursorPlaces) {
	struct Case {
		int line;
		int column;
		KXToken::CursorPlace place;
	};
	// "foo  bar": foo spans columns 1 to 4, then two blanks.
	const Case cases[] = {
		{ 1, 1, KXToken::CURSOR_BEGINNING },
		{ 1, 2, KXToken::CURSOR_MIDDLE },
		{ 1, 4, KXToken::CURSOR_END },
		{ 1, 6, KXToken::CURSOR_END },
		{ 1, 7, KXToken::CURSOR_NONE },
		{ 2, 1, KXToken::CURSOR_NONE },
		{ -1, -1, KXToken::CURSOR_NONE },
	};
	for (const Case &c : cases) {
		KXScriptTokenizerText tokenizer;
		tokenizer.set_source_code("foo  bar");
		tokenizer.set_cursor_position(c.line, c.column);
		EXPECT_EQ(tokenizer.get_cursor_line(), c.line);
		EXPECT_EQ(tokenizer.get_cursor_column(), c.column);
		EXPECT_EQ(tokenizer.scan().cursor_place, c.place) << c.line << ":" << c.column;
	}

	// A string over three lines: the middle line is inside.
	KXScriptTokenizerText tokenizer;
	tokenizer.set_source_code("\"\"\"a\nb\nc\"\"\"");
	tokenizer.set_cursor_position(2, 1);
	EXPECT_EQ(tokenizer.scan().cursor_place, KXToken::CURSOR_MIDDLE);
}

TEST(KXScriptTokenizerText, PastCursor) {
	KXScriptTokenizerText tokenizer;
	tokenizer.set_source_code("abc def\nx");
	tokenizer.set_cursor_position(1, 5);
	EXPECT_FALSE(tokenizer.is_past_cursor());
	tokenizer.scan(); // abc
	EXPECT_FALSE(tokenizer.is_past_cursor());
	tokenizer.scan(); // def
	EXPECT_TRUE(tokenizer.is_past_cursor());
}

class KXScriptTokenizerTextErrors : public CaptureTest {};

TEST_F(KXScriptTokenizerTextErrors, PopWithoutPushReports) {
	KXScriptTokenizerText tokenizer;
	tokenizer.set_source_code("a\n\tb\n");
	tokenizer.pop_expression_indented_block();
	EXPECT_EQ(single_report(take_err(), "pop_expression_indented_block", "modules/kxscript/kxscript_tokenizer_text.cpp"),
			"ERROR: Condition \"indent_stack_stack.is_empty()\" is true.");
	EXPECT_EQ(token_texts("a\n\tb\n"), (Texts{ "Identifier a", "Newline", "Indent", "Identifier b", "Newline", "Dedent", "End of file" }));
}

} // namespace

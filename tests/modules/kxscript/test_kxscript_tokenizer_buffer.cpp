// Binary token files: decoding, refusal of malformed files, and the layout
// tokens the buffer rebuilds.

#include "kxscript_token_test_util.h"
#include "kxscript_token_writer.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

namespace {

using namespace kxscript_test;
using Texts = std::vector<std::string>;

const char *BUFFER_FILE = "modules/kxscript/kxscript_tokenizer_buffer.cpp";

std::vector<KXToken> scan_buffer(KXScriptTokenizerBuffer &p_buffer, int p_limit = 1000) {
	std::vector<KXToken> tokens;
	for (int i = 0; i < p_limit; i++) {
		tokens.push_back(p_buffer.scan());
		if (tokens.back().type == KXToken::TK_EOF) {
			break;
		}
	}
	return tokens;
}

Texts texts_of(const std::vector<KXToken> &p_tokens) {
	Texts texts;
	for (const KXToken &token : p_tokens) {
		texts.push_back(token_text(token));
	}
	return texts;
}

const char *ROUND_TRIP_SOURCE =
		"@tool\n"
		"extends Node\n"
		"const X = 0x1F\n"
		"func f(a: int) -> String:\n"
		"\tif a > 1.5 and not a == NAN:\n"
		"\t\treturn &\"n\" + \"caf\xc3\xa9\"\n"
		"\tvar arr = [1,\n"
		"\t\t2]\n"
		"\treturn ^\"a/b\"\n"
		"class Inner:\n"
		"\tvar _x = PI\n";

TEST(KXScriptTokenizerBuffer, RoundTripMatchesTextTokens) {
	const String source = String::from_utf8(ROUND_TRIP_SOURCE);
	std::vector<KXToken> text_tokens = scan_all(source);
	for (bool compress : { false, true }) {
		KXScriptTokenizerBuffer buffer;
		ASSERT_EQ(buffer.set_code_buffer(token_file_from_source(source, compress)), OK);
		EXPECT_FALSE(buffer.is_text());
		// The text tokenizer would see the bracket's multiline mode; without a
		// parser both streams give layout tokens for every line.
		std::vector<KXToken> buffer_tokens = scan_buffer(buffer);
		// The first line start gives a NEWLINE of its own.
		std::vector<KXToken> expected = { KXToken(KXToken::NEWLINE) };
		for (const KXToken &token : text_tokens) {
			expected.push_back(token);
		}
		ASSERT_EQ(texts_of(buffer_tokens), texts_of(expected)) << compress;
		for (size_t i = 0; i < buffer_tokens.size(); i++) {
			const KXToken &a = buffer_tokens[i];
			const KXToken &b = expected[i];
			switch (a.type) {
				case KXToken::NEWLINE:
				case KXToken::INDENT:
				case KXToken::DEDENT:
				case KXToken::TK_EOF:
					continue;
				case KXToken::IDENTIFIER:
				case KXToken::ANNOTATION:
				case KXToken::LITERAL:
					EXPECT_EQ(a.literal.get_type(), b.literal.get_type()) << i;
					[[fallthrough]];
				default:
					// Punctuation carries no literal in text; the buffer gives
					// every token its display name.
					if (b.literal.get_type() != Variant::NIL || a.type == KXToken::LITERAL) {
						EXPECT_EQ(a.literal, b.literal) << i;
					} else {
						EXPECT_EQ(a.literal, Variant(KXToken::get_name(a.type))) << i;
					}
					EXPECT_EQ(a.start_line, b.start_line) << i;
					EXPECT_EQ(a.end_line, b.start_line) << i;
					EXPECT_EQ(a.start_column, 1) << i;
					EXPECT_TRUE(a.source.is_empty());
			}
		}
	}
}

TEST(KXScriptTokenizerBuffer, LayoutFromColumnRecords) {
	// First line at column 5, second at column 1.
	TokenContent content;
	content.identifiers = { "a", "b" };
	content.lines = { { 0, 1 }, { 1, 2 } };
	content.columns = { { 0, 5 }, { 1, 1 } };
	content.add_entry(KXToken::IDENTIFIER, 1, 0);
	content.add_entry(KXToken::IDENTIFIER, 2, 1);
	KXScriptTokenizerBuffer buffer;
	ASSERT_EQ(buffer.set_code_buffer(to_vector(make_token_file(content.bytes(), false))), OK);
	std::vector<KXToken> tokens = scan_buffer(buffer);
	EXPECT_EQ(texts_of(tokens), (Texts{ "Newline", "Indent", "Identifier a", "Newline", "Dedent", "Identifier b", "Newline", "End of file" }));
	EXPECT_EQ(tokens[0].start_line, 1);
	EXPECT_EQ(tokens[4].start_line, 2);
	EXPECT_EQ(tokens[7].start_line, 2);
	EXPECT_EQ(tokens[7].end_line, 2);
	EXPECT_EQ(buffer.scan().type, KXToken::TK_EOF);
}

TEST(KXScriptTokenizerBuffer, OpenBlocksCloseAtEnd) {
	const String source = "if a:\n\tif b:\n\t\tc\n";
	KXScriptTokenizerBuffer buffer;
	ASSERT_EQ(buffer.set_code_buffer(token_file_from_source(source, false)), OK);
	Texts expected = texts_of(scan_all(source));
	expected.insert(expected.begin(), "Newline");
	EXPECT_EQ(texts_of(scan_buffer(buffer)), expected);
}

TEST(KXScriptTokenizerBuffer, MultilineModeFollowsLines) {
	const String source = "f(a,\n\tb)\nc\n";
	KXScriptTokenizerBuffer buffer;
	ASSERT_EQ(buffer.set_code_buffer(token_file_from_source(source, false)), OK);
	Texts texts;
	std::vector<KXToken> tokens;
	for (int i = 0; i < 20; i++) {
		KXToken token = buffer.scan();
		tokens.push_back(token);
		texts.push_back(token_text(token));
		if (token.type == KXToken::PARENTHESIS_OPEN) {
			buffer.set_multiline_mode(true);
		} else if (token.type == KXToken::PARENTHESIS_CLOSE) {
			buffer.set_multiline_mode(false);
		} else if (token.type == KXToken::TK_EOF) {
			break;
		}
	}
	EXPECT_EQ(texts, (Texts{ "Newline", "Identifier f", "(", "Identifier a", ",", "Identifier b", ")", "Newline", "Identifier c", "Newline", "End of file" }));
	// The line change inside the brackets still moved the current line.
	EXPECT_EQ(tokens[5].start_line, 2);
	EXPECT_EQ(tokens[7].start_line, 3);
}

TEST(KXScriptTokenizerBuffer, EmptyTokenListAndLiterals) {
	TokenContent content;
	KXScriptTokenizerBuffer buffer;
	ASSERT_EQ(buffer.set_code_buffer(to_vector(make_token_file(content.bytes(), false))), OK);
	EXPECT_EQ(texts_of(scan_buffer(buffer)), (Texts{ "Newline", "End of file" }));
	EXPECT_EQ(buffer.scan().type, KXToken::TK_EOF);

	content.add_entry(KXToken::CONST_NAN, 1);
	content.add_entry(KXToken::CONST_PI, 1);
	content.add_entry(KXToken::PLUS, 1);
	content.add_entry(KXToken::LITERAL, 1, 0); // Index equal to the constant count.
	content.add_entry(KXToken::IDENTIFIER, 7, 3);
	KXScriptTokenizerBuffer with_tokens;
	ASSERT_EQ(with_tokens.set_code_buffer(to_vector(make_token_file(content.bytes(), false))), OK);
	std::vector<KXToken> tokens = scan_buffer(with_tokens);
	ASSERT_EQ(tokens.size(), 7u);
	EXPECT_EQ(tokens[0].literal, Variant("NAN"));
	EXPECT_EQ(tokens[1].literal, Variant("PI"));
	EXPECT_EQ(tokens[2].literal, Variant("+"));
	EXPECT_EQ(token_text(tokens[3]), "Error Constant index out of bounds.");
	EXPECT_EQ(token_text(tokens[4]), "Error Identifier index out of bounds.");
	EXPECT_EQ(tokens[4].start_line, 1);
	EXPECT_EQ(tokens[4].start_column, 1);
}

class KXScriptTokenizerBufferErrors : public CaptureTest {
protected:
	Error load(const std::vector<uint8_t> &p_bytes, KXScriptTokenizerBuffer &r_buffer) {
		return r_buffer.set_code_buffer(to_vector(p_bytes));
	}
	// Loads a malformed file: the error, one report with the given first
	// line, and nothing served but a NEWLINE and TK_EOF.
	void expect_refused(const std::vector<uint8_t> &p_bytes, Error p_error, const std::string &p_report) {
		KXScriptTokenizerBuffer buffer;
		EXPECT_EQ(load(p_bytes, buffer), p_error);
		EXPECT_EQ(single_report(take_err(), "set_code_buffer", BUFFER_FILE) + "", p_report);
		EXPECT_EQ(texts_of(scan_buffer(buffer)), (Texts{ "Newline", "End of file" }));
	}
	void expect_content_refused(const std::vector<uint8_t> &p_content, const std::string &p_report) {
		for (bool compress : { false, true }) {
			KXScriptTokenizerBuffer buffer;
			EXPECT_EQ(load(make_token_file(p_content, compress), buffer), ERR_INVALID_DATA);
			EXPECT_EQ(single_report(take_err(), "_decode_content", BUFFER_FILE), p_report);
			EXPECT_EQ(texts_of(scan_buffer(buffer)), (Texts{ "Newline", "End of file" }));
		}
	}
};

TEST_F(KXScriptTokenizerBufferErrors, HeaderChecks) {
	expect_refused({ 'K', 'X', 'S' }, ERR_INVALID_DATA,
			"ERROR: Condition \"p_buffer.size() < 12 || p_buffer[0] != 'K' || p_buffer[1] != 'X' || p_buffer[2] != 'S' || p_buffer[3] != 'C'\" is true. Returning: ERR_INVALID_DATA");
	expect_refused({ 'K', 'X', 'S', 'D', 101, 0, 0, 0, 0, 0, 0, 0 }, ERR_INVALID_DATA,
			"ERROR: Condition \"p_buffer.size() < 12 || p_buffer[0] != 'K' || p_buffer[1] != 'X' || p_buffer[2] != 'S' || p_buffer[3] != 'C'\" is true. Returning: ERR_INVALID_DATA");
	expect_refused(make_token_file(TokenContent().bytes(), false, 100), ERR_INVALID_DATA,
			"ERROR: Binary KXScript is not compatible with this engine version.");
}

TEST_F(KXScriptTokenizerBufferErrors, CompressedSizeMustMatchFrame) {
	std::vector<uint8_t> file = make_token_file(TokenContent().bytes(), true);
	// A declared size that the frame does not hold is refused before any
	// allocation of that size.
	file[8] = 0xff;
	file[9] = 0xff;
	file[10] = 0xff;
	file[11] = 0x7f;
	expect_refused(file, ERR_INVALID_DATA, "ERROR: Binary KXScript declares a content size that its compressed frame does not hold.");
	file[11] = 0x80;
	expect_refused(file, ERR_INVALID_DATA, "ERROR: Binary KXScript declares a content larger than 2147483647 bytes.");

	// A frame whose body is damaged decompresses to the wrong count.
	file = make_token_file(TokenContent().bytes(), true);
	file.resize(file.size() - 2);
	expect_refused(file, ERR_INVALID_DATA, "ERROR: Error decompressing KXScript tokenizer buffer.");

	// Not a zstd frame at all.
	file = { 'K', 'X', 'S', 'C', 101, 0, 0, 0, 16, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8 };
	expect_refused(file, ERR_INVALID_DATA, "ERROR: Binary KXScript declares a content size that its compressed frame does not hold.");
}

TEST_F(KXScriptTokenizerBufferErrors, ContentChecks) {
	// Empty content: no room for the counts.
	expect_content_refused({}, "ERROR: Binary KXScript content is too short to hold its counts.");

	// Counts whose smallest encoding exceeds the content are refused before
	// anything is allocated for them.
	const struct {
		int field;
		const char *report;
	} counts[] = {
		{ 0, "ERROR: Binary KXScript identifier count exceeds the content." },
		{ 1, "ERROR: Binary KXScript constant count exceeds the content." },
		{ 2, "ERROR: Binary KXScript line record count exceeds the content." },
		{ 3, "ERROR: Binary KXScript token count exceeds the content." },
	};
	for (const auto &c : counts) {
		std::vector<uint8_t> content = TokenContent().bytes();
		content[c.field * 4 + 3] = 0xff;
		expect_content_refused(content, c.report);
	}

	// An identifier length of 2^30 code units wraps a 32-bit product to 0.
	TokenContent one_identifier;
	one_identifier.identifiers = { "ab" };
	std::vector<uint8_t> content = one_identifier.bytes();
	content[16] = 0;
	content[17] = 0;
	content[18] = 0;
	content[19] = 0x40;
	expect_content_refused(content, "ERROR: Condition \"(len * 4u) > (uint32_t)total_len\" is true. Returning: ERR_INVALID_DATA");

	// Stray bytes after the last token.
	content = TokenContent().bytes();
	content.push_back(0);
	expect_content_refused(content, "ERROR: Condition \"total_len > 0\" is true. Returning: ERR_INVALID_DATA");

	// A token entry cut short.
	TokenContent cut;
	cut.add_entry(KXToken::PLUS, 1);
	content = cut.bytes();
	content.pop_back();
	expect_content_refused(content, "ERROR: Binary KXScript token count exceeds the content.");
	cut.add_entry(KXToken::IDENTIFIER, 1, 0);
	content = cut.bytes();
	content.resize(content.size() - 3);
	expect_content_refused(content, "ERROR: Condition \"total_len < token_len\" is true. Returning: ERR_INVALID_DATA");

	// A token type past the table.
	TokenContent bad_type;
	bad_type.add_entry(KXToken::Type(100), 1);
	expect_content_refused(bad_type.bytes(), "ERROR: Index token.type = 100 is out of bounds (Token::TK_MAX = 100).");
}

TEST_F(KXScriptTokenizerBufferErrors, ConstantsRefuseObjects) {
	TokenContent content;
	content.constants = { Variant(int64_t(5)) };
	std::vector<uint8_t> bytes = content.bytes();
	// Turn the integer into an encoded object (type 24), which the reader refuses.
	bytes[16] = 24;
	KXScriptTokenizerBuffer buffer;
	EXPECT_NE(load(make_token_file(bytes, false), buffer), OK);
	take_err();
	EXPECT_EQ(texts_of(scan_buffer(buffer)), (Texts{ "Newline", "End of file" }));
}

TEST_F(KXScriptTokenizerBufferErrors, PopWithoutPush) {
	KXScriptTokenizerBuffer buffer;
	buffer.pop_expression_indented_block();
	EXPECT_EQ(single_report(take_err(), "pop_expression_indented_block", BUFFER_FILE),
			"ERROR: Condition \"indent_stack_stack.is_empty()\" is true.");
}

} // namespace

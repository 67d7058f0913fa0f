#include "support/capture_logger.h"
#include "support/string_text.h"

#include "core/io/file_access_memory.h"
#include "core/math/color.h"
#include "core/variant/variant_parser.h"

#include <cstring>
#include <string>
#include <vector>

namespace variant_tokenizer_test {

// The tokens of a text: kinds, values, and the first error.
struct Tokens {
	std::vector<VariantParser::TokenType> types;
	std::vector<Variant> values;
	Error error = OK;
	std::string message;
	int lines = 0;
};

Tokens tokenize(VariantParser::Stream &p_stream, int p_max_tokens = 100) {
	Tokens result;
	for (int guard = 0; guard < p_max_tokens; guard++) {
		VariantParser::Token token;
		String message;
		result.error = VariantParser::get_token(&p_stream, token, result.lines, message);
		result.types.push_back(token.type);
		result.values.push_back(token.value);
		if (result.error != OK) {
			result.message = utf8_text(message);
			break;
		}
		if (token.type == VariantParser::TOKEN_EOF) {
			break;
		}
	}
	return result;
}

Tokens tokenize(const String &p_text, bool p_read_ahead = true) {
	VariantParser::StreamString stream(p_read_ahead);
	stream.s = p_text;
	return tokenize(stream);
}

// An in-memory file for the file stream, with eof set by a short read.
class MemoryFile : public FileAccessMemory {
	KXCLASS(MemoryFile, FileAccessMemory);

public:
	std::string data;
	mutable size_t position = 0;
	mutable bool eof = false;

	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override {
		const uint64_t count = std::min<uint64_t>(p_length, data.size() - position);
		memcpy(p_dst, data.data() + position, count);
		position += count;
		eof = count < p_length;
		return count;
	}
	bool eof_reached() const override { return eof; }
};

// One UTF-8 text in each stream kind: a file stream, and string streams with
// and without read-ahead.
struct EveryStream {
	Ref<MemoryFile> file;
	VariantParser::StreamFile file_stream;
	VariantParser::StreamString ahead;
	VariantParser::StreamString single{ false };

	explicit EveryStream(const std::string &p_text) {
		file.instantiate();
		file->data = p_text;
		file_stream.f = file;
		ahead.s = String::from_utf8(p_text.c_str());
		single.s = ahead.s;
	}
	std::vector<VariantParser::Stream *> all() { return { &ahead, &single, &file_stream }; }
};

using VT = VariantParser::TokenType;

} // namespace variant_tokenizer_test

using namespace variant_tokenizer_test;

class VariantTokenizerTest : public CaptureTest {};

TEST_F(VariantTokenizerTest, EmptyInputAndCommentsCountLines) {
	Tokens t = tokenize("");
	EXPECT_EQ(t.types, std::vector<VT>({ VariantParser::TOKEN_EOF }));
	t = tokenize("  \n ; comment\n\t\n; last");
	EXPECT_EQ(t.error, OK);
	EXPECT_EQ(t.types, std::vector<VT>({ VariantParser::TOKEN_EOF }));
	EXPECT_EQ(t.lines, 3);
}

TEST_F(VariantTokenizerTest, NumbersAndIdentifiers) {
	struct Case {
		const char *text;
		std::vector<VT> types;
		std::vector<Variant> values;
	};
	const VT N = VariantParser::TOKEN_NUMBER, I = VariantParser::TOKEN_IDENTIFIER, P = VariantParser::TOKEN_PERIOD, E = VariantParser::TOKEN_EOF;
	const Case cases[] = {
		{ "-5", { N, E }, { -5, Variant() } },
		{ "-inf", { I, E }, { "-inf", Variant() } },
		{ "-abc", { I, E }, { "-abc", Variant() } },
		{ "1.", { N, E }, { 1.0, Variant() } },
		{ "1.5.3", { N, P, N, E }, { 1.5, Variant(), 3, Variant() } },
		{ ".5", { P, N, E }, { Variant(), 5, Variant() } },
		{ "1e5", { N, E }, { 1e5, Variant() } },
		{ "2E-3", { N, E }, { 2e-3, Variant() } },
		{ "12ab", { N, I, E }, { 12, "ab", Variant() } },
		{ "0x10", { N, I, E }, { 0, "x10", Variant() } },
		{ "_a1 Vector2", { I, I, E }, { "_a1", "Vector2", Variant() } },
	};
	for (const Case &c : cases) {
		Tokens t = tokenize(c.text);
		EXPECT_EQ(t.error, OK) << c.text;
		EXPECT_EQ(t.types, c.types) << c.text;
		for (size_t i = 0; i < c.values.size() && i < t.values.size(); i++) {
			if (c.values[i].get_type() != Variant::NIL) {
				EXPECT_EQ(t.values[i].get_type(), c.values[i].get_type()) << c.text << " #" << i;
				EXPECT_EQ(t.values[i], c.values[i]) << c.text << " #" << i;
			}
		}
	}
	// In 1e+-5 the number ends before the second sign, which starts -5.
	Tokens t = tokenize("1e+-5");
	EXPECT_EQ(t.types, std::vector<VT>({ N, N, E }));
	EXPECT_EQ(t.values[0], Variant(1.0));
	EXPECT_EQ(t.values[1], Variant(-5));
}

TEST_F(VariantTokenizerTest, Failures) {
	struct Case {
		const char *text;
		const char *message;
	};
	const Case cases[] = {
		{ "- 5", "Unexpected character" },
		{ "+5", "Unexpected character" },
		{ "$", "Unexpected character" },
		{ "\"abc", "Unterminated string" },
		{ "\"\\", "Unterminated string" },
		{ "\"\\u12", "Unterminated string" },
		{ "\"\\u12x4\"", "Malformed hex constant in string" },
		{ "\"\\ud83d\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ "\"\\ud83da\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ "\"\\ude00\"", "Invalid UTF-16 sequence in string, unpaired trail surrogate" },
		{ "&a", "Expected '\"' after '&'" },
		{ "@a", "Expected '\"' after '&'" },
	};
	for (const Case &c : cases) {
		Tokens t = tokenize(c.text);
		EXPECT_EQ(t.error, ERR_PARSE_ERROR) << c.text;
		EXPECT_EQ(t.types.back(), VariantParser::TOKEN_ERROR) << c.text;
		EXPECT_EQ(t.message, c.message) << c.text;
	}
}

TEST_F(VariantTokenizerTest, StringsAndEscapes) {
	struct Case {
		const char32_t *text;
		const char32_t *value;
	};
	const Case cases[] = {
		{ U"\"\\q\"", U"q" },
		{ U"\"\\u00e9\"", U"\u00e9" },
		{ U"\"\\U01F600\"", U"\U0001F600" },
		{ U"\"\\ud83d\\ude00\"", U"\U0001F600" },
		{ U"\"a\\\"b\\\\c\"", U"a\"b\\c" },
		{ U"\"\\b\\t\\n\\f\\r\"", U"\b\t\n\f\r" },
		// The bell and vertical tab escapes that string names, node paths and
		// packed string arrays are written with read back as those characters.
		{ U"\"\\a\\v\"", U"\a\v" },
		{ U"\"\u00e9\"", U"\u00e9" },
	};
	for (const Case &c : cases) {
		Tokens t = tokenize(String(c.text));
		ASSERT_EQ(t.error, OK) << utf8_text(String(c.text)) << t.message;
		EXPECT_EQ(t.types[0], VariantParser::TOKEN_STRING);
		EXPECT_EQ(t.values[0], Variant(String(c.value))) << utf8_text(String(c.text));
	}
	// A raw line feed counts as a line; an escaped one does not.
	Tokens t = tokenize("\"a\nb\\nc\"");
	EXPECT_EQ(t.values[0], Variant("a\nb\nc"));
	EXPECT_EQ(t.lines, 1);
	// String names after & and @.
	for (const char *text : { "&\"a\"", "@\"a\"" }) {
		t = tokenize(text);
		EXPECT_EQ(t.types[0], VariantParser::TOKEN_STRING_NAME);
		EXPECT_EQ(t.values[0].get_type(), Variant::STRING_NAME);
		EXPECT_EQ(t.values[0], Variant(StringName("a")));
	}
}

TEST_F(VariantTokenizerTest, Colours) {
	const VT C = VariantParser::TOKEN_COLOR, E = VariantParser::TOKEN_EOF;
	Tokens t = tokenize("#ff0000 ");
	EXPECT_EQ(t.types, std::vector<VT>({ C, E }));
	EXPECT_EQ(t.values[0], Variant(Color(1, 0, 0, 1)));
	// A colour at the very end of the input is still a colour.
	t = tokenize("#ff0000");
	EXPECT_EQ(t.types, std::vector<VT>({ C, E }));
	EXPECT_EQ(t.values[0], Variant(Color(1, 0, 0, 1)));
	t = tokenize("#ff0000", false);
	EXPECT_EQ(t.types, std::vector<VT>({ C, E }));
	t = tokenize("#f00,");
	EXPECT_EQ(t.types, std::vector<VT>({ C, VariantParser::TOKEN_COMMA, E }));
	EXPECT_EQ(t.values[0], Variant(Color(1, 0, 0, 1)));
}

TEST_F(VariantTokenizerTest, PunctuationAndPushBack) {
	Tokens t = tokenize("{}[]():,.=12,x");
	EXPECT_EQ(t.types, std::vector<VT>({ VariantParser::TOKEN_BRACE_OPEN, VariantParser::TOKEN_BRACE_CLOSE, VariantParser::TOKEN_BRACKET_OPEN, VariantParser::TOKEN_BRACKET_CLOSE, VariantParser::TOKEN_PAREN_OPEN, VariantParser::TOKEN_PAREN_CLOSE, VariantParser::TOKEN_COLON, VariantParser::TOKEN_COMMA, VariantParser::TOKEN_PERIOD, VariantParser::TOKEN_EQUAL, VariantParser::TOKEN_NUMBER, VariantParser::TOKEN_COMMA, VariantParser::TOKEN_IDENTIFIER, VariantParser::TOKEN_EOF }));
	// Without read-ahead the last character is still tokenized.
	t = tokenize("12", false);
	EXPECT_EQ(t.types, std::vector<VT>({ VariantParser::TOKEN_NUMBER, VariantParser::TOKEN_EOF }));
	EXPECT_EQ(t.values[0], Variant(12));
	EXPECT_STREQ(VariantParser::token_name(VariantParser::TOKEN_COMMA), "','");
	EXPECT_STREQ(VariantParser::token_name(VariantParser::TOKEN_STRING_NAME), "string_name");
	EXPECT_STREQ(VariantParser::token_name(VariantParser::TOKEN_EOF), "EOF");
}

TEST_F(VariantTokenizerTest, LongTokensLeaveTheInlineBuffer) {
	std::string name(200, 'a');
	std::string digits = "1." + std::string(150, '5');
	Tokens t = tokenize(String((name + " " + digits).c_str()));
	ASSERT_EQ(t.error, OK);
	EXPECT_EQ(t.values[0], Variant(String(name.c_str())));
	EXPECT_EQ(t.values[1].get_type(), Variant::FLOAT);
	EXPECT_NEAR((double)t.values[1], 1.5555555555, 1e-9);
}

TEST_F(VariantTokenizerTest, FileStreamDecodesUtf8) {
	Ref<MemoryFile> file;
	file.instantiate();
	file->data = "\"\xC3\xA9\\u00e9\" name";
	VariantParser::StreamFile stream;
	stream.f = file;
	Tokens t = tokenize(stream);
	ASSERT_EQ(t.error, OK) << t.message;
	EXPECT_EQ(t.values[0], Variant(String(U"\u00e9\u00e9")));
	EXPECT_EQ(t.values[1], Variant("name"));
	EXPECT_EQ(t.types.back(), VariantParser::TOKEN_EOF);
}

TEST_F(VariantTokenizerTest, ManyStringsAcrossReadAheadRefills) {
	// Thousands of strings, short ones repeated (and sharing hash slots),
	// long ones, raw line feeds, escapes and non-ASCII text, so strings and
	// their escapes begin and end on both sides of each read-ahead refill;
	// every stream kind reads them all.
	std::vector<std::string> values;
	std::string text;
	int raw_lines = 0;
	for (int i = 0; i < 3000; i++) {
		std::string value = "k" + std::to_string(i % 300);
		std::string written = value;
		if (i % 7 == 0) {
			value += "\nx";
			written += "\nx";
			raw_lines++;
		}
		if (i % 11 == 0) {
			value += "\"q";
			written += "\\\"q";
		}
		if (i % 5 == 0) {
			// Escaped tab, backslash and line feed (which counts no line).
			value += "\t\\\n";
			written += "\\t\\\\\\n";
		}
		if (i % 17 == 0) {
			value += "\xC3\xA9";
			written += "\xC3\xA9";
		}
		if (i % 13 == 0) {
			value += std::string(40 + i % 50, 'L');
			written += std::string(40 + i % 50, 'L');
		}
		values.push_back(value);
		text += "\"" + written + "\" ";
	}
	EveryStream streams(text);
	for (VariantParser::Stream *stream : streams.all()) {
		int lines = 0;
		String message;
		for (size_t i = 0; i < values.size(); i++) {
			VariantParser::Token token;
			ASSERT_EQ(VariantParser::get_token(stream, token, lines, message), OK) << i;
			ASSERT_EQ(token.type, VariantParser::TOKEN_STRING) << i;
			ASSERT_EQ(utf8_text(token.value), values[i]) << i;
		}
		VariantParser::Token token;
		EXPECT_EQ(VariantParser::get_token(stream, token, lines, message), OK);
		EXPECT_EQ(token.type, VariantParser::TOKEN_EOF);
		EXPECT_EQ(lines, raw_lines);
	}
}

TEST_F(VariantTokenizerTest, NumbersAndIdentifiersAcrossReadAheadRefills) {
	// The same tokens read after blanks of every length that puts the file
	// stream's first refill boundary (2048 code points) at each position of
	// their text; the string stream reads in place and has no boundary.
	const std::string tokens = "-12 3.25e+1,-4.5E-2:_id7 = -inf 98765 7e3\nword;c\n1.5 x";
	const VT N = VariantParser::TOKEN_NUMBER, I = VariantParser::TOKEN_IDENTIFIER, E = VariantParser::TOKEN_EOF;
	const std::vector<VT> types = { N, N, VariantParser::TOKEN_COMMA, N, VariantParser::TOKEN_COLON, I, VariantParser::TOKEN_EQUAL, I, N, N, I, N, I, E };
	const std::vector<Variant> values = { -12, 32.5, Variant(), -0.045, Variant(), "_id7", Variant(), "-inf", 98765, 7000.0, "word", 1.5, "x", Variant() };
	for (size_t shift = 0; shift <= tokens.size(); shift++) {
		EveryStream streams(std::string(2048 - shift, ' ') + tokens);
		for (VariantParser::Stream *stream : streams.all()) {
			Tokens t = tokenize(*stream);
			ASSERT_EQ(t.error, OK) << shift << t.message;
			ASSERT_EQ(t.types, types) << shift;
			for (size_t i = 0; i < values.size(); i++) {
				ASSERT_EQ(t.values[i].get_type(), values[i].get_type()) << shift << " #" << i;
				ASSERT_EQ(t.values[i], values[i]) << shift << " #" << i;
			}
			EXPECT_EQ(t.lines, 2) << shift;
		}
	}
}

#pragma once

// Binary token files (".kxc"): reading them and replaying their tokens.
//
// A file is the magic "KXSC", the format version, the decompressed size (0
// for stored content) and the content, optionally one zstd frame. The content
// holds four counts, the identifier table, the constant table, the line and
// column records of each line's first token, and the token entries. The
// buffer decodes everything up front and then serves the tokens through the
// tokenizer interface, rebuilding NEWLINE, INDENT, DEDENT and TK_EOF from the
// line records.

#include "modules/kxscript/kxscript_tokenizer.h"

#include "core/templates/hash_map.h"

class KXScriptTokenizerBuffer : public KXScriptTokenizer {
public:
	static constexpr uint32_t TOKENIZER_VERSION = 101;
	// Every byte of an identifier's code units is stored XOR this byte.
	static constexpr uint8_t IDENTIFIER_SCRAMBLE_BYTE = 0xb6;
	// Offset of the content in the file.
	static constexpr int HEADER_SIZE = 12;
	// Largest content the decoder accepts (the constant decoder works on
	// 32-bit lengths).
	static constexpr int64_t MAX_CONTENT_SIZE = 2147483647;

private:
	LocalVector<StringName> identifiers;
	LocalVector<Variant> constants;
	HashMap<int, int> token_lines;
	HashMap<int, int> token_columns;
	LocalVector<Token> tokens;
	int current = 0;
	uint32_t current_line = 1;

	bool multiline_mode = false;
	LocalVector<int> indent_stack;
	LocalVector<LocalVector<int>> indent_stack_stack;
	int pending_indents = 0;
	bool last_token_was_newline = false;

	Error _decode_content(const uint8_t *p_content, int64_t p_size);
	void _clear();
	Token _layout_token(Token::Type p_type) const;

public:
	// Decodes a whole file. OK, ERR_INVALID_DATA, or the error of a
	// constant's decoding; on failure the buffer holds no tokens.
	Error set_code_buffer(const Vector<uint8_t> &p_buffer);

	int get_cursor_line() const override { return 0; }
	int get_cursor_column() const override { return 0; }
	void set_cursor_position(int p_line, int p_column) override {}
	void set_multiline_mode(bool p_state) override { multiline_mode = p_state; }
	bool is_past_cursor() const override { return false; }
	void push_expression_indented_block() override;
	void pop_expression_indented_block() override;
	bool is_text() override { return false; }
	Token scan() override;
};

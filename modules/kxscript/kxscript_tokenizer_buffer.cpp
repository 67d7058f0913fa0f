#include "modules/kxscript/kxscript_tokenizer_buffer.h"

#include "core/io/compression.h"
#include "core/io/marshalls.h"
#include "core/reporting/error_macros.h"

#include <zstd.h>

static uint32_t read_u32(const uint8_t *p_bytes) {
	return uint32_t(p_bytes[0]) | (uint32_t(p_bytes[1]) << 8) | (uint32_t(p_bytes[2]) << 16) | (uint32_t(p_bytes[3]) << 24);
}

void KXScriptTokenizerBuffer::_clear() {
	identifiers.clear();
	constants.clear();
	token_lines.clear();
	token_columns.clear();
	tokens.clear();
}

Error KXScriptTokenizerBuffer::set_code_buffer(const Vector<uint8_t> &p_buffer) {
	_clear();
	ERR_FAIL_COND_V(p_buffer.size() < 12 || p_buffer[0] != 'K' || p_buffer[1] != 'X' || p_buffer[2] != 'S' || p_buffer[3] != 'C', ERR_INVALID_DATA);

	const uint8_t *buf = p_buffer.ptr();
	const uint32_t version = read_u32(&buf[4]);
	ERR_FAIL_COND_V_MSG(version != TOKENIZER_VERSION, ERR_INVALID_DATA, "Binary KXScript is not compatible with this engine version.");

	const uint32_t decompressed_size = read_u32(&buf[8]);
	const uint8_t *src = buf + HEADER_SIZE;
	const int64_t src_size = p_buffer.size() - HEADER_SIZE;

	Error err;
	if (decompressed_size == 0) {
		err = _decode_content(src, src_size);
	} else {
		// The size comes from the file: check it against what the frame
		// itself declares before allocating for it.
		ERR_FAIL_COND_V_MSG(decompressed_size > MAX_CONTENT_SIZE, ERR_INVALID_DATA, "Binary KXScript declares a content larger than 2147483647 bytes.");
		const unsigned long long frame_size = ZSTD_getFrameContentSize(src, size_t(src_size));
		ERR_FAIL_COND_V_MSG(frame_size != decompressed_size, ERR_INVALID_DATA, "Binary KXScript declares a content size that its compressed frame does not hold.");

		Vector<uint8_t> contents;
		ERR_FAIL_COND_V(contents.resize(decompressed_size) != OK, ERR_OUT_OF_MEMORY);
		const int64_t result = Compression::decompress(contents.ptrw(), contents.size(), src, src_size, Compression::MODE_ZSTD);
		ERR_FAIL_COND_V_MSG(result != decompressed_size, ERR_INVALID_DATA, "Error decompressing KXScript tokenizer buffer.");
		err = _decode_content(contents.ptr(), contents.size());
	}
	if (err != OK) {
		_clear();
	}
	return err;
}

Error KXScriptTokenizerBuffer::_decode_content(const uint8_t *p_content, int64_t p_size) {
	ERR_FAIL_COND_V_MSG(p_size > MAX_CONTENT_SIZE, ERR_INVALID_DATA, "Binary KXScript content is larger than 2147483647 bytes.");
	ERR_FAIL_COND_V_MSG(p_size < 16, ERR_INVALID_DATA, "Binary KXScript content is too short to hold its counts.");

	const uint8_t *b = p_content;
	const uint32_t identifier_count = read_u32(&b[0]);
	const uint32_t constant_count = read_u32(&b[4]);
	const uint32_t token_line_count = read_u32(&b[8]);
	const uint32_t token_count = read_u32(&b[12]);
	b += 16;
	// Bytes still unread; fits 32 bits (checked above).
	int64_t total_len = p_size - 16;

	// Counts come from the file: each is refused when even its smallest
	// encoding could not fit in what remains, before anything is allocated.
	ERR_FAIL_COND_V_MSG(uint64_t(identifier_count) * 4 > uint64_t(total_len), ERR_INVALID_DATA, "Binary KXScript identifier count exceeds the content.");
	identifiers.resize(identifier_count);
	for (uint32_t i = 0; i < identifier_count; i++) {
		ERR_FAIL_COND_V_MSG(total_len < 4, ERR_INVALID_DATA, "Binary KXScript identifier table is truncated.");
		// 64-bit, so that the product below cannot wrap.
		const uint64_t len = read_u32(b);
		b += 4;
		total_len -= 4;
		ERR_FAIL_COND_V((len * 4u) > (uint32_t)total_len, ERR_INVALID_DATA);
		String name;
		if (len > 0) {
			name.resize(int64_t(len) + 1);
			char32_t *w = name.ptrw();
			for (uint64_t j = 0; j < len; j++) {
				uint8_t decoded[4];
				for (int k = 0; k < 4; k++) {
					decoded[k] = b[j * 4 + k] ^ IDENTIFIER_SCRAMBLE_BYTE;
				}
				w[j] = char32_t(read_u32(decoded));
			}
			w[len] = 0;
		}
		identifiers[i] = StringName(name);
		b += len * 4;
		total_len -= int64_t(len * 4);
	}

	ERR_FAIL_COND_V_MSG(uint64_t(constant_count) * 4 > uint64_t(total_len), ERR_INVALID_DATA, "Binary KXScript constant count exceeds the content.");
	constants.resize(constant_count);
	for (uint32_t i = 0; i < constant_count; i++) {
		Variant value;
		int used = 0;
		const Error err = decode_variant(value, b, int(total_len), &used, false);
		if (err != OK) {
			return err;
		}
		constants[i] = value;
		b += used;
		total_len -= used;
	}

	ERR_FAIL_COND_V_MSG(uint64_t(token_line_count) * 16 > uint64_t(total_len), ERR_INVALID_DATA, "Binary KXScript line record count exceeds the content.");
	for (uint32_t i = 0; i < token_line_count; i++) {
		ERR_FAIL_COND_V(total_len < 8, ERR_INVALID_DATA);
		token_lines[int(read_u32(b))] = int(read_u32(b + 4));
		b += 8;
		total_len -= 8;
	}
	for (uint32_t i = 0; i < token_line_count; i++) {
		ERR_FAIL_COND_V(total_len < 8, ERR_INVALID_DATA);
		token_columns[int(read_u32(b))] = int(read_u32(b + 4));
		b += 8;
		total_len -= 8;
	}

	ERR_FAIL_COND_V_MSG(uint64_t(token_count) * 5 > uint64_t(total_len), ERR_INVALID_DATA, "Binary KXScript token count exceeds the content.");
	tokens.resize(token_count);
	for (uint32_t i = 0; i < token_count; i++) {
		const int token_len = (total_len > 0 && (b[0] & 0x80)) ? 8 : 5;
		ERR_FAIL_COND_V(total_len < token_len, ERR_INVALID_DATA);

		Token token;
		const uint32_t header = read_u32(b);
		const uint32_t index = header >> 8;
		token.type = Token::Type(header & 0x7f);
		ERR_FAIL_INDEX_V(token.type, Token::TK_MAX, ERR_INVALID_DATA);
		const int line = int(token_len == 8 ? read_u32(b + 4) : read_u32(b + 1));
		token.start_line = line;
		token.end_line = line;
		token.literal = token.type == Token::CONST_NAN ? String("NAN") : String(Token::get_name(token.type));

		switch (token.type) {
			case Token::ANNOTATION:
			case Token::IDENTIFIER:
				if (index >= identifier_count) {
					token = Token(Token::ERROR);
					token.literal = "Identifier index out of bounds.";
				} else {
					token.literal = identifiers[index];
				}
				break;
			case Token::LITERAL:
			case Token::ERROR:
				if (index >= constant_count) {
					token = Token(Token::ERROR);
					token.literal = "Constant index out of bounds.";
				} else {
					token.literal = constants[index];
				}
				break;
			default:
				break;
		}

		tokens[i] = token;
		b += token_len;
		total_len -= token_len;
	}

	ERR_FAIL_COND_V(total_len > 0, ERR_INVALID_DATA);
	return OK;
}

void KXScriptTokenizerBuffer::push_expression_indented_block() {
	indent_stack_stack.push_back(indent_stack);
}

void KXScriptTokenizerBuffer::pop_expression_indented_block() {
	ERR_FAIL_COND(indent_stack_stack.is_empty());
	indent_stack = indent_stack_stack[indent_stack_stack.size() - 1];
	indent_stack_stack.remove_at(indent_stack_stack.size() - 1);
}

KXScriptTokenizer::Token KXScriptTokenizerBuffer::_layout_token(Token::Type p_type) const {
	Token token(p_type);
	token.start_line = int(current_line);
	token.end_line = int(current_line);
	return token;
}

KXScriptTokenizer::Token KXScriptTokenizerBuffer::scan() {
	// Looping rather than recursing once the last blocks are closed.
	for (;;) {
		const bool at_end = current >= int(tokens.size());
		if (at_end && !last_token_was_newline) {
			last_token_was_newline = true;
			return _layout_token(Token::NEWLINE);
		}

		if (pending_indents > 0) {
			pending_indents--;
			return _layout_token(Token::INDENT);
		}
		if (pending_indents < 0) {
			pending_indents++;
			return _layout_token(Token::DEDENT);
		}

		if (at_end) {
			if (!indent_stack.is_empty()) {
				pending_indents -= int(indent_stack.size());
				indent_stack.clear();
				continue;
			}
			return _layout_token(Token::TK_EOF);
		}

		if (!last_token_was_newline) {
			const int *line = token_lines.getptr(current);
			if (line != nullptr) {
				current_line = uint32_t(*line);
				const int *column_ptr = token_columns.getptr(current);
				const uint32_t column = column_ptr ? uint32_t(*column_ptr) : 0u;
				if (!multiline_mode) {
					const uint32_t indent = column - 1;
					uint32_t previous = indent_stack.is_empty() ? 0u : uint32_t(indent_stack[indent_stack.size() - 1]);
					if (indent > previous) {
						pending_indents++;
						indent_stack.push_back(int(indent));
					} else {
						while (indent < previous) {
							pending_indents--;
							indent_stack.remove_at(indent_stack.size() - 1);
							if (indent_stack.is_empty()) {
								break;
							}
							previous = uint32_t(indent_stack[indent_stack.size() - 1]);
						}
					}
					last_token_was_newline = true;
					return _layout_token(Token::NEWLINE);
				}
			}
		}

		last_token_was_newline = false;
		return tokens[current++];
	}
}

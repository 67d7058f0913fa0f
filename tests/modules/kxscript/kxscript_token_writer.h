#pragma once

// Test support: writes binary token files from the text tokenizer's tokens,
// for fixtures and round trips (the engine itself only reads the format).
// Layout tokens and TK_EOF are left out: the reader rebuilds them from the
// line and column records of each line's first token.

#include "modules/kxscript/kxscript_tokenizer_buffer.h"

#include "core/io/compression.h"
#include "core/io/marshalls.h"
#include "core/templates/hash_map.h"

#include <cstdint>
#include <vector>

namespace kxscript_test {

inline void put_u32(std::vector<uint8_t> &r_out, uint32_t p_value) {
	for (int i = 0; i < 4; i++) {
		r_out.push_back(uint8_t(p_value >> (8 * i)));
	}
}

inline Vector<uint8_t> to_vector(const std::vector<uint8_t> &p_bytes) {
	Vector<uint8_t> result;
	result.resize(int64_t(p_bytes.size()));
	for (size_t i = 0; i < p_bytes.size(); i++) {
		result.ptrw()[i] = p_bytes[i];
	}
	return result;
}

// The content part (counts, tables, records, entries) of a token file.
struct TokenContent {
	std::vector<String> identifiers;
	std::vector<Variant> constants;
	std::vector<std::pair<uint32_t, uint32_t>> lines; // token index, line
	std::vector<std::pair<uint32_t, uint32_t>> columns; // token index, column
	std::vector<uint8_t> entries;
	uint32_t token_count = 0;

	void add_entry(KXScriptTokenizer::Token::Type p_type, uint32_t p_line, int64_t p_index = -1) {
		if (p_index >= 0) {
			put_u32(entries, uint32_t(p_type) | 0x80u | (uint32_t(p_index) << 8));
			put_u32(entries, p_line);
		} else {
			entries.push_back(uint8_t(p_type));
			put_u32(entries, p_line);
		}
		token_count++;
	}

	std::vector<uint8_t> bytes() const {
		std::vector<uint8_t> out;
		put_u32(out, uint32_t(identifiers.size()));
		put_u32(out, uint32_t(constants.size()));
		put_u32(out, uint32_t(lines.size()));
		put_u32(out, token_count);
		for (const String &name : identifiers) {
			put_u32(out, uint32_t(name.length()));
			for (int i = 0; i < name.length(); i++) {
				const uint32_t c = uint32_t(name[i]);
				for (int k = 0; k < 4; k++) {
					out.push_back(uint8_t(c >> (8 * k)) ^ KXScriptTokenizerBuffer::IDENTIFIER_SCRAMBLE_BYTE);
				}
			}
		}
		for (const Variant &value : constants) {
			int len = 0;
			encode_variant(value, nullptr, len, false);
			const size_t at = out.size();
			out.resize(at + size_t(len));
			encode_variant(value, out.data() + at, len, false);
		}
		for (const auto &record : lines) {
			put_u32(out, record.first);
			put_u32(out, record.second);
		}
		for (const auto &record : columns) {
			put_u32(out, record.first);
			put_u32(out, record.second);
		}
		out.insert(out.end(), entries.begin(), entries.end());
		return out;
	}
};

// A whole file around a content: stored, or zstd-compressed when asked.
inline std::vector<uint8_t> make_token_file(const std::vector<uint8_t> &p_content, bool p_compress, uint32_t p_version = KXScriptTokenizerBuffer::TOKENIZER_VERSION) {
	std::vector<uint8_t> out = { 'K', 'X', 'S', 'C' };
	put_u32(out, p_version);
	if (!p_compress) {
		put_u32(out, 0);
		out.insert(out.end(), p_content.begin(), p_content.end());
		return out;
	}
	put_u32(out, uint32_t(p_content.size()));
	std::vector<uint8_t> packed(size_t(Compression::get_max_compressed_buffer_size(int64_t(p_content.size()), Compression::MODE_ZSTD)));
	const int64_t size = Compression::compress(packed.data(), p_content.data(), int64_t(p_content.size()), Compression::MODE_ZSTD);
	out.insert(out.end(), packed.begin(), packed.begin() + size);
	return out;
}

// The content for a source text, from the text tokenizer's tokens.
inline TokenContent content_from_source(const String &p_source) {
	using Token = KXScriptTokenizer::Token;
	TokenContent content;
	HashMap<StringName, uint32_t> identifier_map;
	KXScriptTokenizerText tokenizer;
	tokenizer.set_source_code(p_source);
	int previous_line = 0;
	for (;;) {
		const Token token = tokenizer.scan();
		if (token.type == Token::TK_EOF) {
			break;
		}
		if (token.type == Token::NEWLINE || token.type == Token::INDENT || token.type == Token::DEDENT) {
			continue;
		}
		if (token.start_line != previous_line) {
			content.lines.push_back({ content.token_count, uint32_t(token.start_line) });
			content.columns.push_back({ content.token_count, uint32_t(token.start_column) });
			previous_line = token.start_line;
		}
		switch (token.type) {
			case Token::ANNOTATION:
			case Token::IDENTIFIER: {
				const StringName name = token.literal;
				const uint32_t *index = identifier_map.getptr(name);
				uint32_t at = 0;
				if (index) {
					at = *index;
				} else {
					at = uint32_t(content.identifiers.size());
					identifier_map.insert(name, at);
					content.identifiers.push_back(String(name));
				}
				content.add_entry(token.type, uint32_t(token.start_line), at);
			} break;
			case Token::LITERAL:
			case Token::ERROR:
				content.add_entry(token.type, uint32_t(token.start_line), int64_t(content.constants.size()));
				content.constants.push_back(token.literal);
				break;
			default:
				content.add_entry(token.type, uint32_t(token.start_line));
				break;
		}
	}
	return content;
}

inline Vector<uint8_t> token_file_from_source(const String &p_source, bool p_compress) {
	return to_vector(make_token_file(content_from_source(p_source).bytes(), p_compress));
}

} // namespace kxscript_test

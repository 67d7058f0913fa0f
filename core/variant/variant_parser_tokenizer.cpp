// The lowest layer of the Variant text format reader: the character streams
// and the tokenizer.

#include "core/variant/variant_parser.h"

#include "core/math/color.h"
#include "core/string/char_utils.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant_internal.h"

#include <cstring>

char32_t VariantParser::Stream::_refill_and_read() {
	uint32_t count = 0;
	const char32_t *source = read_ahead ? _read_in_place(count) : nullptr;
	if (source == nullptr) {
		count = _read_buffer(read_ahead_buffer, read_ahead ? READ_AHEAD_SIZE : 1);
		source = read_ahead_buffer;
	}
	if (count == 0) {
		next_char = read_ahead_buffer;
		end_char = read_ahead_buffer;
		at_end = true;
		return 0;
	}
	next_char = source + 1;
	end_char = source + count;
	return source[0];
}

void VariantParser::Stream::make_text(const char32_t *p_text, int p_length, String &r_text) {
	if (p_length == 0 || p_length > RECENT_TEXT_MAX_LENGTH) {
		r_text = String();
		r_text.append_utf32(p_text, p_length);
		return;
	}
	// Two code points per step; the slot is the top bits of the product.
	constexpr uint64_t MULTIPLIER = 0x9e3779b97f4a7c15ull;
	uint64_t hash = (uint64_t)p_length;
	int i = 0;
	for (; i + 2 <= p_length; i += 2) {
		uint64_t pair;
		memcpy(&pair, p_text + i, sizeof(pair));
		hash = (hash ^ pair) * MULTIPLIER;
	}
	if (i < p_length) {
		hash = (hash ^ p_text[i]) * MULTIPLIER;
	}
	static_assert(RECENT_TEXT_SLOTS == 128);
	String &recent = recent_texts[hash >> 57];
	// A text with code points that append_utf32 replaces never equals the
	// String made of it, so it is made anew each time.
	if (recent.length() == p_length) {
		const char32_t *kept = recent.ptr();
		int j = 0;
		while (j < p_length && kept[j] == p_text[j]) {
			j++;
		}
		if (j == p_length) {
			r_text = recent;
			return;
		}
	}
	r_text = String();
	r_text.append_utf32(p_text, p_length);
	recent = r_text;
}

uint32_t VariantParser::StreamFile::_read_buffer(char32_t *p_buffer, uint32_t p_num_chars) {
	ERR_FAIL_COND_V(!p_num_chars, 0);
	ERR_FAIL_COND_V(f.is_null(), 0);
	// The bytes land in the back quarter of the code point buffer and are
	// widened front to back, so no byte is overwritten before it is read.
	uint8_t *bytes = reinterpret_cast<uint8_t *>(p_buffer) + p_num_chars * (sizeof(char32_t) - 1);
	const uint64_t num_read = f->get_buffer(bytes, p_num_chars);
	ERR_FAIL_COND_V(num_read == 18446744073709551615ULL, 0);
	for (uint64_t i = 0; i < num_read; i++) {
		p_buffer[i] = bytes[i];
	}
	return (uint32_t)num_read;
}

bool VariantParser::StreamFile::is_at_end() const {
	return f.is_null() || f->eof_reached();
}

VariantParser::StreamFile::~StreamFile() {}

uint32_t VariantParser::StreamString::_read_buffer(char32_t *p_buffer, uint32_t p_num_chars) {
	ERR_FAIL_COND_V(!p_num_chars, 0);
	ERR_FAIL_NULL_V(p_buffer, 0);
	const int available = s.length() > pos ? s.length() - pos : 0;
	const char32_t *source = s.ptr();
	if ((uint32_t)available < p_num_chars) {
		if (available > 0) {
			memcpy(p_buffer, source + pos, available * sizeof(char32_t));
		}
		pos += available;
		p_buffer[available] = 0;
		return (uint32_t)available;
	}
	memcpy(p_buffer, source + pos, p_num_chars * sizeof(char32_t));
	pos += p_num_chars;
	return p_num_chars;
}

const char32_t *VariantParser::StreamString::_read_in_place(uint32_t &r_count) {
	const int length = s.length();
	if (!read_ahead || pos >= length) {
		r_count = 0;
		return nullptr;
	}
	const char32_t *text = s.ptr() + pos;
	r_count = (uint32_t)(length - pos);
	pos = length;
	return text;
}

const char *VariantParser::token_name(TokenType p_type) {
	static const char *const names[TOKEN_MAX] = {
		"'{'",
		"'}'",
		"'['",
		"']'",
		"'('",
		"')'",
		"identifier",
		"string",
		"string_name",
		"number",
		"color",
		"':'",
		"','",
		"'.'",
		"'='",
		"EOF",
		"ERROR",
	};
	ERR_FAIL_INDEX_V((int)p_type, (int)TOKEN_MAX, "");
	return names[p_type];
}

namespace variant_tokenizer {

// The text of a number, identifier or colour: up to 63 code points in place,
// longer texts on the heap. Always zero-terminated through ptr().
class TokenText {
	char32_t fixed[64];
	LocalVector<char32_t> heap;
	uint32_t length = 0;

public:
	_FORCE_INLINE_ void push(char32_t p_char) {
		if (likely(length < 63)) {
			fixed[length++] = p_char;
			return;
		}
		push_long(p_char);
	}
	void push_long(char32_t p_char) {
		if (heap.is_empty()) {
			heap.reserve(128);
			for (uint32_t i = 0; i < length; i++) {
				heap.push_back(fixed[i]);
			}
		}
		heap.push_back(p_char);
		length++;
	}
	const char32_t *ptr() {
		if (heap.is_empty()) {
			fixed[length] = 0;
			return fixed;
		}
		heap.push_back(0);
		heap.resize(length);
		return heap.ptr();
	}
	int size() const { return (int)length; }
};

// The text of a string token. From a UTF-8 stream the raw code points are
// bytes, decoded in runs; escapes are code points of their own. Otherwise the
// code points gather in a local buffer and the String is built once, at its
// final size.
class StringText {
	String text;
	TokenText points;
	LocalVector<uint8_t> bytes;
	bool utf8 = false;

	void flush() {
		if (!bytes.is_empty()) {
			text.append_utf8((const char *)bytes.ptr(), (int)bytes.size());
			bytes.clear();
		}
	}

public:
	explicit StringText(bool p_utf8) :
			utf8(p_utf8) {}
	void push_raw(char32_t p_char) {
		if (utf8) {
			bytes.push_back((uint8_t)p_char);
		} else {
			points.push(p_char);
		}
	}
	void push_code_point(char32_t p_char) {
		if (!utf8) {
			points.push(p_char);
			return;
		}
		flush();
		text += p_char;
	}
	String finish() {
		if (!utf8) {
			text.append_utf32(points.ptr(), points.size());
			return text;
		}
		flush();
		return text;
	}
};

Error fail(VariantParser::Token &r_token, String &r_err_str, const char *p_message) {
	r_err_str = p_message;
	r_token.type = VariantParser::TOKEN_ERROR;
	return ERR_PARSE_ERROR;
}

constexpr bool is_lead_surrogate(char32_t p_c) {
	return (p_c & 0xfffffc00) == 0xd800;
}

constexpr bool is_trail_surrogate(char32_t p_c) {
	return (p_c & 0xfffffc00) == 0xdc00;
}

void set_string_token(VariantParser::Token &r_token, const String &p_value, bool p_string_name) {
	if (p_string_name) {
		r_token.type = VariantParser::TOKEN_STRING_NAME;
		r_token.value = StringName(p_value);
	} else {
		r_token.type = VariantParser::TOKEN_STRING;
		r_token.value = p_value;
	}
}

// The String of r_token's value, which becomes a String first when it holds
// anything else (the String it holds is kept, to be overwritten).
String &token_string(VariantParser::Token &r_token) {
	VariantInternal::ensure_type(&r_token.value, Variant::STRING);
	return *VariantInternal::get_ptr<String>(&r_token.value);
}

// Gives r_token the type p_type and the value made by make_text() of the
// p_length code points at p_text: built in the token itself, except for a
// string name, which is made from it.
void set_text_token(VariantParser::Stream *p_stream, VariantParser::Token &r_token, VariantParser::TokenType p_type, const char32_t *p_text, int p_length) {
	r_token.type = p_type;
	if (p_type == VariantParser::TOKEN_STRING_NAME) {
		String text;
		p_stream->make_text(p_text, p_length, text);
		r_token.value = StringName(text);
		return;
	}
	p_stream->make_text(p_text, p_length, token_string(r_token));
}

// The value of a one-character escape: the control characters of b, t, n,
// f, r, a and v; any other code point stands for itself.
char32_t simple_escape_value(char32_t p_char) {
	switch (p_char) {
		case 'a':
			return 7;
		case 'b':
			return 8;
		case 't':
			return 9;
		case 'n':
			return 10;
		case 'v':
			return 11;
		case 'f':
			return 12;
		case 'r':
			return 13;
		default:
			return p_char;
	}
}

// The index of the first code point from p_from on that needs a look inside
// a quoted text (p_count when there is none): all but the printable ones
// other than the quote and the backslash, and the space.
_FORCE_INLINE_ uint32_t skip_plain_text(const char32_t *p_src, uint32_t p_from, uint32_t p_count, char32_t p_limit) {
	uint32_t i = p_from;
	while (i < p_count) {
		const char32_t c = p_src[i];
		if (!((c > '"' && c != '\\' && c < p_limit) || c == ' ')) {
			break;
		}
		i++;
	}
	return i;
}

// The common case of a quoted text: its closing '"' is among the code points
// already read ahead, and it holds only one-character escapes (no code point
// escape, nor, from a UTF-8 stream, a non-ASCII byte). The String is then
// made at its final size from the buffer in place, or from a copy with the
// escapes replaced. False, with nothing taken, in every other case.
bool read_plain_string(VariantParser::Stream *p_stream, VariantParser::Token &r_token, int &r_line, bool p_string_name) {
	uint32_t count;
	const char32_t *src = p_stream->buffered(count);
	// Code points from 0x80 up are plain only when the stream does not
	// deliver UTF-8 bytes; the stream is asked at the first one.
	char32_t limit = 0x80;
	bool limit_known = false;
	const auto plain_above_ascii = [&]() {
		if (!limit_known) {
			limit_known = true;
			if (!p_stream->delivers_utf8()) {
				limit = 0xffffffff;
			}
		}
		return limit == 0xffffffff;
	};
	int lines = 0;
	bool escaped = false;
	uint32_t end = 0;
	while (true) {
		end = skip_plain_text(src, end, count, limit);
		if (end == count) {
			return false;
		}
		const char32_t c = src[end];
		if (c == '"') {
			break;
		}
		if (c == '\\') {
			// The escaped code point must be read ahead too, and must not
			// start a code point escape or be a surrogate (whose pairing the
			// full reader checks).
			if (end + 1 == count) {
				return false;
			}
			const char32_t e = src[end + 1];
			if (e == 'u' || e == 'U' || e == 0 || (e >= 0x80 && !plain_above_ascii()) || (e & 0xfffff800) == 0xd800) {
				return false;
			}
			escaped = true;
			end += 2;
			continue;
		}
		if (c >= 0x80 && plain_above_ascii()) {
			end++;
			continue;
		}
		if (c == 0 || c >= 0x80) {
			return false;
		}
		lines += c == '\n';
		end++;
	}
	const VariantParser::TokenType type = p_string_name ? VariantParser::TOKEN_STRING_NAME : VariantParser::TOKEN_STRING;
	if (!escaped) {
		set_text_token(p_stream, r_token, type, src, (int)end);
	} else {
		TokenText text;
		for (uint32_t i = 0; i < end; i++) {
			text.push(src[i] == '\\' ? simple_escape_value(src[++i]) : src[i]);
		}
		set_text_token(p_stream, r_token, type, text.ptr(), text.size());
	}
	p_stream->skip_buffered(end + 1);
	r_line += lines;
	return true;
}

// Reads a quoted text after its opening '"' into r_token's value.
Error read_string(VariantParser::Stream *p_stream, VariantParser::Token &r_token, int &r_line, String &r_err_str, bool p_string_name) {
	static const char *const LEAD_ERROR = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
	if (read_plain_string(p_stream, r_token, r_line, p_string_name)) {
		return OK;
	}
	StringText text(p_stream->delivers_utf8());
	char32_t prev = 0;
	while (true) {
		char32_t ch = p_stream->read_char();
		if (ch == 0) {
			return fail(r_token, r_err_str, "Unterminated string");
		}
		if (ch == '"') {
			break;
		}
		if (ch != '\\') {
			if (prev != 0) {
				return fail(r_token, r_err_str, LEAD_ERROR);
			}
			text.push_raw(ch);
			if (ch == '\n') {
				r_line++;
			}
			continue;
		}
		const char32_t next = p_stream->read_char();
		if (next == 0) {
			return fail(r_token, r_err_str, "Unterminated string");
		}
		char32_t res = 0;
		switch (next) {
			case 'u':
			case 'U': {
				const int digits = next == 'u' ? 4 : 6;
				for (int j = 0; j < digits; j++) {
					const char32_t c = p_stream->read_char();
					if (c == 0) {
						return fail(r_token, r_err_str, "Unterminated string");
					}
					if (!is_hex_digit(c)) {
						return fail(r_token, r_err_str, "Malformed hex constant in string");
					}
					char32_t v;
					if (is_digit(c)) {
						v = c - '0';
					} else if (c >= 'a' && c <= 'f') {
						v = c - 'a' + 10;
					} else {
						v = c - 'A' + 10;
					}
					res = (res << 4) | v;
				}
			} break;
			default:
				res = simple_escape_value(next);
				break;
		}
		if (is_trail_surrogate(res)) {
			if (prev == 0) {
				return fail(r_token, r_err_str, "Invalid UTF-16 sequence in string, unpaired trail surrogate");
			}
			text.push_code_point((prev << 10UL) + res - ((0xd800 << 10UL) + 0xdc00 - 0x10000));
			prev = 0;
		} else if (is_lead_surrogate(res)) {
			if (prev != 0) {
				return fail(r_token, r_err_str, LEAD_ERROR);
			}
			prev = res;
		} else {
			if (prev != 0) {
				return fail(r_token, r_err_str, LEAD_ERROR);
			}
			text.push_code_point(res);
		}
	}
	if (prev != 0) {
		return fail(r_token, r_err_str, LEAD_ERROR);
	}
	set_string_token(r_token, text.finish(), p_string_name);
	return OK;
}

// Reads a number whose first code point (a digit, or '-' already followed by
// a digit) is in p_text; the code point that ends it is pushed back.
void read_number(VariantParser::Stream *p_stream, VariantParser::Token &r_token, TokenText &p_text, char32_t p_cchar) {
	enum State {
		READING_INT,
		READING_DEC,
		READING_EXP,
	};
	State state = READING_INT;
	bool is_float = false;
	bool exp_sign = false;
	bool exp_beg = false;
	char32_t c = p_cchar;
	while (true) {
		bool accept = false;
		switch (state) {
			case READING_INT:
				if (is_digit(c)) {
					accept = true;
				} else if (c == '.') {
					state = READING_DEC;
					is_float = true;
					accept = true;
				} else if (c == 'e' || c == 'E') {
					state = READING_EXP;
					is_float = true;
					accept = true;
				}
				break;
			case READING_DEC:
				if (is_digit(c)) {
					accept = true;
				} else if (c == 'e' || c == 'E') {
					state = READING_EXP;
					accept = true;
				}
				break;
			case READING_EXP:
				if (is_digit(c)) {
					exp_beg = true;
					accept = true;
				} else if ((c == '-' || c == '+') && !exp_sign && !exp_beg) {
					exp_sign = true;
					accept = true;
				}
				break;
		}
		if (!accept) {
			break;
		}
		p_text.push(c);
		c = p_stream->read_char();
	}
	p_stream->saved_char = c;
	r_token.type = VariantParser::TOKEN_NUMBER;
	if (is_float) {
		r_token.value = built_in_strtod(p_text.ptr());
	} else {
		const int length = p_text.size();
		r_token.value = String::to_int(p_text.ptr(), length);
	}
}

// The token kinds of the code points that are a token on their own
// (TOKEN_MAX for the others).
struct PunctuationTable {
	VariantParser::TokenType types[128];

	constexpr PunctuationTable() :
			types() {
		for (VariantParser::TokenType &type : types) {
			type = VariantParser::TOKEN_MAX;
		}
		types['{'] = VariantParser::TOKEN_BRACE_OPEN;
		types['}'] = VariantParser::TOKEN_BRACE_CLOSE;
		types['['] = VariantParser::TOKEN_BRACKET_OPEN;
		types[']'] = VariantParser::TOKEN_BRACKET_CLOSE;
		types['('] = VariantParser::TOKEN_PAREN_OPEN;
		types[')'] = VariantParser::TOKEN_PAREN_CLOSE;
		types[':'] = VariantParser::TOKEN_COLON;
		types[','] = VariantParser::TOKEN_COMMA;
		types['.'] = VariantParser::TOKEN_PERIOD;
		types['='] = VariantParser::TOKEN_EQUAL;
	}
};

constexpr PunctuationTable PUNCTUATION;

constexpr bool is_identifier_start(char32_t p_c) {
	return is_ascii_alphabet_char(p_c) || p_c == '_';
}

constexpr bool is_identifier_char(char32_t p_c) {
	return is_ascii_alphabet_char(p_c) || p_c == '_' || is_digit(p_c);
}

// The end of the number that starts at p_from (a digit, or '-' followed by
// a digit), as read_number reads it, with r_float set when it has a '.' or
// an exponent; null when it reaches p_end.
const char32_t *scan_number(const char32_t *p_from, const char32_t *p_end, bool &r_float) {
	const char32_t *p = p_from + (*p_from == '-');
	while (p < p_end && is_digit(*p)) {
		p++;
	}
	if (p == p_end) {
		return nullptr;
	}
	r_float = false;
	if (*p == '.') {
		r_float = true;
		p++;
		while (p < p_end && is_digit(*p)) {
			p++;
		}
		if (p == p_end) {
			return nullptr;
		}
	}
	if (*p == 'e' || *p == 'E') {
		r_float = true;
		p++;
		if (p < p_end && (*p == '-' || *p == '+')) {
			p++;
		}
		while (p < p_end && is_digit(*p)) {
			p++;
		}
		if (p == p_end) {
			return nullptr;
		}
	}
	return p;
}

// The value of the number text [p_from, p_to) that scan_number found.
void set_number_token(VariantParser::Token &r_token, const char32_t *p_from, const char32_t *p_to, bool p_float) {
	r_token.type = VariantParser::TOKEN_NUMBER;
	const bool negative = *p_from == '-';
	const int digits = int(p_to - p_from) - negative;
	if (!p_float && digits <= 18) {
		// Too few digits to overflow: the value String::to_int gives.
		int64_t value = 0;
		for (const char32_t *p = p_from + negative; p < p_to; p++) {
			value = value * 10 + int64_t(*p - '0');
		}
		r_token.value = negative ? -value : value;
		return;
	}
	TokenText text;
	for (const char32_t *p = p_from; p < p_to; p++) {
		text.push(*p);
	}
	if (p_float) {
		r_token.value = built_in_strtod(text.ptr());
	} else {
		r_token.value = String::to_int(text.ptr(), text.size());
	}
}

// Reads the next token straight from the code points read ahead when it is
// one of the common kinds (punctuation, quoted text, number, identifier) and
// lies entirely among them; blanks before it are skipped. False when the
// general reader must read it: nothing but blanks (whose line feeds are
// counted) has been taken then.
bool read_buffered_token(VariantParser::Stream *p_stream, VariantParser::Token &r_token, int &r_line, String &r_err_str, Error &r_error) {
	uint32_t count;
	const char32_t *const src = p_stream->buffered(count);
	const char32_t *const end = src + count;
	const char32_t *p = src;
	while (p < end && *p <= ' ' && *p != 0) {
		r_line += *p == '\n';
		p++;
	}
	if (p == end) {
		p_stream->skip_buffered(count);
		return false;
	}
	const char32_t c = *p;
	if (c < 128 && PUNCTUATION.types[c] != VariantParser::TOKEN_MAX) {
		p_stream->skip_buffered(uint32_t(p + 1 - src));
		r_token.type = PUNCTUATION.types[c];
		r_error = OK;
		return true;
	}
	if (c == '"') {
		p_stream->skip_buffered(uint32_t(p + 1 - src));
		r_error = read_string(p_stream, r_token, r_line, r_err_str, false);
		return true;
	}
	const char32_t *start = p;
	if (c == '-') {
		if (p + 1 == end) {
			p_stream->skip_buffered(uint32_t(start - src));
			return false;
		}
		p++;
	}
	if (is_digit(*p)) {
		bool is_float;
		const char32_t *number_end = scan_number(start, end, is_float);
		if (number_end == nullptr) {
			p_stream->skip_buffered(uint32_t(start - src));
			return false;
		}
		set_number_token(r_token, start, number_end, is_float);
		p_stream->skip_buffered(uint32_t(number_end - src));
		r_error = OK;
		return true;
	}
	if (!is_identifier_start(*p)) {
		p_stream->skip_buffered(uint32_t(start - src));
		return false;
	}
	while (p < end && is_identifier_char(*p)) {
		p++;
	}
	if (p == end) {
		p_stream->skip_buffered(uint32_t(start - src));
		return false;
	}
	set_text_token(p_stream, r_token, VariantParser::TOKEN_IDENTIFIER, start, int(p - start));
	p_stream->skip_buffered(uint32_t(p - src));
	r_error = OK;
	return true;
}

} // namespace variant_tokenizer

Error VariantParser::get_token(Stream *p_stream, Token &r_token, int &r_line, String &r_err_str) {
	using namespace variant_tokenizer;
	if (p_stream->saved_char == 0) {
		Error err;
		if (read_buffered_token(p_stream, r_token, r_line, r_err_str, err)) {
			return err;
		}
	}
	while (true) {
		char32_t cchar;
		if (p_stream->saved_char) {
			cchar = p_stream->saved_char;
			p_stream->saved_char = 0;
		} else {
			cchar = p_stream->read_char();
			if (p_stream->reached_end()) {
				r_token.type = TOKEN_EOF;
				return OK;
			}
		}
		switch (cchar) {
			case 0:
				r_token.type = TOKEN_EOF;
				return OK;
			case '\n':
				r_line++;
				break;
			case ';': {
				char32_t ch;
				do {
					ch = p_stream->read_char();
					if (p_stream->reached_end()) {
						r_token.type = TOKEN_EOF;
						return OK;
					}
				} while (ch != '\n' && ch != 0);
				if (ch == 0) {
					r_token.type = TOKEN_EOF;
					return OK;
				}
				r_line++;
			} break;
			case '{':
				r_token.type = TOKEN_BRACE_OPEN;
				return OK;
			case '}':
				r_token.type = TOKEN_BRACE_CLOSE;
				return OK;
			case '[':
				r_token.type = TOKEN_BRACKET_OPEN;
				return OK;
			case ']':
				r_token.type = TOKEN_BRACKET_CLOSE;
				return OK;
			case '(':
				r_token.type = TOKEN_PAREN_OPEN;
				return OK;
			case ')':
				r_token.type = TOKEN_PAREN_CLOSE;
				return OK;
			case ':':
				r_token.type = TOKEN_COLON;
				return OK;
			case ',':
				r_token.type = TOKEN_COMMA;
				return OK;
			case '.':
				r_token.type = TOKEN_PERIOD;
				return OK;
			case '=':
				r_token.type = TOKEN_EQUAL;
				return OK;
			case '#': {
				// A colour code. The code point that ends it is pushed back;
				// at the end of the input that is the 0, so the colour is
				// still returned and the next call gives the end.
				TokenText text;
				text.push('#');
				char32_t ch;
				while (is_hex_digit(ch = p_stream->read_char())) {
					text.push(ch);
				}
				p_stream->saved_char = ch;
				r_token.value = Color::html(String(text.ptr()));
				r_token.type = TOKEN_COLOR;
				return OK;
			}
			case '&':
			case '@': {
				if (p_stream->read_char() != '"') {
					return fail(r_token, r_err_str, "Expected '\"' after '&'");
				}
				return read_string(p_stream, r_token, r_line, r_err_str, true);
			}
			case '"':
				return read_string(p_stream, r_token, r_line, r_err_str, false);
			default: {
				if (cchar <= 32) {
					break;
				}
				TokenText text;
				if (cchar == '-') {
					text.push('-');
					cchar = p_stream->read_char();
				}
				if (is_digit(cchar)) {
					read_number(p_stream, r_token, text, cchar);
					return OK;
				}
				if (!is_ascii_alphabet_char(cchar) && cchar != '_') {
					return fail(r_token, r_err_str, "Unexpected character");
				}
				bool first = true;
				while (is_ascii_alphabet_char(cchar) || cchar == '_' || (!first && is_digit(cchar))) {
					text.push(cchar);
					cchar = p_stream->read_char();
					first = false;
				}
				p_stream->saved_char = cchar;
				set_text_token(p_stream, r_token, TOKEN_IDENTIFIER, text.ptr(), text.size());
				return OK;
			}
		}
	}
}

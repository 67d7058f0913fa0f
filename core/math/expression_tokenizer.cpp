#include "core/math/expression.h"

#include "core/math/math_defs.h"
#include "core/string/char_utils.h"

#include <cmath>
#include <limits>

void Expression::set_error(const String &p_message) {
	if (error_set) {
		return;
	}
	error_text = p_message;
	error_set = true;
}

namespace expression_tokenizer {

// Reads exactly p_digits hexadecimal digits at r_offset into r_code; false at
// the first character that is not one (the end of the text included).
static bool read_hex_escape(const char32_t *p_str, int p_len, int &r_offset, int p_digits, char32_t &r_code) {
	r_code = 0;
	for (int i = 0; i < p_digits; i++) {
		const char32_t c = r_offset < p_len ? p_str[r_offset] : 0;
		if (!is_hex_digit(c)) {
			return false;
		}
		r_code = (r_code << 4) | hex_digit_value(c);
		r_offset++;
	}
	return true;
}

} // namespace expression_tokenizer

Error Expression::_token_error(Token &r_token, const char *p_message) {
	set_error(p_message);
	r_token.type = TK_ERROR;
	return ERR_PARSE_ERROR;
}

char32_t Expression::_peek_char() const {
	return offset < text.length() ? text[offset] : char32_t(0);
}

// "$" and the input's number.
Error Expression::_read_input_token(Token &r_token) {
	const char32_t *str = text.get_data();
	r_token.type = TK_INPUT;
	if (!is_digit(_peek_char())) {
		return _token_error(r_token, "Expected number after '$'");
	}
	// Saturates instead of overflowing: such an input is never
	// passed, so execution reports it.
	int64_t index = 0;
	while (is_digit(_peek_char())) {
		index = index * 10 + (str[offset++] - '0');
		if (index > std::numeric_limits<int32_t>::max()) {
			index = std::numeric_limits<int32_t>::max();
		}
	}
	r_token.value = int(index);
	return OK;
}

// A quoted text after its opening quote, escapes and UTF-16 pairs decoded.
Error Expression::_read_string_token(char32_t p_quote, Token &r_token) {
	const char32_t *str = text.get_data();
	const int len = text.length();
	String value;
	// A lead surrogate waiting for its trail; 0 when none.
	char32_t prev = 0;
	while (true) {
		if (offset >= len || str[offset] == 0) {
			return _token_error(r_token, "Unterminated String");
		}
		char32_t ch = str[offset++];
		if (ch == p_quote) {
			break;
		}
		if (ch == '\\') {
			if (offset >= len || str[offset] == 0) {
				return _token_error(r_token, "Unterminated String");
			}
			const char32_t next = str[offset++];
			char32_t res = 0;
			switch (next) {
				case 'b':
					res = 8;
					break;
				case 't':
					res = 9;
					break;
				case 'n':
					res = 10;
					break;
				case 'f':
					res = 12;
					break;
				case 'r':
					res = 13;
					break;
				case 'U':
				case 'u': {
					if (!expression_tokenizer::read_hex_escape(str, len, offset, next == 'U' ? 6 : 4, res)) {
						return _token_error(r_token, "Malformed hex constant in string");
					}
				} break;
				default:
					res = next;
					break;
			}

			// A lead surrogate is held until its trail arrives.
			if ((res & 0xfffffc00) == 0xd800) {
				if (prev != 0) {
					return _token_error(r_token, "Invalid UTF-16 sequence in string, unpaired lead surrogate");
				}
				prev = res;
				continue;
			}
			if ((res & 0xfffffc00) == 0xdc00) {
				if (prev == 0) {
					return _token_error(r_token, "Invalid UTF-16 sequence in string, unpaired trail surrogate");
				}
				res = (prev << 10UL) + res - ((0xd800 << 10UL) + 0xdc00 - 0x10000);
				prev = 0;
			}
			ch = res;
		}
		if (prev != 0) {
			return _token_error(r_token, "Invalid UTF-16 sequence in string, unpaired lead surrogate");
		}
		value += ch;
	}
	if (prev != 0) {
		return _token_error(r_token, "Invalid UTF-16 sequence in string, unpaired lead surrogate");
	}
	r_token.type = TK_CONSTANT;
	r_token.value = value;
	return OK;
}

// A number from its first character (a digit, or '.' before a digit).
Error Expression::_read_number_token(char32_t p_first, Token &r_token) {
	// A small state machine; the first character that does
	// not fit is left for the next token.
	enum {
		READING_INT,
		READING_HEX,
		READING_BIN,
		READING_DEC,
		READING_EXP,
		READING_DONE,
	} reading = p_first == '.' ? READING_DEC : READING_INT;
	String num;
	num += p_first;
	bool is_float = p_first == '.';
	bool exp_sign = false;
	bool exp_beg = false;
	bool bin_beg = false;
	bool hex_beg = false;

	while (reading != READING_DONE) {
		const char32_t c = _peek_char();
		switch (reading) {
			case READING_INT: {
				if (is_digit(c)) {
					// Stays an integer.
				} else if (num == "0" && (c == 'x' || c == 'X')) {
					reading = READING_HEX;
					hex_beg = true;
				} else if (num == "0" && (c == 'b' || c == 'B')) {
					reading = READING_BIN;
					bin_beg = true;
				} else if (c == '.') {
					reading = READING_DEC;
					is_float = true;
				} else if (c == 'e' || c == 'E') {
					reading = READING_EXP;
					is_float = true;
				} else {
					reading = READING_DONE;
				}
			} break;
			case READING_HEX: {
				if (hex_beg) {
					hex_beg = false; // The x itself.
				} else if (!is_hex_digit(c)) {
					reading = READING_DONE;
				}
			} break;
			case READING_BIN: {
				if (bin_beg) {
					bin_beg = false; // The b itself.
				} else if (!is_binary_digit(c)) {
					reading = READING_DONE;
				}
			} break;
			case READING_DEC: {
				if (is_digit(c)) {
					// More fraction digits.
				} else if (c == 'e' || c == 'E') {
					reading = READING_EXP;
				} else {
					reading = READING_DONE;
				}
			} break;
			case READING_EXP: {
				if (is_digit(c)) {
					exp_beg = true;
				} else if ((c == '-' || c == '+') && !exp_sign && !exp_beg) {
					exp_sign = true;
				} else {
					reading = READING_DONE;
				}
			} break;
			default:
				break;
		}
		if (reading == READING_DONE) {
			break;
		}
		num += c;
		offset++;
	}

	r_token.type = TK_CONSTANT;
	if (is_float) {
		r_token.value = num.to_float();
	} else if (num.length() >= 2 && num[0] == '0' && (num[1] == 'b' || num[1] == 'B')) {
		r_token.value = num.bin_to_int();
	} else if (num.length() >= 2 && num[0] == '0' && (num[1] == 'x' || num[1] == 'X')) {
		r_token.value = num.hex_to_int();
	} else {
		r_token.value = num.to_int();
	}
	return OK;
}

// An identifier, keyword, named constant, type name or utility function.
Error Expression::_read_word_token(char32_t p_first, Token &r_token) {
	const char32_t *str = text.get_data();
	String id;
	id += p_first;
	while (is_unicode_identifier_continue(_peek_char())) {
		id += str[offset++];
	}

	if (id == "in") {
		r_token.type = TK_OP_IN;
	} else if (id == "null") {
		r_token.type = TK_CONSTANT;
		r_token.value = Variant();
	} else if (id == "true") {
		r_token.type = TK_CONSTANT;
		r_token.value = true;
	} else if (id == "false") {
		r_token.type = TK_CONSTANT;
		r_token.value = false;
	} else if (id == "PI") {
		r_token.type = TK_CONSTANT;
		r_token.value = Math_PI;
	} else if (id == "TAU") {
		r_token.type = TK_CONSTANT;
		r_token.value = Math_TAU;
	} else if (id == "INF") {
		r_token.type = TK_CONSTANT;
		r_token.value = std::numeric_limits<double>::infinity();
	} else if (id == "NAN") {
		r_token.type = TK_CONSTANT;
		r_token.value = std::numeric_limits<double>::quiet_NaN();
	} else if (id == "not") {
		r_token.type = TK_OP_NOT;
	} else if (id == "or") {
		r_token.type = TK_OP_OR;
	} else if (id == "and") {
		r_token.type = TK_OP_AND;
	} else if (id == "self") {
		r_token.type = TK_SELF;
	} else {
		const Variant::Type type = Variant::get_type_by_name(id);
		if (type < Variant::VARIANT_MAX) {
			r_token.type = TK_BASIC_TYPE;
			r_token.value = int(type);
		} else if (Variant::has_utility_function(id)) {
			r_token.type = TK_BUILTIN_FUNC;
			r_token.value = id;
		} else {
			r_token.type = TK_IDENTIFIER;
			r_token.value = id;
		}
	}
	return OK;
}

Error Expression::_get_token(Token &r_token) {
	const char32_t *str = text.get_data();
	const int len = text.length();

	while (true) {
		if (offset >= len) {
			r_token.type = TK_EOF;
			return OK;
		}
		const char32_t cchar = str[offset++];

		switch (cchar) {
			case 0: {
				r_token.type = TK_EOF;
				return OK;
			}
			case '{': {
				r_token.type = TK_BRACE_OPEN;
				return OK;
			}
			case '}': {
				r_token.type = TK_BRACE_CLOSE;
				return OK;
			}
			case '[': {
				r_token.type = TK_BRACKET_OPEN;
				return OK;
			}
			case ']': {
				r_token.type = TK_BRACKET_CLOSE;
				return OK;
			}
			case '(': {
				r_token.type = TK_PAREN_OPEN;
				return OK;
			}
			case ')': {
				r_token.type = TK_PAREN_CLOSE;
				return OK;
			}
			case ',': {
				r_token.type = TK_COMMA;
				return OK;
			}
			case ':': {
				r_token.type = TK_COLON;
				return OK;
			}
			case '$':
				return _read_input_token(r_token);
			case '=': {
				if (_peek_char() == '=') {
					offset++;
					r_token.type = TK_OP_EQUAL;
					return OK;
				}
				return _token_error(r_token, "Expected '='");
			}
			case '!': {
				if (_peek_char() == '=') {
					offset++;
					r_token.type = TK_OP_NOT_EQUAL;
				} else {
					r_token.type = TK_OP_NOT;
				}
				return OK;
			}
			case '>': {
				if (_peek_char() == '=') {
					offset++;
					r_token.type = TK_OP_GREATER_EQUAL;
				} else if (_peek_char() == '>') {
					offset++;
					r_token.type = TK_OP_SHIFT_RIGHT;
				} else {
					r_token.type = TK_OP_GREATER;
				}
				return OK;
			}
			case '<': {
				if (_peek_char() == '=') {
					offset++;
					r_token.type = TK_OP_LESS_EQUAL;
				} else if (_peek_char() == '<') {
					offset++;
					r_token.type = TK_OP_SHIFT_LEFT;
				} else {
					r_token.type = TK_OP_LESS;
				}
				return OK;
			}
			case '+': {
				r_token.type = TK_OP_ADD;
				return OK;
			}
			case '-': {
				r_token.type = TK_OP_SUB;
				return OK;
			}
			case '/': {
				r_token.type = TK_OP_DIV;
				return OK;
			}
			case '*': {
				if (_peek_char() == '*') {
					offset++;
					r_token.type = TK_OP_POW;
				} else {
					r_token.type = TK_OP_MUL;
				}
				return OK;
			}
			case '%': {
				r_token.type = TK_OP_MOD;
				return OK;
			}
			case '&': {
				if (_peek_char() == '&') {
					offset++;
					r_token.type = TK_OP_AND;
				} else {
					r_token.type = TK_OP_BIT_AND;
				}
				return OK;
			}
			case '|': {
				if (_peek_char() == '|') {
					offset++;
					r_token.type = TK_OP_OR;
				} else {
					r_token.type = TK_OP_BIT_OR;
				}
				return OK;
			}
			case '^': {
				r_token.type = TK_OP_BIT_XOR;
				return OK;
			}
			case '~': {
				r_token.type = TK_OP_BIT_INVERT;
				return OK;
			}
			case '\'':
			case '"':
				return _read_string_token(cchar, r_token);
			default: {
				if (cchar <= 32) {
					break; // White space and control characters.
				}

				if (is_digit(cchar) || (cchar == '.' && is_digit(_peek_char()))) {
					return _read_number_token(cchar, r_token);
				}
				if (is_unicode_identifier_start(cchar)) {
					return _read_word_token(cchar, r_token);
				}

				if (cchar == '.') {
					// Not followed by a digit (that case is a number above).
					r_token.type = TK_PERIOD;
					return OK;
				}

				return _token_error(r_token, "Unexpected character.");
			}
		}
	}
}

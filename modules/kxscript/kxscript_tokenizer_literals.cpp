#include "modules/kxscript/kxscript_tokenizer.h"

#include "core/string/char_utils.h"
#include "core/string/node_path.h"

#include <cstdint>

// The literal readers of the text tokenizer: numbers, strings (with their
// StringName and NodePath forms), identifiers and keywords, annotations.
// Each is entered after the scan loop consumed the token's first character.

bool KXScriptTokenizerText::is_identifier_start(char32_t p_char) {
	if (p_char < 0x80) {
		return is_ascii_alphabet_char(p_char) || p_char == '_';
	}
	return is_unicode_identifier_start(p_char);
}

bool KXScriptTokenizerText::is_identifier_continue(char32_t p_char) {
	if (p_char < 0x80) {
		return is_ascii_identifier_char(p_char);
	}
	return is_unicode_identifier_continue(p_char);
}

static bool is_bidi_control(char32_t p_char) {
	return p_char == 0x200E || p_char == 0x200F || (p_char >= 0x202A && p_char <= 0x202E) || (p_char >= 0x2066 && p_char <= 0x2069);
}

// Whether the text of an integer literal (an optional sign, the base's
// prefix, digits without separators) lies outside the signed 64-bit range.
// r_saturated is then the end of the range the engine's conversions give for
// it: the largest value, or the smallest for a negative text.
static bool integer_text_out_of_range(const String &p_number, int p_base, int64_t &r_saturated) {
	const char32_t *chars = p_number.get_data();
	const int count = p_number.length();
	int i = 0;
	bool negative = false;
	if (i < count && (chars[i] == '-' || chars[i] == '+')) {
		negative = chars[i] == '-';
		i++;
	}
	if (p_base != 10) {
		i += 2; // The "0x" or "0b" every such literal starts with.
	}
	// The magnitude of the smallest value is one more than the largest's.
	const uint64_t limit = negative ? uint64_t(1) << 63 : uint64_t(INT64_MAX);
	uint64_t magnitude = 0;
	for (; i < count; i++) {
		const char32_t c = chars[i];
		const uint64_t digit = is_digit(c) ? uint64_t(c - '0') : uint64_t((c | 0x20) - 'a' + 10);
		if (magnitude > (limit - digit) / uint64_t(p_base)) {
			r_saturated = negative ? INT64_MIN : INT64_MAX;
			return true;
		}
		magnitude = magnitude * uint64_t(p_base) + digit;
	}
	return false;
}

KXScriptTokenizer::Token KXScriptTokenizerText::scan_number() {
	int base = 10;
	bool has_decimal = false;
	bool has_exponent = false;
	bool has_error = false;
	bool need_digits = false;
	bool (*digit_check_func)(char32_t) = [](char32_t c) { return is_digit(c); };

	// A sign may stand before a hexadecimal or binary prefix.
	if ((_source[position - 1] == '+' || _source[position - 1] == '-') && _peek() == '0') {
		_advance();
	}

	if (_source[position - 1] == '.') {
		has_decimal = true;
	} else if (_source[position - 1] == '0') {
		if (_peek() == 'x' || _peek() == 'X') {
			base = 16;
			digit_check_func = [](char32_t c) { return is_hex_digit(c); };
			need_digits = true;
			_advance();
		} else if (_peek() == 'b' || _peek() == 'B') {
			base = 2;
			digit_check_func = [](char32_t c) { return is_binary_digit(c); };
			need_digits = true;
			_advance();
		}
	}

	if (base != 10 && _peek() == '_') {
		push_error(make_error_at_column(vformat("Unexpected underscore after \"0%c\".", int32_t(_source[position - 1]))));
		has_error = true;
	}

	// Reads digits and separators; two separators in a row are an error.
	auto read_digits = [&](bool (*p_check)(char32_t)) {
		bool previous_was_underscore = false;
		while (p_check(_peek()) || _peek() == '_') {
			if (_peek() == '_') {
				if (previous_was_underscore) {
					push_error(make_error_at_column("Multiple underscores cannot be adjacent in a numeric literal."));
				}
				previous_was_underscore = true;
			} else {
				need_digits = false;
				previous_was_underscore = false;
			}
			_advance();
		}
	};

	read_digits(digit_check_func);

	// "1..2" keeps its range operator.
	bool skip_exponent = false;
	if (_peek() == '.' && _peek(1) != '.') {
		if (base == 10 && !has_decimal) {
			has_decimal = true;
			_advance();
			if (_peek() == '_') {
				push_error(make_error_at_column("Unexpected underscore after decimal point."));
				has_error = true;
			}
			read_digits([](char32_t c) { return is_digit(c); });
		} else if (base == 10) {
			push_error(make_error_at_column("Cannot use a decimal point twice in a number."));
			has_error = true;
		} else if (base == 16) {
			push_error(make_error_at_column("Cannot use a decimal point in a hexadecimal number."));
			has_error = true;
			skip_exponent = true;
		} else {
			push_error(make_error_at_column("Cannot use a decimal point in a binary number."));
			has_error = true;
			skip_exponent = true;
		}
	}

	if (!skip_exponent && base == 10 && (_peek() == 'e' || _peek() == 'E')) {
		has_exponent = true;
		_advance();
		if (_peek() == '+' || _peek() == '-') {
			_advance();
		}
		if (!is_digit(_peek())) {
			push_error(make_error_at_column(R"(Expected exponent value after "e".)"));
		}
		read_digits([](char32_t c) { return is_digit(c); });
	}

	if (need_digits) {
		// A prefix without any digit.
		return make_error_at_column(vformat(R"(Expected %s digit after "0%c".)", base == 16 ? "hexadecimal" : "binary", base == 16 ? 'x' : 'b'));
	}

	if (!has_error && has_decimal && _peek() == '.' && _peek(1) != '.') {
		push_error(make_error_at_column("Cannot use a decimal point twice in a number."));
	} else if (is_identifier_start(_peek()) || is_identifier_continue(_peek())) {
		push_error("Invalid numeric notation.");
	}

	// The value from the token's characters without separators.
	String number;
	{
		const int count = position - _start;
		const char32_t *chars = _source + _start;
		int from = 0;
		if (count > 0 && chars[0] == '+' && base != 10) {
			// The radix conversions accept only a "-" sign.
			from = 1;
		}
		for (int i = from; i < count; i++) {
			if (chars[i] != '_') {
				number += chars[i];
			}
		}
	}

	Variant value;
	int64_t saturated = 0;
	if (!report_conversions && !has_decimal && !has_exponent && integer_text_out_of_range(number, base, saturated)) {
		value = saturated;
	} else if (base == 16) {
		value = number.hex_to_int();
	} else if (base == 2) {
		value = number.bin_to_int();
	} else if (has_decimal || has_exponent) {
		value = number.to_float();
	} else {
		value = number.to_int();
	}
	return make_literal(value);
}

KXScriptTokenizer::Token KXScriptTokenizerText::scan_string() {
	enum StringType {
		STRING_REGULAR,
		STRING_NAME,
		STRING_NODEPATH,
	};

	bool is_raw = false;
	bool is_multiline = false;
	StringType type = STRING_REGULAR;
	char32_t quote_char = _source[position - 1];

	if (quote_char == 'r') {
		is_raw = true;
		quote_char = _advance();
	} else if (quote_char == '&') {
		type = STRING_NAME;
		quote_char = _advance();
	} else if (quote_char == '^') {
		type = STRING_NODEPATH;
		quote_char = _advance();
	}

	if (_peek() == quote_char && _peek(1) == quote_char) {
		is_multiline = true;
		_advance();
		_advance();
	}

	String result;
	// A UTF-16 lead surrogate from an escape, waiting for its trail.
	char32_t prev = 0;
	int prev_pos = 0;
	int prev_line = 0;

	// Reports a lead surrogate that got no trail.
	auto report_unpaired_lead = [&](const char *p_message) {
		Token error = make_error(p_message);
		error.start_line = prev_line;
		error.start_column = prev_pos;
		error.end_column = prev_pos + 2;
		push_error(error);
		prev = 0;
	};

	for (;;) {
		if (_is_at_end()) {
			return make_error("Unterminated string.");
		}

		char32_t ch = _peek();

		if (is_bidi_control(ch)) {
			Token error;
			if (is_raw) {
				error = make_error("Invisible text direction control character present in the string, use regular string literal instead of r-string.");
			} else {
				error = make_error("Invisible text direction control character present in the string, escape it (\"\\u" + String::num_int64(ch, 16) + "\") to avoid confusion.");
			}
			error.start_line = line;
			error.start_column = column;
			error.end_column = column + 1;
			push_error(error);
		}

		if (ch == '\\') {
			_advance();
			if (_is_at_end()) {
				return make_error("Unterminated string.");
			}

			if (is_raw) {
				if (_peek() == quote_char) {
					_advance();
					if (_is_at_end()) {
						return make_error("Unterminated string.");
					}
					result += '\\';
					result += quote_char;
				} else if (_peek() == '\\') {
					_advance();
					if (_is_at_end()) {
						return make_error("Unterminated string.");
					}
					result += '\\';
					result += '\\';
				} else {
					result += '\\';
				}
				continue;
			}

			const char32_t code = _peek();
			_advance();
			if (_is_at_end()) {
				return make_error("Unterminated string.");
			}

			char32_t escaped = 0;
			bool valid_escape = true;

			switch (code) {
				case 'a':
					escaped = '\a';
					break;
				case 'b':
					escaped = '\b';
					break;
				case 'f':
					escaped = '\f';
					break;
				case 'n':
					escaped = '\n';
					break;
				case 'r':
					escaped = '\r';
					break;
				case 't':
					escaped = '\t';
					break;
				case 'v':
					escaped = '\v';
					break;
				case '\'':
					escaped = '\'';
					break;
				case '\"':
					escaped = '\"';
					break;
				case '\\':
					escaped = '\\';
					break;
				case 'U':
				case 'u': {
					// Exactly 4 or 6 digits, most significant first.
					const int hex_len = (code == 'U') ? 6 : 4;
					for (int j = 0; j < hex_len; j++) {
						if (_is_at_end()) {
							return make_error("Unterminated string.");
						}

						const char32_t digit = _peek();
						if (!is_hex_digit(digit)) {
							Token error = make_error("Invalid hexadecimal digit in unicode escape sequence.");
							error.start_line = line;
							error.start_column = column;
							error.end_column = column + 1;
							push_error(error);
							valid_escape = false;
							break;
						}
						escaped = (escaped << 4) | hex_digit_value(digit);
						_advance();
					}
				} break;
				case '\r':
					if (_peek() != '\n') {
						// A lone carriage return after a backslash: the backslash
						// stays in the value, the carriage return is dropped.
						result += '\\';
						valid_escape = false;
						break;
					}
					_advance();
					if (_is_at_end()) {
						return make_error("Unterminated string.");
					}
					[[fallthrough]];
				case '\n':
					// An escaped line break joins the lines.
					newline(false);
					valid_escape = false;
					break;
				default: {
					Token error = make_error("Invalid escape in string.");
					error.start_line = line;
					error.start_column = column - 2;
					push_error(error);
					valid_escape = false;
				} break;
			}

			// Escapes may spell a code point as a UTF-16 surrogate pair.
			if (valid_escape) {
				if ((escaped & 0xfffffc00) == 0xd800) {
					if (prev == 0) {
						prev = escaped;
						prev_pos = column - 2;
						prev_line = line;
						continue;
					}
					Token error = make_error("Invalid UTF-16 sequence in string, unpaired lead surrogate.");
					error.start_line = line;
					error.start_column = column - 2;
					push_error(error);
					valid_escape = false;
					prev = 0;
				} else if ((escaped & 0xfffffc00) == 0xdc00) {
					if (prev == 0) {
						Token error = make_error("Invalid UTF-16 sequence in string, unpaired trail surrogate.");
						error.start_line = line;
						error.start_column = column - 2;
						push_error(error);
						valid_escape = false;
					} else {
						escaped = (prev << 10UL) + escaped - ((0xd800 << 10UL) + 0xdc00 - 0x10000);
						prev = 0;
					}
				}
				if (prev != 0) {
					report_unpaired_lead("Invalid UTF-16 sequence in string, unpaired lead surrogate.");
				}
			}

			if (valid_escape) {
				result += escaped;
			}
		} else if (ch == quote_char) {
			if (prev != 0) {
				report_unpaired_lead("Invalid UTF-16 sequence in string, unpaired lead surrogate");
			}
			_advance();
			if (is_multiline) {
				if (_peek() == quote_char && _peek(1) == quote_char) {
					_advance();
					_advance();
					break;
				}
				// One or two quotes inside a triple-quoted string.
				result += quote_char;
			} else {
				break;
			}
		} else {
			if (prev != 0) {
				report_unpaired_lead("Invalid UTF-16 sequence in string, unpaired lead surrogate");
			}
			result += ch;
			_advance();
			if (ch == '\n') {
				newline(false);
			}
		}
	}

	Variant string;
	switch (type) {
		case STRING_NAME:
			string = StringName(result);
			break;
		case STRING_NODEPATH:
			string = NodePath(result);
			break;
		case STRING_REGULAR:
			string = result;
			break;
	}

	return make_literal(string);
}

KXScriptTokenizer::Token KXScriptTokenizerText::scan_identifier() {
	bool only_ascii = _source[position - 1] < 128;

	while (is_identifier_continue(_peek())) {
		const char32_t c = _advance();
		only_ascii = only_ascii && c < 128;
	}

	const int len = position - _start;
	const char32_t *name = _source + _start;

	if (len == 1 && name[0] == '_') {
		Token token = make_token(Token::UNDERSCORE);
		token.literal = String("_");
		last_token.literal = token.literal;
		return token;
	}

	if (only_ascii) {
		const Token::Type keyword = keyword_type(name, len);
		if (keyword == Token::LITERAL) {
			// "true", "false" and "null".
			if (name[0] == 'n') {
				return make_literal(Variant());
			}
			return make_literal(name[0] == 't');
		}
		if (keyword != Token::EMPTY) {
			Token token = make_token(keyword);
			token.literal = token.source;
			last_token.literal = token.literal;
			return token;
		}
	}

	return make_identifier(StringName(String(name, len)));
}

KXScriptTokenizer::Token KXScriptTokenizerText::scan_annotation() {
	if (is_identifier_start(_peek())) {
		_advance();
	} else {
		push_error(R"(Expected annotation identifier after "@".)");
	}
	while (is_identifier_continue(_peek())) {
		_advance();
	}
	Token annotation = make_token(Token::ANNOTATION);
	annotation.literal = StringName(annotation.source);
	last_token.literal = annotation.literal;
	return annotation;
}

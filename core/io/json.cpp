#include "core/io/json.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/string/char_utils.h"
#include "core/reporting/error_macros.h"
#include "core/templates/sort_array.h"
#include "core/templates/vector.h"

#include <cmath>

namespace {

// The names messages give the token kinds, in the order of TokenType.
const char *const token_names[JSON::TK_MAX] = { "'{'", "'}'", "'['", "']'", "identifier", "string", "number", "':'", "','", "EOF" };

// The token of a one-character punctuation mark, or TK_MAX.
JSON::TokenType punctuation_token(char32_t p_char) {
	static const char32_t marks[] = U"{}[]:,";
	static const JSON::TokenType types[] = { JSON::TK_CURLY_BRACKET_OPEN, JSON::TK_CURLY_BRACKET_CLOSE, JSON::TK_BRACKET_OPEN, JSON::TK_BRACKET_CLOSE, JSON::TK_COLON, JSON::TK_COMMA };
	for (int i = 0; i < 6; i++) {
		if (marks[i] == p_char) {
			return types[i];
		}
	}
	return JSON::TK_MAX;
}

// A container reaches the output only once it was read completely.
template <typename T>
Error store_when_read(Variant &r_value, const T &p_container, Error p_error) {
	if (p_error == OK) {
		r_value = p_container;
	}
	return p_error;
}

// Dictionary keys in the writer's sorted order: texts by code points, any
// other pair by the value order, which orders different types by type.
struct KeyOrder {
	bool operator()(const Variant &p_a, const Variant &p_b) const { return p_a.string_like_less(p_b); }
};

void append_indent(String &r_output, const String &p_indent, int p_times) {
	for (int i = 0; i < p_times; i++) {
		r_output += p_indent;
	}
}

// The items of a non-empty array or object between its marks, separated by
// commas; with an indent each item is on its own line, one level deeper.
template <typename WriteItem>
void write_items(String &r_output, char32_t p_open, char32_t p_close, int64_t p_count, const String &p_indent, int p_level, WriteItem p_write_item) {
	const char *line_end = p_indent.is_empty() ? "" : "\n";
	r_output += p_open;
	r_output += line_end;
	for (int64_t i = 0; i < p_count; i++) {
		if (i > 0) {
			r_output += ",";
			r_output += line_end;
		}
		append_indent(r_output, p_indent, p_level + 1);
		p_write_item(i);
	}
	r_output += line_end;
	append_indent(r_output, p_indent, p_level);
	r_output += p_close;
}

} // namespace

// ---------------------------------------------------------------------------
// Reading

// The four hexadecimal digits after "\u", the cursor on the "u"; the cursor
// ends on the last digit.
static Error read_hex4(const char32_t *p_text, int &r_position, char32_t &r_value, String &r_error) {
	char32_t value = 0;
	for (int i = 1; i <= 4; i++) {
		const char32_t c = p_text[r_position + i];
		if (c == 0) {
			r_error = "Unterminated string";
			return ERR_PARSE_ERROR;
		}
		if (!is_hex_digit(c)) {
			r_error = "Malformed hex constant in string";
			return ERR_PARSE_ERROR;
		}
		value = (value << 4) | hex_digit_value(c);
	}
	r_position += 4;
	r_value = value;
	return OK;
}

Error JSON::_read_string(Cursor &r_cursor, Token &r_token, String &r_error) {
	const char32_t *text = r_cursor.text;
	int &at = r_cursor.position;
	String value;
	at++; // The opening quote.
	while (true) {
		const char32_t c = text[at];
		if (c == 0) {
			r_error = "Unterminated string";
			return ERR_PARSE_ERROR;
		}
		if (c == '"') {
			at++;
			break;
		}
		if (c != '\\') {
			if (c == '\n') {
				r_cursor.line++;
			}
			value += c;
			at++;
			continue;
		}
		at++;
		const char32_t escaped = text[at];
		char32_t decoded = 0;
		switch (escaped) {
			case 0:
				r_error = "Unterminated string";
				return ERR_PARSE_ERROR;
			case '"':
			case '\\':
			case '/':
				decoded = escaped;
				break;
			case 'b':
				decoded = 0x08;
				break;
			case 'f':
				decoded = 0x0C;
				break;
			case 'n':
				decoded = '\n';
				break;
			case 'r':
				decoded = '\r';
				break;
			case 't':
				decoded = '\t';
				break;
			case 'u': {
				Error err = read_hex4(text, at, decoded, r_error);
				if (err != OK) {
					return err;
				}
				if ((decoded & 0xFFFFFC00) == 0xD800) {
					// A lead surrogate needs its trail in the very next escape.
					if (text[at + 1] != '\\' || text[at + 2] != 'u') {
						r_error = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
						return ERR_PARSE_ERROR;
					}
					at += 2;
					char32_t trail = 0;
					err = read_hex4(text, at, trail, r_error);
					if (err != OK) {
						return err;
					}
					if ((trail & 0xFFFFFC00) != 0xDC00) {
						r_error = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
						return ERR_PARSE_ERROR;
					}
					decoded = 0x10000 + ((decoded - 0xD800) << 10) + (trail - 0xDC00);
				} else if ((decoded & 0xFFFFFC00) == 0xDC00) {
					r_error = "Invalid UTF-16 sequence in string, unpaired trail surrogate";
					return ERR_PARSE_ERROR;
				}
			} break;
			default:
				r_error = "Invalid escape sequence";
				return ERR_PARSE_ERROR;
		}
		value += decoded;
		at++;
	}
	r_token.type = TK_STRING;
	r_token.value = value;
	return OK;
}

Error JSON::_get_token(Cursor &r_cursor, Token &r_token, String &r_error) {
	const char32_t *text = r_cursor.text;
	int &at = r_cursor.position;
	while (r_cursor.length > 0) {
		const char32_t c = text[at];
		if (c == 0) {
			r_token.type = TK_EOF;
			return OK;
		}
		if (c == '\n') {
			r_cursor.line++;
			at++;
			continue;
		}
		if (c == '"') {
			return _read_string(r_cursor, r_token, r_error);
		}
		const TokenType punctuation = punctuation_token(c);
		if (punctuation != TK_MAX) {
			r_token.type = punctuation;
			at++;
			return OK;
		}
		if (c <= 32) {
			at++;
			continue;
		}
		if (c == '-' || is_digit(c)) {
			// A "-" without digits reads as 0 and stays where it is.
			const char32_t *end = nullptr;
			const double number = built_in_strtod(text + at, &end);
			at += int(end - (text + at));
			r_token.type = TK_NUMBER;
			r_token.value = number;
			return OK;
		}
		if (is_ascii_alphabet_char(c)) {
			String word;
			while (is_ascii_alphabet_char(text[at])) {
				word += text[at];
				at++;
			}
			r_token.type = TK_IDENTIFIER;
			r_token.value = word;
			return OK;
		}
		r_error = "Unexpected character";
		return ERR_PARSE_ERROR;
	}
	r_error = "Unknown error getting token";
	return ERR_PARSE_ERROR;
}

template <typename ReadItem>
Error JSON::_read_list(Cursor &r_cursor, TokenType p_close, const char *p_comma_error, const char *p_end_error, String &r_error, ReadItem p_read_item) {
	bool need_comma = false;
	Token token;
	while (r_cursor.position < r_cursor.length) {
		const Error err = _get_token(r_cursor, token, r_error);
		if (err != OK) {
			return err;
		}
		if (token.type == p_close) {
			return OK;
		}
		if (need_comma) {
			if (token.type != TK_COMMA) {
				r_error = p_comma_error;
				return ERR_PARSE_ERROR;
			}
			need_comma = false;
			continue;
		}
		const Error item_err = p_read_item(token);
		if (item_err != OK) {
			return item_err;
		}
		need_comma = true;
	}
	r_error = p_end_error;
	return ERR_PARSE_ERROR;
}

Error JSON::_read_object(Dictionary &r_object, Cursor &r_cursor, int p_depth, String &r_error) {
	return _read_list(r_cursor, TK_CURLY_BRACKET_CLOSE, "Expected '}' or ','", "Expected '}'", r_error, [&](const Token &p_key) {
		if (p_key.type != TK_STRING) {
			r_error = "Expected key";
			return ERR_PARSE_ERROR;
		}
		Token token;
		Error err = _get_token(r_cursor, token, r_error);
		if (err != OK) {
			return err;
		}
		if (token.type != TK_COLON) {
			r_error = "Expected ':'";
			return ERR_PARSE_ERROR;
		}
		// The text may end between the colon and the value.
		if (r_cursor.position >= r_cursor.length) {
			r_error = "Expected '}'";
			return ERR_PARSE_ERROR;
		}
		err = _get_token(r_cursor, token, r_error);
		if (err != OK) {
			return err;
		}
		Variant value;
		err = _read_value(value, token, r_cursor, p_depth + 1, r_error);
		if (err == OK) {
			r_object[String(p_key.value)] = value;
		}
		return err;
	});
}

Error JSON::_read_array(Array &r_array, Cursor &r_cursor, int p_depth, String &r_error) {
	return _read_list(r_cursor, TK_BRACKET_CLOSE, "Expected ','", "Expected ']'", r_error, [&](const Token &p_token) {
		Variant value;
		const Error err = _read_value(value, p_token, r_cursor, p_depth + 1, r_error);
		if (err == OK) {
			r_array.push_back(value);
		}
		return err;
	});
}

Error JSON::_read_value(Variant &r_value, const Token &p_token, Cursor &r_cursor, int p_depth, String &r_error) {
	if (p_depth > Variant::MAX_RECURSION_DEPTH) {
		r_error = "JSON structure is too deep";
		return ERR_OUT_OF_MEMORY;
	}
	switch (p_token.type) {
		case TK_CURLY_BRACKET_OPEN: {
			Dictionary object;
			return store_when_read(r_value, object, _read_object(object, r_cursor, p_depth, r_error));
		}
		case TK_BRACKET_OPEN: {
			Array array;
			return store_when_read(r_value, array, _read_array(array, r_cursor, p_depth, r_error));
		}
		case TK_IDENTIFIER: {
			const String word = p_token.value;
			if (word == "true") {
				r_value = true;
			} else if (word == "false") {
				r_value = false;
			} else if (word == "null") {
				r_value = Variant();
			} else {
				r_error = vformat("Expected 'true', 'false', or 'null', got '%s'", word);
				return ERR_PARSE_ERROR;
			}
			return OK;
		}
		case TK_STRING:
		case TK_NUMBER:
			r_value = p_token.value;
			return OK;
		default:
			r_error = vformat("Expected value, got '%s'", String(token_names[p_token.type]));
			return ERR_PARSE_ERROR;
	}
}

Error JSON::_read_document(const String &p_text, Variant &r_value, String &r_error, int32_t &r_error_line) {
	Cursor cursor;
	cursor.text = p_text.get_data();
	cursor.length = p_text.length();
	r_error_line = 0;
	Token token;
	Error err = _get_token(cursor, token, r_error);
	if (err == OK) {
		err = _read_value(r_value, token, cursor, 0, r_error);
		if (err == OK && cursor.position < cursor.length) {
			// Only white space may follow the value.
			String ignored;
			const Error trailing = _get_token(cursor, token, ignored);
			if (trailing != OK || token.type != TK_EOF) {
				r_error = "Expected 'EOF'";
				r_value = Variant();
				err = ERR_PARSE_ERROR;
			}
		}
	}
	r_error_line = cursor.line;
	return err;
}

Error JSON::parse(const String &p_text, bool p_keep_text) {
	const Error err = _read_document(p_text, data, error_message, error_line);
	if (err == OK) {
		error_line = 0;
	}
	if (p_keep_text) {
		parsed_text = p_text;
	}
	return err;
}

Variant JSON::parse_string(const String &p_text) {
	Ref<JSON> json;
	json.instantiate();
	const Error error = json->parse(p_text);
	ERR_FAIL_COND_V_MSG(error != Error::OK, Variant(), vformat("Parse JSON failed. Error at line %d: %s", json->get_error_line(), json->get_error_message()));
	return json->get_data();
}

void JSON::set_data(const Variant &p_data) {
	data = p_data;
	parsed_text = String();
}

// ---------------------------------------------------------------------------
// Writing

void JSON::_write_string(String &r_output, const String &p_text) {
	r_output += '"';
	for (const char32_t *c = p_text.get_data(); *c != 0; c++) {
		switch (*c) {
			case '\\':
				r_output += "\\\\";
				break;
			case '"':
				r_output += "\\\"";
				break;
			case 0x08:
				r_output += "\\b";
				break;
			case 0x0C:
				r_output += "\\f";
				break;
			case '\n':
				r_output += "\\n";
				break;
			case '\r':
				r_output += "\\r";
				break;
			case '\t':
				r_output += "\\t";
				break;
			default:
				r_output += *c;
				break;
		}
	}
	r_output += '"';
}

void JSON::_write_float(String &r_output, double p_value, bool p_full_precision) {
	if (std::isnan(p_value)) {
		WARN_PRINT_ONCE("`NaN` (\"Not a Number\") found in argument passed to JSON.stringify(). `NaN` cannot be represented in JSON, so the value has been replaced with `null`. This warning will not be printed for any later NaN occurrences.");
		r_output += "null";
		return;
	}
	if (std::isinf(p_value)) {
		// Read back as infinity: the number reader clamps the exponent.
		r_output += p_value > 0 ? "1e99999" : "-1e99999";
		return;
	}
	if (p_value == 0.0) {
		r_output += "0.0";
		return;
	}
	if (p_full_precision) {
		const String shortest = String::num_scientific(p_value);
		r_output += shortest;
		if (shortest.find(".") < 0 && shortest.find("e") < 0) {
			r_output += ".0";
		}
		return;
	}
	const int decimals = 14 - int(std::floor(std::log10(std::fabs(p_value))));
	r_output += String::num(p_value, decimals > 1 ? decimals : 1);
}

template <typename Container>
bool JSON::_write_short_form(String &r_output, const Container &p_container, const LocalVector<Container> &p_enclosing, const char *p_placeholder, const char *p_empty) {
	for (const Container &outer : p_enclosing) {
		// The same shared storage, not merely equal contents.
		if (outer.is_same_instance(p_container)) {
			_write_string(r_output, p_placeholder);
			ERR_FAIL_V_MSG(true, "Converting circular structure to JSON.");
		}
	}
	if (p_container.is_empty()) {
		r_output += p_empty;
		return true;
	}
	return false;
}

void JSON::_write_array(String &r_output, const Array &p_array, const String &p_indent, int p_level, bool p_sort_keys, Enclosing &r_enclosing, bool p_full_precision) {
	if (_write_short_form(r_output, p_array, r_enclosing.arrays, "[...]", "[]")) {
		return;
	}
	r_enclosing.arrays.push_back(p_array);
	write_items(r_output, '[', ']', p_array.size(), p_indent, p_level, [&](int64_t p_index) {
		_stringify(r_output, p_array[p_index], p_indent, p_level + 1, p_sort_keys, r_enclosing, p_full_precision);
	});
	r_enclosing.arrays.remove_at(r_enclosing.arrays.size() - 1);
}

void JSON::_write_dictionary(String &r_output, const Dictionary &p_dictionary, const String &p_indent, int p_level, bool p_sort_keys, Enclosing &r_enclosing, bool p_full_precision) {
	if (_write_short_form(r_output, p_dictionary, r_enclosing.dictionaries, "{...}", "{}")) {
		return;
	}
	Vector<Variant> keys;
	for (const Variant *key = p_dictionary.next(nullptr); key; key = p_dictionary.next(key)) {
		keys.push_back(*key);
	}
	if (p_sort_keys) {
		keys.sort_custom<KeyOrder>();
	}
	const char *colon = p_indent.is_empty() ? ":" : ": ";
	r_enclosing.dictionaries.push_back(p_dictionary);
	write_items(r_output, '{', '}', keys.size(), p_indent, p_level, [&](int64_t p_index) {
		_write_string(r_output, keys[p_index].stringify());
		r_output += colon;
		_stringify(r_output, p_dictionary[keys[p_index]], p_indent, p_level + 1, p_sort_keys, r_enclosing, p_full_precision);
	});
	r_enclosing.dictionaries.remove_at(r_enclosing.dictionaries.size() - 1);
}

void JSON::_stringify(String &r_output, const Variant &p_value, const String &p_indent, int p_level, bool p_sort_keys, Enclosing &r_enclosing, bool p_full_precision) {
	if (p_level > Variant::MAX_RECURSION_DEPTH) {
		r_output += "...";
		ERR_FAIL_MSG("JSON structure is too deep. Bailing.");
	}
	switch (p_value.get_type()) {
		case Variant::NIL:
			r_output += "null";
			return;
		case Variant::BOOL:
			r_output += bool(p_value) ? "true" : "false";
			return;
		case Variant::INT:
			r_output += String::num_int64(int64_t(p_value));
			return;
		case Variant::FLOAT:
			_write_float(r_output, double(p_value), p_full_precision);
			return;
		case Variant::ARRAY:
			_write_array(r_output, p_value, p_indent, p_level, p_sort_keys, r_enclosing, p_full_precision);
			return;
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
			// Written through a new Array of the elements.
			_write_array(r_output, Array(p_value), p_indent, p_level, p_sort_keys, r_enclosing, p_full_precision);
			return;
		case Variant::DICTIONARY:
			_write_dictionary(r_output, p_value, p_indent, p_level, p_sort_keys, r_enclosing, p_full_precision);
			return;
		default:
			_write_string(r_output, p_value.stringify());
			return;
	}
}

String JSON::stringify(const Variant &p_data, const String &p_indent, bool p_sort_keys, bool p_full_precision) {
	String output;
	Enclosing enclosing;
	_stringify(output, p_data, p_indent, 0, p_sort_keys, enclosing, p_full_precision);
	return output;
}

void JSON::_bind_methods() {
	ClassDB::bind_method(D_METHOD("parse", "text", "keep_text"), &JSON::parse, DEFVAL(false));
	ClassDB::bind_static_method("JSON", D_METHOD("stringify", "data", "indent", "sort_keys", "full_precision"), &JSON::stringify, DEFVAL(""), DEFVAL(true), DEFVAL(false));
	ClassDB::bind_static_method("JSON", D_METHOD("parse_string", "text"), &JSON::parse_string);
	ClassDB::bind_method(D_METHOD("get_data"), &JSON::get_data);
	ClassDB::bind_method(D_METHOD("set_data", "data"), &JSON::set_data);
	ClassDB::bind_method(D_METHOD("get_parsed_text"), &JSON::get_parsed_text);
	ClassDB::bind_method(D_METHOD("get_error_line"), &JSON::get_error_line);
	ClassDB::bind_method(D_METHOD("get_error_message"), &JSON::get_error_message);
	ClassDB::bind_static_method("JSON", D_METHOD("from_native", "value", "full_objects"), &JSON::from_native, DEFVAL(false));
	ClassDB::bind_static_method("JSON", D_METHOD("to_native", "json", "allow_objects"), &JSON::to_native, DEFVAL(false));
	ADD_PROPERTY(PropertyInfo(Variant::NIL, "data", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT), "set_data", "get_data");
}

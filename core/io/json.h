#pragma once

// JSON: reads JSON text into values (objects become Dictionaries, arrays
// Arrays, every number a float) and writes values as JSON text. A parsed
// document is kept as a resource: its data, the text when asked for, and the
// message and line of the last failed parse.

#include "core/io/resource.h"
#include "core/string/ustring.h"
#include "core/templates/local_vector.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

class JSON : public Resource {
	KXCLASS(JSON, Resource);

public:
	enum TokenType {
		TK_CURLY_BRACKET_OPEN,
		TK_CURLY_BRACKET_CLOSE,
		TK_BRACKET_OPEN,
		TK_BRACKET_CLOSE,
		TK_IDENTIFIER,
		TK_STRING,
		TK_NUMBER,
		TK_COLON,
		TK_COMMA,
		TK_EOF,
		TK_MAX
	};

	struct Token {
		TokenType type = TK_EOF;
		Variant value;
	};

private:
	// The reader's position in the text and its line count.
	struct Cursor {
		const char32_t *text = nullptr;
		int position = 0;
		int length = 0;
		int line = 0;
	};

	// The arrays and dictionaries that enclose the value being written.
	struct Enclosing {
		LocalVector<Array> arrays;
		LocalVector<Dictionary> dictionaries;
	};

	String parsed_text;
	Variant data;
	String error_message;
	int32_t error_line = 0;

	static Error _get_token(Cursor &r_cursor, Token &r_token, String &r_error);
	static Error _read_string(Cursor &r_cursor, Token &r_token, String &r_error);
	static Error _read_value(Variant &r_value, const Token &p_token, Cursor &r_cursor, int p_depth, String &r_error);
	// Reads the comma-separated items of an array or object up to its
	// closing mark; p_read_item reads one item from its first token.
	template <typename ReadItem>
	static Error _read_list(Cursor &r_cursor, TokenType p_close, const char *p_comma_error, const char *p_end_error, String &r_error, ReadItem p_read_item);
	static Error _read_object(Dictionary &r_object, Cursor &r_cursor, int p_depth, String &r_error);
	static Error _read_array(Array &r_array, Cursor &r_cursor, int p_depth, String &r_error);
	static Error _read_document(const String &p_text, Variant &r_value, String &r_error, int32_t &r_error_line);

	static void _stringify(String &r_output, const Variant &p_value, const String &p_indent, int p_level, bool p_sort_keys, Enclosing &r_enclosing, bool p_full_precision);
	static void _write_float(String &r_output, double p_value, bool p_full_precision);
	static void _write_string(String &r_output, const String &p_text);
	// Writes the placeholder of a container that encloses itself (with an
	// error report) or the form of an empty one; false when neither applies.
	template <typename Container>
	static bool _write_short_form(String &r_output, const Container &p_container, const LocalVector<Container> &p_enclosing, const char *p_placeholder, const char *p_empty);
	static void _write_array(String &r_output, const Array &p_array, const String &p_indent, int p_level, bool p_sort_keys, Enclosing &r_enclosing, bool p_full_precision);
	static void _write_dictionary(String &r_output, const Dictionary &p_dictionary, const String &p_indent, int p_level, bool p_sort_keys, Enclosing &r_enclosing, bool p_full_precision);

protected:
	static void _bind_methods();

public:
	Error parse(const String &p_text, bool p_keep_text = false);
	static String stringify(const Variant &p_data, const String &p_indent = "", bool p_sort_keys = true, bool p_full_precision = false);
	static Variant parse_string(const String &p_text);
	// A value built only from JSON-compatible types, and back.
	static Variant from_native(const Variant &p_value, bool p_full_objects = false);
	static Variant to_native(const Variant &p_json, bool p_allow_objects = false);

	String get_parsed_text() const { return parsed_text; }
	Variant get_data() const { return data; }
	void set_data(const Variant &p_data);
	int32_t get_error_line() const { return error_line; }
	String get_error_message() const { return error_message; }
};

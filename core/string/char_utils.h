#pragma once

// Character classes and case maps on single code points.
//
// The Unicode tables behind the non-inline functions are generated from the
// Unicode Character Database (see core/string/unicode_tables.gen.h); every
// case-insensitive String operation goes through unicode_to_upper() or
// unicode_to_lower().

#include "core/typedefs.h"

// ASCII-only tests, for parsers of numbers, identifiers and escapes.
constexpr bool is_digit(char32_t c) {
	return c >= '0' && c <= '9';
}
constexpr bool is_hex_digit(char32_t c) {
	return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The value of a hexadecimal digit (either case); only for is_hex_digit(c).
constexpr char32_t hex_digit_value(char32_t c) {
	return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}
constexpr bool is_binary_digit(char32_t c) {
	return c == '0' || c == '1';
}
constexpr bool is_ascii_upper_case(char32_t c) {
	return c >= 'A' && c <= 'Z';
}
constexpr bool is_ascii_lower_case(char32_t c) {
	return c >= 'a' && c <= 'z';
}
constexpr bool is_ascii_alphabet_char(char32_t c) {
	return is_ascii_upper_case(c) || is_ascii_lower_case(c);
}
constexpr bool is_ascii_alphanumeric_char(char32_t c) {
	return is_ascii_alphabet_char(c) || is_digit(c);
}
constexpr bool is_ascii_identifier_char(char32_t c) {
	return is_ascii_alphanumeric_char(c) || c == '_';
}

// Unicode white space: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000..U+200B, U+2028, U+2029, U+202F, U+205F, U+3000.
constexpr bool is_unicode_whitespace(char32_t c) {
	return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0 || c == 0x1680 ||
			(c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The derived properties Uppercase and Lowercase.
bool is_unicode_upper_case(char32_t c);
bool is_unicode_lower_case(char32_t c);

// Identifier tables: XID_Start plus "_", and XID_Continue.
bool is_unicode_identifier_start(char32_t c);
bool is_unicode_identifier_continue(char32_t c);

// Simple (one-to-one) case mappings through the generated tables; a code
// point without a mapping is returned as it is.
char32_t unicode_table_to_upper(char32_t c);
char32_t unicode_table_to_lower(char32_t c);

// The same maps with ASCII answered inline (the tables map nothing below
// U+0080 but the 26 letters).
_FORCE_INLINE_ char32_t unicode_to_upper(char32_t c) {
	if (c < 0x80) {
		return is_ascii_lower_case(c) ? c - ('a' - 'A') : c;
	}
	return unicode_table_to_upper(c);
}
_FORCE_INLINE_ char32_t unicode_to_lower(char32_t c) {
	if (c < 0x80) {
		return is_ascii_upper_case(c) ? c + ('a' - 'A') : c;
	}
	return unicode_table_to_lower(c);
}

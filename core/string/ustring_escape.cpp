// String: escaped forms (C, JSON, XML, URI, configuration keys), quotes,
// identifiers, node names, IP addresses, byte sizes and message translation.

#include "core/string/ustring.h"

#include "core/io/ip_address.h"
#include "core/string/translation_server.h"
#include "core/string/ustring_ops_common.h"

#include <cstring>

namespace ustring_escape {

// Rewrites every code point that `p_escape` maps to a C string (ASCII) and
// copies the others. A single pass gives the same text as the ordered chains
// of replacements these escapes are defined by, because no replacement text
// contains a code point that a later step looks for. The length is measured
// first so that the result is allocated once; nothing to escape shares the
// String.
template <typename F>
String escape_each(const String &p_this, F p_escape) {
	const int len = p_this.length();
	const char32_t *src = p_this.get_data();
	int64_t total = 0;
	bool changed = false;
	for (int i = 0; i < len; i++) {
		const char *rep = p_escape(src[i]);
		if (rep) {
			total += (int64_t)strlen(rep);
			changed = true;
		} else {
			total++;
		}
	}
	if (!changed) {
		return p_this;
	}
	String out;
	char32_t *w = ustring_ops::alloc(out, total);
	if (w == nullptr) {
		return p_this;
	}
	for (int i = 0; i < len; i++) {
		const char *rep = p_escape(src[i]);
		if (rep) {
			while (*rep) {
				*w++ = (char32_t)(uint8_t)*rep++;
			}
		} else {
			*w++ = src[i];
		}
	}
	return out;
}

inline const char *c_escape_of(char32_t p_c) {
	switch (p_c) {
		case '\\':
			return "\\\\";
		case '\a':
			return "\\a";
		case '\b':
			return "\\b";
		case '\f':
			return "\\f";
		case '\n':
			return "\\n";
		case '\r':
			return "\\r";
		case '\t':
			return "\\t";
		case '\v':
			return "\\v";
		case '\'':
			return "\\'";
		case '"':
			return "\\\"";
		default:
			return nullptr;
	}
}

inline const char *c_quote_escape_of(char32_t p_c) {
	return p_c == '\\' ? "\\\\" : (p_c == '"' ? "\\\"" : nullptr);
}

inline const char *json_escape_of(char32_t p_c) {
	return p_c == '\a' || p_c == '\'' ? nullptr : c_escape_of(p_c);
}

inline const char *xml_escape_of(char32_t p_c, bool p_quotes) {
	switch (p_c) {
		case '&':
			return "&amp;";
		case '<':
			return "&lt;";
		case '>':
			return "&gt;";
		case '\'':
			return p_quotes ? "&apos;" : nullptr;
		case '"':
			return p_quotes ? "&quot;" : nullptr;
		default:
			return nullptr;
	}
}

// The character a C escape letter stands for, or 0 when it is none.
inline char32_t c_unescape_of(char32_t p_letter) {
	switch (p_letter) {
		case 'a':
			return '\a';
		case 'b':
			return '\b';
		case 'f':
			return '\f';
		case 'n':
			return '\n';
		case 'r':
			return '\r';
		case 't':
			return '\t';
		case 'v':
			return '\v';
		case '\'':
			return '\'';
		case '"':
			return '"';
		case '\\':
			return '\\';
		default:
			return 0;
	}
}

inline bool text_at(const char32_t *p_src, int p_left, const char *p_text) {
	int i = 0;
	for (; p_text[i]; i++) {
		if (i >= p_left || p_src[i] != (char32_t)(uint8_t)p_text[i]) {
			return false;
		}
	}
	return true;
}

inline int hex_value(char32_t p_c) {
	if (is_digit(p_c)) {
		return (int)(p_c - '0');
	}
	if (p_c >= 'a' && p_c <= 'f') {
		return (int)(p_c - 'a') + 10;
	}
	if (p_c >= 'A' && p_c <= 'F') {
		return (int)(p_c - 'A') + 10;
	}
	return -1;
}

// Reads the XML reference at `p_src` (an "&" with `p_left` code points left,
// itself included). Returns the number of code points it spans and sets
// `r_char`, or 0 when it is no valid reference.
inline int xml_reference(const char32_t *p_src, int p_left, char32_t &r_char) {
	if (p_left < 4) {
		return 0;
	}
	if (text_at(p_src, p_left, "&lt;")) {
		r_char = '<';
		return 4;
	}
	if (text_at(p_src, p_left, "&gt;")) {
		r_char = '>';
		return 4;
	}
	if (p_src[1] == '#') {
		const bool hex = p_src[2] == 'x';
		int i = hex ? 3 : 2;
		uint64_t value = 0;
		int significant = 0;
		int digits = 0;
		for (; i < p_left; i++) {
			const int d = hex ? hex_value(p_src[i]) : (is_digit(p_src[i]) ? (int)(p_src[i] - '0') : -1);
			if (d < 0) {
				break;
			}
			digits++;
			if (value == 0 && d == 0) {
				continue; // Leading zeros.
			}
			// More significant digits than 32 bits can hold (8 hexadecimal,
			// 10 decimal) make the reference invalid.
			if (++significant > (hex ? 8 : 10)) {
				return 0;
			}
			value = value * (hex ? 16 : 10) + (uint64_t)d;
		}
		if (digits == 0 || i >= p_left || p_src[i] != ';' || value == 0 || value > 0xFFFFFFFFu) {
			return 0;
		}
		r_char = (char32_t)value;
		return i + 1;
	}
	if (p_left >= 5 && text_at(p_src, p_left, "&amp;")) {
		r_char = '&';
		return 5;
	}
	if (p_left >= 6 && text_at(p_src, p_left, "&apos;")) {
		r_char = '\'';
		return 6;
	}
	if (p_left >= 6 && text_at(p_src, p_left, "&quot;")) {
		r_char = '"';
		return 6;
	}
	return 0;
}

inline bool uri_unreserved(uint8_t p_byte) {
	return is_ascii_alphanumeric_char(p_byte) || p_byte == '-' || p_byte == '.' || p_byte == '_' || p_byte == '~';
}

// Percent-decodes the UTF-8 bytes of the String, "+" read as a space when
// asked, and decodes the result as UTF-8.
inline String uri_decode_bytes(const String &p_this, bool p_plus_is_space) {
	const CharString src = p_this.utf8();
	const int len = src.length();
	if (len == 0) {
		return String();
	}
	const char *s = src.get_data();
	CharString bytes;
	bytes.resize(len + 1);
	char *w = bytes.ptrw();
	int n = 0;
	for (int i = 0; i < len; i++) {
		const uint8_t c = (uint8_t)s[i];
		if (c == '%' && i + 2 < len && hex_value((uint8_t)s[i + 1]) >= 0 && hex_value((uint8_t)s[i + 2]) >= 0) {
			w[n++] = (char)((hex_value((uint8_t)s[i + 1]) << 4) | hex_value((uint8_t)s[i + 2]));
			i += 2;
		} else if (c == '+' && p_plus_is_space) {
			w[n++] = ' ';
		} else {
			w[n++] = (char)c;
		}
	}
	String out;
	out.append_utf8(w, n);
	return out;
}

} // namespace ustring_escape

// ---------------------------------------------------------------------------
// C, JSON and XML escapes

String String::c_escape() const {
	return ustring_escape::escape_each(*this, ustring_escape::c_escape_of);
}

String String::c_unescape() const {
	// One pass from the left: a backslash and the character after it are read
	// together, so an escaped backslash ("\\\\") is never taken apart by the
	// letter that follows it, and c_unescape() undoes c_escape() exactly.
	const int len = length();
	const char32_t *src = get_data();
	int first = 0;
	while (first < len - 1 && !(src[first] == '\\' && ustring_escape::c_unescape_of(src[first + 1]))) {
		first++;
	}
	if (first >= len - 1) {
		return *this;
	}
	String out;
	char32_t *w = ustring_ops::alloc(out, len);
	if (w == nullptr) {
		return *this;
	}
	memcpy(w, src, (size_t)first * sizeof(char32_t));
	int written = first;
	for (int i = first; i < len; i++) {
		const char32_t c = i + 1 < len && src[i] == '\\' ? ustring_escape::c_unescape_of(src[i + 1]) : 0;
		if (c) {
			w[written++] = c;
			i++;
		} else {
			w[written++] = src[i];
		}
	}
	ustring_ops::shrink(out, written);
	return out;
}

String String::c_escape_quotes() const {
	return ustring_escape::escape_each(*this, ustring_escape::c_quote_escape_of);
}

String String::json_escape() const {
	return ustring_escape::escape_each(*this, ustring_escape::json_escape_of);
}

String String::xml_escape(bool p_escape_quotes) const {
	return ustring_escape::escape_each(*this, [p_escape_quotes](char32_t c) { return ustring_escape::xml_escape_of(c, p_escape_quotes); });
}

String String::xml_unescape() const {
	const int len = length();
	const char32_t *src = get_data();
	// First pass: the length of the result.
	int64_t total = 0;
	bool changed = false;
	for (int i = 0; i < len; i++) {
		char32_t c;
		const int span = src[i] == '&' ? ustring_escape::xml_reference(src + i, len - i, c) : 0;
		if (span) {
			i += span - 1;
			changed = true;
		}
		total++;
	}
	if (!changed) {
		return *this;
	}
	// Second pass: the text.
	String out;
	char32_t *w = ustring_ops::alloc(out, total);
	if (w == nullptr) {
		return *this;
	}
	for (int i = 0; i < len; i++) {
		char32_t c = src[i];
		const int span = c == '&' ? ustring_escape::xml_reference(src + i, len - i, c) : 0;
		if (span) {
			i += span - 1;
		}
		*w++ = c;
	}
	return out;
}

// ---------------------------------------------------------------------------
// URIs

String String::uri_encode() const {
	const CharString bytes = utf8();
	const int len = bytes.length();
	const char *s = bytes.get_data();
	int64_t total = 0;
	for (int i = 0; i < len; i++) {
		total += ustring_escape::uri_unreserved((uint8_t)s[i]) ? 1 : 3;
	}
	if (total == length()) {
		return *this; // Only unreserved ASCII: nothing to encode.
	}
	static const char hex[] = "0123456789ABCDEF";
	String out;
	char32_t *w = ustring_ops::alloc(out, total);
	if (w == nullptr) {
		return *this;
	}
	for (int i = 0; i < len; i++) {
		const uint8_t c = (uint8_t)s[i];
		if (ustring_escape::uri_unreserved(c)) {
			*w++ = c;
		} else {
			*w++ = '%';
			*w++ = (char32_t)hex[c >> 4];
			*w++ = (char32_t)hex[c & 0xF];
		}
	}
	return out;
}

String String::uri_decode() const {
	return ustring_escape::uri_decode_bytes(*this, true);
}

String String::uri_file_decode() const {
	return ustring_escape::uri_decode_bytes(*this, false);
}

// ---------------------------------------------------------------------------
// Configuration keys and quotes

String quote_config_key(const String &p_key) {
	for (const char32_t c : p_key) {
		if (c < 33 || c > 126 || c == '"' || c == ';' || c == '=' || c == '[' || c == ']') {
			return "\"" + p_key.c_escape_quotes() + "\"";
		}
	}
	return p_key;
}

String String::quote(const String &p_quotechar) const {
	return p_quotechar + *this + p_quotechar;
}

bool String::has_quotes() const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	const char32_t first = get_data()[0];
	const char32_t last = get_data()[len - 1];
	return (first == '"' && last == '"') || (first == '\'' && last == '\'');
}

String String::remove_quotes() const {
	if (!has_quotes()) {
		return *this;
	}
	return length() <= 2 ? String() : substr(1, length() - 2);
}

// ---------------------------------------------------------------------------
// Identifiers and node names

bool String::is_valid_ascii_identifier() const {
	const int len = length();
	if (len == 0 || is_digit(get_data()[0])) {
		return false;
	}
	for (const char32_t c : *this) {
		if (!is_ascii_identifier_char(c)) {
			return false;
		}
	}
	return true;
}

bool String::is_valid_identifier() const {
	return is_valid_ascii_identifier();
}

bool String::is_valid_unicode_identifier() const {
	const int len = length();
	if (len == 0 || !is_unicode_identifier_start(get_data()[0])) {
		return false;
	}
	for (int i = 1; i < len; i++) {
		if (!is_unicode_identifier_continue(get_data()[i])) {
			return false;
		}
	}
	return true;
}

String String::make_identifier() const {
	if (is_empty()) {
		return "_";
	}
	const bool prefix = !is_unicode_identifier_start(get_data()[0]);
	const int len = length();
	String out;
	char32_t *w = ustring_ops::alloc(out, (int64_t)len + (prefix ? 1 : 0));
	if (w == nullptr) {
		return *this;
	}
	if (prefix) {
		*w++ = '_';
	}
	for (const char32_t c : *this) {
		*w++ = is_unicode_identifier_continue(c) ? c : U'_';
	}
	return out;
}

String String::validate_node_name() const {
	return replace_chars(".:/\"%@", '_');
}

// ---------------------------------------------------------------------------
// IP addresses

bool String::is_valid_ip_address() const {
	const int len = length();
	if (len >= 40) {
		return false;
	}
	uint8_t bytes[16];
	if (find_char(':') != -1) {
		return IPAddress::parse_ipv6(*this, bytes);
	}
	if (len >= 16) {
		return false;
	}
	return IPAddress::parse_ipv4(*this, 0, bytes);
}

// ---------------------------------------------------------------------------
// Display

String String::humanize_size(uint64_t p_size) {
	static const char *const units[] = { "B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB" };
	int m = 0;
	// The smallest unit m for which the size is at most 1024^(m + 1); the
	// shift stays below 64 bits up to m = 5, and every size fits m = 6.
	while (m < 6 && p_size > (uint64_t(1) << (10 * (m + 1)))) {
		m++;
	}
	if (m == 0) {
		return String::num_uint64(p_size) + " " + translate_text(units[0], String());
	}
	const uint64_t whole = p_size >> (10 * m);
	const int decimals = whole < 100 ? 2 : (whole < 1024 ? 1 : 0);
	const double value = (double)p_size / (double)(uint64_t(1) << (10 * m));
	return String::num(value).pad_decimals(decimals) + " " + translate_text(units[m], String());
}

String translate_text(const String &p_message, const String &p_context) {
	TranslationServer *server = TranslationServer::get_singleton();
	if (server == nullptr) {
		return p_message;
	}
	return server->get_or_add_domain(StringName())->translate(StringName(p_message), StringName(p_context));
}

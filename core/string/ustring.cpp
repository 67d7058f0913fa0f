#include "core/string/ustring.h"

#include "core/string/print_string.h"

#include <cstdio>
#include <cstring>

// String storage, construction, comparison, case conversion and pieces.

const char CharString::_null = 0;
const char16_t Char16String::_null = 0;
const char32_t String::_null = 0;

// ---------------------------------------------------------------------------
// CharString and Char16String

CharString::CharString(const char *p_cstr) {
	if (p_cstr) {
		*this = CharString(p_cstr, (int)strlen(p_cstr));
	}
}

CharString::CharString(const char *p_cstr, int p_length) {
	if (!p_cstr || p_length <= 0) {
		return;
	}
	ERR_FAIL_COND_MSG(p_length == INT32_MAX, "Character string size exceeds the 32-bit limit.");
	if (_cowdata.resize(p_length + 1) != OK) {
		return;
	}
	char *w = _cowdata.ptrw();
	memcpy(w, p_cstr, p_length);
	w[p_length] = 0;
}

CharString &CharString::operator=(const char *p_cstr) {
	*this = CharString(p_cstr);
	return *this;
}

bool CharString::operator==(const CharString &p_other) const {
	const int len = length();
	if (len != p_other.length()) {
		return false;
	}
	return len == 0 || memcmp(ptr(), p_other.ptr(), len) == 0;
}

bool CharString::operator<(const CharString &p_right) const {
	if (length() == 0) {
		return p_right.length() != 0;
	}
	return strcmp(get_data(), p_right.get_data()) < 0;
}

CharString &CharString::operator+=(char p_char) {
	const int len = length();
	ERR_FAIL_COND_V_MSG(len >= INT32_MAX - 1, *this, "Character string size exceeds the 32-bit limit.");
	if (_cowdata.resize(len + 2) != OK) {
		return *this;
	}
	char *w = _cowdata.ptrw();
	w[len] = p_char;
	w[len + 1] = 0;
	return *this;
}

Char16String::Char16String(const char16_t *p_cstr) {
	if (!p_cstr) {
		return;
	}
	int len = 0;
	while (p_cstr[len]) {
		len++;
	}
	*this = Char16String(p_cstr, len);
}

Char16String::Char16String(const char16_t *p_cstr, int p_length) {
	if (!p_cstr || p_length <= 0) {
		return;
	}
	ERR_FAIL_COND_MSG(p_length == INT32_MAX, "Character string size exceeds the 32-bit limit.");
	if (_cowdata.resize(p_length + 1) != OK) {
		return;
	}
	char16_t *w = _cowdata.ptrw();
	memcpy(w, p_cstr, p_length * sizeof(char16_t));
	w[p_length] = 0;
}

bool Char16String::operator==(const Char16String &p_other) const {
	const int len = length();
	if (len != p_other.length()) {
		return false;
	}
	return len == 0 || memcmp(ptr(), p_other.ptr(), len * sizeof(char16_t)) == 0;
}

// ---------------------------------------------------------------------------
// Unicode error reports

void report_unicode_error(const String &p_message, bool p_replaced) {
	String line = p_replaced ? String("Unicode parsing error, some characters were replaced with ") + char32_t(0xFFFD) + String(" (U+FFFD): ") : String("Unicode parsing error: ");
	line += p_message;
	print_error_line(line);
}

// ---------------------------------------------------------------------------
// Storage

Error String::resize(int64_t p_size) {
	ERR_FAIL_COND_V_MSG(p_size > INT32_MAX, ERR_OUT_OF_MEMORY, "String size exceeds the 32-bit limit.");
	return _cowdata.resize(p_size);
}

char32_t *String::_prepare_append(int p_count) {
	const int old_len = length();
	// old + count + 1 must fit a signed 32-bit size; compare in 64 bits so
	// that the sum cannot wrap.
	ERR_FAIL_COND_V_MSG((int64_t)old_len + (int64_t)p_count + 1 > INT32_MAX, nullptr, "String size exceeds the 32-bit limit.");
	if (_cowdata.resize(old_len + p_count + 1) != OK) {
		return nullptr;
	}
	char32_t *w = _cowdata.ptrw();
	w[old_len + p_count] = 0;
	return w + old_len;
}

String String::_keep_if_inside(const char32_t *p_src) const {
	const uintptr_t src = (uintptr_t)p_src;
	const uintptr_t begin = (uintptr_t)ptr();
	if (begin && src >= begin && src < begin + (uintptr_t)size() * sizeof(char32_t)) {
		return *this;
	}
	return String();
}

// ---------------------------------------------------------------------------
// Construction and appending

void String::append_latin1(const char *p_cstr, int p_length) {
	if (!p_cstr || p_length <= 0) {
		return;
	}
	char32_t *dst = _prepare_append(p_length);
	if (!dst) {
		return;
	}
	const uint8_t *src = (const uint8_t *)p_cstr;
	// Widen first (a loop the compiler vectorises), then replace zero bytes,
	// which C strings never contain.
	for (int i = 0; i < p_length; i++) {
		dst[i] = src[i];
	}
	if (unlikely(memchr(src, 0, p_length) != nullptr)) {
		for (int i = 0; i < p_length; i++) {
			if (src[i] == 0) {
				report_unicode_error("Unexpected NUL character", true);
				dst[i] = 0xFFFD;
			}
		}
	}
}

void String::append_c_string(const char *p_cstr) {
	if (!p_cstr) {
		return;
	}
	const size_t len = strlen(p_cstr);
	ERR_FAIL_COND_MSG(len > (size_t)INT32_MAX, "String size exceeds the 32-bit limit.");
	append_latin1(p_cstr, (int)len);
}

// Formats one "%x" message for the decoders' reports.
static String ustring_hex_message(const char *p_format, uint32_t p_value) {
	char buf[96];
	snprintf(buf, sizeof(buf), p_format, p_value);
	return String(buf);
}

void String::append_utf32(const char32_t *p_cstr, int p_length) {
	if (!p_cstr || p_length <= 0) {
		return;
	}
	const String keep = _keep_if_inside(p_cstr);
	char32_t *dst = _prepare_append(p_length);
	if (!dst) {
		return;
	}
	for (int i = 0; i < p_length; i++) {
		const uint32_t c = p_cstr[i];
		if (likely(c != 0 && (c & 0xFFFFF800) != 0xD800 && c < 0x110000)) {
			dst[i] = c;
			continue;
		}
		if (c == 0) {
			report_unicode_error("Unexpected NUL character", true);
		} else if ((c & 0xFFFFF800) == 0xD800) {
			report_unicode_error(ustring_hex_message("Unpaired surrogate (%x)", c), true);
		} else {
			report_unicode_error(ustring_hex_message("Invalid unicode codepoint (%x)", c), true);
		}
		dst[i] = 0xFFFD;
	}
}

void String::append_span_unchecked(const char32_t *p_cstr, int p_length) {
	if (!p_cstr || p_length <= 0) {
		return;
	}
	const String keep = _keep_if_inside(p_cstr);
	char32_t *dst = _prepare_append(p_length);
	if (!dst) {
		return;
	}
	memcpy(dst, p_cstr, p_length * sizeof(char32_t));
}

String &String::operator+=(const String &p_str) {
	if (is_empty()) {
		*this = p_str;
		return *this;
	}
	append_span_unchecked(p_str.ptr(), p_str.length());
	return *this;
}

String &String::operator+=(const char *p_cstr) {
	append_c_string(p_cstr);
	return *this;
}

String &String::operator+=(char32_t p_char) {
	append_utf32(&p_char, 1);
	return *this;
}

String String::operator+(const String &p_str) const {
	String res = *this;
	res += p_str;
	return res;
}

String String::operator+(const char *p_cstr) const {
	String res = *this;
	res.append_c_string(p_cstr);
	return res;
}

String String::operator+(char32_t p_char) const {
	String res = *this;
	res.append_utf32(&p_char, 1);
	return res;
}

String operator+(const char *p_chr, const String &p_str) {
	String res(p_chr);
	res += p_str;
	return res;
}

String operator+(char32_t p_chr, const String &p_str) {
	String res;
	res.append_utf32(&p_chr, 1);
	res += p_str;
	return res;
}

String::String(const char *p_cstr) {
	append_c_string(p_cstr);
}

String::String(const char32_t *p_cstr) {
	if (!p_cstr) {
		return;
	}
	int len = 0;
	while (p_cstr[len]) {
		len++;
	}
	append_utf32(p_cstr, len);
}

String::String(const char32_t *p_cstr, int p_length) {
	if (!p_cstr) {
		return;
	}
	// Stop at a zero code point within the given length.
	int len = 0;
	while (len < p_length && p_cstr[len]) {
		len++;
	}
	append_utf32(p_cstr, len);
}

String &String::operator=(const char *p_cstr) {
	*this = String(p_cstr);
	return *this;
}

String &String::operator=(const char32_t *p_cstr) {
	*this = String(p_cstr);
	return *this;
}

// ---------------------------------------------------------------------------
// Comparison and hashing

bool String::operator==(const String &p_str) const {
	const int len = length();
	if (len != p_str.length()) {
		return false;
	}
	if (len == 0) {
		return true;
	}
	return memcmp(ptr(), p_str.ptr(), len * sizeof(char32_t)) == 0;
}

bool String::equals_c_string(const char *p_cstr) const {
	const int len = length();
	const char32_t *s = get_data();
	const uint8_t *c = (const uint8_t *)p_cstr;
	int i = 0;
	for (; i < len; i++) {
		if (c[i] == 0 || s[i] != c[i]) {
			return false;
		}
	}
	return c[i] == 0;
}

bool operator==(const char *p_chr, const String &p_str) {
	return p_str.equals_c_string(p_chr);
}

bool operator!=(const char *p_chr, const String &p_str) {
	return !p_str.equals_c_string(p_chr);
}

bool String::operator<(const char32_t *p_str) const {
	if (is_empty()) {
		return p_str[0] != 0;
	}
	const char32_t *l = get_data();
	const char32_t *r = p_str;
	while (*l && *l == *r) {
		l++;
		r++;
	}
	return (uint32_t)*l < (uint32_t)*r;
}

uint32_t String::hash() const {
	const char32_t *chr = get_data();
	uint32_t hashv = 5381;
	uint32_t c;
	while ((c = *chr++)) {
		hashv = ((hashv << 5) + hashv) + c; // hash * 33 + c
	}
	return hashv;
}

// ---------------------------------------------------------------------------
// Pieces

String String::substr(int p_from, int p_chars) const {
	const int len = length();
	if (p_chars == -1) {
		p_chars = len - p_from;
	}
	if (len == 0 || p_from < 0 || p_from >= len || p_chars <= 0) {
		return String();
	}
	if (p_chars > len - p_from) {
		p_chars = len - p_from;
	}
	if (p_from == 0 && p_chars >= len) {
		return *this;
	}
	String res;
	res.append_span_unchecked(ptr() + p_from, p_chars);
	return res;
}

String String::left(int p_len) const {
	if (p_len < 0) {
		p_len = length() + p_len;
	}
	return p_len <= 0 ? String() : substr(0, p_len);
}

String String::right(int p_len) const {
	if (p_len < 0) {
		p_len = length() + p_len;
	}
	if (p_len <= 0) {
		return String();
	}
	return p_len >= length() ? *this : substr(length() - p_len, p_len);
}

// String: trimming, padding, reshaping, indentation, word case and bigram
// similarity.
//
// An operation that changes nothing returns the String itself, sharing its
// buffer. Results whose length is known in advance are allocated once.

#include "core/string/ustring.h"

#include "core/string/ustring_ops_common.h"

#include <cstdio>
#include <cstring>

namespace ustring_case {

// The largest length a String may have: its size, terminator included, must
// fit a signed 32-bit int.
constexpr int64_t max_length = INT32_MAX - 1;

inline bool in_chars(char32_t p_c, const String &p_chars) {
	return p_chars.find_char(p_c) != -1;
}

// The text between the first and the last position not in the set (or not
// white space when the set is null), at the chosen ends.
inline String strip_ends(const String &p_this, bool p_left, bool p_right, const String *p_set) {
	const int len = p_this.length();
	const char32_t *src = p_this.get_data();
	int begin = 0;
	int end = len;
	if (p_left) {
		while (begin < len && (p_set ? in_chars(src[begin], *p_set) : src[begin] <= 32)) {
			begin++;
		}
	}
	if (p_right) {
		while (end > 0 && (p_set ? in_chars(src[end - 1], *p_set) : src[end - 1] <= 32)) {
			end--;
		}
	}
	if (begin == 0 && end == len) {
		return p_this;
	}
	if (end <= begin) {
		return String();
	}
	return p_this.substr(begin, end - begin);
}

// `p_pad` repeated (p_min_length - length) times, in front or behind.
inline String pad(const String &p_this, int p_min_length, const String &p_pad, bool p_front) {
	const int len = p_this.length();
	if (len >= p_min_length) {
		return p_this;
	}
	const int64_t times = (int64_t)p_min_length - len;
	const int pad_len = p_pad.length();
	if (pad_len == 0) {
		return p_this;
	}
	const int64_t total = len + times * pad_len;
	ERR_FAIL_COND_V_MSG(total > max_length, p_this, "Padded string would exceed the maximum string length.");
	String out;
	char32_t *w = ustring_ops::alloc(out, total);
	if (w == nullptr) {
		return p_this;
	}
	if (!p_front) {
		memcpy(w, p_this.get_data(), (size_t)len * sizeof(char32_t));
		w += len;
	}
	for (int64_t i = 0; i < times; i++) {
		memcpy(w, p_pad.get_data(), (size_t)pad_len * sizeof(char32_t));
		w += pad_len;
	}
	if (p_front) {
		memcpy(w, p_this.get_data(), (size_t)len * sizeof(char32_t));
	}
	return out;
}

enum WordJoin {
	WORDS_CAPITALIZED, // "Foo Bar"
	WORDS_CAMEL, // "fooBar"
	WORDS_PASCAL, // "FooBar"
};

// The words of the compound-split text (cut at single spaces, empty pieces
// skipped), each with its first code point re-cased, joined as asked.
inline String join_words(const String &p_this, WordJoin p_join) {
	const String words = p_this.space_compound_words().strip_edges();
	const int len = words.length();
	if (len == 0) {
		return words;
	}
	const char32_t *src = words.get_data();
	String out;
	char32_t *w = ustring_ops::alloc(out, len);
	if (w == nullptr) {
		return String();
	}
	int written = 0;
	int word = 0;
	int i = 0;
	while (i < len) {
		if (src[i] == ' ') {
			i++;
			continue;
		}
		if (p_join == WORDS_CAPITALIZED && written > 0) {
			w[written++] = ' ';
		}
		// After strip_edges() the first piece is never empty, so word 0 is piece 0.
		w[written++] = (p_join == WORDS_CAMEL && word == 0) ? unicode_to_lower(src[i]) : unicode_to_upper(src[i]);
		i++;
		while (i < len && src[i] != ' ') {
			w[written++] = src[i++];
		}
		word++;
	}
	ustring_ops::shrink(out, written);
	return out;
}

inline String int_text(int p_value) {
	char buffer[16];
	snprintf(buffer, sizeof(buffer), "%d", p_value);
	return String(buffer);
}

} // namespace ustring_case

// ---------------------------------------------------------------------------
// Stripping

String String::strip_edges(bool p_left, bool p_right) const {
	return ustring_case::strip_ends(*this, p_left, p_right, nullptr);
}

String String::strip_escapes() const {
	return ustring_ops::rewrite_matching(*this, [](char32_t c) { return c < 32; }, 0);
}

String String::lstrip(const String &p_chars) const {
	return p_chars.is_empty() ? *this : ustring_case::strip_ends(*this, true, false, &p_chars);
}

String String::rstrip(const String &p_chars) const {
	return p_chars.is_empty() ? *this : ustring_case::strip_ends(*this, false, true, &p_chars);
}

String String::trim_prefix(const String &p_prefix) const {
	return begins_with(p_prefix) ? substr(p_prefix.length()) : *this;
}

String String::trim_prefix(const char *p_prefix) const {
	return begins_with(p_prefix) ? substr((int)strlen(p_prefix)) : *this;
}

String String::trim_suffix(const String &p_suffix) const {
	return ends_with(p_suffix) ? left(length() - p_suffix.length()) : *this;
}

String String::trim_suffix(const char *p_suffix) const {
	return ends_with(p_suffix) ? left(length() - (int)strlen(p_suffix)) : *this;
}

// ---------------------------------------------------------------------------
// Padding

String String::lpad(int p_min_length, const String &p_character) const {
	return ustring_case::pad(*this, p_min_length, p_character, true);
}

String String::rpad(int p_min_length, const String &p_character) const {
	return ustring_case::pad(*this, p_min_length, p_character, false);
}

String String::pad_decimals(int p_digits) const {
	const int len = length();
	const int dot = find_char('.');
	if (dot == -1 && p_digits <= 0) {
		return *this;
	}
	if (p_digits <= 0) {
		return substr(0, dot);
	}
	const int decimals = dot == -1 ? 0 : len - dot - 1;
	if (decimals > p_digits) {
		return substr(0, dot + 1 + p_digits); // Cut, not rounded.
	}
	if (decimals == p_digits) {
		return *this;
	}
	// Append the "." when missing, then the missing zeros.
	const int64_t total = (int64_t)len + (dot == -1 ? 1 : 0) + (p_digits - decimals);
	ERR_FAIL_COND_V_MSG(total > ustring_case::max_length, *this, "Padded string would exceed the maximum string length.");
	String out;
	char32_t *w = ustring_ops::alloc(out, total);
	if (w == nullptr) {
		return *this;
	}
	memcpy(w, get_data(), (size_t)len * sizeof(char32_t));
	int64_t pos = len;
	if (dot == -1) {
		w[pos++] = '.';
	}
	while (pos < total) {
		w[pos++] = '0';
	}
	return out;
}

String String::pad_zeros(int p_digits) const {
	int end = find_char('.');
	if (end == -1) {
		end = length();
	}
	if (end == 0) {
		return *this;
	}
	const char32_t *src = get_data();
	int begin = 0;
	while (begin < end && !is_digit(src[begin])) {
		begin++;
	}
	const int64_t missing = (int64_t)p_digits - (end - begin);
	if (missing <= 0) {
		return *this;
	}
	ERR_FAIL_COND_V_MSG(length() + missing > ustring_case::max_length, *this, "Padded string would exceed the maximum string length.");
	return insert(begin, String("0").repeat((int)missing));
}

// ---------------------------------------------------------------------------
// Repeating, inserting, erasing, reversing, reading

String String::repeat(int p_count) const {
	ERR_FAIL_COND_V_MSG(p_count < 0, "", "Parameter count should be a positive number.");
	if (p_count == 0 || is_empty()) {
		return String();
	}
	if (p_count == 1) {
		return *this;
	}
	const int len = length();
	const int64_t total = (int64_t)len * p_count;
	ERR_FAIL_COND_V_MSG(total > ustring_case::max_length, "", "Repeated string would exceed the maximum string length.");
	String out;
	char32_t *w = ustring_ops::alloc(out, total);
	if (w == nullptr) {
		return String();
	}
	// One copy, then the filled part doubled behind itself until full.
	memcpy(w, get_data(), (size_t)len * sizeof(char32_t));
	int64_t filled = len;
	while (filled < total) {
		const int64_t step = filled < total - filled ? filled : total - filled;
		memcpy(w + filled, w, (size_t)step * sizeof(char32_t));
		filled += step;
	}
	return out;
}

String String::insert(int p_at_pos, const String &p_string) const {
	if (p_string.is_empty() || p_at_pos < 0) {
		return *this;
	}
	const int len = length();
	if (p_at_pos > len) {
		p_at_pos = len;
	}
	const int ins_len = p_string.length();
	String out;
	char32_t *w = ustring_ops::alloc(out, (int64_t)len + ins_len);
	if (w == nullptr) {
		return *this;
	}
	memcpy(w, get_data(), (size_t)p_at_pos * sizeof(char32_t));
	memcpy(w + p_at_pos, p_string.get_data(), (size_t)ins_len * sizeof(char32_t));
	memcpy(w + p_at_pos + ins_len, get_data() + p_at_pos, (size_t)(len - p_at_pos) * sizeof(char32_t));
	return out;
}

String String::erase(int p_pos, int p_chars) const {
	ERR_FAIL_COND_V_MSG(p_pos < 0, "", String("Invalid starting position for `String.erase()`: ") + ustring_case::int_text(p_pos) + ". Starting position must be positive or zero.");
	ERR_FAIL_COND_V_MSG(p_chars < 0, "", String("Invalid character count for `String.erase()`: ") + ustring_case::int_text(p_chars) + ". Character count must be positive or zero.");
	if (p_chars == 0 || p_pos >= length()) {
		return *this;
	}
	if ((int64_t)p_pos + p_chars >= length()) {
		return left(p_pos);
	}
	return left(p_pos) + substr(p_pos + p_chars);
}

String String::reverse() const {
	const int len = length();
	if (len < 2) {
		return *this;
	}
	String out;
	char32_t *w = ustring_ops::alloc(out, len);
	if (w == nullptr) {
		return *this;
	}
	const char32_t *src = get_data();
	for (int i = 0; i < len; i++) {
		w[i] = src[len - 1 - i];
	}
	return out;
}

char32_t String::unicode_at(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, length(), 0);
	return get_data()[p_idx];
}

// ---------------------------------------------------------------------------
// Indentation

String String::indent(const String &p_prefix) const {
	const int len = length();
	const int prefix_len = p_prefix.length();
	if (len == 0 || prefix_len == 0) {
		return *this;
	}
	const char32_t *src = get_data();
	// Count the lines that get the prefix: every non-empty line, the last one
	// too when it has no line break.
	int64_t prefixed = 0;
	int line_start = 0;
	for (int i = 0; i < len; i++) {
		if (src[i] == '\n') {
			prefixed += i > line_start;
			line_start = i + 1;
		}
	}
	prefixed += line_start < len;
	if (prefixed == 0) {
		return *this;
	}
	String out;
	char32_t *w = ustring_ops::alloc(out, len + prefixed * prefix_len);
	if (w == nullptr) {
		return *this;
	}
	bool at_line_start = true;
	for (int i = 0; i < len; i++) {
		if (at_line_start && src[i] != '\n') {
			memcpy(w, p_prefix.get_data(), (size_t)prefix_len * sizeof(char32_t));
			w += prefix_len;
		}
		*w++ = src[i];
		at_line_start = src[i] == '\n';
	}
	return out;
}

String String::dedent() const {
	const int len = length();
	const char32_t *src = get_data();
	String out;
	char32_t *w = ustring_ops::alloc(out, len);
	if (w == nullptr) {
		return String();
	}
	int written = 0;
	// The indentation of the first line with text; every line loses the
	// longest leading part that equals the start of it.
	int ref_start = -1;
	int ref_len = 0;
	int line_start = 0;
	bool has_text = false;
	int stop = -1; // Where the kept text of the current line begins.
	for (int i = 0; i < len; i++) {
		const char32_t c = src[i];
		if (c == '\n') {
			if (has_text) {
				memcpy(w + written, src + stop, (size_t)(i - stop) * sizeof(char32_t));
				written += i - stop;
			}
			w[written++] = '\n';
			has_text = false;
			line_start = i + 1;
			stop = -1;
			continue;
		}
		if (has_text) {
			continue;
		}
		if (c > 32) {
			has_text = true;
			if (ref_start == -1) {
				ref_start = line_start;
				ref_len = i - line_start;
				stop = i;
			}
		}
		if (ref_start != -1 && stop == -1) {
			const int offset = i - line_start;
			if (offset >= ref_len || c != src[ref_start + offset]) {
				stop = i;
			}
		}
	}
	if (has_text) {
		memcpy(w + written, src + stop, (size_t)(len - stop) * sizeof(char32_t));
		written += len - stop;
	}
	ustring_ops::shrink(out, written);
	return out;
}

// ---------------------------------------------------------------------------
// Word case

String String::space_compound_words() const {
	const int len = length();
	if (len == 0) {
		return *this;
	}
	const char32_t *src = get_data();
	// At most one space is inserted before each code point but the first.
	String out;
	char32_t *w = ustring_ops::alloc(out, 2 * (int64_t)len - 1);
	if (w == nullptr) {
		return *this;
	}
	int written = 0;
	bool prev_upper = is_unicode_upper_case(src[0]);
	bool prev_lower = is_unicode_lower_case(src[0]);
	bool prev_digit = is_digit(src[0]);
	w[written++] = src[0];
	for (int i = 1; i < len; i++) {
		const char32_t c = src[i];
		const bool upper = is_unicode_upper_case(c);
		const bool lower = is_unicode_lower_case(c);
		const bool digit = is_digit(c);
		const bool next_lower = i + 1 < len && is_unicode_lower_case(src[i + 1]);
		const bool boundary = (prev_lower && upper) || // fooBar
				((prev_upper || prev_digit) && upper && next_lower) || // XMLParser, 2Day
				(prev_digit && lower && next_lower) || // 3rd
				((prev_upper || prev_lower) && digit); // item2
		if (boundary) {
			w[written++] = ' ';
		}
		w[written++] = c;
		prev_upper = upper;
		prev_lower = lower;
		prev_digit = digit;
	}
	// Separators become spaces; everything is lower-cased.
	for (int i = 0; i < written; i++) {
		const char32_t c = w[i];
		w[i] = (is_unicode_whitespace(c) || c == '-' || c == '_' || c == 0x2010 || c == 0x2011) ? ' ' : unicode_to_lower(c);
	}
	ustring_ops::shrink(out, written);
	return out;
}

String String::capitalize() const {
	return ustring_case::join_words(*this, ustring_case::WORDS_CAPITALIZED);
}

String String::to_camel_case() const {
	return ustring_case::join_words(*this, ustring_case::WORDS_CAMEL);
}

String String::to_pascal_case() const {
	return ustring_case::join_words(*this, ustring_case::WORDS_PASCAL);
}

String String::to_snake_case() const {
	return space_compound_words().replace_char(' ', '_');
}

String String::to_kebab_case() const {
	return space_compound_words().replace_char(' ', '-');
}

// ---------------------------------------------------------------------------
// Similarity

Vector<String> String::bigrams() const {
	Vector<String> ret;
	const int len = length();
	if (len < 2) {
		return ret;
	}
	ret.resize(len - 1);
	String *w = ret.ptrw();
	for (int i = 0; i < len - 1; i++) {
		w[i] = substr(i, 2);
	}
	return ret;
}

float String::similarity(const String &p_string) const {
	if (*this == p_string) {
		return 1.0f;
	}
	const int len = length();
	const int other_len = p_string.length();
	if (len < 2 || other_len < 2) {
		return 0.0f;
	}
	// Bigrams compared in place: pair i of this String against every pair of
	// the other, each of this String's pairs counted at most once.
	const char32_t *a = get_data();
	const char32_t *b = p_string.get_data();
	int inter = 0;
	for (int i = 0; i < len - 1; i++) {
		for (int j = 0; j < other_len - 1; j++) {
			if (a[i] == b[j] && a[i + 1] == b[j + 1]) {
				inter++;
				break;
			}
		}
	}
	const int sum = (len - 1) + (other_len - 1);
	return (2.0f * inter) / sum;
}

// String: searching, prefix and suffix tests, counting, wildcard matching,
// replacing, splitting and joining.
//
// Every operation returns a new value; one that would not change the text
// returns the String itself, sharing its buffer, and allocates nothing.
// Results that change the text are allocated once at their final length.

#include "core/string/ustring.h"

#include "core/string/ustring_ops_common.h"
#include "core/templates/local_vector.h"

#include <cstring>
#include <cwchar>

namespace ustring_search {

using ustring_ops::code_point;

static_assert(sizeof(wchar_t) == sizeof(char32_t), "The code-point scans use the C library's wide-character routines.");

// First position in [p_from, p_last] holding `p_c`, or -1. The C library's
// wide scan is vectorised; wchar_t has the width of char32_t here.
_FORCE_INLINE_ int scan_char(const char32_t *p_src, int p_from, int p_last, char32_t p_c) {
	if (p_from > p_last) {
		return -1;
	}
	const wchar_t *hit = wmemchr((const wchar_t *)p_src + p_from, (wchar_t)p_c, (size_t)(p_last - p_from + 1));
	return hit ? (int)(hit - (const wchar_t *)p_src) : -1;
}

// Four code points compared at once (GCC and Clang vector extensions).
typedef uint32_t SearchLanes __attribute__((vector_size(16)));

_FORCE_INLINE_ SearchLanes load_lanes(const char32_t *p_src) {
	SearchLanes lanes;
	memcpy(&lanes, p_src, sizeof(lanes));
	return lanes;
}

_FORCE_INLINE_ bool equal_at(const char32_t *p_src, const char32_t *p_what, int p_len) {
	return memcmp(p_src, p_what, (size_t)p_len * sizeof(char32_t)) == 0;
}

template <typename C>
_FORCE_INLINE_ bool equal_at(const char32_t *p_src, const C *p_what, int p_len) {
	for (int j = 0; j < p_len; j++) {
		if (p_src[j] != code_point(p_what[j])) {
			return false;
		}
	}
	return true;
}

template <typename C>
_FORCE_INLINE_ bool equal_at_nocase(const char32_t *p_src, const C *p_what, int p_len) {
	for (int j = 0; j < p_len; j++) {
		if (unicode_to_lower(p_src[j]) != unicode_to_lower(code_point(p_what[j]))) {
			return false;
		}
	}
	return true;
}

// Calls `p_on_match(position)` for each non-overlapping occurrence of the
// `p_len` (>= 1) code points of `p_what` that begins in [p_from, p_last], left
// to right, until it returns false.
template <bool NoCase, typename C, typename F>
void scan_matches(const char32_t *p_src, int p_from, int p_last, const C *p_what, int p_len, F &&p_on_match) {
	if (p_from < 0 || p_from > p_last) {
		return;
	}
	if constexpr (NoCase) {
		const char32_t first = unicode_to_lower(code_point(p_what[0]));
		for (int i = p_from; i <= p_last; i++) {
			if (unicode_to_lower(p_src[i]) == first && equal_at_nocase(p_src + i + 1, p_what + 1, p_len - 1)) {
				if (!p_on_match(i)) {
					return;
				}
				i += p_len - 1;
			}
		}
		return;
	}
	// Candidates are the positions whose first and last code points both
	// match (one test when they are the same code point). Blocks of 16
	// positions are tested with vector compares; a block holding candidates
	// turns them into a bit mask, and only those positions are compared in
	// full. Inline, this beats a library scan per occurrence when occurrences
	// are frequent.
	const char32_t first = code_point(p_what[0]);
	const char32_t last = code_point(p_what[p_len - 1]);
	const int inner = p_len >= 2 ? p_len - 2 : 0; // Code points between first and last.
	const char32_t *tail = p_src + p_len - 1;
	const SearchLanes first_lanes = { first, first, first, first };
	const SearchLanes last_lanes = { last, last, last, last };
	int next = p_from; // Where the next occurrence may begin without overlapping.
	int i = p_from;
	for (; i + 15 <= p_last; i += 16) {
		SearchLanes hits[4];
		SearchLanes any = { 0, 0, 0, 0 };
		for (int k = 0; k < 4; k++) {
			hits[k] = (load_lanes(p_src + i + 4 * k) == first_lanes) & (load_lanes(tail + i + 4 * k) == last_lanes);
			any |= hits[k];
		}
		if ((any[0] | any[1] | any[2] | any[3]) == 0) {
			continue;
		}
		// One bit per position: lane masks weighted 1, 2, 4, 8 and folded.
		const SearchLanes weights = { 1, 2, 4, 8 };
		SearchLanes bits = { 0, 0, 0, 0 };
		for (int k = 0; k < 4; k++) {
			bits |= (hits[k] & weights) << (uint32_t)(4 * k);
		}
		uint32_t mask = bits[0] | bits[1] | bits[2] | bits[3];
		while (mask) {
			const int pos = i + __builtin_ctz(mask);
			mask &= mask - 1;
			if (pos >= next && equal_at(p_src + pos + 1, p_what + 1, inner)) {
				if (!p_on_match(pos)) {
					return;
				}
				next = pos + p_len;
			}
		}
		if (next > i + 16) {
			i = next - 16; // Skip the covered text; the loop adds the block back.
		}
	}
	for (i = i > next ? i : next; i <= p_last; i++) {
		if (p_src[i] == first && tail[i] == last && equal_at(p_src + i + 1, p_what + 1, inner)) {
			if (!p_on_match(i)) {
				return;
			}
			i += p_len - 1;
		}
	}
}

// First position in [p_from, p_last] where `p_what` begins, or -1.
template <bool NoCase, typename C>
int search_forward(const char32_t *p_src, int p_from, int p_last, const C *p_what, int p_len) {
	int found = -1;
	scan_matches<NoCase>(p_src, p_from, p_last, p_what, p_len, [&found](int p_pos) {
		found = p_pos;
		return false;
	});
	return found;
}

// Last position at or before `p_from` (which the caller keeps within range)
// where `p_what` begins, or -1.
template <bool NoCase>
int search_backward(const char32_t *p_src, int p_from, const char32_t *p_what, int p_len) {
	if constexpr (!NoCase) {
		const char32_t first = p_what[0];
		for (int i = p_from; i >= 0; i--) {
			if (p_src[i] == first && equal_at(p_src + i + 1, p_what + 1, p_len - 1)) {
				return i;
			}
		}
	} else {
		const char32_t first = unicode_to_lower(p_what[0]);
		for (int i = p_from; i >= 0; i--) {
			if (unicode_to_lower(p_src[i]) == first && equal_at_nocase(p_src + i + 1, p_what + 1, p_len - 1)) {
				return i;
			}
		}
	}
	return -1;
}

// The start of a forward search for `p_len` code points: a negative `p_from`
// counts back from the last position at which they can begin.
template <bool NoCase, typename C>
int find_from(const String &p_this, const C *p_what, int p_len, int p_from) {
	const int len = p_this.length();
	if (p_len == 0 || p_len > len) {
		return -1;
	}
	if (p_from < 0) {
		p_from += len - p_len + 1;
	}
	return search_forward<NoCase>(p_this.ptr(), p_from, len - p_len, p_what, p_len);
}

template <bool NoCase>
int rfind_from(const String &p_this, const String &p_what, int p_from) {
	const int len = p_this.length();
	const int wlen = p_what.length();
	if (wlen == 0 || wlen > len) {
		return -1;
	}
	if (p_from < 0) {
		p_from += len - wlen + 1;
	}
	// A start past the last possible position is not clamped: nothing is found.
	if (p_from < 0 || p_from > len - wlen) {
		return -1;
	}
	return search_backward<NoCase>(p_this.ptr(), p_from, p_what.ptr(), wlen);
}

// Non-overlapping occurrences of `p_what` inside [p_from, p_to) (p_to 0: the end).
template <bool NoCase>
int count_in_range(const String &p_this, const String &p_what, int p_from, int p_to) {
	const int len = p_this.length();
	const int wlen = p_what.length();
	if (wlen == 0 || len < wlen || p_from < 0 || p_to < 0) {
		return 0;
	}
	if (p_to != 0 && p_from >= p_to) {
		return 0;
	}
	const int end = (p_to == 0 || p_to > len) ? len : p_to;
	int found = 0;
	scan_matches<NoCase>(p_this.ptr(), p_from, end - wlen, p_what.ptr(), wlen, [&found](int) {
		found++;
		return true;
	});
	return found;
}

template <bool NoCase>
_FORCE_INLINE_ bool wildcard_char_matches(char32_t p_pattern, char32_t p_c) {
	if (p_pattern == '?') {
		return p_c != '.';
	}
	if constexpr (NoCase) {
		return unicode_to_upper(p_pattern) == unicode_to_upper(p_c);
	} else {
		return p_pattern == p_c;
	}
}

// Whole-text wildcard match: "*" matches any run (the empty one too), "?" any
// one code point but ".". Backtracking only to the latest "*" gives the same
// answers as trying every split, in O(text × pattern) time and constant stack.
template <bool NoCase>
bool wildcard_match(const String &p_text, const String &p_pattern) {
	const int tlen = p_text.length();
	const int plen = p_pattern.length();
	if (tlen == 0 || plen == 0) {
		return false;
	}
	const char32_t *t = p_text.ptr();
	const char32_t *p = p_pattern.ptr();
	int ti = 0;
	int pi = 0;
	int star = -1; // Pattern position of the latest "*".
	int star_ti = 0; // Text position that "*" was last tried to end at.
	while (ti < tlen) {
		if (pi < plen && p[pi] == '*') {
			star = pi++;
			star_ti = ti;
		} else if (pi < plen && wildcard_char_matches<NoCase>(p[pi], t[ti])) {
			pi++;
			ti++;
		} else if (star != -1) {
			pi = star + 1;
			ti = ++star_ti;
		} else {
			return false;
		}
	}
	while (pi < plen && p[pi] == '*') {
		pi++;
	}
	return pi == plen;
}

template <bool NoCase>
bool is_subsequence(const String &p_this, const String &p_other) {
	const int len = p_this.length();
	if (len == 0) {
		return true;
	}
	const int olen = p_other.length();
	if (len > olen) {
		return false;
	}
	const char32_t *s = p_this.ptr();
	const char32_t *o = p_other.ptr();
	int matched = 0;
	for (int i = 0; i < olen; i++) {
		const bool same = NoCase ? unicode_to_lower(o[i]) == unicode_to_lower(s[matched]) : o[i] == s[matched];
		if (same && ++matched == len) {
			return true;
		}
	}
	return false;
}

template <typename C>
bool begins_with_at(const String &p_this, int p_at, const C *p_what, int p_len) {
	return p_at >= 0 && p_len <= p_this.length() - p_at && equal_at(p_this.get_data() + p_at, p_what, p_len);
}

// Every non-overlapping occurrence of the key replaced, searching from
// `p_from`. The positions are collected first so that the result is
// allocated once.
template <typename K, typename W>
String _replace_common(const String &p_this, const K *p_key, int p_key_length, const W *p_with, int p_with_length, bool p_case_insensitive, int p_from) {
	const int len = p_this.length();
	if (p_key_length == 0 || len == 0) {
		return p_this;
	}
	const int64_t key_length = p_key_length;
	LocalVector<int> found;
	const auto collect = [&found](int p_pos) {
		found.push_back(p_pos);
		return true;
	};
	const int from = p_from < 0 ? 0 : p_from;
	if (p_case_insensitive) {
		scan_matches<true>(p_this.get_data(), from, len - p_key_length, p_key, p_key_length, collect);
	} else {
		scan_matches<false>(p_this.get_data(), from, len - p_key_length, p_key, p_key_length, collect);
	}
	if (found.size() == 0) {
		return p_this;
	}
	// The positions ascend, so the last one reaches furthest.
	const int64_t result = found[found.size() - 1];
	ERR_FAIL_COND_V_MSG((result + key_length) > 2147483647, p_this, "Key length too long");

	const int64_t new_length = len + (int64_t)found.size() * (p_with_length - key_length);
	String out;
	char32_t *w = ustring_ops::alloc(out, new_length);
	if (w == nullptr) {
		return new_length <= 0 ? String() : p_this;
	}
	const char32_t *src = p_this.get_data();
	int read = 0;
	for (uint32_t i = 0; i < found.size(); i++) {
		const int at = found[i];
		memcpy(w, src + read, (size_t)(at - read) * sizeof(char32_t));
		w += at - read;
		for (int j = 0; j < p_with_length; j++) {
			*w++ = code_point(p_with[j]);
		}
		read = at + p_key_length;
	}
	memcpy(w, src + read, (size_t)(len - read) * sizeof(char32_t));
	return out;
}

// Prefix + with + rest around the first occurrence of the key.
template <typename K, typename W>
String replace_first_common(const String &p_this, const K *p_key, int p_key_length, const W *p_with, int p_with_length) {
	const int at = find_from<false>(p_this, p_key, p_key_length, 0);
	if (at == -1) {
		return p_this;
	}
	const int len = p_this.length();
	String out;
	char32_t *w = ustring_ops::alloc(out, (int64_t)len - p_key_length + p_with_length);
	if (w == nullptr) {
		return len - p_key_length + p_with_length <= 0 ? String() : p_this;
	}
	memcpy(w, p_this.get_data(), (size_t)at * sizeof(char32_t));
	w += at;
	for (int j = 0; j < p_with_length; j++) {
		*w++ = code_point(p_with[j]);
	}
	memcpy(w, p_this.get_data() + at + p_key_length, (size_t)(len - at - p_key_length) * sizeof(char32_t));
	return out;
}

template <typename C>
_FORCE_INLINE_ bool in_set(char32_t p_c, const C *p_set, int p_set_len) {
	for (int k = 0; k < p_set_len; k++) {
		if (p_c == code_point(p_set[k])) {
			return true;
		}
	}
	return false;
}

template <typename C>
String _replace_chars_common(const String &p_this, const C *p_keys, int p_keys_len, char32_t p_with) {
	ERR_FAIL_COND_V_MSG(p_with == 0, p_this, "`with` must not be the NUL character.");
	if (p_keys_len == 0) {
		return p_this;
	}
	if (p_keys_len == 1) {
		return p_this.replace_char(code_point(p_keys[0]), p_with);
	}
	return ustring_ops::rewrite_matching(p_this, [p_keys, p_keys_len](char32_t c) { return in_set(c, p_keys, p_keys_len); }, p_with);
}

template <typename C>
String remove_chars_common(const String &p_this, const C *p_set, int p_set_len) {
	if (p_set_len == 0) {
		return p_this;
	}
	if (p_set_len == 1) {
		return p_this.remove_char(code_point(p_set[0]));
	}
	return ustring_ops::rewrite_matching(p_this, [p_set, p_set_len](char32_t c) { return in_set(c, p_set, p_set_len); }, 0);
}

template <typename C>
int slice_count(const String &p_this, const C *p_splitter, int p_splitter_len) {
	if (p_this.is_empty() || p_splitter_len == 0) {
		return 0;
	}
	int slices = 1;
	scan_matches<false>(p_this.get_data(), 0, p_this.length() - p_splitter_len, p_splitter, p_splitter_len, [&slices](int) {
		slices++;
		return true;
	});
	return slices;
}

template <typename C>
Vector<String> split_common(const String &p_this, const C *p_splitter, int p_splitter_len, bool p_allow_empty, int p_maxsplit) {
	Vector<String> ret;
	const int len = p_this.length();
	if (len == 0) {
		if (p_allow_empty) {
			ret.push_back(String());
		}
		return ret;
	}
	if (p_splitter_len == 0) {
		// Every code point is a piece of its own.
		for (int from = 0; from < len; from++) {
			if (p_maxsplit > 0 && ret.size() == p_maxsplit) {
				ret.push_back(p_this.substr(from));
				break;
			}
			ret.push_back(p_this.substr(from, 1));
		}
		return ret;
	}
	// One scan finds where the pieces lie; the result is then sized once and
	// each piece built at its final length in its place. Growing the result
	// piece by piece would move it again and again and copy each piece in.
	struct Piece {
		int from;
		int length;
	};
	LocalVector<Piece> pieces;
	const char32_t *src = p_this.get_data();
	int from = 0;
	bool done = false;
	const auto add_piece = [&](int p_end) {
		if (p_allow_empty || p_end > from) {
			if (p_maxsplit > 0 && (int)pieces.size() == p_maxsplit) {
				pieces.push_back({ from, len - from });
				done = true;
				return false;
			}
			pieces.push_back({ from, p_end - from });
		}
		from = p_end + p_splitter_len;
		return true;
	};
	scan_matches<false>(src, 0, len - p_splitter_len, p_splitter, p_splitter_len, add_piece);
	if (!done) {
		add_piece(len);
	}
	ret.resize((int)pieces.size());
	String *out = ret.ptrw();
	for (uint32_t i = 0; i < pieces.size(); i++) {
		out[i] = p_this.substr(pieces[i].from, pieces[i].length);
	}
	return ret;
}

inline Vector<String> rsplit_common(const String &p_this, const String &p_splitter, bool p_allow_empty, int p_maxsplit) {
	Vector<String> ret;
	int remaining = p_this.length();
	const int p_splitter_len = p_splitter.length();
	while (remaining >= p_splitter_len && (p_maxsplit <= 0 || ret.size() < p_maxsplit)) {
		int cut;
		if (p_splitter_len > 0) {
			cut = rfind_from<false>(p_this, p_splitter, remaining - p_splitter_len);
		} else {
			cut = remaining - 1;
			if (cut <= 0) {
				cut = -1;
			}
		}
		if (cut == -1) {
			ret.push_back(p_this.substr(0, remaining));
			ret.reverse();
			return ret;
		}
		const int piece_from = cut + p_splitter_len;
		if (p_allow_empty || remaining > piece_from) {
			ret.push_back(p_this.substr(piece_from, remaining - piece_from));
		}
		remaining = cut;
	}
	if (p_allow_empty || remaining > 0) {
		ret.push_back(p_this.substr(0, remaining));
	}
	ret.reverse();
	return ret;
}

template <typename C>
String get_slice_common(const String &p_this, const C *p_splitter, int p_splitter_len, int p_slice) {
	if (p_this.is_empty() || p_splitter_len == 0 || p_slice < 0) {
		return String();
	}
	int pos = find_from<false>(p_this, p_splitter, p_splitter_len, 0);
	if (pos == -1) {
		return p_this;
	}
	int from = 0;
	for (int i = 0;; i++) {
		if (i == p_slice) {
			return p_this.substr(from, (pos == -1 ? p_this.length() : pos) - from);
		}
		if (pos == -1) {
			return String();
		}
		from = pos + p_splitter_len;
		pos = find_from<false>(p_this, p_splitter, p_splitter_len, from);
	}
}

} // namespace ustring_search

// ---------------------------------------------------------------------------
// Searching

int String::find(const String &p_str, int p_from) const {
	if (p_str.length() == 1) {
		// Same start rule: from + (length - 1) + 1 is from + length.
		return find_char(p_str[0], p_from);
	}
	return ustring_search::find_from<false>(*this, p_str.ptr(), p_str.length(), p_from);
}

int String::find(const char *p_str, int p_from) const {
	return ustring_search::find_from<false>(*this, p_str, (int)strlen(p_str), p_from);
}

int String::find_char(char32_t p_char, int p_from) const {
	const int len = length();
	if (p_from < 0) {
		p_from += len;
	}
	if (p_from < 0) {
		return -1;
	}
	return ustring_search::scan_char(get_data(), p_from, len - 1, p_char);
}

int String::findn(const String &p_str, int p_from) const {
	return ustring_search::find_from<true>(*this, p_str.ptr(), p_str.length(), p_from);
}

int String::findn(const char *p_str) const {
	return ustring_search::find_from<true>(*this, p_str, (int)strlen(p_str), 0);
}

int String::rfind(const String &p_str, int p_from) const {
	if (p_str.length() == 1) {
		return rfind_char(p_str[0], p_from);
	}
	return ustring_search::rfind_from<false>(*this, p_str, p_from);
}

int String::rfind_char(char32_t p_char, int p_from) const {
	const int len = length();
	if (p_from < 0) {
		p_from += len;
	}
	if (p_from < 0 || p_from >= len) {
		return -1;
	}
	const char32_t *src = get_data();
	for (int i = p_from; i >= 0; i--) {
		if (src[i] == p_char) {
			return i;
		}
	}
	return -1;
}

int String::rfindn(const String &p_str, int p_from) const {
	return ustring_search::rfind_from<true>(*this, p_str, p_from);
}

// ---------------------------------------------------------------------------
// Tests

bool String::begins_with(const String &p_string) const {
	return ustring_search::begins_with_at(*this, 0, p_string.get_data(), p_string.length());
}

bool String::begins_with(const char *p_string) const {
	if (p_string == nullptr) {
		return false;
	}
	const char32_t *s = get_data();
	// Walk both: the String's terminator stops the walk when it is shorter.
	for (int i = 0; p_string[i]; i++) {
		if (s[i] != ustring_ops::code_point(p_string[i]) || i >= length()) {
			return false;
		}
	}
	return true;
}

bool String::ends_with(const String &p_string) const {
	return ustring_search::begins_with_at(*this, length() - p_string.length(), p_string.get_data(), p_string.length());
}

bool String::ends_with(const char *p_string) const {
	if (p_string == nullptr) {
		return false;
	}
	const int slen = (int)strlen(p_string);
	return ustring_search::begins_with_at(*this, length() - slen, p_string, slen);
}

bool String::match(const String &p_wildcard) const {
	return ustring_search::wildcard_match<false>(*this, p_wildcard);
}

bool String::matchn(const String &p_wildcard) const {
	return ustring_search::wildcard_match<true>(*this, p_wildcard);
}

bool String::is_subsequence_of(const String &p_string) const {
	return ustring_search::is_subsequence<false>(*this, p_string);
}

bool String::is_subsequence_ofn(const String &p_string) const {
	return ustring_search::is_subsequence<true>(*this, p_string);
}

// ---------------------------------------------------------------------------
// Counting

int String::count(const String &p_string, int p_from, int p_to) const {
	return ustring_search::count_in_range<false>(*this, p_string, p_from, p_to);
}

int String::countn(const String &p_string, int p_from, int p_to) const {
	return ustring_search::count_in_range<true>(*this, p_string, p_from, p_to);
}

int String::get_slice_count(const String &p_splitter) const {
	return ustring_search::slice_count(*this, p_splitter.get_data(), p_splitter.length());
}

int String::get_slice_count(const char *p_splitter) const {
	return ustring_search::slice_count(*this, p_splitter, (int)strlen(p_splitter));
}

// ---------------------------------------------------------------------------
// Replacing and removing

String String::_replace_common(const String &p_this, const String &p_key, const String &p_with, bool p_case_insensitive, int p_from) {
	return ustring_search::_replace_common(p_this, p_key.get_data(), p_key.length(), p_with.get_data(), p_with.length(), p_case_insensitive, p_from);
}

String String::replace(const String &p_key, const String &p_with) const {
	return _replace_common(*this, p_key, p_with, false);
}

String String::replace(const char *p_key, const char *p_with) const {
	return ustring_search::_replace_common(*this, p_key, (int)strlen(p_key), p_with, (int)strlen(p_with), false, 0);
}

String String::replacen(const String &p_key, const String &p_with) const {
	return _replace_common(*this, p_key, p_with, true);
}

String String::replace_first(const String &p_key, const String &p_with) const {
	return ustring_search::replace_first_common(*this, p_key.get_data(), p_key.length(), p_with.get_data(), p_with.length());
}

String String::replace_first(const char *p_key, const char *p_with) const {
	return ustring_search::replace_first_common(*this, p_key, (int)strlen(p_key), p_with, (int)strlen(p_with));
}

String String::replace_char(char32_t p_key, char32_t p_with) const {
	ERR_FAIL_COND_V_MSG(p_with == 0, *this, "`with` must not be the NUL character.");
	if (p_key == 0) {
		return *this;
	}
	return ustring_ops::rewrite_matching(*this, [p_key](char32_t c) { return c == p_key; }, p_with);
}

String String::replace_chars(const String &p_keys, char32_t p_with) const {
	return ustring_search::_replace_chars_common(*this, p_keys.get_data(), p_keys.length(), p_with);
}

String String::replace_chars(const char *p_keys, char32_t p_with) const {
	return ustring_search::_replace_chars_common(*this, p_keys, (int)strlen(p_keys), p_with);
}

String String::remove_char(char32_t p_what) const {
	if (p_what == 0) {
		return *this;
	}
	return ustring_ops::rewrite_matching(*this, [p_what](char32_t c) { return c == p_what; }, 0);
}

String String::remove_chars(const String &p_chars) const {
	return ustring_search::remove_chars_common(*this, p_chars.get_data(), p_chars.length());
}

String String::remove_chars(const char *p_chars) const {
	return ustring_search::remove_chars_common(*this, p_chars, (int)strlen(p_chars));
}

// ---------------------------------------------------------------------------
// Splitting, slicing and joining

Vector<String> String::split(const String &p_splitter, bool p_allow_empty, int p_maxsplit) const {
	return ustring_search::split_common(*this, p_splitter.get_data(), p_splitter.length(), p_allow_empty, p_maxsplit);
}

Vector<String> String::split(const char *p_splitter, bool p_allow_empty, int p_maxsplit) const {
	return ustring_search::split_common(*this, p_splitter, (int)strlen(p_splitter), p_allow_empty, p_maxsplit);
}

Vector<String> String::rsplit(const String &p_splitter, bool p_allow_empty, int p_maxsplit) const {
	return ustring_search::rsplit_common(*this, p_splitter, p_allow_empty, p_maxsplit);
}

Vector<String> String::rsplit(const char *p_splitter, bool p_allow_empty, int p_maxsplit) const {
	return ustring_search::rsplit_common(*this, String(p_splitter), p_allow_empty, p_maxsplit);
}

Vector<String> String::split_spaces(int p_maxsplit) const {
	Vector<String> ret;
	const int len = length();
	if (len == 0) {
		return ret;
	}
	const char32_t *src = get_data();
	int from = 0;
	bool inside = false;
	// The terminator at index len counts as white space and ends the last word.
	for (int i = 0; i <= len; i++) {
		const bool space = src[i] <= 32;
		if (!space && !inside) {
			inside = true;
			from = i;
		} else if (space && inside) {
			if (p_maxsplit != 0 && ret.size() == p_maxsplit) {
				ret.push_back(substr(from));
				break;
			}
			ret.push_back(substr(from, i - from));
			inside = false;
		}
	}
	return ret;
}

String String::get_slice(const String &p_splitter, int p_slice) const {
	return ustring_search::get_slice_common(*this, p_splitter.get_data(), p_splitter.length(), p_slice);
}

String String::get_slice(const char *p_splitter, int p_slice) const {
	return ustring_search::get_slice_common(*this, p_splitter, (int)strlen(p_splitter), p_slice);
}

String String::get_slicec(char32_t p_splitter, int p_slice) const {
	const int len = length();
	if (len == 0 || p_slice < 0) {
		return String();
	}
	const char32_t *src = get_data();
	int from = 0;
	int index = 0;
	for (int i = 0; i <= len; i++) {
		if (i == len || src[i] == p_splitter) {
			if (index == p_slice) {
				return substr(from, i - from);
			}
			index++;
			from = i + 1;
		}
	}
	return String();
}

String String::join(const Vector<String> &p_parts) const {
	const int64_t count = p_parts.size();
	if (count == 0) {
		return String();
	}
	if (count == 1) {
		return p_parts[0];
	}
	const int sep_len = length();
	int64_t total = (count - 1) * sep_len;
	for (const String &part : p_parts) {
		total += part.length();
	}
	String out;
	char32_t *w = ustring_ops::alloc(out, total);
	if (w == nullptr) {
		return String();
	}
	for (int64_t i = 0; i < count; i++) {
		if (i > 0) {
			memcpy(w, get_data(), (size_t)sep_len * sizeof(char32_t));
			w += sep_len;
		}
		const String &part = p_parts[i];
		memcpy(w, part.get_data(), (size_t)part.length() * sizeof(char32_t));
		w += part.length();
	}
	return out;
}

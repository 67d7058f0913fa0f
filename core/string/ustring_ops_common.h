#pragma once

// Small helpers shared by the String operation files (search, paths, case,
// escapes). Included only by those .cpp files.

#include "core/string/char_utils.h"
#include "core/string/ustring.h"

#include <cstring>

namespace ustring_ops {

// Gives the empty `r_result` a buffer of `p_length` code points plus the
// terminator, which is written, and returns where to write the code points.
// Returns null for a length of 0 (the String stays without a buffer) and when
// the buffer cannot be had (the size limit reports its own error).
inline char32_t *alloc(String &r_result, int64_t p_length) {
	if (p_length <= 0 || r_result.resize(p_length + 1) != OK) {
		return nullptr;
	}
	char32_t *w = r_result.ptrw();
	w[p_length] = 0;
	return w;
}

// Cuts a String built by alloc() down to its first `p_length` code points.
inline void shrink(String &r_result, int p_length) {
	if (p_length <= 0) {
		r_result = String();
		return;
	}
	r_result.resize(p_length + 1);
	r_result.ptrw()[p_length] = 0;
}

// A C-string byte read as a code point (Latin-1), or a code point as it is.
_FORCE_INLINE_ char32_t code_point(char p_c) {
	return (char32_t)(uint8_t)p_c;
}
_FORCE_INLINE_ char32_t code_point(char32_t p_c) {
	return p_c;
}

// The String with every code point for which `p_matches` holds replaced by
// `p_with`, or dropped when `p_with` is 0. Nothing matching gives the String
// itself; otherwise the result is allocated once (and shrunk once after
// dropping).
template <typename P>
String rewrite_matching(const String &p_this, P p_matches, char32_t p_with) {
	const int len = p_this.length();
	const char32_t *src = p_this.get_data();
	int first = 0;
	while (first < len && !p_matches(src[first])) {
		first++;
	}
	if (first == len) {
		return p_this;
	}
	String out;
	char32_t *w = alloc(out, len);
	if (w == nullptr) {
		return p_this;
	}
	memcpy(w, src, (size_t)first * sizeof(char32_t));
	int written = first;
	for (int i = first; i < len; i++) {
		if (!p_matches(src[i])) {
			w[written++] = src[i];
		} else if (p_with != 0) {
			w[written++] = p_with;
		}
	}
	if (written < len) {
		shrink(out, written);
	}
	return out;
}

} // namespace ustring_ops

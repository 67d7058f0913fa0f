#include "core/string/ustring.h"

// String orderings (exact, case-insensitive, natural and file-name orders)
// and case conversion.

namespace ustring_compare {

// Exact order (unsigned code points) or, with `p_nocase`, the order of the
// code points through the upper-case map, compared as signed values.
static signed char plain(const String &p_a, const String &p_b, bool p_nocase) {
	if (p_a.is_empty()) {
		return p_b.is_empty() ? 0 : -1;
	}
	if (p_b.is_empty()) {
		return 1;
	}
	const char32_t *l = p_a.ptr();
	const char32_t *r = p_b.ptr();
	while (true) {
		if (*l == 0 || *r == 0) {
			return *l == *r ? 0 : (*l == 0 ? -1 : 1);
		}
		if (p_nocase) {
			const int32_t lu = (int32_t)unicode_to_upper(*l);
			const int32_t ru = (int32_t)unicode_to_upper(*r);
			if (lu != ru) {
				return lu < ru ? -1 : 1;
			}
		} else if (*l != *r) {
			return (uint32_t)*l < (uint32_t)*r ? -1 : 1;
		}
		l++;
		r++;
	}
}

// Natural order from the given positions: leading periods first, then runs of
// digits compared as numbers and other code points one by one.
static signed char natural(const char32_t *p_a, const char32_t *p_b, bool p_nocase) {
	const char32_t *a = p_a;
	const char32_t *b = p_b;

	while (*a == '.' || *b == '.') {
		if (*a != '.') {
			return 1;
		}
		if (*b != '.') {
			return -1;
		}
		a++;
		b++;
		if (!*b) {
			return 1;
		}
		if (!*a) {
			return -1;
		}
	}

	while (true) {
		if (!*a) {
			return *b ? -1 : 0;
		}
		if (!*b) {
			return 1;
		}
		const bool da = is_digit(*a);
		const bool db = is_digit(*b);
		if (da != db) {
			return da ? -1 : 1;
		}
		if (da) {
			const char32_t *a_end = a;
			while (is_digit(*a_end)) {
				a_end++;
			}
			const char32_t *b_end = b;
			while (is_digit(*b_end)) {
				b_end++;
			}
			while (a < a_end && *a == '0') {
				a++;
			}
			while (b < b_end && *b == '0') {
				b++;
			}
			if (a_end - a != b_end - b) {
				return a_end - a < b_end - b ? -1 : 1;
			}
			for (; a < a_end; a++, b++) {
				if (*a != *b) {
					return *a < *b ? -1 : 1;
				}
			}
			continue;
		}
		if (p_nocase) {
			const int32_t au = (int32_t)unicode_to_upper(*a);
			const int32_t bu = (int32_t)unicode_to_upper(*b);
			if (au != bu) {
				return au < bu ? -1 : 1;
			}
		} else if (*a != *b) {
			return (uint32_t)*a < (uint32_t)*b ? -1 : 1;
		}
		a++;
		b++;
	}
}

// File-name order: leading underscores sort after periods and before
// anything else, then the natural order.
static signed char file(const char32_t *p_a, const char32_t *p_b, bool p_nocase) {
	const char32_t *a = p_a;
	const char32_t *b = p_b;
	while ((*a == '_' && *b) || (*a && *b == '_')) {
		if (*a != '_') {
			return *a == '.' ? -1 : 1;
		}
		if (*b != '_') {
			return *b == '.' ? 1 : -1;
		}
		a++;
		b++;
	}
	return natural(a, b, p_nocase);
}

// A new String of the same length with every code point mapped.
template <char32_t (*MAP)(char32_t)>
static String map_code_points(const String &p_str) {
	if (p_str.is_empty()) {
		return p_str;
	}
	String res;
	if (res.resize(p_str.size()) != OK) {
		return p_str;
	}
	const char32_t *src = p_str.ptr();
	char32_t *dst = res.ptrw();
	const int len = p_str.length();
	for (int i = 0; i < len; i++) {
		dst[i] = MAP(src[i]);
	}
	dst[len] = 0;
	return res;
}

} // namespace ustring_compare

signed char String::casecmp_to(const String &p_str) const {
	return ustring_compare::plain(*this, p_str, false);
}

signed char String::nocasecmp_to(const String &p_str) const {
	return ustring_compare::plain(*this, p_str, true);
}

signed char String::naturalcasecmp_to(const String &p_str) const {
	return ustring_compare::natural(get_data(), p_str.get_data(), false);
}

signed char String::naturalnocasecmp_to(const String &p_str) const {
	return ustring_compare::natural(get_data(), p_str.get_data(), true);
}

signed char String::filecasecmp_to(const String &p_str) const {
	return ustring_compare::file(get_data(), p_str.get_data(), false);
}

signed char String::filenocasecmp_to(const String &p_str) const {
	return ustring_compare::file(get_data(), p_str.get_data(), true);
}

String String::to_upper() const {
	return ustring_compare::map_code_points<unicode_to_upper>(*this);
}

String String::to_lower() const {
	return ustring_compare::map_code_points<unicode_to_lower>(*this);
}

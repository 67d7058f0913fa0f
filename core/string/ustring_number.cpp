// String number conversion: parsing integers and decimal numbers, validity
// tests, and writing numbers as text.

#include "core/string/ustring.h"

#include "core/string/grisu2.h"
#include "core/variant/variant.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace ustring_number {

constexpr int MAX_DECIMALS = 32;
// Text of String::num: at most NUM_BUFFER_SIZE - 1 characters.
constexpr int NUM_BUFFER_SIZE = 325;
// Above this, one more decimal digit may overflow a signed 64-bit value.
constexpr uint64_t INT64_TENTH = 922337203685477580ULL;

_FORCE_INLINE_ bool is_dec_digit(char32_t c) {
	return c >= '0' && c <= '9';
}

_FORCE_INLINE_ char32_t ascii_lower(char32_t c) {
	return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Whether adding decimal digit `p_digit` to `p_value` passes the 64-bit range
// of a number of the given sign.
_FORCE_INLINE_ bool decimal_overflows(uint64_t p_value, char32_t p_digit, bool p_positive) {
	return p_value > INT64_TENTH || (p_value == INT64_TENTH && p_digit > (p_positive ? '7' : '8'));
}

_FORCE_INLINE_ int64_t apply_sign(uint64_t p_value, bool p_positive) {
	return p_positive ? (int64_t)p_value : (int64_t)(0 - p_value);
}

// The digits of `p_string` before `p_to`: every "-" before the first nonzero
// digit flips the sign, anything that is not a digit is skipped.
int64_t _to_int(const String &p_string, int p_to) {
	const char32_t *str = p_string.get_data();
	uint64_t integer = 0;
	int digits = 0;
	bool positive = true;
	for (int i = 0; i < p_to; i++) {
		const char32_t c = str[i];
		if (is_dec_digit(c)) {
			// Fewer than 18 digits cannot reach the limit.
			const bool overflow = digits >= 18 && decimal_overflows(integer, c, positive);
			ERR_FAIL_COND_V_MSG(overflow, positive ? 9223372036854775807LL : (-9223372036854775807LL-1), "Cannot represent " + p_string + " as a 64-bit signed integer, since the value is " + (positive ? "too large." : "too small."));
			integer = integer * 10 + (c - '0');
			digits++;
		} else if (c == '-' && integer == 0) {
			positive = !positive;
		}
	}
	return apply_sign(integer, positive);
}

// Where the digits of a validity test start: after a leading "+" or "-",
// which is skipped only when something follows it.
int digits_start(const String &p_string) {
	const char32_t first = p_string[0];
	return (p_string.length() > 1 && (first == '+' || first == '-')) ? 1 : 0;
}

// The outcome of reading a hexadecimal or binary String.
struct RadixParse {
	int64_t value = 0;
	bool positive = true;
	bool overflow = false;
	// The first code point that is no digit of the radix, or 0.
	char32_t bad_digit = 0;
};

// Reads an optional "-", an optional "0x" or "0b" prefix (either case, only
// when the String has at least three code points) and digits of radix
// 2^p_bits, stopping at the first bad digit or at overflow.
RadixParse parse_radix(const String &p_string, int p_bits) {
	RadixParse result;
	if (p_string.is_empty()) {
		return result;
	}
	const char32_t prefix = p_bits == 4 ? 'x' : 'b';
	// 2^63 divided by the radix: the one magnitude a negative number may
	// reach it from is this limit followed by a "0".
	const uint64_t limit = uint64_t(1) << (63 - p_bits);
	const char32_t *s = p_string.get_data();
	if (*s == '-') {
		result.positive = false;
		s++;
	}
	if (p_string.length() > 2 && s[0] == '0' && ascii_lower(s[1]) == prefix) {
		s += 2;
	}
	uint64_t v = 0;
	for (; *s; s++) {
		const char32_t c = ascii_lower(*s);
		uint64_t digit;
		if (is_dec_digit(c) && (p_bits == 4 || c <= '1')) {
			digit = c - '0';
		} else if (p_bits == 4 && c >= 'a' && c <= 'f') {
			digit = c - 'a' + 10;
		} else {
			result.bad_digit = *s;
			return result;
		}
		const bool overflow = (!result.positive && v == limit) ? c != '0' : v >= limit;
		if (overflow) {
			result.overflow = true;
			return result;
		}
		v = (v << p_bits) + digit;
	}
	result.value = apply_sign(v, result.positive);
	return result;
}

// Rounding boundaries of String::num's automatic decimals: 14 (6 for
// single precision) less the decimal magnitude above 10.
int auto_decimals(double p_abs, int p_digits) {
	return p_abs > 10 ? p_digits - (int)std::floor(std::log10(p_abs)) : p_digits;
}

// The text of a finite value from one of the Grisu2 writers.
template <typename T>
String scientific_text(T p_num, int (*p_format)(T, char *)) {
	char buf[GRISU2_BUFFER_SIZE];
	const int len = p_format(p_num, buf);
	String s;
	s.append_ascii(buf, len);
	return s;
}

// Walks the pieces of a number split: cut at each occurrence of the
// delimiter (an empty one is never found), empty pieces only when allowed.
// Calls p_piece(from, end) for each piece.
template <typename F>
void for_each_number_piece(const String &p_string, const String &p_splitter, bool p_allow_empty, F p_piece) {
	const int len = p_string.length();
	int from = 0;
	while (true) {
		int end = p_splitter.is_empty() ? -1 : p_string.find(p_splitter, from);
		if (end < 0) {
			end = len;
		}
		if (p_allow_empty || end > from) {
			p_piece(from, end);
		}
		if (end == len) {
			break;
		}
		from = end + p_splitter.length();
	}
}

// The digits of `p_magnitude` in base `p_base` (2 to 36), after a "-" when
// negative; allocated once at the final length.
String integer_text(uint64_t p_magnitude, int p_base, bool p_capitalize, bool p_negative) {
	const uint64_t base = (uint64_t)p_base;
	int digits = 1;
	for (uint64_t n = p_magnitude / base; n != 0; n /= base) {
		digits++;
	}
	const int chars = digits + (p_negative ? 1 : 0);
	String s;
	s.resize(chars + 1);
	char32_t *c = s.ptrw();
	c[chars] = 0;
	const char32_t letter = p_capitalize ? 'A' : 'a';
	uint64_t n = p_magnitude;
	for (int i = chars - 1; i >= chars - digits; i--) {
		const int k = (int)(n % base);
		c[i] = k < 10 ? (char32_t)('0' + k) : (char32_t)(letter + k - 10);
		n /= base;
	}
	if (p_negative) {
		c[0] = '-';
	}
	return s;
}

// The text of a real value: integral values within the 64-bit range as
// integers (with ".0" when trailing), others with the automatic decimals
// for `p_digits` significant digits (14 for doubles, 6 for floats, the
// magnitude computed in the value's own precision).
template <typename T>
String real_text(T p_num, bool p_trailing, int p_digits) {
	if (!std::isfinite(p_num)) {
		return String::num((double)p_num, 0);
	}
	const T abs_num = std::fabs(p_num);
	if (p_num == std::trunc(p_num) && abs_num < (T)9223372036854775808.0) {
		String s = String::num_int64((int64_t)p_num);
		if (p_trailing) {
			s += ".0";
		}
		return s;
	}
	const int decimals = abs_num > 10 ? p_digits - (int)std::floor(std::log10(abs_num)) : p_digits;
	return String::num((double)p_num, decimals);
}

} // namespace ustring_number

int64_t String::to_int() const {
	if (is_empty()) {
		return 0;
	}
	int to = find_char('.');
	if (to < 0) {
		to = length();
	}
	return ustring_number::_to_int(*this, to);
}

int64_t String::to_int(const char32_t *p_str, int p_len) {
	if (p_len == 0 || !p_str[0]) {
		return 0;
	}
	uint64_t integer = 0;
	int sign = 1;
	bool reading_number = false;
	const char32_t *str = p_str;
	const char32_t *limit = p_len < 0 ? nullptr : p_str + p_len;
	while (str != limit && *str) {
		const char32_t c = *str++;
		if (!reading_number) {
			if (c == '-') {
				sign = -1;
				reading_number = true;
				continue;
			}
			if (c == '+') {
				reading_number = true;
				continue;
			}
			if (!ustring_number::is_dec_digit(c)) {
				continue;
			}
			reading_number = true;
		}
		if (!ustring_number::is_dec_digit(c)) {
			break;
		}
		if (ustring_number::decimal_overflows(integer, c, sign == 1)) {
			// The text read: up to the zero code point or the length.
			int n = 0;
			while ((p_len < 0 || n < p_len) && p_str[n]) {
				n++;
			}
			String text;
			text.append_span_unchecked(p_str, n);
			ERR_FAIL_V_MSG(sign == 1 ? 9223372036854775807LL : (-9223372036854775807LL-1), "Cannot represent " + text + " as a 64-bit signed integer, since the value is " + (sign == 1 ? "too large." : "too small."));
		}
		integer = integer * 10 + (c - '0');
	}
	return ustring_number::apply_sign(integer, sign == 1);
}

double String::to_float() const {
	if (is_empty()) {
		return 0;
	}
	return built_in_strtod(get_data());
}

int64_t String::hex_to_int() const {
	const ustring_number::RadixParse parse = ustring_number::parse_radix(*this, 4);
	if (parse.bad_digit) {
		ERR_FAIL_V_MSG(0, vformat("Invalid hexadecimal notation character \"%c\" (U+%04X) in string \"%s\".", parse.bad_digit, static_cast<int32_t>(parse.bad_digit), *this));
	}
	const bool overflow = parse.overflow;
	const int sign = parse.positive ? 1 : -1;
	ERR_FAIL_COND_V_MSG(overflow, sign == 1 ? 9223372036854775807LL : (-9223372036854775807LL-1), "Cannot represent " + *this + " as a 64-bit signed integer, since the value is " + (sign == 1 ? "too large." : "too small."));
	return parse.value;
}

int64_t String::bin_to_int() const {
	const ustring_number::RadixParse parse = ustring_number::parse_radix(*this, 1);
	if (parse.bad_digit) {
		return 0;
	}
	const bool overflow = parse.overflow;
	const int sign = parse.positive ? 1 : -1;
	ERR_FAIL_COND_V_MSG(overflow, sign == 1 ? 9223372036854775807LL : (-9223372036854775807LL-1), "Cannot represent " + *this + " as a 64-bit signed integer, since the value is " + (sign == 1 ? "too large." : "too small."));
	return parse.value;
}

bool String::is_valid_int() const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *s = get_data();
	for (int i = ustring_number::digits_start(*this); i < len; i++) {
		if (!ustring_number::is_dec_digit(s[i])) {
			return false;
		}
	}
	return true;
}

bool String::is_valid_float() const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *s = get_data();
	int from = 0;
	if (s[0] == '+' || s[0] == '-') {
		from++;
	}
	bool exponent_found = false;
	bool period_found = false;
	bool sign_found = false;
	bool exponent_values_found = false;
	bool numbers_found = false;
	for (int i = from; i < len; i++) {
		const char32_t c = s[i];
		if (ustring_number::is_dec_digit(c)) {
			if (exponent_found) {
				exponent_values_found = true;
			} else {
				numbers_found = true;
			}
		} else if (numbers_found && !exponent_found && (c == 'e' || c == 'E')) {
			exponent_found = true;
		} else if (!period_found && !exponent_found && c == '.') {
			period_found = true;
		} else if ((c == '-' || c == '+') && exponent_found && !exponent_values_found && !sign_found) {
			sign_found = true;
		} else {
			return false;
		}
	}
	return numbers_found;
}

bool String::is_valid_hex_number(bool p_with_prefix) const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *s = get_data();
	int from = ustring_number::digits_start(*this);
	if (p_with_prefix) {
		if (len < 3 || s[from] != '0' || s[from + 1] != 'x') {
			return false;
		}
		from += 2;
	}
	if (from == len) {
		return false;
	}
	for (int i = from; i < len; i++) {
		const char32_t c = s[i];
		if (!(ustring_number::is_dec_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
			return false;
		}
	}
	return true;
}

double built_in_strtod(const char32_t *p_string, const char32_t **r_end) {
	// 10^(2^i): the exponent is applied one set bit at a time.
	static const double powers_of_10[] = { 10., 100., 1.0e4, 1.0e8, 1.0e16, 1.0e32, 1.0e64, 1.0e128, 1.0e256 };
	constexpr int MAX_EXPONENT = 511;
	constexpr int MAX_MANTISSA_DIGITS = 18;

	bool negative = false;
	double fraction;
	const char32_t *p = p_string;

	while (*p == ' ' || *p == '\t' || *p == '\n') {
		p++;
	}
	if (*p == '-') {
		negative = true;
		p++;
	} else if (*p == '+') {
		p++;
	}

	// Mantissa: digits and at most one point.
	int dec_pt = -1;
	int mant_size = 0;
	for (;; mant_size++) {
		const char32_t c = *p;
		if (!ustring_number::is_dec_digit(c)) {
			if (c != '.' || dec_pt >= 0) {
				break;
			}
			dec_pt = mant_size;
		}
		p++;
	}
	const char32_t *exp_start = p;
	p -= mant_size;
	if (dec_pt < 0) {
		dec_pt = mant_size;
	} else {
		mant_size--; // The point is not a digit.
	}

	int frac_exp;
	if (mant_size > MAX_MANTISSA_DIGITS) {
		// Digits past the 18th are dropped, not rounded.
		frac_exp = dec_pt - MAX_MANTISSA_DIGITS;
		mant_size = MAX_MANTISSA_DIGITS;
	} else {
		frac_exp = dec_pt - mant_size;
	}

	if (mant_size == 0) {
		fraction = 0.0;
		p = p_string;
	} else {
		// Collect the digits in two 9-digit integers.
		uint32_t frac1 = 0;
		for (; mant_size > 9; mant_size--) {
			char32_t c = *p++;
			if (c == '.') {
				c = *p++;
			}
			frac1 = 10 * frac1 + (c - '0');
		}
		uint32_t frac2 = 0;
		for (; mant_size > 0; mant_size--) {
			char32_t c = *p++;
			if (c == '.') {
				c = *p++;
			}
			frac2 = 10 * frac2 + (c - '0');
		}
		fraction = (1.0e9 * frac1) + frac2;

		// Exponent: "e" or "E", an optional sign and at least one digit.
		p = exp_start;
		int exp = 0;
		bool exp_negative = false;
		if (*p == 'E' || *p == 'e') {
			const char32_t *q = p + 1;
			if (*q == '-') {
				exp_negative = true;
				q++;
			} else if (*q == '+') {
				q++;
			}
			if (ustring_number::is_dec_digit(*q)) {
				while (ustring_number::is_dec_digit(*q)) {
					// Anything past the clamp is clamped anyway; stop growing
					// before the int could overflow.
					if (exp < 100000) {
						exp = exp * 10 + (*q - '0');
					}
					q++;
				}
				p = q;
			} else {
				exp_negative = false;
			}
		}
		exp = exp_negative ? frac_exp - exp : frac_exp + exp;

		bool divide = false;
		if (exp < 0) {
			divide = true;
			exp = -exp;
		}
		if (exp > MAX_EXPONENT) {
			WARN_PRINT("Exponent too high");
			exp = MAX_EXPONENT;
		}
		double dbl_exp = 1.0;
		for (const double *d = powers_of_10; exp != 0; exp >>= 1, d++) {
			if (exp & 1) {
				dbl_exp *= *d;
			}
		}
		if (divide) {
			fraction /= dbl_exp;
		} else {
			fraction *= dbl_exp;
		}
	}

	if (r_end) {
		*r_end = p;
	}
	return negative ? -fraction : fraction;
}

String String::num(double p_num, int p_decimals) {
	if (std::isnan(p_num)) {
		return "nan";
	}
	if (std::isinf(p_num)) {
		return std::signbit(p_num) ? "-inf" : "inf";
	}
	if (p_decimals < 0) {
		p_decimals = ustring_number::auto_decimals(std::fabs(p_num), 14);
	}

	char fmt[8];
	if (p_decimals < 0) {
		// Past 1e15 the value is printed with the C library's default six decimals.
		memcpy(fmt, "%lf", 4);
	} else {
		if (p_decimals > ustring_number::MAX_DECIMALS) {
			p_decimals = ustring_number::MAX_DECIMALS;
		}
		snprintf(fmt, sizeof(fmt), "%%.%dlf", p_decimals);
	}

	char buf[ustring_number::NUM_BUFFER_SIZE];
	snprintf(buf, sizeof(buf), fmt, p_num);
	int len = (int)strlen(buf);

	if (memchr(buf, '.', len)) {
		// Drop trailing zeros, keeping one digit after the point.
		while (len > 0 && buf[len - 1] == '0') {
			len--;
		}
		if (buf[len - 1] == '.') {
			len++;
		}
	}

	String ret;
	ret.append_latin1(buf, len);
	return ret;
}

String String::num_real(double p_num, bool p_trailing) {
	return ustring_number::real_text(p_num, p_trailing, 14);
}

String String::num_real(float p_num, bool p_trailing) {
	return ustring_number::real_text(p_num, p_trailing, 6);
}

String String::num_int64(int64_t p_num, int p_base, bool p_capitalize_hex) {
	ERR_FAIL_COND_V_MSG(p_base < 2 || p_base > 36, "", "Cannot convert to base " + num_int64(p_base) + ", since the value is " + (p_base < 2 ? "less than 2." : "greater than 36."));
	// The magnitude as unsigned: INT64_MIN needs no special case.
	const bool negative = p_num < 0;
	return ustring_number::integer_text(negative ? 0 - (uint64_t)p_num : (uint64_t)p_num, p_base, p_capitalize_hex, negative);
}

String String::num_uint64(uint64_t p_num, int p_base, bool p_capitalize_hex) {
	ERR_FAIL_COND_V_MSG(p_base < 2 || p_base > 36, "", "Cannot convert to base " + num_int64(p_base) + ", since the value is " + (p_base < 2 ? "less than 2." : "greater than 36."));
	return ustring_number::integer_text(p_num, p_base, p_capitalize_hex, false);
}

String String::num_scientific(double p_num) {
	if (!std::isfinite(p_num)) {
		return num(p_num, 0);
	}
	return ustring_number::scientific_text(p_num, grisu2_format_double);
}

String String::num_scientific(float p_num) {
	if (!std::isfinite(p_num)) {
		return num((double)p_num, 0);
	}
	return ustring_number::scientific_text(p_num, grisu2_format_float);
}

Vector<double> String::split_floats(const String &p_splitter, bool p_allow_empty) const {
	Vector<double> ret;
	if (is_empty()) {
		return ret;
	}
	const char32_t *s = get_data();
	// Pieces are parsed from a scratch copy whose code point at the piece's
	// end is zeroed for the parse.
	String scratch = *this;
	char32_t *w = scratch.ptrw();
	ustring_number::for_each_number_piece(*this, p_splitter, p_allow_empty, [&](int p_from, int p_end) {
		w[p_end] = 0;
		ret.push_back(built_in_strtod(w + p_from));
		w[p_end] = s[p_end];
	});
	return ret;
}

Vector<int32_t> String::split_integers(const String &p_splitter, bool p_allow_empty) const {
	Vector<int32_t> ret;
	if (is_empty()) {
		return ret;
	}
	const char32_t *s = get_data();
	ustring_number::for_each_number_piece(*this, p_splitter, p_allow_empty, [&](int p_from, int p_end) {
		ret.push_back((int32_t)to_int(s + p_from, p_end - p_from));
	});
	return ret;
}

Vector<float> String::split_floats_mk(const Vector<String> &p_splitters) const {
	Vector<float> ret;
	const int len = length();
	const char32_t *s = get_data();
	String scratch = *this;
	char32_t *w = len ? scratch.ptrw() : nullptr;
	int from = 0;
	while (true) {
		// The nearest delimiter; at equal positions the first in the list wins.
		int end = -1;
		int splitter_len = 0;
		for (const String &splitter : p_splitters) {
			if (splitter.is_empty()) {
				continue;
			}
			const int pos = find(splitter, from);
			if (pos >= 0 && (end < 0 || pos < end)) {
				end = pos;
				splitter_len = splitter.length();
			}
		}
		if (end < 0) {
			end = len;
		}
		double value = 0;
		if (w) {
			w[end] = 0;
			value = built_in_strtod(w + from);
			w[end] = s[end];
		}
		ret.push_back((float)value);
		if (end == len) {
			break;
		}
		from = end + splitter_len;
	}
	return ret;
}

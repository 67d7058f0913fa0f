#include "core/string/ustring.h"

#include <cstdio>
#include <cstring>

// String conversions to and from UTF-8, UTF-16, ASCII/Latin-1 and
// hexadecimal text.
//
// Decoders never fail as a whole: every bad unit is reported at once (one
// line each) and replaced, and the result code tells the caller. Encoders
// size their output exactly in a first pass and allocate once.

namespace ustring_encoding {

// Reports a message built from a printf format with up to four hex values.
static void report(bool p_replaced, const char *p_format, uint32_t p_a, uint32_t p_b = 0, uint32_t p_c = 0, uint32_t p_d = 0) {
	char buf[128];
	snprintf(buf, sizeof(buf), p_format, p_a, p_b, p_c, p_d);
	report_unicode_error(String(buf), p_replaced);
}

// The bytes as lower-case hex numbers separated by spaces, after a prefix.
static String hex_sequence(const uint8_t *p_bytes, int p_count, const char *p_prefix = "") {
	char buf[64];
	int n = snprintf(buf, sizeof(buf), "%s", p_prefix);
	for (int i = 0; i < p_count; i++) {
		n += snprintf(buf + n, sizeof(buf) - n, i ? " %x" : "%x", p_bytes[i]);
	}
	return String(buf);
}

static _FORCE_INLINE_ bool is_continuation(uint8_t p_byte) {
	return (p_byte & 0xC0) == 0x80;
}

} // namespace ustring_encoding

// ---------------------------------------------------------------------------
// UTF-8

Error String::append_utf8(const char *p_utf8, int p_len) {
	using namespace ustring_encoding;
	if (!p_utf8) {
		return ERR_INVALID_DATA;
	}
	const uint8_t *src = (const uint8_t *)p_utf8;

	// Byte-order mark. With a negative length the first three bytes are only
	// read when the ones before them are not zero.
	if (p_len < 0 || p_len >= 3) {
		if (src[0] == 0xEF && src[1] == 0xBB && src[2] == 0xBF) {
			src += 3;
			if (p_len >= 0) {
				p_len -= 3;
			}
		}
	}
	if (p_len < 0) {
		const size_t len = strlen((const char *)src);
		ERR_FAIL_COND_V_MSG(len > (size_t)INT32_MAX, ERR_OUT_OF_MEMORY, "String size exceeds the 32-bit limit.");
		p_len = (int)len;
	}

	const int old_len = length();
	ERR_FAIL_COND_V_MSG((int64_t)old_len + p_len + 1 > INT32_MAX, ERR_OUT_OF_MEMORY, "String size exceeds the 32-bit limit.");
	if (resize(old_len + p_len + 1) != OK) {
		return ERR_OUT_OF_MEMORY;
	}
	char32_t *dst = ptrw() + old_len;
	char32_t *const dst_start = dst;

	// Bytes at or past the end read as 0, so the look-ahead never leaves the input.
	const int end = p_len;
	auto at = [src, end](int p_pos) -> uint8_t { return p_pos < end ? src[p_pos] : 0; };

	bool had_error = false;
	int pos = 0;
	while (pos < end) {
		const uint8_t b = src[pos];
		if (b < 0x80) {
			if (b == 0) {
				break;
			}
			*dst++ = b;
			pos++;
			// After an ASCII byte, take runs of ASCII eight bytes at a time:
			// no byte with the high bit set and no zero byte (which ends the text).
			while (end - pos >= 8) {
				uint64_t v;
				memcpy(&v, src + pos, 8);
				const uint64_t has_zero = (v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL;
				if ((v & 0x8080808080808080ULL) | has_zero) {
					break;
				}
				for (int k = 0; k < 8; k++) {
					dst[k] = src[pos + k];
				}
				dst += 8;
				pos += 8;
			}
			continue;
		}

		if (b >= 0xC0 && b <= 0xDF) {
			if (pos + 1 >= end) {
				report(true, "Missing %x UTF-8 continuation byte", b);
			} else {
				const uint8_t c = src[pos + 1];
				if (!is_continuation(c)) {
					report(false, "Byte %x is not a correct continuation byte after %x", c, b);
				} else if (b < 0xC2) {
					report(false, "Overlong encoding (%x %x)", b, c);
				} else {
					*dst++ = ((b & 0x1F) << 6) | (c & 0x3F);
					pos += 2;
					continue;
				}
			}
			had_error = true;
			*dst++ = 0xFFFD;
			pos++;
			continue;
		}

		if (b >= 0xE0 && b <= 0xF7) {
			// Three- and four-byte forms. The second byte's range excludes
			// overlong forms, surrogates and values above U+10FFFF after F4.
			const int need = b < 0xF0 ? 3 : 4;
			uint8_t lo = 0x80;
			uint8_t hi = 0xBF;
			if (b == 0xE0) {
				lo = 0xA0;
			} else if (b == 0xED) {
				hi = 0x9F;
			} else if (b == 0xF0) {
				lo = 0x90;
			} else if (b == 0xF4) {
				hi = 0x8F;
			}
			uint8_t seq[4] = { b, 0, 0, 0 };
			uint32_t v = b & (need == 3 ? 0x0F : 0x07);
			int consumed = 1;
			bool ok = true;
			for (int k = 1; k < need; k++) {
				const uint8_t c = at(pos + k);
				if (c == 0) {
					report_unicode_error(String("Missing ") + hex_sequence(seq, k) + " UTF-8 continuation byte", true);
				} else if (k == 1 ? (c < lo || c > hi) : !is_continuation(c)) {
					report_unicode_error(hex_sequence(&c, 1, "Byte ") + " is not a correct continuation byte after " + hex_sequence(seq, k), false);
					consumed = k;
				} else {
					seq[k] = c;
					v = (v << 6) | (c & 0x3F);
					continue;
				}
				ok = false;
				break;
			}
			if (ok && v < 0x110000) {
				*dst++ = v;
				pos += need;
				continue;
			}
			if (ok) {
				char buf[64];
				snprintf(buf, sizeof(buf), "Invalid unicode codepoint (%u)", v);
				report_unicode_error(String(buf), true);
			}
			had_error = true;
			*dst++ = 0xFFFD;
			pos += consumed;
			continue;
		}

		// Continuation byte out of place, or F8..FF.
		report(true, "Invalid UTF-8 leading byte (%x)", b);
		had_error = true;
		*dst++ = 0xFFFD;
		pos++;
	}

	const int written = (int)(dst - dst_start);
	*dst = 0;
	resize(old_len + written + 1);
	return had_error ? ERR_INVALID_DATA : OK;
}

CharString String::utf8() const {
	using namespace ustring_encoding;
	const int len = length();
	if (len == 0) {
		return CharString();
	}
	const char32_t *src = ptr();

	int64_t total = 0;
	for (int i = 0; i < len; i++) {
		const uint32_t c = src[i];
		if (c < 0x80) {
			total += 1;
		} else if (c < 0x800) {
			total += 2;
		} else if (c < 0x10000) {
			total += 3;
		} else if (c < 0x200000) {
			total += 4;
		} else if (c <= 0x3FFFFFF) {
			total += 5;
			report(false, "Invalid unicode codepoint (%x)", c);
		} else if (c <= 0x7FFFFFFF) {
			total += 6;
			report(false, "Invalid unicode codepoint (%x)", c);
		} else {
			total += 3;
			report(true, "Invalid unicode codepoint (%x), cannot represent as UTF-8", c);
		}
	}
	ERR_FAIL_COND_V_MSG(total + 1 > INT32_MAX, CharString(), "UTF-8 form exceeds the 32-bit size limit.");

	CharString res;
	if (res.resize((int)total + 1) != OK) {
		return CharString();
	}
	uint8_t *w = (uint8_t *)res.ptrw();
	for (int i = 0; i < len; i++) {
		const uint32_t c = src[i];
		if (c < 0x80) {
			*w++ = c;
		} else if (c < 0x800) {
			*w++ = 0xC0 | (c >> 6);
			*w++ = 0x80 | (c & 0x3F);
		} else if (c < 0x10000) {
			*w++ = 0xE0 | (c >> 12);
			*w++ = 0x80 | ((c >> 6) & 0x3F);
			*w++ = 0x80 | (c & 0x3F);
		} else if (c < 0x200000) {
			*w++ = 0xF0 | (c >> 18);
			*w++ = 0x80 | ((c >> 12) & 0x3F);
			*w++ = 0x80 | ((c >> 6) & 0x3F);
			*w++ = 0x80 | (c & 0x3F);
		} else if (c <= 0x3FFFFFF) {
			*w++ = 0xF8 | (c >> 24);
			*w++ = 0x80 | ((c >> 18) & 0x3F);
			*w++ = 0x80 | ((c >> 12) & 0x3F);
			*w++ = 0x80 | ((c >> 6) & 0x3F);
			*w++ = 0x80 | (c & 0x3F);
		} else if (c <= 0x7FFFFFFF) {
			*w++ = 0xFC | (c >> 30);
			*w++ = 0x80 | ((c >> 24) & 0x3F);
			*w++ = 0x80 | ((c >> 18) & 0x3F);
			*w++ = 0x80 | ((c >> 12) & 0x3F);
			*w++ = 0x80 | ((c >> 6) & 0x3F);
			*w++ = 0x80 | (c & 0x3F);
		} else {
			report(true, "Non scalar value (%x)", c);
			*w++ = 0xEF;
			*w++ = 0xBF;
			*w++ = 0xBD;
		}
	}
	*w = 0;
	return res;
}

String String::from_utf8(const char *p_utf8, int p_len) {
	String res;
	res.append_utf8(p_utf8, p_len);
	return res;
}

// ---------------------------------------------------------------------------
// UTF-16

Error String::append_utf16(const char16_t *p_utf16, int p_len, bool p_default_little_endian) {
	using namespace ustring_encoding;
	if (!p_utf16) {
		return ERR_INVALID_DATA;
	}
	const char16_t *src = p_utf16;
	// The host is little-endian: "swap" means the text is big-endian.
	bool swap = !p_default_little_endian;
	if (p_len != 0) {
		if (src[0] == 0xFEFF) {
			swap = false;
			src++;
			if (p_len > 0) {
				p_len--;
			}
		} else if (src[0] == 0xFFFE) {
			swap = true;
			src++;
			if (p_len > 0) {
				p_len--;
			}
		}
	}
	auto unit = [src, swap](int p_i) -> uint32_t {
		const char16_t u = src[p_i];
		return swap ? (uint32_t)(char16_t)((u << 8) | (u >> 8)) : (uint32_t)u;
	};
	auto is_lead = [](uint32_t u) { return (u & 0xFFFFFC00) == 0xD800; };
	auto is_trail = [](uint32_t u) { return (u & 0xFFFFFC00) == 0xDC00; };

	// Counting pass: units up to a zero unit or the length, minus pairs.
	bool had_error = false;
	int units = 0;
	int pairs = 0;
	uint32_t prev = 0;
	bool lead_waiting = false;
	for (int i = 0; p_len < 0 || i < p_len; i++) {
		const uint32_t u = unit(i);
		if (u == 0) {
			break;
		}
		ERR_FAIL_COND_V_MSG(units == INT32_MAX - 1, ERR_OUT_OF_MEMORY, "String size exceeds the 32-bit limit.");
		units++;
		if (is_trail(u)) {
			if (lead_waiting) {
				pairs++;
				lead_waiting = false;
			} else {
				report(false, "Unpaired trail surrogate (%x [lead?] %x)", prev, u);
				had_error = true;
			}
		} else if (is_lead(u)) {
			if (lead_waiting) {
				report(false, "Unpaired lead surrogate (%x [trail?] %x)", prev, u);
				had_error = true;
			}
			lead_waiting = true;
		} else {
			lead_waiting = false;
		}
		prev = u;
	}
	if (lead_waiting) {
		report(false, "Unpaired lead surrogate (%x [eol])", prev);
		had_error = true;
	}

	const int count = units - pairs;
	if (count == 0) {
		return had_error ? ERR_PARSE_ERROR : OK;
	}
	char32_t *dst = _prepare_append(count);
	if (!dst) {
		return ERR_OUT_OF_MEMORY;
	}
	for (int i = 0; i < units; i++) {
		const uint32_t u = unit(i);
		if (is_lead(u) && i + 1 < units && is_trail(unit(i + 1))) {
			*dst++ = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
			i++;
		} else {
			*dst++ = u;
		}
	}
	return had_error ? ERR_PARSE_ERROR : OK;
}

Char16String String::utf16() const {
	using namespace ustring_encoding;
	const int len = length();
	if (len == 0) {
		return Char16String();
	}
	const char32_t *src = ptr();
	int64_t total = 0;
	for (int i = 0; i < len; i++) {
		const uint32_t c = src[i];
		if (c <= 0xFFFF) {
			total += 1;
			if ((c & 0xFFFFF800) == 0xD800) {
				report(false, "Unpaired surrogate (%x)", c);
			}
		} else if (c <= 0x10FFFF) {
			total += 2;
		} else {
			total += 1;
			report(true, "Invalid unicode codepoint (%x), cannot represent as UTF-16", c);
		}
	}
	ERR_FAIL_COND_V_MSG(total + 1 > INT32_MAX, Char16String(), "UTF-16 form exceeds the 32-bit size limit.");

	Char16String res;
	if (res.resize((int)total + 1) != OK) {
		return Char16String();
	}
	char16_t *w = res.ptrw();
	for (int i = 0; i < len; i++) {
		const uint32_t c = src[i];
		if (c <= 0xFFFF) {
			*w++ = (char16_t)c;
		} else if (c <= 0x10FFFF) {
			*w++ = (char16_t)((c >> 10) + 0xD7C0);
			*w++ = (char16_t)((c & 0x3FF) | 0xDC00);
		} else {
			*w++ = 0xFFFD;
		}
	}
	*w = 0;
	return res;
}

String String::from_utf16(const char16_t *p_utf16, int p_len, bool p_default_little_endian) {
	String res;
	res.append_utf16(p_utf16, p_len, p_default_little_endian);
	return res;
}

// ---------------------------------------------------------------------------
// ASCII and Latin-1

CharString String::ascii(bool p_allow_extended) const {
	using namespace ustring_encoding;
	if (is_empty()) {
		return CharString();
	}
	const int sz = size();
	CharString res;
	if (res.resize(sz) != OK) {
		return CharString();
	}
	const char32_t *src = ptr();
	uint8_t *w = (uint8_t *)res.ptrw();
	const uint32_t limit = p_allow_extended ? 256 : 128;
	for (int i = 0; i < sz; i++) {
		const uint32_t c = src[i];
		if (c < limit) {
			w[i] = (uint8_t)c;
		} else {
			report(false, "Invalid unicode codepoint (%x), cannot represent as ASCII/Latin-1", c);
			w[i] = 0x20;
		}
	}
	return res;
}

void String::append_ascii(const char *p_ascii, int p_len) {
	using namespace ustring_encoding;
	if (!p_ascii || p_len <= 0) {
		return;
	}
	char32_t *dst = _prepare_append(p_len);
	if (!dst) {
		return;
	}
	const uint8_t *src = (const uint8_t *)p_ascii;
	for (int i = 0; i < p_len; i++) {
		const uint8_t b = src[i];
		if (likely(b != 0 && b < 0x80)) {
			dst[i] = b;
		} else {
			if (b == 0) {
				report_unicode_error("Unexpected NUL character", true);
			} else {
				report(true, "Invalid ASCII codepoint (%x)", b);
			}
			dst[i] = 0xFFFD;
		}
	}
}

// ---------------------------------------------------------------------------
// Hexadecimal

String String::hex_encode_buffer(const uint8_t *p_buffer, int p_len) {
	static const char hex[16] = { '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f' };
	String res;
	if (p_len < 0 || (!p_buffer && p_len > 0)) {
		return res;
	}
	ERR_FAIL_COND_V_MSG((int64_t)p_len * 2 + 1 > INT32_MAX, res, "String size exceeds the 32-bit limit.");
	if (res.resize((int64_t)p_len * 2 + 1) != OK) {
		return String();
	}
	char32_t *w = res.ptrw();
	for (int i = 0; i < p_len; i++) {
		*w++ = hex[p_buffer[i] >> 4];
		*w++ = hex[p_buffer[i] & 0xF];
	}
	*w = 0;
	return res;
}

Vector<uint8_t> String::hex_decode() const {
	ERR_FAIL_COND_V_MSG(length() % 2 != 0, Vector<uint8_t>(), "Hexadecimal string of uneven length.");
	Vector<uint8_t> out;
	const int n = length() / 2;
	if (n == 0) {
		return out;
	}
	if (out.resize(n) != OK) {
		return Vector<uint8_t>();
	}
	uint8_t *w = out.ptrw();
	const char32_t *s = ptr();
	for (int i = 0; i < length(); i++) {
		const char32_t c = s[i];
		uint8_t v;
		if (c >= '0' && c <= '9') {
			v = c - '0';
		} else if (c >= 'a' && c <= 'f') {
			v = c - 'a' + 10;
		} else if (c >= 'A' && c <= 'F') {
			v = c - 'A' + 10;
		} else {
			char32_t bad = c;
			char idx[16];
			snprintf(idx, sizeof(idx), "%d", i);
			ERR_FAIL_V_MSG(Vector<uint8_t>(), String("Invalid hexadecimal character \"") + String(&bad, 1) + "\" at index " + idx + ".");
		}
		if (i % 2 == 0) {
			w[i / 2] = v << 4;
		} else {
			w[i / 2] |= v;
		}
	}
	return out;
}

// ---------------------------------------------------------------------------
// Byte buffers

static Vector<uint8_t> ustring_bytes_of(const void *p_data, int64_t p_bytes) {
	Vector<uint8_t> out;
	if (p_bytes <= 0) {
		return out;
	}
	if (out.resize(p_bytes) != OK) {
		return Vector<uint8_t>();
	}
	memcpy(out.ptrw(), p_data, p_bytes);
	return out;
}

Vector<uint8_t> String::to_ascii_buffer() const {
	const CharString cs = ascii();
	return ustring_bytes_of(cs.ptr(), cs.length());
}

Vector<uint8_t> String::to_utf8_buffer() const {
	const CharString cs = utf8();
	return ustring_bytes_of(cs.ptr(), cs.length());
}

Vector<uint8_t> String::to_utf16_buffer() const {
	const Char16String cs = utf16();
	return ustring_bytes_of(cs.ptr(), (int64_t)cs.length() * 2);
}

Vector<uint8_t> String::to_utf32_buffer() const {
	return ustring_bytes_of(ptr(), (int64_t)length() * 4);
}

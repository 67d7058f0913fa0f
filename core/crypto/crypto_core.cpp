#include "core/crypto/crypto_core.h"

String CryptoCore::base64_encode_string(const uint8_t *p_src, int p_src_len) {
	static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
	if (p_src_len <= 0) {
		return String();
	}
	const int out_len = (p_src_len + 2) / 3 * 4;
	String text;
	text.resize(out_len + 1);
	char32_t *w = text.ptrw();
	int o = 0;
	for (int i = 0; i < p_src_len; i += 3) {
		const uint32_t b0 = p_src[i];
		const uint32_t b1 = i + 1 < p_src_len ? p_src[i + 1] : 0;
		const uint32_t b2 = i + 2 < p_src_len ? p_src[i + 2] : 0;
		const uint32_t group = (b0 << 16) | (b1 << 8) | b2;
		w[o++] = alphabet[(group >> 18) & 63];
		w[o++] = alphabet[(group >> 12) & 63];
		w[o++] = i + 1 < p_src_len ? alphabet[(group >> 6) & 63] : '=';
		w[o++] = i + 2 < p_src_len ? alphabet[group & 63] : '=';
	}
	w[o] = 0;
	return text;
}

namespace crypto_core_base64 {

// The 6-bit value of a Base64 character, or -1.
constexpr int digit_value(uint8_t p_char) {
	if (p_char >= 'A' && p_char <= 'Z') {
		return p_char - 'A';
	}
	if (p_char >= 'a' && p_char <= 'z') {
		return p_char - 'a' + 26;
	}
	if (p_char >= '0' && p_char <= '9') {
		return p_char - '0' + 52;
	}
	if (p_char == '+') {
		return 62;
	}
	if (p_char == '/') {
		return 63;
	}
	return -1;
}

} // namespace crypto_core_base64

Error CryptoCore::base64_decode(uint8_t *p_dst, int p_dst_len, size_t *r_len, const uint8_t *p_src, int p_src_len) {
	using crypto_core_base64::digit_value;
	if (r_len) {
		*r_len = 0;
	}
	if (p_src_len < 0 || p_src_len % 4 != 0) {
		return ERR_INVALID_DATA;
	}
	int out = 0;
	for (int i = 0; i < p_src_len; i += 4) {
		const bool last = i + 4 == p_src_len;
		uint32_t group = 0;
		int padding = 0;
		for (int j = 0; j < 4; j++) {
			const uint8_t c = p_src[i + j];
			if (c == '=' && last && j >= 2) {
				padding++;
				group <<= 6;
				continue;
			}
			const int v = digit_value(c);
			if (v < 0 || padding > 0) {
				return ERR_INVALID_DATA;
			}
			group = (group << 6) | (uint32_t)v;
		}
		const int bytes = 3 - padding;
		if (out + bytes > p_dst_len) {
			return ERR_INVALID_DATA;
		}
		for (int b = 0; b < bytes; b++) {
			p_dst[out++] = (uint8_t)(group >> (16 - 8 * b));
		}
	}
	if (r_len) {
		*r_len = (size_t)out;
	}
	return OK;
}

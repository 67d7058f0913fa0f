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

#include "core/io/pack_key.h"

#ifndef KELVO_PACK_KEY
#define KELVO_PACK_KEY ""
#endif

namespace pack_key_internal {

constexpr int hex_value(char p_char) {
	if (p_char >= '0' && p_char <= '9') {
		return p_char - '0';
	}
	if (p_char >= 'a' && p_char <= 'f') {
		return p_char - 'a' + 10;
	}
	if (p_char >= 'A' && p_char <= 'F') {
		return p_char - 'A' + 10;
	}
	return -1;
}

// The build setting is checked when the engine is compiled: empty (an
// all-zero key) or exactly 64 hexadecimal digits.
constexpr bool key_text_valid(const char *p_text) {
	int n = 0;
	while (p_text[n] != 0) {
		if (hex_value(p_text[n]) < 0) {
			return false;
		}
		n++;
	}
	return n == 0 || n == 64;
}

static_assert(key_text_valid(KELVO_PACK_KEY), "KELVO_PACK_KEY must be empty or 64 hexadecimal digits.");

} // namespace pack_key_internal

Vector<uint8_t> get_pack_key() {
	using namespace pack_key_internal;
	static const char text[] = KELVO_PACK_KEY;
	Vector<uint8_t> key;
	key.resize_zeroed(32);
	if (sizeof(text) == 65) {
		for (int i = 0; i < 32; i++) {
			key.write[i] = (uint8_t)(hex_value(text[i * 2]) * 16 + hex_value(text[i * 2 + 1]));
		}
	}
	return key;
}

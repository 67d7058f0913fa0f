#pragma once

// CryptoCore: encoding helpers of the cryptography core. For now only the
// Base64 text form of bytes.

#include "core/string/ustring.h"

#include <cstdint>

class CryptoCore {
public:
	// Standard Base64 (RFC 4648 alphabet), the last group filled with "=",
	// no line breaks.
	static String base64_encode_string(const uint8_t *p_src, int p_src_len);
};

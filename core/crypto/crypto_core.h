#pragma once

// CryptoCore: encoding helpers of the cryptography core. For now only the
// Base64 text form of bytes.

#include "core/reporting/error_list.h"
#include "core/string/ustring.h"

#include <cstdint>

class CryptoCore {
public:
	// Standard Base64 (RFC 4648 alphabet), the last group filled with "=",
	// no line breaks.
	static String base64_encode_string(const uint8_t *p_src, int p_src_len);
	// Decodes standard Base64 text into p_dst (room for p_dst_len bytes);
	// r_len receives the decoded length. Text that is not Base64 (a bad
	// character, a misplaced "=", a length that is not a whole number of
	// groups) or does not fit gives ERR_INVALID_DATA.
	static Error base64_decode(uint8_t *p_dst, int p_dst_len, size_t *r_len, const uint8_t *p_src, int p_src_len);
};

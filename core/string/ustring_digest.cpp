#include "core/string/ustring.h"

#include <mbedtls/md5.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>

// Digests of a String's UTF-8 form (without the terminator) through mbed TLS's
// one-shot hash functions.

namespace ustring_digest {

enum Kind {
	MD5,
	SHA1,
	SHA256,
};

static Vector<uint8_t> compute(const String &p_str, Kind p_kind) {
	const CharString cs = p_str.utf8();
	const unsigned char *data = (const unsigned char *)cs.get_data();
	const size_t len = cs.length();
	static const int sizes[3] = { 16, 20, 32 };
	Vector<uint8_t> out;
	if (out.resize(sizes[p_kind]) != OK) {
		return Vector<uint8_t>();
	}
	int ret = 0;
	switch (p_kind) {
		case MD5:
			ret = mbedtls_md5_ret(data, len, out.ptrw());
			break;
		case SHA1:
			ret = mbedtls_sha1_ret(data, len, out.ptrw());
			break;
		case SHA256:
			ret = mbedtls_sha256_ret(data, len, out.ptrw(), 0);
			break;
	}
	ERR_FAIL_COND_V_MSG(ret != 0, Vector<uint8_t>(), "Hash computation failed.");
	return out;
}

static String compute_text(const String &p_str, Kind p_kind) {
	const Vector<uint8_t> digest = compute(p_str, p_kind);
	return String::hex_encode_buffer(digest.ptr(), (int)digest.size());
}

} // namespace ustring_digest

String String::md5_text() const {
	return ustring_digest::compute_text(*this, ustring_digest::MD5);
}

String String::sha1_text() const {
	return ustring_digest::compute_text(*this, ustring_digest::SHA1);
}

String String::sha256_text() const {
	return ustring_digest::compute_text(*this, ustring_digest::SHA256);
}

Vector<uint8_t> String::md5_buffer() const {
	return ustring_digest::compute(*this, ustring_digest::MD5);
}

Vector<uint8_t> String::sha1_buffer() const {
	return ustring_digest::compute(*this, ustring_digest::SHA1);
}

Vector<uint8_t> String::sha256_buffer() const {
	return ustring_digest::compute(*this, ustring_digest::SHA256);
}

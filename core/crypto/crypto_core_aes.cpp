#include "core/crypto/crypto_core.h"

#include "core/os/memory.h"
#include "core/reporting/error_macros.h"

#include <mbedtls/aes.h>

#include <cstring>

// AES through mbed TLS's block functions. CFB runs the cipher forward in both
// directions, so it always takes the encryption key schedule.

CryptoCore::AESContext::AESContext() {
	ctx = memnew(mbedtls_aes_context);
	mbedtls_aes_init((mbedtls_aes_context *)ctx);
}

CryptoCore::AESContext::~AESContext() {
	mbedtls_aes_free((mbedtls_aes_context *)ctx);
	memdelete((mbedtls_aes_context *)ctx);
}

Error CryptoCore::AESContext::setup(AESDirection p_direction, AESCipher p_cipher, const uint8_t *p_key, size_t p_key_len, const uint8_t *p_iv, size_t p_iv_len) {
	mbedtls_aes_context *aes = (mbedtls_aes_context *)ctx;
	// Drop whatever an earlier set-up left behind.
	finish();
	if (p_key == nullptr || (p_key_len != 16 && p_key_len != 24 && p_key_len != 32)) {
		return FAILED;
	}
	if (p_iv_len > 0 && (p_iv == nullptr || p_iv_len != 16)) {
		return FAILED;
	}
	const bool decrypt_schedule = p_direction == AESDirection::DECRYPT && p_cipher != AESCipher::CFB;
	const unsigned int bits = (unsigned int)p_key_len * 8;
	const int ret = decrypt_schedule ? mbedtls_aes_setkey_dec(aes, p_key, bits) : mbedtls_aes_setkey_enc(aes, p_key, bits);
	if (ret != 0) {
		return FAILED;
	}
	cipher = p_cipher;
	direction = p_direction;
	cfb_offset = 0;
	if (p_iv_len > 0) {
		memcpy(iv, p_iv, 16);
	}
	ready = true;
	return OK;
}

Error CryptoCore::AESContext::update(const uint8_t *p_src, size_t p_src_size, uint8_t *r_dst, size_t p_dst_size) {
	if (!ready) {
		return FAILED;
	}
	ERR_FAIL_COND_V(p_dst_size != p_src_size, ERR_BUG);
	if (p_src_size == 0) {
		return OK;
	}
	mbedtls_aes_context *aes = (mbedtls_aes_context *)ctx;
	const int mode = direction == AESDirection::ENCRYPT ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT;
	switch (cipher) {
		case AESCipher::CFB:
			return mbedtls_aes_crypt_cfb128(aes, mode, p_src_size, &cfb_offset, iv, p_src, r_dst) ? FAILED : OK;
		case AESCipher::CBC:
			if (p_src_size % 16 != 0) {
				return FAILED;
			}
			return mbedtls_aes_crypt_cbc(aes, mode, p_src_size, iv, p_src, r_dst) ? FAILED : OK;
		case AESCipher::ECB:
			if (p_src_size % 16 != 0) {
				return FAILED;
			}
			for (size_t i = 0; i < p_src_size; i += 16) {
				if (mbedtls_aes_crypt_ecb(aes, mode, p_src + i, r_dst + i) != 0) {
					return FAILED;
				}
			}
			return OK;
	}
	return FAILED;
}

Error CryptoCore::AESContext::finish() {
	// Nothing is buffered between updates: finishing only forgets the key.
	mbedtls_aes_free((mbedtls_aes_context *)ctx);
	mbedtls_aes_init((mbedtls_aes_context *)ctx);
	memset(iv, 0, sizeof(iv));
	cfb_offset = 0;
	ready = false;
	return OK;
}

#include "core/crypto/crypto_core.h"

#include "core/os/memory.h"
#include "core/reporting/error_macros.h"

#include <mbedtls/md5.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>

// MD5, SHA-1 and SHA-256 through mbed TLS's streaming functions. A library
// failure becomes FAILED.

CryptoCore::MD5Context::MD5Context() {
	ctx = memnew(mbedtls_md5_context);
	mbedtls_md5_init((mbedtls_md5_context *)ctx);
}

CryptoCore::MD5Context::~MD5Context() {
	mbedtls_md5_free((mbedtls_md5_context *)ctx);
	memdelete((mbedtls_md5_context *)ctx);
}

Error CryptoCore::MD5Context::start() {
	return mbedtls_md5_starts_ret((mbedtls_md5_context *)ctx) ? FAILED : OK;
}

Error CryptoCore::MD5Context::update(const uint8_t *p_src, size_t p_len) {
	return mbedtls_md5_update_ret((mbedtls_md5_context *)ctx, p_src, p_len) ? FAILED : OK;
}

Error CryptoCore::MD5Context::finish(unsigned char r_hash[16]) {
	return mbedtls_md5_finish_ret((mbedtls_md5_context *)ctx, r_hash) ? FAILED : OK;
}

CryptoCore::SHA1Context::SHA1Context() {
	ctx = memnew(mbedtls_sha1_context);
	mbedtls_sha1_init((mbedtls_sha1_context *)ctx);
}

CryptoCore::SHA1Context::~SHA1Context() {
	mbedtls_sha1_free((mbedtls_sha1_context *)ctx);
	memdelete((mbedtls_sha1_context *)ctx);
}

Error CryptoCore::SHA1Context::start() {
	return mbedtls_sha1_starts_ret((mbedtls_sha1_context *)ctx) ? FAILED : OK;
}

Error CryptoCore::SHA1Context::update(const uint8_t *p_src, size_t p_len) {
	return mbedtls_sha1_update_ret((mbedtls_sha1_context *)ctx, p_src, p_len) ? FAILED : OK;
}

Error CryptoCore::SHA1Context::finish(unsigned char r_hash[20]) {
	return mbedtls_sha1_finish_ret((mbedtls_sha1_context *)ctx, r_hash) ? FAILED : OK;
}

CryptoCore::SHA256Context::SHA256Context() {
	ctx = memnew(mbedtls_sha256_context);
	mbedtls_sha256_init((mbedtls_sha256_context *)ctx);
}

CryptoCore::SHA256Context::~SHA256Context() {
	mbedtls_sha256_free((mbedtls_sha256_context *)ctx);
	memdelete((mbedtls_sha256_context *)ctx);
}

Error CryptoCore::SHA256Context::start() {
	return mbedtls_sha256_starts_ret((mbedtls_sha256_context *)ctx, 0) ? FAILED : OK;
}

Error CryptoCore::SHA256Context::update(const uint8_t *p_src, size_t p_len) {
	return mbedtls_sha256_update_ret((mbedtls_sha256_context *)ctx, p_src, p_len) ? FAILED : OK;
}

Error CryptoCore::SHA256Context::finish(unsigned char r_hash[32]) {
	return mbedtls_sha256_finish_ret((mbedtls_sha256_context *)ctx, r_hash) ? FAILED : OK;
}

Error CryptoCore::md5(const uint8_t *p_src, size_t p_src_len, unsigned char r_hash[16]) {
	return mbedtls_md5_ret(p_src, p_src_len, r_hash) ? FAILED : OK;
}

Error CryptoCore::sha1(const uint8_t *p_src, size_t p_src_len, unsigned char r_hash[20]) {
	return mbedtls_sha1_ret(p_src, p_src_len, r_hash) ? FAILED : OK;
}

Error CryptoCore::sha256(const uint8_t *p_src, size_t p_src_len, unsigned char r_hash[32]) {
	return mbedtls_sha256_ret(p_src, p_src_len, r_hash, 0) ? FAILED : OK;
}

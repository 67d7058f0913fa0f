#include "core/crypto/crypto_core.h"

#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"

#include <mbedtls/base64.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <psa/crypto.h>

#include <sys/random.h>

#include <atomic>
#include <cerrno>

// Start-up and shutdown of the crypto core, random bytes, the one-pass CFB
// helpers and Base64.

namespace crypto_core_random {

// The seeded generator, created by initialize() and freed by deinitialize().
struct Generator {
	mbedtls_entropy_context entropy;
	mbedtls_ctr_drbg_context drbg;
	BinaryMutex mutex;
};

static Generator *generator = nullptr;
static std::atomic<bool> initialized = false;

// The platform's entropy when no OS object exists yet.
static Error system_entropy(uint8_t *r_buffer, size_t p_bytes) {
	size_t done = 0;
	while (done < p_bytes) {
		const ssize_t got = getrandom(r_buffer + done, p_bytes - done, 0);
		if (got < 0) {
			if (errno == EINTR) {
				continue;
			}
			return FAILED;
		}
		done += (size_t)got;
	}
	return OK;
}

} // namespace crypto_core_random

void CryptoCore::initialize() {
	using namespace crypto_core_random;
	ERR_FAIL_COND(initialized);
	// The library's PSA layer; it does nothing when already started.
	const psa_status_t status = psa_crypto_init();
	if (status != PSA_SUCCESS) {
		mbedtls_psa_crypto_free();
		ERR_FAIL_COND_MSG(status != ((psa_status_t)0), "Failed to initialize psa crypto. Cryptographic functions will not work.");
	}
	Generator *g = memnew(Generator);
	mbedtls_entropy_init(&g->entropy);
	mbedtls_ctr_drbg_init(&g->drbg);
	static const unsigned char personalization[] = "Kelvo crypto core";
	const int ret = mbedtls_ctr_drbg_seed(&g->drbg, mbedtls_entropy_func, &g->entropy, personalization, sizeof(personalization) - 1);
	if (ret != 0) {
		mbedtls_ctr_drbg_free(&g->drbg);
		mbedtls_entropy_free(&g->entropy);
		memdelete(g);
		ERR_FAIL_MSG("Failed to initialize the random generator. Cryptographic functions will not work.");
	}
	generator = g;
	initialized = true;
}

void CryptoCore::deinitialize() {
	using namespace crypto_core_random;
	if (!initialized) {
		return;
	}
	initialized = false;
	mbedtls_psa_crypto_free();
	mbedtls_ctr_drbg_free(&generator->drbg);
	mbedtls_entropy_free(&generator->entropy);
	memdelete(generator);
	generator = nullptr;
}

bool CryptoCore::is_initialized() {
	return crypto_core_random::initialized;
}

Error CryptoCore::generate_random(uint8_t *r_buffer, size_t p_bytes) {
	using namespace crypto_core_random;
	if (p_bytes == 0) {
		return OK;
	}
	ERR_FAIL_NULL_V(r_buffer, ERR_INVALID_PARAMETER);
	if (initialized) {
		MutexLock lock(generator->mutex);
		// The generator hands out at most MBEDTLS_CTR_DRBG_MAX_REQUEST bytes a call.
		size_t done = 0;
		while (done < p_bytes) {
			size_t chunk = p_bytes - done;
			if (chunk > MBEDTLS_CTR_DRBG_MAX_REQUEST) {
				chunk = MBEDTLS_CTR_DRBG_MAX_REQUEST;
			}
			const int ret = mbedtls_ctr_drbg_random(&generator->drbg, r_buffer + done, chunk);
			ERR_FAIL_COND_V(ret, FAILED);
			done += chunk;
		}
		return OK;
	}
	if (OS::get_singleton() && p_bytes <= (size_t)INT32_MAX) {
		return OS::get_singleton()->get_entropy(r_buffer, (int)p_bytes);
	}
	return system_entropy(r_buffer, p_bytes);
}

namespace crypto_core_cfb {

static Error run(CryptoCore::AESDirection p_direction, const uint8_t *p_src, uint8_t *r_dst, size_t p_length, const uint8_t *p_key, size_t p_key_len, const uint8_t p_iv[16]) {
	CryptoCore::AESContext aes;
	Error err = aes.setup(p_direction, CryptoCore::AESCipher::CFB, p_key, p_key_len, p_iv, 16);
	if (err == OK) {
		err = aes.update(p_src, p_length, r_dst, p_length);
	}
	if (err == OK) {
		err = aes.finish();
	}
	return err;
}

} // namespace crypto_core_cfb

Error CryptoCore::encrypt_cfb(const uint8_t *p_src, uint8_t *r_dst, size_t p_length, const uint8_t *p_key, size_t p_key_len, const uint8_t p_iv[16]) {
	const Error err = crypto_core_cfb::run(AESDirection::ENCRYPT, p_src, r_dst, p_length, p_key, p_key_len, p_iv);
	ERR_FAIL_COND_V(err, err);
	return OK;
}

Error CryptoCore::decrypt_cfb(const uint8_t *p_src, uint8_t *r_dst, size_t p_length, const uint8_t *p_key, size_t p_key_len, const uint8_t p_iv[16]) {
	const Error err = crypto_core_cfb::run(AESDirection::DECRYPT, p_src, r_dst, p_length, p_key, p_key_len, p_iv);
	ERR_FAIL_COND_V(err, err);
	return OK;
}

Error CryptoCore::b64_encode(uint8_t *r_dst, size_t p_dst_len, size_t *r_len, const uint8_t *p_src, size_t p_src_len) {
	size_t len = 0;
	const int ret = mbedtls_base64_encode(r_dst, p_dst_len, &len, p_src, p_src_len);
	if (r_len) {
		*r_len = ret ? 0 : len;
	}
	return ret ? FAILED : OK;
}

Error CryptoCore::b64_decode(uint8_t *r_dst, size_t p_dst_len, size_t *r_len, const uint8_t *p_src, size_t p_src_len) {
	size_t len = 0;
	const int ret = mbedtls_base64_decode(r_dst, p_dst_len, &len, p_src, p_src_len);
	if (r_len) {
		*r_len = ret ? 0 : len;
	}
	return ret ? FAILED : OK;
}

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

#pragma once

// CryptoCore: the engine's thin layer over mbed TLS: MD5, SHA-1 and SHA-256
// (one-shot and streaming), AES in ECB, CBC and CFB modes, Base64 and
// cryptographically strong random bytes. Core start-up calls initialize(),
// which seeds the random generator; shutdown calls deinitialize().

#include "core/reporting/error_list.h"
#include "core/string/ustring.h"

#include <cstddef>
#include <cstdint>

class CryptoCore {
public:
	// A streaming digest; the library state lives on the heap so this header
	// stays free of the library's headers.
	class MD5Context {
		void *ctx = nullptr;

	public:
		MD5Context();
		~MD5Context();
		Error start();
		Error update(const uint8_t *p_src, size_t p_len);
		Error finish(unsigned char r_hash[16]);
	};

	class SHA1Context {
		void *ctx = nullptr;

	public:
		SHA1Context();
		~SHA1Context();
		Error start();
		Error update(const uint8_t *p_src, size_t p_len);
		Error finish(unsigned char r_hash[20]);
	};

	class SHA256Context {
		void *ctx = nullptr;

	public:
		SHA256Context();
		~SHA256Context();
		Error start();
		Error update(const uint8_t *p_src, size_t p_len);
		Error finish(unsigned char r_hash[32]);
	};

	enum class AESCipher {
		CBC = 1,
		CFB = 2,
		ECB = 3,
	};

	enum class AESDirection {
		ENCRYPT,
		DECRYPT,
	};

	// Block-chained AES over a key of 16, 24 or 32 bytes. The chaining state
	// (the IV and the CFB offset) carries over from one update to the next.
	// ECB and CBC take whole 16-byte blocks only; CFB takes any length.
	class AESContext {
		void *ctx = nullptr;
		AESCipher cipher = AESCipher::CBC;
		AESDirection direction = AESDirection::ENCRYPT;
		bool ready = false;
		size_t cfb_offset = 0;
		uint8_t iv[16] = {};

	public:
		AESContext();
		~AESContext();
		Error setup(AESDirection p_direction, AESCipher p_cipher, const uint8_t *p_key, size_t p_key_len, const uint8_t *p_iv, size_t p_iv_len);
		Error update(const uint8_t *p_src, size_t p_src_size, uint8_t *r_dst, size_t p_dst_size);
		Error finish();
	};

	static void initialize();
	static void deinitialize();
	static bool is_initialized();

	// Random bytes from the seeded generator; before initialize(), from the
	// operating system's entropy source.
	static Error generate_random(uint8_t *r_buffer, size_t p_bytes);

	static Error md5(const uint8_t *p_src, size_t p_src_len, unsigned char r_hash[16]);
	static Error sha1(const uint8_t *p_src, size_t p_src_len, unsigned char r_hash[20]);
	static Error sha256(const uint8_t *p_src, size_t p_src_len, unsigned char r_hash[32]);

	// AES-CFB128 over the whole length in one pass with a key of p_key_len
	// bytes; p_dst may be p_src. The IV is not changed.
	static Error encrypt_cfb(const uint8_t *p_src, uint8_t *r_dst, size_t p_length, const uint8_t *p_key, size_t p_key_len, const uint8_t p_iv[16]);
	static Error decrypt_cfb(const uint8_t *p_src, uint8_t *r_dst, size_t p_length, const uint8_t *p_key, size_t p_key_len, const uint8_t p_iv[16]);

	// Standard Base64 into a caller's buffer; FAILED when it does not fit or
	// (decoding) the text is not Base64.
	static Error b64_encode(uint8_t *r_dst, size_t p_dst_len, size_t *r_len, const uint8_t *p_src, size_t p_src_len);
	static Error b64_decode(uint8_t *r_dst, size_t p_dst_len, size_t *r_len, const uint8_t *p_src, size_t p_src_len);

	// Standard Base64 (RFC 4648 alphabet), the last group filled with "=",
	// no line breaks.
	static String base64_encode_string(const uint8_t *p_src, int p_src_len);
	// Decodes standard Base64 text into p_dst (room for p_dst_len bytes);
	// r_len receives the decoded length. Text that is not Base64 (a bad
	// character, a misplaced "=", a length that is not a whole number of
	// groups) or does not fit gives ERR_INVALID_DATA.
	static Error base64_decode(uint8_t *p_dst, int p_dst_len, size_t *r_len, const uint8_t *p_src, int p_src_len);
};

#include "core/crypto/crypto_core.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string hex(const uint8_t *p_bytes, size_t p_len) {
	static const char digits[] = "0123456789abcdef";
	std::string text;
	for (size_t i = 0; i < p_len; i++) {
		text += digits[p_bytes[i] >> 4];
		text += digits[p_bytes[i] & 15];
	}
	return text;
}

std::vector<uint8_t> unhex(const std::string &p_text) {
	std::vector<uint8_t> bytes;
	for (size_t i = 0; i + 1 < p_text.size(); i += 2) {
		bytes.push_back((uint8_t)std::stoul(p_text.substr(i, 2), nullptr, 16));
	}
	return bytes;
}

const uint8_t *bytes_of(const std::string &p_text) {
	return (const uint8_t *)p_text.data();
}

struct DigestCase {
	std::string input;
	const char *md5;
	const char *sha1;
	const char *sha256;
};

// RFC 1321 and FIPS 180 test inputs.
const DigestCase digest_cases[] = {
	{ "", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
	{ "abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
	{ "message digest", "f96b697d7cb7938d525a2f31aaf161d0", "c12252ceda8be8994d5fa0290a47231c1d16aae3", "f7846f55cf23e14eebeab5b4e1550cad5b509e3348fbc4efa3a1413d393cb650" },
	{ "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a", "84983e441c3bd26ebaae4aa1f95129e5e54670f1", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
};

} // namespace

TEST(CryptoCoreDigest, OneShotAndStreamingGiveTheStandardDigests) {
	for (const DigestCase &c : digest_cases) {
		SCOPED_TRACE(c.input);
		uint8_t md5[16], sha1[20], sha256[32];
		ASSERT_EQ(CryptoCore::md5(bytes_of(c.input), c.input.size(), md5), OK);
		ASSERT_EQ(CryptoCore::sha1(bytes_of(c.input), c.input.size(), sha1), OK);
		ASSERT_EQ(CryptoCore::sha256(bytes_of(c.input), c.input.size(), sha256), OK);
		EXPECT_EQ(hex(md5, 16), c.md5);
		EXPECT_EQ(hex(sha1, 20), c.sha1);
		EXPECT_EQ(hex(sha256, 32), c.sha256);

		// The same bytes fed in pieces of one, two and the rest.
		CryptoCore::MD5Context m;
		CryptoCore::SHA1Context s1;
		CryptoCore::SHA256Context s256;
		ASSERT_EQ(m.start(), OK);
		ASSERT_EQ(s1.start(), OK);
		ASSERT_EQ(s256.start(), OK);
		size_t at = 0;
		for (size_t piece : { size_t(1), size_t(2), c.input.size() }) {
			const size_t n = std::min(piece, c.input.size() - at);
			ASSERT_EQ(m.update(bytes_of(c.input) + at, n), OK);
			ASSERT_EQ(s1.update(bytes_of(c.input) + at, n), OK);
			ASSERT_EQ(s256.update(bytes_of(c.input) + at, n), OK);
			at += n;
		}
		ASSERT_EQ(m.finish(md5), OK);
		ASSERT_EQ(s1.finish(sha1), OK);
		ASSERT_EQ(s256.finish(sha256), OK);
		EXPECT_EQ(hex(md5, 16), c.md5);
		EXPECT_EQ(hex(sha1, 20), c.sha1);
		EXPECT_EQ(hex(sha256, 32), c.sha256);
	}
}

// SP 800-38A, CFB128-AES256.
static const char *cfb_key = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
static const char *cfb_iv = "000102030405060708090a0b0c0d0e0f";
static const char *cfb_plain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
static const char *cfb_cipher = "dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407bdf10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471";

TEST(CryptoCoreCFB, EncryptsAndDecryptsThePublishedVectorInPlaceOrApart) {
	const std::vector<uint8_t> key = unhex(cfb_key);
	const std::vector<uint8_t> iv = unhex(cfb_iv);
	const std::vector<uint8_t> iv_before = iv;
	const std::vector<uint8_t> plain = unhex(cfb_plain);
	// Whole blocks and a length that ends inside a block.
	for (size_t len : { plain.size(), size_t(17), size_t(0) }) {
		SCOPED_TRACE(len);
		std::vector<uint8_t> out(len);
		ASSERT_EQ(CryptoCore::encrypt_cfb(plain.data(), out.data(), len, key.data(), 32, iv.data()), OK);
		EXPECT_EQ(hex(out.data(), len), std::string(cfb_cipher).substr(0, len * 2));
		EXPECT_EQ(iv, iv_before);
		ASSERT_EQ(CryptoCore::decrypt_cfb(out.data(), out.data(), len, key.data(), 32, iv.data()), OK);
		EXPECT_EQ(hex(out.data(), len), std::string(cfb_plain).substr(0, len * 2));
	}
}

class CryptoCoreReport : public CaptureTest {};

TEST_F(CryptoCoreReport, ABadKeyLengthFailsWithTheConditionReport) {
	const std::vector<uint8_t> key(20, 1);
	const uint8_t iv[16] = {};
	uint8_t data[4] = {};
	EXPECT_EQ(CryptoCore::encrypt_cfb(data, data, 4, key.data(), key.size(), iv), FAILED);
	EXPECT_EQ(single_report(take_err(), "encrypt_cfb", "core/crypto/crypto_core.cpp"), "ERROR: Condition \"err\" is true. Returning: err");
	EXPECT_EQ(CryptoCore::decrypt_cfb(data, data, 4, key.data(), key.size(), iv), FAILED);
	EXPECT_EQ(single_report(take_err(), "decrypt_cfb", "core/crypto/crypto_core.cpp"), "ERROR: Condition \"err\" is true. Returning: err");
}

TEST_F(CryptoCoreReport, InitializingTwiceIsReportedAndRandomBytesDiffer) {
	ASSERT_FALSE(CryptoCore::is_initialized());
	CryptoCore::initialize();
	ASSERT_TRUE(CryptoCore::is_initialized());
	CryptoCore::initialize();
	EXPECT_EQ(single_report(take_err(), "initialize", "core/crypto/crypto_core.cpp"), "ERROR: Condition \"initialized\" is true.");
	// More than one generator request's worth, twice.
	std::vector<uint8_t> a(3000), b(3000);
	EXPECT_EQ(CryptoCore::generate_random(a.data(), a.size()), OK);
	EXPECT_EQ(CryptoCore::generate_random(b.data(), b.size()), OK);
	EXPECT_NE(a, b);
	EXPECT_NE(a, std::vector<uint8_t>(3000, 0));
	CryptoCore::deinitialize();
	EXPECT_FALSE(CryptoCore::is_initialized());
	// Without the generator the OS entropy source serves; the test OS has none.
	EXPECT_EQ(CryptoCore::generate_random(a.data(), a.size()), FAILED);
	EXPECT_EQ(take_err(), "");
}

TEST(CryptoCoreAES, BlockModesMatchTheStandardVectorAndChainAcrossUpdates) {
	// FIPS-197 appendix C.1: AES-128 of one block.
	const std::vector<uint8_t> key = unhex("000102030405060708090a0b0c0d0e0f");
	const std::vector<uint8_t> plain = unhex("00112233445566778899aabbccddeeff");
	uint8_t out[16];
	CryptoCore::AESContext aes;
	ASSERT_EQ(aes.setup(CryptoCore::AESDirection::ENCRYPT, CryptoCore::AESCipher::ECB, key.data(), 16, nullptr, 0), OK);
	ASSERT_EQ(aes.update(plain.data(), 16, out, 16), OK);
	EXPECT_EQ(hex(out, 16), "69c4e0d86a7b0430d8cdb78070b4c55a");
	ASSERT_EQ(aes.finish(), OK);
	ASSERT_EQ(aes.setup(CryptoCore::AESDirection::DECRYPT, CryptoCore::AESCipher::ECB, key.data(), 16, nullptr, 0), OK);
	ASSERT_EQ(aes.update(out, 16, out, 16), OK);
	EXPECT_EQ(hex(out, 16), "00112233445566778899aabbccddeeff");
	// Part of a block is refused in ECB and CBC; an unknown key size too.
	EXPECT_EQ(aes.update(out, 15, out, 15), FAILED);
	EXPECT_EQ(aes.setup(CryptoCore::AESDirection::ENCRYPT, CryptoCore::AESCipher::ECB, key.data(), 15, nullptr, 0), FAILED);
	EXPECT_EQ(aes.update(out, 16, out, 16), FAILED);

	// CBC: one update of 32 bytes equals two of 16.
	const std::vector<uint8_t> key32 = unhex(cfb_key);
	const std::vector<uint8_t> iv = unhex(cfb_iv);
	const std::vector<uint8_t> data = unhex(cfb_plain);
	uint8_t whole[32], split[32];
	ASSERT_EQ(aes.setup(CryptoCore::AESDirection::ENCRYPT, CryptoCore::AESCipher::CBC, key32.data(), 32, iv.data(), 16), OK);
	ASSERT_EQ(aes.update(data.data(), 32, whole, 32), OK);
	ASSERT_EQ(aes.setup(CryptoCore::AESDirection::ENCRYPT, CryptoCore::AESCipher::CBC, key32.data(), 32, iv.data(), 16), OK);
	ASSERT_EQ(aes.update(data.data(), 16, split, 16), OK);
	ASSERT_EQ(aes.update(data.data() + 16, 16, split + 16, 16), OK);
	EXPECT_EQ(hex(whole, 32), hex(split, 32));
	// SP 800-38A CBC-AES256 first block.
	EXPECT_EQ(hex(whole, 16), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
	// CFB keeps its offset inside a block between updates.
	uint8_t cfb[20];
	ASSERT_EQ(aes.setup(CryptoCore::AESDirection::ENCRYPT, CryptoCore::AESCipher::CFB, key32.data(), 32, iv.data(), 16), OK);
	ASSERT_EQ(aes.update(data.data(), 7, cfb, 7), OK);
	ASSERT_EQ(aes.update(data.data() + 7, 13, cfb + 7, 13), OK);
	EXPECT_EQ(hex(cfb, 20), std::string(cfb_cipher).substr(0, 40));
}

TEST(CryptoCoreBase64, LibraryFormsEncodeAndDecode) {
	uint8_t out[16];
	size_t len = 99;
	EXPECT_EQ(CryptoCore::b64_encode(out, sizeof(out), &len, bytes_of("abcd"), 4), OK);
	EXPECT_EQ(std::string((const char *)out, len), "YWJjZA==");
	EXPECT_EQ(CryptoCore::b64_decode(out, sizeof(out), &len, bytes_of("YWJjZA=="), 8), OK);
	EXPECT_EQ(std::string((const char *)out, len), "abcd");
	EXPECT_EQ(CryptoCore::b64_decode(out, sizeof(out), &len, bytes_of("YW*j"), 4), FAILED);
	EXPECT_EQ(CryptoCore::b64_encode(out, 4, &len, bytes_of("abcd"), 4), FAILED);
}

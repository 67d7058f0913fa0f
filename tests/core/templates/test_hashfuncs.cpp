#include "core/templates/hashfuncs.h"

#include "support/capture_logger.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace test_hashfuncs {

TEST(HashMurmur3Test, PublishedBufferValues) {
	struct Case {
		const char *text;
		uint32_t seed;
		uint32_t expected;
	};
	// Reference values of MurmurHash3 x86 32-bit.
	const Case cases[] = {
		{ "", 0, 0 },
		{ "", 1, 0x514e28b7 },
		{ "", 0xffffffff, 0x81f16f39 },
		{ "abc", 0, 0xb3dd93fa },
		{ "a", 0x9747b28c, 0x7fa09ea6 },
		{ "ab", 0x9747b28c, 0x74875592 },
		{ "abc", 0x9747b28c, 0xc84a62dd },
		{ "abcd", 0x9747b28c, 0xf0478627 },
		{ "aaaa", 0x9747b28c, 0x5a97808a },
		{ "Hello, world!", 0x9747b28c, 0x24884cba },
		{ "The quick brown fox jumps over the lazy dog", 0x9747b28c, 0x2fa826cd },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(hash_murmur3_buffer(c.text, (int)strlen(c.text), c.seed), c.expected) << '"' << c.text << "\" seed " << c.seed;
	}
	const uint8_t zeros[4] = {};
	EXPECT_EQ(hash_murmur3_buffer(zeros, 4, 0), 0x2362f9deu);
}

TEST(HashMurmur3Test, DefaultSeedAndEmptyBuffer) {
	EXPECT_EQ(HASH_MURMUR3_SEED, 0x7F07C65u);
	EXPECT_EQ(hash_murmur3_buffer(nullptr, 0), 0xA38161AFu);
	for (uint32_t seed : { 0u, 1u, 12345u, 0xdeadbeefu }) {
		EXPECT_EQ(hash_murmur3_buffer("", 0, seed), hash_fmix32(seed));
	}
}

TEST(HashMurmur3Test, StepsChainLikeTheBufferHash) {
	// A buffer of whole words is the chain of one-word steps, then the length
	// and the finaliser.
	std::mt19937 rng(7);
	for (int n = 0; n < 8; n++) {
		uint32_t words[8];
		uint32_t seed = rng();
		uint32_t h = seed;
		for (int i = 0; i < n; i++) {
			words[i] = rng();
			h = hash_murmur3_one_32(words[i], h);
		}
		EXPECT_EQ(hash_murmur3_buffer(words, n * 4, seed), hash_fmix32(h ^ uint32_t(n * 4)));
	}
	EXPECT_EQ(hash_murmur3_one_32(42), hash_murmur3_one_32(42, HASH_MURMUR3_SEED));

	// A double mixes its low word, then its high word.
	const double v = 3.25;
	uint64_t bits;
	memcpy(&bits, &v, 8);
	EXPECT_EQ(hash_murmur3_one_double(v, 99), hash_murmur3_one_32(uint32_t(bits >> 32), hash_murmur3_one_32(uint32_t(bits), 99)));
}

TEST(HashMurmur3Test, FloatZerosAndNaNs) {
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double other_nan = -std::nan("0x1234");
	EXPECT_EQ(hash_murmur3_one_double(0.0), hash_murmur3_one_double(-0.0));
	EXPECT_EQ(hash_murmur3_one_double(nan), hash_murmur3_one_double(other_nan));
	EXPECT_EQ(hash_murmur3_one_double(nan), hash_murmur3_one_double(std::numeric_limits<double>::signaling_NaN()));
	EXPECT_NE(hash_murmur3_one_double(1.0), hash_murmur3_one_double(-1.0));
	EXPECT_EQ(hash_murmur3_one_double(0.0, 5), hash_murmur3_one_32(0, hash_murmur3_one_32(0, 5)));
	EXPECT_EQ(hash_murmur3_one_double(nan, 5), hash_murmur3_one_32(0x7ff80000, hash_murmur3_one_32(0, 5)));

	EXPECT_EQ(hash_murmur3_one_float(0.0f), hash_murmur3_one_float(-0.0f));
	EXPECT_EQ(hash_murmur3_one_float(std::nanf("")), hash_murmur3_one_float(-std::nanf("0x55")));
	EXPECT_EQ(hash_murmur3_one_float(std::nanf("")), hash_murmur3_one_32(0x7fc00000));
	EXPECT_NE(hash_murmur3_one_float(1.0f), hash_murmur3_one_float(-1.0f));
}

using HashMurmur3ErrorTest = CaptureTest;

TEST_F(HashMurmur3ErrorTest, NegativeLengthIsRefused) {
	EXPECT_EQ(hash_murmur3_buffer("abc", -1), 0u);
	const std::string err = take_err();
	EXPECT_EQ(err.substr(0, err.find('\n') + 1), "ERROR: Condition \"p_length < 0\" is true. Returning: 0\n");
	EXPECT_NE(err.find("   at: hash_murmur3_buffer (core/templates/hashfuncs.h:"), std::string::npos);
}

TEST(HashFunctionsTest, IntegerAndTextHashes) {
	EXPECT_EQ(hash_fmix32(0), 0u);
	EXPECT_EQ(hash_fmix32(1), 0x514e28b7u);
	EXPECT_EQ(hash_fmix32(HASH_MURMUR3_SEED), 0xa38161afu);

	struct Case64 {
		uint64_t in;
		uint32_t expected;
	};
	const Case64 cases[] = {
		{ 0, 0x2aeaa2ab },
		{ 1, 0x15515fbc },
		{ 0x123456789abcdef0, 0x025e6125 },
		{ UINT64_MAX, 0x1fbbf8ea },
	};
	for (const Case64 &c : cases) {
		EXPECT_EQ(hash_one_uint64(c.in), c.expected) << c.in;
	}

	EXPECT_EQ(hash_djb2(""), 5381u);
	EXPECT_EQ(hash_djb2("abc"), 193485963u);
	EXPECT_EQ(hash_djb2("\xff"), 5381u * 33 + 255); // Bytes count as unsigned.
}

enum class HashTestColor : uint8_t {
	RED = 1,
	BLUE = 7,
};

struct HashTestNamed {
	uint32_t h;
	uint32_t hash() const { return h; }
	bool operator==(const HashTestNamed &p_other) const { return h == p_other.h; }
};

TEST(HashFunctionsTest, DefaultHasherRules) {
	EXPECT_EQ(HashMapHasherDefault::hash(int32_t(-5)), hash_fmix32(uint32_t(-5)));
	EXPECT_EQ(HashMapHasherDefault::hash(uint32_t(77)), hash_fmix32(77));
	EXPECT_EQ(HashMapHasherDefault::hash(uint16_t(9)), hash_fmix32(9));
	EXPECT_EQ(HashMapHasherDefault::hash(int8_t(-1)), hash_fmix32(0xffffffff));
	EXPECT_EQ(HashMapHasherDefault::hash(char32_t(U'x')), hash_fmix32('x'));
	EXPECT_EQ(HashMapHasherDefault::hash(0), 0u); // The containers store it as 1.
	EXPECT_EQ(HashMapHasherDefault::hash(int64_t(-3)), hash_one_uint64(uint64_t(-3)));
	EXPECT_EQ(HashMapHasherDefault::hash(uint64_t(1) << 40), hash_one_uint64(uint64_t(1) << 40));
	EXPECT_EQ(HashMapHasherDefault::hash(HashTestColor::BLUE), hash_fmix32(7));

	int object = 0;
	int *ptr = &object;
	EXPECT_EQ(HashMapHasherDefault::hash(ptr), hash_one_uint64(uint64_t(uintptr_t(ptr))));
	const void *cptr = ptr;
	EXPECT_EQ(HashMapHasherDefault::hash(cptr), hash_one_uint64(uint64_t(uintptr_t(ptr))));

	const char *text = "abc";
	char buffer[] = "abc";
	EXPECT_EQ(HashMapHasherDefault::hash(text), 193485963u);
	EXPECT_EQ(HashMapHasherDefault::hash((char *)buffer), 193485963u);

	EXPECT_EQ(HashMapHasherDefault::hash(HashTestNamed{ 1234 }), 1234u);

	EXPECT_EQ(HashMapHasherDefault::hash(2.5), hash_fmix32(hash_murmur3_one_double(2.5)));
	EXPECT_EQ(HashMapHasherDefault::hash(0.0), HashMapHasherDefault::hash(-0.0));
	EXPECT_EQ(HashMapHasherDefault::hash(std::nan("")), HashMapHasherDefault::hash(-std::nan("1")));
	EXPECT_EQ(HashMapHasherDefault::hash(2.5f), hash_fmix32(hash_murmur3_one_float(2.5f)));
	EXPECT_EQ(HashMapHasherDefault::hash(0.0f), HashMapHasherDefault::hash(-0.0f));
}

TEST(HashFunctionsTest, DefaultComparatorRules) {
	EXPECT_TRUE(HashMapComparatorDefault<int>::compare(3, 3));
	EXPECT_FALSE(HashMapComparatorDefault<int>::compare(3, 4));
	EXPECT_TRUE(HashMapComparatorDefault<double>::compare(0.0, -0.0));
	EXPECT_TRUE(HashMapComparatorDefault<double>::compare(std::nan(""), -std::nan("2")));
	EXPECT_FALSE(HashMapComparatorDefault<double>::compare(std::nan(""), 1.0));
	EXPECT_TRUE(HashMapComparatorDefault<float>::compare(std::nanf(""), std::nanf("")));
	EXPECT_FALSE(HashMapComparatorDefault<float>::compare(1.0f, 2.0f));

	char a[] = "name";
	char b[] = "name";
	EXPECT_TRUE(HashMapComparatorDefault<const char *>::compare(a, b));
	EXPECT_TRUE(HashMapComparatorDefault<char *>::compare(a, b));
	EXPECT_FALSE(HashMapComparatorDefault<const char *>::compare(a, "nam"));
}

TEST(HashTableSizeTest, PrimeLadderAndFastmod) {
	EXPECT_EQ(HASH_TABLE_SIZE_MAX, 29u);
	EXPECT_EQ(hash_table_size_primes[0], 5u);
	EXPECT_EQ(hash_table_size_primes[2], 23u);
	EXPECT_EQ(hash_table_size_primes[28], 1610612741u);
	EXPECT_EQ(hash_table_size_primes_inv[0], 0x3333333333333334u);
	EXPECT_EQ(hash_table_size_primes_inv[1], 0x13b13b13b13b13b2u);
	EXPECT_EQ(hash_table_size_primes_inv[2], 0xb21642c8590b217u);

	std::mt19937 rng(3);
	for (uint32_t i = 0; i < HASH_TABLE_SIZE_MAX; i++) {
		const uint32_t p = hash_table_size_primes[i];
		const uint64_t inv = hash_table_size_primes_inv[i];
		for (uint32_t n : { 0u, 1u, p - 1, p, p + 1, 0xffffffffu, 0xfffffffeu, 0x80000000u }) {
			EXPECT_EQ(fastmod(n, inv, p), n % p) << n << " mod " << p;
		}
		for (int k = 0; k < 1000; k++) {
			const uint32_t n = rng();
			ASSERT_EQ(fastmod(n, inv, p), n % p) << n << " mod " << p;
		}
	}
}

} // namespace test_hashfuncs

#include "support/capture_logger.h"
#include "support/report_text.h"

#include "core/io/compression.h"
#include "core/io/fastlz.h"
#include "core/templates/vector.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

using CompressionTest = CaptureTest;

const char *const COMPRESSION_FILE = "core/io/compression.cpp";

// Data with both repeats (near and far) and noise, so every match form shows up.
std::vector<uint8_t> compression_sample(size_t p_size, uint32_t p_seed) {
	std::vector<uint8_t> data(p_size);
	uint32_t x = p_seed;
	for (size_t i = 0; i < p_size; i++) {
		x = x * 1664525u + 1013904223u;
		if (i >= 70000 && (x >> 28) < 6) {
			data[i] = data[i - 70000 + 3]; // Far repeat (level 2 far distance).
		} else if (i >= 300 && (x >> 28) < 12) {
			data[i] = data[i - 300]; // Near repeat.
		} else if ((x >> 24) < 64) {
			data[i] = 'a';
		} else {
			data[i] = uint8_t(x >> 16);
		}
	}
	return data;
}

std::vector<uint8_t> compress_with(const std::vector<uint8_t> &p_src, int p_mode) {
	const int64_t bound = Compression::get_max_compressed_buffer_size(int64_t(p_src.size()), p_mode);
	EXPECT_GT(bound, 0);
	std::vector<uint8_t> out(static_cast<size_t>(bound));
	const int64_t n = Compression::compress(out.data(), p_src.data(), int64_t(p_src.size()), p_mode);
	EXPECT_GT(n, 0);
	EXPECT_LE(n, bound);
	out.resize(size_t(n > 0 ? n : 0));
	return out;
}

TEST(FastLZTest, RoundTripsAtBothLevels) {
	const size_t sizes[] = { 1, 2, 3, 4, 15, 16, 33, 100, 1000, 8193, 65535, 70000, 200000 };
	for (int level = 1; level <= 2; level++) {
		for (size_t size : sizes) {
			const std::vector<uint8_t> src = compression_sample(size, uint32_t(size));
			std::vector<uint8_t> packed(size + size * 6 / 100 + 66);
			const int64_t n = fastlz_compress_level(level, src.data(), int64_t(size), packed.data());
			ASSERT_GT(n, 0);
			ASSERT_LE(size_t(n), packed.size());
			EXPECT_EQ(packed[0] >> 5, level - 1) << "level bits";
			std::vector<uint8_t> back(size);
			ASSERT_EQ(fastlz_decompress(packed.data(), n, back.data(), int64_t(size)), int64_t(size)) << level << " " << size;
			EXPECT_EQ(back, src) << level << " " << size;
		}
	}
}

TEST(FastLZTest, LongRunsUseLongMatches) {
	// 100000 equal bytes: level 1 caps matches at 264 bytes, level 2 does not.
	std::vector<uint8_t> src(100000, 7);
	std::vector<uint8_t> packed(src.size() * 2);
	const int64_t n1 = fastlz_compress_level(1, src.data(), int64_t(src.size()), packed.data());
	const int64_t n2 = fastlz_compress_level(2, src.data(), int64_t(src.size()), packed.data());
	EXPECT_LT(n2, n1);
	EXPECT_LT(n2, 500);
	std::vector<uint8_t> back(src.size());
	EXPECT_EQ(fastlz_decompress(packed.data(), n2, back.data(), int64_t(back.size())), int64_t(src.size()));
	EXPECT_EQ(back, src);
}

TEST(FastLZTest, DecodesHandWrittenBlocks) {
	// Literal run "ab", then a short match of 4 at distance 2: "ababab".
	const uint8_t l1[] = { 0x01, 'a', 'b', (2 << 5) | 0, 0x01 };
	uint8_t out[16] = {};
	ASSERT_EQ(fastlz_decompress(l1, sizeof(l1), out, sizeof(out)), 6);
	EXPECT_EQ(memcmp(out, "ababab", 6), 0);
	// Level 2, long match: 6 + 255 + 10 + 3 = 274 bytes at distance 1.
	const uint8_t l2[] = { 0x20, 'z', (7 << 5) | 0, 255, 10, 0x00 };
	std::vector<uint8_t> big(400);
	ASSERT_EQ(fastlz_decompress(l2, sizeof(l2), big.data(), int64_t(big.size())), 275);
	for (int i = 0; i < 275; i++) {
		ASSERT_EQ(big[i], 'z');
	}
}

TEST(FastLZTest, RejectsMalformedBlocks) {
	uint8_t out[64];
	const uint8_t bad_level[] = { 0x40, 'a' }; // Level 3.
	const uint8_t cut_literal[] = { 0x05, 'a', 'b' }; // Six literals promised.
	const uint8_t far_back[] = { 0x00, 'a', (1 << 5) | 0, 0x05 }; // Distance 6 after 1 byte.
	const uint8_t cut_match[] = { 0x00, 'a', (1 << 5) }; // Distance byte missing.
	EXPECT_EQ(fastlz_decompress(bad_level, sizeof(bad_level), out, sizeof(out)), -1);
	EXPECT_EQ(fastlz_decompress(cut_literal, sizeof(cut_literal), out, sizeof(out)), -1);
	EXPECT_EQ(fastlz_decompress(far_back, sizeof(far_back), out, sizeof(out)), -1);
	EXPECT_EQ(fastlz_decompress(cut_match, sizeof(cut_match), out, sizeof(out)), -1);
	// Output that does not fit is refused, not overrun.
	const uint8_t ok[] = { 0x03, 'a', 'b', 'c', 'd' };
	EXPECT_EQ(fastlz_decompress(ok, sizeof(ok), out, 3), -1);
}

TEST_F(CompressionTest, BoundsOfEachMode) {
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(0, Compression::MODE_FASTLZ), 66);
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(1000, Compression::MODE_FASTLZ), 1060);
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(10000, Compression::MODE_FASTLZ), 10600);
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(1000, Compression::MODE_ZSTD), 1000 + 3 + (131072 - 1000) / 2048);
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(1 << 20, Compression::MODE_ZSTD), (1 << 20) + 4096);
	z_stream strm;
	memset(&strm, 0, sizeof(strm));
	ASSERT_EQ(deflateInit2(&strm, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
	const int64_t gzip_bound = int64_t(deflateBound(&strm, 5000));
	deflateEnd(&strm);
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(5000, Compression::MODE_GZIP), gzip_bound);
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(Compression::get_max_compressed_buffer_size(10, Compression::MODE_BROTLI), -1);
	EXPECT_EQ(single_report(take_err(), "get_max_compressed_buffer_size", COMPRESSION_FILE), "ERROR: Only brotli decompression is supported.");
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(10, 5), -1);
	EXPECT_EQ(single_report(take_err(), "get_max_compressed_buffer_size", COMPRESSION_FILE), "ERROR: Method/function failed. Returning: -1");
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(2147483648LL, Compression::MODE_DEFLATE), -1);
	EXPECT_EQ(single_report(take_err(), "get_max_compressed_buffer_size", COMPRESSION_FILE).rfind("ERROR: Cannot compress", 0), 0u);
}

TEST_F(CompressionTest, RoundTripsInEveryCompressingMode) {
	const size_t sizes[] = { 1, 17, 5000, 300000 };
	const int modes[] = { Compression::MODE_FASTLZ, Compression::MODE_DEFLATE, Compression::MODE_ZSTD, Compression::MODE_GZIP };
	for (int mode : modes) {
		for (size_t size : sizes) {
			const std::vector<uint8_t> src = compression_sample(size, 99);
			const std::vector<uint8_t> packed = compress_with(src, mode);
			std::vector<uint8_t> back(size);
			EXPECT_EQ(Compression::decompress(back.data(), int64_t(size), packed.data(), int64_t(packed.size()), mode), int64_t(size)) << mode << " " << size;
			EXPECT_EQ(back, src) << mode << " " << size;
		}
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(CompressionTest, WrappersAreTheStandardOnes) {
	const std::vector<uint8_t> src = compression_sample(1000, 3);
	const std::vector<uint8_t> deflate = compress_with(src, Compression::MODE_DEFLATE);
	const std::vector<uint8_t> gzip = compress_with(src, Compression::MODE_GZIP);
	EXPECT_EQ(deflate[0], 0x78); // zlib header.
	EXPECT_EQ(gzip[0], 0x1F);
	EXPECT_EQ(gzip[1], 0x8B);
	// zlib's own one-shot inflate reads our Deflate stream.
	std::vector<uint8_t> back(src.size());
	uLongf back_len = uLongf(back.size());
	EXPECT_EQ(uncompress(back.data(), &back_len, deflate.data(), uLong(deflate.size())), Z_OK);
	EXPECT_EQ(back, src);
}

TEST_F(CompressionTest, RefusalsAndFailures) {
	const uint8_t src[4] = { 1, 2, 3, 4 };
	uint8_t dst[128];
	EXPECT_EQ(Compression::compress(dst, src, 4, Compression::MODE_BROTLI), -1);
	EXPECT_EQ(single_report(take_err(), "compress", COMPRESSION_FILE), "ERROR: Only brotli decompression is supported.");
	EXPECT_EQ(Compression::compress(dst, src, 4, 9), -1);
	EXPECT_EQ(single_report(take_err(), "compress", COMPRESSION_FILE), "ERROR: Method/function failed. Returning: -1");
	EXPECT_EQ(Compression::decompress(dst, 128, src, 4, 9), -1);
	EXPECT_EQ(single_report(take_err(), "decompress", COMPRESSION_FILE), "ERROR: Method/function failed. Returning: -1");
	EXPECT_EQ(Compression::decompress(dst, 128, src, 4, Compression::MODE_GZIP), -1);
	EXPECT_EQ(single_report(take_err(), "decompress", COMPRESSION_FILE), "ERROR: Condition \"err != 1\" is true. Returning: -1");
	EXPECT_EQ(Compression::decompress(dst, 128, src, 4, Compression::MODE_BROTLI), -1);
	EXPECT_EQ(single_report(take_err(), "decompress", COMPRESSION_FILE), "ERROR: Condition \"res != BROTLI_DECODER_RESULT_SUCCESS\" is true. Returning: -1");
	EXPECT_EQ(Compression::decompress(dst, 128, src, 4, Compression::MODE_ZSTD), -1);
	EXPECT_EQ(take_err(), "");
	// A Deflate stream that does not fit the destination fails.
	const std::vector<uint8_t> data(1000, 5);
	const std::vector<uint8_t> packed = compress_with(data, Compression::MODE_DEFLATE);
	std::vector<uint8_t> small(999);
	EXPECT_EQ(Compression::decompress(small.data(), 999, packed.data(), int64_t(packed.size()), Compression::MODE_DEFLATE), -1);
	EXPECT_EQ(single_report(take_err(), "decompress", COMPRESSION_FILE), "ERROR: Condition \"err != 1\" is true. Returning: -1");
}

TEST_F(CompressionTest, FastLZSmallDestinationGoesThroughScratch) {
	const std::vector<uint8_t> src = { 'h', 'e', 'l', 'l', 'o' };
	const std::vector<uint8_t> packed = compress_with(src, Compression::MODE_FASTLZ);
	uint8_t dst[5];
	EXPECT_EQ(Compression::decompress(dst, 5, packed.data(), int64_t(packed.size()), Compression::MODE_FASTLZ), 5);
	EXPECT_EQ(memcmp(dst, "hello", 5), 0);
}

TEST_F(CompressionTest, ProcessWideSettingsChooseLevelsAndWindow) {
	EXPECT_FALSE(Compression::zstd_long_distance_matching);
	EXPECT_EQ(Compression::zstd_compression_level, 3);
	EXPECT_EQ(Compression::zstd_window_log_size, 27);
	EXPECT_EQ(Compression::zlib_compression_level, -1);
	EXPECT_EQ(Compression::gzip_compression_level, -1);

	std::vector<uint8_t> data(20000);
	for (size_t i = 0; i < data.size(); i++) {
		data[i] = uint8_t((i * 7) ^ (i >> 5));
	}
	// Level 0 stores the data; the default level compresses it.
	const size_t default_size = compress_with(data, Compression::MODE_DEFLATE).size();
	Compression::zlib_compression_level = 0;
	const size_t stored_size = compress_with(data, Compression::MODE_DEFLATE).size();
	Compression::zlib_compression_level = -1;
	EXPECT_GT(stored_size, data.size());
	EXPECT_LT(default_size, data.size());

	// Long-distance matching frames read back with the same window.
	Compression::zstd_long_distance_matching = true;
	Compression::zstd_compression_level = 5;
	const std::vector<uint8_t> packed = compress_with(data, Compression::MODE_ZSTD);
	std::vector<uint8_t> out(data.size());
	EXPECT_EQ(Compression::decompress(out.data(), int64_t(out.size()), packed.data(), int64_t(packed.size()), Compression::MODE_ZSTD), int64_t(data.size()));
	EXPECT_EQ(out, data);
	Compression::zstd_long_distance_matching = false;
	Compression::zstd_compression_level = 3;
}

} // namespace

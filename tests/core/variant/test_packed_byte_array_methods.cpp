#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include "core/io/compression.h"
#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector4.h"
#include "core/variant/variant_call_packed_bytes.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using PackedByteArrayMethodsTest = CaptureTest;

const char *const PBA_FILE = "core/variant/variant_call_packed_bytes.cpp";

PackedByteArray pba_bytes(std::initializer_list<int> p_bytes) {
	PackedByteArray a;
	for (int b : p_bytes) {
		a.push_back(uint8_t(b));
	}
	return a;
}

std::string pba_hex(const PackedByteArray &p_array) {
	return utf8_text(func_PackedByteArray_hex_encode(p_array));
}

TEST_F(PackedByteArrayMethodsTest, TextDecoders) {
	EXPECT_EQ(utf8_text(func_PackedByteArray_get_string_from_ascii(pba_bytes({ 72, 105, 0, 33 }))), "Hi");
	EXPECT_EQ(utf8_text(func_PackedByteArray_get_string_from_utf8(pba_bytes({ 72, 105, 0, 33 }))), "Hi");
	EXPECT_EQ(utf8_text(func_PackedByteArray_get_string_from_ascii(pba_bytes({ 0xE9 }))), "\xC3\xA9");
	EXPECT_EQ(utf8_text(func_PackedByteArray_get_string_from_utf16(pba_bytes({ 0xFF, 0xFE, 0x48, 0, 0x69, 0 }))), "Hi");
	EXPECT_EQ(utf8_text(func_PackedByteArray_get_string_from_utf16(pba_bytes({ 0xFE, 0xFF, 0, 0x48, 0, 0x69 }))), "Hi");
	EXPECT_EQ(utf8_text(func_PackedByteArray_get_string_from_utf16(pba_bytes({ 0x48, 0, 0x69, 0, 0x21 }))), "Hi");
	EXPECT_EQ(take_err(), "");
	const String nul = func_PackedByteArray_get_string_from_utf32(pba_bytes({ 0x48, 0, 0, 0, 0, 0, 0, 0, 0x69, 0, 0, 0 }));
	EXPECT_EQ(utf8_text(nul), "H\xEF\xBF\xBDi");
	EXPECT_NE(take_err().find("Unexpected NUL character"), std::string::npos);
	EXPECT_EQ(utf8_text(func_PackedByteArray_get_string_from_wchar(pba_bytes({ 0x48, 0, 0, 0, 0x69, 0, 0, 0, 1 }))), "Hi");
	EXPECT_EQ(utf8_text(func_PackedByteArray_get_string_from_utf8(pba_bytes({ 0xE9 }))), "\xEF\xBF\xBD");
	EXPECT_NE(take_err(), "");
	// Empty arrays give empty text and no report.
	const PackedByteArray empty;
	EXPECT_TRUE(func_PackedByteArray_get_string_from_ascii(empty).is_empty());
	EXPECT_TRUE(func_PackedByteArray_get_string_from_utf8(empty).is_empty());
	EXPECT_TRUE(func_PackedByteArray_get_string_from_utf16(empty).is_empty());
	EXPECT_TRUE(func_PackedByteArray_get_string_from_utf32(empty).is_empty());
	EXPECT_TRUE(func_PackedByteArray_get_string_from_multibyte_char(empty, String()).is_empty());
	EXPECT_TRUE(func_PackedByteArray_hex_encode(empty).is_empty());
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(pba_hex(pba_bytes({ 0, 15, 16, 255 })), "000f10ff");
}

TEST_F(PackedByteArrayMethodsTest, CompressRoundTripsInEveryMode) {
	PackedByteArray src;
	for (int i = 0; i < 50000; i++) {
		src.push_back(uint8_t((i * 7) % 251 < 40 ? 'x' : i % 13));
	}
	for (int mode = 0; mode <= 3; mode++) {
		const PackedByteArray packed = func_PackedByteArray_compress(src, mode);
		ASSERT_FALSE(packed.is_empty()) << mode;
		EXPECT_LT(packed.size(), src.size()) << mode;
		EXPECT_EQ(func_PackedByteArray_decompress(packed, src.size(), mode), src) << mode;
		// A larger buffer gives the true size.
		EXPECT_EQ(func_PackedByteArray_decompress(packed, src.size() + 100, mode).size(), src.size()) << mode;
	}
	EXPECT_EQ(take_err(), "");
	EXPECT_TRUE(func_PackedByteArray_compress(PackedByteArray(), 0).is_empty());
	EXPECT_EQ(take_err(), "");
}

TEST_F(PackedByteArrayMethodsTest, CompressAndDecompressRefusals) {
	EXPECT_TRUE(func_PackedByteArray_compress(pba_bytes({ 1, 2, 3 }), 4).is_empty());
	EXPECT_NE(take_err().find("ERROR: Only brotli decompression is supported."), std::string::npos);

	EXPECT_TRUE(func_PackedByteArray_decompress(PackedByteArray(), 0, 0).is_empty());
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_decompress", PBA_FILE), "ERROR: Decompression buffer size must be greater than zero.");
	EXPECT_TRUE(func_PackedByteArray_decompress(PackedByteArray(), 100, 0).is_empty());
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_decompress", PBA_FILE), "ERROR: Compressed buffer size must be greater than zero.");
}

TEST_F(PackedByteArrayMethodsTest, DecompressDynamicGzipAndDeflate) {
	PackedByteArray src;
	for (int i = 0; i < 40000; i++) {
		src.push_back(uint8_t(i % 97));
	}
	for (int mode : { 1, 3 }) {
		PackedByteArray packed = func_PackedByteArray_compress(src, mode);
		EXPECT_EQ(func_PackedByteArray_decompress_dynamic(packed, -1, mode), src);
		EXPECT_EQ(func_PackedByteArray_decompress_dynamic(packed, src.size(), mode), src);
		EXPECT_EQ(take_err(), "");
		EXPECT_TRUE(func_PackedByteArray_decompress_dynamic(packed, src.size() - 1, mode).is_empty());
		EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_decompress_dynamic", PBA_FILE), "ERROR: Decompression failed.");
		EXPECT_TRUE(func_PackedByteArray_decompress_dynamic(packed, 0, mode).is_empty());
		take_err();

		// Extra bytes after the stream are ignored.
		PackedByteArray trailing = packed;
		trailing.push_back(1);
		trailing.push_back(2);
		EXPECT_EQ(func_PackedByteArray_decompress_dynamic(trailing, -1, mode), src);
		EXPECT_EQ(take_err(), "");

		// A truncated stream fails instead of spinning.
		PackedByteArray cut = packed;
		cut.resize(packed.size() / 2);
		EXPECT_TRUE(func_PackedByteArray_decompress_dynamic(cut, -1, mode).is_empty());
		EXPECT_NE(take_err().find("ERROR: Decompression failed."), std::string::npos);
	}
}

TEST_F(PackedByteArrayMethodsTest, DecompressDynamicRefusals) {
	EXPECT_TRUE(func_PackedByteArray_decompress_dynamic(PackedByteArray(), -1, 3).is_empty());
	const std::vector<std::string> lines = report_lines(take_err());
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "ERROR: Condition \"p_src_size <= 0\" is true. Returning: (-3)");
	EXPECT_EQ(lines[1].rfind("   at: decompress_dynamic (core/io/compression.cpp:", 0), 0u);
	EXPECT_EQ(lines[2], "ERROR: Decompression failed.");

	EXPECT_TRUE(func_PackedByteArray_decompress_dynamic(pba_bytes({ 1, 2, 3 }), -1, 0).is_empty());
	const std::vector<std::string> mode_lines = report_lines(take_err());
	ASSERT_EQ(mode_lines.size(), 4u);
	EXPECT_EQ(mode_lines[0], "ERROR: Dynamic decompression is only supported with gzip, DEFLATE, and Brotli compression methods.");
	EXPECT_EQ(mode_lines[2], "ERROR: Decompression failed.");
}

TEST_F(PackedByteArrayMethodsTest, DecompressDynamicBrotli) {
	// "hello" as a Brotli stream (one uncompressed meta-block), and an
	// empty stream.
	const PackedByteArray hello = pba_bytes({ 0x0b, 0x02, 0x80, 0x68, 0x65, 0x6c, 0x6c, 0x6f, 0x03 });
	EXPECT_EQ(utf8_text(func_PackedByteArray_get_string_from_ascii(func_PackedByteArray_decompress_dynamic(hello, -1, 4))), "hello");
	EXPECT_EQ(utf8_text(func_PackedByteArray_get_string_from_ascii(func_PackedByteArray_decompress(hello, 5, 4))), "hello");
	EXPECT_EQ(take_err(), "");
	EXPECT_TRUE(func_PackedByteArray_decompress_dynamic(hello, 4, 4).is_empty());
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_decompress_dynamic", PBA_FILE), "ERROR: Decompression failed.");

	// Cut short: the decoder wants more input that will never come.
	PackedByteArray cut = hello;
	cut.resize(5);
	EXPECT_TRUE(func_PackedByteArray_decompress_dynamic(cut, -1, 4).is_empty());
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_decompress_dynamic", PBA_FILE), "ERROR: Decompression failed.");

	// Garbage: the decoder's error is a warning, then the failure.
	EXPECT_TRUE(func_PackedByteArray_decompress_dynamic(pba_bytes({ 0xFF, 0xFF, 0xFF, 0xFF }), -1, 4).is_empty());
	const std::string err = take_err();
	EXPECT_EQ(err.rfind("WARNING: ", 0), 0u) << err;
	EXPECT_NE(err.find("ERROR: Decompression failed."), std::string::npos);
}

TEST_F(PackedByteArrayMethodsTest, NumberDecoders) {
	const PackedByteArray a = pba_bytes({ 0xFF, 0x7F });
	EXPECT_EQ(func_PackedByteArray_decode_s16(a, 0), 32767);
	EXPECT_EQ(func_PackedByteArray_decode_u16(a, 0), 32767);
	const PackedByteArray b = pba_bytes({ 0x00, 0x80 });
	EXPECT_EQ(func_PackedByteArray_decode_s16(b, 0), -32768);
	EXPECT_EQ(func_PackedByteArray_decode_u16(b, 0), 32768);
	EXPECT_EQ(func_PackedByteArray_decode_s8(b, 1), -128);
	EXPECT_EQ(func_PackedByteArray_decode_u8(b, 1), 128);
	const PackedByteArray ff = pba_bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF });
	EXPECT_EQ(func_PackedByteArray_decode_u64(ff, 0), -1);
	EXPECT_EQ(func_PackedByteArray_decode_s64(ff, 0), -1);
	EXPECT_EQ(func_PackedByteArray_decode_u32(ff, 0), 4294967295LL);
	EXPECT_EQ(func_PackedByteArray_decode_s32(ff, 4), -1);
	const PackedByteArray le = pba_bytes({ 1, 2, 3, 4, 5, 6, 7, 8, 9 });
	EXPECT_EQ(func_PackedByteArray_decode_u32(le, 1), 0x05040302);
	EXPECT_EQ(func_PackedByteArray_decode_u64(le, 1), 0x0908070605040302LL);
	EXPECT_EQ(func_PackedByteArray_decode_u8(le, 8), 9);

	struct HalfCase {
		int lo, hi;
		double value;
	};
	const HalfCase halves[] = {
		{ 0x00, 0x3C, 1.0 },
		{ 0x01, 0x00, 5.960464477539063e-08 },
		{ 0x00, 0x7C, std::numeric_limits<double>::infinity() },
		{ 0x00, 0xFC, -std::numeric_limits<double>::infinity() },
		{ 0xFF, 0x7B, 65504.0 },
		{ 0x00, 0x04, 0.00006103515625 },
	};
	for (const HalfCase &c : halves) {
		EXPECT_EQ(func_PackedByteArray_decode_half(pba_bytes({ c.lo, c.hi }), 0), c.value) << c.lo << " " << c.hi;
	}
	const double neg_zero = func_PackedByteArray_decode_half(pba_bytes({ 0x00, 0x80 }), 0);
	EXPECT_EQ(neg_zero, 0.0);
	EXPECT_TRUE(std::signbit(neg_zero));
	EXPECT_TRUE(std::isnan(func_PackedByteArray_decode_half(pba_bytes({ 0x01, 0x7C }), 0)));
	EXPECT_EQ(func_PackedByteArray_decode_float(pba_bytes({ 0, 0, 0xC0, 0x3F }), 0), 1.5);
	EXPECT_EQ(func_PackedByteArray_decode_double(pba_bytes({ 0, 0, 0, 0, 0, 0, 0xF0, 0xBF }), 0), -1.0);
	EXPECT_EQ(take_err(), "");
}

TEST_F(PackedByteArrayMethodsTest, DecoderRangeErrors) {
	const PackedByteArray a = pba_bytes({ 1, 2, 3 });
	EXPECT_EQ(func_PackedByteArray_decode_u8(a, 3), 0);
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_decode_u8", PBA_FILE), "ERROR: Condition \"p_offset < 0 || p_offset > int64_t(size) - 1\" is true. Returning: 0");
	EXPECT_EQ(func_PackedByteArray_decode_s16(a, 2), 0);
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_decode_s16", PBA_FILE), "ERROR: Condition \"p_offset < 0 || p_offset > (int64_t(size) - 2)\" is true. Returning: 0");
	EXPECT_EQ(func_PackedByteArray_decode_u32(a, -1), 0);
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_decode_u32", PBA_FILE), "ERROR: Condition \"p_offset < 0 || p_offset > (int64_t(size) - 4)\" is true. Returning: 0");
	EXPECT_EQ(func_PackedByteArray_decode_double(a, 0), 0.0);
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_decode_double", PBA_FILE), "ERROR: Condition \"p_offset < 0 || p_offset > (int64_t(size) - 8)\" is true. Returning: 0");
	// A huge offset cannot wrap around the check.
	EXPECT_EQ(func_PackedByteArray_decode_u64(a, std::numeric_limits<int64_t>::max()), 0);
	take_err();
	EXPECT_EQ(func_PackedByteArray_decode_u8(PackedByteArray(), 0), 0);
	EXPECT_NE(take_err(), "");
}

TEST_F(PackedByteArrayMethodsTest, NumberEncoders) {
	PackedByteArray a;
	a.resize_zeroed(8);
	func_PackedByteArray_encode_u8(a, 0, 300);
	EXPECT_EQ(a[0], 0x2C);
	func_PackedByteArray_encode_s8(a, 1, -1);
	EXPECT_EQ(a[1], 0xFF);
	func_PackedByteArray_encode_u32(a, 4, 0x11223344);
	EXPECT_EQ(pba_hex(a), "2cff000044332211");
	func_PackedByteArray_encode_s16(a, 2, -2);
	EXPECT_EQ(pba_hex(a), "2cfffeff44332211");
	func_PackedByteArray_encode_u64(a, 0, 0x0102030405060708LL);
	EXPECT_EQ(pba_hex(a), "0807060504030201");
	func_PackedByteArray_encode_float(a, 0, 1.5);
	func_PackedByteArray_encode_float(a, 4, 0.1); // Rounded to nearest float.
	EXPECT_EQ(pba_hex(a), "0000c03fcdcccc3d");
	func_PackedByteArray_encode_double(a, 0, -1.0);
	EXPECT_EQ(pba_hex(a), "000000000000f0bf");
	EXPECT_EQ(take_err(), "");

	struct HalfCase {
		double value;
		const char *hex;
	};
	const HalfCase halves[] = {
		{ 1.0, "003c" },
		{ 65504.0, "ff7b" },
		{ 65519.0, "ff7b" },
		{ 65535.0, "ff7b" },
		{ 65536.0, "007c" },
		{ -65536.0, "00fc" },
		{ 0.00001, "0000" },
		{ -0.00001, "0000" },
		{ -0.0, "0000" },
		{ 1.000732421875, "003c" },
		{ -2.5, "00c1" },
		{ 0.00006103515625, "0004" },
		{ std::numeric_limits<double>::quiet_NaN(), "ff7f" },
		{ -std::numeric_limits<double>::quiet_NaN(), "ffff" },
		{ std::numeric_limits<double>::infinity(), "007c" },
	};
	for (const HalfCase &c : halves) {
		PackedByteArray h = pba_bytes({ 0xAA, 0xAA });
		func_PackedByteArray_encode_half(h, 0, c.value);
		EXPECT_EQ(pba_hex(h), c.hex) << c.value;
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(PackedByteArrayMethodsTest, EncoderRangeErrorsChangeNothing) {
	PackedByteArray a = pba_bytes({ 1, 2, 3 });
	func_PackedByteArray_encode_u16(a, 2, 7);
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_encode_u16", PBA_FILE), "ERROR: Condition \"p_offset < 0 || p_offset > int64_t(size) - 2\" is true.");
	func_PackedByteArray_encode_u8(a, 3, 7);
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_encode_u8", PBA_FILE), "ERROR: Condition \"p_offset < 0 || p_offset > int64_t(size) - 1\" is true.");
	func_PackedByteArray_encode_u64(a, std::numeric_limits<int64_t>::max(), 7);
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_encode_u64", PBA_FILE), "ERROR: Condition \"p_offset < 0 || p_offset > int64_t(size) - 8\" is true.");
	func_PackedByteArray_encode_half(a, -1, 1.0);
	EXPECT_NE(take_err(), "");
	EXPECT_EQ(pba_hex(a), "010203");
	PackedByteArray empty;
	func_PackedByteArray_encode_u8(empty, 0, 1);
	EXPECT_NE(take_err(), "");
	EXPECT_TRUE(empty.is_empty());
}

TEST_F(PackedByteArrayMethodsTest, WritesLeaveSharedCopiesAlone) {
	PackedByteArray a = pba_bytes({ 1, 2, 3, 4, 5 });
	const PackedByteArray shared = a;
	func_PackedByteArray_encode_u32(a, 0, 0);
	EXPECT_EQ(pba_hex(shared), "0102030405");
	EXPECT_EQ(pba_hex(a), "0000000005");
	PackedByteArray b = shared;
	func_PackedByteArray_bswap32(b, 0, -1);
	EXPECT_EQ(pba_hex(shared), "0102030405");
	EXPECT_EQ(pba_hex(b), "0403020105");
}

TEST_F(PackedByteArrayMethodsTest, ByteSwaps) {
	PackedByteArray a = pba_bytes({ 1, 2, 3, 4, 5 });
	func_PackedByteArray_bswap16(a, 0, -1);
	EXPECT_EQ(pba_hex(a), "0201040305");
	a = pba_bytes({ 1, 2, 3, 4, 5 });
	func_PackedByteArray_bswap16(a, 1, -1);
	EXPECT_EQ(pba_hex(a), "0103020504");
	PackedByteArray e = pba_bytes({ 1, 2, 3, 4, 5, 6, 7, 8, 9 });
	func_PackedByteArray_bswap64(e, 1, 1);
	EXPECT_EQ(pba_hex(e), "010908070605040302");
	EXPECT_EQ(take_err(), "");

	a = pba_bytes({ 1, 2, 3, 4, 5 });
	func_PackedByteArray_bswap32(a, 0, 2);
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_bswap32", PBA_FILE), "ERROR: Condition \"p_count > floor((sz - p_offset) / 4)\" is true.");
	func_PackedByteArray_bswap16(a, 4, -1);
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_bswap16", PBA_FILE), "ERROR: Condition \"p_offset < 0 || p_offset > int64_t(sz) - 2\" is true.");
	func_PackedByteArray_bswap64(a, 0, 0);
	func_PackedByteArray_bswap64(a, 99, 0);
	PackedByteArray empty;
	func_PackedByteArray_bswap32(empty, 5, 3);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(pba_hex(a), "0102030405");
}

TEST_F(PackedByteArrayMethodsTest, Reinterpretation) {
	const PackedInt32Array ints = func_PackedByteArray_decode_s32_array(pba_bytes({ 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF }));
	ASSERT_EQ(ints.size(), 2);
	EXPECT_EQ(ints[0], 1);
	EXPECT_EQ(ints[1], -1);
	EXPECT_EQ(func_PackedByteArray_decode_float_array(pba_bytes({ 0, 0, 0xC0, 0x3F }))[0], 1.5f);
	EXPECT_EQ(func_PackedByteArray_decode_double_array(pba_bytes({ 0, 0, 0, 0, 0, 0, 0xF0, 0xBF }))[0], -1.0);
	PackedByteArray v3;
	v3.resize_zeroed(24);
	v3.write[20] = 0x00;
	v3.write[22] = 0x80;
	v3.write[23] = 0x3F;
	const PackedVector3Array vecs = func_PackedByteArray_decode_vector3_array(v3);
	ASSERT_EQ(vecs.size(), 2);
	EXPECT_EQ(vecs[1].z, 1.0f);
	EXPECT_EQ(func_PackedByteArray_decode_color_array(PackedByteArray()).size(), 0);
	EXPECT_EQ(func_PackedByteArray_decode_s64_array(PackedByteArray()).size(), 0);
	EXPECT_EQ(take_err(), "");

	PackedByteArray six;
	six.resize_zeroed(6);
	EXPECT_TRUE(func_PackedByteArray_decode_s32_array(six).is_empty());
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_decode_s32_array", PBA_FILE), "ERROR: PackedByteArray size must be a multiple of 4 (size of 32-bit integer) to convert to PackedInt32Array.");
	PackedByteArray sixteen;
	sixteen.resize_zeroed(16);
	EXPECT_TRUE(func_PackedByteArray_decode_vector3_array(sixteen).is_empty());
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_decode_vector3_array", PBA_FILE), "ERROR: PackedByteArray size must be a multiple of 12 (size of Vector3) to convert to PackedVector3Array.");
	EXPECT_TRUE(func_PackedByteArray_decode_color_array(six).is_empty());
	EXPECT_EQ(single_report(take_err(), "func_PackedByteArray_decode_color_array", PBA_FILE), "ERROR: PackedByteArray size must be a multiple of 16 (size of Color variant) to convert to PackedColorArray.");
}

} // namespace

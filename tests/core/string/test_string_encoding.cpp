#include "core/string/ustring.h"

#include "support/capture_logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_string_encoding {

using StringEncodingTest = CaptureTest;

const std::string kPlain = "Unicode parsing error: ";
const std::string kReplaced = "Unicode parsing error, some characters were replaced with \xEF\xBF\xBD (U+FFFD): ";

std::u32string code_points(const String &p_str) {
	return std::u32string(p_str.get_data(), p_str.length());
}

struct Utf8Case {
	std::string bytes;
	std::u32string expected;
	Error result;
	std::string err;
};

TEST_F(StringEncodingTest, Utf8DecodingTable) {
	const std::u32string R = U"\uFFFD";
	const std::vector<Utf8Case> cases = {
		{ "\xEF\xBB\xBF"
		  "A",
				U"A", OK, "" },
		{ std::string("A\0B", 3), U"A", OK, "" },
		{ "\xC3\xA9", U"\u00E9", OK, "" },
		{ "\xF0\x9F\x98\x80", U"\U0001F600", OK, "" },
		{ "\xE2\x82\xAC", U"\u20AC", OK, "" },
		{ "\xC0\x80", R + R, ERR_INVALID_DATA, kPlain + "Overlong encoding (c0 80)\n" + kReplaced + "Invalid UTF-8 leading byte (80)\n" },
		{ "\xE2\x82", R + R, ERR_INVALID_DATA, kReplaced + "Missing e2 82 UTF-8 continuation byte\n" + kReplaced + "Invalid UTF-8 leading byte (82)\n" },
		{ "\xED\xA0\x80", R + R + R, ERR_INVALID_DATA, kPlain + "Byte a0 is not a correct continuation byte after ed\n" + kReplaced + "Invalid UTF-8 leading byte (a0)\n" + kReplaced + "Invalid UTF-8 leading byte (80)\n" },
		{ "\xF4\x90\x80\x80", R + R + R + R, ERR_INVALID_DATA, kPlain + "Byte 90 is not a correct continuation byte after f4\n" + kReplaced + "Invalid UTF-8 leading byte (90)\n" + kReplaced + "Invalid UTF-8 leading byte (80)\n" + kReplaced + "Invalid UTF-8 leading byte (80)\n" },
		{ "\xF5\x80\x80\x80", R + R + R + R, ERR_INVALID_DATA, kReplaced + "Invalid unicode codepoint (1310720)\n" + kReplaced + "Invalid UTF-8 leading byte (80)\n" + kReplaced + "Invalid UTF-8 leading byte (80)\n" + kReplaced + "Invalid UTF-8 leading byte (80)\n" },
		{ "\xC3", R, ERR_INVALID_DATA, kReplaced + "Missing c3 UTF-8 continuation byte\n" },
		{ "\xC3"
		  "A",
				U"\uFFFDA", ERR_INVALID_DATA, kPlain + "Byte 41 is not a correct continuation byte after c3\n" },
		{ "\xE2\x82"
		  "A",
				U"\uFFFDA", ERR_INVALID_DATA, kPlain + "Byte 41 is not a correct continuation byte after e2 82\n" },
		{ "\xF0\x9F\x98"
		  "A",
				U"\uFFFDA", ERR_INVALID_DATA, kPlain + "Byte 41 is not a correct continuation byte after f0 9f 98\n" },
		{ "\xF0\x9F\x98", R + R + R, ERR_INVALID_DATA, kReplaced + "Missing f0 9f 98 UTF-8 continuation byte\n" + kReplaced + "Invalid UTF-8 leading byte (9f)\n" + kReplaced + "Invalid UTF-8 leading byte (98)\n" },
		{ "\xFF", R, ERR_INVALID_DATA, kReplaced + "Invalid UTF-8 leading byte (ff)\n" },
	};
	for (const Utf8Case &c : cases) {
		SCOPED_TRACE(testing::PrintToString(c.bytes));
		String s;
		EXPECT_EQ(s.append_utf8(c.bytes.data(), (int)c.bytes.size()), c.result);
		EXPECT_EQ(code_points(s), c.expected);
		EXPECT_EQ(take_err(), c.err);
		EXPECT_EQ(s.size(), s.length() + 1);
	}
}

TEST(StringEncoding, Utf8EdgeLengths) {
	String s;
	EXPECT_EQ(s.append_utf8("abc", 0), OK);
	EXPECT_TRUE(s.is_empty());
	EXPECT_EQ(s.size(), 1);
	EXPECT_EQ(s.append_utf8(nullptr), ERR_INVALID_DATA);
	EXPECT_EQ(s.append_utf8("\xEF\xBB\xBFh\xC3\xA9"), OK);
	EXPECT_EQ(s, String(U"h\u00E9"));
	EXPECT_EQ(s.append_utf8("xyz", 2), OK);
	EXPECT_EQ(s, String(U"h\u00E9xy"));
}

TEST(StringEncoding, Utf8LongAsciiRuns) {
	// Runs longer than eight bytes, a zero byte inside a run, multi-byte forms
	// between runs, and a run that ends exactly at the end of the input.
	const std::string zero_inside("abcdefghijklm\0opqrstuvwxyz", 26);
	String a;
	EXPECT_EQ(a.append_utf8(zero_inside.data(), (int)zero_inside.size()), OK);
	EXPECT_EQ(a, "abcdefghijklm");
	String b;
	EXPECT_EQ(b.append_utf8("abcdefghij\xC3\xA9klmnopqrstuvwxyz0123456789"), OK);
	EXPECT_EQ(code_points(b), U"abcdefghij\u00E9klmnopqrstuvwxyz0123456789");
	String c;
	EXPECT_EQ(c.append_utf8("x1234567\xF0\x9F\x98\x80y1234567", 20), OK);
	EXPECT_EQ(code_points(c), U"x1234567\U0001F600y1234567");
}

TEST_F(StringEncodingTest, Utf8Encoding) {
	auto enc = [](std::u32string p_cps) {
		String s;
		s.append_span_unchecked(p_cps.data(), (int)p_cps.size());
		CharString cs = s.utf8();
		return std::string(cs.get_data(), cs.length());
	};
	EXPECT_EQ(enc(U"h\u00E9\u20AC\U0001F600"), "h\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
	EXPECT_EQ(enc(std::u32string(1, 0xD800)), "\xED\xA0\x80");
	EXPECT_EQ(enc(std::u32string(1, 0x110000)), "\xF4\x90\x80\x80");
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(enc(std::u32string(1, 0x200000)), "\xF8\x88\x80\x80\x80");
	EXPECT_EQ(take_err(), kPlain + "Invalid unicode codepoint (200000)\n");
	EXPECT_EQ(enc(std::u32string(1, 0x7FFFFFFF)), "\xFD\xBF\xBF\xBF\xBF\xBF");
	EXPECT_EQ(take_err(), kPlain + "Invalid unicode codepoint (7fffffff)\n");
	EXPECT_EQ(enc(std::u32string(1, 0x80000000)), "\xEF\xBF\xBD");
	EXPECT_EQ(take_err(), kReplaced + "Invalid unicode codepoint (80000000), cannot represent as UTF-8\n" + kReplaced + "Non scalar value (80000000)\n");
	EXPECT_EQ(String().utf8().size(), 0);
}

TEST_F(StringEncodingTest, Utf16RoundTripAndReports) {
	const char16_t swapped[] = { 0xFFFE, 0x4100 };
	EXPECT_EQ(String::from_utf16(swapped, 2), "A");
	const char16_t pair[] = { 0xD83D, 0xDE00, 0 };
	String p;
	EXPECT_EQ(p.append_utf16(pair), OK);
	EXPECT_EQ(code_points(p), U"\U0001F600");
	Char16String back = p.utf16();
	ASSERT_EQ(back.length(), 2);
	EXPECT_EQ(back[0], 0xD83D);
	EXPECT_EQ(back[1], 0xDE00);
	EXPECT_EQ(back[2], 0);

	const char16_t trail[] = { 0xDE00 };
	String t;
	EXPECT_EQ(t.append_utf16(trail, 1), ERR_PARSE_ERROR);
	EXPECT_EQ(code_points(t), std::u32string(1, 0xDE00));
	EXPECT_EQ(take_err(), kPlain + "Unpaired trail surrogate (0 [lead?] de00)\n");

	const char16_t lead_end[] = { 0x41, 0xD83D };
	String l;
	EXPECT_EQ(l.append_utf16(lead_end, 2), ERR_PARSE_ERROR);
	EXPECT_EQ(code_points(l), std::u32string(U"A") + char32_t(0xD83D));
	EXPECT_EQ(take_err(), kPlain + "Unpaired lead surrogate (d83d [eol])\n");

	const char16_t two_leads[] = { 0xD800, 0xD801, 0xDC00 };
	String d;
	EXPECT_EQ(d.append_utf16(two_leads, 3), ERR_PARSE_ERROR);
	EXPECT_EQ(code_points(d), std::u32string(1, 0xD800) + U"\U00010400");
	EXPECT_EQ(take_err(), kPlain + "Unpaired lead surrogate (d800 [trail?] d801)\n");

	const char16_t big_endian[] = { 0x4100, 0x4200 };
	EXPECT_EQ(String::from_utf16(big_endian, 2, false), "AB");

	const char16_t bom[] = { 0xFEFF };
	String b;
	EXPECT_EQ(b.append_utf16(bom, 1), OK);
	EXPECT_EQ(b.ptr(), nullptr);

	String big;
	const char32_t too_big = 0x110000;
	big.append_span_unchecked(&too_big, 1);
	Char16String u = big.utf16();
	ASSERT_EQ(u.length(), 1);
	EXPECT_EQ(u[0], 0xFFFD);
	EXPECT_EQ(take_err(), kReplaced + "Invalid unicode codepoint (110000), cannot represent as UTF-16\n");
	String sur;
	sur.append_span_unchecked(U"\xD800", 1);
	EXPECT_EQ(sur.utf16()[0], 0xD800);
	EXPECT_EQ(take_err(), kPlain + "Unpaired surrogate (d800)\n");
}

TEST_F(StringEncodingTest, AsciiAndLatin1) {
	String e(U"\u00E9");
	EXPECT_EQ((uint8_t)e.ascii(true)[0], 0xE9);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(e.ascii()[0], ' ');
	EXPECT_EQ(take_err(), kPlain + "Invalid unicode codepoint (e9), cannot represent as ASCII/Latin-1\n");

	String a;
	a.append_ascii("a\0\x80", 3);
	EXPECT_EQ(code_points(a), U"a\uFFFD\uFFFD");
	EXPECT_EQ(take_err(), kReplaced + "Unexpected NUL character\n" + kReplaced + "Invalid ASCII codepoint (80)\n");
}

TEST_F(StringEncodingTest, Hex) {
	const uint8_t bytes[] = { 0x00, 0xAB, 0xFF };
	EXPECT_EQ(String::hex_encode_buffer(bytes, 3), "00abff");
	String none = String::hex_encode_buffer(bytes, 0);
	EXPECT_TRUE(none.is_empty());
	EXPECT_EQ(none.size(), 1);

	Vector<uint8_t> dec = String("00ABff").hex_decode();
	ASSERT_EQ(dec.size(), 3);
	EXPECT_EQ(dec[0], 0x00);
	EXPECT_EQ(dec[1], 0xAB);
	EXPECT_EQ(dec[2], 0xFF);

	EXPECT_TRUE(String("abc").hex_decode().is_empty());
	std::string err = take_err();
	EXPECT_EQ(err.substr(0, err.find('\n')), "ERROR: Hexadecimal string of uneven length.");
	EXPECT_NE(err.find("at: hex_decode (core/string/"), std::string::npos);

	EXPECT_TRUE(String("0g").hex_decode().is_empty());
	err = take_err();
	EXPECT_EQ(err.substr(0, err.find('\n')), "ERROR: Invalid hexadecimal character \"g\" at index 1.");
	EXPECT_NE(err.find("at: hex_decode (core/string/"), std::string::npos);
}

TEST(StringEncoding, ByteBuffers) {
	String s(U"A\u00E9");
	Vector<uint8_t> u8 = s.to_utf8_buffer();
	ASSERT_EQ(u8.size(), 3);
	EXPECT_EQ(u8[1], 0xC3);
	Vector<uint8_t> u16 = s.to_utf16_buffer();
	ASSERT_EQ(u16.size(), 4);
	EXPECT_EQ(u16[0], 'A');
	EXPECT_EQ(u16[2], 0xE9);
	Vector<uint8_t> u32 = s.to_utf32_buffer();
	ASSERT_EQ(u32.size(), 8);
	EXPECT_EQ(u32[4], 0xE9);
	EXPECT_EQ(String("ab").to_ascii_buffer().size(), 2);
	EXPECT_TRUE(String().to_utf8_buffer().is_empty());
	EXPECT_TRUE(String().to_utf16_buffer().is_empty());
	EXPECT_TRUE(String().to_utf32_buffer().is_empty());
	EXPECT_TRUE(String().to_ascii_buffer().is_empty());
}

} // namespace test_string_encoding

#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include "core/string/ustring.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using StringNumberTest = CaptureTest;

constexpr const char *NUMBER_FILE = "core/string/ustring_number.cpp";

TEST_F(StringNumberTest, ToIntReadsDigitsBeforeThePoint) {
	struct Case {
		const char *text;
		int64_t value;
	};
	const Case cases[] = {
		{ "", 0 },
		{ "12.7", 12 },
		{ "  -42", -42 },
		{ "--5", 5 },
		{ "-0-5", 5 },
		{ "1,000", 1000 },
		{ "a1b2", 12 },
		{ "1-2", 12 },
		{ "9223372036854775807", INT64_MAX },
		{ "-9223372036854775808", INT64_MIN },
		{ "000000000000000000000000042", 42 },
		{ ".5", 0 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.text).to_int(), c.value) << c.text;
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(StringNumberTest, ToIntSaturatesWithAReport) {
	EXPECT_EQ(String("9223372036854775808").to_int(), INT64_MAX);
	EXPECT_EQ(single_report(take_err(), "_to_int", NUMBER_FILE),
			"ERROR: Cannot represent 9223372036854775808 as a 64-bit signed integer, since the value is too large.");
	EXPECT_EQ(String("-9223372036854775809").to_int(), INT64_MIN);
	EXPECT_EQ(single_report(take_err(), "_to_int", NUMBER_FILE),
			"ERROR: Cannot represent -9223372036854775809 as a 64-bit signed integer, since the value is too small.");
	EXPECT_EQ(String("99999999999999999999.5").to_int(), INT64_MAX);
	EXPECT_EQ(single_report(take_err(), "_to_int", NUMBER_FILE),
			"ERROR: Cannot represent 99999999999999999999.5 as a 64-bit signed integer, since the value is too large.");
}

TEST_F(StringNumberTest, ToIntOverCodePoints) {
	struct Case {
		const char32_t *text;
		int len;
		int64_t value;
	};
	const Case cases[] = {
		{ U"abc12def", -1, 12 },
		{ U"-+5", -1, 0 },
		{ U"123", 2, 12 },
		{ U"123", 0, 0 },
		{ U"", -1, 0 },
		{ U"  +7x", -1, 7 },
		{ U"x-9223372036854775808", -1, INT64_MIN },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String::to_int(c.text, c.len), c.value);
	}
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(String::to_int(U"-99999999999999999999", 21), INT64_MIN);
	EXPECT_EQ(single_report(take_err(), "to_int", NUMBER_FILE),
			"ERROR: Cannot represent -99999999999999999999 as a 64-bit signed integer, since the value is too small.");
	// The quoted text stops at the length.
	EXPECT_EQ(String::to_int(U"99999999999999999999123", 20), INT64_MAX);
	EXPECT_EQ(single_report(take_err(), "to_int", NUMBER_FILE),
			"ERROR: Cannot represent 99999999999999999999 as a 64-bit signed integer, since the value is too large.");
}

TEST_F(StringNumberTest, HexAndBinaryParsing) {
	struct Case {
		const char *text;
		bool hex;
		int64_t value;
	};
	const Case cases[] = {
		{ "0xff", true, 255 },
		{ "FF", true, 255 },
		{ "0XfF", true, 255 },
		{ "-0x10", true, -16 },
		{ "", true, 0 },
		{ "0x7FFFFFFFFFFFFFFF", true, INT64_MAX },
		{ "-0x8000000000000000", true, INT64_MIN },
		{ "0b101", false, 5 },
		{ "0B11", false, 3 },
		{ "-101", false, -5 },
		{ "102", false, 0 },
		{ "-0b1000000000000000000000000000000000000000000000000000000000000000", false, INT64_MIN },
	};
	for (const Case &c : cases) {
		const String s(c.text);
		EXPECT_EQ(c.hex ? s.hex_to_int() : s.bin_to_int(), c.value) << c.text;
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(StringNumberTest, HexAndBinaryReports) {
	EXPECT_EQ(String("0x").hex_to_int(), 0);
	EXPECT_EQ(single_report(take_err(), "hex_to_int", NUMBER_FILE),
			"ERROR: Invalid hexadecimal notation character \"x\" (U+0078) in string \"0x\".");
	EXPECT_EQ(String("+1").hex_to_int(), 0);
	EXPECT_EQ(single_report(take_err(), "hex_to_int", NUMBER_FILE),
			"ERROR: Invalid hexadecimal notation character \"+\" (U+002B) in string \"+1\".");
	EXPECT_EQ(String("0x8000000000000000").hex_to_int(), INT64_MAX);
	EXPECT_EQ(single_report(take_err(), "hex_to_int", NUMBER_FILE),
			"ERROR: Cannot represent 0x8000000000000000 as a 64-bit signed integer, since the value is too large.");
	EXPECT_EQ(String("-0x8000000000000001").hex_to_int(), INT64_MIN);
	EXPECT_EQ(single_report(take_err(), "hex_to_int", NUMBER_FILE),
			"ERROR: Cannot represent -0x8000000000000001 as a 64-bit signed integer, since the value is too small.");
	const String too_long = String("0b1") + String("0").repeat(63);
	EXPECT_EQ(too_long.bin_to_int(), INT64_MAX);
	EXPECT_EQ(single_report(take_err(), "bin_to_int", NUMBER_FILE),
			"ERROR: Cannot represent " + utf8_text(too_long) + " as a 64-bit signed integer, since the value is too large.");
}

TEST_F(StringNumberTest, ValidityTests) {
	struct Case {
		const char *text;
		bool is_int;
		bool is_float;
	};
	const Case cases[] = {
		{ "", false, false },
		{ "+", false, false },
		{ "-", false, false },
		{ "-5", true, true },
		{ "+-5", false, false },
		{ "007", true, true },
		{ ".5", false, true },
		{ "5.", false, true },
		{ "1e5", false, true },
		{ "1e", false, true },
		{ "1e+", false, true },
		{ "+.5e-3", false, true },
		{ ".", false, false },
		{ "e5", false, false },
		{ "1e5.0", false, false },
		{ "1.2.3", false, false },
		{ "1e--5", false, false },
		{ "1 ", false, false },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.text).is_valid_int(), c.is_int) << c.text;
		EXPECT_EQ(String(c.text).is_valid_float(), c.is_float) << c.text;
	}

	struct HexCase {
		const char *text;
		bool with_prefix;
		bool valid;
	};
	const HexCase hex_cases[] = {
		{ "0x1F", true, true },
		{ "0X1F", true, false },
		{ "-0xff", true, true },
		{ "+0x", true, false },
		{ "0x", true, false },
		{ "1F", true, false },
		{ "-", false, false },
		{ "", false, false },
		{ "aBc9", false, true },
		{ "-ff", false, true },
		{ "fg", false, false },
	};
	for (const HexCase &c : hex_cases) {
		EXPECT_EQ(String(c.text).is_valid_hex_number(c.with_prefix), c.valid) << c.text;
	}
}

TEST_F(StringNumberTest, ToFloatAndBuiltInStrtod) {
	struct Case {
		const char *text;
		double value;
	};
	const Case cases[] = {
		{ "", 0.0 },
		{ "1.5", 1.5 },
		{ "  -2.5e3x", -2500.0 },
		{ ".5", 0.5 },
		{ "1.5e", 1.5 },
		{ "e5", 0.0 },
		{ "+3", 3.0 },
		{ "12.5E-1", 1.25 },
		{ "\t\n 7", 7.0 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.text).to_float(), c.value) << c.text;
	}
	EXPECT_EQ(take_err(), "");

	EXPECT_TRUE(std::signbit(String("-x").to_float()));
	// Digits past the 18th are dropped, not rounded.
	EXPECT_EQ(String("1234567890123456789999999").to_float(), String("1234567890123456780000000").to_float());
	EXPECT_EQ(String("0.1234567890123456789").to_float(), String("0.123456789012345678").to_float());

	// The end position: after the exponent digits, at a dangling "e", and at
	// the very start (before white space) when there are no digits.
	const String text("  1.5e");
	const char32_t *end = nullptr;
	EXPECT_EQ(built_in_strtod(text.get_data(), &end), 1.5);
	EXPECT_EQ(end - text.get_data(), 5);
	const String exp("2e+2;");
	EXPECT_EQ(built_in_strtod(exp.get_data(), &end), 200.0);
	EXPECT_EQ(end - exp.get_data(), 4);
	const String none("  -x");
	EXPECT_EQ(built_in_strtod(none.get_data(), &end), 0.0);
	EXPECT_EQ(end, none.get_data());
}

TEST_F(StringNumberTest, ToFloatClampsHugeExponents) {
	EXPECT_EQ(String("1e600").to_float(), std::numeric_limits<double>::infinity());
	EXPECT_EQ(single_report(take_err(), "built_in_strtod", NUMBER_FILE), "WARNING: Exponent too high");
	EXPECT_EQ(String("1e-600").to_float(), 0.0);
	EXPECT_EQ(single_report(take_err(), "built_in_strtod", NUMBER_FILE), "WARNING: Exponent too high");
	// A huge run of exponent digits is clamped the same way.
	EXPECT_EQ(String("1e99999999999999999999").to_float(), std::numeric_limits<double>::infinity());
	EXPECT_EQ(single_report(take_err(), "built_in_strtod", NUMBER_FILE), "WARNING: Exponent too high");
}

TEST_F(StringNumberTest, NumFixedAndAutomatic) {
	struct Case {
		double value;
		int decimals;
		const char *text;
	};
	const Case cases[] = {
		{ 3.14159, 2, "3.14" },
		{ 2.0, -1, "2.0" },
		{ 0.1, -1, "0.1" },
		{ 0.0, -1, "0.0" },
		{ 2.5, 4, "2.5" },
		{ 123456.789, -1, "123456.789" },
		{ 1e20, -1, "100000000000000000000.0" },
		{ 1.5, 0, "2" },
		{ -7.25, 1, "-7.2" },
		{ 1.0 / 3.0, -1, "0.33333333333333" },
		{ 1.0 / 3.0, 40, "0.33333333333333331482961625624739" },
		{ std::nan(""), -1, "nan" },
		{ std::numeric_limits<double>::infinity(), 3, "inf" },
		{ -std::numeric_limits<double>::infinity(), 3, "-inf" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(utf8_text(String::num(c.value, c.decimals)), c.text) << c.value;
	}
	// 123456.789 is printed with 9 decimals before the zeros are dropped.
	EXPECT_EQ(utf8_text(String::num(123456.7891234567, -1)), "123456.789123457");
	// The text is cut at 324 characters: 309 digits, the point and 14 zeros,
	// of which one zero is kept.
	EXPECT_EQ(String::num(1e308, 32).length(), 311);
}

TEST_F(StringNumberTest, NumReal) {
	EXPECT_EQ(utf8_text(String::num_real(5.0, true)), "5.0");
	EXPECT_EQ(utf8_text(String::num_real(5.0, false)), "5");
	EXPECT_EQ(utf8_text(String::num_real(-0.0, true)), "0.0");
	EXPECT_EQ(utf8_text(String::num_real(0.1, true)), "0.1");
	EXPECT_EQ(utf8_text(String::num_real(1e20, true)), "100000000000000000000.0");
	EXPECT_EQ(utf8_text(String::num_real(123.456, true)), "123.456");
	EXPECT_EQ(utf8_text(String::num_real(std::nan(""), true)), "nan");
	EXPECT_EQ(utf8_text(String::num_real(0.1f, true)), "0.1");
	EXPECT_EQ(utf8_text(String::num_real(3.0f, false)), "3");
	EXPECT_EQ(utf8_text(String::num_real(123.456f, true)), "123.456");
	EXPECT_EQ(utf8_text(String::num_real(-std::numeric_limits<float>::infinity(), true)), "-inf");
}

TEST_F(StringNumberTest, NumIntegersInAnyBase) {
	EXPECT_EQ(utf8_text(String::num_int64(255, 16, false)), "ff");
	EXPECT_EQ(utf8_text(String::num_int64(255, 16, true)), "FF");
	EXPECT_EQ(utf8_text(String::num_int64(-255, 16, false)), "-ff");
	EXPECT_EQ(utf8_text(String::num_int64(0)), "0");
	EXPECT_EQ(utf8_text(String::num_int64(INT64_MIN, 10, false)), "-9223372036854775808");
	EXPECT_EQ(utf8_text(String::num_int64(INT64_MIN, 2, false)), "-1" + std::string(63, '0'));
	EXPECT_EQ(utf8_text(String::num_int64(-35, 36, true)), "-Z");
	EXPECT_EQ(utf8_text(String::num_uint64(18446744073709551615ULL, 36, false)), "3w5e11264sgsf");
	EXPECT_EQ(utf8_text(String::num_uint64(18446744073709551615ULL)), "18446744073709551615");
	EXPECT_EQ(String::num_int64(7).length(), 1);
	EXPECT_EQ(take_err(), "");

	EXPECT_TRUE(String::num_int64(5, 1).is_empty());
	EXPECT_EQ(single_report(take_err(), "num_int64", NUMBER_FILE),
			"ERROR: Cannot convert to base 1, since the value is less than 2.");
	EXPECT_TRUE(String::num_uint64(5, 37).is_empty());
	EXPECT_EQ(single_report(take_err(), "num_uint64", NUMBER_FILE),
			"ERROR: Cannot convert to base 37, since the value is greater than 36.");
}

TEST_F(StringNumberTest, NumScientificShortestForms) {
	struct Case {
		double value;
		const char *text;
	};
	const Case cases[] = {
		{ 0.1, "0.1" },
		{ 100.0, "100" },
		{ 123000.0, "123000" },
		{ 123.456, "123.456" },
		{ 1e15, "1e+15" },
		{ 1e14, "100000000000000" },
		{ 0.00001, "1e-05" },
		{ 0.0001, "0.0001" },
		{ 0.001, "0.001" },
		{ 1.5e300, "1.5e+300" },
		{ 1.234e-7, "1.234e-07" },
		{ 0.0, "0" },
		{ -0.0, "-0" },
		{ -2.5, "-2.5" },
		{ 5e-324, "5e-324" },
		{ 1.7976931348623157e308, "1.7976931348623157e+308" },
		{ 1.0 / 3.0, "0.3333333333333333" },
		{ 1234567890123456.0, "1.234567890123456e+15" },
		{ std::nan(""), "nan" },
		{ -std::numeric_limits<double>::infinity(), "-inf" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(utf8_text(String::num_scientific(c.value)), c.text) << c.text;
	}
	EXPECT_EQ(utf8_text(String::num_scientific(0.1f)), "0.1");
	EXPECT_EQ(utf8_text(String::num_scientific(3.4028235e38f)), "3.4028235e+38");
	EXPECT_EQ(utf8_text(String::num_scientific(1e-45f)), "1e-45");
	EXPECT_EQ(utf8_text(String::num_scientific(-0.0f)), "-0");
}

// The shortest text reads back to the same value.
TEST_F(StringNumberTest, NumScientificRoundTrips) {
	uint64_t state = 0x9E3779B97F4A7C15ULL;
	for (int i = 0; i < 20000; i++) {
		state ^= state << 13;
		state ^= state >> 7;
		state ^= state << 17;
		double value;
		memcpy(&value, &state, sizeof(value));
		if (!std::isfinite(value)) {
			continue;
		}
		const std::string text = utf8_text(String::num_scientific(value));
		const double back = strtod(text.c_str(), nullptr);
		ASSERT_EQ(memcmp(&back, &value, sizeof(value)), 0) << text;
	}
}

TEST_F(StringNumberTest, NumberSplits) {
	const Vector<double> floats = String("1,2,,3").split_floats(",", false);
	ASSERT_EQ(floats.size(), 3);
	EXPECT_EQ(floats[0], 1.0);
	EXPECT_EQ(floats[1], 2.0);
	EXPECT_EQ(floats[2], 3.0);

	const Vector<double> with_empty = String("1,2,,3").split_floats(",", true);
	ASSERT_EQ(with_empty.size(), 4);
	EXPECT_EQ(with_empty[2], 0.0);
	EXPECT_EQ(with_empty[3], 3.0);

	// Each piece stops at its delimiter even when the delimiter could be read
	// as part of a number.
	const Vector<double> dots = String("1.5.25").split_floats(".", true);
	ASSERT_EQ(dots.size(), 3);
	EXPECT_EQ(dots[0], 1.0);
	EXPECT_EQ(dots[1], 5.0);
	EXPECT_EQ(dots[2], 25.0);

	EXPECT_EQ(String("").split_floats(",").size(), 0);
	// An empty delimiter is never found: the whole String is one piece.
	const Vector<double> whole = String("2.5").split_floats("");
	ASSERT_EQ(whole.size(), 1);
	EXPECT_EQ(whole[0], 2.5);

	const Vector<int32_t> ints = String("10 - -3  7x").split_integers(" ", false);
	ASSERT_EQ(ints.size(), 4);
	EXPECT_EQ(ints[0], 10);
	EXPECT_EQ(ints[1], 0);
	EXPECT_EQ(ints[2], -3);
	EXPECT_EQ(ints[3], 7);
	EXPECT_EQ(String("1;;2").split_integers(";", true).size(), 3);

	Vector<String> delimiters;
	delimiters.push_back(",");
	delimiters.push_back(", ");
	delimiters.push_back(";");
	const Vector<float> mk = String("1.5, 2;;3").split_floats_mk(delimiters);
	// ", " and "," both begin at 3: the first listed wins, leaving " 2".
	ASSERT_EQ(mk.size(), 4);
	EXPECT_EQ(mk[0], 1.5f);
	EXPECT_EQ(mk[1], 2.0f);
	EXPECT_EQ(mk[2], 0.0f);
	EXPECT_EQ(mk[3], 3.0f);
	EXPECT_EQ(String("0.1").split_floats_mk(delimiters)[0], 0.1f);
}

} // namespace

#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include "core/math/vector2.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/variant/variant.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

using StringFormatTest = CaptureTest;

constexpr const char *FORMAT_FILE = "core/string/ustring_format.cpp";

// Runs String::sprintf and returns its text; r_error receives the flag.
std::string sprintf_text(const char *p_format, std::initializer_list<Variant> p_values, bool &r_error) {
	r_error = false;
	return utf8_text(String::from_utf8(p_format).sprintf(Span<Variant>(p_values.begin(), p_values.size()), &r_error));
}

struct SprintfCase {
	const char *format;
	std::initializer_list<Variant> values;
	const char *text;
};

TEST_F(StringFormatTest, ConversionsAndFlags) {
	const double inf = std::numeric_limits<double>::infinity();
	const SprintfCase cases[] = {
		{ "", {}, "" },
		{ "plain", {}, "plain" },
		{ "100%%", {}, "100%" },
		{ "%5%", {}, "%" },
		{ "%d", { 42 }, "42" },
		{ "%05d", { -42 }, "-0042" },
		{ "%5d", { -42 }, "  -42" },
		{ "%-5d|", { -42 }, "-42  |" },
		{ "%+d", { 7 }, "+7" },
		{ "%+05d", { 42 }, "+0042" },
		{ "%+5d", { 42 }, "  +42" },
		{ "%-+5d|", { 42 }, "+42  |" },
		{ "%0-5d|", { 3 }, "3    |" },
		{ "%d", { 3.9 }, "3" },
		{ "%d", { -3.9 }, "-3" },
		{ "%d", { INT64_MIN }, "-9223372036854775808" },
		{ "%x", { 255 }, "ff" },
		{ "%X", { 255 }, "FF" },
		{ "%x", { -255 }, "-ff" },
		{ "%03x", { 10 }, "00a" },
		{ "%o", { 8 }, "10" },
		{ "%ux", { -1 }, "ffffffff" },
		{ "%uX", { -2147483648LL }, "80000000" },
		{ "%ux", { -2147483649LL }, "ffffffff7fffffff" },
		{ "%ud", { -1 }, "18446744073709551615" },
		{ "%+ud", { 5 }, "+5" },
		{ "%ud %d", { -1, -1 }, "18446744073709551615 -1" },
		{ "%f", { 1.5 }, "1.500000" },
		{ "%5.2f", { 3.14159 }, " 3.14" },
		{ "%-8.3f|", { -2.5 }, "-2.500  |" },
		{ "%08.3f", { -2.5 }, "-002.500" },
		{ "%f", { -0.0 }, "-0.000000" },
		{ "%+.1f", { 2 }, "+2.0" },
		{ "%.3f", { 1e-9 }, "0.000" },
		{ "%05f", { inf }, "  inf" },
		{ "%f", { -inf }, "-inf" },
		{ "%f", { std::nan("") }, "nan" },
		{ "%s", { "text" }, "text" },
		{ "%5s|%-5s|", { "ab", "cd" }, "   ab|cd   |" },
		{ "%05s", { "ab" }, "   ab" },
		{ "%s %s %s %s", { Variant(), true, 5, 2.0 }, "<null> true 5 2.0" },
		{ "%c", { 65 }, "A" },
		{ "%c", { 233.7 }, "\xc3\xa9" },
		{ "%3c", { "x" }, "  x" },
		{ "%2$s %1$s", { "a", "b" }, "b a" },
		{ "%1$s %1$s", { "a" }, "a a" },
		{ "%2$s %s %s", { "a", "b" }, "b a b" },
		{ "%*d", { 4, 7 }, "   7" },
		{ "%.*f", { 1, 2.25 }, "2.2" },
		{ "%-*d|", { 3, 7 }, "7  |" },
		{ "%*d", { Vector2(9, 9), 5 }, "5" },
		{ "%v", { Vector2(1, -2) }, "(1.000000, -2.000000)" },
		{ "%.1v", { Vector3i(1, 2, 3) }, "(1.0, 2.0, 3.0)" },
		{ "%+v", { Vector2(1, 2) }, "(1.000000, 2.000000)" },
		{ "%.0v", { Vector2(-0.0f, 1) }, "(0, 1)" },
		{ "%05.1v", { Vector2(-1.5, 2) }, "(-01.5, 002.0)" },
		{ "%-6.2v|", { Vector4(0.5, -1, 0, 2) }, "(0.50  , -1.00 , 0.00  , 2.00  )|" },
		{ "%.0v", { Vector4i(1, -2, 3, -4) }, "(1, -2, 3, -4)" },
	};
	for (const SprintfCase &c : cases) {
		bool error = true;
		EXPECT_EQ(sprintf_text(c.format, c.values, error), c.text) << c.format;
		EXPECT_FALSE(error) << c.format;
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(StringFormatTest, FailuresReturnTheMessage) {
	const SprintfCase cases[] = {
		{ "%d", {}, "not enough arguments for format string" },
		{ "%2$d", { 1 }, "not enough arguments for format string" },
		{ "abc", { 1 }, "not all arguments converted during string formatting" },
		{ "", { 1 }, "not all arguments converted during string formatting" },
		{ "%2$d", { 1, 2 }, "not all arguments converted during string formatting" },
		{ "%d", { "x" }, "a number is required" },
		{ "%f", { Variant() }, "a number is required" },
		{ "%*d", { "x", 1 }, "* wants number or vector" },
		{ "%1.2.3f", { 1.0 }, "too many decimal points in format" },
		{ "%y", { 1 }, "unsupported format character" },
		{ "%c", { -1 }, "unsigned integer is lower than minimum" },
		{ "%c", { 0xD800 }, "unsigned integer is invalid Unicode character" },
		{ "%c", { 0x110000 }, "unsigned integer is greater than maximum" },
		{ "%c", { "xy" }, "%c requires number or single-character string" },
		{ "%c", { "" }, "%c requires number or single-character string" },
		{ "%c", { true }, "%c requires number or single-character string" },
		{ "%v", { 1 }, "%v requires a vector type (Vector2/3/4/2i/3i/4i)" },
		{ "%", {}, "incomplete format" },
		{ "%5", {}, "incomplete format" },
		{ "%u", {}, "incomplete format" },
		{ "%99999999999d", { 1 }, "width or precision is too large" },
		// The first failure ends the call.
		{ "%y%d", {}, "unsupported format character" },
	};
	for (const SprintfCase &c : cases) {
		bool error = false;
		EXPECT_EQ(sprintf_text(c.format, c.values, error), c.text) << c.format;
		EXPECT_TRUE(error) << c.format;
	}
	EXPECT_EQ(take_err(), "");

	// The flag pointer may be null.
	const Variant value = 3;
	EXPECT_EQ(utf8_text(String("%d").sprintf(Span<Variant>(&value, 1), nullptr)), "3");
}

TEST_F(StringFormatTest, ZeroFlagAfterMinusWarns) {
	bool error = true;
	EXPECT_EQ(sprintf_text("%-05d|", { 3 }, error), "3    |");
	EXPECT_FALSE(error);
	EXPECT_EQ(single_report(take_err(), "sprintf", FORMAT_FILE), "WARNING: '0' flag ignored with '-' flag in string format");
}

TEST_F(StringFormatTest, ZeroCharacterIsReportedAndReplaced) {
	bool error = true;
	EXPECT_EQ(sprintf_text("%c", { 0 }, error), "\xef\xbf\xbd");
	EXPECT_FALSE(error);
	EXPECT_EQ(take_err(), "Unicode parsing error, some characters were replaced with \xef\xbf\xbd (U+FFFD): Unexpected NUL character\n");
}

TEST_F(StringFormatTest, VformatFormatsOrReportsAndGivesEmpty) {
	EXPECT_EQ(utf8_text(vformat("%s has %d items (%.1f%%)", "list", 3, 12.5)), "list has 3 items (12.5%)");
	EXPECT_EQ(utf8_text(vformat("no values")), "no values");
	EXPECT_EQ(take_err(), "");

	EXPECT_TRUE(vformat("%d and %d", 1).is_empty());
	EXPECT_EQ(single_report(take_err(), "vformat", "core/variant/variant.h"),
			"ERROR: Formatting error in string \"%d and %d\": not enough arguments for format string.");
}

} // namespace

namespace {

using StringPlaceholderTest = CaptureTest;

TEST_F(StringPlaceholderTest, ArrayValuesFillNumberedOrSuccessivePlaceholders) {
	EXPECT_EQ(utf8_text(String("{0} and {1}").format(Array({ "a", "b" }))), "a and b");
	EXPECT_EQ(utf8_text(String("{1}{0}{1}").format(Array({ 1, 2.5 }))), "2.512.5");
	EXPECT_EQ(utf8_text(String("% + %").format(Array({ 1, 2 }), "%")), "1 + 2");
	EXPECT_EQ(utf8_text(String("$x$").format(Array({ true }), "$x$")), "true");
	// A value holding a later placeholder is replaced again by the later value.
	EXPECT_EQ(utf8_text(String("{0}").format(Array({ "{1}", "x" }))), "x");
	// The String itself is not changed.
	const String text("{0}");
	EXPECT_EQ(utf8_text(text.format(Array({ 7 }))), "7");
	EXPECT_EQ(utf8_text(text), "{0}");
	EXPECT_EQ(take_err(), "");
}

TEST_F(StringPlaceholderTest, KeyValuePairsWarnOnceAndCheckTheirSize) {
	const Array values({ Array({ "who", "world" }), Array({ "x", 1, 2 }), "!" });
	EXPECT_EQ(utf8_text(String("hello {who}{2}").format(values)), "hello world!");
	const std::string err = take_err();
	const std::vector<std::string> lines = report_lines(err);
	ASSERT_EQ(lines.size(), 4u) << err;
	EXPECT_EQ(lines[0], "WARNING: In String.format(), Arrays inside another Array are treated as key-value pairs. This behavior is deprecated. Consider using a Dictionary instead.");
	EXPECT_EQ(lines[1].rfind(std::string("   at: format (") + FORMAT_FILE, 0), 0u);
	EXPECT_EQ(lines[2], "ERROR: Invalid format: the inner Array at index 1 needs to contain only 2 elements, as a key-value pair.");
	EXPECT_EQ(lines[3].rfind(std::string("   at: format (") + FORMAT_FILE, 0), 0u);

	// The deprecation warning is printed once per process.
	EXPECT_EQ(utf8_text(String("{a}").format(Array({ Array({ "a", 1 }) }))), "1");
	EXPECT_EQ(take_err(), "");
}

TEST_F(StringPlaceholderTest, DictionaryEntriesFillNamedPlaceholders) {
	Dictionary values;
	values["x"] = 1;
	values["y"] = 2;
	values[3] = "three";
	EXPECT_EQ(utf8_text(String("{x}{y} {3} {z}").format(values)), "12 three {z}");
	EXPECT_EQ(utf8_text(String("$x + $y").format(values, "$_")), "1 + 2");
	EXPECT_EQ(utf8_text(String("{x}").format(Dictionary())), "{x}");
	EXPECT_EQ(take_err(), "");
}

TEST_F(StringPlaceholderTest, OtherValueKindsAreRefused) {
	EXPECT_EQ(utf8_text(String("{0}").format(Variant((const Object *)nullptr))), "{0}");
	EXPECT_EQ(single_report(take_err(), "format", FORMAT_FILE), "ERROR: Parameter \"obj\" is null.");
	EXPECT_EQ(utf8_text(String("{0}").format(5)), "{0}");
	EXPECT_EQ(single_report(take_err(), "format", FORMAT_FILE), "ERROR: Invalid type: use Array, Dictionary or Object.");
}

} // namespace

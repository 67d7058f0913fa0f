#include "core/string/ustring.h"

#include "support/capture_logger.h"

#include <gtest/gtest.h>

namespace test_string_core {

using StringCoreTest = CaptureTest;

const std::string kReplaced = "Unicode parsing error, some characters were replaced with \xEF\xBF\xBD (U+FFFD): ";

TEST(StringCore, EmptyStringsHoldNoBuffer) {
	String a;
	String b(static_cast<const char *>(nullptr));
	String c("");
	for (const String *s : { &a, &b, &c }) {
		EXPECT_EQ(s->ptr(), nullptr);
		EXPECT_EQ(s->size(), 0);
		EXPECT_EQ(s->length(), 0);
		EXPECT_TRUE(s->is_empty());
		EXPECT_EQ(s->get_data()[0], U'\0');
		EXPECT_EQ(s->hash(), 5381u);
	}
}

TEST(StringCore, ConstructionFromCStringsAndCodePoints) {
	String s("h\xE9llo");
	ASSERT_EQ(s.length(), 5);
	EXPECT_EQ(s.size(), 6);
	EXPECT_EQ(s[1], U'\u00E9');
	EXPECT_EQ(s[5], U'\0');
	EXPECT_TRUE(s == String(U"h\u00E9llo"));
	EXPECT_EQ(String(U"abc", 2), String("ab"));
	EXPECT_EQ(String("a").hash(), 177670u);
}

TEST(StringCore, JoiningSharesIntoEmpty) {
	String a("hello");
	String e;
	e += a;
	EXPECT_EQ(e.ptr(), a.ptr());
	String x = a + " " + String("world") + U'!';
	EXPECT_EQ(x, "hello world!");
	EXPECT_EQ("<" + a, "<hello");
	EXPECT_EQ(U'>' + a, ">hello");
}

TEST(StringCore, AppendingFromItself) {
	String s("abc");
	s += s;
	EXPECT_EQ(s, "abcabc");
	s.append_span_unchecked(s.ptr() + 1, 2);
	EXPECT_EQ(s, "abcabcbc");
	s.append_utf32(s.ptr(), s.length());
	EXPECT_EQ(s, "abcabcbcabcabcbc");
	String grown;
	for (int i = 0; i < 6; i++) {
		grown += U'x';
		grown += grown;
	}
	EXPECT_EQ(grown.length(), 126);
}

TEST_F(StringCoreTest, AppendLatin1ReportsNul) {
	String s;
	s.append_latin1("a\0b", 3);
	EXPECT_EQ(s, String(U"a\uFFFDb"));
	EXPECT_EQ(take_err(), kReplaced + "Unexpected NUL character\n");
}

TEST_F(StringCoreTest, AppendUtf32ChecksEachValue) {
	String s;
	const char32_t bad[] = { 0xD800, 0x110000, 0x10FFFF };
	s.append_utf32(bad, 3);
	ASSERT_EQ(s.length(), 3);
	EXPECT_EQ(s[0], 0xFFFDu);
	EXPECT_EQ(s[1], 0xFFFDu);
	EXPECT_EQ(s[2], 0x10FFFFu);
	EXPECT_EQ(take_err(), kReplaced + "Unpaired surrogate (d800)\n" + kReplaced + "Invalid unicode codepoint (110000)\n");
}

TEST(StringCore, SubstrLeftRight) {
	String s("hello");
	EXPECT_EQ(s.substr(2, 100), "llo");
	EXPECT_TRUE(s.substr(-1, 2).is_empty());
	EXPECT_TRUE(s.substr(5).is_empty());
	EXPECT_EQ(s.substr(0).ptr(), s.ptr());
	EXPECT_EQ(s.left(-2), "hel");
	EXPECT_EQ(s.right(-2), "llo");
	EXPECT_EQ(s.left(10).ptr(), s.ptr());
	EXPECT_EQ(s.right(2), "lo");
	EXPECT_TRUE(s.left(0).is_empty());
}

TEST(StringCore, Ordering) {
	String e;
	EXPECT_TRUE(e < String("a"));
	EXPECT_FALSE(e < e);
	EXPECT_FALSE(String("a") < e);
	EXPECT_TRUE(String("B") < String("a"));
	EXPECT_TRUE(String("ab") < String("abc"));
	EXPECT_TRUE(String("abc") < String("abd"));
	EXPECT_FALSE(String("abc") < String("abc"));
}

TEST_F(StringCoreTest, GrowthPastTheSizeLimitIsRefused) {
	String s("ab");
	// The length is checked before any byte is read.
	s.append_latin1("x", INT32_MAX);
	EXPECT_EQ(s, "ab");
	std::string err = take_err();
	EXPECT_EQ(err.substr(0, err.find('\n')), "ERROR: String size exceeds the 32-bit limit.");
	s.append_span_unchecked(U"x", INT32_MAX - 2);
	EXPECT_EQ(s, "ab");
	EXPECT_NE(take_err(), "");
	EXPECT_EQ(s.resize((int64_t)INT32_MAX + 1), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(s, "ab");
	EXPECT_NE(take_err(), "");
}

TEST_F(StringCoreTest, SetOutOfRangeIsReported) {
	String s("abc");
	String shared = s;
	s.set(1, U'x');
	EXPECT_EQ(s, "axc");
	EXPECT_EQ(shared, "abc");
	s.set(7, U'y');
	EXPECT_EQ(s, "axc");
	std::string err = take_err();
	EXPECT_EQ(err.substr(0, err.find('\n')), "ERROR: Index p_index = 7 is out of bounds (size() = 4).");
}

TEST(StringCore, IndexingPastTheTerminator) {
	String s("ab");
	EXPECT_EQ(s[2], U'\0');
	EXPECT_EQ(s[3], U'\0');
	String e;
	EXPECT_EQ(e[0], U'\0');
}

TEST(StringCoreDeathTest, ReadingFarOutOfRangeIsFatal) {
	String s("ab");
	EXPECT_DEATH((void)s[4], "Index p_index = 4 is out of bounds");
	EXPECT_DEATH((void)s[-1], "");
	String e;
	EXPECT_DEATH((void)e[1], "");
}

} // namespace test_string_core

// Searching, counting, matching, replacing, splitting and joining Strings.

#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

using string_ops_test::S;
using string_ops_test::shares;
using string_ops_test::SV;

namespace {

struct StringSearchCase {
	const char *text;
	const char *what;
	int from;
	int find;
	int rfind;
};

} // namespace

TEST(StringSearchTest, FindAndRfindTable) {
	const StringSearchCase cases[] = {
		{ "hello", "l", 0, 2, -1 },
		{ "hello", "l", -1, -1, 3 },
		{ "hello", "l", 3, 3, 3 },
		{ "hello", "l", 4, -1, 3 },
		{ "hello", "ll", 0, 2, -1 },
		{ "hello", "ll", -1, -1, 2 },
		{ "hello", "lo", 3, 3, 3 },
		{ "hello", "lo", 4, -1, -1 }, // Past length - length of what: no clamping.
		{ "hello", "", 0, -1, -1 },
		{ "hello", "", -1, -1, -1 },
		{ "hello", "hello", 0, 0, 0 },
		{ "hello", "hello!", 0, -1, -1 },
		{ "hello", "h", -10, -1, -1 },
		{ "", "a", 0, -1, -1 },
		{ "abcabc", "abc", 1, 3, 0 },
		{ "abcabc", "abc", -1, 3, 3 },
		{ "abcabc", "abc", -2, 3, 0 },
		{ "aaa", "aa", 0, 0, 0 },
		{ "aaa", "aa", -1, 1, 1 },
		{ "héllo wörld", "wö", 0, 6, -1 },
		{ "héllo wörld", "ö", -1, -1, 7 },
	};
	for (const StringSearchCase &c : cases) {
		SCOPED_TRACE(std::string(c.text) + " / " + c.what + " from " + std::to_string(c.from));
		EXPECT_EQ(S(c.text).find(S(c.what), c.from), c.find);
		EXPECT_EQ(S(c.text).rfind(S(c.what), c.from), c.rfind);
	}
	// The C-string overload reads its bytes as code points.
	EXPECT_EQ(S("a.b.c").find(".", 2), 3);
	EXPECT_EQ(S("a.b.c").find("", 0), -1);
	EXPECT_EQ(S("hello").find("lo"), 3);
}

TEST(StringSearchTest, FindCharAndRfindChar) {
	const String s = S("hello");
	EXPECT_EQ(s.find_char('l'), 2);
	EXPECT_EQ(s.find_char('l', 3), 3);
	EXPECT_EQ(s.find_char('l', -2), 3); // -2 + length = 3.
	EXPECT_EQ(s.find_char('l', -10), -1);
	EXPECT_EQ(s.find_char('l', 5), -1);
	EXPECT_EQ(s.find_char('z'), -1);
	EXPECT_EQ(s.rfind_char('l'), 3);
	EXPECT_EQ(s.rfind_char('l', 2), 2);
	EXPECT_EQ(s.rfind_char('l', 1), -1);
	EXPECT_EQ(s.rfind_char('o', 10), -1);
	EXPECT_EQ(s.rfind_char('o', 5), -1);
	EXPECT_EQ(s.rfind_char('o', 4), 4);
	EXPECT_EQ(s.rfind_char('h', -5), 0);
	EXPECT_EQ(s.rfind_char('h', -6), -1);
	EXPECT_EQ(String().find_char('a'), -1);
	EXPECT_EQ(String().rfind_char('a'), -1);
}

TEST(StringSearchTest, CaseInsensitiveSearch) {
	EXPECT_EQ(S("Hello World").findn(S("WORLD")), 6);
	EXPECT_EQ(S("Hello World").findn(S("o"), 5), 7);
	EXPECT_EQ(S("Hello World").findn("hello"), 0);
	EXPECT_EQ(S("Hello World").findn(S("")), -1);
	EXPECT_EQ(S("Hello World").rfindn(S("O")), 7);
	EXPECT_EQ(S("Hello World").rfindn(S("L"), 8), 3);
	EXPECT_EQ(S("ÀBÇ àbç").findn(S("àBç")), 0);
	EXPECT_EQ(S("ÀBÇ àbç").rfindn(S("ÀbÇ")), 4);
	EXPECT_EQ(S("abc").findn(S("x")), -1);
}

TEST(StringSearchTest, BeginsAndEndsWith) {
	const String s = S("res://icon.png");
	EXPECT_TRUE(s.begins_with(S("res://")));
	EXPECT_TRUE(s.begins_with("res://"));
	EXPECT_TRUE(s.begins_with(S("")));
	EXPECT_TRUE(s.begins_with(""));
	EXPECT_FALSE(s.begins_with((const char *)nullptr));
	EXPECT_FALSE(s.begins_with("user://"));
	EXPECT_FALSE(S("res").begins_with("res://"));
	EXPECT_TRUE(s.ends_with(S(".png")));
	EXPECT_TRUE(s.ends_with(".png"));
	EXPECT_TRUE(s.ends_with(""));
	EXPECT_FALSE(s.ends_with((const char *)nullptr));
	EXPECT_FALSE(s.ends_with(".jpg"));
	EXPECT_FALSE(S("png").ends_with(S(".png")));
	EXPECT_TRUE(String().begins_with(""));
	EXPECT_TRUE(String().ends_with(String()));
	EXPECT_TRUE(S("é.x").begins_with("\xE9")); // C strings are Latin-1, one code point per byte.
}

TEST(StringSearchTest, CountTable) {
	struct Case {
		const char *text;
		const char *what;
		int from;
		int to;
		int count;
	};
	const Case cases[] = {
		{ "aaaa", "aa", 0, 0, 2 },
		{ "aaaa", "a", 1, 3, 2 },
		{ "aaaa", "a", 2, 1, 0 },
		{ "aaaa", "a", -1, 0, 0 },
		{ "aaaa", "a", 0, -1, 0 },
		{ "aaaa", "", 0, 0, 0 },
		{ "a", "aa", 0, 0, 0 },
		{ "aaaa", "a", 0, 100, 4 },
		{ "aaaa", "a", 4, 0, 0 },
		{ "abcabcab", "abc", 0, 0, 2 },
		{ "abcabcab", "abc", 1, 0, 1 },
		{ "abcabcab", "abc", 0, 5, 1 },
		{ "abcabcab", "abc", 0, 6, 2 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.text) + " / " + c.what);
		EXPECT_EQ(S(c.text).count(S(c.what), c.from, c.to), c.count);
	}
	EXPECT_EQ(S("AbaBAB").countn(S("ab")), 3);
	EXPECT_EQ(S("AbaBAB").count(S("ab")), 0);
	EXPECT_EQ(S("AbaBAB").countn(S("AB"), 1, 5), 1);
}

TEST(StringSearchTest, WildcardMatch) {
	struct Case {
		const char *text;
		const char *pattern;
		bool match;
		bool matchn;
	};
	const Case cases[] = {
		{ "", "*", false, false },
		{ "abc", "", false, false },
		{ "abc", "a*", true, true },
		{ "abc", "*", true, true },
		{ "abc", "***", true, true },
		{ "a.c", "a?c", false, false },
		{ "abc", "a?c", true, true },
		{ "ab", "a?c", false, false },
		{ "ABC", "a*c", false, true },
		{ "icon.png", "*.png", true, true },
		{ ".txt", "?.txt", false, false },
		{ "a.txt", "?.txt", true, true },
		{ "abcbc", "*bc", true, true },
		{ "abcbd", "a*b?", true, true },
		{ "mississippi", "m*iss*ppi", true, true },
		{ "mississippi", "m*iss*ppx", false, false },
		{ "abc", "abc*", true, true },
		{ "abc", "ab", false, false },
		{ "ÄBC", "ä*", false, true },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.text) + " ~ " + c.pattern);
		EXPECT_EQ(S(c.text).match(S(c.pattern)), c.match);
		EXPECT_EQ(S(c.text).matchn(S(c.pattern)), c.matchn);
	}
}

TEST(StringSearchTest, WildcardMatchOnLongTextStaysIterative) {
	// A long subject with several stars must neither recurse per code point
	// nor take exponential time.
	String text = S("a").repeat(200000) + S("b");
	EXPECT_TRUE(text.match(S("*a*a*a*b")));
	EXPECT_FALSE(text.match(S("*a*a*a*c")));
}

TEST(StringSearchTest, Subsequence) {
	EXPECT_TRUE(S("").is_subsequence_of(S("x")));
	EXPECT_TRUE(S("").is_subsequence_of(S("")));
	EXPECT_TRUE(S("ace").is_subsequence_of(S("abcde")));
	EXPECT_FALSE(S("aec").is_subsequence_of(S("abcde")));
	EXPECT_FALSE(S("abcdef").is_subsequence_of(S("abcde")));
	EXPECT_FALSE(S("ACE").is_subsequence_of(S("abcde")));
	EXPECT_TRUE(S("ACE").is_subsequence_ofn(S("abcde")));
	EXPECT_FALSE(S("ACF").is_subsequence_ofn(S("abcde")));
}

TEST(StringSearchTest, SliceCount) {
	EXPECT_EQ(S("a,b,c").get_slice_count(S(",")), 3);
	EXPECT_EQ(S("a,b,c").get_slice_count(","), 3);
	EXPECT_EQ(S("abc").get_slice_count(","), 1);
	EXPECT_EQ(S("").get_slice_count(","), 0);
	EXPECT_EQ(S("abc").get_slice_count(""), 0);
	EXPECT_EQ(S("a::::b").get_slice_count("::"), 3);
}

TEST(StringSearchTest, ReplaceTable) {
	struct Case {
		const char *text;
		const char *what;
		const char *with;
		const char *replace;
		const char *replacen;
		const char *replace_first;
	};
	const Case cases[] = {
		{ "a-b-c", "-", "+", "a+b+c", "a+b+c", "a+b-c" },
		{ "aaa", "aa", "b", "ba", "ba", "ba" },
		{ "AbA", "a", "x", "AbA", "xbx", "AbA" },
		{ "abc", "", "x", "abc", "abc", "abc" },
		{ "", "a", "x", "", "", "" },
		{ "abc", "abc", "", "", "", "" },
		{ "xyxy", "xy", "long", "longlong", "longlong", "longxy" },
		{ "héhé", "é", "e", "hehe", "hehe", "hehé" },
		{ "HÉhé", "é", "E", "HÉhE", "HEhE", "HÉhE" },
		{ "nothing", "zz", "y", "nothing", "nothing", "nothing" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.text) + ": " + c.what + " -> " + c.with);
		EXPECT_EQ(utf8_text(S(c.text).replace(S(c.what), S(c.with))), c.replace);
		EXPECT_EQ(utf8_text(S(c.text).replacen(S(c.what), S(c.with))), c.replacen);
		EXPECT_EQ(utf8_text(S(c.text).replace_first(S(c.what), S(c.with))), c.replace_first);
	}
	// The C-string forms.
	EXPECT_EQ(utf8_text(S("a\\b").replace("\\", "/")), "a/b");
	EXPECT_EQ(utf8_text(S("a.b.c").replace_first(".", "::")), "a::b.c");
	EXPECT_EQ(utf8_text(S("ABab").replacen("ab", "-")), "--");
}

TEST(StringSearchTest, UnchangedResultsShareTheBuffer) {
	const String s = S("hello world");
	EXPECT_TRUE(shares(s.replace(S("zz"), S("y")), s));
	EXPECT_TRUE(shares(s.replace("", "y"), s));
	EXPECT_TRUE(shares(s.replacen(S("ZZ"), S("y")), s));
	EXPECT_TRUE(shares(s.replace_first(S("zz"), S("y")), s));
	EXPECT_TRUE(shares(s.replace_char('z', 'y'), s));
	EXPECT_TRUE(shares(s.replace_chars(S("zq"), 'y'), s));
	EXPECT_TRUE(shares(s.remove_char('z'), s));
	EXPECT_TRUE(shares(s.remove_chars(S("zq")), s));
	EXPECT_TRUE(shares(s.remove_chars(S("")), s));
}

TEST(StringSearchTest, ReplaceAndRemoveCodePoints) {
	EXPECT_EQ(utf8_text(S("a.b.c").replace_char('.', '/')), "a/b/c");
	EXPECT_EQ(utf8_text(S("a.b.c").replace_char(0, '/')), "a.b.c");
	EXPECT_EQ(utf8_text(S("a.b:c").replace_chars(S(".:"), '_')), "a_b_c");
	EXPECT_EQ(utf8_text(S("a.b:c").replace_chars(".:", '_')), "a_b_c");
	EXPECT_EQ(utf8_text(S("a.b:c").replace_chars(S("."), '_')), "a_b:c");
	EXPECT_EQ(utf8_text(S("a.b:c").replace_chars(S(""), '_')), "a.b:c");
	EXPECT_EQ(utf8_text(S("banana").remove_char('a')), "bnn");
	EXPECT_EQ(utf8_text(S("banana").remove_char(0)), "banana");
	EXPECT_EQ(utf8_text(S("banana").remove_chars(S("an"))), "b");
	EXPECT_EQ(utf8_text(S("banana").remove_chars("ab")), "nn");
	EXPECT_EQ(utf8_text(S("banana").remove_chars(S("n"))), "baaa");
	EXPECT_EQ(utf8_text(S("aaa").remove_char('a')), "");
	EXPECT_EQ(S("aaa").remove_char('a').length(), 0);
}

class StringReplaceReportTest : public string_ops_test::StringReportTest {};

TEST_F(StringReplaceReportTest, NulReplacementIsRefused) {
	const String s = S("abc");
	EXPECT_TRUE(shares(s.replace_char('b', 0), s));
	expect_one_report("replace_char", "core/string/ustring_search.cpp", "Condition \"p_with == 0\" is true. Returning: *this", "`with` must not be the NUL character.");

	EXPECT_TRUE(shares(s.replace_chars(S("ab"), 0), s));
	expect_one_report("_replace_chars_common", "core/string/ustring_search.cpp", "Condition \"p_with == 0\" is true. Returning: p_this", "`with` must not be the NUL character.");
	EXPECT_TRUE(shares(s.replace_chars("b", 0), s));
	expect_one_report("_replace_chars_common", "core/string/ustring_search.cpp", "Condition \"p_with == 0\" is true. Returning: p_this", "`with` must not be the NUL character.");
}

TEST_F(StringReplaceReportTest, BadArgumentsOtherwiseStayQuiet) {
	// Each gives its neutral answer without a report.
	const String s = S("a,b");
	EXPECT_TRUE(shares(s.replace(S(""), S("x")), s));
	EXPECT_EQ(s.find(S(""), -100), -1);
	EXPECT_EQ(s.rfind(S("a"), 100), -1);
	EXPECT_EQ(s.count(S("a"), -1, -1), 0);
	EXPECT_EQ(utf8_texts(s.split(S(""), false, -3)), (std::vector<std::string>{ "a", ",", "b" }));
	EXPECT_EQ(utf8_texts(s.rsplit(S(","), false, -3)), (std::vector<std::string>{ "a", "b" }));
	EXPECT_EQ(utf8_text(s.get_slice(S(","), -1)), "");
	EXPECT_EQ(utf8_text(s.get_slicec(',', 10)), "");
	EXPECT_TRUE(shares(s.replace_char(0, 'x'), s));
	EXPECT_TRUE(shares(s.remove_char(0), s));
	expect_no_report();
}

TEST(StringSearchTest, SplitTable) {
	struct Case {
		const char *text;
		const char *delimiter;
		bool allow_empty;
		int maxsplit;
		std::vector<std::string> split;
		std::vector<std::string> rsplit;
	};
	const Case cases[] = {
		{ "a,b,,c", ",", true, 0, { "a", "b", "", "c" }, { "a", "b", "", "c" } },
		{ "a,b,,c", ",", false, 0, { "a", "b", "c" }, { "a", "b", "c" } },
		{ "a,b,,c", ",", true, 1, { "a", "b,,c" }, { "a,b,", "c" } },
		{ "a,b,,c", ",", true, 2, { "a", "b", ",c" }, { "a,b", "", "c" } },
		{ "a,b,", ",", true, 0, { "a", "b", "" }, { "a", "b", "" } },
		{ "a,b,", ",", false, 0, { "a", "b" }, { "a", "b" } },
		{ ",a", ",", true, 0, { "", "a" }, { "", "a" } },
		{ ",a", ",", false, 0, { "a" }, { "a" } },
		{ "", ",", true, 0, { "" }, { "" } },
		{ "", ",", false, 0, {}, {} },
		{ "abc", "", true, 0, { "a", "b", "c" }, { "a", "b", "c" } },
		{ "abc", "", true, 1, { "a", "bc" }, { "ab", "c" } },
		{ "a.b.c", ".", true, 1, { "a", "b.c" }, { "a.b", "c" } },
		{ "a::b::c", "::", true, 0, { "a", "b", "c" }, { "a", "b", "c" } },
		{ "abc", ",", true, 0, { "abc" }, { "abc" } },
		{ "a,b,c", ",", true, -1, { "a", "b", "c" }, { "a", "b", "c" } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string("'") + c.text + "' at '" + c.delimiter + "' allow " + std::to_string(c.allow_empty) + " max " + std::to_string(c.maxsplit));
		EXPECT_EQ(utf8_texts(S(c.text).split(S(c.delimiter), c.allow_empty, c.maxsplit)), c.split);
		EXPECT_EQ(utf8_texts(S(c.text).split(c.delimiter, c.allow_empty, c.maxsplit)), c.split);
		EXPECT_EQ(utf8_texts(S(c.text).rsplit(S(c.delimiter), c.allow_empty, c.maxsplit)), c.rsplit);
		EXPECT_EQ(utf8_texts(S(c.text).rsplit(c.delimiter, c.allow_empty, c.maxsplit)), c.rsplit);
	}
}

TEST(StringSearchTest, SplitSpaces) {
	using V = std::vector<std::string>;
	EXPECT_EQ(utf8_texts(S("  a  b ").split_spaces()), (V{ "a", "b" }));
	EXPECT_EQ(utf8_texts(S("a b c").split_spaces(1)), (V{ "a", "b c" }));
	EXPECT_EQ(utf8_texts(S("a\tb\nc").split_spaces()), (V{ "a", "b", "c" }));
	EXPECT_EQ(utf8_texts(S("word").split_spaces()), (V{ "word" }));
	EXPECT_EQ(utf8_texts(S("   ").split_spaces()), V{});
	EXPECT_EQ(utf8_texts(S("").split_spaces()), V{});
	EXPECT_EQ(utf8_texts(S(" a b  c ").split_spaces(2)), (V{ "a", "b", "c " }));
}

TEST(StringSearchTest, Slices) {
	EXPECT_EQ(utf8_text(S("a,b,c").get_slice(S(","), 1)), "b");
	EXPECT_EQ(utf8_text(S("a,b,c").get_slice(",", 2)), "c");
	EXPECT_EQ(utf8_text(S("a,b,c").get_slice(",", 5)), "");
	EXPECT_EQ(utf8_text(S("a,b,c").get_slice(",", -1)), "");
	EXPECT_EQ(utf8_text(S("abc").get_slice(",", 3)), "abc");
	EXPECT_EQ(utf8_text(S("abc").get_slice("", 0)), "");
	EXPECT_EQ(utf8_text(S("").get_slice(",", 0)), "");
	EXPECT_EQ(utf8_text(S("a,,c").get_slice(",", 1)), "");
	EXPECT_EQ(utf8_text(S("a,,c").get_slice(",", 2)), "c");
	EXPECT_EQ(utf8_text(S("k=v=w").get_slice("=", 1)), "v");

	EXPECT_EQ(utf8_text(S("a/b/c").get_slicec('/', 0)), "a");
	EXPECT_EQ(utf8_text(S("a/b/c").get_slicec('/', 2)), "c");
	EXPECT_EQ(utf8_text(S("a/b/c").get_slicec('/', 3)), "");
	EXPECT_EQ(utf8_text(S("a//c").get_slicec('/', 1)), "");
	EXPECT_EQ(utf8_text(S("abc").get_slicec('/', 0)), "abc");
	EXPECT_EQ(utf8_text(S("abc").get_slicec('/', 1)), "");
	EXPECT_EQ(utf8_text(S("abc").get_slicec('/', -1)), "");
	EXPECT_EQ(utf8_text(S("").get_slicec('/', 0)), "");
}

TEST(StringSearchTest, Join) {
	const Vector<String> one = SV({ "a" });
	const String joined_one = S(", ").join(one);
	EXPECT_EQ(utf8_text(joined_one), "a");
	EXPECT_TRUE(shares(joined_one, one[0]));
	EXPECT_EQ(utf8_text(S(", ").join(Vector<String>())), "");
	EXPECT_EQ(utf8_text(S(", ").join(SV({ "a", "b", "c" }))), "a, b, c");
	EXPECT_EQ(utf8_text(S("").join(SV({ "a", "b" }))), "ab");
	EXPECT_EQ(utf8_text(S("-").join(SV({ "", "", "" }))), "--");
}

namespace {

// Non-overlapping occurrences, found by the plain method.
std::vector<size_t> string_search_plain_matches(const std::u32string &p_text, const std::u32string &p_what) {
	std::vector<size_t> found;
	for (size_t pos = p_text.find(p_what); pos != std::u32string::npos; pos = p_text.find(p_what, pos + p_what.size())) {
		found.push_back(pos);
	}
	return found;
}

} // namespace

TEST(StringSearchTest, LongTextAgreesWithPlainScan) {
	// Texts over a two-letter alphabet give dense, overlapping candidates at
	// every offset, across the blocks the scan works in.
	const char *const needles[] = { "a", "ab", "aba", "abba", "bb", "aab", "babab", "aaaaaaaaaaaaaaaaaaa" };
	uint32_t state = 7;
	for (int round = 0; round < 6; round++) {
		std::string ascii;
		const int len = 37 + round * 29;
		for (int i = 0; i < len; i++) {
			state = state * 1103515245u + 12345u;
			ascii += ((state >> 16) % (round == 5 ? 8 : 3)) ? 'a' : 'b';
		}
		const std::u32string text(ascii.begin(), ascii.end());
		const String s = S(ascii.c_str());
		for (const char *needle : needles) {
			SCOPED_TRACE(ascii + " / " + needle);
			const std::u32string what(needle, needle + strlen(needle));
			const String w = S(needle);
			for (int from = 0; from <= len; from++) {
				const size_t expected = text.find(what, from);
				ASSERT_EQ(s.find(w, from), expected == std::u32string::npos ? -1 : (int)expected) << "from " << from;
			}
			const std::vector<size_t> matches = string_search_plain_matches(text, what);
			EXPECT_EQ(s.count(w), (int)matches.size());
			EXPECT_EQ(s.get_slice_count(w), (int)matches.size() + 1);
			std::string replaced;
			size_t read = 0;
			for (size_t at : matches) {
				replaced += ascii.substr(read, at - read) + "<>";
				read = at + what.size();
			}
			replaced += ascii.substr(read);
			std::vector<std::string> pieces;
			read = 0;
			for (size_t at : matches) {
				pieces.push_back(ascii.substr(read, at - read));
				read = at + what.size();
			}
			pieces.push_back(ascii.substr(read));
			EXPECT_EQ(utf8_texts(s.split(w)), pieces);
			EXPECT_EQ(utf8_texts(s.split(needle)), pieces);
			EXPECT_EQ(utf8_text(s.replace(w, S("<>"))), replaced);
			EXPECT_EQ(utf8_text(s.replacen(w, S("<>"))), replaced);
		}
	}
}

// Trimming, padding, reshaping and word-case operations on Strings.

#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

using string_ops_test::S;
using string_ops_test::shares;

TEST(StringCaseTest, Stripping) {
	EXPECT_EQ(utf8_text(S("  a b  ").strip_edges()), "a b");
	EXPECT_EQ(utf8_text(S("  a b  ").strip_edges(true, false)), "a b  ");
	EXPECT_EQ(utf8_text(S("  a b  ").strip_edges(false, true)), "  a b");
	EXPECT_EQ(utf8_text(S("   ").strip_edges()), "");
	EXPECT_EQ(utf8_text(S("   ").strip_edges(true, false)), "");
	EXPECT_EQ(utf8_text(S("   ").strip_edges(false, true)), "");
	EXPECT_EQ(utf8_text(S("\t\n x\r\x01").strip_edges()), "x");
	EXPECT_EQ(utf8_text(S("").strip_edges()), "");
	const String s = S("abc");
	EXPECT_TRUE(shares(s.strip_edges(), s));
	const String padded = S("  a ");
	EXPECT_TRUE(shares(padded.strip_edges(false, false), padded));

	EXPECT_EQ(utf8_text(S("a\tb\n").strip_escapes()), "ab");
	EXPECT_EQ(utf8_text(S("\x1f \x7f").strip_escapes()), " \x7f");
	EXPECT_TRUE(shares(s.strip_escapes(), s));

	EXPECT_EQ(utf8_text(S("xxhixx").lstrip(S("x"))), "hixx");
	EXPECT_EQ(utf8_text(S("xxhixx").rstrip(S("xy"))), "xxhi");
	EXPECT_EQ(utf8_text(S("xyx").lstrip(S("xy"))), "");
	EXPECT_EQ(utf8_text(S("xyx").rstrip(S("xy"))), "");
	EXPECT_EQ(utf8_text(S("xhx").lstrip(S(""))), "xhx");
	EXPECT_TRUE(shares(s.lstrip(S("z")), s));
	EXPECT_TRUE(shares(s.rstrip(S("z")), s));

	EXPECT_EQ(utf8_text(S("prefix_name").trim_prefix(S("prefix_"))), "name");
	EXPECT_EQ(utf8_text(S("prefix_name").trim_prefix("prefix_")), "name");
	EXPECT_EQ(utf8_text(S("prefix_name").trim_prefix("other")), "prefix_name");
	EXPECT_EQ(utf8_text(S("file.tscn").trim_suffix(S(".tscn"))), "file");
	EXPECT_EQ(utf8_text(S("file.tscn").trim_suffix(".tscn")), "file");
	EXPECT_EQ(utf8_text(S("file.tscn").trim_suffix(".tres")), "file.tscn");
	EXPECT_EQ(utf8_text(S("ab").trim_suffix("ab")), "");
}

TEST(StringCaseTest, Padding) {
	EXPECT_EQ(utf8_text(S("7").lpad(3, S("0"))), "007");
	EXPECT_EQ(utf8_text(S("7").rpad(3, S("ab"))), "7abab");
	EXPECT_EQ(utf8_text(S("1234").lpad(2, S("0"))), "1234");
	EXPECT_EQ(utf8_text(S("x").lpad(3)), "  x");
	EXPECT_EQ(utf8_text(S("x").rpad(3)), "x  ");
	EXPECT_EQ(utf8_text(S("x").lpad(-3)), "x");
	EXPECT_EQ(utf8_text(S("").rpad(2, S("é"))), "éé");

	struct Case {
		const char *text;
		int digits;
		const char *decimals;
		const char *zeros;
	};
	const Case cases[] = {
		{ "1.5", 3, "1.500", "001.5" },
		{ "1.23456", 2, "1.23", "01.23456" },
		{ "2", 1, "2.0", "2" },
		{ "2.5", 0, "2", "2.5" },
		{ "2", 0, "2", "2" },
		{ "2", -1, "2", "2" },
		{ "12", 4, "12.0000", "0012" },
		{ "-5", 3, "-5.000", "-005" },
		{ ".5", 3, ".500", ".5" },
		{ "-3.5", 3, "-3.500", "-003.5" },
		{ "abc", 2, "abc.00", "abc00" },
		{ "12345", 3, "12345.000", "12345" },
		{ "9.", 2, "9.00", "09." },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.digits));
		EXPECT_EQ(utf8_text(S(c.text).pad_decimals(c.digits)), c.decimals);
		EXPECT_EQ(utf8_text(S(c.text).pad_zeros(c.digits)), c.zeros);
	}
}

TEST(StringCaseTest, RepeatInsertEraseReverse) {
	EXPECT_EQ(utf8_text(S("ab").repeat(3)), "ababab");
	EXPECT_EQ(utf8_text(S("ab").repeat(0)), "");
	EXPECT_EQ(utf8_text(S("x").repeat(13)), "xxxxxxxxxxxxx");
	EXPECT_EQ(utf8_text(S("").repeat(5)), "");
	const String s = S("abc");
	EXPECT_TRUE(shares(s.repeat(1), s));

	EXPECT_EQ(utf8_text(S("abc").insert(10, S("d"))), "abcd");
	EXPECT_EQ(utf8_text(S("abc").insert(0, S("d"))), "dabc");
	EXPECT_EQ(utf8_text(S("abc").insert(1, S("XY"))), "aXYbc");
	EXPECT_EQ(utf8_text(S("").insert(0, S("d"))), "d");
	EXPECT_TRUE(shares(s.insert(-1, S("d")), s));
	EXPECT_TRUE(shares(s.insert(1, String()), s));

	EXPECT_EQ(utf8_text(S("abcdef").erase(1, 2)), "adef");
	EXPECT_EQ(utf8_text(S("abcdef").erase(4, 10)), "abcd");
	EXPECT_EQ(utf8_text(S("abcdef").erase(10, 1)), "abcdef");
	EXPECT_EQ(utf8_text(S("abcdef").erase(0, 6)), "");
	EXPECT_EQ(utf8_text(S("abcdef").erase(2, 0)), "abcdef");

	EXPECT_EQ(utf8_text(S("héllo").reverse()), "olléh");
	EXPECT_EQ(utf8_text(S("ab").reverse()), "ba");
	const String one = S("a");
	EXPECT_TRUE(shares(one.reverse(), one));

	EXPECT_EQ(S("héllo").unicode_at(1), U'é');
	EXPECT_EQ(S("héllo").unicode_at(4), U'o');
}

class StringCaseReportTest : public string_ops_test::StringReportTest {};

TEST_F(StringCaseReportTest, RepeatWithNegativeCount) {
	EXPECT_EQ(utf8_text(S("ab").repeat(-1)), "");
	expect_one_report("repeat", "core/string/ustring_case.cpp", "Condition \"p_count < 0\" is true. Returning: \"\"", "Parameter count should be a positive number.");
}

TEST_F(StringCaseReportTest, EraseWithNegativeArguments) {
	EXPECT_EQ(utf8_text(S("abc").erase(-1, 1)), "");
	expect_one_report("erase", "core/string/ustring_case.cpp", "Condition \"p_pos < 0\" is true. Returning: \"\"", "Invalid starting position for `String.erase()`: -1. Starting position must be positive or zero.");
	EXPECT_EQ(utf8_text(S("abc").erase(1, -2)), "");
	expect_one_report("erase", "core/string/ustring_case.cpp", "Condition \"p_chars < 0\" is true. Returning: \"\"", "Invalid character count for `String.erase()`: -2. Character count must be positive or zero.");
}

TEST_F(StringCaseReportTest, UnicodeAtOutOfRange) {
	EXPECT_EQ(S("abc").unicode_at(3), 0u);
	EXPECT_EQ(recorder->err.substr(0, recorder->err.find('\n') + 1), "ERROR: Index p_idx = 3 is out of bounds (length() = 3).\n");
	EXPECT_NE(recorder->err.find("   at: unicode_at (core/string/ustring_case.cpp:"), std::string::npos) << recorder->err;
	clear_reports();
	EXPECT_EQ(S("abc").unicode_at(-1), 0u);
	EXPECT_EQ(recorder->err.substr(0, recorder->err.find('\n') + 1), "ERROR: Index p_idx = -1 is out of bounds (length() = 3).\n");
	clear_reports();
}

TEST_F(StringCaseReportTest, OversizedResultsAreRefused) {
	// The results would not fit the 32-bit size of a String.
	EXPECT_EQ(utf8_text(S("abcd").repeat(1 << 30)), "");
	EXPECT_EQ(recorder->reports.size(), 1u);
	EXPECT_EQ(utf8_text(S("x").lpad(2147483647, S("ab"))), "x");
	EXPECT_EQ(recorder->reports.size(), 2u);
	EXPECT_EQ(utf8_text(S("x").pad_zeros(2147483647)), "x");
	EXPECT_EQ(recorder->reports.size(), 3u);
	clear_reports();
	// Other out-of-range arguments give their plain results without a report.
	S("abc").lpad(-5);
	S("abc").insert(-1, S("x"));
	S("abc").pad_decimals(-3);
	S("abc").reverse();
	expect_no_report();
}

TEST(StringCaseTest, IndentAndDedent) {
	EXPECT_EQ(utf8_text(S("a\n\nb").indent(S("> "))), "> a\n\n> b");
	EXPECT_EQ(utf8_text(S("a\n  \nb\n").indent(S("\t"))), "\ta\n\t  \n\tb\n");
	EXPECT_EQ(utf8_text(S("").indent(S("> "))), "");
	EXPECT_EQ(utf8_text(S("\n\n").indent(S("> "))), "\n\n");
	EXPECT_EQ(utf8_text(S("x").indent(S(""))), "x");

	struct Case {
		const char *text;
		const char *dedented;
	};
	const Case cases[] = {
		{ "  a\n    b\n\n  c", "a\n  b\n\nc" },
		{ "\tx\n\t\ty\n\tz\n", "x\n\ty\nz\n" },
		{ "    a\n  b", "a\nb" },
		{ "  a\n \tb", "a\n\tb" },
		{ "   \n  a\n   \n  b", "\na\n\nb" },
		{ "a\n  b", "a\n  b" },
		{ "  a\n  ", "a\n" },
		{ "", "" },
		{ "   ", "" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(utf8_text(S(c.text).dedent()), c.dedented);
	}
}

TEST(StringCaseTest, WordCaseTable) {
	struct Case {
		const char *text;
		const char *compound;
		const char *capitalize;
		const char *camel;
		const char *pascal;
		const char *snake;
		const char *kebab;
	};
	const Case cases[] = {
		{ "fooBar2Baz", "foo bar 2 baz", "Foo Bar 2 Baz", "fooBar2Baz", "FooBar2Baz", "foo_bar_2_baz", "foo-bar-2-baz" },
		{ "XMLParserError", "xml parser error", "Xml Parser Error", "xmlParserError", "XmlParserError", "xml_parser_error", "xml-parser-error" },
		{ "my-var name", "my var name", "My Var Name", "myVarName", "MyVarName", "my_var_name", "my-var-name" },
		{ "my_var", "my var", "My Var", "myVar", "MyVar", "my_var", "my-var" },
		{ " x", " x", "X", "x", "X", "_x", "-x" },
		{ "snake_case  text", "snake case  text", "Snake Case Text", "snakeCaseText", "SnakeCaseText", "snake_case__text", "snake-case--text" },
		{ "someXMLFile", "some xml file", "Some Xml File", "someXmlFile", "SomeXmlFile", "some_xml_file", "some-xml-file" },
		{ "3rd", "3 rd", "3 Rd", "3Rd", "3Rd", "3_rd", "3-rd" },
		{ "2Day", "2 day", "2 Day", "2Day", "2Day", "2_day", "2-day" },
		{ "item2", "item 2", "Item 2", "item2", "Item2", "item_2", "item-2" },
		{ "item22b", "item 22b", "Item 22b", "item22b", "Item22b", "item_22b", "item-22b" },
		{ "ÉtéÀPlage", "été à plage", "Été À Plage", "étéÀPlage", "ÉtéÀPlage", "été_à_plage", "été-à-plage" },
		{ "a\u2010b\u00A0c", "a b c", "A B C", "aBC", "ABC", "a_b_c", "a-b-c" },
		{ "", "", "", "", "", "", "" },
		{ "A", "a", "A", "a", "A", "a", "a" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		const String s = S(c.text);
		EXPECT_EQ(utf8_text(s.space_compound_words()), c.compound);
		EXPECT_EQ(utf8_text(s.capitalize()), c.capitalize);
		EXPECT_EQ(utf8_text(s.to_camel_case()), c.camel);
		EXPECT_EQ(utf8_text(s.to_pascal_case()), c.pascal);
		EXPECT_EQ(utf8_text(s.to_snake_case()), c.snake);
		EXPECT_EQ(utf8_text(s.to_kebab_case()), c.kebab);
	}
}

TEST(StringCaseTest, BigramsAndSimilarity) {
	EXPECT_EQ(utf8_texts(S("night").bigrams()), (std::vector<std::string>{ "ni", "ig", "gh", "ht" }));
	EXPECT_TRUE(S("a").bigrams().is_empty());
	EXPECT_TRUE(S("").bigrams().is_empty());
	EXPECT_FLOAT_EQ(S("night").similarity(S("nacht")), 0.25f);
	EXPECT_FLOAT_EQ(S("").similarity(S("")), 1.0f);
	EXPECT_FLOAT_EQ(S("a").similarity(S("ab")), 0.0f);
	EXPECT_FLOAT_EQ(S("ab").similarity(S("a")), 0.0f);
	EXPECT_FLOAT_EQ(S("abc").similarity(S("abc")), 1.0f);
	// Repeated bigrams of this String each count once they occur in the other.
	EXPECT_FLOAT_EQ(S("aaa").similarity(S("aab")), 2.0f * 2 / (2 + 2));
	EXPECT_FLOAT_EQ(S("aab").similarity(S("aaa")), 2.0f * 1 / (2 + 2));
}

// Escaping, quoting, identifiers, node names, IP addresses and size texts.

#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

using string_ops_test::S;
using string_ops_test::shares;

TEST(StringEscapeTest, CEscapes) {
	EXPECT_EQ(utf8_text(S("a\tb\"c").c_escape()), "a\\tb\\\"c");
	EXPECT_EQ(utf8_text(S("\\\a\b\f\n\r\t\v'\"").c_escape()), "\\\\\\a\\b\\f\\n\\r\\t\\v\\'\\\"");
	EXPECT_EQ(utf8_text(S("\\n").c_unescape()), "\n");
	EXPECT_EQ(utf8_text(S("\\a\\b\\f\\n\\r\\t\\v\\'\\\"\\\\").c_unescape()), "\a\b\f\n\r\t\v'\"\\");
	// An escaped backslash is read as one unit, so the letter after it stays a
	// letter: "C:\\\\new" is "C:\\new", not "C:\\" and a line break.
	EXPECT_EQ(utf8_text(S("C:\\\\new").c_unescape()), "C:\\new");
	EXPECT_EQ(utf8_text(S("\\\\\\n").c_unescape()), "\\\n");
	// Unknown escapes and a trailing backslash stay as they are.
	EXPECT_EQ(utf8_text(S("\\q\\").c_unescape()), "\\q\\");
	const String plain = S("plain");
	EXPECT_TRUE(shares(plain.c_escape(), plain));
	EXPECT_TRUE(shares(plain.c_unescape(), plain));

	EXPECT_EQ(utf8_text(S("say \"hi\"\n\\").c_escape_quotes()), "say \\\"hi\\\"\n\\\\");
}

TEST(StringEscapeTest, CEscapeRoundTrips) {
	const char *texts[] = {
		"C:\\new\\table",
		"\\n is not a line break",
		"\\\\",
		"tab\there \"quoted\" 'single'\a\b\f\v\r\n",
		"\\\\n\\t\\",
		"",
		"é\\ü",
	};
	for (const char *text : texts) {
		SCOPED_TRACE(text);
		EXPECT_EQ(utf8_text(S(text).c_escape().c_unescape()), text);
	}
}

TEST(StringEscapeTest, JsonAndXml) {
	EXPECT_EQ(utf8_text(S("\"say hi\"\n").json_escape()), "\\\"say hi\\\"\\n");
	EXPECT_EQ(utf8_text(S("\\\b\f\n\r\t\v\x01").json_escape()), "\\\\\\b\\f\\n\\r\\t\\v\x01");

	EXPECT_EQ(utf8_text(S("<a href='x'>").xml_escape(true)), "&lt;a href=&apos;x&apos;&gt;");
	EXPECT_EQ(utf8_text(S("<a href='x'>").xml_escape(false)), "&lt;a href='x'&gt;");
	EXPECT_EQ(utf8_text(S("<a href='x'>").xml_escape()), "&lt;a href='x'&gt;");
	EXPECT_EQ(utf8_text(S("a&b \"q\"").xml_escape(true)), "a&amp;b &quot;q&quot;");

	struct Case {
		const char *text;
		const char *unescaped;
	};
	const Case cases[] = {
		{ "&lt;&#65;&#x42;&amp;&bogus;", "<AB&&bogus;" },
		{ "&#0;", "&#0;" },
		{ "&#x0;", "&#x0;" },
		{ "a&", "a&" },
		{ "&am", "&am" },
		{ "&amp", "&amp" },
		{ "&quot;&apos;&gt;", "\"'>" },
		{ "&#x00000041;", "A" },
		{ "&#x100000000;", "&#x100000000;" },
		{ "&#x;", "&#x;" },
		{ "&#xZ;", "&#xZ;" },
		{ "&#x41", "&#x41" },
		{ "&#233;", "é" },
		{ "&#4294967296;", "&#4294967296;" },
		{ "&#99999999999999999999999;", "&#99999999999999999999999;" },
		{ "&#00065;", "A" },
		{ "&#;", "&#;" },
		{ "&#6a;", "&#6a;" },
		{ "&&lt;", "&<" },
		{ "no entities", "no entities" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(utf8_text(S(c.text).xml_unescape()), c.unescaped);
	}
	// The values are stored as read, without a check against the Unicode range.
	EXPECT_EQ(S("&#xffffffff;").xml_unescape()[0], 0xFFFFFFFFu);
	EXPECT_EQ(S("&#4294967295;").xml_unescape()[0], 0xFFFFFFFFu);
	EXPECT_EQ(S("&#x110000;").xml_unescape()[0], 0x110000u);
}

class StringUriTest : public string_ops_test::StringReportTest {};

TEST_F(StringUriTest, EncodeAndDecode) {
	EXPECT_EQ(utf8_text(S("a b/é").uri_encode()), "a%20b%2F%C3%A9");
	EXPECT_EQ(utf8_text(S("AZaz09-._~").uri_encode()), "AZaz09-._~");
	EXPECT_EQ(utf8_text(S("a+b%20c%zz").uri_decode()), "a b c%zz");
	EXPECT_EQ(utf8_text(S("a+b").uri_file_decode()), "a+b");
	EXPECT_EQ(utf8_text(S("a+b%20c%zz").uri_file_decode()), "a+b c%zz");
	EXPECT_EQ(utf8_text(S("%C3%A9%c3%a9").uri_decode()), "éé");
	EXPECT_EQ(utf8_text(S("%4").uri_decode()), "%4");
	EXPECT_EQ(utf8_text(S("%").uri_decode()), "%");
	EXPECT_EQ(utf8_text(S("é").uri_decode()), "é");
	EXPECT_EQ(utf8_text(S("").uri_encode()), "");
	EXPECT_EQ(utf8_text(S("").uri_decode()), "");
	expect_no_report();
	// A decoded byte sequence that is not UTF-8 is reported by the decoder and
	// replaced, never passed through.
	const String bad = S("%FF").uri_decode();
	EXPECT_EQ(utf8_text(bad), "\xEF\xBF\xBD");
	EXPECT_NE(recorder->err.find("Unicode parsing error"), std::string::npos) << recorder->err;
	clear_reports();
}

TEST(StringEscapeTest, QuoteConfigKey) {
	EXPECT_EQ(utf8_text(quote_config_key(S("my_key"))), "my_key");
	EXPECT_EQ(utf8_text(quote_config_key(S("a=b"))), "\"a=b\"");
	EXPECT_EQ(utf8_text(quote_config_key(S("x\"y"))), "\"x\\\"y\"");
	EXPECT_EQ(utf8_text(quote_config_key(S(""))), "");
	EXPECT_EQ(utf8_text(quote_config_key(S("a b"))), "\"a b\"");
	EXPECT_EQ(utf8_text(quote_config_key(S("a;b"))), "\"a;b\"");
	EXPECT_EQ(utf8_text(quote_config_key(S("[x]"))), "\"[x]\"");
	EXPECT_EQ(utf8_text(quote_config_key(S("é"))), "\"é\"");
	EXPECT_EQ(utf8_text(quote_config_key(S("a\\b c"))), "\"a\\\\b c\"");
	EXPECT_EQ(utf8_text(quote_config_key(S("a\\b"))), "a\\b");
}

TEST(StringEscapeTest, Quotes) {
	EXPECT_EQ(utf8_text(S("abc").quote()), "\"abc\"");
	EXPECT_EQ(utf8_text(S("abc").quote(S("'"))), "'abc'");
	struct Case {
		const char *text;
		bool has;
		const char *removed;
	};
	const Case cases[] = {
		{ "\"", true, "" },
		{ "'", true, "" },
		{ "'abc'", true, "abc" },
		{ "\"abc\"", true, "abc" },
		{ "'abc\"", false, "'abc\"" },
		{ "abc", false, "abc" },
		{ "", false, "" },
		{ "\"\"", true, "" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(S(c.text).has_quotes(), c.has);
		EXPECT_EQ(utf8_text(S(c.text).remove_quotes()), c.removed);
	}
}

TEST(StringEscapeTest, Identifiers) {
	struct Case {
		const char *text;
		bool ascii;
		bool unicode;
		const char *made;
	};
	const Case cases[] = {
		{ "_a1", true, true, "_a1" },
		{ "1a", false, false, "_1a" },
		{ "", false, false, "_" },
		{ "é", false, true, "é" },
		{ "a-b", false, false, "a_b" },
		{ "1st place", false, false, "_1st_place" },
		{ "名前", false, true, "名前" },
		{ "x\u0301", false, true, "x\u0301" }, // A combining mark may continue an identifier...
		{ "\u0301x", false, false, "_\u0301x" }, // ...but not start one.
		{ "_", true, true, "_" },
		{ "a b", false, false, "a_b" },
		{ "😀", false, false, "__" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(S(c.text).is_valid_ascii_identifier(), c.ascii);
		EXPECT_EQ(S(c.text).is_valid_identifier(), c.ascii);
		EXPECT_EQ(S(c.text).is_valid_unicode_identifier(), c.unicode);
		EXPECT_EQ(utf8_text(S(c.text).make_identifier()), c.made);
	}
}

TEST(StringEscapeTest, NodeNames) {
	EXPECT_EQ(utf8_text(S("Node.2:x").validate_node_name()), "Node_2_x");
	EXPECT_EQ(utf8_text(S("a/b\"c%d@e").validate_node_name()), "a_b_c_d_e");
	const String ok = S("Player 1");
	EXPECT_TRUE(shares(ok.validate_node_name(), ok));
}

TEST(StringEscapeTest, IpAddresses) {
	struct Case {
		const char *text;
		bool valid;
	};
	const Case cases[] = {
		{ "192.168.0.1", true },
		{ "0.0.0.0", true },
		{ "255.255.255.255", true },
		{ "256.1.1.1", false },
		{ "1.2.3", false },
		{ "1.2.3.4.5", false },
		{ "1..2.3", false },
		{ "1.2.3.", false },
		{ "a.b.c.d", false },
		{ "1.2.3.4 ", false },
		{ "0001.002.003.004", false }, // 16 code points or more is too long for IPv4.
		{ "001.002.003.004", true },
		{ "01.02.03.004", true },
		{ "", false },
		{ "::1", true },
		{ "::", true },
		{ "fe80::1", true },
		{ "2001:db8:0:0:0:0:2:1", true },
		{ "2001:DB8::FF00:42:8329", true },
		{ "1:2:3:4:5:6:7", false },
		{ "1:2:3:4:5:6:7:8:9", false },
		{ "1::2::3", false },
		{ "12345::1", false },
		{ "g::1", false },
		{ ":1:2:3:4:5:6:7", false },
		{ "1:2:3:4:5:6:7:", false },
		{ "::ffff:192.168.0.1", true },
		{ "0:0:0:0:0:ffff:1.2.3.4", true },
		{ "::FFFF:1.2.3.4", true },
		{ "::1.2.3.4", false },
		{ "1::ffff:1.2.3.4", false },
		{ "::ffff:1.2.3.256", false },
		{ "::ffff:1.2.3", false },
		{ "0:0:0:0:ffff:1.2.3.4", false },
		{ "1111:2222:3333:4444:5555:6666:7777:888", true },
		{ "1111:2222:3333:4444:5555:6666:7777:8888", true }, // 39 code points.
		{ "1111:2222:3333:4444:5555:6666:7777:8888:", false }, // 40 code points.
		{ "0000:0000:0000:0000:0000:ffff:100.200.100.200", false }, // Well formed, but 40 code points or more.
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(S(c.text).is_valid_ip_address(), c.valid);
	}
}

TEST(StringEscapeTest, HumanizeSize) {
	struct Case {
		uint64_t bytes;
		const char *text;
	};
	const Case cases[] = {
		{ 0, "0 B" },
		{ 1, "1 B" },
		{ 1024, "1024 B" },
		{ 1025, "1.00 KiB" },
		{ 1536, "1.50 KiB" },
		{ 153600, "150.0 KiB" },
		{ 1048576, "1024 KiB" },
		{ 1048577, "1.00 MiB" },
		{ 5ull * 1024 * 1024 * 1024, "5.00 GiB" },
		{ 3ull << 40, "3.00 TiB" },
		{ 7ull << 50, "7.00 PiB" },
		{ 1ull << 61, "2.00 EiB" },
		{ UINT64_MAX, "16.00 EiB" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.bytes);
		EXPECT_EQ(utf8_text(String::humanize_size(c.bytes)), c.text);
	}
}

TEST(StringEscapeTest, TranslateTextWithoutServer) {
	EXPECT_EQ(utf8_text(translate_text(S("KiB"), S(""))), "KiB");
	const String msg = S("Hello");
	EXPECT_TRUE(shares(translate_text(msg, S("ctx")), msg));
}

#include "core/string/ustring.h"

#include <gtest/gtest.h>

namespace test_string_core_compare {

struct CmpCase {
	const char *a;
	const char *b;
	int expected;
};

TEST(StringCoreCompare, Equality) {
	EXPECT_TRUE(String("abc") == String("abc"));
	EXPECT_FALSE(String("abc") == String("abd"));
	EXPECT_FALSE(String("ab") == String("abc"));
	String one_elem;
	one_elem.append_utf8("", 0);
	EXPECT_EQ(one_elem.size(), 1);
	EXPECT_TRUE(one_elem == String());
	EXPECT_TRUE(String("caf\xE9") == "caf\xE9");
	EXPECT_TRUE("abc" == String("abc"));
	EXPECT_TRUE(String("abc") != "ab");
	EXPECT_FALSE(String("ab") == "abc");
	EXPECT_TRUE(String() == "");
	EXPECT_TRUE(String().equals_c_string(""));
}

TEST(StringCoreCompare, CaseAndNoCase) {
	const CmpCase cases[] = { { "abc", "abd", -1 }, { "abc", "ab", 1 }, { "", "", 0 }, { "", "a", -1 }, { "a", "", 1 }, { "abc", "abc", 0 }, { "B", "a", -1 } };
	for (const CmpCase &c : cases) {
		EXPECT_EQ(String(c.a).casecmp_to(String(c.b)), c.expected) << c.a << " vs " << c.b;
	}
	const CmpCase nocases[] = { { "ABC", "abc", 0 }, { "a", "B", -1 }, { "b", "A", 1 }, { "", "x", -1 }, { "abc", "AB", 1 } };
	for (const CmpCase &c : nocases) {
		EXPECT_EQ(String(c.a).nocasecmp_to(String(c.b)), c.expected) << c.a << " vs " << c.b;
	}
	// Upper-case map values compare as signed: U+00E9 maps to U+00C9 > 'Z'.
	EXPECT_EQ(String(U"\u00E9").nocasecmp_to(String("Z")), 1);
}

TEST(StringCoreCompare, NaturalOrder) {
	const CmpCase cases[] = {
		{ "file2", "file10", -1 },
		{ "File10", "file010", 0 },
		{ ".hidden", "a", -1 },
		{ "", ".a", 1 },
		{ "a", "1", 1 },
		{ "a007b", "a7b", 0 },
		{ "a", "a", 0 },
		{ "", "", 0 },
		{ "", "a", -1 },
		{ "x9", "x10", -1 },
		{ "x19", "x18", 1 },
		{ "0", "00", 0 },
	};
	for (const CmpCase &c : cases) {
		EXPECT_EQ(String(c.a).naturalnocasecmp_to(String(c.b)), c.expected) << c.a << " vs " << c.b;
	}
	EXPECT_EQ(String("A").naturalcasecmp_to(String("a")), -1);
	EXPECT_EQ(String("a007b").naturalcasecmp_to(String("a7b")), 0);
	EXPECT_EQ(String("file2").naturalcasecmp_to(String("file10")), -1);
}

TEST(StringCoreCompare, FileOrder) {
	const CmpCase cases[] = {
		{ "_a", "a", -1 },
		{ "_a", ".a", 1 },
		{ ".a", "_a", -1 },
		{ "_", "", 1 },
		{ "__x", "_y", -1 },
		{ "a", "_a", 1 },
		{ "_A", "_a", 0 },
	};
	for (const CmpCase &c : cases) {
		EXPECT_EQ(String(c.a).filenocasecmp_to(String(c.b)), c.expected) << c.a << " vs " << c.b;
	}
	EXPECT_EQ(String("_A").filecasecmp_to(String("_a")), -1);
}

TEST(StringCoreCompare, Hash) {
	EXPECT_EQ(String().hash(), 5381u);
	EXPECT_EQ(String("a").hash(), 177670u);
	// h * 33 + c modulo 2^32 over a long text.
	uint32_t h = 5381;
	String s;
	for (int i = 0; i < 100; i++) {
		s += char32_t(0x1F600 + i);
		h = h * 33 + 0x1F600 + i;
	}
	EXPECT_EQ(s.hash(), h);
}

TEST(StringCoreCompare, Digests) {
	EXPECT_EQ(String().md5_text(), "d41d8cd98f00b204e9800998ecf8427e");
	EXPECT_EQ(String("abc").md5_text(), "900150983cd24fb0d6963f7d28e17f72");
	EXPECT_EQ(String("abc").sha1_text(), "a9993e364706816aba3e25717850c26c9cd0d89d");
	EXPECT_EQ(String("abc").sha256_text(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
	EXPECT_EQ(String().sha256_text(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
	EXPECT_EQ(String("x").md5_buffer().size(), 16);
	EXPECT_EQ(String("x").sha1_buffer().size(), 20);
	EXPECT_EQ(String("x").sha256_buffer().size(), 32);
	// The digest is of the UTF-8 form: "é" is C3 A9.
	const char utf8[] = "\xC3\xA9";
	EXPECT_EQ(String(U"\u00E9").md5_buffer(), String::from_utf8(utf8).md5_buffer());
	EXPECT_EQ(String::hex_encode_buffer(String(U"\u00E9").sha1_buffer().ptr(), 20), String(U"\u00E9").sha1_text());
}

} // namespace test_string_core_compare

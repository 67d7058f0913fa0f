#include "core/string/char_utils.h"
#include "core/string/unicode_tables.gen.h"
#include "core/string/ustring.h"

#include <gtest/gtest.h>

namespace test_string_core_unicode {

template <int N>
int64_t count_code_points(const UnicodeRange (&p_ranges)[N]) {
	int64_t total = 0;
	for (int i = 0; i < N; i++) {
		EXPECT_LE(p_ranges[i].first, p_ranges[i].last);
		if (i > 0) {
			// Sorted, disjoint and not touching (merged).
			EXPECT_GT(p_ranges[i].first, p_ranges[i - 1].last + 1);
		}
		total += p_ranges[i].last - p_ranges[i].first + 1;
	}
	return total;
}

template <int N>
void expect_sorted_map(const UnicodeCaseMapEntry (&p_map)[N]) {
	for (int i = 1; i < N; i++) {
		EXPECT_LT(p_map[i - 1].from, p_map[i].from);
	}
}

TEST(StringCoreUnicode, TableCounts) {
	EXPECT_EQ(UNICODE_UPPER_CASE_MAP_SIZE, 1505);
	EXPECT_EQ(UNICODE_LOWER_CASE_MAP_SIZE, 1488);
	EXPECT_EQ(UNICODE_UPPER_CASE_RANGES_SIZE, 660);
	EXPECT_EQ(UNICODE_LOWER_CASE_RANGES_SIZE, 677);
	EXPECT_EQ(UNICODE_XID_START_RANGES_SIZE, 692);
	EXPECT_EQ(UNICODE_XID_CONTINUE_RANGES_SIZE, 806);
	EXPECT_EQ(count_code_points(unicode_upper_case_ranges), 2006);
	EXPECT_EQ(count_code_points(unicode_lower_case_ranges), 2595);
	count_code_points(unicode_xid_start_ranges);
	count_code_points(unicode_xid_continue_ranges);
	expect_sorted_map(unicode_upper_case_map);
	expect_sorted_map(unicode_lower_case_map);

	const UnicodeRange start_head[] = { { 'A', 'Z' }, { '_', '_' }, { 'a', 'z' }, { 0xAA, 0xAA }, { 0xB5, 0xB5 }, { 0xBA, 0xBA } };
	for (int i = 0; i < 6; i++) {
		EXPECT_EQ(unicode_xid_start_ranges[i].first, start_head[i].first);
		EXPECT_EQ(unicode_xid_start_ranges[i].last, start_head[i].last);
	}
	const UnicodeRange continue_head[] = { { '0', '9' }, { 'A', 'Z' }, { '_', '_' }, { 'a', 'z' } };
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(unicode_xid_continue_ranges[i].first, continue_head[i].first);
		EXPECT_EQ(unicode_xid_continue_ranges[i].last, continue_head[i].last);
	}
	const UnicodeCaseMapEntry &last_upper = unicode_upper_case_map[UNICODE_UPPER_CASE_MAP_SIZE - 1];
	EXPECT_EQ(last_upper.from, 0x1E943u);
	EXPECT_EQ(last_upper.to, 0x1E921u);
	const UnicodeCaseMapEntry &last_lower = unicode_lower_case_map[UNICODE_LOWER_CASE_MAP_SIZE - 1];
	EXPECT_EQ(last_lower.from, 0x1E921u);
	EXPECT_EQ(last_lower.to, 0x1E943u);
}

TEST(StringCoreUnicode, CaseMapRows) {
	const char32_t upper[][2] = {
		{ 'a', 'A' }, { 0xB5, 0x39C }, { 0xFF, 0x178 }, { 0x131, 'I' }, { 0x17F, 'S' }, { 0x1C5, 0x1C4 },
		{ 0x1C6, 0x1C4 }, { 0x345, 0x399 }, { 0x3C2, 0x3A3 }, { 0x1F80, 0x1F88 }, { 0x1FB3, 0x1FBC },
		{ 0xA7CF, 0xA7CE }, { 0xDF, 0xDF }, { 'A', 'A' }, { '1', '1' }, { 0x1E922, 0x1E900 }
	};
	for (const auto &row : upper) {
		EXPECT_EQ(unicode_to_upper(row[0]), row[1]) << std::hex << (uint32_t)row[0];
		EXPECT_EQ(unicode_table_to_upper(row[0]), row[1]) << std::hex << (uint32_t)row[0];
	}
	const char32_t lower[][2] = {
		{ 'A', 'a' }, { 0x130, 'i' }, { 0x1C4, 0x1C6 }, { 0x1C5, 0x1C6 }, { 0x1E9E, 0xDF }, { 0x212A, 'k' },
		{ 0x2126, 0x3C9 }, { 0xA7CE, 0xA7CF }, { 'z', 'z' }, { 0x1E900, 0x1E922 }
	};
	for (const auto &row : lower) {
		EXPECT_EQ(unicode_to_lower(row[0]), row[1]) << std::hex << (uint32_t)row[0];
		EXPECT_EQ(unicode_table_to_lower(row[0]), row[1]) << std::hex << (uint32_t)row[0];
	}
	// The inline ASCII path agrees with the tables.
	for (char32_t c = 0; c < 0x80; c++) {
		EXPECT_EQ(unicode_to_upper(c), unicode_table_to_upper(c));
		EXPECT_EQ(unicode_to_lower(c), unicode_table_to_lower(c));
	}
}

TEST(StringCoreUnicode, CharacterClasses) {
	EXPECT_TRUE(is_unicode_upper_case('A'));
	EXPECT_FALSE(is_unicode_upper_case('a'));
	EXPECT_TRUE(is_unicode_upper_case(0x1C4));
	EXPECT_TRUE(is_unicode_lower_case(0xDF));
	EXPECT_TRUE(is_unicode_lower_case(0xAA));
	EXPECT_FALSE(is_unicode_lower_case('0'));
	EXPECT_FALSE(is_unicode_upper_case(0x10FFFF));
	EXPECT_FALSE(is_unicode_lower_case(0));

	const char32_t spaces[] = { 9, 10, 11, 12, 13, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200B, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000 };
	for (char32_t c : spaces) {
		EXPECT_TRUE(is_unicode_whitespace(c)) << std::hex << (uint32_t)c;
	}
	const char32_t not_spaces[] = { 8, 14, 0x1F, 'a', 0x200C, 0x180E, 0xFEFF };
	for (char32_t c : not_spaces) {
		EXPECT_FALSE(is_unicode_whitespace(c)) << std::hex << (uint32_t)c;
	}
	EXPECT_TRUE(is_digit('0'));
	EXPECT_TRUE(is_digit('9'));
	EXPECT_FALSE(is_digit(0x0660)); // Arabic-Indic zero: only ASCII digits count.

	EXPECT_TRUE(is_unicode_identifier_start('_'));
	EXPECT_TRUE(is_unicode_identifier_start(0xE9));
	EXPECT_FALSE(is_unicode_identifier_start('1'));
	EXPECT_TRUE(is_unicode_identifier_continue('1'));
	EXPECT_FALSE(is_unicode_identifier_continue('-'));
}

TEST(StringCoreUnicode, ToUpperToLower) {
	EXPECT_EQ(String(U"stra\u00DFe").to_upper(), String(U"STRA\u00DFE"));
	EXPECT_EQ(String(U"\u0130").to_lower(), "i");
	EXPECT_EQ(String(U"\u01C5").to_upper(), String(U"\u01C4"));
	EXPECT_EQ(String(U"\u01C5").to_lower(), String(U"\u01C6"));
	EXPECT_EQ(String("MiXeD 42").to_lower(), "mixed 42");
	String empty;
	EXPECT_EQ(empty.to_upper().ptr(), nullptr);
	String s("abc");
	String u = s.to_upper();
	EXPECT_EQ(u, "ABC");
	EXPECT_EQ(s, "abc");
	EXPECT_EQ(u.size(), 4);
}

} // namespace test_string_core_unicode

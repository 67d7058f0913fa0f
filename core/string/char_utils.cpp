#include "core/string/char_utils.h"

#include "core/string/unicode_tables.gen.h"

// Binary searches over the generated tables (at most 11 probes each).

namespace char_utils {

static char32_t map_case(const UnicodeCaseMapEntry *p_map, int p_size, char32_t p_char) {
	int low = 0;
	int high = p_size - 1;
	while (low <= high) {
		const int middle = (low + high) / 2;
		if (p_char < p_map[middle].from) {
			high = middle - 1;
		} else if (p_char > p_map[middle].from) {
			low = middle + 1;
		} else {
			return p_map[middle].to;
		}
	}
	return p_char;
}

static bool in_ranges(const UnicodeRange *p_ranges, int p_size, char32_t p_char) {
	int low = 0;
	int high = p_size - 1;
	while (low <= high) {
		const int middle = (low + high) / 2;
		if (p_char < p_ranges[middle].first) {
			high = middle - 1;
		} else if (p_char > p_ranges[middle].last) {
			low = middle + 1;
		} else {
			return true;
		}
	}
	return false;
}

} // namespace char_utils

char32_t unicode_table_to_upper(char32_t c) {
	return char_utils::map_case(unicode_upper_case_map, UNICODE_UPPER_CASE_MAP_SIZE, c);
}

char32_t unicode_table_to_lower(char32_t c) {
	return char_utils::map_case(unicode_lower_case_map, UNICODE_LOWER_CASE_MAP_SIZE, c);
}

bool is_unicode_upper_case(char32_t c) {
	return char_utils::in_ranges(unicode_upper_case_ranges, UNICODE_UPPER_CASE_RANGES_SIZE, c);
}

bool is_unicode_lower_case(char32_t c) {
	return char_utils::in_ranges(unicode_lower_case_ranges, UNICODE_LOWER_CASE_RANGES_SIZE, c);
}

bool is_unicode_identifier_start(char32_t c) {
	return char_utils::in_ranges(unicode_xid_start_ranges, UNICODE_XID_START_RANGES_SIZE, c);
}

bool is_unicode_identifier_continue(char32_t c) {
	return char_utils::in_ranges(unicode_xid_continue_ranges, UNICODE_XID_CONTINUE_RANGES_SIZE, c);
}

#include "core/templates/rid_owner.h"

#include "core/string/print_string.h"
#include "core/string/ustring.h"

#include <cstdio>

std::atomic<uint64_t> RID_AllocBase::base_id{ 0 };

void rid_alloc_limit_message(char *r_buffer, size_t p_size, const char *p_description) {
	snprintf(r_buffer, p_size, "Element limit for RID of type '%s' reached.", p_description);
}

void rid_alloc_report_leaks(uint32_t p_count, const char *p_type) {
	char line[512];
	snprintf(line, sizeof(line), "ERROR: %d RID allocations of type '%s' were leaked at exit.", (int)p_count, p_type);
	print_error_line(String::from_utf8(line));
}

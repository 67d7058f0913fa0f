#include "core/templates/paged_allocator.h"

#include <cstdio>

void paged_allocator_report_pages_in_use(const char *p_function, const char *p_file, int p_line, const char *p_type_name) {
	char message[512];
	snprintf(message, sizeof(message), "Pages in use exist at exit in PagedAllocator: %s", p_type_name);
	print_error_full(p_function, p_file, p_line, "Condition \"allocs_available < pages_allocated * page_size\" is true.", message);
}

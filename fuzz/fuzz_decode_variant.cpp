// Fuzz target for the binary value decoder with objects off: any bytes are
// decoded as one value. The decoder must stop at the end of the data and at
// the nesting limit whatever the lengths and counts say.

#include "core/io/marshalls.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"

#include "fuzz_core_release.h"

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) {
	StringName::setup();
	register_variant_type_system();
	print_error_enabled = false;
	fuzz_release_at_exit(p_argc, p_argv);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	if (p_size > INT_MAX) {
		return 0;
	}
	Variant value;
	int used = 0;
	decode_variant(value, p_data, int(p_size), &used, false);
	return 0;
}

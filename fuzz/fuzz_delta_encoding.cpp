// Fuzz target for delta patches: the input is a patch applied to fixed old
// contents.

#include "core/io/delta_encoding.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"

#include "fuzz_core_release.h"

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
	static const char old_text[] = "The old contents of a file that a delta patch rebuilds into new contents.";
	Vector<uint8_t> out;
	DeltaEncoding::decode_delta(Span<uint8_t>((const uint8_t *)old_text, sizeof(old_text) - 1), Span<uint8_t>(p_data, p_size), out);
	return 0;
}

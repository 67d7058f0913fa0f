// Fuzz target for the image "data" dictionary: any bytes are decoded as a
// value (objects off) and, when they give a dictionary, handed to an image.
// Wrong types, sizes and formats must be refused with the image unchanged.

#include "core/io/image.h"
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
	if (decode_variant(value, p_data, int(p_size), nullptr, false) != OK || value.get_type() != Variant::DICTIONARY) {
		return 0;
	}
	Ref<Image> image;
	image.instantiate();
	image->_set_data(value);
	return 0;
}

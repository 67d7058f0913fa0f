// Fuzz target for the PNG decoder: any bytes are decoded into an image. The
// size limits apply before anything is allocated for the pixels.

#include "core/io/image.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "drivers/png/png_driver_common.h"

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
	Ref<Image> image;
	image.instantiate();
	PNGDriverCommon::png_to_image(p_data, p_size, false, image);
	return 0;
}

// Fuzz target for the ".image" resource loader: any bytes are the file, read
// with one format loader registered for "png". The wrapper header must be
// refused cleanly whatever its magic and extension length say.

#include "core/io/image_loader.h"
#include "core/io/image_loader_resource.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "drivers/png/image_loader_png.h"
#include "tests/core/io/memory_file_system.h"

#include "fuzz_core_release.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) {
	StringName::setup();
	register_variant_type_system();
	print_error_enabled = false;
	Ref<ImageLoaderPNG> png;
	png.instantiate();
	ImageLoader::add_image_format_loader(png);
	fuzz_release_at_exit(p_argc, p_argv);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	MemoryFileSystem fs;
	MemoryFileSystem::put("res://fuzz.image", std::vector<uint8_t>(p_data, p_data + p_size));
	Ref<ResourceFormatLoaderImage> loader;
	loader.instantiate();
	Error err;
	loader->load("res://fuzz.image", "", &err);
	return 0;
}

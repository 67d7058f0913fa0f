// Fuzz target for the block-compressed file reader: any bytes are taken as
// the file after its magic (mode, block size, length, block table, blocks)
// and, when the header is accepted, read to the end and sought about.

#include "core/io/file_access_compressed.h"
#include "core/io/file_access_memory.h"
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
	Ref<FileAccessMemory> base;
	base.instantiate();
	if (base->open_custom(p_data, p_size) != OK) {
		return 0;
	}
	Ref<FileAccessCompressed> compressed;
	compressed.instantiate();
	if (compressed->open_after_magic(base) != OK) {
		return 0;
	}
	uint8_t buffer[512];
	while (compressed->get_buffer(buffer, sizeof(buffer)) == sizeof(buffer)) {
	}
	compressed->seek(compressed->get_length() / 2);
	compressed->get_buffer(buffer, sizeof(buffer));
	return 0;
}

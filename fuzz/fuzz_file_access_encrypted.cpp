// Fuzz target for the encrypted-file reader: the input, after a first byte
// that picks the form with or without the magic, is the encrypted block; it is
// parsed with a fixed key and, when it opens, read to the end.

#include "core/io/file_access_encrypted.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "tests/core/io/memory_file_system.h"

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
	if (p_size == 0) {
		return 0;
	}
	MemoryFileSystem fs;
	MemoryFileSystem::put("/fuzz.enc", std::vector<uint8_t>(p_data + 1, p_data + p_size));
	Vector<uint8_t> key;
	key.resize(32);
	key.fill(0x42);
	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	if (fae->open_and_parse(FileAccess::open("/fuzz.enc", FileAccess::READ), key, FileAccessEncrypted::MODE_READ, p_data[0] & 1) == OK) {
		uint8_t buffer[64];
		while (fae->get_buffer(buffer, sizeof(buffer)) == sizeof(buffer)) {
		}
	}
	return 0;
}

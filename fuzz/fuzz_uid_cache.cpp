// Fuzz target for the reader of the resource id table ("uid_cache.bin"): any
// bytes are read as a cache file, with and without the reverse table. The
// reader must stop at the end of the data whatever the counts and lengths say.

#include "core/io/file_access_memory.h"
#include "core/io/resource_uid.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"

#include "fuzz_core_release.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) {
	StringName::setup();
	register_variant_type_system();
	fuzz_release_at_exit(p_argc, p_argv);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	if (p_size == 0) {
		return 0;
	}
	ResourceUID *uids = ResourceUID::get_singleton();
	uids->set_reverse_enabled((p_data[0] & 1) != 0);
	Ref<FileAccessMemory> file;
	file.instantiate();
	if (file->open_custom(p_data + 1, p_size - 1) != OK) {
		return 0;
	}
	uids->load_from_file(file, true);
	return 0;
}

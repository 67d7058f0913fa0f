// Fuzz target for the binary project settings reader ("project.binary"): any
// bytes are read as the file into a settings store. The reader must stop at
// the end of the data whatever the counts and lengths say.

#include "core/config/project_settings.h"
#include "core/io/file_access_memory.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"

#include "fuzz_core_release.h"

#include <cstddef>
#include <cstdint>

static ProjectSettings *fuzz_settings = nullptr;

extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) {
	StringName::setup();
	register_variant_type_system();
	fuzz_settings = memnew(ProjectSettings);
	fuzz_release_at_exit(p_argc, p_argv);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	Ref<FileAccessMemory> file;
	file.instantiate();
	if (file->open_custom(p_data, p_size) != OK) {
		return 0;
	}
	fuzz_settings->_load_settings_binary_from(file);
	return 0;
}

// Fuzz target for the extension configuration reader: any bytes are read as
// a "kxextension" file (served from memory) with a fixed set of feature tags.
// Only the reader runs; no library is ever opened.

#include "core/extension/kxextension_library_loader.h"
#include "core/io/file_access_memory.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"

#include "fuzz_core_release.h"

#include <cstddef>
#include <cstdint>

namespace {

const uint8_t *fuzz_data = nullptr;
size_t fuzz_size = 0;

// Serves the fuzzed bytes under any path.
class FuzzedFile : public FileAccessMemory {
	KXCLASS(FuzzedFile, FileAccessMemory);

protected:
	Error open_internal(const String &p_path, int p_mode_flags) override {
		if (p_mode_flags != READ) {
			return ERR_UNAUTHORIZED;
		}
		return open_custom(fuzz_data, fuzz_size);
	}
};

Ref<FileAccess> create_fuzzed_file() {
	return memnew(FuzzedFile);
}

bool has_feature(const String &p_feature) {
	return p_feature == "linux" || p_feature == "x86_64";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) {
	StringName::setup();
	register_variant_type_system();
	for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
		FileAccess::set_create_func(FileAccess::AccessType(i), create_fuzzed_file);
	}
	fuzz_release_at_exit(p_argc, p_argv);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	static const uint8_t empty = 0;
	fuzz_data = p_size ? p_data : &empty;
	fuzz_size = p_size;
	Ref<KXExtensionLibraryLoader> loader;
	loader.instantiate();
	loader->parse_kxextension_file("res://fuzz.kxextension", &has_feature);
	return 0;
}

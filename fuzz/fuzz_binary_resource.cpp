// Fuzz target for the binary resource reader: any bytes are read as a plain
// or compressed resource file and loaded without starting any dependency
// load. The reader must fail cleanly whatever the counts, lengths, offsets,
// tags and nesting say.

#include "core/io/file_access_memory.h"
#include "core/io/resource_format_binary.h"
#include "core/object/class_db.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"

#include "fuzz_core_release.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) {
	StringName::setup();
	register_variant_type_system();
	ClassDB::register_class<Object>();
	ClassDB::register_class<RefCounted>();
	ClassDB::register_class<Resource>();
	print_error_enabled = false;
	fuzz_release_at_exit(p_argc, p_argv);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	Ref<FileAccessMemory> file;
	file.instantiate();
	if (file->open_custom(p_data, p_size) != OK) {
		return 0;
	}
	BinaryResourceReader reader;
	reader.local_path = "res://fuzz.res";
	reader.base_path = reader.local_path;
	reader.own_cache_mode = ResourceLoaderConstants::CACHE_MODE_IGNORE;
	reader.start_dependency_loads = false;
	reader.open(file);
	reader.load();
	return 0;
}

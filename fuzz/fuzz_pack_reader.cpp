// Fuzz target for the resource pack reader: the input is served as the file
// "/fuzz.pck" through a memory-backed file kind and loaded as a pack (at
// offset 0 and, by its first byte, at a small offset). Every file it
// registers is then opened and read to the end.

#include "core/io/file_access_pack.h"
#include "core/io/packed_data.h"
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
	// Corrupt packs report errors by design; keep the output quiet.
	print_error_enabled = false;
	fuzz_release_at_exit(p_argc, p_argv);
	return 0;
}

namespace {

void read_tree(PackedData *p_packed, PackedData::PackDirectory *p_dir, const String &p_path, int p_depth) {
	if (p_depth > 8) {
		return;
	}
	Vector<String> names;
	Vector<PackedData::PackDirectory *> subdirs;
	p_packed->read_lock();
	for (const String &name : p_dir->files) {
		names.push_back(name);
	}
	for (const KeyValue<String, PackedData::PackDirectory *> &e : p_dir->subdirectories) {
		subdirs.push_back(e.value);
	}
	p_packed->read_unlock();
	for (int i = 0; i < names.size(); i++) {
		Ref<FileAccess> f = FileAccess::open(p_path.path_join(names[i]), FileAccess::READ);
		if (f.is_null()) {
			continue;
		}
		uint8_t buffer[256];
		// Bounded: a registered size may be large but the pack is small.
		for (int n = 0; n < 64 && !f->eof_reached(); n++) {
			if (f->get_buffer(buffer, sizeof(buffer)) == 0) {
				break;
			}
		}
	}
	for (int i = 0; i < subdirs.size(); i++) {
		read_tree(p_packed, subdirs[i], p_path.path_join(subdirs[i]->name), p_depth + 1);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	MemoryFileSystem fs;
	MemoryFileSystem::put("/fuzz.pck", std::vector<uint8_t>(p_data, p_data + p_size));
	initialize_packed_data();
	PackedData *packed = PackedData::get_singleton();
	const uint64_t offset = p_size > 0 ? p_data[0] % 4 : 0;
	if (packed->load_pack("/fuzz.pck", false, 0) == OK || packed->load_pack("/fuzz.pck", true, offset) == OK) {
		read_tree(packed, packed->get_root(), "res://", 0);
	}
	finalize_packed_data();
	return 0;
}

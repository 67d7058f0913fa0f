// Fuzz target for the text readers every file kind inherits: lines, words,
// CSV records, count-prefixed strings and typed numbers, read over a memory
// file holding the input. Whatever the bytes, the readers must stay inside the
// buffer, allocate nothing sized by an unchecked count, and end.

#include "core/io/file_access_memory.h"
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
	// The first byte picks the reader and the byte order.
	const uint8_t mode = p_data[0];
	Ref<FileAccessMemory> f;
	f.instantiate();
	f->open_custom(p_data + 1, p_size - 1);
	f->set_big_endian((mode & 0x80) != 0);

	// Every pass must make progress or stop: bound the rounds by the input.
	for (size_t round = 0; round <= p_size && !f->eof_reached(); round++) {
		switch (mode & 7) {
			case 0:
				f->get_line();
				break;
			case 1:
				f->get_word();
				break;
			case 2:
				f->get_csv_line(",");
				break;
			case 3:
				f->get_csv_line(";");
				break;
			case 4:
				f->get_pascal_string();
				break;
			case 5:
				f->get_half();
				f->get_float();
				f->get_double();
				break;
			case 6:
				f->get_as_utf8_string();
				f->get_64();
				break;
			default:
				f->get_16();
				f->get_line();
				break;
		}
	}
	return 0;
}

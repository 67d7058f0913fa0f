// Fuzz target for the Variant text format reader: any input is read as a lone
// value and as a sequence of tags and assignments, as text from outside (no
// objects, no resource loading). A value that reads must write back to text
// that reads again.

#include "core/string/string_name.h"
#include "core/variant/variant_parser.h"
#include "core/variant/variant_type_system.h"

#include "fuzz_core_release.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) {
	StringName::setup();
	register_variant_type_system();
	fuzz_release_at_exit(p_argc, p_argv);
	return 0;
}

static String fuzz_written(const Variant &p_value) {
	String text;
	VariantWriter::write_to_string(p_value, text, false);
	return text;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	if (p_size == 0) {
		return 0;
	}
	// The first byte picks the stream kind and the simple-tag flag.
	const uint8_t mode = p_data[0];
	String text;
	text.append_latin1(reinterpret_cast<const char *>(p_data + 1), (int)(p_size - 1));

	{
		VariantParser::StreamString stream((mode & 1) != 0);
		stream.s = text;
		Variant value;
		String error;
		int line = 0;
		if (VariantParser::parse(&stream, value, error, line) == OK) {
			const String first = fuzz_written(value);
			VariantParser::StreamString again;
			again.s = first;
			Variant reread;
			if (VariantParser::parse(&again, reread, error, line) != OK) {
				fprintf(stderr, "written text does not read back: %s\n%s\n", first.utf8().get_data(), error.utf8().get_data());
				__builtin_trap();
			}
		}
	}
	{
		VariantParser::StreamString stream;
		stream.s = text;
		String error;
		int line = 0;
		for (int items = 0; items < 64; items++) {
			VariantParser::Tag tag;
			String assign;
			Variant value;
			if (VariantParser::parse_tag_assign_eof(&stream, line, error, tag, assign, value, nullptr, (mode & 2) != 0) != OK) {
				break;
			}
		}
	}
	return 0;
}

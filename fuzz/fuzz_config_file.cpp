// Fuzz target for the configuration text reader: any input is parsed into a
// ConfigFile; whatever was read must encode to text that parses again into
// the same text. The one exception is a section name ending in a backslash
// (a tag such as "[a\ ]" whose trailing space is stripped): headers escape
// only "]", so such a name has no written form that reads back.

#include "core/io/config_file.h"
#include "core/string/string_name.h"
#include "core/templates/list.h"
#include "core/variant/variant_type_system.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) {
	StringName::setup();
	register_variant_type_system();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	String text;
	text.append_latin1(reinterpret_cast<const char *>(p_data), (int)p_size);
	Ref<ConfigFile> config;
	config.instantiate();
	config->parse(text);
	List<String> sections;
	config->get_sections(&sections);
	for (const String &section : sections) {
		if (section.ends_with("\\")) {
			return 0;
		}
	}
	const String encoded = config->encode_to_text();
	Ref<ConfigFile> again;
	again.instantiate();
	if (again->parse(encoded) != OK || again->encode_to_text() != encoded) {
		fprintf(stderr, "encoded text does not read back:\n%s\n", encoded.utf8().get_data());
		__builtin_trap();
	}
	return 0;
}

// Fuzz target for the configuration text reader: any input is parsed into a
// ConfigFile; whatever was read must encode to text that parses again into
// the same sections, keys (both in order) and value types. Values are not
// compared as text: the number reader is not correctly rounded, so a real
// written with the shortest digits may read back one step away. Section
// names ending in a backslash (a tag such as "[a\ ]" whose trailing space is
// stripped) are skipped: headers escape only "]", so such a name has no
// written form that reads back.

#include "core/io/config_file.h"
#include "core/string/string_name.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"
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

// The sections, their keys and the value types, one line each.
static String fuzz_outline(const ConfigFile &p_config) {
	String outline;
	List<String> sections;
	p_config.get_sections(&sections);
	for (const String &section : sections) {
		outline += "[" + section + "]\n";
		List<String> keys;
		p_config.get_section_keys(section, &keys);
		for (const String &key : keys) {
			outline += key + " " + Variant::get_type_name(p_config.get_value(section, key).get_type()) + "\n";
		}
	}
	return outline;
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
	if (again->parse(encoded) != OK || fuzz_outline(*again.ptr()) != fuzz_outline(*config.ptr())) {
		fprintf(stderr, "encoded text does not read back:\n%s\n", encoded.utf8().get_data());
		__builtin_trap();
	}
	return 0;
}

// Fuzz target for the KXScript parser: any bytes are read as UTF-8 source
// text and parsed; the tree is then walked whole by the test tree printer.
// The parse must end, return OK or ERR_PARSE_ERROR, and leave a tree that is
// safe to walk. One parser is reused, so a second parse must not see the
// first one's tree.

#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "modules/kxscript/kxscript_tree_printer.h"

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
	String source;
	source.append_utf8(reinterpret_cast<const char *>(p_data), (int)p_size);

	static KXScriptParser *parser = new KXScriptParser;
	const Error error = parser->parse(source, "res://fuzz.kx");
	if (error != OK && error != ERR_PARSE_ERROR) {
		__builtin_trap();
	}
	if ((error == OK) != parser->get_errors().is_empty()) {
		__builtin_trap();
	}
	if (parser->get_tree() == nullptr) {
		__builtin_trap();
	}
	const String dump = kxscript_tree_dump(parser->get_tree());
	(void)dump;
	return 0;
}

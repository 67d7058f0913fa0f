// Fuzz target for the KXScript analyzer: any bytes are read as UTF-8 source
// text and parsed; a script that parses without errors then goes through the
// inheritance, interface and body passes on its own, with no other files, as
// a reload does. The analysis must end, never crash, and report every
// failure in the error list. Each input gets a fresh parser and analyzer.
// Seed corpus: fuzz/corpus/kxscript_analyze.

#include "core/core_constants.h"
#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_analyzer.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_language.h"
#include "modules/kxscript/kxscript_utility_functions.h"

#include "fuzz_named_inputs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

KXScriptLanguage *language = nullptr;
KXScriptCache *cache = nullptr;
Ref<KXScript> shallow_script;

// Releases what the initialiser made, in the reverse order.
void release() {
	shallow_script = Ref<KXScript>();
	KXScriptCache::clear();
	memdelete(cache);
	language->finish();
	memdelete(language);
	KXScriptParser::cleanup();
	unregister_global_constants();
	unregister_variant_type_system();
	StringName::cleanup();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) {
	StringName::setup();
	register_variant_type_system();
	ClassDB::register_class<Object>();
	ClassDB::register_class<RefCounted>();
	ClassDB::register_class<KXScript>();
	KXScriptUtilityFunctions::register_functions();
	register_global_constants();
	language = memnew(KXScriptLanguage);
	language->init();
	// As during a reload, the script analysed is the cache's shallow script
	// of its path (its inner classes are looked up there).
	cache = memnew(KXScriptCache);
	shallow_script.instantiate();
	shallow_script->set_path_cache("res://fuzz.kx");
	KXScriptCache::add_shallow_script("res://fuzz.kx", shallow_script);
	fuzz_run_named_inputs(*p_argc, *p_argv);
	std::atexit(release);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	String source;
	source.append_utf8(reinterpret_cast<const char *>(p_data), (int)p_size);

	KXScriptParser parser;
	if (parser.parse(source, "res://fuzz.kx") != OK) {
		return 0;
	}
	KXScriptAnalyzer analyzer(&parser);
	const Error error = analyzer.resolve_inheritance();
	if (error == OK) {
		analyzer.resolve_interface();
		analyzer.resolve_body();
	}
	// A failed analysis says why in the error list.
	if (error != OK && parser.get_errors().is_empty()) {
		__builtin_trap();
	}
	return 0;
}

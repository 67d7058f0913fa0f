// Fuzz target for the whole KXScript front end: any bytes are read as UTF-8
// source text, parsed, analysed and compiled into a fresh script object, as
// a reload does, but nothing is run (no static initialiser). Every stage must
// end with its error list or a compiled script, never a crash, whatever the
// tree. A script cache is made and cleared per input, so scripts kept for
// their static data do not pile up.

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_analyzer.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_compiler.h"
#include "modules/kxscript/kxscript_language.h"
#include "modules/kxscript/kxscript_parser.h"
#include "modules/kxscript/kxscript_runtime_hooks.h"
#include "modules/kxscript/kxscript_utility_functions.h"

#include "fuzz_named_inputs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

KXScriptLanguage *language = nullptr;

// Releases what the initialiser made, in the reverse order.
void release() {
	kxscript_remove_runtime_hooks();
	language->finish();
	memdelete(language);
	KXScriptParser::cleanup();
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
	language = memnew(KXScriptLanguage);
	language->init();
	kxscript_install_runtime_hooks();
	fuzz_run_named_inputs(*p_argc, *p_argv);
	std::atexit(release);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	String source;
	source.append_utf8(reinterpret_cast<const char *>(p_data), (int)p_size);

	KXScriptCache *cache = memnew(KXScriptCache);
	{
		// A script's own path names its classes, as in a reload.
		Ref<KXScript> script;
		script.instantiate();
		KXScriptParser parser;
		const Error parse_error = parser.parse(source, script->path);
		if (parse_error != OK && parse_error != ERR_PARSE_ERROR) {
			__builtin_trap();
		}
		if (parse_error == OK) {
			KXScriptAnalyzer analyzer(&parser);
			const Error analysis_error = analyzer.analyze();
			if (analysis_error == OK && parser.get_errors().is_empty()) {
				KXScriptCompiler compiler;
				const Error compile_error = compiler.compile(&parser, script.ptr(), false);
				// A failed compile names its first error.
				if (compile_error != OK && compiler.get_error().is_empty()) {
					__builtin_trap();
				}
			}
		}
		script->clear();
	}
	KXScriptCache::clear();
	memdelete(cache);
	return 0;
}

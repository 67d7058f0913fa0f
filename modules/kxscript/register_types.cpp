#include "modules/kxscript/register_types.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_function_state.h"
#include "modules/kxscript/kxscript_language.h"
#include "modules/kxscript/kxscript_native_class.h"
#include "modules/kxscript/kxscript_runtime_hooks.h"
#include "modules/kxscript/kxscript_utility_functions.h"

#include "core/object/class_db.h"

static KXScriptLanguage *script_language_kx = nullptr;
static KXScriptCache *script_cache = nullptr;

void initialize_kxscript_module() {
	script_language_kx = memnew(KXScriptLanguage);
	ScriptServer::register_language(script_language_kx);
	kxscript_install_runtime_hooks();
	KXScriptUtilityFunctions::register_functions();

	// NOT YET CONNECTED: the loader and saver of script resources come with
	// the resource loading work.
	script_cache = memnew(KXScriptCache);

	ClassDB::register_class<KXScript>();
	ClassDB::register_internal_class<KXScriptFunctionState>();
}

void uninitialize_kxscript_module() {
	ScriptServer::unregister_language(script_language_kx);
	if (script_cache != nullptr) {
		if (!KXScriptCache::is_cleared()) {
			KXScriptCache::clear();
		}
		memdelete(script_cache);
		script_cache = nullptr;
	}
	KXScriptUtilityFunctions::unregister_functions();
	kxscript_remove_runtime_hooks();
	memdelete(script_language_kx);
	script_language_kx = nullptr;
}

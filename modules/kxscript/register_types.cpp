#include "modules/kxscript/register_types.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_function_state.h"
#include "modules/kxscript/kxscript_language.h"
#include "modules/kxscript/kxscript_native_class.h"
#include "modules/kxscript/kxscript_resource_format.h"
#include "modules/kxscript/kxscript_runtime_hooks.h"
#include "modules/kxscript/kxscript_utility_functions.h"

#include "core/object/class_db.h"

static KXScriptLanguage *script_language_kx = nullptr;
static KXScriptCache *script_cache = nullptr;
static Ref<ResourceFormatLoaderKXScript> resource_loader_kx;
static Ref<ResourceFormatSaverKXScript> resource_saver_kx;

void initialize_kxscript_module() {
	script_language_kx = memnew(KXScriptLanguage);
	ScriptServer::register_language(script_language_kx);
	kxscript_install_runtime_hooks();
	KXScriptUtilityFunctions::register_functions();

	// Appended: loaders registered earlier keep their precedence.
	resource_loader_kx.instantiate();
	ResourceLoader::add_resource_format_loader(resource_loader_kx);
	resource_saver_kx.instantiate();
	ResourceSaver::add_resource_format_saver(resource_saver_kx);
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
	ResourceLoader::remove_resource_format_loader(resource_loader_kx);
	resource_loader_kx.unref();
	ResourceSaver::remove_resource_format_saver(resource_saver_kx);
	resource_saver_kx.unref();
	KXScriptUtilityFunctions::unregister_functions();
	kxscript_remove_runtime_hooks();
	memdelete(script_language_kx);
	script_language_kx = nullptr;
}

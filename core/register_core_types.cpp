#include "core/register_core_types.h"

#include "core/core_constants.h"
#include "core/crypto/crypto_core.h"
#include "core/io/config_file.h"
#include "core/io/marshalls.h"
#include "core/io/resource.h"
#include "core/io/resource_uid.h"
#include "core/math/expression.h"
#include "core/math/random_number_generator.h"
#include "core/object/class_db.h"
#include "core/object/object_db.h"
#include "core/object/ref_counted.h"
#include "core/object/script_backtrace.h"
#include "core/object/script_language_extension.h"
#include "core/object/undo_redo.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/main_loop.h"
#include "core/os/time.h"
#include "core/string/fuzzy_search.h"
#include "core/string/regex.h"
#include "core/string/optimized_translation.h"
#include "core/string/string_name.h"
#include "core/string/translation_domain.h"
#include "core/string/translation_server.h"
#include "core/variant/variant_type_system.h"

static Time *core_time = nullptr;
// Created without threads; the first start-up stage starts them.
static WorkerThreadPool *core_worker_thread_pool = nullptr;
static TranslationServer *core_translation_server = nullptr;

void register_core_types() {
	// The name table comes first: everything registered later is named.
	StringName::setup();
	register_global_constants();
	// Every per-type Variant table, before any class registers methods that
	// take or return Variants.
	register_variant_type_system();
	// Seeds the random generator that encrypted files and resource ids use.
	CryptoCore::initialize();
	// The registry's first class is Object.
	ClassDB::register_class<Object>();
	ClassDB::register_class<RefCounted>();
	ClassDB::register_class<WeakRef>();
	ClassDB::register_class<EncodedObjectAsID>();
	ClassDB::register_class<RandomNumberGenerator>();
	ClassDB::register_class<MainLoop>();
	ClassDB::register_class<RegEx>();
	ClassDB::register_class<RegExMatch>();
	ClassDB::register_class<UndoRedo>();
	ClassDB::register_class<Time>();
	ClassDB::register_class<FuzzySearchMatch>();
	ClassDB::register_class<FuzzySearch>();
	ClassDB::register_class<WorkerThreadPool>();
	ClassDB::register_class<Resource>();
	Resource::register_resource_extension();
	ClassDB::register_class<ConfigFile>();
	ClassDB::register_abstract_class<ResourceUID>();
	ClassDB::register_class<Translation>();
	ClassDB::register_class<OptimizedTranslation>();
	ClassDB::register_class<TranslationDomain>();
	ClassDB::register_class<TranslationServer>();
	ClassDB::register_class<Expression>();
	ClassDB::register_abstract_class<Script>();
	ClassDB::register_abstract_class<ScriptLanguage>();
	ClassDB::register_class<ScriptLanguageExtension>(true);
	ClassDB::register_class<ScriptBacktrace>();
	ClassDB::register_native_struct("ScriptLanguageExtensionProfilingInfo", "StringName signature;uint64_t call_count;uint64_t total_time;uint64_t self_time", sizeof(ScriptLanguage::ProfilingInfo));

	// The one instance of each core service class.
	core_time = memnew(Time);
	// The id registry exists before anything that resolves "uid://" paths.
	ResourceUID::get_singleton();
	core_worker_thread_pool = memnew(WorkerThreadPool);
	core_translation_server = memnew(TranslationServer);
}

void unregister_core_types() {
	// Stops and joins the pool's threads before anything they may use goes.
	memdelete(core_worker_thread_pool);
	core_worker_thread_pool = nullptr;
	memdelete(core_translation_server);
	core_translation_server = nullptr;
	memdelete(core_time);
	core_time = nullptr;
	memdelete(ResourceUID::get_singleton());

	ClassDB::cleanup_defaults();
	// Objects still alive now are leaks; the report comes before the class
	// records they point to go away.
	ObjectDB::cleanup();
	ClassDB::cleanup();
	unregister_variant_type_system();
	CryptoCore::deinitialize();
	unregister_global_constants();
	// Last: every name the core held has been released by now, so whatever the
	// table still holds at this point is reported as leaked.
	StringName::cleanup();
}

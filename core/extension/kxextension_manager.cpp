#include "core/extension/kxextension_manager.h"

#include "core/config/project_settings.h"
#include "core/extension/kxextension_compat_hashes.h"
#include "core/extension/kxextension_function_loader.h"
#include "core/extension/kxextension_library_loader.h"
#include "core/io/file_access.h"
#include "core/object/method_bind_t.h"

KXExtensionManager *KXExtensionManager::singleton = nullptr;

void KXExtensionManager::_bind_methods() {
	ClassDB::bind_method(D_METHOD("load_extension"), &KXExtensionManager::load_extension);
	ClassDB::bind_method(D_METHOD("load_extension_from_function"), &KXExtensionManager::_load_extension_from_function_bind);
	ClassDB::bind_method(D_METHOD("reload_extension"), &KXExtensionManager::reload_extension);
	ClassDB::bind_method(D_METHOD("unload_extension"), &KXExtensionManager::unload_extension);
	ClassDB::bind_method(D_METHOD("is_extension_loaded"), &KXExtensionManager::is_extension_loaded);
	ClassDB::bind_method(D_METHOD("get_loaded_extensions"), &KXExtensionManager::get_loaded_extensions);
	ClassDB::bind_method(D_METHOD("get_extension"), &KXExtensionManager::get_extension);

	BIND_ENUM_CONSTANT(LoadStatus, LOAD_STATUS_OK);
	BIND_ENUM_CONSTANT(LoadStatus, LOAD_STATUS_FAILED);
	BIND_ENUM_CONSTANT(LoadStatus, LOAD_STATUS_ALREADY_LOADED);
	BIND_ENUM_CONSTANT(LoadStatus, LOAD_STATUS_NOT_LOADED);
	BIND_ENUM_CONSTANT(LoadStatus, LOAD_STATUS_NEEDS_RESTART);

	ADD_SIGNAL(MethodInfo("extensions_reloaded"));
	ADD_SIGNAL(MethodInfo("extension_loaded", PropertyInfo(Variant::OBJECT, "extension", PROPERTY_HINT_RESOURCE_TYPE, "KXExtension")));
	ADD_SIGNAL(MethodInfo("extension_unloading", PropertyInfo(Variant::OBJECT, "extension", PROPERTY_HINT_RESOURCE_TYPE, "KXExtension")));
}

Vector<KXExtensionManager::Entry> KXExtensionManager::_snapshot() const {
	MutexLock lock(extensions_mutex);
	Vector<Entry> entries;
	for (const KeyValue<String, Ref<KXExtension>> &E : extensions) {
		entries.push_back(Entry{ E.key, E.value });
	}
	return entries;
}

bool KXExtensionManager::_is_stored(const String &p_path, const Ref<KXExtension> &p_extension) const {
	MutexLock lock(extensions_mutex);
	const Ref<KXExtension> *stored = extensions.getptr(p_path);
	return stored && *stored == p_extension;
}

KXExtensionManager::LoadStatus KXExtensionManager::load_extension_through_loader(const String &p_path, const Ref<KXExtensionLoader> &p_loader) {
	if (is_extension_loaded(p_path)) {
		return LOAD_STATUS_ALREADY_LOADED;
	}
	Ref<KXExtension> extension;
	extension.instantiate();
	const Error err = extension->open_library(p_path, p_loader);
	if (err == ERR_SKIP) {
		return LOAD_STATUS_NOT_LOADED;
	}
	if (err != OK) {
		return LOAD_STATUS_FAILED;
	}

	// Catch up with the engine, one level at a time.
	const int32_t current_level = level;
	for (int32_t i = 0; i <= current_level; i++) {
		extension->initialize_library(KXExtension::InitializationLevel(i));
	}
	if (startup_done && extension->on_startup) {
		extension->on_startup();
	}
	extension->set_path(p_path);

	MutexLock lock(extensions_mutex);
	if (extensions.has(p_path)) {
		// Another thread stored the same path meanwhile; this copy goes.
		return LOAD_STATUS_ALREADY_LOADED;
	}
	extensions.insert(p_path, extension);
	return LOAD_STATUS_OK;
}

KXExtensionManager::LoadStatus KXExtensionManager::load_extension(const String &p_path) {
	Ref<KXExtensionLibraryLoader> loader;
	loader.instantiate();
	return load_extension_through_loader(p_path, loader);
}

KXExtensionManager::LoadStatus KXExtensionManager::load_extension_from_function(const String &p_path, KXExtensionInitializationFunction p_function) {
	Ref<KXExtensionFunctionLoader> loader;
	loader.instantiate();
	loader->set_initialization_function(p_function);
	return load_extension_through_loader(p_path, loader);
}

KXExtensionManager::LoadStatus KXExtensionManager::_load_extension_from_function_bind(const String &p_path, uint64_t p_function) {
	return load_extension_from_function(p_path, reinterpret_cast<KXExtensionInitializationFunction>(p_function));
}

KXExtensionManager::LoadStatus KXExtensionManager::reload_extension(const String &p_path) {
	ERR_FAIL_V_MSG(LOAD_STATUS_FAILED, "KXExtensions can only be reloaded in an editor build.");
}

KXExtensionManager::LoadStatus KXExtensionManager::unload_extension(const String &p_path) {
	Ref<KXExtension> extension;
	{
		MutexLock lock(extensions_mutex);
		const Ref<KXExtension> *stored = extensions.getptr(p_path);
		if (!stored) {
			return LOAD_STATUS_NOT_LOADED;
		}
		extension = *stored;
	}
	if (!shutdown_done && extension->on_shutdown) {
		extension->on_shutdown();
	}
	for (int32_t i = level; i >= 0; i--) {
		extension->deinitialize_library(KXExtension::InitializationLevel(i));
	}
	extension->on_startup = nullptr;
	extension->on_shutdown = nullptr;
	extension->on_frame = nullptr;
	{
		MutexLock lock(extensions_mutex);
		const Ref<KXExtension> *stored = extensions.getptr(p_path);
		if (stored && *stored == extension) {
			extensions.erase(p_path);
		}
	}
	// A holder may keep the object; it no longer stands for the path, so a
	// later load of the same path can take it.
	extension->set_path(String());
	// Dropping the last reference closes the library; not under the lock.
	extension.unref();
	return LOAD_STATUS_OK;
}

bool KXExtensionManager::is_extension_loaded(const String &p_path) const {
	MutexLock lock(extensions_mutex);
	return extensions.has(p_path);
}

PackedStringArray KXExtensionManager::get_loaded_extensions() const {
	MutexLock lock(extensions_mutex);
	PackedStringArray paths;
	for (const KeyValue<String, Ref<KXExtension>> &E : extensions) {
		paths.push_back(E.key);
	}
	return paths;
}

Ref<KXExtension> KXExtensionManager::get_extension(const String &p_path) {
	MutexLock lock(extensions_mutex);
	const Ref<KXExtension> *E = extensions.getptr(p_path);
	ERR_FAIL_COND_V(!E, Ref<KXExtension>());
	return *E;
}

void KXExtensionManager::initialize_extensions(KXExtension::InitializationLevel p_level) {
	ERR_FAIL_COND(int32_t(p_level) - 1 != level);
	const Vector<Entry> entries = _snapshot();
	level = int32_t(p_level);
	for (const Entry &entry : entries) {
		if (_is_stored(entry.path, entry.extension)) {
			entry.extension->initialize_library(p_level);
		}
	}
}

void KXExtensionManager::deinitialize_extensions(KXExtension::InitializationLevel p_level) {
	ERR_FAIL_COND(int32_t(p_level) != level);
	const Vector<Entry> entries = _snapshot();
	level = int32_t(p_level) - 1;
	for (const Entry &entry : entries) {
		if (_is_stored(entry.path, entry.extension)) {
			entry.extension->deinitialize_library(p_level);
		}
	}
}

void KXExtensionManager::load_extensions() {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	if (!settings) {
		return;
	}
	Ref<FileAccess> file = FileAccess::open(settings->project_data_path().path_join("extension_list.cfg"), FileAccess::READ);
	while (file.is_valid() && !file->eof_reached()) {
		const String line = file->get_line().strip_edges();
		if (line.is_empty()) {
			continue;
		}
		const LoadStatus err = load_extension(line);
		ERR_CONTINUE_MSG(err == LOAD_STATUS_FAILED, vformat("Error loading extension: '%s'.", line));
	}
}

void KXExtensionManager::run_startup_callbacks() {
	startup_done = true;
	for (const Entry &entry : _snapshot()) {
		if (entry.extension->on_startup) {
			entry.extension->on_startup();
		}
	}
}

void KXExtensionManager::run_frame_callbacks() {
	for (const Entry &entry : _snapshot()) {
		if (entry.extension->on_frame) {
			entry.extension->on_frame();
		}
	}
}

void KXExtensionManager::run_shutdown_callbacks() {
	shutdown_done = true;
	for (const Entry &entry : _snapshot()) {
		if (entry.extension->on_shutdown) {
			entry.extension->on_shutdown();
		}
	}
}

KXExtensionManager::KXExtensionManager() {
	ERR_FAIL_COND(singleton != nullptr);
	singleton = this;
	KXExtensionCompatHashTable::build();
}

KXExtensionManager::~KXExtensionManager() {
	if (singleton == this) {
		singleton = nullptr;
	}
	KXExtensionCompatHashTable::clear();
	HashMap<String, Ref<KXExtension>> released;
	{
		MutexLock lock(extensions_mutex);
		released = extensions;
		extensions.clear();
	}
}

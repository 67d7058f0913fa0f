#pragma once

// KXExtensionManager: the one keeper of the loaded native extensions. It
// loads an extension by path through a loader, keeps the extensions in load
// order, raises and lowers them through the initialization levels in step
// with start-up and shut-down, calls their main-loop callbacks and unloads
// them. At start-up it loads the extensions listed in the project's
// "extension_list.cfg".
//
// Scripts and resource loads may reach it from any thread while the main
// thread walks it every frame: the map is guarded by a mutex that is never
// held while calling into an extension, and every walk goes over a snapshot
// of references, so a callback may load or unload extensions.

#include "core/extension/kxextension.h"
#include "core/os/mutex.h"

#include <atomic>

class KXExtensionManager : public Object {
	KXCLASS(KXExtensionManager, Object);

public:
	enum LoadStatus {
		LOAD_STATUS_OK,
		LOAD_STATUS_FAILED,
		LOAD_STATUS_ALREADY_LOADED,
		LOAD_STATUS_NOT_LOADED,
		LOAD_STATUS_NEEDS_RESTART,
	};

private:
	static KXExtensionManager *singleton;

	std::atomic<int32_t> level{ -1 };
	mutable Mutex extensions_mutex;
	HashMap<String, Ref<KXExtension>> extensions;
	std::atomic<bool> startup_done{ false };
	std::atomic<bool> shutdown_done{ false };

	struct Entry {
		String path;
		Ref<KXExtension> extension;
	};
	// The stored extensions in load order, taken under the lock.
	Vector<Entry> _snapshot() const;
	// Whether p_extension is still the one stored under p_path.
	bool _is_stored(const String &p_path, const Ref<KXExtension> &p_extension) const;

	LoadStatus _load_extension_from_function_bind(const String &p_path, uint64_t p_function);

protected:
	static void _bind_methods();

public:
	static KXExtensionManager *get_singleton() { return singleton; }

	LoadStatus load_extension(const String &p_path);
	LoadStatus load_extension_from_function(const String &p_path, KXExtensionInitializationFunction p_function);
	LoadStatus load_extension_through_loader(const String &p_path, const Ref<KXExtensionLoader> &p_loader);
	LoadStatus reload_extension(const String &p_path);
	LoadStatus unload_extension(const String &p_path);
	bool is_extension_loaded(const String &p_path) const;
	PackedStringArray get_loaded_extensions() const;
	Ref<KXExtension> get_extension(const String &p_path);

	int32_t get_level() const { return level; }
	void initialize_extensions(KXExtension::InitializationLevel p_level);
	void deinitialize_extensions(KXExtension::InitializationLevel p_level);
	// Loads every extension named in the project's extension list file.
	void load_extensions();

	void run_startup_callbacks();
	void run_frame_callbacks();
	void run_shutdown_callbacks();

	KXExtensionManager();
	~KXExtensionManager() override;
};

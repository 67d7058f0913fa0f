#pragma once

// KXExtension: the resource object of one loaded native extension. It holds
// the loader that opened the extension's code, the initialization record the
// entry function filled, the level the code has been initialized to, the
// icon paths of its classes and its main-loop callbacks.
//
// Also the process-wide table of named interface functions through which an
// extension finds every engine entry point; its lookup function is what every
// entry function receives.

#include "core/extension/kxextension_loader.h"
#include "core/io/resource.h"
#include "core/templates/hash_map.h"

class KXExtension : public Resource {
	KXCLASS(KXExtension, Resource);

public:
	enum InitializationLevel {
		INITIALIZATION_LEVEL_CORE = KXEXTENSION_INITIALIZATION_CORE,
		INITIALIZATION_LEVEL_SERVERS = KXEXTENSION_INITIALIZATION_SERVERS,
		INITIALIZATION_LEVEL_SCENE = KXEXTENSION_INITIALIZATION_SCENE,
		INITIALIZATION_LEVEL_EDITOR = KXEXTENSION_INITIALIZATION_EDITOR,
	};

private:
	Ref<KXExtensionLoader> loader;

	static void _register_main_loop_callbacks(KXExtensionClassLibraryPtr p_library, const KXExtensionMainLoopCallbacks *p_callbacks);
	static void _get_library_path(KXExtensionClassLibraryPtr p_library, void *r_path);
	static void _editor_register_get_classes_used_callback(KXExtensionClassLibraryPtr p_library, void *p_callback) {}

protected:
	static void _bind_methods();

public:
	KXExtensionInitialization initialization = {};
	int32_t level_initialized = -1;
	HashMap<String, String> class_icon_paths;
	KXExtensionMainLoopCallback on_startup = nullptr;
	KXExtensionMainLoopCallback on_shutdown = nullptr;
	KXExtensionMainLoopCallback on_frame = nullptr;

	// Stores the loader, opens the code through it and runs its entry
	// function. ERR_SKIP (silent) when the extension does not apply here; an
	// entry failure closes the code again.
	Error open_library(const String &p_path, const Ref<KXExtensionLoader> &p_loader);
	void close_library();
	bool is_library_open() const;
	Ref<KXExtensionLoader> get_loader() const { return loader; }

	InitializationLevel get_minimum_library_initialization_level() const;
	// Runs the code's callback for one level; levels must rise, then fall.
	void initialize_library(InitializationLevel p_level);
	void deinitialize_library(InitializationLevel p_level);

	// The interface-function table.
	static void register_interface_function(const StringName &p_function_name, KXExtensionInterfaceFunctionPtr p_function_pointer);
	static KXExtensionInterfaceFunctionPtr get_interface_function(const char *p_function_name);
	// Registers the functions of this unit; start-up calls it once before the
	// first extension is loaded.
	static void initialize_kxextensions();
	// Empties the table.
	static void finalize_kxextensions();

	KXExtension() = default;
	~KXExtension() override;
};

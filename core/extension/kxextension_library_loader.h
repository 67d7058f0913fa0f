#pragma once

// KXExtensionLibraryLoader: the loader of an extension shipped as a shared
// library plus a "kxextension" configuration file. The file names the entry
// symbol, the engine versions accepted, the library for each combination of
// feature tags, the libraries travelling with it and its class icons; the
// loader reads it, opens the library chosen for this system through the OS
// layer and calls the entry symbol.

#include "core/extension/kxextension_loader.h"
#include "core/io/config_file.h"
#include "core/templates/hash_map.h"

class KXExtensionLibraryLoader : public KXExtensionLoader {
	KXCLASS(KXExtensionLibraryLoader, KXExtensionLoader);

public:
	// Whether the running system has a feature tag.
	using FeaturePredicate = bool (*)(const String &p_feature);

	// One dependency chosen for this system.
	struct SharedObject {
		String path;
		Vector<String> tags; // The selecting key's pieces, untrimmed.
		String target;
	};

	// The engine version extensions are checked against.
	static constexpr int VERSION_MAJOR = 4;
	static constexpr int VERSION_MINOR = 8;
	static constexpr int VERSION_PATCH = 0;

private:
	String resource_path;
	void *library = nullptr;
	String library_path;
	String entry_symbol;
	Vector<SharedObject> library_dependencies;
	HashMap<String, String> class_icon_paths;

	static bool _os_has_feature(const String &p_feature);

public:
	// Reads the configuration file into the members above, choosing the
	// library and dependencies by the given feature test (by default the
	// running system's feature tags).
	Error parse_kxextension_file(const String &p_path, FeaturePredicate p_has_feature = nullptr);

	// The library path for the system, or empty when none applies.
	static String find_extension_library(const String &p_path, const Ref<ConfigFile> &p_config, FeaturePredicate p_has_feature);
	static Vector<SharedObject> find_extension_dependencies(const String &p_path, const Ref<ConfigFile> &p_config, FeaturePredicate p_has_feature);

	Error open_library(const String &p_path) override;
	Error initialize(KXExtensionInterfaceGetProcAddress p_get_proc_address, const Ref<KXExtension> &p_extension, KXExtensionInitialization *r_initialization) override;
	void close_library() override;
	bool is_library_open() const override { return library != nullptr; }
	bool has_library_changed() const override { return false; }
	bool library_exists() const override;

	const String &get_resource_path() const { return resource_path; }
	const String &get_library_path() const { return library_path; }
	const String &get_entry_symbol() const { return entry_symbol; }
	const Vector<SharedObject> &get_library_dependencies() const { return library_dependencies; }
	const HashMap<String, String> &get_class_icon_paths() const { return class_icon_paths; }
};

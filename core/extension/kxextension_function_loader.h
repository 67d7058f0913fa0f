#pragma once

// KXExtensionFunctionLoader: the loader of an extension linked into the
// program, given as its entry function under a "libkelvo://" path.

#include "core/extension/kxextension_loader.h"

class KXExtensionFunctionLoader : public KXExtensionLoader {
	KXCLASS(KXExtensionFunctionLoader, KXExtensionLoader);

	String library_path;
	KXExtensionInitializationFunction initialization_function = nullptr;

public:
	void set_initialization_function(KXExtensionInitializationFunction p_function) { initialization_function = p_function; }

	Error open_library(const String &p_path) override;
	Error initialize(KXExtensionInterfaceGetProcAddress p_get_proc_address, const Ref<KXExtension> &p_extension, KXExtensionInitialization *r_initialization) override;
	void close_library() override;
	bool is_library_open() const override { return !library_path.is_empty(); }
	bool has_library_changed() const override { return false; }
	bool library_exists() const override { return true; }
};

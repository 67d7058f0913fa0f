#pragma once

// KXExtensionLoader: how an extension object opens, initializes and closes its
// code. One loader per extension object; the object keeps it for its life.

#include "core/extension/kxextension_interface.h"
#include "core/object/ref_counted.h"

class KXExtension;

class KXExtensionLoader : public RefCounted {
	KXCLASS(KXExtensionLoader, RefCounted);

public:
	// Finds and opens the code for the path; ERR_SKIP when the extension does
	// not apply to this system.
	virtual Error open_library(const String &p_path) = 0;
	// Runs the code's entry function, which fills r_initialization.
	virtual Error initialize(KXExtensionInterfaceGetProcAddress p_get_proc_address, const Ref<KXExtension> &p_extension, KXExtensionInitialization *r_initialization) = 0;
	virtual void close_library() = 0;
	virtual bool is_library_open() const = 0;
	virtual bool has_library_changed() const = 0;
	virtual bool library_exists() const = 0;
};

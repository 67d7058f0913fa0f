#pragma once

// ObjectKXExtension: the record of a class that a native extension
// registered. Objects of such a class point to it and carry the extension's
// own data for them (the instance handle). The object model looks up and
// calls the extension's implementations of overridable methods through it.

#include "core/extension/kxextension_interface.h"

struct ObjectKXExtension {
	void *class_userdata = nullptr;

	// Lookups of an overridable method's implementation, by name only (older
	// extensions) or by name and signature hash; the call-data forms answer
	// opaque data for call_virtual_with_data instead of a function.
	KXExtensionClassGetVirtual get_virtual = nullptr;
	KXExtensionClassGetVirtualCallData get_virtual_call_data = nullptr;
	KXExtensionClassGetVirtual2 get_virtual2 = nullptr;
	KXExtensionClassGetVirtualCallData2 get_virtual_call_data2 = nullptr;
	KXExtensionClassCallVirtualWithData call_virtual_with_data = nullptr;
};

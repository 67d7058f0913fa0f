#pragma once

// Brings the core up at start-up and down at exit, as one unit. Start-up calls
// register_core_types() once, early; unregister_core_types() is the last step
// of shutdown and releases everything in its own fixed order, printing the
// leak reports.

#include "core/templates/span.h"

#include <cstdint>

void register_core_types();
void unregister_core_types();

// Start-up marks that it raised the loaded native extensions to the core
// level; unregister_core_extensions then lowers them again.
void set_core_extensions_registered(bool p_registered);
// At exit, before unregister_core_types: lowers the native extensions from the
// core level when they reached it, and always empties the table of
// interface functions that extensions look up.
void unregister_core_extensions();

// How a core class is registered: creatable by name, creatable and flagged
// virtual, exposed but not creatable, or created through a factory that a
// back end installs.
enum CoreClassKind : uint8_t {
	CORE_CLASS,
	CORE_VIRTUAL_CLASS,
	CORE_ABSTRACT_CLASS,
	CORE_CUSTOM_INSTANCE_CLASS,
};

// One row of the core class table. `register_row` is null while the class is
// not part of the engine yet; its place in the order is kept.
struct CoreClassRow {
	const char *name;
	CoreClassKind kind;
	void (*register_row)();
};

// The 109 core classes in registration order.
Span<CoreClassRow> get_core_class_rows();

#include "core/register_core_types.h"

#include "core/string/string_name.h"

void register_core_types() {
	// The name table comes first: everything registered later is named.
	StringName::setup();
}

void unregister_core_types() {
	// Last: every name the core held has been released by now, so whatever the
	// table still holds at this point is reported as leaked.
	StringName::cleanup();
}

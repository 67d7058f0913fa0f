#pragma once

// Releases, when a fuzz target's process exits, what every target's
// initialiser sets up: the Variant type system and the name table, in the
// reverse order of their set-up, as the engine's shutdown does. Without it
// the pools behind both report their pages still in use at exit.

#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"

#include "fuzz_named_inputs.h"

#include <cstdlib>

inline void fuzz_release_core() {
	unregister_variant_type_system();
	StringName::cleanup();
}

// Runs the inputs named on the command line once, then registers the given
// release (which should end with fuzz_release_core) to run at exit; see
// fuzz_named_inputs.h for why in this order.
inline void fuzz_release_at_exit(int *p_argc, char ***p_argv, void (*p_release)() = fuzz_release_core) {
	fuzz_run_named_inputs(*p_argc, *p_argv);
	std::atexit(p_release);
}

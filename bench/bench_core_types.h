#pragma once

// Core start-up for the benchmark programs, as the POSIX platform does it:
// the platform's creation hooks first, then the core types. Registering the
// core types creates the IP singleton through the hook (and with it the
// resolver thread, so these programs run with a second thread, as the engine
// always does); without the hook the registration reports a null creator.

#include "core/register_core_types.h"
#include "drivers/unix/ip_unix.h"

inline void bench_register_core_types() {
	IPUnix::make_default();
	register_core_types();
}

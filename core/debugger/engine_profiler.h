#pragma once

// EngineProfiler: a profiler scripts and extensions implement; the debugger
// switches it on and off and feeds it frame times.

#include "core/object/ref_counted.h"

class EngineProfiler : public RefCounted {
	KXCLASS(EngineProfiler, RefCounted);
};

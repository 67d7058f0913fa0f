#pragma once

// PCKPacker: writes a resource pack file from files added one by one.

#include "core/object/ref_counted.h"

class PCKPacker : public RefCounted {
	KXCLASS(PCKPacker, RefCounted);
};

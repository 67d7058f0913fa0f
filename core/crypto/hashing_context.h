#pragma once

// HashingContext: a digest computed piece by piece (MD5, SHA-1, SHA-256).

#include "core/object/ref_counted.h"

class HashingContext : public RefCounted {
	KXCLASS(HashingContext, RefCounted);
};

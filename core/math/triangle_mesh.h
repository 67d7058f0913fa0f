#pragma once

// TriangleMesh: a triangle soup with a bounding volume hierarchy, for ray and
// segment queries.

#include "core/object/ref_counted.h"

class TriangleMesh : public RefCounted {
	KXCLASS(TriangleMesh, RefCounted);

	bool valid = false;

public:
	bool is_valid() const { return valid; }
};

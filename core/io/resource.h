#pragma once

// Resource: the shareable data object, saved to and loaded from files by path.
// For now it carries only its path.

#include "core/object/ref_counted.h"

class Resource : public RefCounted {
	KXCLASS(Resource, RefCounted);

	String path_cache;

public:
	// The file the resource was loaded from or saved to; empty when none.
	String get_path() const { return path_cache; }
	void set_path(const String &p_path) { path_cache = p_path; }
	// The class name the resource is saved under.
	virtual String get_save_class() const { return get_class(); }
};

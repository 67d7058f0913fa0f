#pragma once

// Dependency and DependencyTracker: how storage objects tell the objects
// that use them about changes. A resource (mesh, material, skeleton...)
// owns a Dependency; a user (a scene instance) owns a DependencyTracker and
// registers it with every resource it reads during a dependency pass. A
// change or the resource's deletion then reaches the user through the
// tracker's callbacks. Both live on the server thread and take no lock.

#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/rid.h"

#include <cstdint>

class DependencyTracker;

class Dependency {
	friend class DependencyTracker;

	// The trackers registered with this resource.
	HashSet<DependencyTracker *, HashMapHasherDefault> trackers;

public:
	// Calls every registered tracker's change callback with the code.
	void changed_notify(uint32_t p_code);
	// Calls every registered tracker's deletion callback with the RID of the
	// resource being deleted.
	void deleted_notify(const RID &p_rid);
	uint32_t get_tracker_count() const { return trackers.size(); }

	Dependency() = default;
	Dependency(const Dependency &) = delete;
	Dependency &operator=(const Dependency &) = delete;
	~Dependency();
};

class DependencyTracker {
	friend class Dependency;

	// Each dependency with the pass version in which it was last touched.
	HashMap<Dependency *, uint64_t, HashMapHasherDefault> dependencies;

public:
	using ChangedCallback = void (*)(uint32_t p_code, DependencyTracker *p_tracker);
	using DeletedCallback = void (*)(const RID &p_dependency, DependencyTracker *p_tracker);

	void *userdata = nullptr;
	ChangedCallback changed_callback = nullptr;
	DeletedCallback deleted_callback = nullptr;
	uint64_t instance_version = 0;

	// A dependency pass: begin, touch every dependency still used, end; the
	// end drops the dependencies that were not touched.
	void update_begin() { instance_version++; }
	void update_dependency(Dependency *p_dependency);
	void update_end();
	// Leaves every dependency.
	void clear();
	uint32_t get_dependency_count() const { return dependencies.size(); }
	bool has_dependency(const Dependency *p_dependency) const { return dependencies.has(const_cast<Dependency *>(p_dependency)); }

	DependencyTracker() = default;
	DependencyTracker(const DependencyTracker &) = delete;
	DependencyTracker &operator=(const DependencyTracker &) = delete;
	~DependencyTracker() { clear(); }
};

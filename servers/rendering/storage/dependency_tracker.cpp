#include "servers/rendering/storage/dependency_tracker.h"

#include "core/templates/local_vector.h"

void Dependency::changed_notify(uint32_t p_code) {
	// A callback may register or drop trackers: walk a copy.
	LocalVector<DependencyTracker *> current;
	for (DependencyTracker *tracker : trackers) {
		current.push_back(tracker);
	}
	for (DependencyTracker *tracker : current) {
		if (trackers.has(tracker) && tracker->changed_callback) {
			tracker->changed_callback(p_code, tracker);
		}
	}
}

void Dependency::deleted_notify(const RID &p_rid) {
	LocalVector<DependencyTracker *> current;
	for (DependencyTracker *tracker : trackers) {
		current.push_back(tracker);
	}
	for (DependencyTracker *tracker : current) {
		if (trackers.has(tracker) && tracker->deleted_callback) {
			tracker->deleted_callback(p_rid, tracker);
		}
	}
	// Deleted: nobody depends on it any more.
	for (DependencyTracker *tracker : trackers) {
		tracker->dependencies.erase(this);
	}
	trackers.clear();
}

Dependency::~Dependency() {
	for (DependencyTracker *tracker : trackers) {
		tracker->dependencies.erase(this);
	}
}

void DependencyTracker::update_dependency(Dependency *p_dependency) {
	if (!dependencies.has(p_dependency)) {
		p_dependency->trackers.insert(this);
	}
	dependencies[p_dependency] = instance_version;
}

void DependencyTracker::update_end() {
	LocalVector<Dependency *> stale;
	for (const KeyValue<Dependency *, uint64_t> &entry : dependencies) {
		if (entry.value != instance_version) {
			stale.push_back(entry.key);
		}
	}
	for (Dependency *dependency : stale) {
		dependency->trackers.erase(this);
		dependencies.erase(dependency);
	}
}

void DependencyTracker::clear() {
	for (const KeyValue<Dependency *, uint64_t> &entry : dependencies) {
		entry.key->trackers.erase(this);
	}
	dependencies.clear();
}

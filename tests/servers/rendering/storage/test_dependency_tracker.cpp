// Dependencies between storage resources and their users: a pass keeps
// what it touched, notifications reach every registered tracker, and a
// deleted resource or a destroyed tracker leaves no link behind.

#include "servers/rendering/storage/dependency_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> heard;

void on_changed(uint32_t p_code, DependencyTracker *p_tracker) {
	heard.push_back(std::string(static_cast<const char *>(p_tracker->userdata)) + " changed " + std::to_string(p_code));
}

void on_deleted(const RID &p_rid, DependencyTracker *p_tracker) {
	heard.push_back(std::string(static_cast<const char *>(p_tracker->userdata)) + " deleted " + std::to_string(p_rid.get_id()));
}

void listen(DependencyTracker &r_tracker, const char *p_name) {
	r_tracker.userdata = const_cast<char *>(p_name);
	r_tracker.changed_callback = &on_changed;
	r_tracker.deleted_callback = &on_deleted;
}

TEST(DependencyTracker, APassKeepsWhatItTouchedAndNotifiesEveryTracker) {
	heard.clear();
	Dependency mesh, material;
	DependencyTracker a, b;
	listen(a, "a");
	listen(b, "b");

	a.update_begin();
	a.update_dependency(&mesh);
	a.update_dependency(&material);
	a.update_dependency(&mesh); // Twice in one pass: one link.
	a.update_end();
	b.update_begin();
	b.update_dependency(&mesh);
	b.update_end();
	EXPECT_EQ(a.get_dependency_count(), 2u);
	EXPECT_EQ(mesh.get_tracker_count(), 2u);

	mesh.changed_notify(8);
	material.changed_notify(1);
	EXPECT_EQ(heard, (std::vector<std::string>{ "a changed 8", "b changed 8", "a changed 1" }));

	// The next pass reads the mesh only: the material link goes.
	a.update_begin();
	a.update_dependency(&mesh);
	a.update_end();
	EXPECT_FALSE(a.has_dependency(&material));
	EXPECT_EQ(material.get_tracker_count(), 0u);
	heard.clear();
	material.changed_notify(1);
	EXPECT_TRUE(heard.empty());
}

TEST(DependencyTracker, DeletionAndDestructionLeaveNoLinks) {
	heard.clear();
	Dependency *mesh = new Dependency;
	DependencyTracker a;
	listen(a, "a");
	{
		DependencyTracker b;
		listen(b, "b");
		a.update_dependency(mesh);
		b.update_dependency(mesh);
	}
	// b is gone: only a hears, once.
	EXPECT_EQ(mesh->get_tracker_count(), 1u);
	mesh->deleted_notify(RID::from_uint64(42));
	EXPECT_EQ(heard, (std::vector<std::string>{ "a deleted 42" }));
	EXPECT_EQ(a.get_dependency_count(), 0u);
	delete mesh;

	// A resource destroyed without a notification unlinks itself too.
	Dependency *skeleton = new Dependency;
	a.update_dependency(skeleton);
	delete skeleton;
	EXPECT_EQ(a.get_dependency_count(), 0u);
}

// A callback that drops its own tracker's links while the resource
// notifies does not disturb the walk.
TEST(DependencyTracker, CallbacksMayLeaveDuringANotification) {
	heard.clear();
	Dependency mesh;
	DependencyTracker a, b;
	listen(a, "a");
	listen(b, "b");
	a.changed_callback = [](uint32_t p_code, DependencyTracker *p_tracker) {
		p_tracker->clear();
		heard.push_back("a left");
	};
	a.update_dependency(&mesh);
	b.update_dependency(&mesh);
	mesh.changed_notify(0);
	EXPECT_EQ(heard.size(), 2u);
	EXPECT_EQ(mesh.get_tracker_count(), 1u);
}

} // namespace

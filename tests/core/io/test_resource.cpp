// Resource: the path cache, change notification, state copy, scene-unique
// ids, the text form and built-in detection.

#include "core/io/resource.h"
#include "support/report_text.h"
#include "tests/core/io/resource_test_classes.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

TEST_F(ResourceTest, PathConflictAndTakeOver) {
	Ref<Resource> a;
	a.instantiate();
	Ref<Resource> b;
	b.instantiate();
	a->set_path("res://a.tres");
	EXPECT_TRUE(ResourcePathCache::has_path("res://a.tres"));
	EXPECT_EQ(ResourcePathCache::take_reference("res://a.tres"), a);

	b->set_path("res://a.tres");
	EXPECT_EQ(single_report(take_err(), "set_path", "core/io/resource.cpp"), "ERROR: Another resource is loaded from path 'res://a.tres' (possible cyclic resource inclusion).");
	EXPECT_EQ(utf8_text(b->get_path()), "");
	EXPECT_EQ(ResourcePathCache::take_reference("res://a.tres"), a);

	b->take_over_path("res://a.tres");
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(utf8_text(a->get_path()), "");
	EXPECT_EQ(utf8_text(b->get_path()), "res://a.tres");
	EXPECT_EQ(ResourcePathCache::take_reference("res://a.tres"), b);

	// An empty path leaves the cache and never takes anything over.
	b->set_path("", true);
	EXPECT_FALSE(ResourcePathCache::has_path("res://a.tres"));
	EXPECT_EQ(ResourcePathCache::take_reference("res://missing.tres"), Ref<Resource>());
}

TEST_F(ResourceTest, DyingResourceIsInvisibleAndDestructorKeepsOthersEntry) {
	{
		Ref<DyingResource> dying;
		dying.instantiate();
		dying->set_path("res://dying.tres");
	}
	EXPECT_FALSE(DyingResource::seen_by_has_path);
	EXPECT_FALSE(DyingResource::seen_by_take_reference);
	EXPECT_FALSE(ResourcePathCache::has_path("res://dying.tres"));

	Ref<Resource> registered;
	registered.instantiate();
	registered->set_path("res://shared.tres");
	{
		// Loaded with the cache bypassed: same path, not the registered one.
		Ref<Resource> bypassed;
		bypassed.instantiate();
		bypassed->set_path_cache("res://shared.tres");
	}
	EXPECT_EQ(ResourcePathCache::take_reference("res://shared.tres"), registered);
	registered.unref();
	EXPECT_FALSE(ResourcePathCache::has_path("res://shared.tres"));
	EXPECT_EQ(take_err(), "");
}

TEST_F(ResourceTest, CopyFromEmitsChangedOnceAndSkipsPath) {
	Ref<HolderResource> target;
	target.instantiate();
	target->set_path("res://target.tres");
	Ref<HolderResource> source;
	source.instantiate();
	source->set_name("Source");
	source->number = 7;

	ChangeCounter counter;
	target->connect_changed(counter.callable());
	EXPECT_EQ(target->copy_from(source), OK);
	EXPECT_EQ(counter.count, 1); // Both the name and the number emitted.
	EXPECT_EQ(utf8_text(target->get_name()), "Source");
	EXPECT_EQ(target->number, 7);
	EXPECT_EQ(utf8_text(target->get_path()), "res://target.tres");

	// Nothing changed through an emitting setter: still one emission for the name.
	Ref<Resource> plain;
	plain.instantiate();
	EXPECT_EQ(target->copy_from(plain), ERR_INVALID_PARAMETER);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(target->copy_from(Ref<Resource>()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(single_report(take_err(), "copy_from", "core/io/resource.cpp"), "ERROR: Condition \"p_resource.is_null()\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(counter.count, 1);
	target->disconnect_changed(counter.callable());
	target->set_path("");
}

TEST_F(ResourceTest, SceneUniqueIds) {
	Resource::seed_scene_id_generator(1234);
	std::vector<std::string> first;
	for (int i = 0; i < 50; i++) {
		const std::string id = utf8_text(Resource::generate_scene_unique_id());
		ASSERT_EQ(id.size(), 5u);
		for (char c : id) {
			EXPECT_TRUE((c >= 'a' && c <= 'y') || (c >= '0' && c <= '8')) << id;
		}
		first.push_back(id);
	}
	Resource::seed_scene_id_generator(1234);
	for (int i = 0; i < 50; i++) {
		EXPECT_EQ(utf8_text(Resource::generate_scene_unique_id()), first[i]);
	}
	Resource::seed_scene_id_generator(0);
	EXPECT_EQ(Resource::generate_scene_unique_id().length(), 5);

	Ref<Resource> r;
	r.instantiate();
	r->set_scene_unique_id("abc_12");
	EXPECT_EQ(utf8_text(r->get_scene_unique_id()), "abc_12");
	r->set_scene_unique_id("a-b");
	EXPECT_EQ(single_report(take_err(), "set_scene_unique_id", "core/io/resource.cpp"), "ERROR: The scene unique ID must contain only letters, numbers, and underscores.");
	EXPECT_EQ(r->get_scene_unique_id().length(), 5);
	EXPECT_NE(utf8_text(r->get_scene_unique_id()), "a-b");
	r->set_scene_unique_id("");
	EXPECT_EQ(utf8_text(r->get_scene_unique_id()), "");
}

TEST_F(ResourceTest, TextFormAndBuiltIn) {
	Ref<Resource> r;
	r.instantiate();
	const std::string generic = "<Resource#" + std::to_string(int64_t(r->get_instance_id())) + ">";
	EXPECT_EQ(utf8_text(r->to_string()), "():" + generic);
	r->set_name("Sky");
	r->set_path_cache("res://sky.tres");
	EXPECT_EQ(utf8_text(r->to_string()), "Sky (res://sky.tres):" + generic);

	const struct {
		const char *path;
		bool built_in;
	} cases[] = {
		{ "", true },
		{ "res://scene.tscn::Mesh_1", true },
		{ "local://3", true },
		{ "res://icon.png", false },
	};
	for (const auto &c : cases) {
		r->set_path_cache(c.path);
		EXPECT_EQ(r->is_built_in(), c.built_in) << c.path;
	}
}

TEST_F(ResourceTest, RegisteredInterface) {
	Ref<Resource> r;
	r.instantiate();
	List<PropertyInfo> properties;
	r->get_property_list(&properties);
	std::vector<std::string> rows;
	for (const PropertyInfo &p : properties) {
		if (p.name.begins_with("resource_")) {
			rows.push_back(utf8_text(p.name) + ":" + std::to_string(p.usage));
		}
	}
	EXPECT_EQ(rows, (std::vector<std::string>{ "resource_local_to_scene:6", "resource_path:4", "resource_name:6", "resource_scene_unique_id:0" }));
	EXPECT_EQ(ClassDB::get_integer_constant("Resource", "DEEP_DUPLICATE_ALL"), 2);
	EXPECT_TRUE(r->has_signal("changed"));
	EXPECT_TRUE(r->has_signal("setup_local_to_scene_requested"));
	EXPECT_EQ(utf8_text(r->get_default_extension()), "res");
	EXPECT_TRUE(r->get_object_flags() & Object::FLAG_RESOURCE);
}

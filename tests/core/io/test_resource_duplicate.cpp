// Resource duplication: shallow and deep copies, the sub-resource modes,
// shared and cyclic graphs, typed containers, and container deep copies that
// meet resources.

#include "core/io/resource.h"
#include "support/report_text.h"
#include "tests/core/io/resource_test_classes.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

namespace {

Ref<HolderResource> make_holder(const char *p_path = "") {
	Ref<HolderResource> r;
	r.instantiate();
	if (*p_path) {
		r->set_path_cache(p_path);
	}
	return r;
}

} // namespace

class ResourceDuplicateTest : public ResourceTest {
protected:
	Ref<HolderResource> root;
	Ref<HolderResource> internal_sub; // Built in (no path).
	Ref<HolderResource> file_sub; // Saved in a file of its own.
	Ref<HolderResource> always_sub;
	Ref<HolderResource> never_sub;

	void SetUp() override {
		ResourceTest::SetUp();
		root = make_holder("res://root.tres");
		root->set_name("Root");
		root->set_scene_unique_id("root_id");
		internal_sub = make_holder();
		file_sub = make_holder("res://file.tres");
		always_sub = make_holder("res://always.tres");
		never_sub = make_holder();
		root->sub = internal_sub;
		root->other = file_sub;
		root->always = always_sub;
		root->never = never_sub;
		root->list = Array{ internal_sub, 1 };
		root->dict["key"] = Array{ 2 };
		root->words.push_back("w");
	}
	void TearDown() override {
		root.unref();
		internal_sub.unref();
		file_sub.unref();
		always_sub.unref();
		never_sub.unref();
		ResourceTest::TearDown();
	}
};

TEST_F(ResourceDuplicateTest, ShallowSharesAllButAlwaysDuplicated) {
	Ref<HolderResource> copy = root->duplicate(false);
	ASSERT_TRUE(copy.is_valid());
	EXPECT_NE(copy, root);
	EXPECT_EQ(copy->sub, internal_sub);
	EXPECT_EQ(copy->other, file_sub);
	EXPECT_NE(copy->always, always_sub);
	EXPECT_TRUE(copy->always.is_valid());
	EXPECT_EQ(copy->never, never_sub);
	EXPECT_TRUE(copy->list.is_same_instance(root->list));
	// No path, no scene-unique id, the same name.
	EXPECT_EQ(utf8_text(copy->get_path()), "");
	EXPECT_EQ(utf8_text(copy->get_scene_unique_id()), "");
	EXPECT_EQ(utf8_text(copy->get_name()), "Root");
	EXPECT_EQ(take_err(), "");
}

TEST_F(ResourceDuplicateTest, ModesDecideWhichSubResourcesAreCopied) {
	const struct {
		int mode; // -1: duplicate(true).
		bool internal_copied;
		bool file_copied;
	} cases[] = {
		{ -1, true, false },
		{ Resource::DEEP_DUPLICATE_NONE, false, false },
		{ Resource::DEEP_DUPLICATE_INTERNAL, true, false },
		{ Resource::DEEP_DUPLICATE_ALL, true, true },
	};
	for (const auto &c : cases) {
		Ref<HolderResource> copy = c.mode < 0 ? root->duplicate(true) : root->duplicate_deep(c.mode);
		ASSERT_TRUE(copy.is_valid()) << c.mode;
		EXPECT_EQ(copy->sub != internal_sub, c.internal_copied) << c.mode;
		EXPECT_EQ(copy->other != file_sub, c.file_copied) << c.mode;
		EXPECT_NE(copy->always, always_sub) << c.mode;
		EXPECT_EQ(copy->never, never_sub) << c.mode;
		// Containers are always copied deeply.
		EXPECT_FALSE(copy->list.is_same_instance(root->list)) << c.mode;
		EXPECT_FALSE(Array(copy->dict["key"]).is_same_instance(Array(root->dict["key"]))) << c.mode;
		// One duplicate per sub-resource: the array holds the same copy as "sub".
		EXPECT_EQ(Ref<Resource>(copy->list[0]), copy->sub) << c.mode;
		EXPECT_EQ(copy->words.size(), 1);
	}
	EXPECT_TRUE(root->duplicate_deep(3).is_null());
	EXPECT_EQ(single_report(take_err(), "duplicate_deep", "core/io/resource_duplicate.cpp"), "ERROR: Index p_deep_subresources_mode = 3 is out of bounds (RESOURCE_DEEP_DUPLICATE_MAX = 3).");
}

TEST_F(ResourceDuplicateTest, CyclesCloseOnTheCopy) {
	Ref<HolderResource> child = make_holder("res://child.tres");
	child->sub = root;
	root->other = child;
	Ref<HolderResource> copy = root->duplicate_deep(Resource::DEEP_DUPLICATE_ALL);
	ASSERT_TRUE(copy.is_valid());
	Ref<HolderResource> copied_child = copy->other;
	ASSERT_TRUE(copied_child.is_valid());
	EXPECT_NE(copied_child, child);
	EXPECT_EQ(copied_child->sub, copy);
	// Break the cycles so both graphs are freed.
	copied_child->clear_refs();
	copy->clear_refs();
	child->clear_refs();
}

TEST_F(ResourceDuplicateTest, TypedContainersStayTyped) {
	Array typed;
	typed.set_typed(Variant::INT, StringName(), Variant());
	typed.push_back(5);
	Dictionary typed_dict;
	typed_dict.set_typed(Variant::STRING, StringName(), Variant(), Variant::INT, StringName(), Variant());
	typed_dict["a"] = 1;
	root->list = typed;
	root->dict = typed_dict;
	Ref<HolderResource> copy = root->duplicate(true);
	EXPECT_TRUE(copy->list.is_same_typed(typed));
	EXPECT_EQ(copy->list.size(), 1);
	EXPECT_TRUE(copy->dict.is_same_typed(typed_dict));
	EXPECT_EQ(int(copy->dict["a"]), 1);
}

TEST_F(ResourceDuplicateTest, SelfContainingArrayStops) {
	Array self;
	self.push_back(1);
	self.push_back(self);
	root->list = self;
	Ref<HolderResource> copy = root->duplicate(true);
	ASSERT_TRUE(copy.is_valid());
	EXPECT_NE(take_err().find("ERROR: Max recursion reached"), std::string::npos);
	root->list = Array();
	self.clear();
	copy->clear_refs();
}

TEST_F(ResourceDuplicateTest, ContainerDeepCopiesReachResources) {
	Array holder{ internal_sub, internal_sub, file_sub };
	// Sub-resources inside containers follow the mode; one copy per resource.
	Array all = holder.recursive_duplicate(true, Resource::DEEP_DUPLICATE_ALL, 0);
	EXPECT_NE(Ref<Resource>(all[0]), internal_sub);
	EXPECT_EQ(Ref<Resource>(all[0]), Ref<Resource>(all[1]));
	EXPECT_NE(Ref<Resource>(all[2]), file_sub);
	Array internal = holder.recursive_duplicate(true, Resource::DEEP_DUPLICATE_INTERNAL, 0);
	EXPECT_NE(Ref<Resource>(internal[0]), internal_sub);
	EXPECT_EQ(Ref<Resource>(internal[2]), file_sub);
	Array none = holder.duplicate(true);
	EXPECT_EQ(Ref<Resource>(none[0]), internal_sub);

	Dictionary dict;
	dict["r"] = internal_sub;
	Dictionary dict_copy = dict.recursive_duplicate(true, Resource::DEEP_DUPLICATE_ALL, 0);
	EXPECT_NE(Ref<Resource>(dict_copy["r"]), internal_sub);

	// A resource value itself: a shallow duplicate without deep, a deep one with it.
	Variant value = root;
	Ref<HolderResource> shallow = value.duplicate(false);
	EXPECT_NE(shallow, root);
	EXPECT_EQ(shallow->sub, internal_sub);
	Ref<HolderResource> deep = value.recursive_duplicate(true, Variant::DEEP_DUPLICATE_INTERNAL, 0);
	EXPECT_NE(deep->sub, internal_sub);
	EXPECT_EQ(take_err(), "");
}

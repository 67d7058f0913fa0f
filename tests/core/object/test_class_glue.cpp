// The per-class glue that KXCLASS generates: lazy type records, the one-time
// set-up (parent first, then the class, its methods and its compatibility
// methods), the class's share of a property list and the class-tag test.

#include "core/object/kxtype.h"
#include "object_test_classes.h"

#include <string>
#include <vector>

namespace {

class GlueRoot : public Object {
	KXCLASS(GlueRoot, Object);

public:
	int level = 0;
	void set_level(int p_level) { level = p_level; }
	int get_level() const { return level; }

protected:
	static void _bind_methods() {
		object_test_log().push_back("GlueRoot methods");
		ClassDB::bind_method(D_METHOD("set_level", "level"), &GlueRoot::set_level);
		ClassDB::bind_method(D_METHOD("get_level"), &GlueRoot::get_level);
		ADD_PROPERTY(PropertyInfo(Variant::INT, "level"), "set_level", "get_level");
	}
};

// Registers methods but no property.
class GlueMiddle : public GlueRoot {
	KXCLASS(GlueMiddle, GlueRoot);

public:
	int twice(int p_x) const { return p_x * 2; }
	int twice_compat() const { return 0; }

protected:
	static void _bind_methods() {
		object_test_log().push_back("GlueMiddle methods");
		ClassDB::bind_method(D_METHOD("twice", "x"), &GlueMiddle::twice);
	}
	static void _bind_compatibility_methods() {
		object_test_log().push_back("GlueMiddle compatibility methods");
		ClassDB::bind_compatibility_method(D_METHOD("twice"), &GlueMiddle::twice_compat);
	}
};

// Neither methods nor compatibility methods of its own.
class GlueLeaf : public GlueMiddle {
	KXCLASS(GlueLeaf, GlueMiddle);
};

// Never set up by these tests: only its type record is asked for.
class GlueUnregistered : public GlueMiddle {
	KXCLASS(GlueUnregistered, GlueMiddle);
};

class ClassGlueTest : public CaptureTest {};

std::vector<std::string> entries(const Object *p_object, bool p_reversed) {
	List<PropertyInfo> list;
	p_object->get_property_list(&list, p_reversed);
	std::vector<std::string> out;
	for (const PropertyInfo &info : list) {
		out.push_back(std::string(info.name.utf8().get_data()) + "/" + std::to_string(info.usage));
	}
	return out;
}

TEST_F(ClassGlueTest, SetUpRunsParentsFirstThenMethodsThenCompatibilityMethodsOnce) {
	object_test_log().clear();
	GlueLeaf::initialize_class();
	EXPECT_EQ(object_test_log(), (std::vector<std::string>{ "GlueRoot methods", "GlueMiddle methods", "GlueMiddle compatibility methods" }));
	for (const char *name : { "GlueRoot", "GlueMiddle", "GlueLeaf" }) {
		EXPECT_TRUE(ClassDB::class_exists(name)) << name;
	}
	EXPECT_EQ(ClassDB::get_parent_class("GlueLeaf"), StringName("GlueMiddle"));
	// The compatibility form is found by its hash only.
	MethodBind *current = ClassDB::get_method("GlueMiddle", "twice");
	ASSERT_NE(current, nullptr);
	EXPECT_EQ(current->get_argument_count(), 1);

	object_test_log().clear();
	GlueLeaf::initialize_class();
	GlueMiddle::initialize_class();
	EXPECT_TRUE(object_test_log().empty());
	EXPECT_EQ(take_err(), "");
}

TEST_F(ClassGlueTest, TypeRecordBeforeSetUpBuildsTheParentChain) {
	KXType &record = GlueUnregistered::get_kxtype_static();
	EXPECT_EQ(&record, &GlueUnregistered::get_kxtype_static());
	std::vector<std::string> chain;
	for (const StringName &name : record.get_name_hierarchy()) {
		chain.push_back(String(name).utf8().get_data());
	}
	ASSERT_FALSE(chain.empty());
	EXPECT_EQ(chain.front(), "GlueUnregistered");
	EXPECT_EQ(chain.back(), "Object");
	EXPECT_FALSE(ClassDB::class_exists("GlueUnregistered"));
}

TEST_F(ClassGlueTest, PropertyListGroupsByClassInBothOrders) {
	GlueLeaf *leaf = memnew(GlueLeaf);
	// Object itself adds no category; a class without properties adds one.
	EXPECT_EQ(entries(leaf, false), (std::vector<std::string>{ "GlueRoot/128", "level/6", "GlueMiddle/128", "GlueLeaf/128", "script/1048590" }));
	EXPECT_EQ(entries(leaf, true), (std::vector<std::string>{ "GlueLeaf/128", "GlueMiddle/128", "GlueRoot/128", "level/6", "script/1048590" }));
	memdelete(leaf);

	Object *plain = memnew(Object);
	EXPECT_EQ(entries(plain, false), (std::vector<std::string>{ "script/1048590" }));
	memdelete(plain);
}

TEST_F(ClassGlueTest, ClassTagsMatchTheClassAndItsAncestors) {
	GlueMiddle *middle = memnew(GlueMiddle);
	EXPECT_TRUE(middle->is_class_tag(GlueMiddle::get_class_ptr_static()));
	EXPECT_TRUE(middle->is_class_tag(GlueRoot::get_class_ptr_static()));
	EXPECT_TRUE(middle->is_class_tag(Object::get_class_ptr_static()));
	EXPECT_FALSE(middle->is_class_tag(GlueLeaf::get_class_ptr_static()));
	EXPECT_FALSE(middle->is_class_tag(RefCounted::get_class_ptr_static()));
	EXPECT_FALSE(middle->is_class_tag(nullptr));
	memdelete(middle);
}

} // namespace

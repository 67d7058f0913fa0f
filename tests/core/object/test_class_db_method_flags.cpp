// Method flags can change only while a class can still take members, and a
// disabled class drops out of its descendants' method lists.

#include "core/object/class_db.h"
#include "object_test_classes.h"
#include "support/report_text.h"

namespace {

// A leaf class that marks its own method virtual during its set-up.
class FlagsLeaf : public TestDerived {
	KXCLASS(FlagsLeaf, TestDerived);

public:
	void tick() {}

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("tick"), &FlagsLeaf::tick);
		ClassDB::set_method_flags(get_class_static(), "tick", METHOD_FLAG_VIRTUAL);
	}
};

// Its subclass: initialising it closes FlagsLeaf for good.
class FlagsLeafChild : public FlagsLeaf {
	KXCLASS(FlagsLeafChild, FlagsLeaf);
};

uint32_t method_flags(const char *p_class, const char *p_method) {
	MethodInfo info;
	EXPECT_TRUE(ClassDB::lookup_method_info(p_class, p_method, &info)) << p_method;
	return info.flags;
}

std::vector<std::string> method_names(const char *p_class) {
	List<MethodInfo> methods;
	ClassDB::get_method_list(p_class, &methods);
	std::vector<std::string> names;
	for (const MethodInfo &info : methods) {
		names.push_back(info.name.utf8().get_data());
	}
	return names;
}

TEST_F(ObjectTest, MethodFlagsChangeOnlyWhileTheClassIsOpen) {
	ClassDB::register_class<FlagsLeaf>();
	EXPECT_EQ(method_flags("FlagsLeaf", "tick"), uint32_t(METHOD_FLAG_VIRTUAL));
	// Still open: a leaf class takes new flags later too.
	ClassDB::set_method_flags("FlagsLeaf", "tick", METHOD_FLAG_VIRTUAL | METHOD_FLAG_CONST);
	EXPECT_EQ(method_flags("FlagsLeaf", "tick"), uint32_t(METHOD_FLAG_VIRTUAL | METHOD_FLAG_CONST));
	EXPECT_EQ(take_err(), "");

	// Closed once a subclass is set up: refused, the flags stay.
	ClassDB::register_class<FlagsLeafChild>();
	ClassDB::set_method_flags("FlagsLeaf", "tick", METHOD_FLAG_NORMAL);
	EXPECT_EQ(single_report(take_err(), "set_method_flags", "core/object/kxtype.cpp"), "ERROR: Condition \"init_state != InitState::MUTABLE\" is true.");
	EXPECT_EQ(method_flags("FlagsLeaf", "tick"), uint32_t(METHOD_FLAG_VIRTUAL | METHOD_FLAG_CONST));

	ClassDB::set_method_flags("NoSuchClass", "tick", METHOD_FLAG_NORMAL);
	EXPECT_EQ(single_report(take_err(), "set_method_flags", "core/object/class_db.cpp"), "ERROR: Parameter \"type\" is null.");
}

TEST_F(ObjectTest, DisabledAncestorLeavesTheMethodListButNotTheWalk) {
	const std::vector<std::string> all = method_names("TestLeaf");
	ASSERT_FALSE(all.empty());
	EXPECT_EQ(all.front(), "set_name_text"); // TestLeaf has none of its own.

	ClassDB::set_class_disabled("TestDerived", true);
	const std::vector<std::string> without = method_names("TestLeaf");
	ClassDB::set_class_disabled("TestDerived", false);

	// TestDerived's two methods go; TestBase's and Object's follow as before.
	ASSERT_EQ(without.size() + 2, all.size());
	EXPECT_EQ(without.front(), "set_value");
	EXPECT_EQ(std::vector<std::string>(all.begin() + 2, all.end()), without);
	EXPECT_EQ(method_names("TestLeaf"), all);
}

} // namespace

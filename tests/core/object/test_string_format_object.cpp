#include "object_test_classes.h"

namespace {

using StringFormatObjectTest = ObjectTest;

TEST_F(StringFormatObjectTest, PlaceholdersTakeLivePropertyValues) {
	TestDerived *obj = memnew(TestDerived);
	obj->set_value(5);
	obj->set_name_text("hi");
	const Variant values(obj);
	EXPECT_EQ(String("{value}/{name_text}/{value}/{missing}").format(values), "5/hi/5/{missing}");
	EXPECT_EQ(String("$value$").format(values, "$_$"), "5");
	EXPECT_EQ(take_err(), "");
	memdelete(obj);

	// The value now refers to a freed object: reported, text unchanged.
	EXPECT_EQ(String("{value}").format(values), "{value}");
	EXPECT_EQ(single_report(take_err(), "format", "core/string/ustring_format.cpp"), "ERROR: Parameter \"obj\" is null.");
}

} // namespace

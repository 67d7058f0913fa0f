#include "core/object/object_test_classes.h"

#include "core/object/object_db.h"
#include "core/object/ref_counted.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"
#include "support/string_text.h"

namespace {

using VariantObjectTest = ObjectTest;

TEST_F(VariantObjectTest, ReferenceCountedObjectsAreKeptAlive) {
	const int destroyed = TestResource::destroyed;
	Variant a = memnew(TestResource);
	ASSERT_EQ(a.get_type(), Variant::OBJECT);
	EXPECT_TRUE(VariantInternal::get_object_data(a).id >> 63);
	Variant b = a;
	a.clear();
	EXPECT_EQ(TestResource::destroyed, destroyed);
	EXPECT_NE(b.get_validated_object(), nullptr);
	EXPECT_FALSE(b.is_zero());
	EXPECT_EQ(b.stringify().begins_with("<TestResource#"), true);
	b = 5; // The last reference goes: the object is deleted.
	EXPECT_EQ(TestResource::destroyed, destroyed + 1);
}

TEST_F(VariantObjectTest, FreedPlainObjectIsNeverRead) {
	Object *object = memnew(TestBase);
	const Variant v = object;
	EXPECT_EQ(v.get_validated_object(), object);
	EXPECT_EQ((Object *)v, object);
	bool freed = true;
	EXPECT_EQ(v.get_validated_object_with_check(freed), object);
	EXPECT_FALSE(freed);
	memdelete(object);

	EXPECT_EQ(v.get_validated_object(), nullptr);
	EXPECT_EQ(v.get_validated_object_with_check(freed), nullptr);
	EXPECT_TRUE(freed);
	EXPECT_EQ((Object *)v, nullptr);
	EXPECT_EQ((Node *)v, nullptr);
	EXPECT_EQ((RID)v, RID());
	EXPECT_TRUE(v.is_zero());
	EXPECT_EQ(utf8_text(v.stringify()), "<Freed Object>");
	EXPECT_EQ(take_err(), "");
}

TEST_F(VariantObjectTest, ObjectRefKeepsTheSameId) {
	Object *object = memnew(TestBase);
	Variant v = object;
	Variant::ObjData other = VariantInternal::get_object_data(v);
	other.obj = nullptr; // Same id, different pointer: nothing changes.
	v.object_ref(other);
	EXPECT_EQ((Object *)v, object);
	v.clear();
	memdelete(object);
}

TEST_F(VariantObjectTest, ObjectsWithoutGetRidGiveTheEmptyRid) {
	Object *object = memnew(TestBase);
	EXPECT_EQ((RID)Variant(object), RID());
	memdelete(object);
}

TEST_F(VariantObjectTest, CallErrorTextNamesTheClass) {
	Object *object = memnew(TestBase);
	Callable::CallError error;
	error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
	error.expected = 3;
	const Variant arg = 1;
	const Variant *args[1] = { &arg };
	EXPECT_EQ(utf8_text(Variant::get_call_error_text(object, StringName("foo"), args, 1, error)), "'TestBase::foo': Method expected 3 argument(s), but called with 1");
	const Callable callable(object->get_instance_id(), StringName("run"));
	EXPECT_EQ(utf8_text(String(callable)), "TestBase::run");
	EXPECT_EQ(utf8_text(String(Signal(object->get_instance_id(), StringName("done")))), "TestBase::[signal]done");
	memdelete(object);
	EXPECT_EQ(utf8_text(String(callable)), "null::run");
}

TEST_F(VariantObjectTest, TypedObjectContainers) {
	Array bases;
	bases.set_typed(Variant::OBJECT, StringName("TestBase"), Variant());
	Object *derived = memnew(TestDerived);
	const Variant other = memnew(TestOtherRef); // Held, so pushing it frees nothing.
	bases.push_back(derived);
	bases.push_back(Variant());
	EXPECT_EQ(bases.size(), 2);
	bases.push_back(other);
	const std::vector<std::string> lines = report_lines(take_err());
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "ERROR: Attempted to push_back an object of type 'TestOtherRef' into a TypedArray of incompatible type 'TestBase'.");
	EXPECT_EQ(lines[1].rfind("   at: _internal_validate_object (core/variant/container_type_validate.cpp:", 0), 0u);
	EXPECT_EQ(bases.size(), 2);
	// A freed object is checked through its id and counts as null.
	Variant freed = derived;
	bases.clear();
	memdelete(derived);
	bases.push_back(freed);
	EXPECT_EQ(bases.size(), 1);
	EXPECT_EQ(take_err(), "");
	bases.clear();
	freed.clear();
}

} // namespace

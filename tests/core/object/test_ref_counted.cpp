#include "core/object/object_db.h"
#include "object_test_classes.h"

TEST_F(ObjectTest, RefCountsFollowTheHolders) {
	TestResource::destroyed = 0;
	TestResource *object = memnew(TestResource);
	EXPECT_EQ(object->get_reference_count(), 1);
	{
		Ref<TestResource> first(object);
		EXPECT_EQ(object->get_reference_count(), 1); // The birth reference was handed over.
		{
			Ref<TestResource> second = first;
			EXPECT_EQ(object->get_reference_count(), 2);
			second = first; // Same object: unchanged.
			second = second;
			EXPECT_EQ(object->get_reference_count(), 2);
		}
		EXPECT_EQ(object->get_reference_count(), 1);
		EXPECT_EQ(TestResource::destroyed, 0);
	}
	EXPECT_EQ(TestResource::destroyed, 1);
}

TEST_F(ObjectTest, InitRefTwiceDropsTheBirthReferenceOnce) {
	TestResource *object = memnew(TestResource);
	EXPECT_TRUE(object->init_ref());
	EXPECT_TRUE(object->init_ref());
	EXPECT_EQ(object->get_reference_count(), 2);
	EXPECT_FALSE(object->unreference());
	EXPECT_TRUE(object->unreference());
	EXPECT_EQ(object->get_reference_count(), 0);
	EXPECT_FALSE(object->reference()); // A dying object cannot be revived.
	EXPECT_EQ(object->get_reference_count(), 0);
	memdelete(object);
}

TEST_F(ObjectTest, RefAssignmentChecksTheClass) {
	Ref<TestResource> ref;
	ref.instantiate();
	EXPECT_EQ(ref->get_reference_count(), 1);
	EXPECT_EQ(ref->get_class(), "TestResource");

	Ref<RefCounted> base = ref; // Upcast shares the object.
	EXPECT_EQ(ref->get_reference_count(), 2);
	Ref<TestOtherRef> other = base; // Wrong class: null.
	EXPECT_TRUE(other.is_null());
	Ref<TestResource> back = base;
	EXPECT_EQ(back.ptr(), ref.ptr());
	EXPECT_EQ(ref->get_reference_count(), 3);

	Object *plain = memnew(Object);
	base = plain; // Not reference-counted: null, the held one released.
	EXPECT_TRUE(base.is_null());
	EXPECT_EQ(ref->get_reference_count(), 2);
	memdelete(plain);
}

TEST_F(ObjectTest, RefFromVariants) {
	TestResource::destroyed = 0;
	Ref<TestResource> ref;
	ref.instantiate();
	{
		Variant held = ref;
		EXPECT_EQ(ref->get_reference_count(), 2);
		Ref<TestResource> from_variant(held);
		EXPECT_EQ(from_variant.ptr(), ref.ptr());
		EXPECT_EQ(ref->get_reference_count(), 3);
		from_variant.assign_variant(Variant(5));
		EXPECT_TRUE(from_variant.is_null());
		from_variant.assign_variant(held);
		from_variant.assign_variant(Variant());
		EXPECT_TRUE(from_variant.is_null());
	}
	EXPECT_EQ(ref->get_reference_count(), 1);

	// A Variant of a freed plain object gives a null reference.
	Object *plain = memnew(Object);
	Variant stale = plain;
	memdelete(plain);
	Ref<RefCounted> none(stale);
	EXPECT_TRUE(none.is_null());

	// The last holder, a Variant, deletes the object.
	Variant last = ref;
	ref.unref();
	EXPECT_EQ(TestResource::destroyed, 0);
	last = Variant();
	EXPECT_EQ(TestResource::destroyed, 1);
}

TEST_F(ObjectTest, RefCountedBoundMethods) {
	Ref<TestResource> ref;
	ref.instantiate();
	EXPECT_EQ(int(ref->call("get_reference_count")), 1);
	EXPECT_TRUE(bool(ref->call("reference")));
	EXPECT_EQ(ref->get_reference_count(), 2);
	EXPECT_FALSE(bool(ref->call("unreference")));
	EXPECT_EQ(ref->get_reference_count(), 1);
}

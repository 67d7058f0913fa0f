// An object Variant starts from a clean id and pointer whatever the memory
// it is built in held before.

#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

TEST(VariantObjectRecord, ConstructionIgnoresStaleBytes) {
	alignas(Variant) unsigned char storage[sizeof(Variant)];
	memset(storage, 0xFF, sizeof(storage));
	Variant *value = new (storage) Variant(static_cast<const Object *>(nullptr));
	EXPECT_EQ(value->get_type(), Variant::OBJECT);
	EXPECT_EQ(value->get_validated_object(), nullptr);
	EXPECT_EQ(value->get_object_instance_id(), 0u);
	value->~Variant();
}

#include "core/math/basis.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/variant/variant_internal.h"

#include <gtest/gtest.h>

static_assert(variant_type_of_v<int32_t> == Variant::INT);
static_assert(variant_type_of_v<const uint8_t &> == Variant::INT);
static_assert(variant_type_of_v<float> == Variant::FLOAT);
static_assert(variant_type_of_v<const String &> == Variant::STRING);
static_assert(variant_type_of_v<PackedVector3Array> == Variant::PACKED_VECTOR3_ARRAY);
static_assert(variant_type_of_v<Variant> == Variant::NIL);
static_assert(variant_type_of_v<Object *> == Variant::OBJECT);
static_assert(variant_type_of_v<Error> == Variant::INT);
static_assert(std::is_same_v<variant_storage_t<int16_t>, int64_t>);
static_assert(std::is_same_v<variant_storage_t<float>, double>);
static_assert(variant_storage_of(Variant::BASIS) == VariantStorage::POOLED);
static_assert(variant_storage_of(Variant::COLOR) == VariantStorage::INLINE);

// Initialising to a tag gives the same value as that type's default.
TEST(VariantInternal, InitializeGivesTheDefaultOfEveryTag) {
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		Variant value = "previous text";
		VariantInternal::initialize(&value, Variant::Type(i));
		EXPECT_EQ(value.get_type(), Variant::Type(i));
		EXPECT_TRUE(value.is_zero()) << Variant::get_type_name(Variant::Type(i)).utf8().get_data();
		// A copy owns its own payload: both are released cleanly.
		Variant copy = value;
		EXPECT_EQ(copy.get_type(), Variant::Type(i));
	}
}

TEST(VariantInternal, TypedAccessReadsAndWritesThePayload) {
	Variant basis;
	VariantInternal::initialize(&basis, Variant::BASIS);
	VariantInternal::get_ptr<Basis>(&basis)->rows[1][2] = 5;
	EXPECT_EQ(Basis(basis).rows[1][2], 5);

	Variant packed = PackedInt32Array();
	VariantInternal::get_ptr<PackedInt32Array>(&packed)->push_back(7);
	// Packed values share their holder: a copy sees the change.
	Variant shared = packed;
	VariantInternal::get_ptr<PackedInt32Array>(&packed)->push_back(8);
	EXPECT_EQ(PackedInt32Array(shared).size(), 2);

	Variant number;
	VariantInternal::ensure_type(&number, Variant::INT);
	*VariantInternal::get_ptr<int64_t>(&number) = 42;
	VariantInternal::ensure_type(&number, Variant::INT);
	EXPECT_EQ(int64_t(number), 42);
}

TEST(VariantInternal, PointerFormConvertsThroughTheStoredType) {
	const int64_t stored = 300;
	EXPECT_EQ(PtrArg<uint8_t>::convert(&stored), uint8_t(44));
	double out = 0;
	PtrArg<float>::encode(1.5f, &out);
	EXPECT_EQ(out, 1.5);

	Variant text = String("abc");
	const void *opaque = VariantInternal::get_opaque_pointer(&text);
	EXPECT_EQ(PtrArg<String>::convert(opaque), String("abc"));
	Variant transform = Transform2D(1, Vector2(2, 3));
	EXPECT_EQ(PtrArg<Transform2D>::convert(VariantInternal::get_opaque_pointer(&transform)), Transform2D(1, Vector2(2, 3)));
}

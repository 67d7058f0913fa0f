#include "support/capture_logger.h"
#include "support/string_text.h"

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector4.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

#include <cmath>

namespace {

TEST(VariantKinds, EveryConstructorPicksItsTag) {
	struct Case {
		Variant value;
		Variant::Type type;
	};
	const Case cases[] = {
		{ Variant(Rect2()), Variant::RECT2 },
		{ Variant(Rect2i()), Variant::RECT2I },
		{ Variant(Transform2D()), Variant::TRANSFORM2D },
		{ Variant(Plane()), Variant::PLANE },
		{ Variant(Quaternion()), Variant::QUATERNION },
		{ Variant(AABB()), Variant::AABB },
		{ Variant(Basis()), Variant::BASIS },
		{ Variant(Transform3D()), Variant::TRANSFORM3D },
		{ Variant(Projection()), Variant::PROJECTION },
		{ Variant(Color()), Variant::COLOR },
		{ Variant(StringName()), Variant::STRING_NAME },
		{ Variant(NodePath()), Variant::NODE_PATH },
		{ Variant(RID()), Variant::RID },
		{ Variant((const Object *)nullptr), Variant::OBJECT },
		{ Variant(Callable()), Variant::CALLABLE },
		{ Variant(Signal()), Variant::SIGNAL },
		{ Variant(Dictionary()), Variant::DICTIONARY },
		{ Variant(Array()), Variant::ARRAY },
		{ Variant(PackedByteArray()), Variant::PACKED_BYTE_ARRAY },
		{ Variant(PackedInt32Array()), Variant::PACKED_INT32_ARRAY },
		{ Variant(PackedInt64Array()), Variant::PACKED_INT64_ARRAY },
		{ Variant(PackedFloat32Array()), Variant::PACKED_FLOAT32_ARRAY },
		{ Variant(PackedFloat64Array()), Variant::PACKED_FLOAT64_ARRAY },
		{ Variant(PackedStringArray()), Variant::PACKED_STRING_ARRAY },
		{ Variant(PackedVector2Array()), Variant::PACKED_VECTOR2_ARRAY },
		{ Variant(PackedVector3Array()), Variant::PACKED_VECTOR3_ARRAY },
		{ Variant(PackedColorArray()), Variant::PACKED_COLOR_ARRAY },
		{ Variant(PackedVector4Array()), Variant::PACKED_VECTOR4_ARRAY },
		{ Variant(Vector<Variant>()), Variant::ARRAY },
		{ Variant(Vector<Plane>()), Variant::ARRAY },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.value.get_type(), c.type) << utf8_text(Variant::get_type_name(c.type));
		// Every default value is zero by is_zero.
		EXPECT_TRUE(c.value.is_zero()) << utf8_text(Variant::get_type_name(c.type));
		// Copies keep the kind.
		const Variant copy = c.value;
		EXPECT_EQ(copy.get_type(), c.type);
	}
}

TEST(VariantKinds, TypeNamesAndLookup) {
	EXPECT_EQ(Variant::get_type_by_name("Nil"), Variant::NIL);
	EXPECT_EQ(Variant::get_type_by_name("nil"), Variant::VARIANT_MAX);
	EXPECT_EQ(Variant::get_type_by_name("Unknown"), Variant::VARIANT_MAX);
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		EXPECT_EQ(Variant::get_type_by_name(Variant::get_type_name(Variant::Type(i))), i);
	}
	EXPECT_EQ(utf8_text(Variant::get_type_name(Variant::VARIANT_MAX)), "");
}

TEST(VariantKinds, ZeroValues) {
	// Identity transforms are zero, a zero-filled Transform2D is not.
	EXPECT_TRUE(Variant(Transform2D()).is_zero());
	EXPECT_FALSE(Variant(Transform2D(0, 0, 0, 0, 0, 0)).is_zero());
	EXPECT_TRUE(Variant(Basis()).is_zero());
	EXPECT_TRUE(Variant(Projection()).is_zero());
	Transform3D moved;
	moved.origin.x = 1;
	EXPECT_FALSE(Variant(moved).is_zero());
	// Quaternion and Color are zero at (0, 0, 0, 1) only.
	EXPECT_FALSE(Variant(Quaternion(0, 0, 0, 0)).is_zero());
	EXPECT_FALSE(Variant(Color(0, 0, 0, 0)).is_zero());
	EXPECT_TRUE(Variant(Color(0, 0, 0, 1)).is_zero());
	EXPECT_TRUE(Variant(-0.0).is_zero());
	EXPECT_FALSE(Variant(std::nan("")).is_zero());
	EXPECT_FALSE(Variant(Rect2(0, 0, 0, std::nanf(""))).is_zero());
	EXPECT_FALSE(Variant(StringName("x")).is_zero());
	EXPECT_FALSE(Variant(PackedByteArray({ 1 })).is_zero());

	// zero() keeps the tag and writes the default value.
	Variant q = Quaternion(1, 2, 3, 4);
	q.zero();
	EXPECT_EQ(q.get_type(), Variant::QUATERNION);
	EXPECT_TRUE(q.is_zero());
	Array shared({ 1 });
	Variant a = shared;
	a.zero();
	EXPECT_EQ(a.get_type(), Variant::ARRAY);
	EXPECT_TRUE(a.is_zero());
	EXPECT_EQ(shared.size(), 1); // A new Array, not the shared one emptied.
	Variant t = Transform3D(Basis(), Vector3(1, 2, 3));
	t.zero();
	EXPECT_TRUE(t.is_zero());
	Variant i = 5;
	i.zero();
	EXPECT_EQ((int64_t)i, 0);
}

TEST(VariantKinds, PooledValuesOwnTheirBlocks) {
	const Transform3D value(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(10, 11, 12));
	Variant a = value;
	Variant b = a;
	const Transform3D *block_a = &VariantInternal::get_pooled<Transform3D>(a);
	const Transform3D *block_b = &VariantInternal::get_pooled<Transform3D>(b);
	EXPECT_NE(block_a, block_b);
	EXPECT_EQ((Transform3D)b, value);
	// Assigning between two values of the same pooled kind reuses the block.
	Variant c = Transform3D();
	const Transform3D *block_c = &VariantInternal::get_pooled<Transform3D>(c);
	c = a;
	EXPECT_EQ(&VariantInternal::get_pooled<Transform3D>(c), block_c);
	EXPECT_EQ((Transform3D)c, value);
	// Changing kind releases the block.
	c = 1;
	EXPECT_EQ(c.get_type(), Variant::INT);
	Variant p = Projection();
	p = Variant(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)));
	EXPECT_EQ(((AABB)p).size, Vector3(4, 5, 6));
}

TEST(VariantKinds, PackedArraysShareHolderAndBuffer) {
	PackedInt32Array ints;
	ints.push_back(1);
	ints.push_back(2);
	Variant a = ints;
	// The holder's array shares the Vector's buffer.
	EXPECT_EQ(ints.refcount(), 2u);
	Variant b = a;
	EXPECT_EQ(VariantInternal::get_packed_holder(a), VariantInternal::get_packed_holder(b));
	EXPECT_EQ(VariantInternal::get_packed_holder(a)->refcount.load(), 2u);
	EXPECT_TRUE(a.identity_equal(b));
	// Same kind assignment shares the other's holder and drops the old one.
	Variant c = PackedInt32Array();
	c = a;
	EXPECT_EQ(VariantInternal::get_packed_holder(c)->refcount.load(), 3u);
	b.clear();
	c.clear();
	EXPECT_EQ(VariantInternal::get_packed_holder(a)->refcount.load(), 1u);
	// Converting to its own type shares the buffer; writing copies first.
	PackedInt32Array out = a;
	out.write[0] = 9;
	EXPECT_EQ(ints[0], 1);
	EXPECT_EQ(((PackedInt32Array)a)[0], 1);
}

TEST(VariantKinds, MovingLeavesTheSourceNil) {
	Variant a = Basis();
	Variant b(std::move(a));
	EXPECT_EQ(a.get_type(), Variant::NIL);
	EXPECT_EQ(b.get_type(), Variant::BASIS);
	Variant c;
	c = std::move(b);
	EXPECT_EQ(b.get_type(), Variant::NIL);
	EXPECT_EQ(c.get_type(), Variant::BASIS);
}

TEST(VariantKinds, Convertibility) {
	EXPECT_TRUE(Variant::can_convert(Variant::STRING, Variant::INT));
	EXPECT_FALSE(Variant::can_convert_strict(Variant::STRING, Variant::INT));
	EXPECT_FALSE(Variant::can_convert(Variant::OBJECT, Variant::STRING));
	EXPECT_TRUE(Variant::can_convert(Variant::NIL, Variant::OBJECT));
	EXPECT_FALSE(Variant::can_convert(Variant::NIL, Variant::INT));
	EXPECT_FALSE(Variant::can_convert(Variant::PLANE, Variant::AABB));
	EXPECT_TRUE(Variant::can_convert_strict(Variant::STRING_NAME, Variant::STRING));
	EXPECT_TRUE(Variant::can_convert_strict(Variant::PACKED_BYTE_ARRAY, Variant::ARRAY));
	EXPECT_TRUE(Variant::can_convert_strict(Variant::ARRAY, Variant::PACKED_COLOR_ARRAY));
	EXPECT_TRUE(Variant::can_convert(Variant::PROJECTION, Variant::TRANSFORM3D));
	EXPECT_TRUE(Variant::can_convert(Variant::INT, Variant::COLOR));
	EXPECT_TRUE(Variant::can_convert(Variant::OBJECT, Variant::RID));
	EXPECT_FALSE(Variant::can_convert(Variant::INT, Variant::DICTIONARY));
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		EXPECT_TRUE(Variant::can_convert(Variant::Type(i), Variant::NIL));
		EXPECT_TRUE(Variant::can_convert_strict(Variant::Type(i), Variant::Type(i)));
	}
}

TEST(VariantKinds, NullObjectValue) {
	const Variant null_object((const Object *)nullptr);
	EXPECT_EQ(null_object.get_validated_object(), nullptr);
	bool freed = true;
	EXPECT_EQ(null_object.get_validated_object_with_check(freed), nullptr);
	EXPECT_FALSE(freed);
	EXPECT_EQ((Object *)null_object, nullptr);
	EXPECT_EQ(utf8_text(null_object.stringify()), "<Object#null>");
	EXPECT_EQ((Object *)Variant(5), nullptr);
}

} // namespace

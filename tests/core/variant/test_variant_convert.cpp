#include "support/capture_logger.h"
#include "support/report_text.h"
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
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/variant/variant.h"

namespace {

using VariantConvertTest = CaptureTest;

TEST(VariantConvert, TextToNumbers) {
	EXPECT_EQ((int64_t)Variant("12.7"), 12);
	EXPECT_EQ((int64_t)Variant("1e5"), 15);
	EXPECT_EQ((int64_t)Variant("0-5"), -5);
	EXPECT_EQ((int64_t)Variant("--5"), 5);
	EXPECT_EQ((int64_t)Variant(""), 0);
	EXPECT_EQ((double)Variant(" \t2.5e3x"), 2500.0);
	EXPECT_EQ((double)Variant("\r2.5"), 0.0);
	EXPECT_EQ((double)Variant(""), 0.0);
	EXPECT_EQ((float)Variant("0.5"), 0.5f);
}

TEST(VariantConvert, IntegerWidths) {
	const Variant big = (int64_t(1) << 32) + 5;
	EXPECT_EQ((int32_t)big, 5);
	EXPECT_EQ((uint8_t)big, 5);
	EXPECT_EQ((int32_t)Variant(int64_t(1) << 31), INT32_MIN);
	EXPECT_EQ((int64_t)Variant(-2.9), -2);
	EXPECT_EQ((uint64_t)Variant(-1.0), 18446744073709551615ull);
	EXPECT_EQ((uint32_t)Variant(-1.0), 4294967295u);
	EXPECT_EQ((uint64_t)Variant(9223372036854775808.0), 9223372036854775808ull);
	EXPECT_EQ((uint16_t)Variant(70000), 70000 & 0xFFFF);
	EXPECT_EQ((uint8_t)Variant(true), 1);
	EXPECT_EQ((int64_t)Variant(Vector2(1, 2)), 0);
}

TEST(VariantConvert, Vectors) {
	EXPECT_EQ((Vector2i)Variant(Vector2(1.9, -1.9)), Vector2i(1, -1));
	EXPECT_EQ((Vector2)Variant(Vector4i(1, 2, 3, 4)), Vector2(1, 2));
	EXPECT_EQ((Vector3i)Variant(Vector4i(1, 2, 3, 4)), Vector3i(1, 2, 3));
	EXPECT_EQ((Vector3)Variant(Vector2(1, 2)), Vector3(1, 2, 0));
	EXPECT_EQ((Vector4)Variant(Vector3i(1, 2, 3)), Vector4(1, 2, 3, 0));
	EXPECT_EQ((Vector4i)Variant(Vector2(5.5, 6.5)), Vector4i(5, 6, 0, 0));
	EXPECT_EQ((Rect2)Variant(Rect2i(1, 2, 3, 4)), Rect2(1, 2, 3, 4));
	EXPECT_EQ((Rect2i)Variant(Rect2(1.5, 2.5, 3.5, 4.5)), Rect2i(1, 2, 3, 4));
	// Fallbacks.
	EXPECT_EQ((Vector2)Variant("1, 2"), Vector2(0, 0));
	EXPECT_EQ((Plane)Variant(5), Plane());
	EXPECT_EQ((AABB)Variant(5), AABB());
}

TEST(VariantConvert, Transforms) {
	const Quaternion q(0, 0, 0.70710678f, 0.70710678f);
	const Transform3D from_q = Variant(q);
	EXPECT_EQ(from_q.origin, Vector3());
	EXPECT_TRUE(from_q.basis.is_equal_approx(Basis(q)));
	EXPECT_EQ((Transform3D)Variant(Rect2()), Transform3D());
	EXPECT_EQ((Basis)Variant("x"), Basis());

	const Transform3D t(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(10, 11, 12));
	const Transform2D t2 = Variant(t);
	EXPECT_EQ(t2, Transform2D(1, 4, 2, 5, 10, 11));
	const Transform3D back = Variant(Transform2D(1, 2, 3, 4, 5, 6));
	EXPECT_EQ(back, Transform3D(Basis(1, 3, 0, 2, 4, 0, 0, 0, 1), Vector3(5, 6, 0)));

	const Projection p = Variant(t);
	EXPECT_EQ(p.columns[0], Vector4(1, 4, 7, 0));
	EXPECT_EQ(p.columns[3], Vector4(10, 11, 12, 1));
	EXPECT_EQ((Transform3D)Variant(p), t);
	const Projection p2 = Variant(Transform2D(1, 2, 3, 4, 5, 6));
	EXPECT_EQ(p2.columns[1], Vector4(3, 4, 0, 0));
	EXPECT_EQ(p2.columns[3], Vector4(5, 6, 0, 1));
	EXPECT_EQ((Quaternion)Variant(Basis()), Quaternion());
}

TEST_F(VariantConvertTest, Colors) {
	EXPECT_EQ((Color)Variant(int64_t(0xFF0000FF)), Color(1, 0, 0, 1));
	EXPECT_EQ((Color)Variant("#f00"), Color(1, 0, 0, 1));
	EXPECT_EQ((Color)Variant("ff0000"), Color(1, 0, 0, 1));
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ((Color)Variant("not a colour"), Color(0, 0, 0, 1));
	EXPECT_EQ(report_lines(take_err()).size(), 2u);
	EXPECT_EQ((Color)Variant(1.5), Color(0, 0, 0, 1));
}

TEST(VariantConvert, NamesPathsAndHandles) {
	EXPECT_EQ((StringName)Variant("abc"), StringName("abc"));
	EXPECT_EQ((StringName)Variant(5), StringName());
	EXPECT_EQ(utf8_text(((NodePath)Variant("a/b:c")).to_string()), "a/b:c");
	EXPECT_TRUE(((NodePath)Variant(1)).is_empty());
	EXPECT_EQ((RID)Variant(RID::from_uint64(7)), RID::from_uint64(7));
	EXPECT_EQ((RID)Variant((const Object *)nullptr), RID());
	EXPECT_TRUE(((Callable)Variant(5)).is_null());
	EXPECT_TRUE(((Signal)Variant(5)).is_null());
	EXPECT_EQ((Node *)Variant(5), nullptr);
}

TEST(VariantConvert, BoolIsNotZero) {
	EXPECT_FALSE((bool)Variant(0));
	EXPECT_FALSE((bool)Variant(0.0));
	EXPECT_FALSE((bool)Variant(""));
	EXPECT_FALSE((bool)Variant());
	EXPECT_TRUE((bool)Variant(Vector2(0, 1)));
	EXPECT_FALSE((bool)Variant(Transform3D()));
}

TEST(VariantConvert, Containers) {
	const Array mixed({ 7, "8", 2.5, Variant() });
	const PackedInt32Array ints = Variant(mixed);
	ASSERT_EQ(ints.size(), 4);
	EXPECT_EQ(ints[0], 7);
	EXPECT_EQ(ints[1], 8);
	EXPECT_EQ(ints[2], 2);
	EXPECT_EQ(ints[3], 0);
	const PackedStringArray texts = Variant(mixed);
	ASSERT_EQ(texts.size(), 4);
	EXPECT_EQ(utf8_text(texts[0]), "7");
	EXPECT_EQ(utf8_text(texts[1]), "8");
	EXPECT_EQ(utf8_text(texts[2]), "2.5");
	EXPECT_EQ(utf8_text(texts[3]), "<null>");

	const PackedVector2Array dropped_z = Variant(PackedVector3Array({ Vector3(1, 2, 3) }));
	ASSERT_EQ(dropped_z.size(), 1);
	EXPECT_EQ(dropped_z[0], Vector2(1, 2));
	const PackedVector2Array from_colors = Variant(PackedColorArray({ Color(1, 1, 1, 1), Color() }));
	ASSERT_EQ(from_colors.size(), 2);
	EXPECT_EQ(from_colors[0], Vector2());

	const Array from_packed = Variant(PackedFloat32Array({ 0.5f }));
	ASSERT_EQ(from_packed.size(), 1);
	EXPECT_EQ(from_packed[0].get_type(), Variant::FLOAT);
	EXPECT_EQ((double)from_packed[0], 0.5);

	// An Array value is shared; other kinds give new empty containers.
	Array a({ 1 });
	Array shared = Variant(a);
	shared.push_back(2);
	EXPECT_EQ(a.size(), 2);
	EXPECT_TRUE(((Dictionary)Variant("x")).is_empty());
	EXPECT_TRUE(((PackedByteArray)Variant(5)).is_empty());

	const Vector<Variant> values = Variant(PackedInt64Array({ 4, 5 }));
	ASSERT_EQ(values.size(), 2);
	EXPECT_EQ((int64_t)values[1], 5);
	const Vector<Plane> planes = Variant(Vector<Plane>({ Plane(Vector3(0, 1, 0), 2) }));
	ASSERT_EQ(planes.size(), 1);
	EXPECT_EQ(planes[0], Plane(Vector3(0, 1, 0), 2));
}

} // namespace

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
#include "core/math/vector3.h"
#include "core/math/vector4.h"
#include "core/variant/variant.h"

namespace {

using VariantTextTest = CaptureTest;

TEST(VariantText, EveryKind) {
	struct Case {
		Variant value;
		const char *text;
	};
	const Case cases[] = {
		{ Variant(Rect2(1, 2, 3, 4.5)), "[P: (1.0, 2.0), S: (3.0, 4.5)]" },
		{ Variant(Rect2i(1, 2, 3, -4)), "[P: (1, 2), S: (3, -4)]" },
		{ Variant(Transform2D()), "[X: (1.0, 0.0), Y: (0.0, 1.0), O: (0.0, 0.0)]" },
		{ Variant(Plane(Vector3(0, 1, 0), 5)), "[N: (0.0, 1.0, 0.0), D: 5]" },
		{ Variant(Quaternion()), "(0, 0, 0, 1)" },
		{ Variant(Quaternion(0.5, 0, 0, 1)), "(0.5, 0, 0, 1)" },
		{ Variant(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6))), "[P: (1.0, 2.0, 3.0), S: (4.0, 5.0, 6.0)]" },
		{ Variant(Basis()), "[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0)]" },
		{ Variant(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)), "[X: (1.0, 4.0, 7.0), Y: (2.0, 5.0, 8.0), Z: (3.0, 6.0, 9.0)]" },
		{ Variant(Transform3D()), "[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0), O: (0.0, 0.0, 0.0)]" },
		{ Variant(Projection()), "[X: (1.0, 0.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0, 0.0), Z: (0.0, 0.0, 1.0, 0.0), W: (0.0, 0.0, 0.0, 1.0)]" },
		{ Variant(Color(1, 0.5, 0, 1)), "(1.0, 0.5, 0.0, 1.0)" },
		{ Variant(Color(0.123456f, 0, 0, 1)), "(0.1235, 0.0, 0.0, 1.0)" },
		{ Variant(StringName("name")), "name" },
		{ Variant(NodePath("/root/a:b")), "/root/a:b" },
		{ Variant(RID()), "RID(0)" },
		{ Variant(RID::from_uint64(42)), "RID(42)" },
		{ Variant(Callable()), "null::null" },
		{ Variant(Callable(ObjectID(uint64_t(12345)), StringName("run"))), "null::run" },
		{ Variant(Signal(ObjectID(uint64_t(12345)), StringName("done"))), "null::[signal]done" },
		{ Variant(Dictionary()), "{  }" },
		{ Variant(Array()), "[]" },
		{ Variant(PackedFloat32Array({ 0.1f })), "[0.10000000149012]" },
		{ Variant(PackedStringArray({ String("a") })), "[\"a\"]" },
		{ Variant(PackedByteArray({ 1, 255 })), "[1, 255]" },
		{ Variant(PackedInt64Array({ -5 })), "[-5]" },
		{ Variant(PackedFloat64Array({ 2.0, 0.5 })), "[2.0, 0.5]" },
		{ Variant(PackedVector2Array({ Vector2(1, 2) })), "[(1.0, 2.0)]" },
		{ Variant(PackedVector3Array({ Vector3(1, 2, 3) })), "[(1.0, 2.0, 3.0)]" },
		{ Variant(PackedColorArray({ Color(1, 1, 1, 1) })), "[(1.0, 1.0, 1.0, 1.0)]" },
		{ Variant(PackedVector4Array({ Vector4(1, 2, 3, 4) })), "[(1.0, 2.0, 3.0, 4.0)]" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(utf8_text(c.value.stringify()), c.text);
	}
}

TEST(VariantText, ContainerElementsAreQuoted) {
	Dictionary d;
	d["a"] = 1;
	EXPECT_EQ(utf8_text(Variant(d).stringify()), "{ \"a\": 1 }");
	d[StringName("n")] = NodePath("x/y");
	d[2] = Array({ "q\"\n", Variant() });
	EXPECT_EQ(utf8_text(Variant(d).stringify()), "{ \"a\": 1, &\"n\": ^\"x/y\", 2: [\"q\\\"\\n\", <null>] }");
	const Array escapes({ String("\\\a\b\f\r\t\v'") });
	EXPECT_EQ(utf8_text(Variant(escapes).stringify()), "[\"\\\\\\a\\b\\f\\r\\t\\v\\'\"]");
	// A String prints unquoted at the top level.
	EXPECT_EQ(utf8_text(Variant("a\"b").stringify()), "a\"b");
}

TEST_F(VariantTextTest, SelfContainingDictionaryStopsAtTheRecursionLimit) {
	Dictionary d;
	d[1] = d;
	const std::string text = utf8_text(Variant(d).stringify());
	std::string expected;
	for (int i = 0; i < 101; i++) {
		expected += "{ 1: ";
	}
	expected += "{ ... }";
	for (int i = 0; i < 101; i++) {
		expected += " }";
	}
	EXPECT_EQ(text, expected);
	EXPECT_EQ(single_report(take_err(), "stringify", "core/variant/variant.cpp"), "ERROR: Maximum dictionary recursion reached!");
	d.clear();
}

} // namespace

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
#include "core/math/vector4i.h"
#include "core/variant/variant_parser.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

using VariantWriterTest = CaptureTest;

std::string written(const Variant &p_value, bool p_compat = true) {
	String text;
	VariantWriter::write_to_string(p_value, text, false, nullptr, nullptr, p_compat);
	return utf8_text(text);
}

TEST(VariantWriter, Scalars) {
	const double inf = std::numeric_limits<double>::infinity();
	struct Case {
		Variant value;
		const char *text;
	};
	const Case cases[] = {
		{ Variant(), "null" },
		{ Variant(true), "true" },
		{ Variant(-12), "-12" },
		{ Variant(1.0), "1.0" },
		{ Variant(0.0), "0.0" },
		{ Variant(-0.0), "0.0" },
		{ Variant(1e20), "1e+20" },
		{ Variant(0.1), "0.1" },
		{ Variant(0.5), "0.5" },
		{ Variant(16777217.0), "16777217.0" },
		{ Variant(inf), "inf" },
		{ Variant(-inf), "inf_neg" },
		{ Variant(std::nan("")), "nan" },
		{ Variant(String("q\"b\\l\n")), "\"q\\\"b\\\\l\n\"" },
		{ Variant(StringName("q\"\n")), "&\"q\\\"\\n\"" },
		{ Variant(NodePath("a/b:c")), "NodePath(\"a/b:c\")" },
		// Empty texts, which may have no buffer behind them.
		{ Variant(String()), "\"\"" },
		{ Variant(StringName()), "&\"\"" },
		{ Variant(NodePath()), "NodePath(\"\")" },
		{ Variant(RID()), "RID()" },
		{ Variant(RID::from_uint64(5)), "RID(5)" },
		{ Variant(Callable()), "Callable()" },
		{ Variant(Signal()), "Signal()" },
		{ Variant((const Object *)nullptr), "null" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(written(c.value), c.text);
	}
	EXPECT_EQ(written(Variant(-inf), false), "-inf");
	EXPECT_EQ(utf8_text(VariantWriter::real_to_text(-0.0)), "0");
}

TEST(VariantWriter, MathTypes) {
	struct Case {
		Variant value;
		const char *text;
	};
	const Case cases[] = {
		{ Variant(Vector2(1, 2)), "Vector2(1, 2)" },
		{ Variant(Vector2(0.5, -0.0f)), "Vector2(0.5, 0)" },
		{ Variant(Vector2i(1, -2)), "Vector2i(1, -2)" },
		{ Variant(Vector4i(1, 2, 3, 4)), "Vector4i(1, 2, 3, 4)" },
		{ Variant(Rect2(1, 2, 3, 4)), "Rect2(1, 2, 3, 4)" },
		{ Variant(Rect2i(1, 2, 3, 4)), "Rect2i(1, 2, 3, 4)" },
		{ Variant(Transform2D()), "Transform2D(1, 0, 0, 1, 0, 0)" },
		{ Variant(Plane(Vector3(0, 1, 0), 2)), "Plane(0, 1, 0, 2)" },
		{ Variant(Quaternion()), "Quaternion(0, 0, 0, 1)" },
		{ Variant(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6))), "AABB(1, 2, 3, 4, 5, 6)" },
		{ Variant(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)), "Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)" },
		{ Variant(Transform3D()), "Transform3D(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0)" },
		{ Variant(Projection()), "Projection(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)" },
		{ Variant(Color(1, 0.5, 0, 1)), "Color(1, 0.5, 0, 1)" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(written(c.value), c.text);
	}
}

TEST(VariantWriter, Containers) {
	EXPECT_EQ(written(Dictionary()), "{}");
	EXPECT_EQ(written(Array()), "[]");
	Array ints;
	ints.set_typed(Variant::INT, StringName(), Variant());
	EXPECT_EQ(written(ints), "Array[int]([])");
	ints.push_back(1);
	ints.push_back(2);
	EXPECT_EQ(written(ints), "Array[int]([1, 2])");

	Dictionary inner;
	inner["c"] = Array({ 1, 2 });
	Dictionary d;
	d["b"] = inner;
	d["a"] = 1;
	EXPECT_EQ(written(d), "{\n\"a\": 1,\n\"b\": {\n\"c\": [1, 2]\n}\n}");

	Dictionary typed;
	typed.set_typed(Variant::STRING, StringName(), Variant(), Variant::NIL, StringName(), Variant());
	EXPECT_EQ(written(typed), "Dictionary[String, Variant]({})");

	const PackedByteArray bytes({ 1, 2, 3 });
	EXPECT_EQ(written(bytes, true), "PackedByteArray(1, 2, 3)");
	EXPECT_EQ(written(bytes, false), "PackedByteArray(\"AQID\")");
	EXPECT_EQ(written(PackedByteArray(), false), "PackedByteArray()");
	EXPECT_EQ(written(PackedByteArray(), true), "PackedByteArray()");
	EXPECT_EQ(written(PackedInt32Array({ 1, -2 })), "PackedInt32Array(1, -2)");
	EXPECT_EQ(written(PackedFloat32Array({ 0.5f, 1 })), "PackedFloat32Array(0.5, 1)");
	EXPECT_EQ(written(PackedFloat64Array({ 0.1 })), "PackedFloat64Array(0.1)");
	EXPECT_EQ(written(PackedStringArray({ String("a\n") })), "PackedStringArray(\"a\\n\")");
	EXPECT_EQ(written(PackedVector2Array({ Vector2(1, 2), Vector2(3, 4) })), "PackedVector2Array(1, 2, 3, 4)");
	EXPECT_EQ(written(PackedColorArray({ Color(1, 0, 0, 1) })), "PackedColorArray(1, 0, 0, 1)");
}

TEST(VariantWriter, WriteAppendsAndLongTextsGrow) {
	// The output holds text shared with another String: writing appends and
	// leaves the other one as it was.
	String output = "prefix:";
	const String shared = output;
	VariantWriter::write(Array({ 1, "x" }), output, nullptr, nullptr, false);
	EXPECT_EQ(utf8_text(output), "prefix:[1, \"x\"]");
	EXPECT_EQ(utf8_text(shared), "prefix:");

	// Thousands of pieces: the text grows in several steps and stays whole.
	Array numbers;
	std::string expected = "[";
	for (int i = 0; i < 5000; i++) {
		numbers.push_back(i % 2 ? Variant(i) : Variant(i + 0.25));
		expected += (i ? ", " : "") + (i % 2 ? std::to_string(i) : std::to_string(i) + ".25");
	}
	expected += "]";
	String text;
	VariantWriter::write_to_string(numbers, text, false);
	EXPECT_EQ(utf8_text(text), expected);
	EXPECT_EQ(text.length(), (int)expected.size());
	EXPECT_EQ(text.ptr()[text.length()], 0u);
}

TEST_F(VariantWriterTest, DeepNestingIsCut) {
	Array outer;
	Array current = outer;
	for (int i = 0; i < 102; i++) {
		Array next;
		current.push_back(next);
		current = next;
	}
	const std::string text = written(outer);
	EXPECT_EQ(text, std::string(101, '[') + "[]" + std::string(101, ']'));
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Max recursion reached");
}

} // namespace

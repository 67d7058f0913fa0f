#include "support/capture_logger.h"
#include "support/string_text.h"

#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace {

using VariantTest = CaptureTest;

TEST(VariantLayout, TagThenAlignedPayload) {
	EXPECT_EQ(sizeof(Variant), 24u);
	EXPECT_EQ(alignof(Variant), 8u);
	EXPECT_EQ(sizeof(Variant::Type), 4u);

	// All-zero bytes are a valid NIL value.
	alignas(Variant) unsigned char bytes[sizeof(Variant)] = {};
	const Variant *zeroed = reinterpret_cast<const Variant *>(bytes);
	EXPECT_EQ(zeroed->get_type(), Variant::NIL);
	EXPECT_TRUE(zeroed->is_zero());
}

TEST(VariantLayout, TypeTagsAndNames) {
	EXPECT_EQ(Variant::STRING, 4);
	EXPECT_EQ(Variant::VECTOR2I, 6);
	EXPECT_EQ(Variant::VECTOR4I, 13);
	EXPECT_EQ(Variant::STRING_NAME, 21);
	EXPECT_EQ(Variant::OBJECT, 24);
	EXPECT_EQ(Variant::DICTIONARY, 27);
	EXPECT_EQ(Variant::ARRAY, 28);
	EXPECT_EQ(Variant::PACKED_STRING_ARRAY, 34);
	EXPECT_EQ(Variant::VARIANT_MAX, 39);

	struct Case {
		Variant::Type type;
		const char *name;
	};
	const Case cases[] = {
		{ Variant::NIL, "Nil" },
		{ Variant::BOOL, "bool" },
		{ Variant::INT, "int" },
		{ Variant::FLOAT, "float" },
		{ Variant::STRING, "String" },
		{ Variant::TRANSFORM3D, "Transform3D" },
		{ Variant::AABB, "AABB" },
		{ Variant::DICTIONARY, "Dictionary" },
		{ Variant::ARRAY, "Array" },
		{ Variant::PACKED_VECTOR4_ARRAY, "PackedVector4Array" },
		{ Variant::VARIANT_MAX, "" },
		{ (Variant::Type)-1, "" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(utf8_text(Variant::get_type_name(c.type)), c.name);
	}
}

TEST(VariantValues, ConstructionPicksTheKind) {
	EXPECT_EQ(Variant().get_type(), Variant::NIL);
	EXPECT_EQ(Variant(true).get_type(), Variant::BOOL);
	EXPECT_EQ(Variant(5).get_type(), Variant::INT);
	EXPECT_EQ(Variant((uint8_t)200).get_type(), Variant::INT);
	EXPECT_EQ(Variant(U'x').get_type(), Variant::INT);
	EXPECT_EQ(Variant(1.5f).get_type(), Variant::FLOAT);
	EXPECT_EQ(Variant(1.5).get_type(), Variant::FLOAT);
	EXPECT_EQ(Variant("a").get_type(), Variant::STRING);
	EXPECT_EQ(Variant(String("a")).get_type(), Variant::STRING);

	// Unsigned values are zero-extended, signed ones sign-extended.
	EXPECT_EQ((int64_t)Variant((uint32_t)0xFFFFFFFF), 4294967295LL);
	EXPECT_EQ((int64_t)Variant((int8_t)-1), -1);
}

TEST(VariantValues, Conversions) {
	struct Case {
		Variant value;
		int64_t as_int;
		double as_double;
	};
	const Case cases[] = {
		{ Variant(), 0, 0.0 },
		{ Variant(true), 1, 1.0 },
		{ Variant(-7), -7, -7.0 },
		{ Variant(-2.9), -2, -2.9 },
		{ Variant(2.9), 2, 2.9 },
		{ Variant("12.5"), 12, 12.5 },
		{ Variant("x"), 0, 0.0 },
		{ Variant(""), 0, 0.0 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ((int64_t)c.value, c.as_int);
		EXPECT_EQ((double)c.value, c.as_double);
	}
	// 32-bit forms keep the low 32 bits.
	EXPECT_EQ((int32_t)Variant(0x100000041LL), 0x41);
	EXPECT_EQ((uint32_t)Variant(-1), 0xFFFFFFFFu);
	EXPECT_EQ((float)Variant(0.1), 0.1f);
	// Floats beyond the integer range saturate; NaN gives 0.
	EXPECT_EQ((int64_t)Variant(1e300), INT64_MAX);
	EXPECT_EQ((int64_t)Variant(-1e300), INT64_MIN);
	EXPECT_EQ((int64_t)Variant(std::nan("")), 0);

	EXPECT_FALSE((bool)Variant());
	EXPECT_FALSE((bool)Variant(0.0));
	EXPECT_FALSE((bool)Variant(-0.0));
	EXPECT_FALSE((bool)Variant(""));
	EXPECT_TRUE((bool)Variant("0"));
	EXPECT_TRUE((bool)Variant(-1));
}

TEST(VariantValues, VectorKinds) {
	EXPECT_EQ(Variant(Vector2()).get_type(), Variant::VECTOR2);
	EXPECT_EQ(Variant(Vector2i()).get_type(), Variant::VECTOR2I);
	EXPECT_EQ(Variant(Vector3()).get_type(), Variant::VECTOR3);
	EXPECT_EQ(Variant(Vector3i()).get_type(), Variant::VECTOR3I);
	EXPECT_EQ(Variant(Vector4()).get_type(), Variant::VECTOR4);
	EXPECT_EQ(Variant(Vector4i()).get_type(), Variant::VECTOR4I);

	EXPECT_TRUE(Variant(Vector3()).is_zero());
	EXPECT_TRUE(Variant(Vector2(-0.0f, 0)).is_zero());
	EXPECT_FALSE(Variant(Vector4i(0, 0, 0, 1)).is_zero());
	EXPECT_FALSE(Variant(Vector2(std::nanf(""), 0)).is_zero());

	// Every vector kind converts to a Vector4; missing components are 0.
	const Vector4 from_2i = Variant(Vector2i(3, -4));
	EXPECT_EQ(from_2i, Vector4(3, -4, 0, 0));
	const Vector4 from_3 = Variant(Vector3(0.5, 1, 2));
	EXPECT_EQ(from_3, Vector4(0.5, 1, 2, 0));
	const Vector4 from_int = Variant(5);
	EXPECT_EQ(from_int, Vector4());

	// Vectors are plain bits: copies are independent values.
	Variant a = Vector3i(1, 2, 3);
	Variant b = a;
	a = Vector3i(7, 7, 7);
	EXPECT_EQ(utf8_text(b.stringify()), "(1, 2, 3)");
	// Integer conversions of vectors give 0.
	EXPECT_EQ((int32_t)b, 0);
}

TEST(VariantValues, TextForms) {
	struct Case {
		Variant value;
		const char *text;
	};
	const Case cases[] = {
		{ Variant(), "<null>" },
		{ Variant(true), "true" },
		{ Variant(false), "false" },
		{ Variant(-42), "-42" },
		{ Variant(INT64_MIN), "-9223372036854775808" },
		{ Variant(2.0), "2.0" },
		{ Variant(-0.0), "0.0" },
		{ Variant(0.1), "0.1" },
		{ Variant(1e20), "100000000000000000000.0" },
		{ Variant(2.5), "2.5" },
		{ Variant(1.0 / 3.0), "0.33333333333333" },
		{ Variant(1e-15), "0.0" },
		{ Variant(-1e-15), "-0.0" },
		{ Variant(1e15), "1000000000000000.0" },
		{ Variant(1000000000000000.5), "1000000000000000.5" },
		{ Variant(123456789012345.6), "123456789012346" },
		{ Variant(-std::numeric_limits<double>::infinity()), "-inf" },
		{ Variant(std::nan("")), "nan" },
		{ Variant(std::numeric_limits<double>::infinity()), "inf" },
		{ Variant("plain \"text\""), "plain \"text\"" },
		{ Variant(Vector2(1, 2.5)), "(1.0, 2.5)" },
		{ Variant(Vector2(0.1f, 0)), "(0.1, 0.0)" },
		{ Variant(Vector2i(1, -2)), "(1, -2)" },
		{ Variant(Vector3(-1, 0.25, 3)), "(-1.0, 0.25, 3.0)" },
		{ Variant(Vector3i(0, 0, 7)), "(0, 0, 7)" },
		{ Variant(Vector4(0, 0, 0, 1)), "(0.0, 0.0, 0.0, 1.0)" },
		{ Variant(Vector4i(4, 3, 2, 1)), "(4, 3, 2, 1)" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(utf8_text(c.value.stringify()), c.text);
		EXPECT_EQ(utf8_text((String)c.value), c.text);
	}
}

TEST(VariantValues, CopyMoveAndAssignShareStrings) {
	const String text("shared");
	Variant a(text);
	Variant b(a);
	EXPECT_EQ(utf8_text(b.stringify()), "shared");
	// The String buffer is shared, not copied.
	EXPECT_EQ(((String)b).ptr(), text.ptr());

	Variant moved(std::move(b));
	EXPECT_EQ(b.get_type(), Variant::NIL);
	EXPECT_EQ(moved.get_type(), Variant::STRING);

	Variant c = 5;
	c = a;
	EXPECT_EQ(c.get_type(), Variant::STRING);
	c = Variant(1.5);
	EXPECT_EQ(c.get_type(), Variant::FLOAT);
	EXPECT_EQ((double)c, 1.5);
	c = c;
	EXPECT_EQ((double)c, 1.5);

	Variant d("x");
	d = a;
	EXPECT_EQ(utf8_text(d.stringify()), "shared");
	d.clear();
	EXPECT_EQ(d.get_type(), Variant::NIL);
}

TEST(VariantValues, StoredInVectors) {
	Vector<Variant> values;
	values.resize(3);
	EXPECT_EQ(values[0].get_type(), Variant::NIL);
	values.write[1] = "one";
	values.write[2] = 2;
	values.push_back(String("three"));
	Vector<Variant> copy = values;
	copy.write[1] = 1.0;
	EXPECT_EQ(utf8_text(values[1].stringify()), "one");
	EXPECT_EQ(utf8_text(copy[1].stringify()), "1.0");
	values.remove_at(1);
	EXPECT_EQ(utf8_text(values[2].stringify()), "three");
}

} // namespace

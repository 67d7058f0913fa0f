// Indexed and keyed access: the accessor tables, each indexable type's index
// and value rules, keyed access of Dictionary and Object, and the generic
// subscript that chooses between keyed, indexed and named access.

#include "core/object/object_test_classes.h"

#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/projection.h"
#include "core/math/transform_2d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector4.h"
#include "core/variant/variant.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <string>

namespace {

using VariantIndexedTest = ObjectTest;

// The outcome of one indexed write: "ok", "invalid" or "oob".
std::string set_outcome(Variant &r_base, int64_t p_index, const Variant &p_value) {
	bool valid = true, oob = true;
	r_base.set_indexed(p_index, p_value, valid, oob);
	EXPECT_FALSE(valid && oob);
	return valid ? "ok" : (oob ? "oob" : "invalid");
}

// The element at an index, or the text "oob" / "invalid".
std::string get_text(const Variant &p_base, int64_t p_index) {
	bool valid = false, oob = false;
	const Variant value = p_base.get_indexed(p_index, valid, oob);
	if (!valid) {
		EXPECT_EQ(value.get_type(), Variant::NIL);
		return oob ? "oob" : "invalid";
	}
	return utf8_text(Variant::get_type_name(value.get_type())) + " " + utf8_text(value.stringify());
}

TEST_F(VariantIndexedTest, ElementTypesOfTheTable) {
	const struct {
		Variant::Type type;
		Variant::Type element;
	} cases[] = {
		{ Variant::STRING, Variant::STRING },
		{ Variant::VECTOR2, Variant::FLOAT },
		{ Variant::VECTOR3I, Variant::INT },
		{ Variant::QUATERNION, Variant::FLOAT },
		{ Variant::COLOR, Variant::FLOAT },
		{ Variant::TRANSFORM2D, Variant::VECTOR2 },
		{ Variant::BASIS, Variant::VECTOR3 },
		{ Variant::PROJECTION, Variant::VECTOR4 },
		{ Variant::PACKED_BYTE_ARRAY, Variant::INT },
		{ Variant::PACKED_FLOAT32_ARRAY, Variant::FLOAT },
		{ Variant::PACKED_STRING_ARRAY, Variant::STRING },
		{ Variant::PACKED_COLOR_ARRAY, Variant::COLOR },
		{ Variant::PACKED_VECTOR4_ARRAY, Variant::VECTOR4 },
		{ Variant::ARRAY, Variant::NIL },
		{ Variant::DICTIONARY, Variant::NIL },
		{ Variant::RECT2, Variant::NIL },
		{ Variant::NODE_PATH, Variant::NIL },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(Variant::get_indexed_element_type(c.type), c.element) << c.type;
	}
	int indexed = 0;
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		indexed += Variant::get_member_validated_indexed_getter(Variant::Type(t)) != nullptr;
	}
	EXPECT_EQ(indexed, 24);
	EXPECT_EQ(Variant::get_member_ptr_indexed_setter(Variant::OBJECT), nullptr);
	EXPECT_NE(Variant::get_member_ptr_keyed_setter(Variant::OBJECT), nullptr);
	EXPECT_NE(Variant::get_member_validated_keyed_getter(Variant::DICTIONARY), nullptr);
	EXPECT_NE(Variant::get_member_validated_indexed_setter(Variant::DICTIONARY), nullptr);
	EXPECT_EQ(Variant::get_member_ptr_keyed_checker(Variant::ARRAY), nullptr);
	EXPECT_TRUE(take_err().empty());

	EXPECT_EQ(Variant::get_indexed_element_type(Variant::Type(39)), Variant::VARIANT_MAX);
	EXPECT_EQ(single_report(take_err(), "get_indexed_element_type", "core/variant/variant_setget_indexed.cpp"), "ERROR: Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
	EXPECT_EQ(Variant::get_member_ptr_indexed_getter(Variant::Type(39)), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_member_ptr_indexed_getter", "core/variant/variant_setget_indexed.cpp"), "ERROR: Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
	EXPECT_EQ(Variant::get_member_validated_keyed_setter(Variant::Type(40)), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_member_validated_keyed_setter", "core/variant/variant_setget_keyed.cpp"), "ERROR: Index p_type = 40 is out of bounds (VARIANT_MAX = 39).");
	EXPECT_EQ(Variant::get_member_ptr_keyed_checker(Variant::Type(-3)), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_member_ptr_keyed_checker", "core/variant/variant_setget_keyed.cpp"), "ERROR: Index p_type = -3 is out of bounds (VARIANT_MAX = 39).");
}

TEST_F(VariantIndexedTest, StringCharacters) {
	Variant s = "abc";
	EXPECT_EQ(get_text(s, -1), "String c");
	EXPECT_EQ(get_text(s, 0), "String a");
	EXPECT_EQ(get_text(s, 3), "oob");
	EXPECT_EQ(get_text(s, -4), "oob");
	EXPECT_EQ(set_outcome(s, 1, 5), "invalid");
	EXPECT_EQ(set_outcome(s, 7, 5), "invalid"); // The value type is checked first.
	EXPECT_EQ(set_outcome(s, 7, "x"), "oob");
	const String shared = s;
	EXPECT_EQ(set_outcome(s, 1, "xyz"), "ok");
	EXPECT_EQ(utf8_text(s), "axc");
	EXPECT_EQ(utf8_text(shared), "abc");
	EXPECT_EQ(set_outcome(s, -2, ""), "ok");
	EXPECT_EQ(utf8_text(s), "ac");
	EXPECT_EQ(get_text(Variant(""), 0), "oob");
}

TEST_F(VariantIndexedTest, FixedSizeComponents) {
	Variant v = Vector2(1, 2);
	EXPECT_EQ(get_text(v, -1), "oob");
	EXPECT_EQ(get_text(v, 1), "float 2.0");
	EXPECT_EQ(set_outcome(v, 5, "text"), "oob"); // The index is checked first.
	EXPECT_EQ(set_outcome(v, 0, "text"), "invalid");
	EXPECT_EQ(set_outcome(v, 0, 3), "ok");
	EXPECT_EQ(Vector2(v), Vector2(3, 2));

	Variant vi = Vector2i(0, 0);
	const struct {
		Variant value;
		int32_t stored;
	} ints[] = { { 2.9, 2 }, { -2.9, -2 }, { int64_t(4294967297LL), 1 } };
	for (const auto &c : ints) {
		EXPECT_EQ(set_outcome(vi, 1, c.value), "ok");
		EXPECT_EQ(Vector2i(vi).y, c.stored);
	}
	EXPECT_EQ(get_text(vi, 1), "int 1");
	EXPECT_EQ(set_outcome(vi, 2, 1), "oob");

	EXPECT_EQ(get_text(Color(0.25f, 0.5f, 0.75f, 0.5f), 3), "float 0.5");
	EXPECT_EQ(get_text(Quaternion(), 3), "float 1.0");
	EXPECT_EQ(get_text(Vector4(1, 2, 3, 4), 4), "oob");
}

TEST_F(VariantIndexedTest, MatrixColumns) {
	Variant t = Transform2D();
	EXPECT_EQ(set_outcome(t, 1, Vector3(1, 2, 3)), "invalid");
	EXPECT_EQ(set_outcome(t, 9, Vector3(1, 2, 3)), "invalid");
	EXPECT_EQ(Transform2D(t), Transform2D());
	EXPECT_EQ(set_outcome(t, 2, Vector2(7, 8)), "ok");
	EXPECT_EQ(get_text(t, 2), "Vector2 (7.0, 8.0)");
	EXPECT_EQ(set_outcome(t, -1, Vector2(7, 8)), "oob");

	Basis rows;
	rows.rows[0] = Vector3(1, 2, 3);
	rows.rows[1] = Vector3(4, 5, 6);
	rows.rows[2] = Vector3(7, 8, 9);
	Variant b = rows;
	EXPECT_EQ(get_text(b, 0), "Vector3 (1.0, 4.0, 7.0)");
	EXPECT_EQ(set_outcome(b, 2, Vector3(0, 0, 0)), "ok");
	EXPECT_EQ(Basis(b).rows[1], Vector3(4, 5, 0));

	Variant p = Projection();
	EXPECT_EQ(set_outcome(p, 3, Vector4(1, 2, 3, 4)), "ok");
	EXPECT_EQ(Projection(p).columns[3], Vector4(1, 2, 3, 4));
	EXPECT_EQ(get_text(p, 4), "oob");
}

TEST_F(VariantIndexedTest, PackedArrays) {
	PackedByteArray bytes({ 0, 0, 0 });
	Variant v = bytes;
	EXPECT_EQ(set_outcome(v, 0, 300), "ok");
	EXPECT_EQ(set_outcome(v, 1, -1), "ok");
	EXPECT_EQ(set_outcome(v, -1, -1.5), "ok");
	EXPECT_EQ(set_outcome(v, 3, 1), "oob");
	EXPECT_EQ(set_outcome(v, 0, "1"), "invalid");
	EXPECT_EQ(get_text(v, -3), "int 44");
	EXPECT_EQ(get_text(v, 2), "int 255");
	EXPECT_EQ(bytes[0], 0); // The source array kept its own buffer.

	// The holder is shared by copies of the Variant.
	Variant copy = v;
	EXPECT_EQ(set_outcome(copy, 0, 9), "ok");
	EXPECT_EQ(get_text(v, 0), "int 9");

	Variant floats = PackedFloat64Array({ 0.5 });
	EXPECT_EQ(set_outcome(floats, 0, int64_t(3)), "ok");
	EXPECT_EQ(get_text(floats, 0), "float 3.0");

	Variant names = PackedStringArray({ "a", "b" });
	EXPECT_EQ(set_outcome(names, 5, 1), "invalid");
	EXPECT_EQ(set_outcome(names, 5, "c"), "oob");
	EXPECT_EQ(set_outcome(names, -1, "c"), "ok");
	EXPECT_EQ(get_text(names, 1), "String c");

	Variant vectors = PackedVector2Array({ Vector2() });
	EXPECT_EQ(set_outcome(vectors, 0, Vector2i(1, 1)), "invalid");
	EXPECT_EQ(set_outcome(vectors, 0, Vector2(1, 1)), "ok");
	EXPECT_EQ(get_text(Variant(PackedInt32Array()), 0), "oob");
}

TEST_F(VariantIndexedTest, ArraysAndTypedArrays) {
	Array array = { 1, "two" };
	Variant v = array;
	EXPECT_EQ(get_text(v, -1), "String two");
	EXPECT_EQ(set_outcome(v, -2, Vector2()), "ok");
	EXPECT_EQ(get_text(v, 0), "Vector2 (0.0, 0.0)");
	EXPECT_EQ(set_outcome(v, 2, 1), "oob");

	Array typed(Array(), Variant::INT, StringName(), Variant());
	typed.push_back(1);
	Variant t = typed;
	EXPECT_EQ(set_outcome(t, 0, 2.0), "ok"); // Converted to int.
	EXPECT_EQ(get_text(t, 0), "int 2");
	EXPECT_EQ(set_outcome(t, 0, "text"), "invalid");
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Attempted to set a variable of type 'String' into a TypedArray of incompatible type 'int'.");
	EXPECT_EQ(get_text(t, 0), "int 2");

	array.make_read_only();
	EXPECT_EQ(set_outcome(v, 0, 1), "oob");
	EXPECT_EQ(get_text(v, 1), "String two");
	bool oob = false;
	Variant::get_member_validated_indexed_setter(Variant::ARRAY)(&v, 0, &v, &oob);
	EXPECT_TRUE(oob);
	EXPECT_TRUE(take_err().empty());
}

TEST_F(VariantIndexedTest, DictionariesByIntKey) {
	Dictionary d;
	d[0] = "zero";
	d[-1] = "minus one";
	Variant v = d;
	EXPECT_EQ(get_text(v, 0), "String zero");
	EXPECT_EQ(get_text(v, -1), "String minus one");
	EXPECT_EQ(get_text(v, 5), "oob");
	EXPECT_EQ(set_outcome(v, 5, 1.5), "ok");
	EXPECT_EQ(d[5].get_type(), Variant::FLOAT);

	Dictionary text_key;
	text_key["0"] = 1;
	EXPECT_EQ(get_text(Variant(text_key), 0), "oob");

	d.make_read_only();
	EXPECT_EQ(set_outcome(v, 6, 1), "oob");
	take_err();
}

TEST_F(VariantIndexedTest, TypesWithoutIndexedAccess) {
	bool valid = true, oob = true;
	Variant b = true;
	EXPECT_EQ(b.get_indexed(0, valid, oob).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
	EXPECT_FALSE(oob);
	valid = oob = true;
	b.set_indexed(0, 1, valid, oob);
	EXPECT_FALSE(valid);
	EXPECT_FALSE(oob);
	EXPECT_TRUE(bool(b));
}

TEST_F(VariantIndexedTest, ValidatedAndPointerForms) {
	Variant v = Vector3(1, 2, 3);
	const Variant value = 9.0;
	bool oob = true;
	Variant::get_member_validated_indexed_setter(Variant::VECTOR3)(&v, 2, &value, &oob);
	EXPECT_FALSE(oob);
	Variant::get_member_validated_indexed_setter(Variant::VECTOR3)(&v, 3, &value, &oob);
	EXPECT_TRUE(oob);
	EXPECT_EQ(Vector3(v), Vector3(1, 2, 9));

	// Pointer forms: int elements as int64_t, float ones as double, negative
	// indices mapped once for strings and packed arrays.
	PackedInt32Array ints({ 1, 2, 3 });
	const int64_t big = 4294967301LL;
	Variant::get_member_ptr_indexed_setter(Variant::PACKED_INT32_ARRAY)(&ints, -1, &big);
	int64_t out = 0;
	Variant::get_member_ptr_indexed_getter(Variant::PACKED_INT32_ARRAY)(&ints, 2, &out);
	EXPECT_EQ(out, 5);

	String text = "hello";
	String one;
	Variant::get_member_ptr_indexed_getter(Variant::STRING)(&text, -1, &one);
	EXPECT_EQ(utf8_text(one), "o");

	Color color;
	double alpha = 0;
	Variant::get_member_ptr_indexed_getter(Variant::COLOR)(&color, 3, &alpha);
	EXPECT_EQ(alpha, 1.0);

	Array array = { 1, 2 };
	const Variant element = "x";
	Variant::get_member_ptr_indexed_setter(Variant::ARRAY)(&array, -2, &element);
	EXPECT_EQ(utf8_text(array[0]), "x");
}

TEST_F(VariantIndexedTest, KeyedAccess) {
	Dictionary d;
	Variant v = d;
	bool valid = false;
	v.set_keyed(Vector2(1, 1), "vec", valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(utf8_text(v.get_keyed(Vector2(1, 1), valid)), "vec");
	EXPECT_TRUE(valid);
	EXPECT_EQ(v.get_keyed("missing", valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(v.has_key(Vector2(1, 1), valid));
	EXPECT_TRUE(valid);
	EXPECT_FALSE(v.has_key(1, valid));
	EXPECT_TRUE(valid);

	Object *object = memnew(TestBase);
	Variant o = object;
	o.set_keyed("value", 12, valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(int64_t(o.get_keyed(StringName("value"), valid)), 12);
	EXPECT_TRUE(valid);
	o.set_keyed(3, 1, valid);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(o.has_key("value", valid));
	EXPECT_FALSE(o.has_key("nothing", valid));
	EXPECT_TRUE(valid);

	Object *pointer = object;
	const Variant key = "value";
	EXPECT_EQ(Variant::get_member_ptr_keyed_checker(Variant::OBJECT)(&pointer, &key), 1u);
	memdelete(object);

	EXPECT_EQ(o.get_keyed("value", valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
	o.set_keyed("value", 1, valid);
	EXPECT_FALSE(valid);
	valid = true;
	EXPECT_FALSE(o.has_key("value", valid));
	EXPECT_FALSE(valid);

	Variant i = 5;
	valid = true;
	EXPECT_FALSE(i.has_key(0, valid));
	EXPECT_FALSE(valid);

	Object *null_object = nullptr;
	EXPECT_EQ(Variant::get_member_ptr_keyed_checker(Variant::OBJECT)(&null_object, &key), 0u);
	EXPECT_EQ(single_report(take_err(), "ptr_checker", "core/variant/variant_setget_keyed.cpp"), "ERROR: Parameter \"obj\" is null.");
}

TEST_F(VariantIndexedTest, GenericSubscript) {
	const Variant v = Vector2(1, 2);
	const struct {
		Variant key;
		const char *result;
	} cases[] = {
		{ 0, "float 1.0" },
		{ 0.9, "float 1.0" },
		{ -0.9, "float 1.0" },
		{ 1.5, "float 2.0" },
		{ "x", "float 1.0" },
		{ StringName("y"), "float 2.0" },
		{ 2, "invalid" },
		{ Vector2(), "invalid" },
		{ "nothing", "invalid" },
	};
	for (const auto &c : cases) {
		bool valid = false;
		const Variant result = v.get(c.key, &valid);
		const std::string text = valid ? utf8_text(Variant::get_type_name(result.get_type())) + " " + utf8_text(result.stringify()) : "invalid";
		EXPECT_EQ(text, c.result) << utf8_text(c.key.stringify());
	}

	Dictionary d;
	d[0] = "int key";
	d["x"] = "text key";
	const Variant dv = d;
	bool valid = false;
	EXPECT_EQ(utf8_text(dv.get(0, &valid)), "int key");
	EXPECT_EQ(utf8_text(dv.get("x", &valid)), "text key");
	EXPECT_EQ(dv.get(0.0, &valid).get_type(), Variant::NIL); // Keyed: the float key is absent.
	EXPECT_FALSE(valid);

	EXPECT_EQ(utf8_text(Variant("abc").get(-1)), "c");

	Variant vi = Vector2i(1, 2);
	vi.set(2, 5, &valid);
	EXPECT_FALSE(valid);
	vi.set(1.7, 5, &valid);
	EXPECT_TRUE(valid);
	vi.set("x", 7, &valid);
	EXPECT_TRUE(valid);
	vi.set(Variant(), 7, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(Vector2i(vi), Vector2i(7, 5));

	Variant dict = Dictionary();
	dict.set("y", 3, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(Dictionary(dict).next()->get_type(), Variant::STRING); // A keyed write keeps the key as it is.
}

} // namespace

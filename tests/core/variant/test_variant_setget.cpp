// Named members: the registry and its lookups, every member of the math and
// colour types through its call, validated and pointer forms, and access by
// name to Dictionary entries and Object properties.

#include "core/object/object_test_classes.h"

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
#include "core/object/property_info.h"
#include "core/variant/variant.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <string>
#include <vector>

namespace {

using VariantMembersTest = ObjectTest;

// Writes a member through set_named and reports validity.
bool set_member(Variant &r_base, const char *p_name, const Variant &p_value) {
	bool valid = false;
	r_base.set_named(StringName(p_name), p_value, valid);
	return valid;
}

Variant get_member(const Variant &p_base, const char *p_name) {
	bool valid = false;
	Variant value = p_base.get_named(StringName(p_name), valid);
	EXPECT_TRUE(valid) << p_name;
	return value;
}

std::string member_names_of(Variant::Type p_type) {
	List<StringName> names;
	Variant::get_member_list(p_type, &names);
	std::string text;
	for (const StringName &name : names) {
		text += (text.empty() ? "" : " ") + utf8_text(name);
	}
	return text;
}

TEST_F(VariantMembersTest, EveryTypeListsItsMembersInOrder) {
	const struct {
		Variant::Type type;
		const char *names;
	} cases[] = {
		{ Variant::VECTOR2, "x y" },
		{ Variant::VECTOR2I, "x y" },
		{ Variant::VECTOR3, "x y z" },
		{ Variant::VECTOR3I, "x y z" },
		{ Variant::VECTOR4, "x y z w" },
		{ Variant::VECTOR4I, "x y z w" },
		{ Variant::RECT2, "position size end" },
		{ Variant::RECT2I, "position size end" },
		{ Variant::AABB, "position size end" },
		{ Variant::TRANSFORM2D, "x y origin" },
		{ Variant::PLANE, "x y z d normal" },
		{ Variant::QUATERNION, "x y z w" },
		{ Variant::BASIS, "x y z" },
		{ Variant::TRANSFORM3D, "basis origin" },
		{ Variant::PROJECTION, "x y z w" },
		{ Variant::COLOR, "r g b a r8 g8 b8 a8 h s v ok_hsl_h ok_hsl_s ok_hsl_l" },
	};
	int total = 0;
	for (const auto &c : cases) {
		EXPECT_EQ(member_names_of(c.type), c.names) << Variant::get_type_name(c.type).utf8().get_data();
	}
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		List<StringName> names;
		Variant::get_member_list(Variant::Type(t), &names);
		total += names.size();
	}
	EXPECT_EQ(total, 62);
	EXPECT_EQ(member_names_of(Variant::INT), "");
	EXPECT_EQ(member_names_of(Variant::DICTIONARY), "");
}

TEST_F(VariantMembersTest, MemberTypesAndLookups) {
	EXPECT_EQ(Variant::get_member_type(Variant::VECTOR2, StringName("x")), Variant::FLOAT);
	EXPECT_EQ(Variant::get_member_type(Variant::VECTOR2I, StringName("x")), Variant::INT);
	EXPECT_EQ(Variant::get_member_type(Variant::COLOR, StringName("r8")), Variant::INT);
	EXPECT_EQ(Variant::get_member_type(Variant::COLOR, StringName("ok_hsl_l")), Variant::FLOAT);
	EXPECT_EQ(Variant::get_member_type(Variant::TRANSFORM3D, StringName("basis")), Variant::BASIS);
	EXPECT_EQ(Variant::get_member_type(Variant::RECT2I, StringName("end")), Variant::VECTOR2I);
	EXPECT_EQ(Variant::get_member_type(Variant::INT, StringName("x")), Variant::NIL);

	EXPECT_TRUE(Variant::has_member(Variant::PLANE, StringName("normal")));
	EXPECT_FALSE(Variant::has_member(Variant::STRING, StringName("length")));
	EXPECT_FALSE(Variant::has_member(Variant::DICTIONARY, StringName("x")));
	EXPECT_NE(Variant::get_member_validated_setter(Variant::VECTOR2, StringName("y")), nullptr);
	EXPECT_EQ(Variant::get_member_validated_getter(Variant::VECTOR2, StringName("q")), nullptr);
	EXPECT_EQ(Variant::get_member_ptr_setter(Variant::NIL, StringName("x")), nullptr);
	EXPECT_TRUE(take_err().empty());
}

TEST_F(VariantMembersTest, LookupsRefuseATagOutOfRange) {
	const Variant::Type bad = Variant::Type(39);
	const StringName x("x");
	const std::string error = "ERROR: Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).";
	EXPECT_FALSE(Variant::has_member(bad, x));
	EXPECT_EQ(single_report(take_err(), "has_member", "core/variant/variant_setget.cpp"), error);
	EXPECT_EQ(Variant::get_member_type(bad, x), Variant::VARIANT_MAX);
	EXPECT_EQ(single_report(take_err(), "get_member_type", "core/variant/variant_setget.cpp"), error);
	EXPECT_EQ(Variant::get_member_validated_setter(bad, x), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_member_validated_setter", "core/variant/variant_setget.cpp"), error);
	EXPECT_EQ(Variant::get_member_validated_getter(bad, x), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_member_validated_getter", "core/variant/variant_setget.cpp"), error);
	EXPECT_EQ(Variant::get_member_ptr_setter(bad, x), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_member_ptr_setter", "core/variant/variant_setget.cpp"), error);
	EXPECT_EQ(Variant::get_member_ptr_getter(bad, x), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_member_ptr_getter", "core/variant/variant_setget.cpp"), error);
	EXPECT_EQ(Variant::get_member_type(Variant::Type(-1), x), Variant::VARIANT_MAX);
	EXPECT_EQ(single_report(take_err(), "get_member_type", "core/variant/variant_setget.cpp"), "ERROR: Index p_type = -1 is out of bounds (Variant::VARIANT_MAX = 39).");
}

TEST_F(VariantMembersTest, NumberMembersConvertAndRefuseOtherTypes) {
	Variant v = Vector2(1, 2);
	EXPECT_FALSE(set_member(v, "x", "3"));
	EXPECT_EQ(Vector2(v), Vector2(1, 2));
	EXPECT_TRUE(set_member(v, "x", 3));
	EXPECT_EQ(Vector2(v), Vector2(3, 2));
	EXPECT_TRUE(set_member(v, "y", int64_t(16777217)));
	EXPECT_EQ(double(get_member(v, "y")), 16777216.0);
	EXPECT_EQ(get_member(v, "y").get_type(), Variant::FLOAT);

	Variant vi = Vector2i(0, 0);
	const struct {
		Variant value;
		int32_t stored;
	} ints[] = { { 2.9, 2 }, { -2.9, -2 }, { int64_t(4294967301LL), 5 }, { int64_t(-1), -1 } };
	for (const auto &c : ints) {
		EXPECT_TRUE(set_member(vi, "x", c.value));
		EXPECT_EQ(Vector2i(vi).x, c.stored);
	}
	EXPECT_EQ(get_member(vi, "x").get_type(), Variant::INT);
	EXPECT_FALSE(set_member(vi, "y", true));
	EXPECT_FALSE(set_member(vi, "nope", 1));
	EXPECT_EQ(Vector2i(vi), Vector2i(-1, 0));
}

TEST_F(VariantMembersTest, VectorMembersTakeOnlyTheirExactType) {
	Variant r = Rect2(1, 2, 3, 4);
	EXPECT_EQ(Vector2(get_member(r, "end")), Vector2(4, 6));
	EXPECT_TRUE(set_member(r, "end", Vector2(0, 0)));
	EXPECT_EQ(Rect2(r), Rect2(1, 2, -1, -2));
	EXPECT_FALSE(set_member(r, "position", Vector2i(5, 5)));
	EXPECT_FALSE(set_member(r, "size", 1.0));
	EXPECT_EQ(Rect2(r), Rect2(1, 2, -1, -2));

	Variant ri = Rect2i(1, 2, 3, 4);
	EXPECT_FALSE(set_member(ri, "size", Vector2(1, 1)));
	EXPECT_TRUE(set_member(ri, "end", Vector2i(10, 10)));
	EXPECT_EQ(Rect2i(ri), Rect2i(1, 2, 9, 8));

	Variant box = ::AABB(Vector3(1, 1, 1), Vector3(2, 2, 2));
	EXPECT_EQ(Vector3(get_member(box, "end")), Vector3(3, 3, 3));
	EXPECT_TRUE(set_member(box, "position", Vector3(0, 0, 0)));
	EXPECT_EQ(::AABB(box).size, Vector3(2, 2, 2));
}

TEST_F(VariantMembersTest, PlaneTransformAndProjectionParts) {
	Variant p = Plane(Vector3(1, 2, 3), 4);
	EXPECT_TRUE(set_member(p, "normal", Vector3(0, 1, 0)));
	EXPECT_EQ(Plane(p).d, 4);
	EXPECT_TRUE(set_member(p, "x", 7));
	EXPECT_EQ(Plane(p).normal, Vector3(7, 1, 0));
	EXPECT_EQ(double(get_member(p, "d")), 4.0);

	Variant t2 = Transform2D();
	EXPECT_TRUE(set_member(t2, "origin", Vector2(5, 6)));
	EXPECT_TRUE(set_member(t2, "y", Vector2(0, 2)));
	EXPECT_EQ(Transform2D(t2).columns[2], Vector2(5, 6));
	EXPECT_EQ(Vector2(get_member(t2, "y")), Vector2(0, 2));
	EXPECT_EQ(Vector2(get_member(t2, "x")), Vector2(1, 0));

	Variant basis = Basis();
	EXPECT_EQ(Vector3(get_member(basis, "x")), Vector3(1, 0, 0));
	EXPECT_TRUE(set_member(basis, "x", Vector3(1, 2, 3)));
	const Basis b = basis;
	EXPECT_EQ(b.rows[0], Vector3(1, 0, 0));
	EXPECT_EQ(b.rows[1], Vector3(2, 1, 0));
	EXPECT_EQ(b.rows[2], Vector3(3, 0, 1));

	Variant t3 = Transform3D(Basis(), Vector3(1, 2, 3));
	Variant result = "holds a String";
	bool valid = false;
	result = t3.get_named(StringName("basis"), valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(result.get_type(), Variant::BASIS);
	EXPECT_EQ(Basis(result), Basis());
	EXPECT_TRUE(set_member(t3, "basis", b));
	EXPECT_EQ(Transform3D(t3).basis, b);
	EXPECT_FALSE(set_member(t3, "basis", Quaternion()));

	Variant proj = Projection();
	EXPECT_TRUE(set_member(proj, "w", Vector4(1, 2, 3, 4)));
	EXPECT_EQ(Projection(proj).columns[3], Vector4(1, 2, 3, 4));
	EXPECT_EQ(Vector4(get_member(proj, "z")), Vector4(0, 0, 1, 0));

	Variant q = Quaternion();
	EXPECT_EQ(double(get_member(q, "w")), 1.0);
}

TEST_F(VariantMembersTest, ColorEightBitChannels) {
	const struct {
		float r;
		int64_t r8;
	} reads[] = { { 0.5f, 128 }, { 1.2f, 255 }, { -0.1f, 0 }, { 1.0f, 255 } };
	for (const auto &c : reads) {
		EXPECT_EQ(int64_t(get_member(Color(c.r, 0, 0), "r8")), c.r8) << c.r;
	}
	const struct {
		Variant value;
		float r;
	} writes[] = { { 300, 1.0f }, { -5, 0.0f }, { 127.9, 127.0f / 255.0f }, { 51, 0.2f } };
	for (const auto &c : writes) {
		Variant color = Color(0.5f, 0.25f, 0.75f, 0.5f);
		EXPECT_TRUE(set_member(color, "r8", c.value));
		EXPECT_EQ(Color(color), Color(c.r, 0.25f, 0.75f, 0.5f));
	}
	Variant color = Color();
	EXPECT_FALSE(set_member(color, "a8", "1"));
}

TEST_F(VariantMembersTest, ColorHsvAndOkHslMembers) {
	Variant c = Color(0.2f, 0.5f, 0.1f);
	EXPECT_FLOAT_EQ(float(double(get_member(c, "v"))), 0.5f);
	EXPECT_FLOAT_EQ(float(double(get_member(c, "s"))), 0.8f);

	Variant grey = Color(0.4f, 0.4f, 0.4f);
	EXPECT_TRUE(set_member(grey, "h", 0.5));
	EXPECT_EQ(Color(grey), Color(0.4f, 0.4f, 0.4f));
	Variant black = Color(0, 0, 0);
	EXPECT_TRUE(set_member(black, "s", 1.0));
	EXPECT_TRUE(set_member(black, "h", 0.3));
	EXPECT_EQ(Color(black), Color(0, 0, 0));

	// HSV writes keep any alpha; OK HSL writes clamp it.
	Variant bright = Color(0.2f, 0.5f, 0.1f, 1.5f);
	EXPECT_TRUE(set_member(bright, "v", 1.0));
	EXPECT_EQ(Color(bright).a, 1.5f);
	EXPECT_FLOAT_EQ(Color(bright).g, 1.0f);
	EXPECT_TRUE(set_member(bright, "ok_hsl_l", 1));
	EXPECT_EQ(Color(bright), Color(1, 1, 1, 1));
	Variant dark = Color(0.3f, 0.6f, 0.9f, 0.5f);
	EXPECT_TRUE(set_member(dark, "ok_hsl_l", 0.0));
	EXPECT_EQ(Color(dark), Color(0, 0, 0, 0.5f));
	EXPECT_EQ(double(get_member(dark, "ok_hsl_h")), double(Color(dark).get_ok_hsl_h()));
}

TEST_F(VariantMembersTest, ValidatedAndPointerForms) {
	Variant v = Vector2(1, 2);
	Variant::ValidatedSetter set_x = Variant::get_member_validated_setter(Variant::VECTOR2, StringName("x"));
	Variant::ValidatedGetter get_y = Variant::get_member_validated_getter(Variant::VECTOR2, StringName("y"));
	const Variant five = 5.5;
	set_x(&v, &five);
	Variant y = 0.0;
	get_y(&v, &y);
	EXPECT_EQ(Vector2(v), Vector2(5.5f, 2));
	EXPECT_EQ(double(y), 2.0);

	// Integer members: the low 32 bits of the stored integer.
	Variant vi = Vector3i();
	const Variant big = int64_t(4294967297LL);
	Variant::get_member_validated_setter(Variant::VECTOR3I, StringName("z"))(&vi, &big);
	EXPECT_EQ(Vector3i(vi).z, 1);

	// Pointer forms: float members as double, int members as int64_t, the
	// others as their native value.
	Vector2 native(1, 2);
	const double value = 0.25;
	Variant::get_member_ptr_setter(Variant::VECTOR2, StringName("y"))(&native, &value);
	EXPECT_EQ(native, Vector2(1, 0.25f));
	double out = 0;
	Variant::get_member_ptr_getter(Variant::VECTOR2, StringName("x"))(&native, &out);
	EXPECT_EQ(out, 1.0);

	Color color(0.5f, 0, 0);
	int64_t r8 = 0;
	Variant::get_member_ptr_getter(Variant::COLOR, StringName("r8"))(&color, &r8);
	EXPECT_EQ(r8, 128);
	const int64_t g8 = 255;
	Variant::get_member_ptr_setter(Variant::COLOR, StringName("g8"))(&color, &g8);
	EXPECT_EQ(color.g, 1.0f);

	Transform3D xform;
	const Vector3 origin(1, 2, 3);
	Variant::get_member_ptr_setter(Variant::TRANSFORM3D, StringName("origin"))(&xform, &origin);
	EXPECT_EQ(xform.origin, origin);
	Basis basis_out = Basis(Vector3(), Vector3(), Vector3());
	Variant::get_member_ptr_getter(Variant::TRANSFORM3D, StringName("basis"))(&xform, &basis_out);
	EXPECT_EQ(basis_out, Basis());
}

TEST_F(VariantMembersTest, DictionaryEntriesByName) {
	Dictionary d;
	Variant v = d;
	EXPECT_TRUE(set_member(v, "speed", 3));
	EXPECT_TRUE(set_member(v, "speed", 4));
	ASSERT_EQ(d.size(), 1);
	EXPECT_EQ(d.next()->get_type(), Variant::STRING_NAME);
	EXPECT_EQ(int64_t(get_member(v, "speed")), 4);

	bool valid = true;
	Variant missing = v.get_named(StringName("size"), valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(missing.get_type(), Variant::NIL);

	d.make_read_only();
	EXPECT_FALSE(set_member(v, "other", 1));
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Dictionary is in read-only state.");
	EXPECT_EQ(d.size(), 1);
}

TEST_F(VariantMembersTest, ObjectPropertiesByName) {
	Object *object = memnew(TestBase);
	Variant v = object;
	EXPECT_TRUE(set_member(v, "value", 42));
	EXPECT_EQ(int64_t(get_member(v, "value")), 42);
	EXPECT_FALSE(set_member(v, "no_such_property", 1));
	memdelete(object);

	bool valid = true;
	EXPECT_FALSE(set_member(v, "value", 1));
	Variant text = v.get_named(StringName("value"), valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(utf8_text(text), "Instance base is null.");
	EXPECT_TRUE(take_err().empty());
}

TEST_F(VariantMembersTest, MethodNamesReadAsCallablesOverACopy) {
	Variant v = Vector2(3, 4);
	bool valid = false;
	const Variant method = v.get_named(StringName("normalized"), valid);
	ASSERT_TRUE(valid);
	ASSERT_EQ(method.get_type(), Variant::CALLABLE);
	v = Vector2(0, 10);
	EXPECT_EQ(Vector2(Callable(method).call()), Vector2(0.6f, 0.8f));

	Variant text = "abc";
	EXPECT_EQ(int64_t(Callable(text.get_named(StringName("length"), valid)).call()), 3);
	EXPECT_TRUE(valid);

	// A Dictionary never yields its methods.
	Variant d = Dictionary();
	EXPECT_EQ(d.get_named(StringName("size"), valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
}

TEST_F(VariantMembersTest, OtherTypesHaveNoNamedAccess) {
	Variant v = 5;
	bool valid = true;
	v.set_named(StringName("x"), 1, valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(int64_t(v), 5);
	valid = true;
	EXPECT_EQ(Variant(Vector2()).get_named(StringName("nothing_here"), valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
}

std::vector<std::string> property_text(const Variant &p_value) {
	List<PropertyInfo> list;
	p_value.get_property_list(&list);
	std::vector<std::string> text;
	for (const PropertyInfo &info : list) {
		text.push_back(utf8_text(info.name) + ":" + utf8_text(Variant::get_type_name(info.type)) + ":" + std::to_string(info.hint) + ":" + std::to_string(info.usage));
	}
	return text;
}

TEST_F(VariantMembersTest, PropertyLists) {
	const std::vector<std::string> color = {
		"r:float:0:6", "g:float:0:6", "b:float:0:6", "a:float:0:6", "r8:int:0:6", "g8:int:0:6", "b8:int:0:6", "a8:int:0:6",
		"h:float:0:6", "s:float:0:6", "v:float:0:6", "ok_hsl_h:float:0:6", "ok_hsl_s:float:0:6", "ok_hsl_l:float:0:6"
	};
	EXPECT_EQ(property_text(Color()), color);
	EXPECT_TRUE(property_text(7).empty());

	Dictionary d;
	d[1] = "one";
	d["count"] = 2;
	d[StringName("name")] = Vector2();
	EXPECT_EQ(property_text(d), (std::vector<std::string>{ "count:int:0:6", "name:Vector2:0:6" }));

	Object *object = memnew(TestBase);
	Variant v = object;
	EXPECT_FALSE(property_text(v).empty());
	memdelete(object);
	EXPECT_TRUE(property_text(v).empty());
	EXPECT_EQ(single_report(take_err(), "get_property_list", "core/variant/variant_setget.cpp"), "ERROR: Parameter \"obj\" is null.");
}

} // namespace

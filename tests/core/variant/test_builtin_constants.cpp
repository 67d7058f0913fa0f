// The named constants and enumerations of the value types: every value
// constant in registration order with its exact value, the named colours, and
// the enumerations as the look-ups report them.

#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/templates/list.h"
#include "core/variant/variant_call.h"
#include "support/capture_logger.h"

#include <gtest/gtest.h>

#include <string>

namespace builtin_constants_test {

// "NAME=text" per value constant of the type, in the order of its table.
std::string dump_value_constants(Variant::Type p_type) {
	std::string out;
	for (const KeyValue<StringName, Variant> &kv : builtin_method_tables()->variant_constants[p_type]) {
		out += std::string(String(kv.key).utf8().get_data()) + "=" + std::string(kv.value.stringify().utf8().get_data()) + "\n";
	}
	return out;
}

std::string enumerators_of(Variant::Type p_type, const char *p_enum) {
	List<StringName> names;
	Variant::get_enumerations_for_enum(p_type, StringName(p_enum), &names);
	std::string out;
	for (const StringName &name : names) {
		out += std::string(String(name).utf8().get_data()) + "=" + std::to_string(Variant::get_enum_value(p_type, StringName(p_enum), name)) + " ";
	}
	return out;
}

} // namespace builtin_constants_test

class BuiltinConstantsTest : public CaptureTest {};

TEST_F(BuiltinConstantsTest, ValueConstantsOfTheMathTypes) {
	namespace bct = builtin_constants_test;
	const struct {
		Variant::Type type;
		const char *expected;
	} tables[] = {
		{ Variant::VECTOR2, "ZERO=(0.0, 0.0)\nONE=(1.0, 1.0)\nINF=(inf, inf)\nLEFT=(-1.0, 0.0)\nRIGHT=(1.0, 0.0)\nUP=(0.0, -1.0)\nDOWN=(0.0, 1.0)\n" },
		{ Variant::VECTOR2I, "ZERO=(0, 0)\nONE=(1, 1)\nMIN=(-2147483648, -2147483648)\nMAX=(2147483647, 2147483647)\nLEFT=(-1, 0)\nRIGHT=(1, 0)\nUP=(0, -1)\nDOWN=(0, 1)\n" },
		{ Variant::VECTOR3, "ZERO=(0.0, 0.0, 0.0)\nONE=(1.0, 1.0, 1.0)\nINF=(inf, inf, inf)\nLEFT=(-1.0, 0.0, 0.0)\nRIGHT=(1.0, 0.0, 0.0)\n"
							"UP=(0.0, 1.0, 0.0)\nDOWN=(0.0, -1.0, 0.0)\nFORWARD=(0.0, 0.0, -1.0)\nBACK=(0.0, 0.0, 1.0)\n"
							"MODEL_LEFT=(1.0, 0.0, 0.0)\nMODEL_RIGHT=(-1.0, 0.0, 0.0)\nMODEL_TOP=(0.0, 1.0, 0.0)\nMODEL_BOTTOM=(0.0, -1.0, 0.0)\n"
							"MODEL_FRONT=(0.0, 0.0, 1.0)\nMODEL_REAR=(0.0, 0.0, -1.0)\n" },
		{ Variant::VECTOR3I, "ZERO=(0, 0, 0)\nONE=(1, 1, 1)\nMIN=(-2147483648, -2147483648, -2147483648)\nMAX=(2147483647, 2147483647, 2147483647)\n"
							 "LEFT=(-1, 0, 0)\nRIGHT=(1, 0, 0)\nUP=(0, 1, 0)\nDOWN=(0, -1, 0)\nFORWARD=(0, 0, -1)\nBACK=(0, 0, 1)\n" },
		{ Variant::VECTOR4, "ZERO=(0.0, 0.0, 0.0, 0.0)\nONE=(1.0, 1.0, 1.0, 1.0)\nINF=(inf, inf, inf, inf)\n" },
		{ Variant::VECTOR4I, "ZERO=(0, 0, 0, 0)\nONE=(1, 1, 1, 1)\nMIN=(-2147483648, -2147483648, -2147483648, -2147483648)\nMAX=(2147483647, 2147483647, 2147483647, 2147483647)\n" },
		{ Variant::TRANSFORM2D, "IDENTITY=[X: (1.0, 0.0), Y: (0.0, 1.0), O: (0.0, 0.0)]\nFLIP_X=[X: (-1.0, 0.0), Y: (0.0, 1.0), O: (0.0, 0.0)]\nFLIP_Y=[X: (1.0, 0.0), Y: (0.0, -1.0), O: (0.0, 0.0)]\n" },
		{ Variant::TRANSFORM3D, "IDENTITY=[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0), O: (0.0, 0.0, 0.0)]\n"
								"FLIP_X=[X: (-1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0), O: (0.0, 0.0, 0.0)]\n"
								"FLIP_Y=[X: (1.0, 0.0, 0.0), Y: (0.0, -1.0, 0.0), Z: (0.0, 0.0, 1.0), O: (0.0, 0.0, 0.0)]\n"
								"FLIP_Z=[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, -1.0), O: (0.0, 0.0, 0.0)]\n" },
		{ Variant::BASIS, "IDENTITY=[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0)]\n"
						  "FLIP_X=[X: (-1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0)]\n"
						  "FLIP_Y=[X: (1.0, 0.0, 0.0), Y: (0.0, -1.0, 0.0), Z: (0.0, 0.0, 1.0)]\n"
						  "FLIP_Z=[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, -1.0)]\n" },
		{ Variant::PLANE, "PLANE_YZ=[N: (1.0, 0.0, 0.0), D: 0]\nPLANE_XZ=[N: (0.0, 1.0, 0.0), D: 0]\nPLANE_XY=[N: (0.0, 0.0, 1.0), D: 0]\n" },
		{ Variant::QUATERNION, "IDENTITY=(0, 0, 0, 1)\n" },
		{ Variant::PROJECTION, "IDENTITY=[X: (1.0, 0.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0, 0.0), Z: (0.0, 0.0, 1.0, 0.0), W: (0.0, 0.0, 0.0, 1.0)]\n"
							   "ZERO=[X: (0.0, 0.0, 0.0, 0.0), Y: (0.0, 0.0, 0.0, 0.0), Z: (0.0, 0.0, 0.0, 0.0), W: (0.0, 0.0, 0.0, 0.0)]\n" },
		// No constants for the other types.
		{ Variant::RECT2, "" },
		{ Variant::AABB, "" },
		{ Variant::STRING, "" },
		{ Variant::PACKED_BYTE_ARRAY, "" },
	};
	for (const auto &t : tables) {
		SCOPED_TRACE(std::string(Variant::get_type_name(t.type).utf8().get_data()));
		EXPECT_EQ(bct::dump_value_constants(t.type), t.expected);
	}
	// The values are of their type, read through the look-up.
	EXPECT_EQ(Variant::get_constant_value(Variant::VECTOR2, "INF"), Variant(Vector2(INFINITY, INFINITY)));
	EXPECT_EQ(Variant::get_constant_value(Variant::VECTOR3, "MODEL_FRONT"), Variant::get_constant_value(Variant::VECTOR3, "BACK"));
	EXPECT_FALSE(Variant::has_constant(Variant::VECTOR4I, "INF"));
	EXPECT_FALSE(Variant::has_constant(Variant::VECTOR4, "LEFT"));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinConstantsTest, NamedColors) {
	const HashMap<StringName, Variant> &colors = builtin_method_tables()->variant_constants[Variant::COLOR];
	ASSERT_EQ(colors.size(), 146u);
	ASSERT_EQ(Color::get_named_color_count(), 146);
	// Registered in the table's order, each exactly the table's colour.
	int i = 0;
	for (const KeyValue<StringName, Variant> &kv : colors) {
		SCOPED_TRACE(i);
		EXPECT_EQ(String(kv.key), String(Color::get_named_color_name(i)));
		EXPECT_EQ(kv.value, Variant(Color::get_named_color(i)));
		i++;
	}
	EXPECT_EQ(String(colors.begin()->key), String("ALICE_BLUE"));

	const struct {
		const char *name;
		uint32_t rgb;
	} samples[] = {
		{ "ALICE_BLUE", 0xF0F8FF },
		{ "GRAY", 0xBEBEBE },
		{ "WEB_GRAY", 0x808080 },
		{ "MAROON", 0xB03060 },
		{ "WEB_MAROON", 0x800000 },
		{ "PURPLE", 0xA020F0 },
		{ "REBECCA_PURPLE", 0x663399 },
		{ "SEA_GREEN", 0x2E8B57 },
		{ "SEASHELL", 0xFFF5EE },
		{ "YELLOW_GREEN", 0x9ACD32 },
	};
	for (const auto &s : samples) {
		SCOPED_TRACE(s.name);
		// Each channel is the float nearest n / 255; alpha 1.
		const Color expected(((s.rgb >> 16) & 0xFF) / 255.0f, ((s.rgb >> 8) & 0xFF) / 255.0f, (s.rgb & 0xFF) / 255.0f, 1.0f);
		EXPECT_EQ(Variant::get_constant_value(Variant::COLOR, s.name), Variant(expected));
	}
	EXPECT_EQ(Variant::get_constant_value(Variant::COLOR, "TRANSPARENT"), Variant(Color(1, 1, 1, 0)));
	EXPECT_EQ(Variant::get_constant_value(Variant::COLOR, "AQUA"), Variant::get_constant_value(Variant::COLOR, "CYAN"));
	EXPECT_EQ(Variant::get_constant_value(Variant::COLOR, "FUCHSIA"), Variant::get_constant_value(Variant::COLOR, "MAGENTA"));
	EXPECT_EQ(Variant::get_constant_value(Variant::COLOR, "LIME"), Variant::get_constant_value(Variant::COLOR, "GREEN"));
	// SEA_GREEN sorts before SEASHELL: "_" comes before every letter.
	int sea_green = -1, seashell = -1;
	i = 0;
	for (const KeyValue<StringName, Variant> &kv : colors) {
		sea_green = String(kv.key) == "SEA_GREEN" ? i : sea_green;
		seashell = String(kv.key) == "SEASHELL" ? i : seashell;
		i++;
	}
	EXPECT_EQ(seashell, sea_green + 1);
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinConstantsTest, Enumerations) {
	namespace bct = builtin_constants_test;
	const struct {
		Variant::Type type;
		const char *enum_name;
		const char *expected;
	} enums[] = {
		{ Variant::VECTOR2, "Axis", "AXIS_X=0 AXIS_Y=1 " },
		{ Variant::VECTOR2I, "Axis", "AXIS_X=0 AXIS_Y=1 " },
		{ Variant::VECTOR3, "Axis", "AXIS_X=0 AXIS_Y=1 AXIS_Z=2 " },
		{ Variant::VECTOR3I, "Axis", "AXIS_X=0 AXIS_Y=1 AXIS_Z=2 " },
		{ Variant::VECTOR4, "Axis", "AXIS_X=0 AXIS_Y=1 AXIS_Z=2 AXIS_W=3 " },
		{ Variant::VECTOR4I, "Axis", "AXIS_X=0 AXIS_Y=1 AXIS_Z=2 AXIS_W=3 " },
		{ Variant::PROJECTION, "Planes", "PLANE_NEAR=0 PLANE_FAR=1 PLANE_LEFT=2 PLANE_TOP=3 PLANE_RIGHT=4 PLANE_BOTTOM=5 " },
		{ Variant::RECT2, "Axis", "" },
		{ Variant::COLOR, "Axis", "" },
	};
	for (const auto &e : enums) {
		SCOPED_TRACE(std::string(Variant::get_type_name(e.type).utf8().get_data()));
		EXPECT_EQ(Variant::has_enum(e.type, e.enum_name), e.expected[0] != '\0');
		EXPECT_EQ(bct::enumerators_of(e.type, e.enum_name), e.expected);
	}
	// An enumerator is no plain constant.
	EXPECT_FALSE(Variant::has_constant(Variant::VECTOR3, "AXIS_Z"));
	EXPECT_EQ(Variant::get_constant_value(Variant::VECTOR3, "AXIS_Z"), Variant(-1));
	EXPECT_EQ(Variant::get_enum_value(Variant::VECTOR3, "Axis", "AXIS_Z"), 2);
	EXPECT_EQ(String(Variant::get_enum_for_enumeration(Variant::PROJECTION, "PLANE_BOTTOM")), String("Planes"));
	EXPECT_FALSE(Variant::has_enum(Variant::VECTOR3, "AXIS_X"));
	// Projection's PLANE_ enumerators and Plane's PLANE_ constants are apart.
	EXPECT_FALSE(Variant::has_constant(Variant::PROJECTION, "PLANE_YZ"));
	EXPECT_EQ(Variant::get_enum_value(Variant::PLANE, "Planes", "PLANE_NEAR"), -1);
	EXPECT_EQ(take_err(), "");
}

// The built-in methods of Color: the registered list (names in order, types,
// flags, defaults, signature hashes) and calls by name with known results
// through all three entries.

#include "builtin_methods_check.h"
#include "support/builtin_method_dump.h"
#include "core/math/color.h"
#include "support/capture_logger.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bmc = builtin_methods_check;

class BuiltinColorMethodsTest : public CaptureTest {};

TEST_F(BuiltinColorMethodsTest, MethodList) {
	EXPECT_EQ(builtin_method_tables()->builtin_method_names[Variant::COLOR].size(), 26);
	EXPECT_EQ(builtin_method_dump::method_list(Variant::COLOR),
			"to_argb32()->int const #bd229528\n"
			"to_abgr32()->int const #bd229528\n"
			"to_rgba32()->int const #bd229528\n"
			"to_argb64()->int const #bd229528\n"
			"to_abgr64()->int const #bd229528\n"
			"to_rgba64()->int const #bd229528\n"
			"to_html(bool)->String const =bool:true #cc6ed8da\n"
			"clamp(Color,Color)->Color const =Color:(0.0, 0.0, 0.0, 0.0) =Color:(1.0, 1.0, 1.0, 1.0) #064c1cd2\n"
			"inverted()->Color const #c6b93952\n"
			"lerp(Color,float)->Color const #180485ef\n"
			"lightened(float)->Color const #5761fb80\n"
			"darkened(float)->Color const #5761fb80\n"
			"blend(Color)->Color const #e2b7b7e1\n"
			"get_luminance()->float const #1bccc9cd\n"
			"srgb_to_linear()->Color const #c6b93952\n"
			"linear_to_srgb()->Color const #c6b93952\n"
			"is_equal_approx(Color)->bool const #bccb16d0\n"
			"hex(int)->Color static #14f243bf\n"
			"hex64(int)->Color static #14f243bf\n"
			"html(String)->Color static #9503ce7f\n"
			"html_is_valid(String)->bool static #af6a9285\n"
			"from_string(String,Color)->Color static #dfd16d86\n"
			"from_hsv(float,float,float,float)->Color static =float:1.0 #5dce4616\n"
			"from_ok_hsl(float,float,float,float)->Color static =float:1.0 #5dce4616\n"
			"from_rgbe9995(int)->Color static #14f243bf\n"
			"from_rgba8(int,int,int,int)->Color static =int:255 #b729434f\n");
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinColorMethodsTest, PackingAndText) {
	const Color red(1, 0, 0, 1);
	const Color white(1, 1, 1, 1);
	const Color orange(1, 0.5f, 0, 1);
	bmc::expect_calls({
			// The 32-bit forms are non-negative, the 64-bit forms fill all bits.
			{ red, "to_argb32", {}, int64_t(4294901760LL) },
			{ red, "to_rgba32", {}, int64_t(4278190335LL) },
			{ red, "to_abgr32", {}, int64_t(0xFF0000FFLL) },
			{ white, "to_rgba32", {}, int64_t(4294967295LL) },
			{ white, "to_rgba64", {}, int64_t(-1) },
			{ red, "to_argb64", {}, int64_t(0xFFFFFFFF00000000LL) },
			{ red, "to_abgr64", {}, int64_t(0xFFFF00000000FFFFLL) },
			{ red, "to_rgba64", {}, int64_t(0xFFFF00000000FFFFLL) },
			// 0.5 * 255 = 127.5 rounds away from zero to 128.
			{ orange, "to_argb32", {}, int64_t(4294934528LL) },
			// Channels outside 0..1 wrap within their field; NaN packs as 0.
			{ Color(-0.5f, 2.0f, NAN, 1), "to_rgba32", {}, int64_t(0x80FE00FFLL) },
			{ Color(2.0f, 0, 0, 1), "to_rgba64", {}, int64_t(0xFFFE00000000FFFFLL) },
			{ orange, "to_html", {}, String("ff8000ff") },
			{ orange, "to_html", { false }, String("ff8000") },
			// The text form clamps instead.
			{ Color(2, -1, 0.5f, 1), "to_html", {}, String("ff0080ff") },
	});
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinColorMethodsTest, ChannelOperations) {
	bmc::expect_calls({
			// Both defaults: every channel, alpha included, to 0..1.
			{ Color(2, -1, 0.5f, 3), "clamp", {}, Color(1, 0, 0.5f, 1) },
			{ Color(2, -1, 0.5f, 3), "clamp", { Color(0, 0, 0.6f, 0) }, Color(1, 0, 0.6f, 1) },
			{ Color(2, -1, 0.5f, 3), "clamp", { Color(0, 0, 0, 0), Color(3, 3, 3, 2) }, Color(2, 0, 0.5f, 2) },
			{ Color(0.2f, 0.4f, 0.6f, 0.5f), "inverted", {}, Color(0.8f, 0.6f, 0.4f, 0.5f), true },
			// The weight is not clamped.
			{ Color(0, 0, 0, 0), "lerp", { Color(1, 1, 1, 1), 0.25 }, Color(0.25f, 0.25f, 0.25f, 0.25f) },
			{ Color(0, 0, 0, 0), "lerp", { Color(1, 1, 1, 1), 2.0 }, Color(2, 2, 2, 2) },
			{ Color(0, 0.5f, 1, 0.5f), "lightened", { 0.5 }, Color(0.5f, 0.75f, 1, 0.5f) },
			{ Color(1, 0.5f, 0, 0.5f), "darkened", { 0.5 }, Color(0.5f, 0.25f, 0, 0.5f) },
			{ Color(1, 0, 0, 0), "blend", { Color(0, 1, 0, 0) }, Color(0, 0, 0, 0) },
			{ Color(1, 0, 0, 0.5f), "blend", { Color(0, 0, 1, 1) }, Color(0, 0, 1, 1) },
			{ Color(1, 0, 0, 1), "blend", { Color(0, 0, 1, 0.5f) }, Color(0.5f, 0, 0.5f, 1) },
			{ Color(1, 1, 1, 1), "get_luminance", {}, double(0.2126f * 1.0f + 0.7152f * 1.0f + 0.0722f * 1.0f) },
			{ Color(0, 1, 0, 1), "get_luminance", {}, double(0.7152f) },
			// Alpha is copied as it is, also outside 0..1.
			{ Color(0, 0.02f, 1, 2), "srgb_to_linear", {}, Color(0, 0.02f * 0.0773993805f, 1, 2), true },
			{ Color(0.5f, 0.5f, 0.5f, -1), "srgb_to_linear", {}, Color(0.21404114f, 0.21404114f, 0.21404114f, -1), true },
			{ Color(0, 0.001f, 1, 2), "linear_to_srgb", {}, Color(0, 0.01292f, 1, 2), true },
			{ Color(0.21404114f, 0.21404114f, 0.21404114f, 3), "linear_to_srgb", {}, Color(0.5f, 0.5f, 0.5f, 3), true },
			{ Color(100000, 0, 0, 1), "is_equal_approx", { Color(100000.5f, 0, 0, 1) }, true },
			{ Color(0, 0, 0, 1), "is_equal_approx", { Color(0.00002f, 0, 0, 1) }, false },
			{ Color(NAN, 0, 0, 1), "is_equal_approx", { Color(NAN, 0, 0, 1) }, false },
	});
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinColorMethodsTest, StaticConstructors) {
	const Variant::Type C = Variant::COLOR;
	const Color fallback(0.1f, 0.2f, 0.3f, 0.4f);
	bmc::expect_calls({
			{ Variant(), "hex", { int64_t(4278190335LL) }, Color(1, 0, 0, 1), false, C },
			{ Variant(), "hex", { int64_t(4286578943LL) }, Color(1, 128 / 255.0f, 0, 1), false, C },
			// Only the low 32 bits count.
			{ Variant(), "hex", { int64_t(4286578943LL) + (int64_t(1) << 40) }, Color(1, 128 / 255.0f, 0, 1), false, C },
			{ Variant(), "hex64", { int64_t(0xFFFF00008000FFFFLL) }, Color(1, 0, 32768 / 65535.0f, 1), false, C },
			{ Variant(), "html", { String("#ff8000") }, Color(1, 128 / 255.0f, 0, 1), false, C },
			{ Variant(), "html", { String("f80c") }, Color(1, 8 / 15.0f, 0, 12 / 15.0f), false, C },
			{ Variant(), "html", { String("#abc") }, Color(10 / 15.0f, 11 / 15.0f, 12 / 15.0f, 1), false, C },
			{ Variant(), "html", { String("abc") }, Color(10 / 15.0f, 11 / 15.0f, 12 / 15.0f, 1), false, C },
			// The empty text is opaque black without a message.
			{ Variant(), "html", { String() }, Color(0, 0, 0, 1), false, C },
			{ Variant(), "html_is_valid", { String("ABCDEF") }, true, false, C },
			{ Variant(), "html_is_valid", { String("#") }, false, false, C },
			{ Variant(), "html_is_valid", { String("zz") }, false, false, C },
			{ Variant(), "html_is_valid", { String("#12345") }, false, false, C },
			{ Variant(), "from_string", { String("zz"), fallback }, fallback, false, C },
			{ Variant(), "from_string", { String("#0000ff"), fallback }, Color(0, 0, 1, 1), false, C },
			{ Variant(), "from_string", { String("Dark-Olive Green"), fallback }, Color(0x55 / 255.0f, 0x6B / 255.0f, 0x2F / 255.0f, 1), false, C },
			{ Variant(), "from_hsv", { 0.0, 1.0, 1.0 }, Color(1, 0, 0, 1), false, C },
			{ Variant(), "from_hsv", { 1.0, 1.0, 1.0, 0.5 }, Color(1, 0, 0, 0.5f), false, C },
			{ Variant(), "from_hsv", { 0.7, 0.0, 0.25 }, Color(0.25f, 0.25f, 0.25f, 1), false, C },
			{ Variant(), "from_hsv", { 1.0 / 3.0, 1.0, 1.0 }, Color(0, 1, 0, 1), true, C },
			// Lightness 1 is white and 0 black whatever the hue; alpha is clamped.
			{ Variant(), "from_ok_hsl", { 0.3, 0.5, 1.0 }, Color(1, 1, 1, 1), false, C },
			{ Variant(), "from_ok_hsl", { 0.3, 0.5, 0.0, 0.5 }, Color(0, 0, 0, 0.5f), false, C },
			{ Variant(), "from_ok_hsl", { 0.7, 0.2, 1.0, 2.0 }, Color(1, 1, 1, 1), false, C },
			{ Variant(), "from_rgbe9995", { 0 }, Color(0, 0, 0, 1), false, C },
			// Exponent 16 and red mantissa 1: 2^-8.
			{ Variant(), "from_rgbe9995", { int64_t(2147483649LL) }, Color(1 / 256.0f, 0, 0, 1), false, C },
			// Exponent 15 and red mantissa 256: 0.5.
			{ Variant(), "from_rgbe9995", { int64_t((15LL << 27) | 256) }, Color(0.5f, 0, 0, 1), false, C },
			{ Variant(), "from_rgba8", { 255, 0, 0 }, Color(1, 0, 0, 1), false, C },
			{ Variant(), "from_rgba8", { 255, 128, 0 }, Color(1, 128 / 255.0f, 0, 1), false, C },
			{ Variant(), "from_rgba8", { 510, 0, 0, 0 }, Color(2, 0, 0, 0), false, C },
	});
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinColorMethodsTest, HtmlReportsAnInvalidCode) {
	const struct {
		const char *code;
		const char *report;
	} cases[] = {
		{ "zz", "ERROR: Invalid color code: zz.\n   at: html (core/math/color.cpp:" },
		{ "#12345", "ERROR: Invalid color code: #12345.\n   at: html (core/math/color.cpp:" },
		{ "#1z0000", "ERROR: Invalid color code: #1z0000.\n   at: html (core/math/color.cpp:" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.code);
		// The call succeeds and gives opaque black; each entry reports once.
		bmc::expect_call({ Variant(), "html", { String(c.code) }, Color(0, 0, 0, 1), false, Variant::COLOR });
		const std::string err = take_err();
		EXPECT_EQ(bmc::count_reports(err, c.report), 3u) << err;
	}
	// Neither the test nor the lookup by name reports anything.
	bmc::expect_call({ Variant(), "html_is_valid", { String("zz") }, false, false, Variant::COLOR });
	bmc::expect_call({ Variant(), "from_string", { String("zz"), Color(1, 1, 1, 1) }, Color(1, 1, 1, 1), false, Variant::COLOR });
	EXPECT_EQ(take_err(), "");
}

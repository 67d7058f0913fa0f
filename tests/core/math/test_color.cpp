#include "core/math/color.h"
#include "core/string/ustring.h"
#include "math_test_support.h"

#include <type_traits>

static_assert(std::is_trivially_copyable_v<Color>);

using ColorReportTest = math_test::ReportTest;

TEST(Color, DefaultAndPacking) {
	EXPECT_EQ(Color(), Color(0, 0, 0, 1));
	const Color red = Color::hex(0xFF0000FF);
	EXPECT_EQ(red, Color(1, 0, 0, 1));
	EXPECT_EQ(red.to_rgba32(), 0xFF0000FFu);
	EXPECT_EQ(red.to_argb32(), 0xFFFF0000u);
	EXPECT_EQ(red.to_abgr32(), 0xFF0000FFu);
	const Color c(0.2f, 0.4f, 0.6f, 0.8f);
	EXPECT_EQ(c.to_rgba32(), 0x336699CCu);
	EXPECT_EQ(c.to_argb32(), 0xCC336699u);
	EXPECT_EQ(c.to_abgr32(), 0xCC996633u);
	EXPECT_EQ(Color(1, 0, 0.5f, 1).to_rgba64(), 0xFFFF00008000FFFFull);
	EXPECT_EQ(Color(1, 0, 0.5f, 1).to_argb64(), 0xFFFFFFFF00008000ull);
	EXPECT_EQ(Color(1, 0, 0.5f, 1).to_abgr64(), 0xFFFF80000000FFFFull);
	EXPECT_TRUE(Color::hex64(0xFFFF00008000FFFFull).is_equal_approx(Color(1, 0, 0.5f, 1)));
	EXPECT_EQ(Color::hex(c.to_rgba32()).to_rgba32(), c.to_rgba32());
	// Out-of-range channels wrap within their field: 1.5 * 255 rounds to 383
	// (0x17F), -0.2 * 255 to -51 (0x...CD); NaN packs as 0.
	EXPECT_EQ(Color(1.5f, -0.2f, 0, 1).to_rgba32(), 0x7FCD00FFu);
	EXPECT_EQ(Color(-0.5f, 2.0f, NAN, 1).to_rgba32(), 0x80FE00FFu);
	EXPECT_EQ(Color(2.0f, 1e10f, 0, 1).to_rgba64(), 0xFFFE00000000FFFFull);

	EXPECT_EQ(Color::from_rgba8(255, 0, 51), Color(1, 0, 0.2f, 1));
	EXPECT_EQ(Color::from_rgba8(510, 0, 0, 0).r, 2.0f); // No clamping.
	// Exponent field 15 and red field 256: 256 * 2^-9.
	EXPECT_EQ(Color::from_rgbe9995((15u << 27) | 256u), Color(0.5f, 0, 0, 1));

	Color e(0.5f, 1.5f, -1, 1);
	EXPECT_EQ(e.get_r8(), 128);
	EXPECT_EQ(e.get_g8(), 255);
	EXPECT_EQ(e.get_b8(), 0);
	e.set_a8(300);
	EXPECT_EQ(e.a, 1.0f);
	e.set_r8(51);
	EXPECT_EQ(e.r, 0.2f);
}

TEST(Color, Hsv) {
	EXPECT_EQ(Color(0.5f, 0.5f, 0.5f).get_h(), 0);
	EXPECT_FLOAT_EQ(Color(0, 0, 1).get_h(), 2.0f / 3.0f);
	EXPECT_FLOAT_EQ(Color(1, 0, 1).get_h(), 5.0f / 6.0f);
	EXPECT_FLOAT_EQ(Color(0, 1, 0).get_h(), 1.0f / 3.0f);
	EXPECT_FLOAT_EQ(Color(0.5f, 0.25f, 0).get_s(), 1);
	EXPECT_EQ(Color(0, 0, 0).get_s(), 0);
	EXPECT_FLOAT_EQ(Color(0.2f, 0.7f, 0.1f).get_v(), 0.7f);

	EXPECT_EQ(Color::from_hsv(0.3f, 0, 0.4f, 0.5f), Color(0.4f, 0.4f, 0.4f, 0.5f));
	EXPECT_EQ(Color::from_hsv(1.0f, 1, 1), Color(1, 0, 0)); // fmod wraps to sector 0.
	EXPECT_EQ(Color::from_hsv(0, 1, 1), Color(1, 0, 0));
	EXPECT_TRUE(Color::from_hsv(2.0f / 3.0f, 1, 1).is_equal_approx(Color(0, 0, 1)));
	EXPECT_EQ(Color::from_hsv(-0.5f, 1, 1), Color(1, 0, 1)); // A negative sector takes the last case.
	const Color c(0.3f, 0.6f, 0.9f, 0.7f);
	EXPECT_TRUE(Color::from_hsv(c.get_h(), c.get_s(), c.get_v(), c.a).is_equal_approx(c));
	Color d = c;
	d.set_v(0.45f);
	EXPECT_TRUE(d.is_equal_approx(Color(0.15f, 0.3f, 0.45f, 0.7f)));
}

TEST(Color, OkHsl) {
	for (float h : { 0.0f, 0.3f, 0.8f }) {
		EXPECT_EQ(Color::from_ok_hsl(h, 0.7f, 1), Color(1, 1, 1));
		EXPECT_EQ(Color::from_ok_hsl(h, 0.7f, 0), Color(0, 0, 0));
	}
	EXPECT_EQ(Color::from_ok_hsl(0.2f, 0.5f, 0.5f, 2.0f).a, 1.0f);
	EXPECT_EQ(Color::from_ok_hsl(0.2f, 0.5f, 0.5f, -1.0f).a, 0.0f);
	EXPECT_EQ(Color(0, 0, 0).get_ok_hsl_l(), 0);
	EXPECT_NEAR(Color(1, 1, 1).get_ok_hsl_l(), 1, 1e-5);
	EXPECT_NEAR(Color(0.5f, 0.5f, 0.5f).get_ok_hsl_s(), 0, 1e-5);

	// Round trips through the published conversions.
	const Color samples[] = { Color(0.8f, 0.2f, 0.1f), Color(0.1f, 0.6f, 0.3f), Color(0.2f, 0.3f, 0.9f), Color(0.9f, 0.9f, 0.2f) };
	for (const Color &c : samples) {
		Color back = Color::from_ok_hsl(c.get_ok_hsl_h(), c.get_ok_hsl_s(), c.get_ok_hsl_l());
		EXPECT_COMPONENTS_NEAR(back, c, 4, 2e-4);
	}
	// Pure sRGB red sits at the edge of the gamut: full saturation, hue ~0.08.
	EXPECT_NEAR(Color(1, 0, 0).get_ok_hsl_s(), 1, 1e-3);
	EXPECT_NEAR(Color(1, 0, 0).get_ok_hsl_h(), 0.0812f, 1e-3);
	EXPECT_NEAR(Color(1, 0, 0).get_ok_hsl_l(), 0.5681f, 1e-3);

	Color c(0.8f, 0.2f, 0.1f, 0.5f);
	c.set_ok_hsl_l(0.2f);
	EXPECT_NEAR(c.get_ok_hsl_l(), 0.2f, 1e-4);
	EXPECT_EQ(c.a, 0.5f);
}

TEST(Color, ChannelOperations) {
	const Color c(0.2f, 0.4f, 0.8f, 0.5f);
	EXPECT_EQ(c.inverted(), Color(0.8f, 0.6f, 1 - 0.8f, 0.5f));
	EXPECT_TRUE(c.lerp(Color(1, 1, 1, 1), 0.5f).is_equal_approx(Color(0.6f, 0.7f, 0.9f, 0.75f)));
	EXPECT_TRUE(c.lightened(0.5f).is_equal_approx(Color(0.6f, 0.7f, 0.9f, 0.5f)));
	EXPECT_TRUE(c.darkened(0.5f).is_equal_approx(Color(0.1f, 0.2f, 0.4f, 0.5f)));
	EXPECT_FLOAT_EQ(Color(1, 1, 1).get_luminance(), 1);
	EXPECT_EQ(Color(1.5f, -1, 0.5f, 2).clamp(), Color(1, 0, 0.5f, 1));
	EXPECT_EQ(Color(0.1f, 0.9f, 0.5f, 0.5f).clamp(Color(0.2f, 0.2f, 0.2f, 0.2f), Color(0.8f, 0.8f, 0.8f, 0.8f)), Color(0.2f, 0.8f, 0.5f, 0.5f));

	EXPECT_EQ(Color(1, 0, 0, 0).blend(Color(0, 1, 0, 0)), Color(0, 0, 0, 0));
	EXPECT_EQ(Color(1, 0, 0, 1).blend(Color(0, 1, 0, 1)), Color(0, 1, 0, 1));
	EXPECT_TRUE(Color(1, 0, 0, 1).blend(Color(0, 0, 1, 0.5f)).is_equal_approx(Color(0.5f, 0, 0.5f, 1)));

	EXPECT_TRUE(Color(100000, 0, 0).is_equal_approx(Color(100000.5f, 0, 0)));
	EXPECT_FALSE(Color(0, 0, 0).is_equal_approx(Color(0.00002f, 0, 0)));
	EXPECT_TRUE(Color(NAN, 0, 0).is_identical(Color(NAN, 0, 0)));
	EXPECT_FALSE(Color(NAN, 0, 0) == Color(NAN, 0, 0));
}

TEST(Color, TransferFunctions) {
	EXPECT_EQ(Color(0, 0, 0, 0.3f).srgb_to_linear(), Color(0, 0, 0, 0.3f));
	EXPECT_NEAR(Color(0.5f, 0, 0).srgb_to_linear().r, 0.21404f, 1e-5);
	EXPECT_NEAR(Color(0.02f, 0, 0).srgb_to_linear().r, 0.02f / 12.92f, 1e-9);
	EXPECT_NEAR(Color(0.21404f, 0, 0).linear_to_srgb().r, 0.5f, 1e-5);
	EXPECT_NEAR(Color(0.001f, 0, 0).linear_to_srgb().r, 0.01292f, 1e-7);
	const Color c(0.1f, 0.5f, 0.9f, 0.4f);
	EXPECT_COMPONENTS_NEAR(c.srgb_to_linear().linear_to_srgb(), c, 4, 1e-5);
}

TEST(Color, HtmlOutput) {
	EXPECT_TRUE(Color(1, 0.5f, 0, 1).to_html() == "ff8000ff");
	EXPECT_TRUE(Color(1, 0.5f, 0, 1).to_html(false) == "ff8000");
	EXPECT_TRUE(Color(1.5f, -0.2f, 0.2f, 0.8f).to_html() == "ff0033cc");
}

TEST_F(ColorReportTest, HtmlParsing) {
	EXPECT_TRUE(Color::html("#F80").is_equal_approx(Color(1, 8.0f / 15.0f, 0, 1)));
	EXPECT_EQ(Color::html("f80c").a, 12.0f / 15.0f);
	EXPECT_EQ(Color::html("#ff8000"), Color::html("ff8000"));
	EXPECT_EQ(Color::html("#ff800080").a, 128.0f / 255.0f);
	EXPECT_EQ(Color::html("AbCdEf"), Color(0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f));
	EXPECT_EQ(Color::html(""), Color());
	EXPECT_TRUE(take_reports().empty());

	EXPECT_EQ(Color::html("#12345"), Color());
	std::vector<math_test::Report> r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Method/function failed. Returning: Color()");
	EXPECT_EQ(r[0].detail, "Invalid color code: #12345.");

	EXPECT_EQ(Color::html("#1z0000"), Color());
	r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Condition \"r < 0.0f\" is true. Returning: Color()");
	EXPECT_EQ(r[0].detail, "Invalid color code: #1z0000.");

	EXPECT_EQ(Color::html("00000g"), Color());
	r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Condition \"b < 0.0f\" is true. Returning: Color()");

	EXPECT_FALSE(Color::html_is_valid("#"));
	EXPECT_FALSE(Color::html_is_valid("#ggg"));
	EXPECT_FALSE(Color::html_is_valid(""));
	EXPECT_FALSE(Color::html_is_valid("#12345"));
	EXPECT_TRUE(Color::html_is_valid("ABCDEF"));
	EXPECT_TRUE(Color::html_is_valid("#abcd"));
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(ColorReportTest, NamedColors) {
	ASSERT_EQ(Color::get_named_color_count(), 146);
	EXPECT_STREQ(Color::get_named_color_name(0), "ALICE_BLUE");
	EXPECT_STREQ(Color::get_named_color_name(134), "TRANSPARENT");
	EXPECT_EQ(Color::get_named_color(134), Color(1, 1, 1, 0));
	const Color olive = Color::hex(0x556B2FFF);
	for (const char *name : { "dark olive green", "Dark-Olive-Green", "DARK_OLIVE_GREEN", "darkolivegreen", "dark.olive'green" }) {
		EXPECT_EQ(Color::named(name), olive) << name;
	}
	EXPECT_EQ(Color::named_color_index("Alice Blue"), 0);
	EXPECT_EQ(Color::named_color_index("yellow green"), 145);
	EXPECT_EQ(Color::named("gray"), Color::hex(0xBEBEBEFF));
	EXPECT_EQ(Color::named("web gray"), Color::hex(0x808080FF));
	EXPECT_TRUE(take_reports().empty());

	EXPECT_EQ(Color::named("nothing"), Color());
	std::vector<math_test::Report> r = take_reports();
	ASSERT_EQ(r.size(), 1u);
	EXPECT_EQ(r[0].message, "Method/function failed. Returning: Color()");
	EXPECT_EQ(r[0].detail, "Invalid color name: nothing.");
	EXPECT_EQ(Color::named_color_index("nothing"), -1);

	const Color fallback(0.1f, 0.2f, 0.3f, 0.4f);
	EXPECT_EQ(Color::from_string("nothing", fallback), fallback);
	EXPECT_EQ(Color::from_string("#ff0000", fallback), Color(1, 0, 0));
	EXPECT_EQ(Color::from_string("Red", fallback), Color(1, 0, 0));
	EXPECT_TRUE(take_reports().empty());
}

#include "core/io/image.h"

#include "../math/math_test_support.h"

#include <cmath>
#include <limits>
#include <vector>

// Pixel read and write rules, format conversion and mipmap generation.

class ImagePixelTest : public math_test::ReportTest {};

namespace {

Ref<Image> make(int p_width, int p_height, Image::Format p_format, std::vector<uint8_t> p_bytes, bool p_mipmaps = false) {
	Vector<uint8_t> v;
	for (uint8_t b : p_bytes) {
		v.push_back(b);
	}
	return Image::create_from_data(p_width, p_height, p_mipmaps, p_format, v);
}

std::vector<int> to_ints(const Ref<Image> &p_image) {
	const Vector<uint8_t> d = p_image->get_data();
	return std::vector<int>(d.ptr(), d.ptr() + d.size());
}

// The stored bytes of one pixel written with p_color.
std::vector<int> written(Image::Format p_format, const Color &p_color) {
	Ref<Image> img = Image::create_empty(1, 1, false, p_format);
	img->set_pixel(0, 0, p_color);
	return to_ints(img);
}

uint32_t word32(const std::vector<int> &p_bytes) {
	return uint32_t(p_bytes[0]) | (uint32_t(p_bytes[1]) << 8) | (uint32_t(p_bytes[2]) << 16) | (uint32_t(p_bytes[3]) << 24);
}

} // namespace

TEST_F(ImagePixelTest, WriteRules) {
	EXPECT_EQ(written(Image::FORMAT_L8, Color(0.2, 0.9, 0.4, 0.5)), (std::vector<int>{ 230 }));
	EXPECT_EQ(written(Image::FORMAT_RGBA8, Color(0.5, -0.3, 1.7, std::numeric_limits<float>::quiet_NaN())), (std::vector<int>{ 128, 0, 255, 0 }));
	EXPECT_EQ(written(Image::FORMAT_RGBA4444, Color(1, 0, 0.5, 1)), (std::vector<int>{ 0x8F, 0xF0 }));
	EXPECT_EQ(written(Image::FORMAT_RGB565, Color(1, 1, 1, 0)), (std::vector<int>{ 0xFF, 0xFF }));
	// Half floats: 1.0, 1e-6 and -1e-6 flushed to +0, 70000 to infinity, 65519 truncated.
	EXPECT_EQ(written(Image::FORMAT_RGBAH, Color(1.0, 1e-6, -1e-6, 70000)), (std::vector<int>{ 0x00, 0x3C, 0, 0, 0, 0, 0x00, 0x7C }));
	EXPECT_EQ(written(Image::FORMAT_RH, Color(65519, 0, 0)), (std::vector<int>{ 0xFF, 0x7B }));
	EXPECT_EQ(word32(written(Image::FORMAT_RGBE9995, Color(1, 1, 1))), 0x84020100u);
	EXPECT_EQ(word32(written(Image::FORMAT_RGBE9995, Color(0, 0, 0))), 0u);
	EXPECT_EQ(written(Image::FORMAT_R16, Color(1.0, 0, 0)), (std::vector<int>{ 0xFF, 0xFF }));
	EXPECT_EQ(written(Image::FORMAT_R16, Color(0.5, 0, 0)), (std::vector<int>{ 0x00, 0x80 }));
	EXPECT_EQ(written(Image::FORMAT_R16I, Color(300.7, 0, 0)), (std::vector<int>{ 44, 1 }));
	EXPECT_EQ(written(Image::FORMAT_RG16I, Color(-4, 1e9, 0)), (std::vector<int>{ 0, 0, 0xFF, 0xFF }));
}

TEST_F(ImagePixelTest, ReadRules) {
	EXPECT_FLOAT_EQ(make(1, 1, Image::FORMAT_RGBA8, { 128, 0, 0, 255 })->get_pixel(0, 0).r, 0.5019608f);
	const Color l = make(1, 1, Image::FORMAT_L8, { 230 })->get_pixel(0, 0);
	EXPECT_EQ(l, Color(float(230.0 / 255.0), float(230.0 / 255.0), float(230.0 / 255.0), 1));
	EXPECT_EQ(make(1, 1, Image::FORMAT_RGB565, { 0xFF, 0xFF })->get_pixel(0, 0), Color(1, 1, 1, 1));
	EXPECT_EQ(make(1, 1, Image::FORMAT_RH, { 0x01, 0x00 })->get_pixel(0, 0).r, std::ldexp(1.0f, -24));
	EXPECT_EQ(make(1, 1, Image::FORMAT_RGBE9995, { 0x00, 0x01, 0x02, 0x84 })->get_pixel(0, 0), Color(1, 1, 1, 1));
	EXPECT_EQ(make(1, 1, Image::FORMAT_R16I, { 44, 1 })->get_pixel(0, 0).r, 300.0f);
	EXPECT_EQ(make(1, 1, Image::FORMAT_RG8, { 0, 0 })->get_pixel(0, 0), Color(0, 0, 0, 1));

	// A channel above 65408 comes back as 65408.
	Ref<Image> rgbe = Image::create_empty(1, 1, false, Image::FORMAT_RGBE9995);
	rgbe->set_pixel(0, 0, Color(1e6, 0, 0));
	EXPECT_EQ(rgbe->get_pixel(0, 0).r, 65408.0f);

	// Floats are stored unchanged, NaN included.
	Ref<Image> rf = Image::create_empty(1, 1, false, Image::FORMAT_RF);
	rf->set_pixel(0, 0, Color(-5.0, 0, 0));
	EXPECT_EQ(rf->get_pixel(0, 0).r, -5.0f);
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(ImagePixelTest, RefusedAccess) {
	Ref<Image> dxt = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	EXPECT_EQ(dxt->get_pixel(0, 0), Color(0, 0, 0, 1));
	std::vector<math_test::Report> reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Method/function failed. Returning: Color()");
	EXPECT_EQ(reports[0].detail, "Can't get_pixel() on compressed image, sorry.");
	EXPECT_EQ(reports[0].function, "_get_color_at_ofs");
	const std::vector<int> before = to_ints(dxt);
	dxt->set_pixel(1, 1, Color(1, 1, 1));
	reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Method/function failed.");
	EXPECT_EQ(reports[0].detail, "Can't set_pixel() on compressed image, sorry.");
	EXPECT_EQ(to_ints(dxt), before);

	// Outside the base level, or on an empty image: an error, never a read.
	Ref<Image> img = Image::create_empty(2, 2, true, Image::FORMAT_RGBA8);
	EXPECT_EQ(img->get_pixel(2, 0), Color(0, 0, 0, 1));
	EXPECT_EQ(img->get_pixel(0, -1), Color(0, 0, 0, 1));
	img->set_pixel(0, 2, Color(1, 1, 1));
	EXPECT_EQ(take_reports().size(), 3u);
	Ref<Image> empty;
	empty.instantiate();
	EXPECT_EQ(empty->get_pixel(0, 0), Color(0, 0, 0, 1));
	EXPECT_EQ(take_reports().size(), 1u);
}

TEST_F(ImagePixelTest, ConvertWithinTheByteFamily) {
	struct Case {
		std::vector<uint8_t> rgb;
		int grey;
	} cases[] = {
		{ { 255, 0, 0 }, 54 },
		{ { 0, 255, 0 }, 182 },
		{ { 0, 0, 255 }, 18 },
		{ { 255, 255, 0 }, 237 },
		{ { 255, 255, 255 }, 255 },
		{ { 128, 128, 128 }, 128 },
	};
	for (const Case &c : cases) {
		Ref<Image> img = make(1, 1, Image::FORMAT_RGB8, c.rgb);
		img->convert(Image::FORMAT_L8);
		EXPECT_EQ(to_ints(img), (std::vector<int>{ c.grey }));
	}
	Ref<Image> r8 = make(1, 1, Image::FORMAT_R8, { 255 });
	r8->convert(Image::FORMAT_L8);
	EXPECT_EQ(to_ints(r8), (std::vector<int>{ 54 }));

	Ref<Image> la = make(1, 1, Image::FORMAT_LA8, { 7, 9 });
	la->convert(Image::FORMAT_RGBA8);
	EXPECT_EQ(to_ints(la), (std::vector<int>{ 7, 7, 7, 9 }));
	la->convert(Image::FORMAT_LA8);
	EXPECT_EQ(to_ints(la), (std::vector<int>{ 7, 9 }));
	Ref<Image> l8 = make(1, 1, Image::FORMAT_L8, { 5 });
	l8->convert(Image::FORMAT_RG8);
	EXPECT_EQ(to_ints(l8), (std::vector<int>{ 5, 5 }));
	Ref<Image> rgb = make(1, 1, Image::FORMAT_RGB8, { 1, 2, 3 });
	rgb->convert(Image::FORMAT_RGBA8);
	EXPECT_EQ(to_ints(rgb), (std::vector<int>{ 1, 2, 3, 255 }));
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(ImagePixelTest, ConvertAcrossFamilies) {
	// The colour path takes the largest channel for grey, not the luminance.
	Ref<Image> f = Image::create_empty(1, 1, false, Image::FORMAT_RGBAF);
	f->set_pixel(0, 0, Color(1, 0, 0, 1));
	f->convert(Image::FORMAT_L8);
	EXPECT_EQ(to_ints(f), (std::vector<int>{ 255 }));

	// Bit-pattern copies with the family's alpha fill.
	Ref<Image> rh = make(1, 1, Image::FORMAT_RH, { 0x01, 0x7C });
	rh->convert(Image::FORMAT_RGBAH);
	EXPECT_EQ(to_ints(rh), (std::vector<int>{ 0x01, 0x7C, 0, 0, 0, 0, 0x00, 0x3C }));
	Ref<Image> r16 = make(1, 1, Image::FORMAT_R16, { 1, 2 });
	r16->convert(Image::FORMAT_RGBA16);
	EXPECT_EQ(to_ints(r16), (std::vector<int>{ 1, 2, 0, 0, 0, 0, 0xFF, 0xFF }));
	Ref<Image> r16i = make(1, 1, Image::FORMAT_R16I, { 1, 2 });
	r16i->convert(Image::FORMAT_RGBA16I);
	EXPECT_EQ(to_ints(r16i), (std::vector<int>{ 1, 2, 0, 0, 0, 0, 1, 0 }));
	Ref<Image> rf = Image::create_empty(1, 1, false, Image::FORMAT_RF);
	rf->set_pixel(0, 0, Color(0.25, 0, 0));
	rf->convert(Image::FORMAT_RGBAF);
	EXPECT_EQ(rf->get_pixel(0, 0), Color(0.25, 0, 0, 1));

	// RGBA8 to RGBAF and back is the identity; every level is converted.
	std::vector<uint8_t> all;
	for (int i = 0; i < 256; i++) {
		all.push_back(uint8_t(i));
	}
	Ref<Image> round = make(8, 8, Image::FORMAT_RGBA8, all);
	round->generate_mipmaps();
	const std::vector<int> before = to_ints(round);
	round->convert(Image::FORMAT_RGBAF);
	EXPECT_EQ(round->get_mipmap_count(), 3);
	EXPECT_EQ(round->get_data_size(), Image::get_image_data_size(8, 8, Image::FORMAT_RGBAF, true));
	round->convert(Image::FORMAT_RGBA8);
	EXPECT_EQ(to_ints(round), before);
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(ImagePixelTest, ConvertRefusals) {
	Ref<Image> img = make(1, 1, Image::FORMAT_L8, { 3 });
	img->convert(Image::FORMAT_L8);
	Ref<Image> empty;
	empty.instantiate();
	empty->convert(Image::FORMAT_RGBA8);
	EXPECT_TRUE(take_reports().empty());

	img->convert(Image::Format(49));
	std::vector<math_test::Report> reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Index p_new_format = 49 is out of bounds (FORMAT_MAX = 49).");
	EXPECT_EQ(reports[0].detail, "The Image format specified (49) is out of range. See Image's Format enum.");

	Ref<Image> dxt = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	dxt->convert(Image::FORMAT_DXT1);
	reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Condition \"Image::is_format_compressed(format) || Image::is_format_compressed(p_new_format)\" is true.");
	EXPECT_EQ(reports[0].detail, "Cannot convert to (or from) compressed formats. Use compress() and decompress() instead.");
	EXPECT_EQ(to_ints(img), (std::vector<int>{ 3 }));
}

TEST_F(ImagePixelTest, MipmapBoxFilter) {
	Ref<Image> row = make(4, 1, Image::FORMAT_L8, { 0, 1, 2, 255 });
	EXPECT_EQ(row->generate_mipmaps(), OK);
	EXPECT_EQ(to_ints(row), (std::vector<int>{ 0, 1, 2, 255, 1, 129, 65 }));

	// A 3x3 image: level 1 averages only the top-left 2x2 pixels.
	Ref<Image> odd = make(3, 3, Image::FORMAT_L8, { 4, 8, 200, 12, 16, 200, 200, 200, 200 });
	odd->generate_mipmaps();
	EXPECT_EQ(to_ints(odd).back(), (4 + 8 + 12 + 16 + 2) >> 2);

	Ref<Image> one = make(1, 1, Image::FORMAT_RGBA8, { 1, 2, 3, 4 });
	EXPECT_EQ(one->generate_mipmaps(), OK);
	EXPECT_TRUE(one->has_mipmaps());
	EXPECT_EQ(one->get_data_size(), 4);

	// Packed formats average through their colour rules.
	Ref<Image> packed = make(2, 1, Image::FORMAT_RGBA4444, { 0xFF, 0xFF, 0x00, 0x00 });
	packed->generate_mipmaps();
	EXPECT_EQ(to_ints(packed), (std::vector<int>{ 0xFF, 0xFF, 0, 0, 0x88, 0x88 }));
}

TEST_F(ImagePixelTest, MipmapRenormalisation) {
	Ref<Image> img = make(2, 2, Image::FORMAT_RGBA8, { 255, 128, 128, 255, 128, 255, 128, 255, 128, 128, 255, 255, 128, 128, 128, 255 });
	img->generate_mipmaps(true);
	std::vector<int> data = to_ints(img);
	EXPECT_EQ(std::vector<int>(data.end() - 4, data.end()), (std::vector<int>{ 201, 201, 201, 255 }));

	Ref<Image> flat = make(2, 2, Image::FORMAT_RGBA8, { 128, 128, 255, 0, 128, 128, 255, 0, 128, 128, 255, 0, 128, 128, 255, 0 });
	flat->generate_mipmaps(true);
	data = to_ints(flat);
	EXPECT_EQ(std::vector<int>(data.end() - 4, data.end()), (std::vector<int>{ 128, 128, 255, 0 }));

	Ref<Image> nan = Image::create_empty(2, 1, false, Image::FORMAT_RGBF);
	nan->set_pixel(0, 0, Color(std::numeric_limits<float>::quiet_NaN(), 0, 0));
	nan->set_pixel(1, 0, Color(1, 1, 1));
	nan->generate_mipmaps(true);
	EXPECT_EQ(nan->get_mipmap_image(1)->get_pixel(0, 0), Color(0.5, 0.5, 0.5, 1));
}

TEST_F(ImagePixelTest, MipmapRefusalsAndCoverage) {
	Ref<Image> dxt = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	EXPECT_EQ(dxt->generate_mipmaps(), ERR_UNAVAILABLE);
	std::vector<math_test::Report> reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Condition \"is_compressed()\" is true. Returning: ERR_UNAVAILABLE");
	EXPECT_EQ(reports[0].detail, "Cannot generate mipmaps from compressed image formats.");
	Ref<Image> empty;
	empty.instantiate();
	EXPECT_EQ(empty->generate_mipmaps(), ERR_UNCONFIGURED);
	reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Condition \"width == 0 || height == 0\" is true. Returning: ERR_UNCONFIGURED");
	EXPECT_EQ(reports[0].detail, "Cannot generate mipmaps with width or height equal to 0.");

	// Without alpha the coverage is 1 everywhere and nothing changes.
	Ref<Image> rgb = make(2, 2, Image::FORMAT_RGB8, { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120 });
	Ref<Image> plain = make(2, 2, Image::FORMAT_RGB8, { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120 });
	rgb->generate_mipmaps(false, true);
	plain->generate_mipmaps();
	EXPECT_EQ(to_ints(rgb), to_ints(plain));

	// A thin opaque line: smaller levels get their alpha scaled up.
	std::vector<uint8_t> line(8 * 8 * 4, 0);
	for (int x = 0; x < 8; x++) {
		line[(3 * 8 + x) * 4 + 3] = 255;
	}
	Ref<Image> thin = make(8, 8, Image::FORMAT_RGBA8, line);
	Ref<Image> unscaled = make(8, 8, Image::FORMAT_RGBA8, line);
	thin->generate_mipmaps(false, true);
	unscaled->generate_mipmaps();
	const Color a = thin->get_mipmap_image(1)->get_pixel(0, 1);
	const Color b = unscaled->get_mipmap_image(1)->get_pixel(0, 1);
	EXPECT_GT(a.a, b.a);
	EXPECT_TRUE(take_reports().empty());
}

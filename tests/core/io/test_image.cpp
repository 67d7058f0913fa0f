#include "core/io/image.h"

#include "../math/math_test_support.h"

#include <cmath>
#include <vector>

class ImageTest : public math_test::ReportTest {
protected:
	// One report with this condition text and message.
	void expect_report(const char *p_message, const char *p_detail) {
		const std::vector<math_test::Report> reports = take_reports();
		ASSERT_EQ(reports.size(), 1u);
		EXPECT_EQ(reports[0].message, p_message);
		EXPECT_EQ(reports[0].detail, p_detail);
	}
	void expect_no_report() {
		EXPECT_TRUE(take_reports().empty());
	}
};

namespace {

Vector<uint8_t> bytes(std::initializer_list<uint8_t> p_values) {
	Vector<uint8_t> v;
	for (uint8_t b : p_values) {
		v.push_back(b);
	}
	return v;
}

std::vector<int> to_ints(const Vector<uint8_t> &p_data) {
	return std::vector<int>(p_data.ptr(), p_data.ptr() + p_data.size());
}

} // namespace

TEST_F(ImageTest, FormatTable) {
	EXPECT_EQ(Image::get_format_name(Image::FORMAT_L8), "Lum8");
	EXPECT_EQ(Image::get_format_name(Image::FORMAT_RGB565), "RGBA5551");
	EXPECT_EQ(Image::get_format_name(Image::FORMAT_DXT1), "DXT1 RGB8");
	EXPECT_EQ(Image::get_format_name(Image::FORMAT_DXT5_RA_AS_RG), "FORMAT_DXT5_RA_AS_RG");
	EXPECT_EQ(Image::get_format_name(Image::FORMAT_RGBA16I), "RGBA16Int");
	EXPECT_EQ(Image::get_format_name(Image::FORMAT_ASTC_6x6_HDR), "ASTC_6x6_HDR");
	expect_no_report();
	EXPECT_EQ(Image::get_format_name(Image::FORMAT_MAX), "");
	expect_report("Index p_format = 49 is out of bounds (FORMAT_MAX = 49).", "");

	int compressed = 0;
	for (int f = 0; f < Image::FORMAT_MAX; f++) {
		const bool c = Image::is_format_compressed(Image::Format(f));
		compressed += c;
		EXPECT_EQ(c, Image::get_format_block_size(Image::Format(f)) > 1) << f;
	}
	EXPECT_EQ(compressed, 24);
	EXPECT_EQ(Image::get_format_pixel_size(Image::FORMAT_RGBAF), 16);
	EXPECT_EQ(Image::get_format_pixel_size(Image::Format(-1)), 0);
}

TEST_F(ImageTest, ChainSizesAndOffsets) {
	// 5x3 RGBA8: 60 + 8 + 4 bytes.
	Ref<Image> img = Image::create_empty(5, 3, true, Image::FORMAT_RGBA8);
	EXPECT_EQ(img->get_data_size(), 72);
	EXPECT_EQ(img->get_mipmap_count(), 2);
	EXPECT_EQ(img->get_mipmap_offset(1), 60);
	EXPECT_EQ(img->get_mipmap_offset(2), 68);
	expect_no_report();
	EXPECT_EQ(img->get_mipmap_offset(3), -1);
	expect_report("Index p_mipmap = 3 is out of bounds (get_mipmap_count() + 1 = 3).", "");

	// 8x8 DXT1: 32 + 8 + 8 + 8, the small levels rounded up to one block.
	int count = 0;
	EXPECT_EQ(Image::get_image_data_size(8, 8, Image::FORMAT_DXT1, count), 56);
	EXPECT_EQ(count, 3);
	Vector<uint8_t> blocks;
	blocks.resize(56);
	Ref<Image> dxt = Image::create_from_data(8, 8, true, Image::FORMAT_DXT1, blocks);
	int64_t offset, size;
	int w, h;
	dxt->get_mipmap_level_layout(2, offset, size, w, h);
	EXPECT_EQ(offset, 40);
	EXPECT_EQ(size, 8);
	EXPECT_EQ(w, 4); // reported no smaller than a block
	EXPECT_EQ(h, 4);

	EXPECT_EQ(Image::get_image_data_size(10, 10, Image::FORMAT_ASTC_6x6, false), 64);
	EXPECT_EQ(Image::get_image_data_size(10, 10, Image::FORMAT_ASTC_8x8, false), 64);
	int rw = 0, rh = 0;
	EXPECT_EQ(Image::get_image_data_size(4, 4, Image::FORMAT_RGBA8, count, 0, &rw, &rh), 64);
	EXPECT_EQ(count, 0);
	EXPECT_EQ(rw, 2);
	EXPECT_EQ(rh, 2);

	Ref<Image> one = Image::create_empty(1, 1, true, Image::FORMAT_RGB8);
	EXPECT_EQ(one->get_mipmap_count(), 0);
	EXPECT_EQ(one->get_data_size(), 3);
	EXPECT_EQ(Image::create_empty(64, 8, false, Image::FORMAT_L8)->get_mipmap_count(), 0);

	EXPECT_TRUE(img->get_mipmap_image(3).is_null());
	expect_report("Index p_level = 3 is out of bounds (get_mipmap_count() + 1 = 3).", "");
}

TEST_F(ImageTest, SetupChecks) {
	struct Case {
		int width, height, format;
		const char *message;
		const char *detail;
	} cases[] = {
		{ 0, 4, 5, "Condition \"p_width <= 0\" is true.", "The Image width specified (0 pixels) must be greater than 0 pixels." },
		{ 4, -2, 5, "Condition \"p_height <= 0\" is true.", "The Image height specified (-2 pixels) must be greater than 0 pixels." },
		{ 16777217, 1, 0, "Condition \"p_width > MAX_WIDTH\" is true.", "The Image width specified (16777217 pixels) cannot be greater than 16777216 pixels." },
		{ 1, 16777217, 0, "Condition \"p_height > MAX_HEIGHT\" is true.", "The Image height specified (16777217 pixels) cannot be greater than 16777216 pixels." },
		{ 16384, 16385, 0, "Condition \"p_width * p_height > MAX_PIXELS\" is true.", "Too many pixels for Image. Maximum is 16777216x16777216 = 268435456 pixels." },
		{ 16777216, 16777216, 0, "Condition \"p_width * p_height > MAX_PIXELS\" is true.", "Too many pixels for Image. Maximum is 16777216x16777216 = 268435456 pixels." },
		{ 4, 4, -1, "Index p_format = -1 is out of bounds (FORMAT_MAX = 49).", "The Image format specified (-1) is out of range. See Image's Format enum." },
		{ 4, 4, 49, "Index p_format = 49 is out of bounds (FORMAT_MAX = 49).", "The Image format specified (49) is out of range. See Image's Format enum." },
	};
	Ref<Image> img = Image::create_empty(2, 2, false, Image::FORMAT_R8);
	for (const Case &c : cases) {
		img->initialize_data(c.width, c.height, false, Image::Format(c.format));
		expect_report(c.message, c.detail);
		EXPECT_EQ(img->get_width(), 2);
		EXPECT_EQ(img->get_format(), Image::FORMAT_R8);
		EXPECT_EQ(img->get_data_size(), 4);
	}

	img->initialize_data(4, 4, true, Image::FORMAT_RGBA8, bytes({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
	expect_report("Method/function failed.", "Expected Image data size of 4x4x4 (RGBA8 with 2 mipmaps) = 84 bytes, got 10 bytes instead.");
	img->initialize_data(2, 2, true, Image::FORMAT_L8, bytes({ 1 }));
	expect_report("Method/function failed.", "Expected Image data size of 2x2x1 (Lum8 with 1 mipmap) = 5 bytes, got 1 bytes instead.");
	img->initialize_data(2, 1, false, Image::FORMAT_L8, bytes({ 1 }));
	expect_report("Method/function failed.", "Expected Image data size of 2x1x1 (Lum8 without mipmaps) = 2 bytes, got 1 bytes instead.");
	EXPECT_EQ(img->get_width(), 2);

	// The given bytes are shared, not copied.
	Vector<uint8_t> shared = bytes({ 9, 8, 7, 6 });
	img->initialize_data(2, 2, false, Image::FORMAT_L8, shared);
	EXPECT_EQ(img->get_data().ptr(), shared.ptr());
	EXPECT_TRUE(img->is_empty() == false);
}

TEST_F(ImageTest, DataDictionaryRoundTrip) {
	Ref<Image> img = Image::create_from_data(2, 1, false, Image::FORMAT_RGB565, bytes({ 1, 2, 3, 4 }));
	Dictionary d = img->_get_data();
	Array keys = d.keys();
	ASSERT_EQ(keys.size(), 5);
	EXPECT_EQ(String(keys[0]), "width");
	EXPECT_EQ(String(keys[2]), "format");
	EXPECT_EQ(String(keys[4]), "data");
	EXPECT_EQ(String(d["format"]), "RGBA5551");

	Ref<Image> back;
	back.instantiate();
	back->_set_data(d);
	EXPECT_EQ(back->get_format(), Image::FORMAT_RGB565);
	EXPECT_EQ(to_ints(back->get_data()), (std::vector<int>{ 1, 2, 3, 4 }));
	expect_no_report();

	Dictionary missing = d.duplicate();
	missing.erase("mipmaps");
	back->_set_data(missing);
	expect_report("Condition \"!p_data.has(\"mipmaps\")\" is true.", "");

	Dictionary numeric = d.duplicate();
	numeric["format"] = 7; // a number never matches a display name
	back->_set_data(numeric);
	expect_report("Condition \"ddformat == FORMAT_MAX\" is true.", "");

	Dictionary wrong_size = d.duplicate();
	wrong_size["width"] = 3;
	back->_set_data(wrong_size);
	take_reports();
	EXPECT_EQ(back->get_width(), 2); // unchanged after every refusal
}

TEST_F(ImageTest, CopiesShareUntilWritten) {
	Ref<Image> a = Image::create_from_data(1, 1, false, Image::FORMAT_RGBA8, bytes({ 10, 20, 30, 40 }));
	Ref<Image> b;
	b.instantiate();
	b->copy_from(a);
	b->set_pixel(0, 0, Color(1, 1, 1, 1));
	EXPECT_EQ(to_ints(a->get_data()), (std::vector<int>{ 10, 20, 30, 40 }));
	EXPECT_EQ(to_ints(b->get_data()), (std::vector<int>{ 255, 255, 255, 255 }));

	b->copy_from(Ref<Image>());
	expect_report("Condition \"p_image.is_null()\" is true.", "Cannot copy image internals: invalid Image object.");

	a->convert_ra_rgba8_to_rg();
	EXPECT_EQ(to_ints(a->get_data()), (std::vector<int>{ 10, 40, 0, 255 }));
	Ref<Image> l8 = Image::create_empty(1, 1, false, Image::FORMAT_L8);
	l8->convert_ra_rgba8_to_rg();
	expect_report("Condition \"format != FORMAT_RGBA8\" is true.", "");
}

TEST_F(ImageTest, VolumeValidation) {
	Vector<Ref<Image>> slices;
	for (int i = 0; i < 4; i++) {
		slices.push_back(Image::create_empty(4, 4, false, Image::FORMAT_RGBA8));
	}
	EXPECT_EQ(Image::validate_volume(Image::FORMAT_RGBA8, 4, 4, 4, false, slices), Image::VOLUME_OK);
	EXPECT_EQ(Image::validate_volume(Image::FORMAT_RGBA8, 4, 4, 4, true, slices), Image::VOLUME_MISSING_IMAGES);
	EXPECT_EQ(Image::validate_volume(Image::FORMAT_RGB8, 4, 4, 4, false, slices), Image::VOLUME_FORMAT_MISMATCH);
	EXPECT_EQ(Image::validate_volume(Image::FORMAT_RGBA8, 8, 4, 4, false, slices), Image::VOLUME_SIZE_MISMATCH);
	Vector<Ref<Image>> extra = slices;
	extra.push_back(Image::create_empty(4, 4, false, Image::FORMAT_RGBA8));
	EXPECT_EQ(Image::validate_volume(Image::FORMAT_RGBA8, 4, 4, 4, false, extra), Image::VOLUME_TOO_MANY_IMAGES);
	Vector<Ref<Image>> with_null = slices;
	with_null.set(1, Ref<Image>());
	EXPECT_EQ(Image::validate_volume(Image::FORMAT_RGBA8, 4, 4, 4, false, with_null), Image::VOLUME_EMPTY_IMAGE);
	// A full chain: 4 slices of 4x4, 2 of 2x2, 1 of 1x1.
	Vector<Ref<Image>> chain = slices;
	chain.push_back(Image::create_empty(2, 2, false, Image::FORMAT_RGBA8));
	chain.push_back(Image::create_empty(2, 2, false, Image::FORMAT_RGBA8));
	chain.push_back(Image::create_empty(1, 1, false, Image::FORMAT_RGBA8));
	EXPECT_EQ(Image::validate_volume(Image::FORMAT_RGBA8, 4, 4, 4, true, chain), Image::VOLUME_OK);
	EXPECT_EQ(Image::get_volume_validation_text(Image::VOLUME_HAS_MIPMAPS), "Image has included mipmaps");
	EXPECT_EQ(Image::get_volume_validation_text(Image::VOLUME_OK), "");
}

TEST_F(ImageTest, DuplicateSharesTheBuffer) {
	Ref<Image> a = Image::create_from_data(1, 1, false, Image::FORMAT_RGB8, bytes({ 1, 2, 3 }));
	Ref<Image> b = a->duplicate(true);
	ASSERT_TRUE(b.is_valid());
	EXPECT_EQ(b->get_data().ptr(), a->get_data().ptr());
	b->set_pixel(0, 0, Color(0, 0, 0));
	EXPECT_EQ(to_ints(a->get_data()), (std::vector<int>{ 1, 2, 3 }));
}

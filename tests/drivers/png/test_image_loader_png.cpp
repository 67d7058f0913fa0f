#include "core/io/file_access_memory.h"
#include "core/io/image_loader.h"
#include "drivers/png/image_loader_png.h"
#include "drivers/png/png_driver_common.h"

#include "../../core/math/math_test_support.h"

#include <png.h>
#include <zlib.h>

#include <vector>

class PNGTest : public math_test::ReportTest {};

// PNG bytes written by libpng itself from 8- or 16-bit samples.
std::vector<uint8_t> encode_png(int p_width, int p_height, uint32_t p_format, const void *p_pixels) {
	png_image img = {};
	img.version = PNG_IMAGE_VERSION;
	img.width = p_width;
	img.height = p_height;
	img.format = p_format;
	png_alloc_size_t size = 0;
	EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, p_pixels, 0, nullptr));
	std::vector<uint8_t> out(size);
	EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, p_pixels, 0, nullptr));
	out.resize(size);
	return out;
}

void put_u32_be(std::vector<uint8_t> &p_out, uint32_t p_value) {
	for (int i = 3; i >= 0; i--) {
		p_out.push_back(uint8_t(p_value >> (8 * i)));
	}
}

// A PNG signature, a valid IHDR chunk and the start of the pixel data:
// enough for libpng to report the size, nothing to decode.
std::vector<uint8_t> header_only_png(uint32_t p_width, uint32_t p_height) {
	std::vector<uint8_t> out = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
	put_u32_be(out, 13);
	const size_t type_at = out.size();
	out.insert(out.end(), { 'I', 'H', 'D', 'R' });
	put_u32_be(out, p_width);
	put_u32_be(out, p_height);
	out.insert(out.end(), { 8, 6, 0, 0, 0 }); // 8-bit RGBA
	put_u32_be(out, uint32_t(crc32(0, out.data() + type_at, 17)));
	// An IDAT chunk starts the pixel data, which is never reached.
	put_u32_be(out, 2);
	const size_t idat_at = out.size();
	out.insert(out.end(), { 'I', 'D', 'A', 'T', 0x78, 0x9C });
	put_u32_be(out, uint32_t(crc32(0, out.data() + idat_at, 6)));
	return out;
}

std::vector<int> to_ints(const Ref<Image> &p_image) {
	const Vector<uint8_t> d = p_image->get_data();
	return std::vector<int>(d.ptr(), d.ptr() + d.size());
}

Ref<FileAccess> memory_file(const std::vector<uint8_t> &p_bytes) {
	Ref<FileAccessMemory> f;
	f.instantiate();
	f->open_custom(p_bytes.data(), p_bytes.size());
	return f;
}

// A loader for tests: records its calls, reads two bytes, answers p_result.
class RecordingLoader : public ImageFormatLoader {
public:
	String extension;
	Error result = OK;
	std::vector<uint64_t> *positions = nullptr;

	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t, float) override {
		positions->push_back(p_file->get_position());
		uint8_t skip[2];
		p_file->get_buffer(skip, 2);
		return result;
	}
	void get_recognized_extensions(List<String> *p_extensions) const override { p_extensions->push_back(extension); }
};

namespace {

Ref<RecordingLoader> recording_loader(const char *p_extension, Error p_result, std::vector<uint64_t> *p_positions) {
	Ref<RecordingLoader> l;
	l.instantiate();
	l->extension = p_extension;
	l->result = p_result;
	l->positions = p_positions;
	return l;
}

} // namespace

TEST_F(PNGTest, DecodesTheFourLayouts) {
	const uint8_t rgba[] = { 255, 0, 0, 255, 0, 255, 0, 128 };
	const std::vector<uint8_t> png = encode_png(2, 1, PNG_FORMAT_RGBA, rgba);
	Ref<Image> img;
	img.instantiate();
	ASSERT_EQ(PNGDriverCommon::png_to_image(png.data(), png.size(), false, img), OK);
	EXPECT_EQ(img->get_format(), Image::FORMAT_RGBA8);
	EXPECT_EQ(to_ints(img), (std::vector<int>{ 255, 0, 0, 255, 0, 255, 0, 128 }));
	EXPECT_FALSE(img->has_mipmaps());

	const uint8_t grey[] = { 7, 9 };
	const std::vector<uint8_t> l8 = encode_png(1, 2, PNG_FORMAT_GRAY, grey);
	ASSERT_EQ(PNGDriverCommon::png_to_image(l8.data(), l8.size(), false, img), OK);
	EXPECT_EQ(img->get_format(), Image::FORMAT_L8);
	EXPECT_EQ(img->get_size(), Vector2i(1, 2));

	const uint8_t ga[] = { 7, 9 };
	const std::vector<uint8_t> la8 = encode_png(1, 1, PNG_FORMAT_GA, ga);
	ASSERT_EQ(PNGDriverCommon::png_to_image(la8.data(), la8.size(), false, img), OK);
	EXPECT_EQ(img->get_format(), Image::FORMAT_LA8);
	EXPECT_EQ(to_ints(img), (std::vector<int>{ 7, 9 }));

	// 16-bit samples come back at 8 bits per channel.
	const uint16_t rgb16[] = { 65535, 0, 65535 };
	const std::vector<uint8_t> wide = encode_png(1, 1, PNG_FORMAT_RGB | PNG_FORMAT_FLAG_LINEAR, rgb16);
	ASSERT_EQ(PNGDriverCommon::png_to_image(wide.data(), wide.size(), true, img), OK);
	EXPECT_EQ(img->get_format(), Image::FORMAT_RGB8);
	EXPECT_EQ(to_ints(img), (std::vector<int>{ 255, 0, 255 }));
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(PNGTest, RefusesBadData) {
	const uint8_t junk[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
	Ref<Image> img;
	img.instantiate();
	EXPECT_EQ(PNGDriverCommon::png_to_image(junk, sizeof(junk), false, img), ERR_FILE_CORRUPT);
	std::vector<math_test::Report> reports = take_reports();
	ASSERT_FALSE(reports.empty());
	EXPECT_EQ(reports.back().message, "Condition \"!success\" is true. Returning: ERR_FILE_CORRUPT");

	// A header claiming 20000x20000 pixels is refused before any allocation.
	const std::vector<uint8_t> huge = header_only_png(20000, 20000);
	EXPECT_EQ(PNGDriverCommon::png_to_image(huge.data(), huge.size(), false, img), ERR_FILE_CORRUPT);
	reports = take_reports();
	ASSERT_FALSE(reports.empty());
	EXPECT_EQ(reports.back().detail, "PNG image of 20000x20000 pixels exceeds the image size limits.");
	EXPECT_TRUE(img->is_empty());

	const uint8_t short_tag[] = { 'P', 'N', 'G' };
	EXPECT_TRUE(ImageLoaderPNG::unpack_mem_png(short_tag, 3).is_null());
	reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Condition \"p_size < 4\" is true. Returning: Ref<Image>()");
	const uint8_t wrong_tag[] = { 'P', 'N', 'G', '_', 0 };
	EXPECT_TRUE(ImageLoaderPNG::unpack_mem_png(wrong_tag, 5).is_null());
	reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Condition \"p_png[0] != 'P' || p_png[1] != 'N' || p_png[2] != 'G' || p_png[3] != ' '\" is true. Returning: Ref<Image>()");
}

TEST_F(PNGTest, MemoryHooks) {
	const uint8_t rgb[] = { 1, 2, 3 };
	std::vector<uint8_t> tagged = { 'P', 'N', 'G', ' ' };
	const std::vector<uint8_t> png = encode_png(1, 1, PNG_FORMAT_RGB, rgb);
	tagged.insert(tagged.end(), png.begin(), png.end());

	Ref<ImageLoaderPNG> loader;
	loader.instantiate(); // installs the hooks
	ASSERT_NE(Image::_png_mem_loader_func, nullptr);
	Ref<Image> decoded = memnew(Image(png.data(), int(png.size())));
	EXPECT_EQ(to_ints(decoded), (std::vector<int>{ 1, 2, 3 }));
	Vector<uint8_t> v;
	for (uint8_t b : tagged) {
		v.push_back(b);
	}
	EXPECT_EQ(to_ints(Image::_png_unpacker_func(v)), (std::vector<int>{ 1, 2, 3 }));

	// Through the registry with a file in memory.
	ImageLoader::add_image_format_loader(loader);
	Ref<Image> img;
	img.instantiate();
	EXPECT_EQ(ImageLoader::load_image("res://icon.PNG", img, memory_file(png)), OK);
	EXPECT_EQ(to_ints(img), (std::vector<int>{ 1, 2, 3 }));
	ImageLoader::remove_image_format_loader(loader);
	EXPECT_EQ(ImageLoader::get_loader_count(), 0);
	EXPECT_TRUE(take_reports().empty());
}

// A wrapper such as a ".image" file hands the loader its file past its own
// header: the PNG runs from there to the end, and the bytes before are not
// part of it. A file holding nothing more gives libpng's refusal.
TEST_F(PNGTest, LoaderReadsFromTheFilePositionToTheEnd) {
	const uint8_t rgb[] = { 4, 5, 6 };
	const std::vector<uint8_t> png = encode_png(1, 1, PNG_FORMAT_RGB, rgb);
	std::vector<uint8_t> wrapped = { 'K', 'X', 'I', 'M', 3, 0, 0, 0, 'p', 'n', 'g' };
	wrapped.insert(wrapped.end(), png.begin(), png.end());
	Ref<ImageLoaderPNG> loader;
	loader.instantiate();
	Ref<Image> img;
	img.instantiate();
	Ref<FileAccess> f = memory_file(wrapped);
	f->seek(11);
	EXPECT_EQ(loader->load_image(img, f, ImageFormatLoader::FLAG_NONE, 1.0), OK);
	EXPECT_EQ(to_ints(img), (std::vector<int>{ 4, 5, 6 }));
	// Asking for the whole length from there reads short, which the memory
	// file reports.
	std::vector<math_test::Report> reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Reading less data than requested");
	EXPECT_EQ(reports[0].type, ERROR_TYPE_WARNING);

	f->seek(wrapped.size());
	EXPECT_EQ(loader->load_image(img, f, ImageFormatLoader::FLAG_NONE, 1.0), ERR_FILE_CORRUPT);
	reports = take_reports();
	ASSERT_FALSE(reports.empty());
	EXPECT_EQ(reports.back().message, "Condition \"!success\" is true. Returning: ERR_FILE_CORRUPT");
}

TEST_F(PNGTest, RegistryOrderAndFallback) {
	std::vector<uint64_t> first_calls, second_calls, other_calls;
	Ref<RecordingLoader> first = recording_loader("dat", ERR_FILE_UNRECOGNIZED, &first_calls);
	Ref<RecordingLoader> second = recording_loader("DAT", OK, &second_calls);
	Ref<RecordingLoader> other = recording_loader("xyz", OK, &other_calls);
	ImageLoader::add_image_format_loader(other);
	ImageLoader::add_image_format_loader(first);
	ImageLoader::add_image_format_loader(second);

	const std::vector<uint8_t> bytes = { 1, 2, 3, 4, 5, 6 };
	Ref<FileAccess> f = memory_file(bytes);
	f->seek(1);
	Ref<Image> img;
	img.instantiate();
	EXPECT_EQ(ImageLoader::load_image("res://a.dat", img, f), OK);
	// The fallback starts where the file stood, not where the first loader left it.
	EXPECT_EQ(first_calls, (std::vector<uint64_t>{ 1 }));
	EXPECT_EQ(second_calls, (std::vector<uint64_t>{ 1 }));
	EXPECT_TRUE(other_calls.empty());
	std::vector<math_test::Report> reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Error loading image: 'res://a.dat'.");

	// Another error stops the walk; no recognising loader is silent.
	first->result = ERR_FILE_CORRUPT;
	EXPECT_EQ(ImageLoader::load_image("res://a.dat", img, memory_file(bytes)), ERR_FILE_CORRUPT);
	EXPECT_EQ(second_calls.size(), 1u);
	EXPECT_EQ(take_reports().size(), 1u);
	EXPECT_EQ(ImageLoader::load_image("res://noext", img, memory_file(bytes)), ERR_FILE_UNRECOGNIZED);
	EXPECT_TRUE(take_reports().empty());

	EXPECT_EQ(ImageLoader::load_image("res://a.dat", Ref<Image>()), ERR_INVALID_PARAMETER);
	reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].detail, "Can't load an image: invalid Image object.");

	// Null loaders are refused; one removal takes only the first entry.
	ImageLoader::add_image_format_loader(Ref<ImageFormatLoader>());
	EXPECT_EQ(take_reports().size(), 1u);
	ImageLoader::add_image_format_loader(other);
	ImageLoader::remove_image_format_loader(other);
	EXPECT_EQ(ImageLoader::get_loader_count(), 3);
	EXPECT_EQ(ImageLoader::get_loader(2), Ref<ImageFormatLoader>(other));
	ImageLoader::cleanup();
	EXPECT_EQ(ImageLoader::get_loader_count(), 0);
}

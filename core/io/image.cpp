#include "core/io/image.h"
#include <algorithm>

#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/string/ustring.h"

// Image data model: the format table, chain sizes and layout, set-up, the
// "data" dictionary, copies and volume validation.

Image::ImageMemLoadFunc Image::_png_mem_loader_func = nullptr;
Image::ImageMemLoadFunc Image::_jpg_mem_loader_func = nullptr;
Image::ImageMemLoadFunc Image::_webp_mem_loader_func = nullptr;
Image::ImageMemLoadFunc Image::_tga_mem_loader_func = nullptr;
Image::ImageMemLoadFunc Image::_bmp_mem_loader_func = nullptr;
Image::ImageMemLoadFunc Image::_ktx_mem_loader_func = nullptr;
Image::ImageMemLoadFunc Image::_dds_mem_loader_func = nullptr;
Image::ImageMemLoadFunc Image::_exr_mem_loader_func = nullptr;
Image::ScalableImageMemLoadFunc Image::_svg_scalable_mem_loader_func = nullptr;
Image::SavePNGFunc Image::_png_save_func = nullptr;
Image::SaveJPGFunc Image::_jpg_save_func = nullptr;
Image::SaveWebPFunc Image::_webp_save_func = nullptr;
Image::SavePNGBufferFunc Image::_png_buffer_save_func = nullptr;
Image::SaveJPGBufferFunc Image::_jpg_buffer_save_func = nullptr;
Image::SaveWebPBufferFunc Image::_webp_buffer_save_func = nullptr;
Image::UnpackVectorFunc Image::_png_unpacker_func = nullptr;
Image::UnpackVectorFunc Image::_webp_unpacker_func = nullptr;
Image::UnpackMemFunc Image::_basis_universal_unpacker_func = nullptr;
Image::ImageInPlaceFunc Image::_image_decompress_bc_func = nullptr;
Image::ImageInPlaceFunc Image::_image_decompress_bptc_func = nullptr;
Image::ImageInPlaceFunc Image::_image_decompress_etc1_func = nullptr;
Image::ImageInPlaceFunc Image::_image_decompress_etc2_func = nullptr;
Image::ImageInPlaceFunc Image::_image_decompress_astc_func = nullptr;

namespace {

// How a block-rounded pixel count turns into bytes.
enum SizeRule : uint8_t {
	SIZE_X1,
	SIZE_DIV2,
	SIZE_DIV4,
	SIZE_X4_DIV9,
};

struct FormatInfo {
	const char *name;
	uint8_t pixel_size;
	uint8_t block_side;
	SizeRule rule;
};

// Indexed by Image::Format. The display names are stored in resource files
// and must stay exactly as they are, irregular entries included.
constexpr FormatInfo format_table[Image::FORMAT_MAX] = {
	{ "Lum8", 1, 1, SIZE_X1 },
	{ "LumAlpha8", 2, 1, SIZE_X1 },
	{ "Red8", 1, 1, SIZE_X1 },
	{ "RedGreen", 2, 1, SIZE_X1 },
	{ "RGB8", 3, 1, SIZE_X1 },
	{ "RGBA8", 4, 1, SIZE_X1 },
	{ "RGBA4444", 2, 1, SIZE_X1 },
	{ "RGBA5551", 2, 1, SIZE_X1 },
	{ "RFloat", 4, 1, SIZE_X1 },
	{ "RGFloat", 8, 1, SIZE_X1 },
	{ "RGBFloat", 12, 1, SIZE_X1 },
	{ "RGBAFloat", 16, 1, SIZE_X1 },
	{ "RHalf", 2, 1, SIZE_X1 },
	{ "RGHalf", 4, 1, SIZE_X1 },
	{ "RGBHalf", 6, 1, SIZE_X1 },
	{ "RGBAHalf", 8, 1, SIZE_X1 },
	{ "RGBE9995", 4, 1, SIZE_X1 },
	{ "DXT1 RGB8", 1, 4, SIZE_DIV2 },
	{ "DXT3 RGBA8", 1, 4, SIZE_X1 },
	{ "DXT5 RGBA8", 1, 4, SIZE_X1 },
	{ "RGTC Red8", 1, 4, SIZE_DIV2 },
	{ "RGTC RedGreen8", 1, 4, SIZE_X1 },
	{ "BPTC_RGBA", 1, 4, SIZE_X1 },
	{ "BPTC_RGBF", 1, 4, SIZE_X1 },
	{ "BPTC_RGBFU", 1, 4, SIZE_X1 },
	{ "ETC", 1, 4, SIZE_DIV2 },
	{ "ETC2_R11", 1, 4, SIZE_DIV2 },
	{ "ETC2_R11S", 1, 4, SIZE_DIV2 },
	{ "ETC2_RG11", 1, 4, SIZE_X1 },
	{ "ETC2_RG11S", 1, 4, SIZE_X1 },
	{ "ETC2_RGB8", 1, 4, SIZE_DIV2 },
	{ "ETC2_RGBA8", 1, 4, SIZE_X1 },
	{ "ETC2_RGB8A1", 1, 4, SIZE_DIV2 },
	{ "ETC2_RA_AS_RG", 1, 4, SIZE_X1 },
	{ "FORMAT_DXT5_RA_AS_RG", 1, 4, SIZE_X1 },
	{ "ASTC_4x4", 1, 4, SIZE_X1 },
	{ "ASTC_4x4_HDR", 1, 4, SIZE_X1 },
	{ "ASTC_8x8", 1, 8, SIZE_DIV4 },
	{ "ASTC_8x8_HDR", 1, 8, SIZE_DIV4 },
	{ "R16", 2, 1, SIZE_X1 },
	{ "RG16", 4, 1, SIZE_X1 },
	{ "RGB16", 6, 1, SIZE_X1 },
	{ "RGBA16", 8, 1, SIZE_X1 },
	{ "R16Int", 2, 1, SIZE_X1 },
	{ "RG16Int", 4, 1, SIZE_X1 },
	{ "RGB16Int", 6, 1, SIZE_X1 },
	{ "RGBA16Int", 8, 1, SIZE_X1 },
	{ "ASTC_6x6", 1, 6, SIZE_X4_DIV9 },
	{ "ASTC_6x6_HDR", 1, 6, SIZE_X4_DIV9 },
};

bool format_in_range(Image::Format p_format) {
	return uint32_t(p_format) < uint32_t(Image::FORMAT_MAX);
}

// Bytes of one level of w by h pixels: dimensions rounded up to whole
// blocks, then the format's size rule. Out-of-range formats give 0.
int64_t level_size(int p_width, int p_height, Image::Format p_format) {
	if (!format_in_range(p_format)) {
		return 0;
	}
	const FormatInfo &info = format_table[p_format];
	const int64_t b = info.block_side;
	const int64_t bw = (int64_t(p_width) + b - 1) / b * b;
	const int64_t bh = (int64_t(p_height) + b - 1) / b * b;
	const int64_t s = bw * bh * info.pixel_size;
	switch (info.rule) {
		case SIZE_DIV2:
			return s / 2;
		case SIZE_DIV4:
			return s / 4;
		case SIZE_X4_DIV9:
			return s * 4 / 9;
		default:
			return s;
	}
}

// Offset of level p_level and its dimensions, with every halving kept at no
// less than one block (the layout query's rule).
int64_t block_floor_offset(int p_width, int p_height, Image::Format p_format, int p_level, int *r_width = nullptr, int *r_height = nullptr) {
	const int b = Image::get_format_block_size(p_format);
	int w = p_width;
	int h = p_height;
	int64_t offset = 0;
	for (int i = 0; i < p_level; i++) {
		offset += level_size(w, h, p_format);
		w = std::max(b, w >> 1);
		h = std::max(b, h >> 1);
	}
	if (r_width) {
		*r_width = w;
	}
	if (r_height) {
		*r_height = h;
	}
	return offset;
}

} // namespace

int Image::get_format_pixel_size(Format p_format) {
	return format_in_range(p_format) ? format_table[p_format].pixel_size : 0;
}

int Image::get_format_block_size(Format p_format) {
	return format_in_range(p_format) ? format_table[p_format].block_side : 1;
}

bool Image::is_format_compressed(Format p_format) {
	return (p_format >= FORMAT_DXT1 && p_format <= FORMAT_ASTC_8x8_HDR) || p_format == FORMAT_ASTC_6x6 || p_format == FORMAT_ASTC_6x6_HDR;
}

String Image::get_format_name(Format p_format) {
	ERR_FAIL_INDEX_V(p_format, FORMAT_MAX, String());
	return String(format_table[p_format].name);
}

int64_t Image::get_image_data_size(int p_width, int p_height, Format p_format, int &r_mipmap_count, int p_mipmaps_wanted, int *r_width, int *r_height) {
	int w = p_width;
	int h = p_height;
	int64_t total = 0;
	int count = 0;
	while (true) {
		total += level_size(w, h, p_format);
		if (p_mipmaps_wanted < 0 && w == 1 && h == 1) {
			break;
		}
		w = std::max(1, w >> 1);
		h = std::max(1, h >> 1);
		if (r_width) {
			*r_width = w;
		}
		if (r_height) {
			*r_height = h;
		}
		count++;
		if (p_mipmaps_wanted >= 0 && count == p_mipmaps_wanted + 1) {
			count = p_mipmaps_wanted;
			break;
		}
	}
	r_mipmap_count = count;
	return total;
}

int64_t Image::get_image_data_size(int p_width, int p_height, Format p_format, bool p_mipmaps) {
	int count;
	return get_image_data_size(p_width, p_height, p_format, count, p_mipmaps ? -1 : 0);
}

int Image::get_image_required_mipmaps(int p_width, int p_height, Format p_format) {
	int count = 0;
	get_image_data_size(p_width, p_height, p_format, count);
	return count;
}

// The six set-up checks shared by both forms of initialize_data. The
// arguments are widened so that the pixel count cannot overflow.
#define IMAGE_SETUP_CHECKS(m_width, m_height, m_format)                                                                                  \
	const int64_t p_width = (m_width);                                                                                                   \
	const int64_t p_height = (m_height);                                                                                                 \
	const Format p_format = (m_format);                                                                                                  \
	ERR_FAIL_COND_MSG(p_width <= 0, vformat("The Image width specified (%d pixels) must be greater than 0 pixels.", p_width));         \
	ERR_FAIL_COND_MSG(p_height <= 0, vformat("The Image height specified (%d pixels) must be greater than 0 pixels.", p_height));      \
	ERR_FAIL_COND_MSG(p_width > MAX_WIDTH, vformat("The Image width specified (%d pixels) cannot be greater than %d pixels.", p_width, int(MAX_WIDTH))); \
	ERR_FAIL_COND_MSG(p_height > MAX_HEIGHT, vformat("The Image height specified (%d pixels) cannot be greater than %d pixels.", p_height, int(MAX_HEIGHT))); \
	ERR_FAIL_COND_MSG(p_width * p_height > MAX_PIXELS, vformat("Too many pixels for Image. Maximum is %dx%d = %d pixels.", int(MAX_WIDTH), int(MAX_HEIGHT), int(MAX_PIXELS))); \
	ERR_FAIL_INDEX_MSG(p_format, FORMAT_MAX, vformat("The Image format specified (%d) is out of range. See Image's Format enum.", int(p_format)))

void Image::initialize_data(int p_w, int p_h, bool p_use_mipmaps, Format p_f) {
	IMAGE_SETUP_CHECKS(p_w, p_h, p_f);
	const int64_t size = get_image_data_size(int(p_width), int(p_height), p_format, p_use_mipmaps);
	Vector<uint8_t> new_data;
	ERR_FAIL_COND_MSG(new_data.resize_zeroed(size) != OK, "Cannot allocate the image buffer.");
	data = new_data;
	width = int(p_width);
	height = int(p_height);
	mipmaps = p_use_mipmaps;
	format = p_format;
}

void Image::initialize_data(int p_w, int p_h, bool p_use_mipmaps, Format p_f, const Vector<uint8_t> &p_data) {
	IMAGE_SETUP_CHECKS(p_w, p_h, p_f);
	int mipmap_count = 0;
	const int64_t size = get_image_data_size(int(p_width), int(p_height), p_format, mipmap_count, p_use_mipmaps ? -1 : 0);
	if (p_data.size() != size) {
		String description;
		if (!p_use_mipmaps) {
			description = "without mipmaps";
		} else if (mipmap_count == 1) {
			description = "with 1 mipmap";
		} else {
			description = vformat("with %d mipmaps", mipmap_count);
		}
		const String text = vformat("%dx%dx%d (%s)", p_width, p_height, get_format_pixel_size(p_format), get_format_name(p_format) + " " + description);
		ERR_FAIL_MSG(vformat("Expected Image data size of %s = %d bytes, got %d bytes instead.", text, size, p_data.size()));
	}
	height = int(p_height);
	width = int(p_width);
	format = p_format;
	data = p_data;
	mipmaps = p_use_mipmaps;
}

#undef IMAGE_SETUP_CHECKS

Ref<Image> Image::create_empty(int p_width, int p_height, bool p_use_mipmaps, Format p_format) {
	Ref<Image> image;
	image.instantiate();
	image->initialize_data(p_width, p_height, p_use_mipmaps, p_format);
	return image;
}

Ref<Image> Image::create_from_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data) {
	Ref<Image> image;
	image.instantiate();
	image->initialize_data(p_width, p_height, p_use_mipmaps, p_format, p_data);
	return image;
}

Image::Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format) {
	initialize_data(p_width, p_height, p_use_mipmaps, p_format);
}

Image::Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data) {
	initialize_data(p_width, p_height, p_use_mipmaps, p_format, p_data);
}

Image::Image(const uint8_t *p_mem_png_jpg, int p_len) {
	const ImageMemLoadFunc loaders[] = { _png_mem_loader_func, _jpg_mem_loader_func, _webp_mem_loader_func };
	for (ImageMemLoadFunc loader : loaders) {
		if (loader && data.is_empty()) {
			copy_internals_from(loader(p_mem_png_jpg, p_len));
		}
	}
}

// Mipmap chain layout ---------------------------------------------------------

int Image::get_mipmap_count() const {
	return mipmaps ? get_image_required_mipmaps(width, height, format) : 0;
}

int64_t Image::get_mipmap_offset(int p_mipmap) const {
	ERR_FAIL_INDEX_V(p_mipmap, get_mipmap_count() + 1, -1);
	return block_floor_offset(width, height, format, p_mipmap);
}

void Image::get_mipmap_level_layout(int p_level, int64_t &r_offset, int64_t &r_size, int &r_width, int &r_height) const {
	r_offset = 0;
	r_size = 0;
	r_width = 0;
	r_height = 0;
	ERR_FAIL_INDEX(p_level, get_mipmap_count() + 1);
	r_offset = block_floor_offset(width, height, format, p_level, &r_width, &r_height);
	r_size = block_floor_offset(width, height, format, p_level + 1) - r_offset;
}

Ref<Image> Image::get_mipmap_image(int p_level) const {
	ERR_FAIL_INDEX_V(p_level, get_mipmap_count() + 1, Ref<Image>());
	int64_t offset, size;
	int w, h;
	get_mipmap_level_layout(p_level, offset, size, w, h);
	Vector<uint8_t> level;
	level.resize(size);
	if (size > 0) {
		memcpy(level.ptrw(), data.ptr() + offset, size_t(size));
	}
	Ref<Image> image;
	image.instantiate();
	image->width = w;
	image->height = h;
	image->format = format;
	image->mipmaps = false;
	image->data = level;
	return image;
}

// Copies and fix-ups ------------------------------------------------------------

Ref<Resource> Image::_duplicate(const DuplicateParams &p_params) const {
	Ref<Image> copy;
	copy.instantiate();
	copy->format = format;
	copy->width = width;
	copy->height = height;
	copy->mipmaps = mipmaps;
	copy->data = data;
	return copy;
}

void Image::copy_internals_from(const Ref<Image> &p_image) {
	ERR_FAIL_COND_MSG(p_image.is_null(), "Cannot copy image internals: invalid Image object.");
	format = p_image->format;
	width = p_image->width;
	height = p_image->height;
	mipmaps = p_image->mipmaps;
	data = p_image->data;
}

void Image::convert_ra_rgba8_to_rg() {
	ERR_FAIL_COND(format != FORMAT_RGBA8);
	ERR_FAIL_COND(data.is_empty());
	uint8_t *w = data.ptrw();
	const int64_t pixels = data.size() / 4;
	for (int64_t i = 0; i < pixels; i++) {
		w[i * 4 + 1] = w[i * 4 + 3];
		w[i * 4 + 2] = 0;
		w[i * 4 + 3] = 255;
	}
}

// The "data" dictionary -----------------------------------------------------------

Dictionary Image::_get_data() const {
	Dictionary d;
	d["width"] = width;
	d["height"] = height;
	d["format"] = get_format_name(format);
	d["mipmaps"] = mipmaps;
	d["data"] = data;
	return d;
}

void Image::_set_data(const Dictionary &p_data) {
	ERR_FAIL_COND(!p_data.has("width"));
	ERR_FAIL_COND(!p_data.has("height"));
	ERR_FAIL_COND(!p_data.has("format"));
	ERR_FAIL_COND(!p_data.has("mipmaps"));
	ERR_FAIL_COND(!p_data.has("data"));

	const int dwidth = p_data["width"];
	const int dheight = p_data["height"];
	const String dformat = p_data["format"];
	const bool dmipmaps = p_data["mipmaps"];
	const Vector<uint8_t> ddata = p_data["data"];
	Format ddformat = FORMAT_MAX;
	for (int i = 0; i < FORMAT_MAX; i++) {
		if (dformat == format_table[i].name) {
			ddformat = Format(i);
			break;
		}
	}
	ERR_FAIL_COND(ddformat == FORMAT_MAX);
	initialize_data(dwidth, dheight, dmipmaps, ddformat, ddata);
}

// Volume validation ---------------------------------------------------------------

Image::VolumeValidation Image::validate_volume(Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps, const Vector<Ref<Image>> &p_images) {
	const int b = (p_format >= FORMAT_DXT1 && p_format < FORMAT_MAX) ? get_format_block_size(p_format) : 1;
	int w = p_width;
	int h = p_height;
	int d = p_depth;
	int64_t index = 0;
	while (true) {
		for (int i = 0; i < d; i++) {
			if (index >= p_images.size()) {
				return VOLUME_MISSING_IMAGES;
			}
			const Ref<Image> &image = p_images[index];
			index++;
			if (image.is_null() || image->is_empty()) {
				return VOLUME_EMPTY_IMAGE;
			}
			if (image->get_format() != p_format) {
				return VOLUME_FORMAT_MISMATCH;
			}
			if (std::max(b, w) != std::max(b, image->get_width()) || std::max(b, h) != std::max(b, image->get_height())) {
				return VOLUME_SIZE_MISMATCH;
			}
			if (image->has_mipmaps()) {
				return VOLUME_HAS_MIPMAPS;
			}
		}
		if (!p_mipmaps || (w <= 1 && h <= 1 && d <= 1)) {
			break;
		}
		w = std::max(1, w >> 1);
		h = std::max(1, h >> 1);
		d = std::max(1, d >> 1);
	}
	return index != p_images.size() ? VOLUME_TOO_MANY_IMAGES : VOLUME_OK;
}

String Image::get_volume_validation_text(VolumeValidation p_validation) {
	switch (p_validation) {
		case VOLUME_OK:
			return String();
		case VOLUME_EMPTY_IMAGE:
			return "Empty Image found";
		case VOLUME_MISSING_IMAGES:
			return "Missing Images";
		case VOLUME_TOO_MANY_IMAGES:
			return "Too many Images";
		case VOLUME_SIZE_MISMATCH:
			return "Image size mismatch";
		case VOLUME_FORMAT_MISMATCH:
			return "Image format mismatch";
		case VOLUME_HAS_MIPMAPS:
			return "Image has included mipmaps";
	}
	return String();
}

// Registration ----------------------------------------------------------------------

void Image::_bind_methods() {
	ClassDB::bind_method(D_METHOD("_set_data", "data"), &Image::_set_data);
	ClassDB::bind_method(D_METHOD("_get_data"), &Image::_get_data);
	ADD_PROPERTY(PropertyInfo(Variant::DICTIONARY, "data", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE), "_set_data", "_get_data");

	BIND_CONSTANT(MAX_WIDTH);
	BIND_CONSTANT(MAX_HEIGHT);
	BIND_ENUM_CONSTANT(Format, FORMAT_L8);
	BIND_ENUM_CONSTANT(Format, FORMAT_LA8);
	BIND_ENUM_CONSTANT(Format, FORMAT_R8);
	BIND_ENUM_CONSTANT(Format, FORMAT_RG8);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGB8);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGBA8);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGBA4444);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGB565);
	BIND_ENUM_CONSTANT(Format, FORMAT_RF);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGF);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGBF);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGBAF);
	BIND_ENUM_CONSTANT(Format, FORMAT_RH);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGH);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGBH);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGBAH);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGBE9995);
	BIND_ENUM_CONSTANT(Format, FORMAT_DXT1);
	BIND_ENUM_CONSTANT(Format, FORMAT_DXT3);
	BIND_ENUM_CONSTANT(Format, FORMAT_DXT5);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGTC_R);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGTC_RG);
	BIND_ENUM_CONSTANT(Format, FORMAT_BPTC_RGBA);
	BIND_ENUM_CONSTANT(Format, FORMAT_BPTC_RGBF);
	BIND_ENUM_CONSTANT(Format, FORMAT_BPTC_RGBFU);
	BIND_ENUM_CONSTANT(Format, FORMAT_ETC);
	BIND_ENUM_CONSTANT(Format, FORMAT_ETC2_R11);
	BIND_ENUM_CONSTANT(Format, FORMAT_ETC2_R11S);
	BIND_ENUM_CONSTANT(Format, FORMAT_ETC2_RG11);
	BIND_ENUM_CONSTANT(Format, FORMAT_ETC2_RG11S);
	BIND_ENUM_CONSTANT(Format, FORMAT_ETC2_RGB8);
	BIND_ENUM_CONSTANT(Format, FORMAT_ETC2_RGBA8);
	BIND_ENUM_CONSTANT(Format, FORMAT_ETC2_RGB8A1);
	BIND_ENUM_CONSTANT(Format, FORMAT_ETC2_RA_AS_RG);
	BIND_ENUM_CONSTANT(Format, FORMAT_DXT5_RA_AS_RG);
	BIND_ENUM_CONSTANT(Format, FORMAT_ASTC_4x4);
	BIND_ENUM_CONSTANT(Format, FORMAT_ASTC_4x4_HDR);
	BIND_ENUM_CONSTANT(Format, FORMAT_ASTC_8x8);
	BIND_ENUM_CONSTANT(Format, FORMAT_ASTC_8x8_HDR);
	BIND_ENUM_CONSTANT(Format, FORMAT_R16);
	BIND_ENUM_CONSTANT(Format, FORMAT_RG16);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGB16);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGBA16);
	BIND_ENUM_CONSTANT(Format, FORMAT_R16I);
	BIND_ENUM_CONSTANT(Format, FORMAT_RG16I);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGB16I);
	BIND_ENUM_CONSTANT(Format, FORMAT_RGBA16I);
	BIND_ENUM_CONSTANT(Format, FORMAT_ASTC_6x6);
	BIND_ENUM_CONSTANT(Format, FORMAT_ASTC_6x6_HDR);
	BIND_ENUM_CONSTANT(Format, FORMAT_MAX);
}

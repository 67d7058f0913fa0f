#include "core/io/image.h"
#include <algorithm>
#include "core/io/image_pixel_rules.h"

// Format conversion between uncompressed formats, level by level. Within a
// component family channels move as integers or bit patterns; across
// families, and for the packed formats, each pixel goes through a Color.

namespace {

using namespace image_pixel;

enum Family {
	FAMILY_NONE,
	FAMILY_BYTE,
	FAMILY_FLOAT,
	FAMILY_HALF,
	FAMILY_U16,
	FAMILY_U16_INT,
};

Family family_of(Image::Format p_format) {
	if (p_format <= Image::FORMAT_RGBA8) {
		return FAMILY_BYTE;
	}
	if (p_format >= Image::FORMAT_RF && p_format <= Image::FORMAT_RGBAF) {
		return FAMILY_FLOAT;
	}
	if (p_format >= Image::FORMAT_RH && p_format <= Image::FORMAT_RGBAH) {
		return FAMILY_HALF;
	}
	if (p_format >= Image::FORMAT_R16 && p_format <= Image::FORMAT_RGBA16) {
		return FAMILY_U16;
	}
	if (p_format >= Image::FORMAT_R16I && p_format <= Image::FORMAT_RGBA16I) {
		return FAMILY_U16_INT;
	}
	return FAMILY_NONE;
}

// Channel count and first member of the four wide families.
int wide_channels(Image::Format p_format) {
	switch (family_of(p_format)) {
		case FAMILY_FLOAT:
			return 1 + p_format - Image::FORMAT_RF;
		case FAMILY_HALF:
			return 1 + p_format - Image::FORMAT_RH;
		case FAMILY_U16:
			return 1 + p_format - Image::FORMAT_R16;
		case FAMILY_U16_INT:
			return 1 + p_format - Image::FORMAT_R16I;
		default:
			return 0;
	}
}

// Bit-pattern copy within the float, half and 16-bit families; a missing
// colour channel is zero, a missing alpha the family's fill.
template <typename T>
void copy_channels(const uint8_t *p_src, uint8_t *p_dst, uint32_t p_pixels, int p_src_channels, int p_dst_channels, T p_alpha_fill) {
	const int common = std::min(p_src_channels, p_dst_channels);
	for (uint32_t i = 0; i < p_pixels; i++) {
		const uint8_t *s = p_src + size_t(i) * p_src_channels * sizeof(T);
		uint8_t *d = p_dst + size_t(i) * p_dst_channels * sizeof(T);
		memcpy(d, s, common * sizeof(T));
		for (int c = common; c < p_dst_channels; c++) {
			const T fill = c == 3 ? p_alpha_fill : T(0);
			memcpy(d + c * sizeof(T), &fill, sizeof(T));
		}
	}
}

// BT.709 luminance in 16.16 fixed point, rounded to nearest.
inline uint8_t luminance(uint32_t p_r, uint32_t p_g, uint32_t p_b) {
	return uint8_t((13938u * p_r + 46869u * p_g + 4729u * p_b + 32768u) >> 16);
}

void convert_bytes(Image::Format p_from, Image::Format p_to, const uint8_t *p_src, uint8_t *p_dst, uint32_t p_pixels) {
	const int src_size = Image::get_format_pixel_size(p_from);
	const int dst_size = Image::get_format_pixel_size(p_to);
	const bool grey_src = p_from == Image::FORMAT_L8 || p_from == Image::FORMAT_LA8;
	const bool grey_dst = p_to == Image::FORMAT_L8 || p_to == Image::FORMAT_LA8;
	for (uint32_t i = 0; i < p_pixels; i++) {
		const uint8_t *s = p_src + size_t(i) * src_size;
		uint8_t *d = p_dst + size_t(i) * dst_size;
		uint8_t r, g = 0, b = 0, a = 255;
		if (grey_src) {
			r = g = b = s[0];
			if (p_from == Image::FORMAT_LA8) {
				a = s[1];
			}
		} else {
			r = s[0];
			if (src_size > 1) {
				g = s[1];
			}
			if (src_size > 2) {
				b = s[2];
			}
			if (p_from == Image::FORMAT_RGBA8) {
				a = s[3];
			}
		}
		if (grey_dst) {
			d[0] = grey_src ? r : luminance(r, g, b);
			if (p_to == Image::FORMAT_LA8) {
				d[1] = a;
			}
		} else {
			const uint8_t rgba[4] = { r, g, b, a };
			memcpy(d, rgba, dst_size);
		}
	}
}

} // namespace

void Image::convert(Format p_new_format) {
	ERR_FAIL_INDEX_MSG(p_new_format, FORMAT_MAX, vformat("The Image format specified (%d) is out of range. See Image's Format enum.", int(p_new_format)));
	ERR_FAIL_COND_MSG(Image::is_format_compressed(format) || Image::is_format_compressed(p_new_format), "Cannot convert to (or from) compressed formats. Use compress() and decompress() instead.");
	if (data.is_empty() || p_new_format == format) {
		return;
	}

	const int levels = get_mipmap_count();
	Ref<Image> new_image = create_empty(width, height, mipmaps, p_new_format);
	// A failed allocation leaves this image as it was.
	ERR_FAIL_COND_MSG(new_image->is_empty(), "Cannot allocate the converted image.");

	const Family family = family_of(format);
	const bool same_family = family != FAMILY_NONE && family == family_of(p_new_format);
	const uint8_t *src = data.ptr();
	uint8_t *dst = new_image->data.ptrw();

	for (int level = 0; level <= levels; level++) {
		int64_t src_offset, src_size;
		int w, h;
		get_mipmap_level_layout(level, src_offset, src_size, w, h);
		const int64_t dst_offset = new_image->get_mipmap_offset(level);
		const uint32_t pixels = uint32_t(w) * uint32_t(h);
		const uint8_t *s = src + src_offset;
		uint8_t *d = dst + dst_offset;
		if (!same_family) {
			for (uint32_t i = 0; i < pixels; i++) {
				write(p_new_format, d, i, read(format, s, i));
			}
			continue;
		}
		const int from_channels = wide_channels(format);
		const int to_channels = wide_channels(p_new_format);
		switch (family) {
			case FAMILY_BYTE:
				convert_bytes(format, p_new_format, s, d, pixels);
				break;
			case FAMILY_FLOAT:
				copy_channels<float>(s, d, pixels, from_channels, to_channels, 1.0f);
				break;
			case FAMILY_HALF:
				copy_channels<uint16_t>(s, d, pixels, from_channels, to_channels, uint16_t(0x3C00));
				break;
			case FAMILY_U16:
				copy_channels<uint16_t>(s, d, pixels, from_channels, to_channels, uint16_t(65535));
				break;
			case FAMILY_U16_INT:
				copy_channels<uint16_t>(s, d, pixels, from_channels, to_channels, uint16_t(1));
				break;
			default:
				break;
		}
	}
	copy_internals_from(new_image);
}

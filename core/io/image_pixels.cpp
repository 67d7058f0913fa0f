#include "core/io/image.h"
#include "core/io/image_pixel_rules.h"

// Pixel access: the public accessors on level 0 and the per-offset forms
// that the other image operations use on any level or scratch buffer.

Color Image::_get_color_at_ofs(const uint8_t *p_ptr, uint32_t p_ofs) const {
	if (is_compressed()) {
		ERR_FAIL_V_MSG(Color(), "Can't get_pixel() on compressed image, sorry.");
	}
	return image_pixel::read(format, p_ptr, p_ofs);
}

void Image::_set_color_at_ofs(uint8_t *p_ptr, uint32_t p_ofs, const Color &p_color) {
	if (is_compressed()) {
		ERR_FAIL_MSG("Can't set_pixel() on compressed image, sorry.");
	}
	image_pixel::write(format, p_ptr, p_ofs, p_color);
}

Color Image::get_pixel(int p_x, int p_y) const {
	// Coordinates outside the base level (or any on an empty image) never
	// reach the buffer.
	ERR_FAIL_COND_V(data.is_empty(), Color());
	ERR_FAIL_INDEX_V(p_x, width, Color());
	ERR_FAIL_INDEX_V(p_y, height, Color());
	return _get_color_at_ofs(data.ptr(), uint32_t(p_y) * uint32_t(width) + uint32_t(p_x));
}

void Image::set_pixel(int p_x, int p_y, const Color &p_color) {
	ERR_FAIL_COND(data.is_empty());
	ERR_FAIL_INDEX(p_x, width);
	ERR_FAIL_INDEX(p_y, height);
	_set_color_at_ofs(data.ptrw(), uint32_t(p_y) * uint32_t(width) + uint32_t(p_x), p_color);
}

#include "drivers/png/png_driver_common.h"

#include "core/string/ustring.h"

#include <png.h>

#include <cstring>

namespace PNGDriverCommon {

namespace {

// libpng's warning-or-error word: an error prints its message as a warning;
// the result is decided by the call's own success value.
void check_error(const png_image &p_image) {
	if (p_image.warning_or_error & PNG_IMAGE_ERROR) {
		WARN_PRINT(String(p_image.message));
	}
}

} // namespace

Error png_to_image(const uint8_t *p_source, size_t p_size, bool p_force_linear, Ref<Image> p_image) {
	png_image png_img;
	memset(&png_img, 0, sizeof(png_img));
	png_img.version = PNG_IMAGE_VERSION;

	bool success = png_image_begin_read_from_memory(&png_img, p_source, p_size);
	check_error(png_img);
	if (!success) {
		png_image_free(&png_img);
	}
	ERR_FAIL_COND_V(!success, ERR_FILE_CORRUPT);

	// Read 8-bit, RGB-ordered samples without a colour map.
	png_img.format &= ~(PNG_FORMAT_FLAG_LINEAR | PNG_FORMAT_FLAG_COLORMAP | PNG_FORMAT_FLAG_BGR | PNG_FORMAT_FLAG_AFIRST);

	Image::Format dest_format;
	switch (png_img.format) {
		case PNG_FORMAT_GRAY:
			dest_format = Image::FORMAT_L8;
			break;
		case PNG_FORMAT_GA:
			dest_format = Image::FORMAT_LA8;
			break;
		case PNG_FORMAT_RGB:
			dest_format = Image::FORMAT_RGB8;
			break;
		case PNG_FORMAT_RGBA:
			dest_format = Image::FORMAT_RGBA8;
			break;
		default:
			png_image_free(&png_img);
			ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Unsupported png format.");
	}

	if (!p_force_linear) {
		// 16-bit files without gamma information count as sRGB-encoded.
		png_img.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
	}

	// The header's size is checked against the image limits before anything
	// is allocated, so a few bytes cannot ask for gigabytes.
	const int64_t width = png_img.width;
	const int64_t height = png_img.height;
	if (width <= 0 || height <= 0 || width > Image::MAX_WIDTH || height > Image::MAX_HEIGHT || width * height > Image::MAX_PIXELS) {
		png_image_free(&png_img);
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("PNG image of %dx%d pixels exceeds the image size limits.", width, height));
	}

	const int64_t stride = int64_t(PNG_IMAGE_PIXEL_CHANNELS(png_img.format)) * width;
	Vector<uint8_t> buffer;
	const Error err = buffer.resize(stride * height);
	if (err != OK) {
		png_image_free(&png_img);
		return err;
	}

	success = png_image_finish_read(&png_img, nullptr, buffer.ptrw(), png_int_32(stride), nullptr);
	check_error(png_img);
	if (!success) {
		png_image_free(&png_img);
	}
	ERR_FAIL_COND_V(!success, ERR_FILE_CORRUPT);

	p_image->initialize_data(int(width), int(height), false, dest_format, buffer);
	return OK;
}

} // namespace PNGDriverCommon

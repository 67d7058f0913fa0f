#pragma once

// PNG data to and from Image, over libpng's simplified interface. Images are
// exchanged at 8 bits per channel: 16-bit files are reduced on reading.

#include "core/io/image.h"

namespace PNGDriverCommon {

// Decodes PNG data into p_image. ERR_FILE_CORRUPT when libpng refuses the
// data, ERR_UNAVAILABLE for a layout the engine cannot represent.
Error png_to_image(const uint8_t *p_source, size_t p_size, bool p_force_linear, Ref<Image> p_image);

} // namespace PNGDriverCommon

#pragma once

// The PNG image format loader, and the PNG memory loaders that its
// constructor installs in Image's codec hooks.

#include "core/io/image_loader.h"

class ImageLoaderPNG : public ImageFormatLoader {
	KXCLASS(ImageLoaderPNG, ImageFormatLoader);

	static Ref<Image> unpack_mem_png_vector(const Vector<uint8_t> &p_data);

public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> f, uint32_t p_flags, float p_scale) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;

	// A new image from PNG data; null on failure.
	static Ref<Image> load_mem_png(const uint8_t *p_png, int p_size);
	// The same for the tagged form: "PNG " then a PNG file.
	static Ref<Image> unpack_mem_png(const uint8_t *p_png, int p_size);

	ImageLoaderPNG();
};

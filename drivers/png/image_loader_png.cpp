#include "drivers/png/image_loader_png.h"

#include "drivers/png/png_driver_common.h"

Error ImageLoaderPNG::load_image(Ref<Image> p_image, Ref<FileAccess> f, uint32_t p_flags, float p_scale) {
	const uint64_t buffer_size = f->get_length();
	Vector<uint8_t> file_buffer;
	const Error err = file_buffer.resize(int64_t(buffer_size));
	if (err) {
		return err;
	}
	// The PNG runs from the file's position to its end: a wrapper such as a
	// ".image" file hands it over past its own header, so fewer bytes than
	// the length come back. Decode only the bytes the file really gave.
	const uint64_t read = buffer_size > 0 ? f->get_buffer(file_buffer.ptrw(), buffer_size) : 0;
	return PNGDriverCommon::png_to_image(file_buffer.ptr(), size_t(read), p_flags & FLAG_FORCE_LINEAR, p_image);
}

void ImageLoaderPNG::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("png");
}

Ref<Image> ImageLoaderPNG::load_mem_png(const uint8_t *p_png, int p_size) {
	Ref<Image> img;
	img.instantiate();
	const Error err = PNGDriverCommon::png_to_image(p_png, size_t(p_size < 0 ? 0 : p_size), false, img);
	ERR_FAIL_COND_V(err, Ref<Image>());
	return img;
}

Ref<Image> ImageLoaderPNG::unpack_mem_png(const uint8_t *p_png, int p_size) {
	ERR_FAIL_COND_V(p_size < 4, Ref<Image>());
	ERR_FAIL_COND_V(p_png[0] != 'P' || p_png[1] != 'N' || p_png[2] != 'G' || p_png[3] != ' ', Ref<Image>());
	return load_mem_png(&p_png[4], p_size - 4);
}

Ref<Image> ImageLoaderPNG::unpack_mem_png_vector(const Vector<uint8_t> &p_data) {
	return unpack_mem_png(p_data.ptr(), int(p_data.size()));
}

ImageLoaderPNG::ImageLoaderPNG() {
	Image::_png_mem_loader_func = load_mem_png;
	Image::_png_unpacker_func = unpack_mem_png_vector;
}

#include "core/io/image_loader_resource.h"

#include "core/io/image_loader.h"

#include <cstring>

Ref<Resource> ResourceFormatLoaderImage::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		if (r_error) {
			*r_error = ERR_CANT_OPEN;
		}
		return Ref<Resource>();
	}

	// A file shorter than the magic leaves zeros and fails the same way.
	uint8_t magic[4] = {};
	f->get_buffer(magic, 4);
	if (memcmp(magic, "KXIM", 4) != 0) {
		if (r_error) {
			*r_error = ERR_FILE_UNRECOGNIZED;
		}
		ERR_FAIL_V(Ref<Resource>());
	}

	// The length is held against the bytes left; an absurd one reads as no
	// extension, which no loader recognises.
	const String extension = f->get_pascal_string();
	const Ref<ImageFormatLoader> loader = ImageLoader::recognize(extension);
	if (loader.is_null()) {
		if (r_error) {
			*r_error = ERR_FILE_UNRECOGNIZED;
		}
		ERR_FAIL_V(Ref<Resource>());
	}

	// Only the one loader is asked, whatever its answer.
	Ref<Image> image;
	image.instantiate();
	const Error err = loader->load_image(image, f, ImageFormatLoader::FLAG_NONE, 1.0);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		return Ref<Resource>();
	}
	return image;
}

void ResourceFormatLoaderImage::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("image");
}

bool ResourceFormatLoaderImage::handles_type(const String &p_type) const {
	return p_type == "Image";
}

String ResourceFormatLoaderImage::get_resource_type(const String &p_path) const {
	return p_path.get_extension().to_lower() == "image" ? "Image" : String();
}

#include "core/io/image_loader.h"

#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/object/script_instance.h"

// ImageFormatLoader ------------------------------------------------------------

bool ImageFormatLoader::recognize(const String &p_extension) const {
	List<String> extensions;
	get_recognized_extensions(&extensions);
	for (const String &e : extensions) {
		if (e.nocasecmp_to(p_extension) == 0) {
			return true;
		}
	}
	return false;
}

void ImageFormatLoader::_bind_methods() {
	BIND_BITFIELD_FLAG(LoaderFlags, FLAG_NONE);
	BIND_BITFIELD_FLAG(LoaderFlags, FLAG_FORCE_LINEAR);
	BIND_BITFIELD_FLAG(LoaderFlags, FLAG_CONVERT_COLORS);
}

// ImageFormatLoaderExtension ------------------------------------------------------
// The two operations call the script's "_load_image" and
// "_get_recognized_extensions". Without an implementation the loader
// recognises nothing and loading answers ERR_UNAVAILABLE.

Error ImageFormatLoaderExtension::load_image(Ref<Image> p_image, Ref<FileAccess> p_fileaccess, uint32_t p_flags, float p_scale) {
	ScriptInstance *si = get_script_instance();
	if (si) {
		const Variant image = p_image;
		const Variant file = p_fileaccess;
		const Variant flags = int64_t(p_flags);
		const Variant scale = p_scale;
		const Variant *args[4] = { &image, &file, &flags, &scale };
		Callable::CallError ce;
		const Variant ret = si->callp("_load_image", args, 4, ce);
		if (ce.error == Callable::CallError::CALL_OK) {
			return Error(int(ret));
		}
	}
	return ERR_UNAVAILABLE;
}

void ImageFormatLoaderExtension::get_recognized_extensions(List<String> *p_extensions) const {
	ScriptInstance *si = get_script_instance();
	if (!si) {
		return;
	}
	Callable::CallError ce;
	const Variant ret = si->callp("_get_recognized_extensions", nullptr, 0, ce);
	if (ce.error != Callable::CallError::CALL_OK) {
		return;
	}
	const PackedStringArray extensions = ret;
	for (int64_t i = 0; i < extensions.size(); i++) {
		p_extensions->push_back(extensions[i]);
	}
}

void ImageFormatLoaderExtension::add_format_loader() {
	ImageLoader::add_image_format_loader(this);
}

void ImageFormatLoaderExtension::remove_format_loader() {
	ImageLoader::remove_image_format_loader(this);
}

void ImageFormatLoaderExtension::_bind_methods() {
	ClassDB::bind_method(D_METHOD("add_format_loader"), &ImageFormatLoaderExtension::add_format_loader);
	ClassDB::bind_method(D_METHOD("remove_format_loader"), &ImageFormatLoaderExtension::remove_format_loader);
}

// ImageLoader -----------------------------------------------------------------

Vector<Ref<ImageFormatLoader>> ImageLoader::loader;
Mutex ImageLoader::loader_mutex;

Vector<Ref<ImageFormatLoader>> ImageLoader::_get_loaders() {
	MutexLock lock(loader_mutex);
	return loader;
}

Error ImageLoader::load_image(const String &p_file, Ref<Image> p_image, Ref<FileAccess> p_custom, uint32_t p_flags, float p_scale) {
	ERR_FAIL_COND_V_MSG(p_image.is_null(), ERR_INVALID_PARAMETER, "Can't load an image: invalid Image object.");
	const String file = ResourceUID::ensure_path(p_file);

	Ref<FileAccess> f = p_custom;
	if (f.is_null()) {
		Error err;
		f = FileAccess::open(file, FileAccess::READ, &err);
		ERR_FAIL_COND_V_MSG(f.is_null(), err, vformat("Error opening file '%s'.", file));
	}

	const String extension = file.get_extension();
	// Every loader starts where the file stood when it was handed over, not
	// where a failed loader left it.
	const uint64_t start = f->get_position();
	bool first = true;
	const Vector<Ref<ImageFormatLoader>> loaders = _get_loaders();
	for (int64_t i = 0; i < loaders.size(); i++) {
		if (!loaders[i]->recognize(extension)) {
			continue;
		}
		if (!first) {
			f->seek(start);
		}
		first = false;
		const Error err = loaders[i]->load_image(p_image, f, p_flags, p_scale);
		if (err == OK) {
			return OK;
		}
		ERR_PRINT(vformat("Error loading image: '%s'.", file));
		if (err != ERR_FILE_UNRECOGNIZED) {
			return err;
		}
	}
	return ERR_FILE_UNRECOGNIZED;
}

void ImageLoader::get_recognized_extensions(List<String> *p_extensions) {
	const Vector<Ref<ImageFormatLoader>> loaders = _get_loaders();
	for (int64_t i = 0; i < loaders.size(); i++) {
		loaders[i]->get_recognized_extensions(p_extensions);
	}
}

Ref<ImageFormatLoader> ImageLoader::recognize(const String &p_extension) {
	const Vector<Ref<ImageFormatLoader>> loaders = _get_loaders();
	for (int64_t i = 0; i < loaders.size(); i++) {
		if (loaders[i]->recognize(p_extension)) {
			return loaders[i];
		}
	}
	return Ref<ImageFormatLoader>();
}

int ImageLoader::get_loader_count() {
	MutexLock lock(loader_mutex);
	return int(loader.size());
}

Ref<ImageFormatLoader> ImageLoader::get_loader(int p_index) {
	MutexLock lock(loader_mutex);
	ERR_FAIL_INDEX_V(p_index, loader.size(), Ref<ImageFormatLoader>());
	return loader[p_index];
}

void ImageLoader::add_image_format_loader(Ref<ImageFormatLoader> p_loader) {
	// A null entry would break every later load.
	ERR_FAIL_COND_MSG(p_loader.is_null(), "Cannot add a null image format loader.");
	MutexLock lock(loader_mutex);
	Vector<Ref<ImageFormatLoader>> changed = loader;
	changed.push_back(p_loader);
	loader = changed;
}

void ImageLoader::remove_image_format_loader(Ref<ImageFormatLoader> p_loader) {
	MutexLock lock(loader_mutex);
	Vector<Ref<ImageFormatLoader>> changed = loader;
	const int64_t index = changed.find(p_loader);
	if (index != -1) {
		changed.remove_at(index);
		loader = changed;
	}
}

void ImageLoader::cleanup() {
	while (get_loader_count() > 0) {
		remove_image_format_loader(get_loader(0));
	}
}

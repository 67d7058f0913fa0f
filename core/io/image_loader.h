#pragma once

// ImageLoader: the process-wide, ordered registry of image format loaders,
// and the one entry through which an image file is loaded by path.
// ImageFormatLoaderExtension lets scripts and extensions add a format.

#include "core/io/file_access.h"
#include "core/io/image.h"
#include "core/os/mutex.h"
#include "core/templates/list.h"

class ImageFormatLoader : public RefCounted {
	KXCLASS(ImageFormatLoader, RefCounted);

	friend class ImageLoader;

protected:
	static void _bind_methods();

public:
	enum LoaderFlags {
		FLAG_NONE = 0,
		FLAG_FORCE_LINEAR = 1,
		FLAG_CONVERT_COLORS = 2,
	};

	// Decodes the file, read from its current position, into p_image.
	virtual Error load_image(Ref<Image> p_image, Ref<FileAccess> p_fileaccess, uint32_t p_flags = FLAG_NONE, float p_scale = 1.0) = 0;
	// Appends the extensions (without the dot) this loader handles.
	virtual void get_recognized_extensions(List<String> *p_extensions) const = 0;
	// Whether p_extension is one of them, compared case-insensitively.
	bool recognize(const String &p_extension) const;
};

class ImageFormatLoaderExtension : public ImageFormatLoader {
	KXCLASS(ImageFormatLoaderExtension, ImageFormatLoader);

protected:
	static void _bind_methods();

public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_fileaccess, uint32_t p_flags = FLAG_NONE, float p_scale = 1.0) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;

	void add_format_loader();
	void remove_format_loader();
};

class ImageLoader {
	// Registered loaders in order. Changes replace the whole list under the
	// lock; a load walks the copy it took, so a loader removed meanwhile
	// stays alive until that load is done.
	static Vector<Ref<ImageFormatLoader>> loader;
	static Mutex loader_mutex;

	static Vector<Ref<ImageFormatLoader>> _get_loaders();

public:
	// Loads p_path (or the already open p_custom) into p_image through the
	// first loader that recognises the path's extension and accepts the
	// file; a loader answering ERR_FILE_UNRECOGNIZED hands on to the next.
	static Error load_image(const String &p_file, Ref<Image> p_image, Ref<FileAccess> p_custom = Ref<FileAccess>(), uint32_t p_flags = ImageFormatLoader::FLAG_NONE, float p_scale = 1.0);

	static void get_recognized_extensions(List<String> *p_extensions);
	static Ref<ImageFormatLoader> recognize(const String &p_extension);

	static int get_loader_count();
	static Ref<ImageFormatLoader> get_loader(int p_index);

	static void add_image_format_loader(Ref<ImageFormatLoader> p_loader);
	static void remove_image_format_loader(Ref<ImageFormatLoader> p_loader);

	// Shutdown: removes the loaders one by one, first to last.
	static void cleanup();
};

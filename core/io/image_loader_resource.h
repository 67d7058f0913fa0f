#pragma once

// ResourceFormatLoaderImage: loads ".image" files as Image resources. The
// file is "KXIM", a u32 byte length N, N bytes naming an image format's
// extension (UTF-8, no terminator), then an image file in that format, read
// by the first registered image format loader for the extension.

#include "core/io/resource_loader.h"

class ResourceFormatLoaderImage : public ResourceFormatLoader {
	KXCLASS(ResourceFormatLoaderImage, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;
};

#pragma once

// ResourceLoader: loads resources by path through the registered format
// loaders. No format loader exists yet, so every load reports that none
// recognised the path.

#include "core/io/resource.h"
#include "core/reporting/error_list.h"

class ResourceLoader {
public:
	enum CacheMode {
		CACHE_MODE_IGNORE = 0,
		CACHE_MODE_REUSE = 1,
		CACHE_MODE_REPLACE = 2,
		CACHE_MODE_IGNORE_DEEP = 3,
		CACHE_MODE_REPLACE_DEEP = 4,
	};

	// The resource at p_path, or null after a report.
	static Ref<Resource> load(const String &p_path, const String &p_type_hint = "", CacheMode p_cache_mode = CACHE_MODE_REUSE, Error *r_error = nullptr);

private:
	static Ref<Resource> _load(const String &p_path, const String &p_type_hint, Error *r_error);
};

#include "core/io/resource_loader.h"

#include "core/variant/variant.h"

Ref<Resource> ResourceLoader::_load(const String &p_path, const String &p_type_hint, Error *r_error) {
	if (r_error) {
		*r_error = ERR_FILE_UNRECOGNIZED;
	}
	ERR_FAIL_V_MSG(Ref<Resource>(), vformat("No loader found for resource: %s (expected type: %s)", p_path, p_type_hint.is_empty() ? String("unknown") : p_type_hint));
}

Ref<Resource> ResourceLoader::load(const String &p_path, const String &p_type_hint, CacheMode p_cache_mode, Error *r_error) {
	return _load(p_path, p_type_hint, r_error);
}

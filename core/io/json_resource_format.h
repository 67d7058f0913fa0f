#pragma once

// ResourceFormatLoaderJSON and ResourceFormatSaverJSON: ".json" files load as
// JSON resources (the parsed value with the parse state) and JSON resources
// save back as JSON text. JSON files carry no resource id.

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"

class ResourceFormatLoaderJSON : public ResourceFormatLoader {
	KXCLASS(ResourceFormatLoaderJSON, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;
	ResourceUID::ID get_resource_uid(const String &p_path) const override;
	bool reports_own_uids() const override;
};

class ResourceFormatSaverJSON : public ResourceFormatSaver {
	KXCLASS(ResourceFormatSaverJSON, ResourceFormatSaver);

public:
	Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags = 0) override;
	bool recognize(const Ref<Resource> &p_resource) const override;
	void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;
};

#pragma once

// KXScript files as resources: the loader turns ".kx" source files and ".kxc"
// binary token files into compiled scripts through the script cache, and the
// saver writes a script's source text back to a file.

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"

class ResourceFormatLoaderKXScript : public ResourceFormatLoader {
	KXCLASS(ResourceFormatLoaderKXScript, ResourceFormatLoader);

public:
	// Compiles the script of the requested path (before remapping), from disk
	// again when the cache mode ignores cached resources. A script that failed
	// to compile is still returned and counts as loaded.
	Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	void get_classes_used(const String &p_path, HashSet<StringName> *r_classes) override {}
	String get_resource_type(const String &p_path) const override;
	// Lists nothing; only reports a file that cannot be opened.
	void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false) override;
};

class ResourceFormatSaverKXScript : public ResourceFormatSaver {
	KXCLASS(ResourceFormatSaverKXScript, ResourceFormatSaver);

public:
	// Writes the source text, whatever the path's extension.
	Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags = 0) override;
	bool recognize(const Ref<Resource> &p_resource) const override;
	void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;
};

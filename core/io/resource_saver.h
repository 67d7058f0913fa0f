#pragma once

// Resource saving: ResourceFormatSaver is the interface of every resource
// file writer (scripts override its "_" hooks); ResourceSaver keeps the
// ordered registry of them and hands a resource to the first that accepts
// both the resource and the path's extension.

#include "core/io/resource.h"
#include "core/io/resource_uid.h"
#include "core/os/mutex.h"
#include "core/reporting/error_list.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"

class ResourceFormatSaver : public RefCounted {
	KXCLASS(ResourceFormatSaver, RefCounted);

protected:
	static void _bind_methods();
	bool _call_hook(const StringName &p_hook, const Variant **p_args, int p_argcount, Variant &r_ret) const;

public:
	virtual Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags = 0);
	virtual Error set_uid(const String &p_path, ResourceUID::ID p_uid);
	virtual bool recognize(const Ref<Resource> &p_resource) const;
	virtual void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const;
	virtual bool recognize_path(const Ref<Resource> &p_resource, const String &p_path) const;
};

class ResourceSaver {
	// Replaced whole under the lock; saves walk the copy they took.
	static Vector<Ref<ResourceFormatSaver>> savers;
	static BinaryMutex savers_mutex;

public:
	static constexpr int MAX_SAVERS = 64;

	enum SaverFlags {
		FLAG_NONE = 0,
		FLAG_RELATIVE_PATHS = 1,
		FLAG_BUNDLE_RESOURCES = 2,
		FLAG_CHANGE_PATH = 4,
		FLAG_OMIT_EDITOR_PROPERTIES = 8,
		FLAG_SAVE_BIG_ENDIAN = 16,
		FLAG_COMPRESS = 32,
		FLAG_REPLACE_SUBRESOURCE_PATHS = 64,
	};

	static Vector<Ref<ResourceFormatSaver>> get_savers();

	static Error save(const Ref<Resource> &p_resource, const String &p_path = "", uint32_t p_flags = FLAG_NONE);
	static Error set_uid(const String &p_path, ResourceUID::ID p_uid);
	static void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions);
	static void add_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver, bool p_at_front = false);
	static void remove_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver);
	static int get_saver_count();
	static ResourceUID::ID get_resource_id_for_path(const String &p_path, bool p_generate = false) { return ResourceUID::INVALID_ID; }

	static bool add_custom_resource_format_saver(const String &p_script_path);
	static void add_script_savers();
	static void remove_script_savers();
};

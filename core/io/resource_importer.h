#pragma once

// Imported assets: ResourceFormatImporter loads a source path through its
// ".import" description (the converted file, its class and UID);
// ResourceFormatImporterSaver stores a new UID into a description;
// ResourceImporter is the importer interface the loader consults. The
// runtime never adds importers, so the importer list stays empty.

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"

class ResourceImporter : public RefCounted {
	KXCLASS(ResourceImporter, RefCounted);

protected:
	static void _bind_methods();

public:
	enum ImportOrder {
		IMPORT_ORDER_DEFAULT = 0,
		IMPORT_ORDER_SCENE = 100,
	};

	virtual String get_importer_name() const = 0;
	virtual void get_recognized_extensions(List<String> *p_extensions) const = 0;
	virtual String get_save_extension() const = 0;
	virtual String get_resource_type() const = 0;
	virtual float get_priority() const { return 1.0; }
	virtual int get_import_order() const { return IMPORT_ORDER_DEFAULT; }
};

class ResourceFormatImporter : public ResourceFormatLoader {
	KXCLASS(ResourceFormatImporter, ResourceFormatLoader);

public:
	struct PathAndType {
		String path;
		String type;
		String importer;
		String group_file;
		Variant metadata;
		ResourceUID::ID uid = ResourceUID::INVALID_ID;
	};

private:
	static ResourceFormatImporter *singleton;
	Vector<Ref<ResourceImporter>> importers;

public:
	static ResourceFormatImporter *get_singleton() { return singleton; }

	// Reads the description of p_path; p_load enables the fallback to a
	// decompressible texture variant.
	Error _get_path_and_type(const String &p_path, PathAndType &r_path_and_type, bool p_load, bool *r_valid = nullptr) const;
	// The converted file's path, or empty on any error.
	String get_internal_resource_path(const String &p_path) const;
	Ref<ResourceImporter> get_importer_by_name(const String &p_name) const;
	Ref<ResourceImporter> get_importer_for_file(const String &p_path) const;

	Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	bool exists(const String &p_path) const override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const override;
	bool recognize_path(const String &p_path, const String &p_for_type = String()) const override;
	bool handles_type(const String &p_type) const override;
	void get_classes_used(const String &p_path, HashSet<StringName> *r_classes) override;
	String get_resource_type(const String &p_path) const override;
	String get_resource_script_class(const String &p_path) const override;
	ResourceUID::ID get_resource_uid(const String &p_path) const override;
	bool reports_own_uids() const override { return true; }
	void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false) override;
	bool is_import_data_valid(const String &p_path) const override;
	bool is_import_remapped(const String &p_path) const override { return recognize_path(p_path); }
	int get_path_import_order(const String &p_path) const override;
	String get_import_group_path(const String &p_path) const override;
	virtual Variant get_resource_metadata(const String &p_path) const;

	ResourceFormatImporter();
	~ResourceFormatImporter() override;
};

class ResourceFormatImporterSaver : public ResourceFormatSaver {
	KXCLASS(ResourceFormatImporterSaver, ResourceFormatSaver);

public:
	Error set_uid(const String &p_path, ResourceUID::ID p_uid) override;
};

#pragma once

// ProjectSettings: the process-wide store of the project's settings. A
// setting is a Variant under a slash-path key, with an order, an initial
// (default) value and basic, internal and restart flags. A key followed by
// "." and a feature tag overrides the key on systems with that feature.
// Special keys feed the autoload list ("autoload/", "autoload_prepend/") and
// the global groups ("global_group/"); "_custom_features" feeds the custom
// feature tags. The store is an Object whose properties are the settings.
//
// Locating and loading the project, the settings files, path conversion and
// the built-in definitions live in the other project_settings_*.cpp files.

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/rb_set.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <atomic>

class DirAccess;

class FileAccess;

class ProjectSettings : public Object {
	KXCLASS(ProjectSettings, Object);

public:
	static constexpr int CONFIG_VERSION = 5;
	// Orders below this are built-in definition orders; from it up, creation orders.
	static constexpr int BUILTIN_ORDER_LIMIT = 65536;
	// The order of a custom value saved without a setting of its key.
	static constexpr int CUSTOM_VALUE_ORDER = (1 << 28) - 1;

	struct AutoloadInfo {
		StringName name;
		String path;
		bool is_singleton = false;
	};

	// One record of a listing or a save: ordered by order, then name.
	struct ListingEntry {
		String name;
		Variant::Type type = Variant::NIL;
		int order = 0;
		uint32_t usage = 0;

		bool operator<(const ListingEntry &p_other) const {
			return order == p_other.order ? name < p_other.name : order < p_other.order;
		}
	};

private:
	static ProjectSettings *singleton;

	struct SettingEntry {
		int order = 0;
		bool basic = false;
		bool internal = false;
		Variant value;
		Variant initial;
		bool restart_if_changed = false;
	};
	struct TagOverride {
		StringName tag;
		StringName key;
	};

	mutable Mutex settings_lock;
	bool change_pending = false;
	// Read without the lock by cached readers, so atomic.
	std::atomic<uint32_t> settings_version{ 1 };
	HashSet<StringName> changed_names;
	int next_order = BUILTIN_ORDER_LIMIT;
	int next_builtin_order = 0;
	HashMap<StringName, SettingEntry> props;
	String project_root;
	HashMap<StringName, PropertyInfo> custom_property_info;
	bool packs_active = false;
	bool project_ready = false;
	HashSet<String> custom_features;
	HashMap<StringName, LocalVector<TagOverride>> tag_overrides;
	Vector<String> hidden_prefixes;
	HashMap<StringName, AutoloadInfo> autoloads;
	HashMap<StringName, String> global_groups;
	Array cached_global_classes;
	bool global_classes_loaded = false;
	String data_dir_name;

	void _define_builtin_settings();
	void queue_settings_changed(const StringName &p_name);
	void set_ignore_value_in_docs(const String &p_name);
	void _add_property_info_bind(const Dictionary &p_info);
	bool _load_resource_pack_bind(const String &p_pack, bool p_replace_files, int p_offset) { return load_resource_pack(p_pack, p_replace_files, p_offset); }
	Error _save_custom_bind(const String &p_path) { return save_custom(p_path); }

	// Settings files.
	// What a save writes: categories of names in order, custom values, features text.
	struct SaveLayout;
	Error _save_settings_text(const String &p_path, const SaveLayout &p_layout);
	Error _save_settings_binary(const String &p_path, const SaveLayout &p_layout);
	void _convert_to_last_version(int p_from_version);
	// Project loading.
	Error finish_setup(Error p_result);
	bool overrides_allowed() const;

protected:
	static void _bind_methods();
	bool _set(const StringName &p_name, const Variant &p_value);
	bool _get(const StringName &p_name, Variant &r_ret) const;
	void _get_property_list(List<PropertyInfo> *p_list) const;
	bool _property_can_revert(const StringName &p_name) const;
	bool _property_get_revert(const StringName &p_name, Variant &r_property) const;

public:
	static ProjectSettings *get_singleton() { return singleton; }

	// Defines a built-in setting on the process-wide store without
	// overwriting a value already set, and returns its effective value.
	// The number of core built-in settings the constructor defines.
	static int builtin_setting_count();

	static Variant define_setting(const String &p_name, const Variant &p_default, bool p_restart_if_changed = false, bool p_basic = false, bool p_internal = false);

	uint32_t get_settings_version() const { return settings_version.load(std::memory_order_acquire); }

	bool has_setting(const String &p_name) const;
	Variant get_setting(const String &p_name, const Variant &p_default = Variant()) const;
	Variant get_setting_with_override(const StringName &p_name) const;
	Variant get_setting_with_override_and_custom_features(const StringName &p_name, const Vector<String> &p_features) const;
	void set_setting(const String &p_name, const Variant &p_value) { set(p_name, p_value); }
	void clear(const String &p_name);

	int get_order(const String &p_name) const;
	void set_order(const String &p_name, int p_order);
	void set_builtin_order(const String &p_name);
	void set_initial_value(const String &p_name, const Variant &p_value);
	void set_as_basic(const String &p_name, bool p_basic);
	void set_as_internal(const String &p_name, bool p_internal);
	void set_restart_if_changed(const String &p_name, bool p_restart);
	void set_custom_property_info(const PropertyInfo &p_info);
	void add_hidden_prefix(const String &p_prefix);
	bool has_custom_feature(const String &p_feature) const;

	// Autoloads and global groups, in their orders.
	void add_autoload(const AutoloadInfo &p_autoload, bool p_front = false);
	void remove_autoload(const StringName &p_autoload);
	bool has_autoload(const StringName &p_autoload) const { return autoloads.has(p_autoload); }
	AutoloadInfo get_autoload(const StringName &p_name) const;
	const HashMap<StringName, AutoloadInfo> &get_autoload_list() const { return autoloads; }
	void add_global_group(const StringName &p_name, const String &p_description);
	void remove_global_group(const StringName &p_name);
	bool has_global_group(const StringName &p_name) const { return global_groups.has(p_name); }
	const HashMap<StringName, String> &get_global_groups_list() const { return global_groups; }

	// Run by the message queue: emits "settings_changed" once for every
	// change made since the last flush.
	void flush_settings_changed();
	PackedStringArray get_changed_settings() const;
	bool check_changed_settings_in_group(const String &p_setting_prefix) const;

	// Paths.
	String get_project_root() const { return project_root; }
	void set_project_root(const String &p_root) { project_root = p_root; }
	String get_data_dir_name() const { return data_dir_name; }
	String project_data_path() const { return "res://" + data_dir_name; }
	String localize_path(const String &p_path) const;
	String globalize_path(const String &p_path) const;
	Array get_global_class_list();
	void reload_global_classes();

	// Settings files.
	Error _load_settings_binary(const String &p_path);
	// The body of _load_settings_binary, on an open file.
	Error _load_settings_binary_from(const Ref<FileAccess> &p_file);
	Error _load_settings_text(const String &p_path);
	Error _load_settings_text_or_binary(const String &p_text_path, const String &p_bin_path);
	Error save();
	Error save_custom(const String &p_path = "", const HashMap<String, Variant> &p_custom = HashMap<String, Variant>(), const Vector<String> &p_custom_features = Vector<String>());

	// Project loading.
	Error _setup(const String &p_path, const String &p_main_pack);
	// Mounts one resource pack through the pack sources; false when none
	// accepts it or packs are switched off.
	bool mount_pack(const String &p_path, bool p_replace_files, int p_offset, bool p_main_pack);
	// The resource directory access once packs are active.
	static Ref<DirAccess> make_pack_dir_access();
	bool load_resource_pack(const String &p_pack, bool p_replace_files = true, int p_offset = 0) { return mount_pack(p_pack, p_replace_files, p_offset, false); }
	bool is_project_loaded() const { return project_ready; }
	bool is_using_packs() const { return packs_active; }

	ProjectSettings();
	~ProjectSettings() override;
};

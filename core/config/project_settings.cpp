#include "core/config/project_settings.h"

#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/object_db.h"
#include "core/object/method_bind_t.h"
#include "core/os/os.h"

ProjectSettings *ProjectSettings::singleton = nullptr;

static const char *const EDITOR_OVERRIDE_PREFIX = "editor_overrides/";

// The deferred call that flushes the change notification of a store.
class SettingsFlushCallable : public CallableCustom {
	ObjectID store;

	static bool _equal(const CallableCustom *p_a, const CallableCustom *p_b) {
		return static_cast<const SettingsFlushCallable *>(p_a)->store == static_cast<const SettingsFlushCallable *>(p_b)->store;
	}
	static bool _less(const CallableCustom *p_a, const CallableCustom *p_b) {
		return static_cast<const SettingsFlushCallable *>(p_a)->store < static_cast<const SettingsFlushCallable *>(p_b)->store;
	}

public:
	explicit SettingsFlushCallable(ObjectID p_store) :
			store(p_store) {}
	uint32_t hash() const override { return uint32_t(uint64_t(store)); }
	String get_as_text() const override { return "ProjectSettings::flush_settings_changed"; }
	CompareEqualFunc get_equal_function() const override { return &_equal; }
	CompareLessFunc get_less_function() const override { return &_less; }
	ObjectID get_object() const override { return store; }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		r_call_error.error = Callable::CallError::CALL_OK;
		ProjectSettings *settings = Object::cast_to<ProjectSettings>(ObjectDB::get_instance(store));
		if (settings) {
			settings->flush_settings_changed();
		}
	}
};

Variant ProjectSettings::define_setting(const String &p_name, const Variant &p_default, bool p_restart_if_changed, bool p_basic, bool p_internal) {
	ProjectSettings *store = get_singleton();
	ERR_FAIL_NULL_V(store, p_default);
	if (!store->has_setting(p_name)) {
		store->set(p_name, p_default);
	}
	Variant value = store->get_setting_with_override(p_name);
	store->set_initial_value(p_name, p_default);
	store->set_builtin_order(p_name);
	store->set_as_basic(p_name, p_basic);
	store->set_restart_if_changed(p_name, p_restart_if_changed);
	store->set_ignore_value_in_docs(p_name);
	store->set_as_internal(p_name, p_internal);
	return value;
}

bool ProjectSettings::_set(const StringName &p_name, const Variant &p_value) {
	MutexLock lock(settings_lock);
	const String name = p_name;
	if (p_value.get_type() == Variant::NIL) {
		props.erase(p_name);
		if (name.begins_with("autoload/") || name.begins_with("autoload_prepend/")) {
			const StringName autoload = name.get_slicec('/', 1);
			if (autoloads.has(autoload)) {
				remove_autoload(autoload);
			}
		} else if (name.begins_with("global_group/")) {
			const StringName group = name.get_slicec('/', 1);
			if (global_groups.has(group)) {
				remove_global_group(group);
			}
		}
	} else {
		SettingEntry *entry = props.getptr(p_name);
		if (entry && entry->value.deep_equal(p_value, 0, true)) {
			// An unchanged value: no version change, no notification.
			return true;
		}
		if (name == "_custom_features") {
			for (const String &feature : String(p_value).split(",", true)) {
				custom_features.insert(feature);
			}
		} else {
			if (name.find(".") != -1) {
				const Vector<String> pieces = name.split(".", true);
				LocalVector<TagOverride> &list = tag_overrides[StringName(pieces[0])];
				for (int i = 1; i < pieces.size(); i++) {
					const TagOverride pair{ StringName(pieces[i].strip_edges()), p_name };
					// A key written again (every frame, say) must not grow the list.
					bool known = false;
					for (const TagOverride &existing : list) {
						if (existing.tag == pair.tag && existing.key == pair.key) {
							known = true;
							break;
						}
					}
					if (!known) {
						list.push_back(pair);
					}
				}
			}
			if (entry) {
				entry->value = p_value;
			} else {
				SettingEntry created;
				created.order = next_order++;
				created.value = p_value;
				props[p_name] = created;
			}
			if (name.begins_with("autoload_prepend/") || name.begins_with("autoload/")) {
				AutoloadInfo autoload;
				autoload.name = name.get_slicec('/', 1);
				String path = p_value;
				if (path.begins_with("*")) {
					autoload.is_singleton = true;
					path = path.substr(1);
				}
				autoload.path = path.simplify_path();
				add_autoload(autoload, name.begins_with("autoload_prepend/"));
			} else if (name.begins_with("global_group/")) {
				add_global_group(name.get_slicec('/', 1), p_value);
			}
		}
	}
	settings_version.fetch_add(1, std::memory_order_acq_rel);
	queue_settings_changed(p_name);
	return true;
}

bool ProjectSettings::_get(const StringName &p_name, Variant &r_ret) const {
	MutexLock lock(settings_lock);
	const SettingEntry *entry = props.getptr(p_name);
	if (entry == nullptr) {
		return false;
	}
	r_ret = entry->value;
	return true;
}

bool ProjectSettings::has_setting(const String &p_name) const {
	MutexLock lock(settings_lock);
	return props.has(p_name);
}

Variant ProjectSettings::get_setting(const String &p_name, const Variant &p_default) const {
	// One locked lookup, so a setting removed meanwhile gives the default.
	MutexLock lock(settings_lock);
	const SettingEntry *entry = props.getptr(p_name);
	return entry ? entry->value : p_default;
}

Variant ProjectSettings::get_setting_with_override(const StringName &p_name) const {
	MutexLock lock(settings_lock);
	const LocalVector<TagOverride> *overrides = tag_overrides.getptr(p_name);
	if (overrides) {
		OS *os = OS::get_singleton();
		for (const TagOverride &pair : *overrides) {
			const SettingEntry *entry = props.getptr(pair.key);
			if (entry && os && os->has_feature(pair.tag)) {
				return entry->value;
			}
		}
	}
	const SettingEntry *entry = props.getptr(p_name);
	if (entry == nullptr) {
		WARN_PRINT(vformat("Property not found: '%s'.", String(p_name)));
		return Variant();
	}
	return entry->value;
}

Variant ProjectSettings::get_setting_with_override_and_custom_features(const StringName &p_name, const Vector<String> &p_features) const {
	MutexLock lock(settings_lock);
	StringName name = p_name;
	const LocalVector<TagOverride> *overrides = tag_overrides.getptr(p_name);
	if (overrides) {
		for (const TagOverride &pair : *overrides) {
			if (p_features.has(String(pair.tag).to_lower()) && props.has(pair.key)) {
				name = pair.key;
				break;
			}
		}
	}
	const SettingEntry *entry = props.getptr(name);
	if (entry == nullptr) {
		WARN_PRINT("Property not found: " + String(name));
		return Variant();
	}
	return entry->value;
}

#define ERR_FAIL_NONEXISTENT_SETTING(m_retval)                                                                   \
	ERR_FAIL_COND_V_MSG(!props.has(p_name), m_retval, vformat("Request for nonexistent project setting: '%s'.", p_name))
#define ERR_FAIL_NONEXISTENT_SETTING_VOID()                                                            \
	ERR_FAIL_COND_MSG(!props.has(p_name), vformat("Request for nonexistent project setting: '%s'.", p_name))

void ProjectSettings::clear(const String &p_name) {
	ERR_FAIL_NONEXISTENT_SETTING_VOID();
	props.erase(p_name);
	queue_settings_changed(p_name);
}

int ProjectSettings::get_order(const String &p_name) const {
	ERR_FAIL_NONEXISTENT_SETTING(-1);
	return props[p_name].order;
}

void ProjectSettings::set_order(const String &p_name, int p_order) {
	ERR_FAIL_NONEXISTENT_SETTING_VOID();
	props[p_name].order = p_order;
}

void ProjectSettings::set_builtin_order(const String &p_name) {
	ERR_FAIL_NONEXISTENT_SETTING_VOID();
	SettingEntry &entry = props[p_name];
	if (entry.order >= BUILTIN_ORDER_LIMIT) {
		entry.order = next_builtin_order++;
	}
}

void ProjectSettings::set_initial_value(const String &p_name, const Variant &p_value) {
	ERR_FAIL_NONEXISTENT_SETTING_VOID();
	// A copy, so that later changes to a container setting keep the default.
	props[p_name].initial = p_value.duplicate();
}

void ProjectSettings::set_as_basic(const String &p_name, bool p_basic) {
	ERR_FAIL_NONEXISTENT_SETTING_VOID();
	props[p_name].basic = p_basic;
}

void ProjectSettings::set_as_internal(const String &p_name, bool p_internal) {
	ERR_FAIL_NONEXISTENT_SETTING_VOID();
	props[p_name].internal = p_internal;
}

void ProjectSettings::set_ignore_value_in_docs(const String &p_name) {
	// The documentation flag belongs to the editor; only its check is kept.
	ERR_FAIL_NONEXISTENT_SETTING_VOID();
}

void ProjectSettings::set_restart_if_changed(const String &p_name, bool p_restart) {
	ERR_FAIL_NONEXISTENT_SETTING_VOID();
	props[p_name].restart_if_changed = p_restart;
}

#undef ERR_FAIL_NONEXISTENT_SETTING
#undef ERR_FAIL_NONEXISTENT_SETTING_VOID

void ProjectSettings::set_custom_property_info(const PropertyInfo &p_info) {
	const StringName prop_name = p_info.name;
	ERR_FAIL_COND(!props.has(prop_name));
	custom_property_info[prop_name] = p_info;
}

void ProjectSettings::_add_property_info_bind(const Dictionary &p_info) {
	ERR_FAIL_COND_MSG(!p_info.has("name"), "Property info is missing \"name\" field.");
	ERR_FAIL_COND_MSG(!p_info.has("type"), "Property info is missing \"type\" field.");
	if (p_info.has("usage")) {
		WARN_PRINT("\"usage\" is not supported in add_property_info().");
	}
	PropertyInfo pinfo;
	pinfo.name = p_info["name"];
	ERR_FAIL_COND(!props.has(pinfo.name));
	pinfo.type = Variant::Type(int(p_info["type"]));
	ERR_FAIL_INDEX(pinfo.type, Variant::VARIANT_MAX);
	if (p_info.has("hint")) {
		pinfo.hint = PropertyHint(int(p_info["hint"]));
	}
	if (p_info.has("hint_string")) {
		pinfo.hint_string = p_info["hint_string"];
	}
	set_custom_property_info(pinfo);
}

void ProjectSettings::add_hidden_prefix(const String &p_prefix) {
	ERR_FAIL_COND_MSG(hidden_prefixes.has(p_prefix), vformat("Hidden prefix '%s' already exists.", p_prefix));
	hidden_prefixes.push_back(p_prefix);
}

bool ProjectSettings::has_custom_feature(const String &p_feature) const {
	return custom_features.has(p_feature);
}

void ProjectSettings::add_autoload(const AutoloadInfo &p_autoload, bool p_front) {
	ERR_FAIL_COND_MSG(p_autoload.name == StringName(), "Trying to add autoload with no name.");
	if (p_front) {
		autoloads.erase(p_autoload.name);
		autoloads.insert(p_autoload.name, p_autoload, true);
	} else {
		autoloads[p_autoload.name] = p_autoload;
	}
}

void ProjectSettings::remove_autoload(const StringName &p_autoload) {
	ERR_FAIL_COND_MSG(!autoloads.has(p_autoload), "Trying to remove non-existent autoload.");
	autoloads.erase(p_autoload);
}

ProjectSettings::AutoloadInfo ProjectSettings::get_autoload(const StringName &p_name) const {
	ERR_FAIL_COND_V_MSG(!autoloads.has(p_name), AutoloadInfo(), "Trying to get non-existent autoload.");
	return autoloads[p_name];
}

void ProjectSettings::add_global_group(const StringName &p_name, const String &p_description) {
	ERR_FAIL_COND_MSG(p_name == StringName(), "Trying to add global group with no name.");
	global_groups[p_name] = p_description;
}

void ProjectSettings::remove_global_group(const StringName &p_name) {
	ERR_FAIL_COND_MSG(!global_groups.has(p_name), "Trying to remove non-existent global group.");
	global_groups.erase(p_name);
}

void ProjectSettings::queue_settings_changed(const StringName &p_name) {
	changed_names.insert(p_name);
	CallQueue *queue = MessageQueue::get_singleton();
	if (queue == nullptr || queue->get_max_buffer_usage() == 0 || change_pending) {
		return;
	}
	change_pending = true;
	queue->push_callable(Callable(memnew(SettingsFlushCallable(get_instance_id()))));
}

void ProjectSettings::flush_settings_changed() {
	if (!change_pending) {
		return;
	}
	change_pending = false;
	emit_signal("settings_changed");
	changed_names.clear();
}

PackedStringArray ProjectSettings::get_changed_settings() const {
	PackedStringArray names;
	for (const StringName &name : changed_names) {
		names.push_back(name);
	}
	return names;
}

bool ProjectSettings::check_changed_settings_in_group(const String &p_setting_prefix) const {
	for (const StringName &name : changed_names) {
		if (String(name).begins_with(p_setting_prefix)) {
			return true;
		}
	}
	return false;
}

void ProjectSettings::_get_property_list(List<PropertyInfo> *p_list) const {
	MutexLock lock(settings_lock);
	RBSet<ListingEntry> sorted;
	HashMap<String, LocalVector<ListingEntry>> overrides;
	for (const KeyValue<StringName, SettingEntry> &kv : props) {
		const SettingEntry &entry = kv.value;
		ListingEntry listing;
		listing.name = kv.key;
		listing.type = entry.value.get_type();
		listing.order = entry.order;
		if (entry.internal) {
			listing.usage = PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL;
		} else {
			listing.usage = PROPERTY_USAGE_DEFAULT;
			for (const String &prefix : hidden_prefixes) {
				if (listing.name.begins_with(prefix)) {
					listing.usage = PROPERTY_USAGE_STORAGE;
					break;
				}
			}
		}
		if (entry.basic) {
			listing.usage |= PROPERTY_USAGE_EDITOR_BASIC_SETTING;
		}
		if (entry.restart_if_changed) {
			listing.usage |= PROPERTY_USAGE_RESTART_IF_CHANGED;
		}
		const int dot = listing.name.rfind(".");
		if (dot != -1) {
			const String base = listing.name.substr(0, dot);
			if (props.has(base)) {
				overrides[base].push_back(listing);
				continue;
			}
		}
		sorted.insert(listing);
	}
	for (const RBSet<ListingEntry>::Element *E = sorted.front(); E; E = E->next()) {
		const ListingEntry &listing = E->get();
		const PropertyInfo *custom = custom_property_info.getptr(listing.name);
		PropertyInfo info = custom ? *custom : PropertyInfo(listing.type, listing.name);
		info.name = listing.name;
		info.usage = listing.usage;
		p_list->push_back(info);
		const LocalVector<ListingEntry> *tagged = overrides.getptr(listing.name);
		if (tagged == nullptr) {
			continue;
		}
		for (const ListingEntry &override_entry : *tagged) {
			const PropertyInfo *own = custom_property_info.getptr(override_entry.name);
			PropertyInfo override_info = own ? *own : (custom ? *custom : PropertyInfo(override_entry.type, override_entry.name));
			override_info.name = override_entry.name;
			override_info.usage = override_entry.usage;
			p_list->push_back(override_info);
		}
	}
}

bool ProjectSettings::_property_can_revert(const StringName &p_name) const {
	return props.has(p_name) && !String(p_name).begins_with(EDITOR_OVERRIDE_PREFIX);
}

bool ProjectSettings::_property_get_revert(const StringName &p_name, Variant &r_property) const {
	const SettingEntry *entry = props.getptr(p_name);
	if (entry == nullptr) {
		return false;
	}
	r_property = entry->initial.duplicate();
	return true;
}

void ProjectSettings::_bind_methods() {
	ClassDB::bind_method(D_METHOD("has_setting", "name"), &ProjectSettings::has_setting);
	ClassDB::bind_method(D_METHOD("set_setting", "name", "value"), &ProjectSettings::set_setting);
	ClassDB::bind_method(D_METHOD("get_setting", "name", "default_value"), &ProjectSettings::get_setting, DEFVAL(Variant()));
	ClassDB::bind_method(D_METHOD("get_setting_with_override", "name"), &ProjectSettings::get_setting_with_override);
	ClassDB::bind_method(D_METHOD("get_global_class_list"), &ProjectSettings::get_global_class_list);
	ClassDB::bind_method(D_METHOD("get_setting_with_override_and_custom_features", "name", "features"), &ProjectSettings::get_setting_with_override_and_custom_features);
	ClassDB::bind_method(D_METHOD("set_order", "name", "position"), &ProjectSettings::set_order);
	ClassDB::bind_method(D_METHOD("get_order", "name"), &ProjectSettings::get_order);
	ClassDB::bind_method(D_METHOD("set_initial_value", "name", "value"), &ProjectSettings::set_initial_value);
	ClassDB::bind_method(D_METHOD("set_as_basic", "name", "basic"), &ProjectSettings::set_as_basic);
	ClassDB::bind_method(D_METHOD("set_as_internal", "name", "internal"), &ProjectSettings::set_as_internal);
	ClassDB::bind_method(D_METHOD("add_property_info", "hint"), &ProjectSettings::_add_property_info_bind);
	ClassDB::bind_method(D_METHOD("set_restart_if_changed", "name", "restart"), &ProjectSettings::set_restart_if_changed);
	ClassDB::bind_method(D_METHOD("clear", "name"), &ProjectSettings::clear);
	ClassDB::bind_method(D_METHOD("localize_path", "path"), &ProjectSettings::localize_path);
	ClassDB::bind_method(D_METHOD("globalize_path", "path"), &ProjectSettings::globalize_path);
	ClassDB::bind_method(D_METHOD("save"), &ProjectSettings::save);
	ClassDB::bind_method(D_METHOD("load_resource_pack", "pack", "replace_files", "offset"), &ProjectSettings::_load_resource_pack_bind, DEFVAL(true), DEFVAL(0));
	ClassDB::bind_method(D_METHOD("save_custom", "file"), &ProjectSettings::_save_custom_bind);
	ClassDB::bind_method(D_METHOD("get_changed_settings"), &ProjectSettings::get_changed_settings);
	ClassDB::bind_method(D_METHOD("check_changed_settings_in_group", "setting_prefix"), &ProjectSettings::check_changed_settings_in_group);

	ADD_SIGNAL(MethodInfo("settings_changed"));
}

ProjectSettings::ProjectSettings() {
	ERR_FAIL_COND_MSG(singleton != nullptr, "Instantiating a new ProjectSettings singleton is not supported.");
	singleton = this;
	_define_builtin_settings();
}

ProjectSettings::~ProjectSettings() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

#include "core/object/script_language_extension.h"

#include "core/os/mutex.h"
#include "core/templates/hash_set.h"

namespace {

Mutex &native_instances_mutex() {
	static Mutex mutex;
	return mutex;
}

HashSet<void *> &native_instances() {
	static HashSet<void *> instances;
	return instances;
}

// Appends the descriptions a list method answered.
void append_method_infos(const KXTypedArray<Variant::DICTIONARY> &p_answer, List<MethodInfo> *r_list) {
	for (int i = 0; i < p_answer.array.size(); i++) {
		const Variant &entry = p_answer.array[i];
		r_list->push_back(MethodInfo::from_dict(entry.get_type() == Variant::DICTIONARY ? Dictionary(entry) : Dictionary()));
	}
}

} // namespace

void ScriptExtension::register_native_instance(void *p_instance) {
	MutexLock lock(native_instances_mutex());
	native_instances().insert(p_instance);
}

void ScriptExtension::unregister_native_instance(void *p_instance) {
	MutexLock lock(native_instances_mutex());
	native_instances().erase(p_instance);
}

bool ScriptExtension::is_native_instance(void *p_instance) {
	MutexLock lock(native_instances_mutex());
	return native_instances().has(p_instance);
}

void *ScriptExtension::_checked_script_address(void *p_address, const char *p_method) {
	if (p_address && !is_native_instance(p_address)) {
		ERR_FAIL_V_MSG(nullptr, vformat("The address answered by \"%s\" is not a live instance made through the native interface.", p_method));
	}
	return p_address;
}

bool ScriptExtension::editor_can_reload_from_file() {
	bool ret = false;
	_kxvirtual__editor_can_reload_from_file_call(&ret);
	return ret;
}

void ScriptExtension::placeholder_erased(PlaceHolderScriptInstance *p_placeholder) {
	_kxvirtual__placeholder_erased_call(static_cast<void *>(p_placeholder), nullptr);
}

bool ScriptExtension::can_instantiate() const {
	bool ret = false;
	_kxvirtual__can_instantiate_call(&ret);
	return ret;
}

Ref<Script> ScriptExtension::get_base_script() const {
	Ref<Script> ret;
	_kxvirtual__get_base_script_call(&ret);
	return ret;
}

StringName ScriptExtension::get_global_name() const {
	StringName ret;
	_kxvirtual__get_global_name_call(&ret);
	return ret;
}

bool ScriptExtension::inherits_script(const Ref<Script> &p_script) const {
	bool ret = false;
	_kxvirtual__inherits_script_call(p_script, &ret);
	return ret;
}

StringName ScriptExtension::get_instance_base_type() const {
	StringName ret;
	_kxvirtual__get_instance_base_type_call(&ret);
	return ret;
}

ScriptInstance *ScriptExtension::instance_create(Object *p_owner) {
	void *ret = nullptr;
	KXVirtualSource source = KXVIRTUAL_NOBODY;
	_kxvirtual__instance_create_call(p_owner, &ret, &source);
	if (source == KXVIRTUAL_SCRIPT) {
		ret = _checked_script_address(ret, "_instance_create");
	}
	return static_cast<ScriptInstance *>(ret);
}

PlaceHolderScriptInstance *ScriptExtension::placeholder_instance_create(Object *p_owner) {
	void *ret = nullptr;
	KXVirtualSource source = KXVIRTUAL_NOBODY;
	_kxvirtual__placeholder_instance_create_call(p_owner, &ret, &source);
	if (source == KXVIRTUAL_SCRIPT) {
		ret = _checked_script_address(ret, "_placeholder_instance_create");
	}
	return static_cast<PlaceHolderScriptInstance *>(ret);
}

bool ScriptExtension::has_source_code() const {
	bool ret = false;
	_kxvirtual__has_source_code_call(&ret);
	return ret;
}

String ScriptExtension::get_source_code() const {
	String ret;
	_kxvirtual__get_source_code_call(&ret);
	return ret;
}

void ScriptExtension::set_source_code(const String &p_code) {
	_kxvirtual__set_source_code_call(p_code, nullptr);
}

Error ScriptExtension::reload(bool p_keep_state) {
	Error ret = OK;
	_kxvirtual__reload_call(p_keep_state, &ret);
	return ret;
}

bool ScriptExtension::has_method(const StringName &p_method) const {
	bool ret = false;
	_kxvirtual__has_method_call(p_method, &ret);
	return ret;
}

bool ScriptExtension::has_static_method(const StringName &p_method) const {
	bool ret = false;
	_kxvirtual__has_static_method_call(p_method, &ret);
	return ret;
}

int ScriptExtension::get_script_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	Variant ret;
	if (_kxvirtual__get_script_method_argument_count_call(p_method, &ret) && ret.get_type() == Variant::INT) {
		if (r_is_valid) {
			*r_is_valid = true;
		}
		return int32_t(ret);
	}
	// Without an integer answer, the count comes from the method description.
	const MethodInfo info = get_method_info(p_method);
	const bool found = !(info.name.is_empty() && info.id == 0);
	if (r_is_valid) {
		*r_is_valid = found;
	}
	return found ? info.arguments.size() : 0;
}

MethodInfo ScriptExtension::get_method_info(const StringName &p_method) const {
	Dictionary ret;
	_kxvirtual__get_method_info_call(p_method, &ret);
	return MethodInfo::from_dict(ret);
}

bool ScriptExtension::is_tool() const {
	bool ret = false;
	_kxvirtual__is_tool_call(&ret);
	return ret;
}

bool ScriptExtension::is_valid() const {
	bool ret = false;
	_kxvirtual__is_valid_call(&ret);
	return ret;
}

bool ScriptExtension::is_abstract() const {
	bool ret = false;
	_kxvirtual__is_abstract_call(&ret);
	return ret;
}

ScriptLanguage *ScriptExtension::get_language() const {
	ScriptLanguage *ret = nullptr;
	_kxvirtual__get_language_call(&ret);
	return ret;
}

bool ScriptExtension::has_script_signal(const StringName &p_signal) const {
	bool ret = false;
	_kxvirtual__has_script_signal_call(p_signal, &ret);
	return ret;
}

void ScriptExtension::get_script_signal_list(List<MethodInfo> *r_signals) const {
	KXTypedArray<Variant::DICTIONARY> ret;
	_kxvirtual__get_script_signal_list_call(&ret);
	append_method_infos(ret, r_signals);
}

bool ScriptExtension::get_property_default_value(const StringName &p_property, Variant &r_value) const {
	bool has = false;
	if (!_kxvirtual__has_property_default_value_call(p_property, &has) || !has) {
		return false;
	}
	Variant ret;
	_kxvirtual__get_property_default_value_call(p_property, &ret);
	r_value = ret;
	return true;
}

void ScriptExtension::update_exports() {
	_kxvirtual__update_exports_call(nullptr);
}

void ScriptExtension::get_script_method_list(List<MethodInfo> *p_list) const {
	KXTypedArray<Variant::DICTIONARY> ret;
	_kxvirtual__get_script_method_list_call(&ret);
	append_method_infos(ret, p_list);
}

void ScriptExtension::get_script_property_list(List<PropertyInfo> *p_list) const {
	KXTypedArray<Variant::DICTIONARY> ret;
	_kxvirtual__get_script_property_list_call(&ret);
	for (int i = 0; i < ret.array.size(); i++) {
		const Variant &entry = ret.array[i];
		p_list->push_back(PropertyInfo::from_dict(entry.get_type() == Variant::DICTIONARY ? Dictionary(entry) : Dictionary()));
	}
}

int ScriptExtension::get_member_line(const StringName &p_member) const {
	int32_t ret = 0;
	_kxvirtual__get_member_line_call(p_member, &ret);
	return ret;
}

void ScriptExtension::get_constants(HashMap<StringName, Variant> *p_constants) {
	Dictionary ret;
	_kxvirtual__get_constants_call(&ret);
	const Array keys = ret.keys();
	for (int i = 0; i < keys.size(); i++) {
		(*p_constants)[StringName(keys[i])] = ret[keys[i]];
	}
}

void ScriptExtension::get_members(HashSet<StringName> *p_members) {
	KXTypedArray<Variant::STRING_NAME> ret;
	_kxvirtual__get_members_call(&ret);
	for (int i = 0; i < ret.array.size(); i++) {
		p_members->insert(StringName(ret.array[i]));
	}
}

bool ScriptExtension::is_placeholder_fallback_enabled() const {
	bool ret = false;
	_kxvirtual__is_placeholder_fallback_enabled_call(&ret);
	return ret;
}

Variant ScriptExtension::get_rpc_config() const {
	Variant ret;
	_kxvirtual__get_rpc_config_call(&ret);
	return ret;
}

#include "core/object/script_language.h"

#include "core/object/method_bind_t.h"
#include "core/object/script_instance.h"

// ---------------------------------------------------------------------------
// Script

Script::Script() {
	_add_object_flags(FLAG_SCRIPT);
}

Ref<Script> Script::get_base_script() const {
	return Ref<Script>();
}

int Script::get_script_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

Array Script::_get_script_property_list() {
	List<PropertyInfo> list;
	get_script_property_list(&list);
	return convert_property_list(list);
}

Array Script::_get_script_method_list() {
	List<MethodInfo> list;
	get_script_method_list(&list);
	return convert_method_list(list);
}

Array Script::_get_script_signal_list() {
	List<MethodInfo> list;
	get_script_signal_list(&list);
	return convert_method_list(list);
}

Dictionary Script::_get_script_constant_map() {
	HashMap<StringName, Variant> constants;
	get_constants(&constants);
	Dictionary map;
	for (const KeyValue<StringName, Variant> &kv : constants) {
		map[kv.key] = kv.value;
	}
	return map;
}

Variant Script::_get_property_default_value(const StringName &p_property) {
	Variant value;
	get_property_default_value(p_property, value);
	return value;
}

Variant Script::_get_rpc_config_bind() const {
	return get_rpc_config().duplicate(true);
}

bool Script::_instance_has(Object *p_object) const {
	if (p_object == nullptr) {
		return false;
	}
	ScriptInstance *instance = p_object->get_script_instance();
	return instance && instance->get_script().ptr() == this;
}

void Script::_bind_methods() {
	ClassDB::bind_method(D_METHOD("can_instantiate"), &Script::can_instantiate);
	ClassDB::bind_method(D_METHOD("instance_has", "base_object"), &Script::_instance_has);
	ClassDB::bind_method(D_METHOD("has_source_code"), &Script::has_source_code);
	ClassDB::bind_method(D_METHOD("get_source_code"), &Script::get_source_code);
	ClassDB::bind_method(D_METHOD("set_source_code", "source"), &Script::set_source_code);
	ClassDB::bind_method(D_METHOD("reload", "keep_state"), &Script::reload, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_base_script"), &Script::get_base_script);
	ClassDB::bind_method(D_METHOD("get_instance_base_type"), &Script::get_instance_base_type);
	ClassDB::bind_method(D_METHOD("get_global_name"), &Script::get_global_name);
	ClassDB::bind_method(D_METHOD("has_script_method", "method_name"), &Script::has_method);
	ClassDB::bind_method(D_METHOD("has_script_signal", "signal_name"), &Script::has_script_signal);
	ClassDB::bind_method(D_METHOD("get_script_property_list"), &Script::_get_script_property_list);
	ClassDB::bind_method(D_METHOD("get_script_method_list"), &Script::_get_script_method_list);
	ClassDB::bind_method(D_METHOD("get_script_signal_list"), &Script::_get_script_signal_list);
	ClassDB::bind_method(D_METHOD("get_script_constant_map"), &Script::_get_script_constant_map);
	ClassDB::bind_method(D_METHOD("get_property_default_value", "property"), &Script::_get_property_default_value);
	ClassDB::bind_method(D_METHOD("is_tool"), &Script::is_tool);
	ClassDB::bind_method(D_METHOD("is_abstract"), &Script::is_abstract);
	ClassDB::bind_method(D_METHOD("get_rpc_config"), &Script::_get_rpc_config_bind);

	ADD_PROPERTY(PropertyInfo(Variant::STRING, "source_code", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_NONE), "set_source_code", "get_source_code");
}

// ---------------------------------------------------------------------------
// ScriptLanguage

static_assert(sizeof(ScriptLanguage::ProfilingInfo) == 40, "Extensions step through profiling records 40 bytes at a time.");

Ref<Script> ScriptLanguage::make_template(const String &p_template, const String &p_class_name, const String &p_base_class_name) const {
	return Ref<Script>();
}

void ScriptLanguage::_bind_methods() {
	BIND_ENUM_CONSTANT(ScriptNameCasing, SCRIPT_NAME_CASING_AUTO);
	BIND_ENUM_CONSTANT(ScriptNameCasing, SCRIPT_NAME_CASING_PASCAL_CASE);
	BIND_ENUM_CONSTANT(ScriptNameCasing, SCRIPT_NAME_CASING_SNAKE_CASE);
	BIND_ENUM_CONSTANT(ScriptNameCasing, SCRIPT_NAME_CASING_KEBAB_CASE);
	BIND_ENUM_CONSTANT(ScriptNameCasing, SCRIPT_NAME_CASING_CAMEL_CASE);
}

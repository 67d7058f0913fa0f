#include "core/object/script_instance.h"

#include "core/templates/hash_set.h"

// ---------------------------------------------------------------------------
// ScriptInstance: what the interface does for an implementation that does not
// override the operation.

void ScriptInstance::get_property_state(List<Pair<StringName, Variant>> &r_state) {
	List<PropertyInfo> list;
	get_property_list(&list);
	for (const PropertyInfo &info : list) {
		if (info.usage & PROPERTY_USAGE_STORAGE) {
			const StringName name = info.name;
			Variant value;
			if (get(name, value)) {
				r_state.push_back(Pair<StringName, Variant>(name, value));
			}
		}
	}
}

Variant ScriptInstance::call_const(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	return callp(p_method, p_args, p_argcount, r_error);
}

String ScriptInstance::to_string(bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
	return String();
}

void ScriptInstance::property_set_fallback(const StringName &p_name, const Variant &p_value, bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
}

Variant ScriptInstance::property_get_fallback(const StringName &p_name, bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
	return Variant();
}

Variant ScriptInstance::get_rpc_config() const {
	Ref<Script> script = get_script();
	return script.is_valid() ? script->get_rpc_config() : Variant();
}

// ---------------------------------------------------------------------------
// PlaceHolderScriptInstance

PlaceHolderScriptInstance::PlaceHolderScriptInstance(ScriptLanguage *p_language, Ref<Script> p_script, Object *p_owner) :
		owner(p_owner), language(p_language), script(p_script) {}

PlaceHolderScriptInstance::~PlaceHolderScriptInstance() {
	if (script.is_valid()) {
		script->placeholder_erased(this);
	}
}

bool PlaceHolderScriptInstance::_fallback() const {
	return script.is_valid() && script->is_placeholder_fallback_enabled();
}

namespace placeholder_script {

// The result of a comparison operator; a failed evaluation counts as false.
bool compare(Variant::Operator p_op, const Variant &p_a, const Variant &p_b) {
	Variant result;
	bool valid = false;
	Variant::evaluate(p_op, p_a, p_b, result, valid);
	return valid && !result.is_zero();
}

} // namespace placeholder_script

bool PlaceHolderScriptInstance::set(const StringName &p_name, const Variant &p_value) {
	if (_fallback()) {
		return false;
	}
	Variant default_value;
	const bool has_default = script.is_valid() && script->get_property_default_value(p_name, default_value);
	if (values.has(p_name)) {
		if (has_default && placeholder_script::compare(Variant::OP_EQUAL, default_value, p_value)) {
			values.erase(p_name);
		} else {
			values[p_name] = p_value;
		}
		return true;
	}
	if (!has_default) {
		return false;
	}
	if (placeholder_script::compare(Variant::OP_NOT_EQUAL, default_value, p_value)) {
		values.insert(p_name, p_value);
	}
	return true;
}

bool PlaceHolderScriptInstance::get(const StringName &p_name, Variant &r_ret) const {
	const Variant *value = values.getptr(p_name);
	if (!value) {
		value = constants.getptr(p_name);
	}
	if (value) {
		r_ret = *value;
		return true;
	}
	if (_fallback() || script.is_null()) {
		return false;
	}
	Variant default_value;
	if (script->get_property_default_value(p_name, default_value)) {
		r_ret = default_value;
		return true;
	}
	return false;
}

void PlaceHolderScriptInstance::get_property_list(List<PropertyInfo> *p_properties) const {
	for (const PropertyInfo &info : properties) {
		p_properties->push_back(info);
	}
}

Variant::Type PlaceHolderScriptInstance::get_property_type(const StringName &p_name, bool *r_is_valid) const {
	const Variant *value = values.getptr(p_name);
	if (!value) {
		value = constants.getptr(p_name);
	}
	if (r_is_valid) {
		*r_is_valid = value != nullptr;
	}
	return value ? value->get_type() : Variant::NIL;
}

void PlaceHolderScriptInstance::get_method_list(List<MethodInfo> *p_list) const {
	if (_fallback() || script.is_null()) {
		return;
	}
	script->get_script_method_list(p_list);
}

bool PlaceHolderScriptInstance::has_method(const StringName &p_method) const {
	if (_fallback()) {
		return false;
	}
	for (Ref<Script> s = script; s.is_valid(); s = s->get_base_script()) {
		if (s->has_method(p_method)) {
			return true;
		}
	}
	return false;
}

int PlaceHolderScriptInstance::get_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

Variant PlaceHolderScriptInstance::callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	return Variant();
}

void PlaceHolderScriptInstance::property_set_fallback(const StringName &p_name, const Variant &p_value, bool *r_valid) {
	if (_fallback()) {
		values[p_name] = p_value;
		const String name = p_name;
		bool listed = false;
		for (const PropertyInfo &info : properties) {
			if (info.name == name) {
				listed = true;
				break;
			}
		}
		if (!listed) {
			Object *object = p_value.get_validated_object();
			const PropertyHint hint = (object && object->is_class("Node")) ? PROPERTY_HINT_NODE_TYPE : PROPERTY_HINT_NONE;
			properties.push_back(PropertyInfo(p_value.get_type(), name, hint, String(), PROPERTY_USAGE_SCRIPT_VARIABLE | PROPERTY_USAGE_STORAGE));
		}
	}
	// Never valid: the owner goes on to its other handlers.
	if (r_valid) {
		*r_valid = false;
	}
}

Variant PlaceHolderScriptInstance::property_get_fallback(const StringName &p_name, bool *r_valid) {
	if (_fallback()) {
		const Variant *value = values.getptr(p_name);
		if (!value) {
			value = constants.getptr(p_name);
		}
		if (value) {
			if (r_valid) {
				*r_valid = true;
			}
			return *value;
		}
	}
	if (r_valid) {
		*r_valid = false;
	}
	return Variant();
}

void PlaceHolderScriptInstance::update(const List<PropertyInfo> &p_properties, const HashMap<StringName, Variant> &p_values) {
	HashSet<StringName> new_names;
	for (const PropertyInfo &info : p_properties) {
		if (info.usage & (PROPERTY_USAGE_GROUP | PROPERTY_USAGE_CATEGORY | PROPERTY_USAGE_SUBGROUP)) {
			continue;
		}
		const StringName name = info.name;
		new_names.insert(name);
		const Variant *stored = values.getptr(name);
		if (!stored || (info.type != Variant::NIL && stored->get_type() != info.type)) {
			const Variant *fresh = p_values.getptr(name);
			if (fresh) {
				values[name] = *fresh;
			}
		}
	}
	properties = p_properties;

	// Names no longer listed, and values back at the script's default.
	LocalVector<StringName> to_remove;
	for (const KeyValue<StringName, Variant> &kv : values) {
		if (!new_names.has(kv.key)) {
			to_remove.push_back(kv.key);
			continue;
		}
		Variant default_value;
		if (script.is_valid() && script->get_property_default_value(kv.key, default_value) && default_value.deep_equal(kv.value, 0, true)) {
			to_remove.push_back(kv.key);
		}
	}
	for (const StringName &name : to_remove) {
		values.erase(name);
	}

	if (owner && owner->get_script_instance() == this) {
		owner->notify_property_list_changed();
	}

	constants.clear();
	if (script.is_valid()) {
		script->get_constants(&constants);
	}
}

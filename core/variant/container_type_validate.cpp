#include "core/variant/container_type_validate.h"

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/script_instance.h"
#include "core/object/script_language.h"

namespace container_type_validate {

// The script attached to an object, or null.
Ref<Script> script_of(const Object *p_object) {
	const ScriptInstance *instance = p_object->get_script_instance();
	return instance ? instance->get_script() : Ref<Script>();
}

// The script a typing names, or null.
Ref<Script> typed_script(const Variant &p_script) {
	return Ref<Script>(Object::cast_to<Script>(p_script.get_validated_object()));
}

// Whether p_script is p_required or inherits from it.
bool script_is_or_inherits(const Ref<Script> &p_script, const Ref<Script> &p_required) {
	return p_script.is_valid() && p_required.is_valid() && (p_script == p_required || p_script->inherits_script(p_required));
}

// The type an object goes by in messages: its script's global class name
// when it has one, else its class.
String object_type_name(const Object *p_object) {
	const Ref<Script> script = script_of(p_object);
	if (script.is_valid()) {
		const StringName global_name = script->get_global_name();
		if (!global_name.is_empty()) {
			return global_name;
		}
	}
	return p_object->get_class();
}

} // namespace container_type_validate

Variant container_type_script(const ContainerType &p_type) {
	if (p_type.script == nullptr) {
		return Variant();
	}
	const Variant script = p_type.script;
	return script.get_validated_object() ? script : Variant();
}

const Variant *ContainerTypeValidate::validate(const Variant &p_variant, const char *p_operation, Variant &r_temporary) const {
	if (type == Variant::NIL) {
		return &p_variant;
	}
	if (p_variant.get_type() != type) {
		if (p_variant.get_type() == Variant::NIL && type == Variant::OBJECT) {
			return &p_variant; // A null object.
		}
		return _internal_convert_variant(p_variant, r_temporary, p_operation);
	}
	if (type == Variant::OBJECT) {
		return _internal_validate_object(p_variant, p_operation) ? &p_variant : nullptr;
	}
	return &p_variant;
}

const Variant *ContainerTypeValidate::_internal_convert_variant(const Variant &p_variant, Variant &r_temporary, const char *p_operation) const {
	if (Variant::can_convert_strict(p_variant.get_type(), type)) {
		const Variant *args[1] = { &p_variant };
		Callable::CallError ce;
		Variant::construct(type, r_temporary, args, 1, ce);
		if (ce.error == Callable::CallError::CALL_OK) {
			return &r_temporary;
		}
	}
	ERR_FAIL_V_MSG(nullptr, vformat("Attempted to %s a variable of type '%s' into a %s of incompatible type '%s'.", String(p_operation), Variant::get_type_name(p_variant.get_type()), String(where), Variant::get_type_name(type)));
}

bool ContainerTypeValidate::_internal_validate_object(const Variant &p_variant, const char *p_operation) const {
	ERR_FAIL_COND_V(p_variant.get_type() != Variant::OBJECT, false);
	// The object is resolved through its id: a freed object counts as null
	// and is never read.
	Object *object = p_variant.get_validated_object();
	if (object == nullptr || class_name.is_empty()) {
		return true;
	}
	if (!object->is_class(class_name)) {
		ERR_FAIL_V_MSG(false, vformat("Attempted to %s an object of type '%s' into a %s of incompatible type '%s'.", String(p_operation), container_type_validate::object_type_name(object), String(where), String(class_name)));
	}
	if (script.get_type() == Variant::NIL) {
		return true;
	}
	// The object's script must be the typed script or inherit from it; an
	// object without a script is refused with the same message.
	const Ref<Script> required = container_type_validate::typed_script(script);
	if (container_type_validate::script_is_or_inherits(container_type_validate::script_of(object), required)) {
		return true;
	}
	const String required_class = required.is_valid() ? required->get_class() : String(class_name);
	ERR_FAIL_V_MSG(false, vformat("Attempted to %s an object into a %s of incompatible type '%s'.", String(p_operation), String(where), required_class));
}

bool ContainerTypeValidate::accepts_typing(const ContainerTypeValidate &p_other) const {
	if (class_name.is_empty()) {
		return true;
	}
	if (p_other.class_name.is_empty()) {
		return false;
	}
	if (class_name != p_other.class_name && !ClassDB::is_parent_class(p_other.class_name, class_name)) {
		return false;
	}
	if (script.get_type() == Variant::NIL) {
		return true;
	}
	if (p_other.script.get_type() == Variant::NIL) {
		return false;
	}
	if (script.identity_equal(p_other.script)) {
		return true;
	}
	// A typing by a script accepts the typings by the scripts that inherit it.
	return container_type_validate::script_is_or_inherits(container_type_validate::typed_script(p_other.script), container_type_validate::typed_script(script));
}

bool ContainerTypeValidate::operator==(const ContainerTypeValidate &p_other) const {
	return type == p_other.type && class_name == p_other.class_name && script.identity_equal(p_other.script) && script.get_type() == p_other.script.get_type();
}

#include "core/variant/container_type_validate.h"

#if __has_include("core/object/object.h")
#define CONTAINER_TYPE_HAS_OBJECTS 1
#include "core/object/class_db.h"
#include "core/object/object.h"
#else
#define CONTAINER_TYPE_HAS_OBJECTS 0
#endif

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
#if CONTAINER_TYPE_HAS_OBJECTS
	// The object is resolved through its id: a freed object counts as null
	// and is never read.
	Object *object = p_variant.get_validated_object();
	if (object == nullptr || class_name.is_empty()) {
		return true;
	}
	if (!object->is_class(class_name)) {
		ERR_FAIL_V_MSG(false, vformat("Attempted to %s an object of type '%s' into a %s of incompatible type '%s'.", String(p_operation), object->get_class(), String(where), String(class_name)));
	}
	if (script.get_type() == Variant::NIL) {
		return true;
	}
	// Scripts are not attached to objects yet: an object without a script
	// instance never carries the required script.
	ERR_FAIL_V_MSG(false, vformat("Attempted to %s an object into a %s of incompatible type '%s'.", String(p_operation), String(where), String(class_name)));
#else
	(void)p_operation;
	return true;
#endif
}

bool ContainerTypeValidate::accepts_typing(const ContainerTypeValidate &p_other) const {
	if (class_name.is_empty()) {
		return true;
	}
	if (p_other.class_name.is_empty()) {
		return false;
	}
#if CONTAINER_TYPE_HAS_OBJECTS
	if (class_name != p_other.class_name && !ClassDB::is_parent_class(p_other.class_name, class_name)) {
		return false;
	}
#else
	if (class_name != p_other.class_name) {
		return false;
	}
#endif
	if (script.get_type() == Variant::NIL) {
		return true;
	}
	if (p_other.script.get_type() == Variant::NIL) {
		return false;
	}
	return script.identity_equal(p_other.script);
}

bool ContainerTypeValidate::operator==(const ContainerTypeValidate &p_other) const {
	return type == p_other.type && class_name == p_other.class_name && script.identity_equal(p_other.script) && script.get_type() == p_other.script.get_type();
}

#include "modules/kxscript/kxscript_vm_support.h"

#include "core/object/object.h"
#include "core/object/script_instance.h"
#include "core/object/script_language.h"
#include "core/variant/container_type_validate.h"
#include "modules/kxscript/kxscript_utility_callable.h"
#include "modules/kxscript/kxscript_vm_runtime.h"

namespace kxscript_vm {

bool object_has_script(Object *p_object, const Object *p_script) {
	if (!p_object || !p_script) {
		return false;
	}
	ScriptInstance *instance = p_object->get_script_instance();
	if (!instance) {
		return false;
	}
	Ref<Script> script = instance->get_script();
	while (script.is_valid()) {
		if (script.ptr() == p_script) {
			return true;
		}
		script = script->get_base_script();
	}
	return false;
}

bool typing_matches(uint32_t p_builtin, const StringName &p_class_name, const Variant &p_script, int32_t p_type, const StringName &p_name, const Variant &p_script_constant) {
	if (p_builtin != uint32_t(p_type) || p_class_name != p_name) {
		return false;
	}
	// An untyped script is Nil in the typing and a null object in the
	// constant: both mean "no script".
	Object *typing_script = p_script.get_type() == Variant::OBJECT ? p_script.get_validated_object() : nullptr;
	Object *constant_script = p_script_constant.get_type() == Variant::OBJECT ? p_script_constant.get_validated_object() : nullptr;
	return typing_script == constant_script;
}

bool array_matches(const Variant &p_value, int32_t p_type, const StringName &p_name, const Variant &p_script) {
	if (p_value.get_type() != Variant::ARRAY) {
		return false;
	}
	Array value = p_value;
	const ContainerTypeValidate &typing = value.get_typing();
	return typing_matches(typing.type, typing.class_name, typing.script, p_type, p_name, p_script);
}

bool dictionary_matches(const Variant &p_value, int32_t p_key_type, const StringName &p_key_name, const Variant &p_key_script, int32_t p_value_type, const StringName &p_value_name, const Variant &p_value_script) {
	if (p_value.get_type() != Variant::DICTIONARY) {
		return false;
	}
	Dictionary value = p_value;
	const ContainerTypeValidate &key = value.get_key_typing();
	const ContainerTypeValidate &val = value.get_value_typing();
	return typing_matches(key.type, key.class_name, key.script, p_key_type, p_key_name, p_key_script) &&
			typing_matches(val.type, val.class_name, val.script, p_value_type, p_value_name, p_value_script);
}

String type_text(const Variant &p_value) {
	if (p_value.get_type() == Variant::OBJECT) {
		bool was_freed = false;
		Object *object = p_value.get_validated_object_with_check(was_freed);
		if (was_freed) {
			return "previously freed";
		}
		if (!object) {
			return "null instance";
		}
		return object->get_class();
	}
	return Variant::get_type_name(p_value.get_type());
}

String keyed_error(const Variant &p_base, const Variant &p_key, const Variant *p_value) {
	// An integer key on a value with elements by index (an Array, a String,
	// a packed array, a vector) past either end is an index out of bounds.
	const Variant::Type base_type = p_base.get_type();
	if (p_key.get_type() == Variant::INT && base_type != Variant::DICTIONARY && base_type != Variant::OBJECT &&
			Variant::get_member_validated_indexed_getter(base_type) != nullptr) {
		const int64_t index = p_key;
		bool valid = false;
		bool out_of_bounds = false;
		p_base.get_indexed(index, valid, out_of_bounds);
		if (out_of_bounds) {
			return vformat("Index %d is out of bounds of the %s being %s.", index, type_text(p_base), p_value ? "written" : "read");
		}
	}
	if (p_value) {
		return vformat("Cannot set the element at key '%s' of a value of type '%s' to a value of type '%s'.", p_key.stringify(), type_text(p_base), type_text(*p_value));
	}
	return vformat("Cannot read the element at key '%s' of a value of type '%s'.", p_key.stringify(), type_text(p_base));
}

String operator_error(Variant::Operator p_operator, const Variant &p_left, const Variant &p_right, const Variant &p_result) {
	// A checked evaluator that fails on a valid pair (a division by zero)
	// leaves its own text in the result.
	if (p_result.get_type() == Variant::STRING) {
		return vformat("Operator '%s' failed: %s", Variant::get_operator_name(p_operator), String(p_result));
	}
	bool unary = p_operator == Variant::OP_NEGATE || p_operator == Variant::OP_POSITIVE || p_operator == Variant::OP_BIT_NEGATE || p_operator == Variant::OP_NOT;
	if (unary) {
		return vformat("Invalid operand of type '%s' for operator '%s'.", type_text(p_left), Variant::get_operator_name(p_operator));
	}
	return vformat("Invalid operands '%s' and '%s' for operator '%s'.", type_text(p_left), type_text(p_right), Variant::get_operator_name(p_operator));
}

String call_error(const Variant &p_base, const StringName &p_method, const Variant **p_args, int p_argcount, const Callable::CallError &p_error, const Variant &p_result) {
	// A callable's "call" hands its arguments on unchanged: the failure is
	// the target's, so name the target rather than "call" (when the target
	// has a name: a lambda whose function is gone has none).
	static const StringName call_name("call");
	if (p_base.get_type() == Variant::CALLABLE && p_method == call_name) {
		const Callable callable = p_base;
		// A built-in or utility function used as a value that left its own
		// message in the result fails as a direct call of it does.
		const KXScriptUtilityCallable *utility = p_result.get_type() == Variant::STRING ? KXScriptUtilityCallable::from_callable(callable) : nullptr;
		if (utility != nullptr && utility->get_scope() != KXScriptUtilityCallable::SCOPE_INVALID) {
			const char *kind = utility->get_scope() == KXScriptUtilityCallable::SCOPE_KXSCRIPT ? "built-in function" : "utility function";
			return function_call_error(kind, callable.get_method(), p_args, p_argcount, p_error, p_result);
		}
		if (callable.get_method() != StringName()) {
			return vformat("Invalid call on a value of type 'Callable': %s.", Variant::get_callable_error_text(callable, p_args, p_argcount, p_error));
		}
	}
	Object *object = p_base.get_type() == Variant::OBJECT ? p_base.get_validated_object() : nullptr;
	return vformat("Invalid call on a value of type '%s': %s.", type_text(p_base), Variant::get_call_error_text(object, p_method, p_args, p_argcount, p_error));
}

String function_call_error(const String &p_kind, const StringName &p_name, const Variant **p_args, int p_argcount, const Callable::CallError &p_error, const Variant &p_result) {
	switch (p_error.error) {
		case Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND:
			if (p_result.get_type() == Variant::STRING) {
				return vformat("Error calling %s \"%s()\": %s", p_kind, String(p_name), String(p_result));
			}
			return vformat("Invalid call of %s \"%s()\".", p_kind, String(p_name));
		case Callable::CallError::CALL_ERROR_ARGUMENT_TYPE:
			if (p_result.get_type() == Variant::STRING) {
				return vformat("Invalid argument for %s \"%s()\": %s", p_kind, String(p_name), String(p_result));
			}
			return vformat("Invalid argument %d for %s \"%s()\": cannot convert from '%s' to '%s'.", p_error.arg_index + 1, p_kind, String(p_name),
					p_error.arg_index < p_argcount ? type_text(*p_args[p_error.arg_index]) : String("?"), Variant::get_type_name(Variant::Type(p_error.expected)));
		case Callable::CallError::CALL_ERROR_TOO_MANY_ARGS:
			return vformat("Too many arguments for %s \"%s()\": expected at most %d but received %d.", p_kind, String(p_name), p_error.expected, p_argcount);
		case Callable::CallError::CALL_ERROR_TOO_FEW_ARGS:
			return vformat("Too few arguments for %s \"%s()\": expected at least %d but received %d.", p_kind, String(p_name), p_error.expected, p_argcount);
		case Callable::CallError::CALL_ERROR_NULL_INSTANCE:
			return vformat("Invalid call of %s \"%s()\": the instance is null.", p_kind, String(p_name));
		default:
			return vformat("Invalid call of %s \"%s()\".", p_kind, String(p_name));
	}
}

String construct_error(Variant::Type p_type, const Variant **p_args, int p_argcount) {
	String types;
	for (int i = 0; i < p_argcount; i++) {
		if (i > 0) {
			types += ", ";
		}
		types += type_text(*p_args[i]);
	}
	return vformat("No constructor of '%s' takes arguments of types (%s).", Variant::get_type_name(p_type), types);
}

StringName native_class_name(const Variant &p_wrapper) {
	Object *object = p_wrapper.get_validated_object();
	KXScriptRuntime &runtime = KXScriptRuntime::get();
	if (!object || !runtime.native_class_wrapper_name) {
		return StringName();
	}
	return runtime.native_class_wrapper_name(object);
}

} // namespace kxscript_vm

#include "modules/kxscript/kxscript_utility_callable.h"

#include "core/reporting/error_macros.h"
#include "modules/kxscript/kxscript_utility_functions.h"

bool KXScriptUtilityCallable::compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a->hash() == p_b->hash();
}

bool KXScriptUtilityCallable::compare_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a->hash() < p_b->hash();
}

const KXScriptUtilityCallable *KXScriptUtilityCallable::from_callable(const Callable &p_callable) {
	if (!p_callable.is_custom()) {
		return nullptr;
	}
	// Only this class hands out this comparator.
	const CallableCustom *custom = p_callable.get_custom();
	return custom->get_equal_function() == compare_equal ? static_cast<const KXScriptUtilityCallable *>(custom) : nullptr;
}

String KXScriptUtilityCallable::get_as_text() const {
	const char *scope_text = "<invalid scope>";
	if (scope == SCOPE_KXSCRIPT) {
		scope_text = "@KXScript";
	} else if (scope == SCOPE_GLOBAL) {
		scope_text = "@GlobalScope";
	}
	return vformat("%s::%s", scope_text, String(function_name));
}

void KXScriptUtilityCallable::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	switch (scope) {
		case SCOPE_KXSCRIPT:
			kxscript_function(&r_return_value, p_arguments, p_argcount, r_call_error);
			break;
		case SCOPE_GLOBAL:
			Variant::call_utility_function(function_name, &r_return_value, p_arguments, p_argcount, r_call_error);
			break;
		default:
			r_return_value = vformat("Trying to call invalid utility function \"%s\".", String(function_name));
			r_call_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
			r_call_error.arg_index = 0;
			r_call_error.expected = 0;
			break;
	}
}

int KXScriptUtilityCallable::get_argument_count(bool &r_is_valid) const {
	switch (scope) {
		case SCOPE_KXSCRIPT:
			r_is_valid = true;
			return KXScriptUtilityFunctions::get_function_argument_count(function_name);
		case SCOPE_GLOBAL:
			r_is_valid = true;
			return Variant::has_utility_function(function_name) ? Variant::get_utility_function_argument_count(function_name) : 0;
		default:
			r_is_valid = false;
			return 0;
	}
}

KXScriptUtilityCallable::KXScriptUtilityCallable(const StringName &p_function_name) {
	function_name = p_function_name;
	if (KXScriptUtilityFunctions::function_exists(p_function_name)) {
		scope = SCOPE_KXSCRIPT;
		kxscript_function = KXScriptUtilityFunctions::get_function(p_function_name);
	} else if (Variant::has_utility_function(p_function_name)) {
		scope = SCOPE_GLOBAL;
	} else {
		ERR_PRINT(vformat("Unknown utility function \"%s\".", String(p_function_name)));
	}
	hash_value = p_function_name.hash();
}

#include "modules/kxscript/kxscript_function_state.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_language.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"

KXScriptFunctionState::KXScriptFunctionState() :
		script_pending_entry(this),
		instance_pending_entry(this) {
}

KXScriptFunctionState::~KXScriptFunctionState() {
	clear();
	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	if (language != nullptr && (script_pending_entry.in_list() || instance_pending_entry.in_list())) {
		MutexLock lock(language->mutex);
		if (script_pending_entry.in_list()) {
			script_pending_entry.root()->remove(&script_pending_entry);
		}
		if (instance_pending_entry.in_list()) {
			instance_pending_entry.root()->remove(&instance_pending_entry);
		}
	}
}

void KXScriptFunctionState::_bind_methods() {
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "_signal_callback", &KXScriptFunctionState::_signal_callback, MethodInfo("_signal_callback"));
	ADD_SIGNAL(MethodInfo("completed", PropertyInfo(Variant::NIL, "result", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_NIL_IS_VARIANT)));
}

void KXScriptFunctionState::add_to_pending_lists() {
	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	ERR_FAIL_NULL(language);
	MutexLock lock(language->mutex);
	if (call.script != nullptr) {
		call.script->pending_func_states.add(&script_pending_entry);
	}
	if (call.instance != nullptr) {
		call.instance->pending_func_states.add(&instance_pending_entry);
	}
}

Variant KXScriptFunctionState::_signal_callback(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;

	Variant arg;
	if (p_argcount == 0) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
		r_error.expected = 1;
		return Variant();
	} else if (p_argcount == 2) {
		arg = *p_args[0];
	} else if (p_argcount > 2) {
		Array extra_args;
		for (int i = 0; i < p_argcount - 1; i++) {
			extra_args.push_back(*p_args[i]);
		}
		arg = extra_args;
	}

	Ref<KXScriptFunctionState> self = *p_args[p_argcount - 1];
	if (self.is_null()) {
		r_error.error = Callable::CallError::CALL_ERROR_ARGUMENT_TYPE;
		r_error.arg_index = p_argcount - 1;
		r_error.expected = Variant::OBJECT;
		return Variant();
	}
	return resume(arg);
}

Variant KXScriptFunctionState::resume(const Variant &p_arg) {
	ERR_FAIL_NULL_V(function, Variant());
	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	ERR_FAIL_NULL_V(language, Variant());
	{
		MutexLock lock(language->mutex);
		// Checked and unlinked in one step: of two resumers only one runs.
		if (!script_pending_entry.in_list() || (call.instance != nullptr && !instance_pending_entry.in_list())) {
			return Variant();
		}
		script_pending_entry.root()->remove(&script_pending_entry);
		if (instance_pending_entry.in_list()) {
			instance_pending_entry.root()->remove(&instance_pending_entry);
		}
	}

	call.result = p_arg;
	Callable::CallError err;
	Variant ret = function->execute(nullptr, nullptr, 0, err, &call);

	function = nullptr;
	call.result = Variant();
	return ret;
}

void KXScriptFunctionState::clear() {
	if (cleared) {
		return;
	}
	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	ERR_FAIL_NULL_MSG(language, "KXScript bug (please report): Function state was not cleared before language shutdown.");

	MutexLock lock(language->mutex);
	if (cleared) {
		return;
	}
	cleared = true;

	// The connections that would call "_signal_callback".
	const Array incoming = Object::call("get_incoming_connections");
	for (int i = 0; i < incoming.size(); i++) {
		const Dictionary connection = incoming[i];
		Signal signal = connection["signal"];
		const Callable callable = connection["callable"];
		signal.disconnect(callable);
	}

	if (script_pending_entry.in_list()) {
		script_pending_entry.root()->remove(&script_pending_entry);
	}
	if (instance_pending_entry.in_list()) {
		instance_pending_entry.root()->remove(&instance_pending_entry);
	}
	call.release_stack();
}

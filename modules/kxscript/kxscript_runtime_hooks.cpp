#include "modules/kxscript/kxscript_runtime_hooks.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_function_state.h"
#include "modules/kxscript/kxscript_language.h"
#include "modules/kxscript/kxscript_vm_runtime.h"

// The entry points through which the interpreter reaches the script class,
// its instances, the language and the function states.

void kxscript_install_runtime_hooks() {
	KXScriptRuntime &runtime = KXScriptRuntime::get();
	runtime.script_path = [](KXScript *p_script) { return p_script->get_script_path(); };
	runtime.script_object = [](KXScript *p_script) -> Object * { return p_script; };
	runtime.instance_owner = [](KXScriptInstance *p_instance) { return p_instance->get_owner(); };
	runtime.instance_members = [](KXScriptInstance *p_instance) { return p_instance->get_member_values(); };
	runtime.instance_script = [](KXScriptInstance *p_instance) { return p_instance->get_kxscript(); };
	runtime.object_instance = kxscript_instance_of_object;
	runtime.base_script = [](KXScript *p_script) { return p_script->base.ptr(); };
	runtime.script_function = [](KXScript *p_script, const StringName &p_name) -> KXScriptFunction * {
		KXScriptFunction *const *function = p_script->member_functions.getptr(p_name);
		return function ? *function : nullptr;
	};
	runtime.static_function_to_call = [](KXScript *p_script, const StringName &p_name) -> KXScriptFunction * {
		KXScriptFunction *function = p_script->find_called_function(p_name);
		return (function != nullptr && function->is_static) ? function : nullptr;
	};
	runtime.instance_function_to_call = [](KXScript *p_script, const StringName &p_name) -> KXScriptFunction * {
		// Never destroyed: the name table may be taken down before statics are.
		static const StringName *free_name = memnew(StringName("free", true));
		static const StringName *ready_name = memnew(StringName("_ready", true));
		if (p_name == *free_name || p_name == *ready_name) {
			return nullptr;
		}
		return p_script->find_called_function(p_name);
	};
	runtime.direct_member = [](KXScript *p_script, const StringName &p_name, bool p_write, const KXScriptDataType *&r_type) -> int32_t {
		const KXScript::MemberInfo *member = p_script->member_indices.getptr(p_name);
		if (member == nullptr) {
			return -1;
		}
		const StringName &accessor = p_write ? member->setter : member->getter;
		if (p_script->valid && !accessor.is_empty()) {
			return -1;
		}
		r_type = &member->data_type;
		return member->index;
	};
	runtime.native_class_name = [](KXScript *p_script) {
		const KXScript *top = p_script;
		while (top->base.is_valid()) {
			top = top->base.ptr();
		}
		return top->native.is_valid() ? top->native->get_name() : StringName();
	};
	runtime.static_values = [](Object *p_object) -> Vector<Variant> * {
		KXScript *script = Object::cast_to<KXScript>(p_object);
		return script ? &script->static_variables : nullptr;
	};
	runtime.global_array = [](int &r_count) -> const Variant * {
		KXScriptLanguage *language = KXScriptLanguage::get_singleton();
		if (language == nullptr) {
			r_count = 0;
			return nullptr;
		}
		r_count = language->get_global_count();
		return language->get_global_array();
	};
	runtime.named_global = [](const StringName &p_name, Variant &r_value) {
		KXScriptLanguage *language = KXScriptLanguage::get_singleton();
		const Variant *value = language ? language->get_named_globals_map().getptr(p_name) : nullptr;
		if (value == nullptr) {
			return false;
		}
		r_value = *value;
		return true;
	};
	runtime.native_class_global = [](const StringName &p_class) -> Variant {
		KXScriptLanguage *language = KXScriptLanguage::get_singleton();
		const int *index = language ? language->get_global_map().getptr(p_class) : nullptr;
		return index ? language->get_global_value(*index) : Variant();
	};
	runtime.native_class_wrapper_name = [](Object *p_object) {
		KXScriptNativeClass *wrapper = Object::cast_to<KXScriptNativeClass>(p_object);
		return wrapper ? wrapper->get_name() : StringName();
	};
	runtime.is_function_state = [](Object *p_object) { return Object::cast_to<KXScriptFunctionState>(p_object) != nullptr; };
	runtime.create_function_state = [](KXScriptFunction *p_function, KXScriptCallState *&r_state) -> Object * {
		KXScriptFunctionState *state = memnew(KXScriptFunctionState);
		state->function = p_function;
		r_state = &state->call;
		return state;
	};
	runtime.link_function_state = [](Object *p_state, KXScript *p_script, KXScriptInstance *p_instance) {
		KXScriptFunctionState *state = Object::cast_to<KXScriptFunctionState>(p_state);
		if (state != nullptr) {
			state->call.script = p_script;
			state->call.instance = p_instance;
			state->add_to_pending_lists();
		}
	};
}

void kxscript_remove_runtime_hooks() {
	KXScriptRuntime::get() = KXScriptRuntime();
}

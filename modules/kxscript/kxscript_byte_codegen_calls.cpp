// Instruction writers of calls, lambda creation and returns.

#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/reporting/error_macros.h"
#include "modules/kxscript/kxscript_byte_codegen.h"
#include "modules/kxscript/kxscript_utility_functions.h"
#include "modules/kxscript/kxscript_vm_runtime.h"

namespace {

// Whether every argument is of the built-in kind with exactly the declared
// type, no declared type being "any value".
template <typename F>
bool arguments_match(const Vector<KXScriptCodeGenerator::Address> &p_arguments, F p_declared) {
	for (int i = 0; i < p_arguments.size(); i++) {
		const KXScriptDataType &type = p_arguments[i].type;
		Variant::Type declared = p_declared(i);
		if (type.kind != KXScriptDataType::BUILTIN || declared == Variant::NIL || type.builtin_type != declared) {
			return false;
		}
	}
	return true;
}

} // namespace

// Appends a call whose layout is: opcode, count, arguments, [base], target,
// then the plain words; the target is resolved with p_result_type.
#define KX_APPEND_ARGUMENTS(m_arguments)            \
	for (const Address &argument : m_arguments) { \
		append_address(argument);                 \
	}

void KXScriptByteCodeGenerator::write_call(const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(p_target.mode == Address::NIL ? OPC_CALL : OPC_CALL_RETURN, p_arguments.size() + 2);
	KX_APPEND_ARGUMENTS(p_arguments)
	append_address(p_base);
	append_address(p_target);
	append_word(p_arguments.size());
	append_name(p_function_name);
}

void KXScriptByteCodeGenerator::write_call_self(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) {
	write_call(p_target, Address(Address::SELF), p_function_name, p_arguments);
}

void KXScriptByteCodeGenerator::write_call_async(const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(OPC_CALL_ASYNC, p_arguments.size() + 2);
	KX_APPEND_ARGUMENTS(p_arguments)
	append_address(p_base);
	Address target = resolve_call_target(p_target);
	append_address(target);
	append_word(p_arguments.size());
	append_name(p_function_name);
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

void KXScriptByteCodeGenerator::write_call_self_async(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) {
	write_call_async(p_target, Address(Address::SELF), p_function_name, p_arguments);
}

void KXScriptByteCodeGenerator::write_call_super(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(OPC_CALL_SUPER, p_arguments.size() + 1);
	KX_APPEND_ARGUMENTS(p_arguments)
	Address target = resolve_call_target(p_target);
	append_address(target);
	append_word(p_arguments.size());
	append_name(p_function_name);
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

void KXScriptByteCodeGenerator::write_call_kxscript_utility(const Address &p_target, const StringName &p_function, const Vector<Address> &p_arguments) {
	KXScriptBuiltinFunction entry = KXScriptUtilityFunctions::get_function(p_function);
	append_opcode_and_argcount(OPC_CALL_KXSCRIPT_UTILITY, p_arguments.size() + 1);
	KX_APPEND_ARGUMENTS(p_arguments)
	Address target = resolve_call_target(p_target);
	append_address(target);
	append_word(p_arguments.size());
	append_word(add_kxscript_function(entry));
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

void KXScriptByteCodeGenerator::write_call_utility(const Address &p_target, const StringName &p_function, const Vector<Address> &p_arguments) {
	bool validated = Variant::has_utility_function(p_function) && !Variant::is_utility_function_vararg(p_function) &&
			Variant::get_utility_function_argument_count(p_function) == p_arguments.size() &&
			arguments_match(p_arguments, [&](int i) { return Variant::get_utility_function_argument_type(p_function, i); });
	if (validated) {
		Variant::Type result_type = Variant::has_utility_function_return_value(p_function) ? Variant::get_utility_function_return_type(p_function) : Variant::NIL;
		Address target = resolve_call_target(p_target, result_type);
		if (target.mode == Address::TEMPORARY && get_temporary_pool_type(target) != result_type) {
			write_type_adjust(target, result_type);
		}
		append_opcode_and_argcount(OPC_CALL_UTILITY_VALIDATED, p_arguments.size() + 1);
		KX_APPEND_ARGUMENTS(p_arguments)
		append_address(target);
		append_word(p_arguments.size());
		append_word(add_utility_function(Variant::get_validated_utility_function(p_function)));
		if (target.mode != p_target.mode) {
			pop_temporary();
		}
		return;
	}
	append_opcode_and_argcount(OPC_CALL_UTILITY, p_arguments.size() + 1);
	KX_APPEND_ARGUMENTS(p_arguments)
	Address target = resolve_call_target(p_target);
	append_address(target);
	append_word(p_arguments.size());
	append_name(p_function);
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

void KXScriptByteCodeGenerator::write_builtin_method_call(const Address &p_target, const Address &p_base, Variant::Type p_type, const StringName &p_method, bool p_is_static, const Vector<Address> &p_arguments) {
	bool validated = p_type >= 0 && p_type < Variant::VARIANT_MAX && Variant::has_builtin_method(p_type, p_method) &&
			!Variant::is_builtin_method_vararg(p_type, p_method) &&
			Variant::get_builtin_method_argument_count(p_type, p_method) == p_arguments.size() &&
			arguments_match(p_arguments, [&](int i) { return Variant::get_builtin_method_argument_type(p_type, p_method, i); });
	if (validated) {
		Variant::Type result_type = Variant::get_builtin_method_return_type(p_type, p_method);
		Address target = resolve_call_target(p_target, result_type);
		if (target.mode == Address::TEMPORARY && get_temporary_pool_type(target) != result_type) {
			write_type_adjust(target, result_type);
		}
		append_opcode_and_argcount(OPC_CALL_BUILTIN_TYPE_VALIDATED, p_arguments.size() + 2);
		KX_APPEND_ARGUMENTS(p_arguments)
		append_address(p_base);
		append_address(target);
		append_word(p_arguments.size());
		append_word(add_builtin_method(Variant::get_validated_builtin_method(p_type, p_method)));
		if (target.mode != p_target.mode) {
			pop_temporary();
		}
		return;
	}
	if (!p_is_static) {
		write_call(p_target, p_base, p_method, p_arguments);
		return;
	}
	append_opcode_and_argcount(OPC_CALL_BUILTIN_STATIC, p_arguments.size() + 1);
	KX_APPEND_ARGUMENTS(p_arguments)
	Address target = resolve_call_target(p_target);
	append_address(target);
	append_word(p_type);
	append_name(p_method);
	append_word(p_arguments.size());
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

void KXScriptByteCodeGenerator::write_call_builtin_type(const Address &p_target, const Address &p_base, Variant::Type p_type, const StringName &p_method, const Vector<Address> &p_arguments) {
	write_builtin_method_call(p_target, p_base, p_type, p_method, false, p_arguments);
}

void KXScriptByteCodeGenerator::write_call_builtin_type_static(const Address &p_target, Variant::Type p_type, const StringName &p_method, const Vector<Address> &p_arguments) {
	write_builtin_method_call(p_target, Address(), p_type, p_method, true, p_arguments);
}

void KXScriptByteCodeGenerator::write_call_native_static(const Address &p_target, const StringName &p_class, const StringName &p_method, const Vector<Address> &p_arguments) {
	MethodBind *method = ClassDB::get_method(p_class, p_method);
	append_opcode_and_argcount(OPC_CALL_NATIVE_STATIC, p_arguments.size() + 1);
	KX_APPEND_ARGUMENTS(p_arguments)
	Address target = resolve_call_target(p_target);
	append_address(target);
	append_word(add_method_bind(method));
	append_word(p_arguments.size());
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

KXScriptCodeGenerator::Address KXScriptByteCodeGenerator::resolve_method_bind_target(const Address &p_target, MethodBind *p_method) {
	if (!p_method->has_return()) {
		return resolve_call_target(p_target);
	}
	Variant::Type result_type = p_method->get_argument_type(-1);
	Address target = resolve_call_target(p_target, result_type);
	if (target.mode == Address::TEMPORARY && get_temporary_pool_type(target) != result_type) {
		write_type_adjust(target, result_type);
	}
	return target;
}

void KXScriptByteCodeGenerator::write_call_native_static_validated(const Address &p_target, MethodBind *p_method, const Vector<Address> &p_arguments) {
	Address target = resolve_method_bind_target(p_target, p_method);
	append_opcode_and_argcount(p_method->has_return() ? OPC_CALL_NATIVE_STATIC_VALIDATED_RETURN : OPC_CALL_NATIVE_STATIC_VALIDATED_NO_RETURN, p_arguments.size() + 1);
	KX_APPEND_ARGUMENTS(p_arguments)
	append_address(target);
	append_word(p_arguments.size());
	append_word(add_method_bind(p_method));
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

void KXScriptByteCodeGenerator::write_call_method_bind(const Address &p_target, const Address &p_base, MethodBind *p_method, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(p_target.mode == Address::NIL ? OPC_CALL_METHOD_BIND : OPC_CALL_METHOD_BIND_RETURN, p_arguments.size() + 2);
	KX_APPEND_ARGUMENTS(p_arguments)
	append_address(p_base);
	Address target = resolve_call_target(p_target);
	append_address(target);
	append_word(p_arguments.size());
	append_word(add_method_bind(p_method));
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

void KXScriptByteCodeGenerator::write_call_method_bind_validated(const Address &p_target, const Address &p_base, MethodBind *p_method, const Vector<Address> &p_arguments) {
	Address target = resolve_method_bind_target(p_target, p_method);
	append_opcode_and_argcount(p_method->has_return() ? OPC_CALL_METHOD_BIND_VALIDATED_RETURN : OPC_CALL_METHOD_BIND_VALIDATED_NO_RETURN, p_arguments.size() + 2);
	KX_APPEND_ARGUMENTS(p_arguments)
	append_address(p_base);
	append_address(target);
	append_word(p_arguments.size());
	append_word(add_method_bind(p_method));
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

void KXScriptByteCodeGenerator::write_create_lambda(const Address &p_target, KXScriptFunction *p_function, const Vector<Address> &p_captures, bool p_use_self) {
	append_opcode_and_argcount(p_use_self ? OPC_CREATE_SELF_LAMBDA : OPC_CREATE_LAMBDA, p_captures.size() + 1);
	KX_APPEND_ARGUMENTS(p_captures)
	Address target = resolve_call_target(p_target);
	append_address(target);
	append_word(p_captures.size());
	append_word(add_lambda(p_function));
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

#undef KX_APPEND_ARGUMENTS

// --- Returns -------------------------------------------------------------------------

void KXScriptByteCodeGenerator::write_return(const Address &p_return_value, bool p_use_conversion) {
	const KXScriptDataType &type = function->return_type;
	if (!p_use_conversion) {
		append_opcode(OPC_RETURN);
		append_address(p_return_value);
		return;
	}
	switch (type.kind) {
		case KXScriptDataType::BUILTIN:
			if ((type.builtin_type == Variant::DICTIONARY || type.builtin_type == Variant::ARRAY) && type.has_container_element_types()) {
				append_opcode(type.builtin_type == Variant::DICTIONARY ? OPC_RETURN_TYPED_DICTIONARY : OPC_RETURN_TYPED_ARRAY);
				append_address(p_return_value);
				append_container_descriptors(type);
			} else {
				append_opcode(OPC_RETURN_TYPED_BUILTIN);
				append_address(p_return_value);
				append_word(type.builtin_type);
			}
			break;
		case KXScriptDataType::NATIVE: {
			Variant global;
			if (KXScriptRuntime::get().native_class_global) {
				global = KXScriptRuntime::get().native_class_global(type.native_type);
			}
			append_opcode(OPC_RETURN_TYPED_NATIVE);
			append_address(p_return_value);
			append_address(Address(Address::CONSTANT, intern_constant(global)));
		} break;
		case KXScriptDataType::SCRIPT:
		case KXScriptDataType::KXSCRIPT:
			append_opcode(OPC_RETURN_TYPED_SCRIPT);
			append_address(p_return_value);
			append_script_constant(type);
			break;
		default:
			ERR_PRINT("Compiler bug: Unresolved return.");
			append_opcode(OPC_RETURN);
			append_address(p_return_value);
			break;
	}
}

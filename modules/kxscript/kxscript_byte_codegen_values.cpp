// Instruction writers of the value families: type adjustment, operators and
// type tests, element and member access, assignments and casts, globals and
// construction.

#include "core/reporting/error_macros.h"
#include "modules/kxscript/kxscript_byte_codegen.h"
#include "modules/kxscript/kxscript_vm_runtime.h"

// --- Type adjustment and globals -----------------------------------------------

void KXScriptByteCodeGenerator::write_type_adjust(const Address &p_target, Variant::Type p_new_type) {
	if (p_new_type <= Variant::NIL || p_new_type >= Variant::VARIANT_MAX) {
		return;
	}
	append_opcode(KXScriptOpcode(int32_t(OPC_STORE_NAMED_GLOBAL) + int32_t(p_new_type)));
	append_address(p_target);
}

void KXScriptByteCodeGenerator::write_store_global(const Address &p_dst, int p_global_index) {
	append_opcode(OPC_STORE_GLOBAL);
	append_address(p_dst);
	append_word(p_global_index);
}

void KXScriptByteCodeGenerator::write_store_named_global(const Address &p_dst, const StringName &p_global) {
	append_opcode(OPC_STORE_NAMED_GLOBAL);
	append_address(p_dst);
	append_name(p_global);
}

// --- Operators and type tests ---------------------------------------------------

void KXScriptByteCodeGenerator::write_unary_operator(const Address &p_target, Variant::Operator p_operator, const Address &p_left_operand) {
	if (p_left_operand.type.kind == KXScriptDataType::BUILTIN) {
		Variant::ValidatedOperatorEvaluator evaluator = Variant::get_validated_operator_evaluator(p_operator, p_left_operand.type.builtin_type, Variant::NIL);
		append_opcode(OPC_OPERATOR_VALIDATED);
		append_address(p_left_operand);
		append_address(Address());
		append_address(p_target);
		append_word(add_operator_evaluator(evaluator));
		return;
	}
	append_opcode(OPC_OPERATOR);
	append_address(p_left_operand);
	append_address(Address());
	append_address(p_target);
	append_word(p_operator);
	for (int i = 0; i < 4; i++) {
		append_word(0);
	}
}

// The integer division and modulo combinations, which must check their
// divisor at run time and so never take the validated form or the cache.
bool kxscript_is_integer_division(Variant::Operator p_operator, Variant::Type p_left, Variant::Type p_right) {
	if (p_left == Variant::INT) {
		return p_operator == Variant::OP_MODULE || (p_operator == Variant::OP_DIVIDE && p_right == Variant::INT);
	}
	if (p_left == Variant::VECTOR2I || p_left == Variant::VECTOR3I || p_left == Variant::VECTOR4I) {
		return (p_operator == Variant::OP_DIVIDE || p_operator == Variant::OP_MODULE) && (p_right == p_left || p_right == Variant::INT);
	}
	return false;
}

void KXScriptByteCodeGenerator::write_binary_operator(const Address &p_target, Variant::Operator p_operator, const Address &p_left_operand, const Address &p_right_operand) {
	bool valid = p_left_operand.type.kind == KXScriptDataType::BUILTIN && p_right_operand.type.kind == KXScriptDataType::BUILTIN;
	if (valid && kxscript_is_integer_division(p_operator, p_left_operand.type.builtin_type, p_right_operand.type.builtin_type)) {
		valid = false;
	}
	if (!valid) {
		append_opcode(OPC_OPERATOR);
		append_address(p_left_operand);
		append_address(p_right_operand);
		append_address(p_target);
		append_word(p_operator);
		for (int i = 0; i < 4; i++) {
			append_word(0);
		}
		return;
	}
	Variant::Type left = p_left_operand.type.builtin_type;
	Variant::Type right = p_right_operand.type.builtin_type;
	if (p_target.mode == Address::TEMPORARY) {
		Variant::Type result = Variant::get_operator_return_type(p_operator, left, right);
		if (get_temporary_pool_type(p_target) != result) {
			write_type_adjust(p_target, result);
		}
	}
	Variant::ValidatedOperatorEvaluator evaluator = Variant::get_validated_operator_evaluator(p_operator, left, right);
	append_opcode(OPC_OPERATOR_VALIDATED);
	append_address(p_left_operand);
	append_address(p_right_operand);
	append_address(p_target);
	append_word(add_operator_evaluator(evaluator));
}

void KXScriptByteCodeGenerator::write_type_test(const Address &p_target, const Address &p_source, const KXScriptDataType &p_type) {
	switch (p_type.kind) {
		case KXScriptDataType::BUILTIN: {
			const bool typed_container = (p_type.builtin_type == Variant::DICTIONARY || p_type.builtin_type == Variant::ARRAY) && p_type.has_container_element_types();
			if (typed_container) {
				append_opcode(p_type.builtin_type == Variant::DICTIONARY ? OPC_TYPE_TEST_DICTIONARY : OPC_TYPE_TEST_ARRAY);
				append_address(p_target);
				append_address(p_source);
				append_container_descriptors(p_type);
			} else {
				append_opcode(OPC_TYPE_TEST_BUILTIN);
				append_address(p_target);
				append_address(p_source);
				append_word(p_type.builtin_type);
			}
		} break;
		case KXScriptDataType::NATIVE:
			append_opcode(OPC_TYPE_TEST_NATIVE);
			append_address(p_target);
			append_address(p_source);
			append_name(p_type.native_type);
			break;
		case KXScriptDataType::SCRIPT:
		case KXScriptDataType::KXSCRIPT:
			append_opcode(OPC_TYPE_TEST_SCRIPT);
			append_address(p_target);
			append_address(p_source);
			append_script_constant(p_type);
			break;
		default:
			ERR_PRINT("Compiler bug: unresolved type in type test.");
			write_assign_false(p_target);
			break;
	}
}

// --- Element and member access ---------------------------------------------------

void KXScriptByteCodeGenerator::write_set_keyed(const Address &p_target, const Address &p_index, const Address &p_source) {
	if (p_target.type.kind == KXScriptDataType::BUILTIN) {
		Variant::Type base = p_target.type.builtin_type;
		Variant::ValidatedIndexedSetter indexed = Variant::get_member_validated_indexed_setter(base);
		Variant::Type element = Variant::get_indexed_element_type(base);
		if (indexed && p_index.type.kind == KXScriptDataType::BUILTIN && p_index.type.builtin_type == Variant::INT &&
				p_source.type.kind == KXScriptDataType::BUILTIN && element != Variant::NIL && p_source.type.builtin_type == element) {
			append_opcode(OPC_SET_INDEXED_VALIDATED);
			append_address(p_target);
			append_address(p_index);
			append_address(p_source);
			append_word(add_indexed_setter(indexed));
			return;
		}
		Variant::ValidatedKeyedSetter keyed = Variant::get_member_validated_keyed_setter(base);
		if (keyed) {
			append_opcode(OPC_SET_KEYED_VALIDATED);
			append_address(p_target);
			append_address(p_index);
			append_address(p_source);
			append_word(add_keyed_setter(keyed));
			return;
		}
	}
	append_opcode(OPC_SET_KEYED);
	append_address(p_target);
	append_address(p_index);
	append_address(p_source);
}

void KXScriptByteCodeGenerator::write_get_keyed(const Address &p_target, const Address &p_index, const Address &p_source) {
	if (p_source.type.kind == KXScriptDataType::BUILTIN) {
		Variant::Type base = p_source.type.builtin_type;
		Variant::ValidatedIndexedGetter indexed = Variant::get_member_validated_indexed_getter(base);
		if (indexed && p_index.type.kind == KXScriptDataType::BUILTIN && p_index.type.builtin_type == Variant::INT) {
			append_opcode(OPC_GET_INDEXED_VALIDATED);
			append_address(p_source);
			append_address(p_index);
			append_address(p_target);
			append_word(add_indexed_getter(indexed));
			return;
		}
		Variant::ValidatedKeyedGetter keyed = Variant::get_member_validated_keyed_getter(base);
		if (keyed) {
			append_opcode(OPC_GET_KEYED_VALIDATED);
			append_address(p_source);
			append_address(p_index);
			append_address(p_target);
			append_word(add_keyed_getter(keyed));
			return;
		}
	}
	append_opcode(OPC_GET_KEYED);
	append_address(p_source);
	append_address(p_index);
	append_address(p_target);
}

void KXScriptByteCodeGenerator::write_set_named(const Address &p_target, const StringName &p_name, const Address &p_source) {
	if (p_target.type.kind == KXScriptDataType::BUILTIN && p_source.type.kind == KXScriptDataType::BUILTIN) {
		Variant::ValidatedSetter setter = Variant::get_member_validated_setter(p_target.type.builtin_type, p_name);
		Variant::Type member = Variant::get_member_type(p_target.type.builtin_type, p_name);
		if (setter && member != Variant::NIL && member == p_source.type.builtin_type) {
			append_opcode(OPC_SET_NAMED_VALIDATED);
			append_address(p_target);
			append_address(p_source);
			append_word(add_member_setter(setter));
			return;
		}
	}
	append_opcode(OPC_SET_NAMED);
	append_address(p_target);
	append_address(p_source);
	append_name(p_name);
}

void KXScriptByteCodeGenerator::write_get_named(const Address &p_target, const StringName &p_name, const Address &p_source) {
	if (p_source.type.kind == KXScriptDataType::BUILTIN) {
		Variant::ValidatedGetter getter = Variant::get_member_validated_getter(p_source.type.builtin_type, p_name);
		if (getter) {
			append_opcode(OPC_GET_NAMED_VALIDATED);
			append_address(p_source);
			append_address(p_target);
			append_word(add_member_getter(getter));
			return;
		}
	}
	append_opcode(OPC_GET_NAMED);
	append_address(p_source);
	append_address(p_target);
	append_name(p_name);
}

void KXScriptByteCodeGenerator::write_set_member(const Address &p_value, const StringName &p_name) {
	append_opcode(OPC_SET_MEMBER);
	append_address(p_value);
	append_name(p_name);
}

void KXScriptByteCodeGenerator::write_get_member(const Address &p_target, const StringName &p_name) {
	append_opcode(OPC_GET_MEMBER);
	append_address(p_target);
	append_name(p_name);
}

void KXScriptByteCodeGenerator::write_set_static_variable(const Address &p_value, const Address &p_class, int p_index) {
	append_opcode(OPC_SET_STATIC_VARIABLE);
	append_address(p_value);
	append_address(p_class);
	append_word(p_index);
}

void KXScriptByteCodeGenerator::write_get_static_variable(const Address &p_target, const Address &p_class, int p_index) {
	append_opcode(OPC_GET_STATIC_VARIABLE);
	append_address(p_target);
	append_address(p_class);
	append_word(p_index);
}

// --- Assignment and casts ----------------------------------------------------------

namespace {

// The language's global value of a native class (its script-side wrapper).
Variant native_class_global(const StringName &p_class) {
	KXScriptRuntime &runtime = KXScriptRuntime::get();
	if (runtime.native_class_global) {
		return runtime.native_class_global(p_class);
	}
	return Variant();
}

} // namespace

void KXScriptByteCodeGenerator::write_assign(const Address &p_target, const Address &p_source) {
	const KXScriptDataType &type = p_target.type;
	if (type.kind == KXScriptDataType::BUILTIN && (type.builtin_type == Variant::ARRAY || type.builtin_type == Variant::DICTIONARY) && type.has_container_element_types()) {
		append_opcode(type.builtin_type == Variant::ARRAY ? OPC_ASSIGN_TYPED_ARRAY : OPC_ASSIGN_TYPED_DICTIONARY);
		append_address(p_target);
		append_address(p_source);
		append_container_descriptors(type);
		return;
	}
	if (type.kind == KXScriptDataType::BUILTIN && p_source.type.kind == KXScriptDataType::BUILTIN && type.builtin_type != p_source.type.builtin_type) {
		append_opcode(OPC_ASSIGN_TYPED_BUILTIN);
		append_address(p_target);
		append_address(p_source);
		append_word(type.builtin_type);
		return;
	}
	append_opcode(OPC_ASSIGN);
	append_address(p_target);
	append_address(p_source);
}

void KXScriptByteCodeGenerator::write_assign_with_conversion(const Address &p_target, const Address &p_source) {
	const KXScriptDataType &type = p_target.type;
	switch (type.kind) {
		case KXScriptDataType::SCRIPT:
		case KXScriptDataType::KXSCRIPT:
			append_opcode(OPC_ASSIGN_TYPED_SCRIPT);
			append_address(p_target);
			append_address(p_source);
			append_script_constant(type);
			return;
		case KXScriptDataType::NATIVE:
			append_opcode(OPC_ASSIGN_TYPED_NATIVE);
			append_address(p_target);
			append_address(p_source);
			append_address(Address(Address::CONSTANT, intern_constant(native_class_global(type.native_type))));
			return;
		case KXScriptDataType::BUILTIN:
			if ((type.builtin_type == Variant::ARRAY || type.builtin_type == Variant::DICTIONARY) && type.has_container_element_types()) {
				write_assign(p_target, p_source);
				return;
			}
			append_opcode(OPC_ASSIGN_TYPED_BUILTIN);
			append_address(p_target);
			append_address(p_source);
			append_word(type.builtin_type);
			return;
		default:
			ERR_PRINT("Compiler bug: unresolved assign.");
			append_opcode(OPC_ASSIGN);
			append_address(p_target);
			append_address(p_source);
			return;
	}
}

void KXScriptByteCodeGenerator::write_assign_null(const Address &p_target) {
	append_opcode(OPC_ASSIGN_NULL);
	append_address(p_target);
}

void KXScriptByteCodeGenerator::write_assign_true(const Address &p_target) {
	append_opcode(OPC_ASSIGN_TRUE);
	append_address(p_target);
}

void KXScriptByteCodeGenerator::write_assign_false(const Address &p_target) {
	append_opcode(OPC_ASSIGN_FALSE);
	append_address(p_target);
}

void KXScriptByteCodeGenerator::write_assign_default_argument(const Address &p_dst, const Address &p_src, bool p_use_conversion) {
	if (p_use_conversion) {
		write_assign_with_conversion(p_dst, p_src);
	} else {
		write_assign(p_dst, p_src);
	}
	function->default_arguments.push_back(get_code_size());
}

void KXScriptByteCodeGenerator::write_cast(const Address &p_target, const Address &p_source, const KXScriptDataType &p_type) {
	switch (p_type.kind) {
		case KXScriptDataType::BUILTIN:
			append_opcode(OPC_CAST_TO_BUILTIN);
			append_address(p_source);
			append_address(p_target);
			append_word(p_type.builtin_type);
			break;
		case KXScriptDataType::NATIVE:
			append_opcode(OPC_CAST_TO_NATIVE);
			append_address(p_source);
			append_address(p_target);
			append_address(Address(Address::CONSTANT, intern_constant(native_class_global(p_type.native_type))));
			break;
		case KXScriptDataType::SCRIPT:
		case KXScriptDataType::KXSCRIPT:
			append_opcode(OPC_CAST_TO_SCRIPT);
			append_address(p_source);
			append_address(p_target);
			append_script_constant(p_type);
			break;
		default:
			break;
	}
}

// --- Construction ----------------------------------------------------------------------

void KXScriptByteCodeGenerator::write_construct(const Address &p_target, Variant::Type p_type, const Vector<Address> &p_arguments) {
	bool all_builtin = true;
	for (const Address &argument : p_arguments) {
		if (argument.type.kind != KXScriptDataType::BUILTIN) {
			all_builtin = false;
			break;
		}
	}
	int32_t validated = -1;
	if (all_builtin) {
		int count = Variant::get_constructor_count(p_type);
		for (int i = 0; i < count && validated < 0; i++) {
			if (Variant::get_constructor_argument_count(p_type, i) != p_arguments.size()) {
				continue;
			}
			bool types_match = true;
			for (int j = 0; j < p_arguments.size(); j++) {
				if (p_arguments[j].type.builtin_type != Variant::get_constructor_argument_type(p_type, i, j)) {
					types_match = false;
					break;
				}
			}
			if (types_match) {
				validated = add_constructor(Variant::get_validated_constructor(p_type, i));
			}
		}
	}
	append_opcode_and_argcount(validated >= 0 ? OPC_CONSTRUCT_VALIDATED : OPC_CONSTRUCT, p_arguments.size() + 1);
	for (const Address &argument : p_arguments) {
		append_address(argument);
	}
	Address target = resolve_call_target(p_target);
	append_address(target);
	append_word(p_arguments.size());
	append_word(validated >= 0 ? validated : int32_t(p_type));
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

void KXScriptByteCodeGenerator::write_construct_array(const Address &p_target, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(OPC_CONSTRUCT_ARRAY, p_arguments.size() + 1);
	for (const Address &argument : p_arguments) {
		append_address(argument);
	}
	Address target = resolve_call_target(p_target);
	append_address(target);
	append_word(p_arguments.size());
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

void KXScriptByteCodeGenerator::write_construct_typed_array(const Address &p_target, const KXScriptDataType &p_element_type, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(OPC_CONSTRUCT_TYPED_ARRAY, p_arguments.size() + 2);
	for (const Address &argument : p_arguments) {
		append_address(argument);
	}
	Address target = resolve_call_target(p_target);
	append_address(target);
	append_script_constant(p_element_type);
	append_word(p_arguments.size());
	append_element_plain_words(p_element_type);
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

void KXScriptByteCodeGenerator::write_construct_dictionary(const Address &p_target, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(OPC_CONSTRUCT_DICTIONARY, p_arguments.size() + 1);
	for (const Address &argument : p_arguments) {
		append_address(argument);
	}
	Address target = resolve_call_target(p_target);
	append_address(target);
	append_word(p_arguments.size() / 2);
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

void KXScriptByteCodeGenerator::write_construct_typed_dictionary(const Address &p_target, const KXScriptDataType &p_key_type, const KXScriptDataType &p_value_type, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(OPC_CONSTRUCT_TYPED_DICTIONARY, p_arguments.size() + 3);
	for (const Address &argument : p_arguments) {
		append_address(argument);
	}
	Address target = resolve_call_target(p_target);
	append_address(target);
	append_script_constant(p_key_type);
	append_script_constant(p_value_type);
	append_word(p_arguments.size() / 2);
	append_element_plain_words(p_key_type);
	append_element_plain_words(p_value_type);
	if (target.mode != p_target.mode) {
		pop_temporary();
	}
}

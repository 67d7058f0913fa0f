// Instruction writers of control flow: short-circuit logic, the conditional
// expression, if/else, the shared-value skip and the loops. Forward jumps
// are written with a 0 placeholder whose position is pushed on a stack and
// patched with the code size when the target is reached.

#include "core/reporting/error_macros.h"
#include "modules/kxscript/kxscript_byte_codegen.h"

namespace {

template <typename T>
T pop_back(LocalVector<T> &r_stack) {
	T value = r_stack[r_stack.size() - 1];
	r_stack.resize(r_stack.size() - 1);
	return value;
}

template <typename T>
const T &top(const LocalVector<T> &p_stack) {
	return p_stack[p_stack.size() - 1];
}

} // namespace

// --- Short-circuit logic and the conditional expression -----------------------

// A conditional jump to a placeholder whose position goes on p_pending.
static void kxscript_write_conditional_jump(KXScriptByteCodeGenerator &p_gen, KXScriptOpcode p_opcode, const KXScriptCodeGenerator::Address &p_operand, LocalVector<int32_t> &r_pending) {
	p_gen.append_opcode(p_opcode);
	p_gen.append_address(p_operand);
	r_pending.push_back(p_gen.get_code_size());
	p_gen.append_word(0);
}

// The end of "and"/"or": the result when no operand jumped, a jump over the
// other result, then the other result where both operand jumps land.
void KXScriptByteCodeGenerator::write_logic_end(const Address &p_target, KXScriptOpcode p_fallthrough, KXScriptOpcode p_jumped) {
	append_opcode(p_fallthrough);
	append_address(p_target);
	append_opcode(OPC_JUMP);
	append_word(get_code_size() + 3);
	patch_jump(pop_back(logic_op_jump_pos1));
	patch_jump(pop_back(logic_op_jump_pos2));
	append_opcode(p_jumped);
	append_address(p_target);
}

void KXScriptByteCodeGenerator::write_and_left_operand(const Address &p_left_operand) {
	kxscript_write_conditional_jump(*this, OPC_JUMP_IF_NOT, p_left_operand, logic_op_jump_pos1);
}

void KXScriptByteCodeGenerator::write_and_right_operand(const Address &p_right_operand) {
	kxscript_write_conditional_jump(*this, OPC_JUMP_IF_NOT, p_right_operand, logic_op_jump_pos2);
}

void KXScriptByteCodeGenerator::write_and_end(const Address &p_target) {
	write_logic_end(p_target, OPC_ASSIGN_TRUE, OPC_ASSIGN_FALSE);
}

void KXScriptByteCodeGenerator::write_or_left_operand(const Address &p_left_operand) {
	kxscript_write_conditional_jump(*this, OPC_JUMP_IF, p_left_operand, logic_op_jump_pos1);
}

void KXScriptByteCodeGenerator::write_or_right_operand(const Address &p_right_operand) {
	kxscript_write_conditional_jump(*this, OPC_JUMP_IF, p_right_operand, logic_op_jump_pos2);
}

void KXScriptByteCodeGenerator::write_or_end(const Address &p_target) {
	write_logic_end(p_target, OPC_ASSIGN_FALSE, OPC_ASSIGN_TRUE);
}

void KXScriptByteCodeGenerator::begin_ternary(const Address &p_target) {
	ternary_result.push_back(p_target);
}

void KXScriptByteCodeGenerator::write_ternary_condition(const Address &p_condition) {
	kxscript_write_conditional_jump(*this, OPC_JUMP_IF_NOT, p_condition, ternary_jump_fail_pos);
}

void KXScriptByteCodeGenerator::write_ternary_true_expression(const Address &p_expression) {
	append_opcode(OPC_ASSIGN);
	append_address(top(ternary_result));
	append_address(p_expression);
	append_opcode(OPC_JUMP);
	ternary_jump_skip_pos.push_back(get_code_size());
	append_word(0);
	patch_jump(pop_back(ternary_jump_fail_pos));
}

void KXScriptByteCodeGenerator::write_ternary_false_expression(const Address &p_expression) {
	append_opcode(OPC_ASSIGN);
	append_address(top(ternary_result));
	append_address(p_expression);
}

void KXScriptByteCodeGenerator::end_ternary() {
	patch_jump(pop_back(ternary_jump_skip_pos));
	pop_back(ternary_result);
}

// --- If/else and the shared-value skip -------------------------------------------

void KXScriptByteCodeGenerator::write_if(const Address &p_condition) {
	kxscript_write_conditional_jump(*this, OPC_JUMP_IF_NOT, p_condition, if_jmp_addrs);
}

void KXScriptByteCodeGenerator::write_else() {
	append_opcode(OPC_JUMP);
	int32_t else_jump = get_code_size();
	append_word(0);
	patch_jump(pop_back(if_jmp_addrs));
	if_jmp_addrs.push_back(else_jump);
}

void KXScriptByteCodeGenerator::write_endif() {
	patch_jump(pop_back(if_jmp_addrs));
}

void KXScriptByteCodeGenerator::write_jump_if_shared(const Address &p_value) {
	kxscript_write_conditional_jump(*this, OPC_JUMP_IF_SHARED, p_value, if_jmp_addrs);
}

void KXScriptByteCodeGenerator::end_jump_if_shared() {
	patch_jump(pop_back(if_jmp_addrs));
}

// --- Loops -------------------------------------------------------------------------

void KXScriptByteCodeGenerator::begin_for(const KXScriptDataType &p_iterator_type, const KXScriptDataType &p_list_type, bool p_is_range) {
	Address counter(Address::LOCAL_VARIABLE, declare_local("@counter_pos", p_iterator_type), p_iterator_type);
	for_counter_variables.push_back(counter);
	if (p_is_range) {
		KXScriptDataType int_type = KXScriptDataType::make_builtin(Variant::INT);
		for_range_from_variables.push_back(Address(Address::LOCAL_VARIABLE, declare_local("@range_from", int_type), int_type));
		for_range_to_variables.push_back(Address(Address::LOCAL_VARIABLE, declare_local("@range_to", int_type), int_type));
		for_range_step_variables.push_back(Address(Address::LOCAL_VARIABLE, declare_local("@range_step", int_type), int_type));
	} else {
		for_container_variables.push_back(Address(Address::LOCAL_VARIABLE, declare_local("@container_pos", p_list_type), p_list_type));
	}
}

void KXScriptByteCodeGenerator::write_for_list_assignment(const Address &p_list) {
	append_opcode(OPC_ASSIGN);
	append_address(top(for_container_variables));
	append_address(p_list);
}

void KXScriptByteCodeGenerator::write_for_range_assignment(const Address &p_from, const Address &p_to, const Address &p_step) {
	const Address *locals[3] = { &top(for_range_from_variables), &top(for_range_to_variables), &top(for_range_step_variables) };
	const Address *values[3] = { &p_from, &p_to, &p_step };
	for (int i = 0; i < 3; i++) {
		if (values[i]->type == locals[i]->type) {
			write_assign(*locals[i], *values[i]);
		} else {
			write_assign_with_conversion(*locals[i], *values[i]);
		}
	}
}

void KXScriptByteCodeGenerator::write_for(const Address &p_variable, bool p_use_conversion, bool p_is_range) {
	const Address &counter = top(for_counter_variables);
	KXScriptOpcode begin_opcode = OPC_ITERATE_BEGIN;
	KXScriptOpcode iterate_opcode = OPC_ITERATE;
	if (p_is_range) {
		begin_opcode = OPC_ITERATE_BEGIN_RANGE;
		iterate_opcode = OPC_ITERATE_RANGE;
	} else {
		const KXScriptDataType &list_type = top(for_container_variables).type;
		if (list_type.kind == KXScriptDataType::BUILTIN && list_type.builtin_type >= Variant::INT && list_type.builtin_type <= Variant::PACKED_VECTOR4_ARRAY) {
			static const KXScriptOpcode begin_table[] = {
				OPC_ITERATE_BEGIN_INT, OPC_ITERATE_BEGIN_FLOAT, OPC_ITERATE_BEGIN_STRING, OPC_ITERATE_BEGIN_VECTOR2,
				OPC_ITERATE_BEGIN_VECTOR2I, OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN_VECTOR3, OPC_ITERATE_BEGIN_VECTOR3I,
				OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN,
				OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN,
				OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN, OPC_ITERATE_BEGIN_DICTIONARY,
				OPC_ITERATE_BEGIN_ARRAY, OPC_ITERATE_BEGIN_PACKED_BYTE_ARRAY, OPC_ITERATE_BEGIN_PACKED_INT32_ARRAY,
				OPC_ITERATE_BEGIN_PACKED_INT64_ARRAY, OPC_ITERATE_BEGIN_PACKED_FLOAT32_ARRAY, OPC_ITERATE_BEGIN_PACKED_FLOAT64_ARRAY,
				OPC_ITERATE_BEGIN_PACKED_STRING_ARRAY, OPC_ITERATE_BEGIN_PACKED_VECTOR2_ARRAY, OPC_ITERATE_BEGIN_PACKED_VECTOR3_ARRAY,
				OPC_ITERATE_BEGIN_PACKED_COLOR_ARRAY, OPC_ITERATE_BEGIN_PACKED_VECTOR4_ARRAY
			};
			static_assert(sizeof(begin_table) / sizeof(begin_table[0]) == Variant::PACKED_VECTOR4_ARRAY - Variant::INT + 1);
			begin_opcode = begin_table[list_type.builtin_type - Variant::INT];
			// Every typed iterate opcode sits 22 after its begin opcode.
			iterate_opcode = KXScriptOpcode(begin_opcode + (OPC_ITERATE - OPC_ITERATE_BEGIN));
		} else if (list_type.kind == KXScriptDataType::NATIVE || list_type.kind == KXScriptDataType::SCRIPT || list_type.kind == KXScriptDataType::KXSCRIPT) {
			begin_opcode = OPC_ITERATE_BEGIN_OBJECT;
			iterate_opcode = OPC_ITERATE_OBJECT;
		}
	}

	Address element = p_variable;
	if (p_use_conversion) {
		element = Address(Address::LOCAL_VARIABLE, declare_local("@iterator_temp", KXScriptDataType()));
	}

	current_breaks_to_patch.push_back(LocalVector<int32_t>());

	append_opcode(begin_opcode);
	append_address(counter);
	if (p_is_range) {
		append_address(top(for_range_from_variables));
		append_address(top(for_range_to_variables));
		append_address(top(for_range_step_variables));
	} else {
		append_address(top(for_container_variables));
	}
	append_address(element);
	for_jmp_addrs.push_back(get_code_size());
	append_word(0);

	append_opcode(OPC_JUMP);
	append_word(get_code_size() + (p_is_range ? 7 : 6));

	continue_addrs.push_back(get_code_size());

	append_opcode(iterate_opcode);
	append_address(counter);
	if (p_is_range) {
		append_address(top(for_range_to_variables));
		append_address(top(for_range_step_variables));
	} else {
		append_address(top(for_container_variables));
	}
	append_address(element);
	for_jmp_addrs.push_back(get_code_size());
	append_word(0);

	if (p_use_conversion) {
		write_assign_with_conversion(p_variable, element);
		if (p_variable.type.can_contain_object()) {
			write_reset_address(element);
		}
	}
}

void KXScriptByteCodeGenerator::write_endfor(bool p_is_range) {
	append_opcode(OPC_JUMP);
	append_word(pop_back(continue_addrs));
	patch_jump(pop_back(for_jmp_addrs));
	patch_jump(pop_back(for_jmp_addrs));
	for (int32_t position : top(current_breaks_to_patch)) {
		patch_jump(position);
	}
	current_breaks_to_patch.resize(current_breaks_to_patch.size() - 1);
	pop_back(for_counter_variables);
	if (p_is_range) {
		pop_back(for_range_from_variables);
		pop_back(for_range_to_variables);
		pop_back(for_range_step_variables);
	} else {
		pop_back(for_container_variables);
	}
}

void KXScriptByteCodeGenerator::begin_while_condition() {
	current_breaks_to_patch.push_back(LocalVector<int32_t>());
	continue_addrs.push_back(get_code_size());
}

void KXScriptByteCodeGenerator::write_while(const Address &p_condition) {
	kxscript_write_conditional_jump(*this, OPC_JUMP_IF_NOT, p_condition, while_jmp_addrs);
}

void KXScriptByteCodeGenerator::write_endwhile() {
	append_opcode(OPC_JUMP);
	append_word(pop_back(continue_addrs));
	patch_jump(pop_back(while_jmp_addrs));
	for (int32_t position : top(current_breaks_to_patch)) {
		patch_jump(position);
	}
	current_breaks_to_patch.resize(current_breaks_to_patch.size() - 1);
}

void KXScriptByteCodeGenerator::write_break() {
	append_opcode(OPC_JUMP);
	current_breaks_to_patch[current_breaks_to_patch.size() - 1].push_back(get_code_size());
	append_word(0);
}

void KXScriptByteCodeGenerator::write_continue() {
	append_opcode(OPC_JUMP);
	append_word(top(continue_addrs));
}

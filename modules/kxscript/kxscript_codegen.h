#pragma once

// The interface the compiler drives to produce one compiled function. The
// compiler knows nothing of the byte-code layout: it asks for stack slots,
// temporaries and constants, receives Address records and calls one
// operation per construct. KXScriptByteCodeGenerator is the implementation.

#include "modules/kxscript/kxscript_function.h"

class KXScriptCodeGenerator {
public:
	// An operand: where a value lives, and its runtime data type.
	struct Address {
		enum AddressMode : int32_t {
			SELF,
			CLASS,
			MEMBER,
			CONSTANT,
			LOCAL_VARIABLE,
			FUNCTION_PARAMETER,
			TEMPORARY,
			NIL,
		};
		AddressMode mode = NIL;
		uint32_t address = 0;
		KXScriptDataType type;

		Address() = default;
		Address(AddressMode p_mode, const KXScriptDataType &p_type = KXScriptDataType()) :
				mode(p_mode), type(p_type) {}
		Address(AddressMode p_mode, uint32_t p_address, const KXScriptDataType &p_type = KXScriptDataType()) :
				mode(p_mode), address(p_address), type(p_type) {}
	};

	virtual uint32_t declare_parameter(const StringName &p_name, bool p_has_default_value, const KXScriptDataType &p_type) = 0;
	virtual uint32_t declare_local(const StringName &p_name, const KXScriptDataType &p_type) = 0;
	virtual uint32_t declare_local_constant(const StringName &p_name, const Variant &p_value) = 0;
	virtual uint32_t intern_constant(const Variant &p_value) = 0;
	virtual uint32_t intern_name(const StringName &p_name) = 0;
	virtual uint32_t acquire_temporary(const KXScriptDataType &p_type = KXScriptDataType()) = 0;
	virtual void pop_temporary() = 0;
	virtual void clear_pending_temporaries() = 0;
	virtual void write_reset_address(const Address &p_address) = 0;
	virtual bool is_local_dirty(const Address &p_address) const = 0;
	virtual void write_default_argument_jump() = 0;
	virtual void end_default_arguments() = 0;
	virtual void open_block() = 0;
	virtual void close_block() = 0;
	virtual void begin_function(KXScript *p_script, const StringName &p_name, bool p_static, const Variant &p_rpc_config, const KXScriptDataType &p_return_type) = 0;
	virtual KXScriptFunction *finish_function() = 0;
	virtual void set_initial_line(int p_line) = 0;
	virtual void write_type_adjust(const Address &p_target, Variant::Type p_new_type) = 0;
	virtual void write_unary_operator(const Address &p_target, Variant::Operator p_operator, const Address &p_left_operand) = 0;
	virtual void write_binary_operator(const Address &p_target, Variant::Operator p_operator, const Address &p_left_operand, const Address &p_right_operand) = 0;
	virtual void write_type_test(const Address &p_target, const Address &p_source, const KXScriptDataType &p_type) = 0;
	virtual void write_and_left_operand(const Address &p_left_operand) = 0;
	virtual void write_and_right_operand(const Address &p_right_operand) = 0;
	virtual void write_and_end(const Address &p_target) = 0;
	virtual void write_or_left_operand(const Address &p_left_operand) = 0;
	virtual void write_or_right_operand(const Address &p_right_operand) = 0;
	virtual void write_or_end(const Address &p_target) = 0;
	virtual void begin_ternary(const Address &p_target) = 0;
	virtual void write_ternary_condition(const Address &p_condition) = 0;
	virtual void write_ternary_true_expression(const Address &p_expression) = 0;
	virtual void write_ternary_false_expression(const Address &p_expression) = 0;
	virtual void end_ternary() = 0;
	virtual void write_set_keyed(const Address &p_target, const Address &p_index, const Address &p_source) = 0;
	virtual void write_get_keyed(const Address &p_target, const Address &p_index, const Address &p_source) = 0;
	virtual void write_set_named(const Address &p_target, const StringName &p_name, const Address &p_source) = 0;
	virtual void write_get_named(const Address &p_target, const StringName &p_name, const Address &p_source) = 0;
	virtual void write_set_member(const Address &p_value, const StringName &p_name) = 0;
	virtual void write_get_member(const Address &p_target, const StringName &p_name) = 0;
	virtual void write_set_static_variable(const Address &p_value, const Address &p_class, int p_index) = 0;
	virtual void write_get_static_variable(const Address &p_target, const Address &p_class, int p_index) = 0;
	virtual void write_assign(const Address &p_target, const Address &p_source) = 0;
	virtual void write_assign_with_conversion(const Address &p_target, const Address &p_source) = 0;
	virtual void write_assign_null(const Address &p_target) = 0;
	virtual void write_assign_true(const Address &p_target) = 0;
	virtual void write_assign_false(const Address &p_target) = 0;
	virtual void write_assign_default_argument(const Address &p_dst, const Address &p_src, bool p_use_conversion) = 0;
	virtual void write_store_global(const Address &p_dst, int p_global_index) = 0;
	virtual void write_store_named_global(const Address &p_dst, const StringName &p_global) = 0;
	virtual void write_cast(const Address &p_target, const Address &p_source, const KXScriptDataType &p_type) = 0;
	virtual void write_call(const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments) = 0;
	virtual void write_call_super(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) = 0;
	virtual void write_call_async(const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments) = 0;
	virtual void write_call_utility(const Address &p_target, const StringName &p_function, const Vector<Address> &p_arguments) = 0;
	virtual void write_call_kxscript_utility(const Address &p_target, const StringName &p_function, const Vector<Address> &p_arguments) = 0;
	virtual void write_call_builtin_type(const Address &p_target, const Address &p_base, Variant::Type p_type, const StringName &p_method, const Vector<Address> &p_arguments) = 0;
	virtual void write_call_builtin_type_static(const Address &p_target, Variant::Type p_type, const StringName &p_method, const Vector<Address> &p_arguments) = 0;
	virtual void write_call_native_static(const Address &p_target, const StringName &p_class, const StringName &p_method, const Vector<Address> &p_arguments) = 0;
	virtual void write_call_native_static_validated(const Address &p_target, MethodBind *p_method, const Vector<Address> &p_arguments) = 0;
	virtual void write_call_method_bind(const Address &p_target, const Address &p_base, MethodBind *p_method, const Vector<Address> &p_arguments) = 0;
	virtual void write_call_method_bind_validated(const Address &p_target, const Address &p_base, MethodBind *p_method, const Vector<Address> &p_arguments) = 0;
	virtual void write_call_self(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) = 0;
	virtual void write_call_self_async(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) = 0;
	virtual void write_create_lambda(const Address &p_target, KXScriptFunction *p_function, const Vector<Address> &p_captures, bool p_use_self) = 0;
	virtual void write_construct(const Address &p_target, Variant::Type p_type, const Vector<Address> &p_arguments) = 0;
	virtual void write_construct_array(const Address &p_target, const Vector<Address> &p_arguments) = 0;
	virtual void write_construct_typed_array(const Address &p_target, const KXScriptDataType &p_element_type, const Vector<Address> &p_arguments) = 0;
	virtual void write_construct_dictionary(const Address &p_target, const Vector<Address> &p_arguments) = 0;
	virtual void write_construct_typed_dictionary(const Address &p_target, const KXScriptDataType &p_key_type, const KXScriptDataType &p_value_type, const Vector<Address> &p_arguments) = 0;
	virtual void write_await(const Address &p_target, const Address &p_operand) = 0;
	virtual void write_if(const Address &p_condition) = 0;
	virtual void write_else() = 0;
	virtual void write_endif() = 0;
	virtual void write_jump_if_shared(const Address &p_value) = 0;
	virtual void end_jump_if_shared() = 0;
	virtual void begin_for(const KXScriptDataType &p_iterator_type, const KXScriptDataType &p_list_type, bool p_is_range) = 0;
	virtual void write_for_list_assignment(const Address &p_list) = 0;
	virtual void write_for_range_assignment(const Address &p_from, const Address &p_to, const Address &p_step) = 0;
	virtual void write_for(const Address &p_variable, bool p_use_conversion, bool p_is_range) = 0;
	virtual void write_endfor(bool p_is_range) = 0;
	virtual void begin_while_condition() = 0;
	virtual void write_while(const Address &p_condition) = 0;
	virtual void write_endwhile() = 0;
	virtual void write_break() = 0;
	virtual void write_continue() = 0;
	virtual void write_breakpoint() = 0;
	virtual void write_newline(int p_line) = 0;
	virtual void write_return(const Address &p_return_value, bool p_use_conversion) = 0;
	virtual void write_assert(const Address &p_test, const Address &p_message) = 0;

	virtual ~KXScriptCodeGenerator() {}
};

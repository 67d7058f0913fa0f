#pragma once

// The byte-code generator: appends instructions for the compiler's calls,
// keeps the constant, name and entry-point pools, resolves temporaries to
// stack slots and hands out the filled KXScriptFunction. One generator
// serves one function. The core operations are in kxscript_byte_codegen.cpp,
// the instruction writers by family in kxscript_byte_codegen_*.cpp.

#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"
#include "modules/kxscript/kxscript_codegen.h"
#include "modules/kxscript/kxscript_opcodes.h"

class KXScriptByteCodeGenerator : public KXScriptCodeGenerator {
	struct Temporary {
		Variant::Type type = Variant::NIL;
		bool can_contain_object = true;
		LocalVector<int32_t> bytecode_indices;
	};

	// Hashing and equality of the constant pool: same type and equal value,
	// containers element by element, NaN equal to NaN. A float zero keeps
	// its sign: -0.0 and 0.0 compare equal as values but divide to opposite
	// infinities, so they must stay two constants.
	struct ConstantHasher {
		static uint32_t hash(const Variant &p_value) { return p_value.hash() ^ uint32_t(p_value.get_type()); }
	};
	struct ConstantComparator {
		static bool compare(const Variant &p_a, const Variant &p_b);
	};

	typedef HashMap<const void *, int32_t> PoolMap;
	enum Pool {
		POOL_OPERATOR_EVALUATORS,
		POOL_MEMBER_SETTERS,
		POOL_MEMBER_GETTERS,
		POOL_KEYED_SETTERS,
		POOL_KEYED_GETTERS,
		POOL_INDEXED_SETTERS,
		POOL_INDEXED_GETTERS,
		POOL_BUILTIN_METHODS,
		POOL_CONSTRUCTORS,
		POOL_UTILITY_FUNCTIONS,
		POOL_KXSCRIPT_FUNCTIONS,
		POOL_METHOD_BINDS,
		POOL_LAMBDAS,
		POOL_MAX,
	};

	bool ended = false;
	KXScriptFunction *function = nullptr;
	LocalVector<int32_t> opcodes;
	LocalVector<int32_t> stack_identifiers_counts;
	HashMap<StringName, int32_t> local_constants;
	int32_t current_locals = 0;
	HashSet<int32_t> dirty_locals;
	LocalVector<Temporary> temporaries;
	LocalVector<int32_t> used_temporaries;
	LocalVector<int32_t> temporaries_pending_clear;
	HashMap<int32_t, LocalVector<int32_t>> temporaries_pool;
	List<KXScriptStackDebugEntry> stack_debug;
	LocalVector<HashMap<StringName, int32_t>> block_identifier_stack;
	HashMap<StringName, int32_t> block_identifiers;
	int32_t max_locals = 0;
	int32_t current_line = 0;
	int32_t instr_args_max = 0;
	HashMap<Variant, int32_t, ConstantHasher, ConstantComparator> constant_map;
	HashMap<StringName, int32_t> name_map;
	PoolMap pools[POOL_MAX];
	LocalVector<Pair<int32_t, int32_t>> code_lines;
	// Largest member index met, to refuse what an address cannot encode.
	int64_t max_member_index = -1;

	LocalVector<int32_t> if_jmp_addrs;
	LocalVector<int32_t> for_jmp_addrs;
	LocalVector<Address> for_counter_variables;
	LocalVector<Address> for_container_variables;
	LocalVector<Address> for_range_from_variables;
	LocalVector<Address> for_range_to_variables;
	LocalVector<Address> for_range_step_variables;
	LocalVector<int32_t> while_jmp_addrs;
	LocalVector<int32_t> continue_addrs;
	LocalVector<int32_t> logic_op_jump_pos1;
	LocalVector<int32_t> logic_op_jump_pos2;
	LocalVector<Address> ternary_result;
	LocalVector<int32_t> ternary_jump_fail_pos;
	LocalVector<int32_t> ternary_jump_skip_pos;
	LocalVector<LocalVector<int32_t>> current_breaks_to_patch;

	String error;

	void write_logic_end(const Address &p_target, KXScriptOpcode p_fallthrough, KXScriptOpcode p_jumped);

	int32_t pool_index(Pool p_pool, const void *p_entry);

public:
	// --- Shared helpers of the instruction writers. ---
	int32_t get_code_size() const { return int32_t(opcodes.size()); }
	void append_word(int32_t p_word) { opcodes.push_back(p_word); }
	void append_opcode(KXScriptOpcode p_opcode) { opcodes.push_back(p_opcode); }
	// Appends the opcode and the count word of a variable-length instruction.
	void append_opcode_and_argcount(KXScriptOpcode p_opcode, int p_argcount);
	// Appends the encoded address word (recording temporary positions).
	void append_address(const Address &p_address);
	void append_name(const StringName &p_name) { opcodes.push_back(intern_name(p_name)); }
	// Appends the constant address of a data type's script (a null object
	// when it has none).
	void append_script_constant(const KXScriptDataType &p_type);
	// The three descriptor words of an element type: script constant first
	// (an address), then the built-in type and the native class name index.
	void append_element_plain_words(const KXScriptDataType &p_type);
	// The descriptor operands of a typed Array (one element type) or typed
	// Dictionary (key, then value) type: the script constants, then the
	// plain words.
	void append_container_descriptors(const KXScriptDataType &p_type);
	void patch_jump(int32_t p_position) { opcodes[p_position] = get_code_size(); }
	Address resolve_call_target(const Address &p_target, Variant::Type p_type = Variant::NIL);
	// The target of a validated method-bind call, adjusted to the method's
	// result type when it is a temporary of another type.
	Address resolve_method_bind_target(const Address &p_target, MethodBind *p_method);
	Variant::Type get_temporary_pool_type(const Address &p_address) const;
	static Variant::Type pool_type_for(const KXScriptDataType &p_type);

	int32_t add_operator_evaluator(Variant::ValidatedOperatorEvaluator p_entry) { return pool_index(POOL_OPERATOR_EVALUATORS, (const void *)p_entry); }
	int32_t add_member_setter(Variant::ValidatedSetter p_entry) { return pool_index(POOL_MEMBER_SETTERS, (const void *)p_entry); }
	int32_t add_member_getter(Variant::ValidatedGetter p_entry) { return pool_index(POOL_MEMBER_GETTERS, (const void *)p_entry); }
	int32_t add_keyed_setter(Variant::ValidatedKeyedSetter p_entry) { return pool_index(POOL_KEYED_SETTERS, (const void *)p_entry); }
	int32_t add_keyed_getter(Variant::ValidatedKeyedGetter p_entry) { return pool_index(POOL_KEYED_GETTERS, (const void *)p_entry); }
	int32_t add_indexed_setter(Variant::ValidatedIndexedSetter p_entry) { return pool_index(POOL_INDEXED_SETTERS, (const void *)p_entry); }
	int32_t add_indexed_getter(Variant::ValidatedIndexedGetter p_entry) { return pool_index(POOL_INDEXED_GETTERS, (const void *)p_entry); }
	int32_t add_builtin_method(Variant::ValidatedBuiltinMethod p_entry) { return pool_index(POOL_BUILTIN_METHODS, (const void *)p_entry); }
	int32_t add_constructor(Variant::ValidatedConstructor p_entry) { return pool_index(POOL_CONSTRUCTORS, (const void *)p_entry); }
	int32_t add_utility_function(Variant::ValidatedUtilityFunction p_entry) { return pool_index(POOL_UTILITY_FUNCTIONS, (const void *)p_entry); }
	int32_t add_kxscript_function(KXScriptBuiltinFunction p_entry) { return pool_index(POOL_KXSCRIPT_FUNCTIONS, (const void *)p_entry); }
	int32_t add_method_bind(MethodBind *p_entry) { return pool_index(POOL_METHOD_BINDS, (const void *)p_entry); }
	int32_t add_lambda(KXScriptFunction *p_entry) { return pool_index(POOL_LAMBDAS, (const void *)p_entry); }

	// The first compile error (a limit of the address encoding), empty when
	// none; finish_function then gives null.
	const String &get_error() const { return error; }

	// Shared by the built-in method writers.
	void write_builtin_method_call(const Address &p_target, const Address &p_base, Variant::Type p_type, const StringName &p_method, bool p_is_static, const Vector<Address> &p_arguments);

	// --- The generator interface. ---
	uint32_t declare_parameter(const StringName &p_name, bool p_has_default_value, const KXScriptDataType &p_type) override;
	uint32_t declare_local(const StringName &p_name, const KXScriptDataType &p_type) override;
	uint32_t declare_local_constant(const StringName &p_name, const Variant &p_value) override;
	uint32_t intern_constant(const Variant &p_value) override;
	uint32_t intern_name(const StringName &p_name) override;
	uint32_t acquire_temporary(const KXScriptDataType &p_type = KXScriptDataType()) override;
	void pop_temporary() override;
	void clear_pending_temporaries() override;
	void write_reset_address(const Address &p_address) override;
	bool is_local_dirty(const Address &p_address) const override;
	void write_default_argument_jump() override;
	void end_default_arguments() override;
	void open_block() override;
	void close_block() override;
	void begin_function(KXScript *p_script, const StringName &p_name, bool p_static, const Variant &p_rpc_config, const KXScriptDataType &p_return_type) override;
	KXScriptFunction *finish_function() override;
	void set_initial_line(int p_line) override;
	void write_type_adjust(const Address &p_target, Variant::Type p_new_type) override;
	void write_unary_operator(const Address &p_target, Variant::Operator p_operator, const Address &p_left_operand) override;
	void write_binary_operator(const Address &p_target, Variant::Operator p_operator, const Address &p_left_operand, const Address &p_right_operand) override;
	void write_type_test(const Address &p_target, const Address &p_source, const KXScriptDataType &p_type) override;
	void write_and_left_operand(const Address &p_left_operand) override;
	void write_and_right_operand(const Address &p_right_operand) override;
	void write_and_end(const Address &p_target) override;
	void write_or_left_operand(const Address &p_left_operand) override;
	void write_or_right_operand(const Address &p_right_operand) override;
	void write_or_end(const Address &p_target) override;
	void begin_ternary(const Address &p_target) override;
	void write_ternary_condition(const Address &p_condition) override;
	void write_ternary_true_expression(const Address &p_expression) override;
	void write_ternary_false_expression(const Address &p_expression) override;
	void end_ternary() override;
	void write_set_keyed(const Address &p_target, const Address &p_index, const Address &p_source) override;
	void write_get_keyed(const Address &p_target, const Address &p_index, const Address &p_source) override;
	void write_set_named(const Address &p_target, const StringName &p_name, const Address &p_source) override;
	void write_get_named(const Address &p_target, const StringName &p_name, const Address &p_source) override;
	void write_set_member(const Address &p_value, const StringName &p_name) override;
	void write_get_member(const Address &p_target, const StringName &p_name) override;
	void write_set_static_variable(const Address &p_value, const Address &p_class, int p_index) override;
	void write_get_static_variable(const Address &p_target, const Address &p_class, int p_index) override;
	void write_assign(const Address &p_target, const Address &p_source) override;
	void write_assign_with_conversion(const Address &p_target, const Address &p_source) override;
	void write_assign_null(const Address &p_target) override;
	void write_assign_true(const Address &p_target) override;
	void write_assign_false(const Address &p_target) override;
	void write_assign_default_argument(const Address &p_dst, const Address &p_src, bool p_use_conversion) override;
	void write_store_global(const Address &p_dst, int p_global_index) override;
	void write_store_named_global(const Address &p_dst, const StringName &p_global) override;
	void write_cast(const Address &p_target, const Address &p_source, const KXScriptDataType &p_type) override;
	void write_call(const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments) override;
	void write_call_super(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) override;
	void write_call_async(const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments) override;
	void write_call_utility(const Address &p_target, const StringName &p_function, const Vector<Address> &p_arguments) override;
	void write_call_kxscript_utility(const Address &p_target, const StringName &p_function, const Vector<Address> &p_arguments) override;
	void write_call_builtin_type(const Address &p_target, const Address &p_base, Variant::Type p_type, const StringName &p_method, const Vector<Address> &p_arguments) override;
	void write_call_builtin_type_static(const Address &p_target, Variant::Type p_type, const StringName &p_method, const Vector<Address> &p_arguments) override;
	void write_call_native_static(const Address &p_target, const StringName &p_class, const StringName &p_method, const Vector<Address> &p_arguments) override;
	void write_call_native_static_validated(const Address &p_target, MethodBind *p_method, const Vector<Address> &p_arguments) override;
	void write_call_method_bind(const Address &p_target, const Address &p_base, MethodBind *p_method, const Vector<Address> &p_arguments) override;
	void write_call_method_bind_validated(const Address &p_target, const Address &p_base, MethodBind *p_method, const Vector<Address> &p_arguments) override;
	void write_call_self(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) override;
	void write_call_self_async(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) override;
	void write_create_lambda(const Address &p_target, KXScriptFunction *p_function, const Vector<Address> &p_captures, bool p_use_self) override;
	void write_construct(const Address &p_target, Variant::Type p_type, const Vector<Address> &p_arguments) override;
	void write_construct_array(const Address &p_target, const Vector<Address> &p_arguments) override;
	void write_construct_typed_array(const Address &p_target, const KXScriptDataType &p_element_type, const Vector<Address> &p_arguments) override;
	void write_construct_dictionary(const Address &p_target, const Vector<Address> &p_arguments) override;
	void write_construct_typed_dictionary(const Address &p_target, const KXScriptDataType &p_key_type, const KXScriptDataType &p_value_type, const Vector<Address> &p_arguments) override;
	void write_await(const Address &p_target, const Address &p_operand) override;
	void write_if(const Address &p_condition) override;
	void write_else() override;
	void write_endif() override;
	void write_jump_if_shared(const Address &p_value) override;
	void end_jump_if_shared() override;
	void begin_for(const KXScriptDataType &p_iterator_type, const KXScriptDataType &p_list_type, bool p_is_range) override;
	void write_for_list_assignment(const Address &p_list) override;
	void write_for_range_assignment(const Address &p_from, const Address &p_to, const Address &p_step) override;
	void write_for(const Address &p_variable, bool p_use_conversion, bool p_is_range) override;
	void write_endfor(bool p_is_range) override;
	void begin_while_condition() override;
	void write_while(const Address &p_condition) override;
	void write_endwhile() override;
	void write_break() override;
	void write_continue() override;
	void write_breakpoint() override;
	void write_newline(int p_line) override;
	void write_return(const Address &p_return_value, bool p_use_conversion) override;
	void write_assert(const Address &p_test, const Address &p_message) override;

	~KXScriptByteCodeGenerator() override;
};

#include "modules/kxscript/kxscript_byte_codegen.h"

#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "modules/kxscript/kxscript_vm_runtime.h"

#include <algorithm>
#include <cmath>

// --- Pools, names and constants ----------------------------------------------

namespace {

// Whether two values that compare equal also agree on the signs of their
// float zeros, looking into arrays and dictionaries.
bool same_zero_signs(const Variant &p_a, const Variant &p_b, int p_depth) {
	if (p_a.get_type() != p_b.get_type() || p_depth > 100) {
		return true;
	}
	switch (p_a.get_type()) {
		case Variant::FLOAT:
			return std::signbit(double(p_a)) == std::signbit(double(p_b));
		case Variant::ARRAY: {
			const Array a = p_a;
			const Array b = p_b;
			if (a.size() != b.size()) {
				return true;
			}
			for (int i = 0; i < a.size(); i++) {
				if (!same_zero_signs(a[i], b[i], p_depth + 1)) {
					return false;
				}
			}
			return true;
		}
		case Variant::DICTIONARY: {
			const Dictionary a = p_a;
			const Dictionary b = p_b;
			const Array a_keys = a.keys();
			const Array b_keys = b.keys();
			if (a_keys.size() != b_keys.size()) {
				return true;
			}
			for (int i = 0; i < a_keys.size(); i++) {
				if (!same_zero_signs(a_keys[i], b_keys[i], p_depth + 1) || !same_zero_signs(a[a_keys[i]], b[b_keys[i]], p_depth + 1)) {
					return false;
				}
			}
			return true;
		}
		default:
			return true;
	}
}

} // namespace

bool KXScriptByteCodeGenerator::ConstantComparator::compare(const Variant &p_a, const Variant &p_b) {
	return p_a.get_type() == p_b.get_type() && p_a.deep_equal(p_b, 0, true) && same_zero_signs(p_a, p_b, 0);
}

int32_t KXScriptByteCodeGenerator::pool_index(Pool p_pool, const void *p_entry) {
	PoolMap &map = pools[p_pool];
	const int32_t *found = map.getptr(p_entry);
	if (found) {
		return *found;
	}
	int32_t index = map.size();
	map.insert(p_entry, index);
	return index;
}

uint32_t KXScriptByteCodeGenerator::intern_constant(const Variant &p_value) {
	const int32_t *found = constant_map.getptr(p_value);
	if (found) {
		return *found;
	}
	int32_t index = constant_map.size();
	constant_map.insert(p_value, index);
	return index;
}

uint32_t KXScriptByteCodeGenerator::intern_name(const StringName &p_name) {
	const int32_t *found = name_map.getptr(p_name);
	if (found) {
		return *found;
	}
	int32_t index = name_map.size();
	name_map.insert(p_name, index);
	return index;
}

// --- Parameters, locals and blocks -------------------------------------------

uint32_t KXScriptByteCodeGenerator::declare_parameter(const StringName &p_name, bool p_has_default_value, const KXScriptDataType &p_type) {
	function->argument_count++;
	function->argument_types.push_back(p_type);
	if (p_has_default_value) {
		function->default_argument_count++;
	}
	return declare_local(p_name, p_type);
}

uint32_t KXScriptByteCodeGenerator::declare_local(const StringName &p_name, const KXScriptDataType &p_type) {
	int32_t slot = KXScriptFunction::FIXED_ADDRESSES_MAX + current_locals;
	current_locals++;
	max_locals = std::max(max_locals, current_locals);
	if (KXScriptFunction::track_local_variables) {
		block_identifiers[p_name] = slot;
		KXScriptStackDebugEntry entry;
		entry.line = current_line;
		entry.slot = slot;
		entry.added = true;
		entry.identifier = p_name;
		stack_debug.push_back(entry);
	}
	return slot;
}

uint32_t KXScriptByteCodeGenerator::declare_local_constant(const StringName &p_name, const Variant &p_value) {
	uint32_t index = intern_constant(p_value);
	local_constants[p_name] = index;
	return index;
}

void KXScriptByteCodeGenerator::open_block() {
	stack_identifiers_counts.push_back(current_locals);
	if (KXScriptFunction::track_local_variables) {
		block_identifier_stack.push_back(block_identifiers);
		block_identifiers.clear();
	}
}

void KXScriptByteCodeGenerator::close_block() {
	ERR_FAIL_COND(stack_identifiers_counts.is_empty());
	int32_t old = stack_identifiers_counts[stack_identifiers_counts.size() - 1];
	stack_identifiers_counts.resize(stack_identifiers_counts.size() - 1);
	for (int32_t i = old; i < current_locals; i++) {
		dirty_locals.insert(KXScriptFunction::FIXED_ADDRESSES_MAX + i);
	}
	current_locals = old;
	if (KXScriptFunction::track_local_variables) {
		for (const KeyValue<StringName, int32_t> &E : block_identifiers) {
			KXScriptStackDebugEntry entry;
			entry.line = current_line;
			entry.slot = E.value;
			entry.added = false;
			entry.identifier = E.key;
			stack_debug.push_back(entry);
		}
		if (!block_identifier_stack.is_empty()) {
			block_identifiers = block_identifier_stack[block_identifier_stack.size() - 1];
			block_identifier_stack.resize(block_identifier_stack.size() - 1);
		}
	}
}

// --- Temporaries ---------------------------------------------------------------

Variant::Type KXScriptByteCodeGenerator::pool_type_for(const KXScriptDataType &p_type) {
	if (p_type.kind != KXScriptDataType::BUILTIN) {
		return Variant::NIL;
	}
	Variant::Type type = p_type.builtin_type;
	if (type <= Variant::RID || type == Variant::CALLABLE || type == Variant::SIGNAL) {
		return type;
	}
	return Variant::NIL;
}

uint32_t KXScriptByteCodeGenerator::acquire_temporary(const KXScriptDataType &p_type) {
	Variant::Type pool_type = pool_type_for(p_type);
	LocalVector<int32_t> *queue = temporaries_pool.getptr(pool_type);
	if (!queue) {
		queue = &temporaries_pool.insert(pool_type, LocalVector<int32_t>())->value;
	}
	if (queue->is_empty()) {
		Temporary temporary;
		temporary.type = pool_type;
		temporary.can_contain_object = pool_type == Variant::NIL;
		int32_t number = temporaries.size();
		temporaries.push_back(temporary);
		queue->push_back(number);
	}
	int32_t number = (*queue)[0];
	queue->remove_at(0);
	used_temporaries.push_back(number);
	return number;
}

void KXScriptByteCodeGenerator::pop_temporary() {
	ERR_FAIL_COND(used_temporaries.is_empty());
	int32_t number = used_temporaries[used_temporaries.size() - 1];
	bool pending = false;
	for (int32_t waiting : temporaries_pending_clear) {
		pending = pending || waiting == number;
	}
	if (temporaries[number].can_contain_object && !pending) {
		temporaries_pending_clear.push_back(number);
	}
	temporaries_pool.getptr(temporaries[number].type)->push_back(number);
	used_temporaries.resize(used_temporaries.size() - 1);
}

void KXScriptByteCodeGenerator::clear_pending_temporaries() {
	for (int32_t number : temporaries_pending_clear) {
		if (temporaries[number].can_contain_object) {
			write_reset_address(Address(Address::TEMPORARY, number));
		}
	}
	temporaries_pending_clear.clear();
}

Variant::Type KXScriptByteCodeGenerator::get_temporary_pool_type(const Address &p_address) const {
	ERR_FAIL_COND_V(p_address.mode != Address::TEMPORARY || p_address.address >= temporaries.size(), Variant::NIL);
	return temporaries[p_address.address].type;
}

void KXScriptByteCodeGenerator::write_reset_address(const Address &p_address) {
	const KXScriptDataType &type = p_address.type;
	if (type.kind == KXScriptDataType::BUILTIN) {
		switch (type.builtin_type) {
			case Variant::NIL:
			case Variant::OBJECT:
				write_assign_null(p_address);
				break;
			case Variant::BOOL:
				write_assign_false(p_address);
				break;
			case Variant::DICTIONARY:
				if (type.has_container_element_types()) {
					write_construct_typed_dictionary(p_address, type.container_element_types[0], type.get_container_element_type_or_variant(1), Vector<Address>());
				} else {
					write_construct(p_address, type.builtin_type, Vector<Address>());
				}
				break;
			case Variant::ARRAY:
				if (type.has_container_element_types()) {
					write_construct_typed_array(p_address, type.container_element_types[0], Vector<Address>());
				} else {
					write_construct(p_address, type.builtin_type, Vector<Address>());
				}
				break;
			default:
				write_construct(p_address, type.builtin_type, Vector<Address>());
				break;
		}
	} else {
		write_assign_null(p_address);
	}
	if (p_address.mode == Address::LOCAL_VARIABLE) {
		dirty_locals.erase(p_address.address);
	}
}

bool KXScriptByteCodeGenerator::is_local_dirty(const Address &p_address) const {
	ERR_FAIL_COND_V(p_address.mode != Address::LOCAL_VARIABLE, false);
	return dirty_locals.has(p_address.address);
}

// --- Encoding helpers ------------------------------------------------------------

void KXScriptByteCodeGenerator::append_opcode_and_argcount(KXScriptOpcode p_opcode, int p_argcount) {
	opcodes.push_back(p_opcode);
	opcodes.push_back(p_argcount);
	instr_args_max = std::max(instr_args_max, p_argcount);
}

void KXScriptByteCodeGenerator::append_address(const Address &p_address) {
	switch (p_address.mode) {
		case Address::SELF:
			opcodes.push_back(KXScriptFunction::ADDR_STACK_SELF);
			break;
		case Address::CLASS:
			opcodes.push_back(KXScriptFunction::ADDR_STACK_CLASS);
			break;
		case Address::MEMBER:
			max_member_index = std::max<int64_t>(max_member_index, int64_t(p_address.address));
			opcodes.push_back(int32_t((KXScriptFunction::ADDR_TYPE_MEMBER << KXScriptFunction::ADDR_BITS) | (p_address.address & KXScriptFunction::ADDR_MASK)));
			break;
		case Address::CONSTANT:
			opcodes.push_back(int32_t((KXScriptFunction::ADDR_TYPE_CONSTANT << KXScriptFunction::ADDR_BITS) | (p_address.address & KXScriptFunction::ADDR_MASK)));
			break;
		case Address::LOCAL_VARIABLE:
		case Address::FUNCTION_PARAMETER:
			opcodes.push_back(int32_t(p_address.address & KXScriptFunction::ADDR_MASK));
			break;
		case Address::TEMPORARY:
			ERR_FAIL_COND(p_address.address >= temporaries.size());
			temporaries[p_address.address].bytecode_indices.push_back(opcodes.size());
			opcodes.push_back(-1);
			break;
		case Address::NIL:
			opcodes.push_back(KXScriptFunction::ADDR_STACK_NIL);
			break;
	}
}

void KXScriptByteCodeGenerator::append_script_constant(const KXScriptDataType &p_type) {
	append_address(Address(Address::CONSTANT, intern_constant(Variant((Object *)p_type.script_type))));
}

void KXScriptByteCodeGenerator::append_element_plain_words(const KXScriptDataType &p_type) {
	opcodes.push_back(p_type.builtin_type);
	append_name(p_type.native_type);
}

void KXScriptByteCodeGenerator::append_container_descriptors(const KXScriptDataType &p_type) {
	if (p_type.builtin_type == Variant::DICTIONARY) {
		KXScriptDataType key = p_type.container_element_types[0];
		KXScriptDataType value = p_type.get_container_element_type_or_variant(1);
		append_script_constant(key);
		append_script_constant(value);
		append_element_plain_words(key);
		append_element_plain_words(value);
	} else {
		KXScriptDataType element = p_type.container_element_types[0];
		append_script_constant(element);
		append_element_plain_words(element);
	}
}

KXScriptCodeGenerator::Address KXScriptByteCodeGenerator::resolve_call_target(const Address &p_target, Variant::Type p_type) {
	if (p_target.mode == Address::NIL) {
		KXScriptDataType type;
		if (p_type != Variant::NIL) {
			type = KXScriptDataType::make_builtin(p_type);
		}
		uint32_t number = acquire_temporary(type);
		return Address(Address::TEMPORARY, number, type);
	}
	return p_target;
}

// --- Default arguments ----------------------------------------------------------

void KXScriptByteCodeGenerator::write_default_argument_jump() {
	if (function->default_argument_count > 0) {
		append_opcode(OPC_JUMP_TO_DEFAULT_ARGUMENT);
		function->default_arguments.push_back(get_code_size());
	}
}

void KXScriptByteCodeGenerator::end_default_arguments() {
	function->default_arguments.reverse();
}

// --- Start and finish ------------------------------------------------------------

void KXScriptByteCodeGenerator::begin_function(KXScript *p_script, const StringName &p_name, bool p_static, const Variant &p_rpc_config, const KXScriptDataType &p_return_type) {
	function = memnew(KXScriptFunction);
	function->name = p_name;
	function->script = p_script;
	function->source = p_script ? (KXScriptRuntime::get().script_path ? StringName(KXScriptRuntime::get().script_path(p_script)) : StringName()) : StringName();
	function->is_static = p_static;
	function->return_type = p_return_type;
	function->rpc_config = p_rpc_config;
	function->argument_count = 0;
}

void KXScriptByteCodeGenerator::set_initial_line(int p_line) {
	function->initial_line = p_line;
}

namespace {

template <typename T>
void fill_pool(const HashMap<const void *, int32_t> &p_map, Vector<T> &r_vector, int32_t &r_count, const T *&r_ptr) {
	if (p_map.is_empty()) {
		r_count = 0;
		r_ptr = nullptr;
		return;
	}
	r_vector.resize(p_map.size());
	T *write = r_vector.ptrw();
	for (const KeyValue<const void *, int32_t> &E : p_map) {
		write[E.value] = (T)E.key;
	}
	r_count = r_vector.size();
	r_ptr = r_vector.ptr();
}

} // namespace

KXScriptFunction *KXScriptByteCodeGenerator::finish_function() {
	append_opcode(OPC_END);

	for (uint32_t t = 0; t < temporaries.size(); t++) {
		int32_t slot = KXScriptFunction::FIXED_ADDRESSES_MAX + max_locals + t;
		for (int32_t position : temporaries[t].bytecode_indices) {
			opcodes[position] = slot;
		}
		if (temporaries[t].type != Variant::NIL) {
			function->typed_temporaries.push_back(Pair<int32_t, int32_t>(slot, temporaries[t].type));
		}
	}

	if (!constant_map.is_empty()) {
		function->constants.resize(constant_map.size());
		Variant *write = function->constants.ptrw();
		for (const KeyValue<Variant, int32_t> &E : constant_map) {
			write[E.value] = E.key;
		}
		function->constant_count = function->constants.size();
		function->constants_ptr = function->constants.ptr();
		for (const KeyValue<StringName, int32_t> &E : local_constants) {
			function->local_constants[E.key] = function->constants[E.value];
		}
	}

	if (!name_map.is_empty()) {
		function->global_names.resize(name_map.size());
		StringName *write = function->global_names.ptrw();
		for (const KeyValue<StringName, int32_t> &E : name_map) {
			write[E.value] = E.key;
		}
		function->global_name_count = function->global_names.size();
		function->global_names_ptr = function->global_names.ptr();
	}

	function->code.resize(opcodes.size());
	memcpy(function->code.ptrw(), opcodes.ptr(), opcodes.size() * sizeof(int32_t));
	function->code_size = function->code.size();
	function->code_ptr = function->code.ptr();

	int32_t entries = function->default_arguments.size();
	if (entries > 0) {
		function->default_argument_count = entries - 1;
		function->default_argument_ptr = function->default_arguments.ptr();
	} else {
		function->default_argument_count = 0;
		function->default_argument_ptr = nullptr;
	}

	fill_pool(pools[POOL_OPERATOR_EVALUATORS], function->operator_evaluators, function->operator_evaluator_count, function->operator_evaluators_ptr);
	fill_pool(pools[POOL_MEMBER_SETTERS], function->member_setters, function->member_setter_count, function->member_setters_ptr);
	fill_pool(pools[POOL_MEMBER_GETTERS], function->member_getters, function->member_getter_count, function->member_getters_ptr);
	fill_pool(pools[POOL_KEYED_SETTERS], function->keyed_setters, function->keyed_setter_count, function->keyed_setters_ptr);
	fill_pool(pools[POOL_KEYED_GETTERS], function->keyed_getters, function->keyed_getter_count, function->keyed_getters_ptr);
	fill_pool(pools[POOL_INDEXED_SETTERS], function->indexed_setters, function->indexed_setter_count, function->indexed_setters_ptr);
	fill_pool(pools[POOL_INDEXED_GETTERS], function->indexed_getters, function->indexed_getter_count, function->indexed_getters_ptr);
	fill_pool(pools[POOL_BUILTIN_METHODS], function->builtin_methods, function->builtin_method_count, function->builtin_methods_ptr);
	fill_pool(pools[POOL_CONSTRUCTORS], function->constructors, function->constructor_count, function->constructors_ptr);
	fill_pool(pools[POOL_UTILITY_FUNCTIONS], function->utility_functions, function->utility_function_count, function->utility_functions_ptr);
	fill_pool(pools[POOL_KXSCRIPT_FUNCTIONS], function->kxscript_functions, function->kxscript_function_count, function->kxscript_functions_ptr);
	fill_pool(pools[POOL_METHOD_BINDS], function->method_binds, function->method_bind_count, function->method_binds_ptr);
	fill_pool(pools[POOL_LAMBDAS], function->lambdas, function->lambda_count, function->lambdas_ptr);

	if (KXScriptFunction::track_local_variables) {
		function->stack_debug.clear();
		for (const KXScriptStackDebugEntry &entry : stack_debug) {
			function->stack_debug.push_back(entry);
		}
	}

	function->stack_size = max_locals + temporaries.size() + KXScriptFunction::FIXED_ADDRESSES_MAX;
	function->first_temporary_slot = KXScriptFunction::FIXED_ADDRESSES_MAX + max_locals;
	function->instruction_args_size = instr_args_max;

	function->code_lines.resize(code_lines.size());
	for (uint32_t i = 0; i < code_lines.size(); i++) {
		function->code_lines.write[i] = code_lines[i];
	}

	// Address words carry a 24-bit index: a function that needs more
	// constants, stack slots or members than that cannot be encoded.
	const char *limit = nullptr;
	int64_t needed = 0;
	if (function->constant_count >= KXScriptFunction::ADDRESS_INDEX_LIMIT) {
		limit = "constants";
		needed = function->constant_count;
	} else if (function->stack_size >= KXScriptFunction::ADDRESS_INDEX_LIMIT) {
		limit = "stack slots";
		needed = function->stack_size;
	} else if (max_member_index >= KXScriptFunction::ADDRESS_INDEX_LIMIT) {
		limit = "members";
		needed = max_member_index + 1;
	}
	if (limit) {
		error = vformat("Function \"%s\" needs %d %s, more than the %d an address can reach.", String(function->name), needed, limit, KXScriptFunction::ADDRESS_INDEX_LIMIT);
		return nullptr;
	}

	ended = true;
	return function;
}

KXScriptByteCodeGenerator::~KXScriptByteCodeGenerator() {
	if (!ended && function) {
		memdelete(function);
	}
}

// --- Frame instructions ------------------------------------------------------------

void KXScriptByteCodeGenerator::write_newline(int p_line) {
	// The position-to-line table is always recorded; the line instruction
	// only when call stacks are tracked.
	if (!code_lines.is_empty() && code_lines[code_lines.size() - 1].first == get_code_size()) {
		code_lines[code_lines.size() - 1].second = p_line;
	} else {
		code_lines.push_back(Pair<int32_t, int32_t>(get_code_size(), p_line));
	}
	if (KXScriptFunction::track_call_stacks) {
		append_opcode(OPC_LINE);
		append_word(p_line);
		current_line = p_line;
	}
}

void KXScriptByteCodeGenerator::write_breakpoint() {
	append_opcode(OPC_BREAKPOINT);
}

void KXScriptByteCodeGenerator::write_assert(const Address &p_test, const Address &p_message) {
	append_opcode(OPC_ASSERT);
	append_address(p_test);
	append_address(p_message);
}

void KXScriptByteCodeGenerator::write_await(const Address &p_target, const Address &p_operand) {
	append_opcode(OPC_AWAIT);
	append_address(p_operand);
	append_opcode(OPC_AWAIT_RESUME);
	append_address(p_target);
}

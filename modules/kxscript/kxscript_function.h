#pragma once

// The compiled form of one KXScript function: its byte code, the pools the
// code refers to, and the runtime data types of its parameters and result.
//
// A record is filled once by the byte-code generator on the compiling
// thread and then only read, by any thread that calls the function. Every
// vector is mirrored by a count and a raw pointer taken when the record is
// finished, so the interpreter never touches a reference-counted container
// while it runs. The only words written after that are the cache words of
// the generic operator instruction (see kxscript_vm_operators.cpp).

#include "core/object/property_info.h"
#include "core/object/ref_counted.h"
#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/templates/pair.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"
#include "modules/kxscript/kxscript_function_cache.h"
#include "modules/kxscript/kxscript_member_cache.h"

#include <atomic>

class KXScript;
class KXScriptInstance;
class MethodBind;
class Object;
class Script;

// The runtime data type of a parameter, return value, address or container
// element.
class KXScriptDataType {
public:
	enum Kind : int32_t {
		VARIANT, // Untyped: any value.
		BUILTIN,
		NATIVE,
		SCRIPT,
		KXSCRIPT,
	};

	// Element types of a typed container: one for an Array, the key type and
	// then the value type (which may be missing) for a Dictionary.
	Vector<KXScriptDataType> container_element_types;
	Kind kind = VARIANT;
	Variant::Type builtin_type = Variant::NIL;
	StringName native_type;
	Script *script_type = nullptr;
	// A counted reference to the same script, where the type holds it so.
	Ref<RefCounted> script_type_ref;

	bool has_container_element_type(int p_index) const { return p_index >= 0 && p_index < container_element_types.size(); }
	bool has_container_element_types() const { return !container_element_types.is_empty(); }
	// A copy of element type p_index; an index error and an untyped type when
	// there is none.
	KXScriptDataType get_container_element_type(int p_index) const;
	// Element type p_index, or an untyped type when there is none (no report).
	KXScriptDataType get_container_element_type_or_variant(int p_index) const;

	// Whether a value may be stored where this type is declared.
	bool accepts_value(const Variant &p_variant, bool p_allow_implicit_conversion) const;
	// The value to store where this type is declared: the value itself when
	// it fits, else its conversion (typed containers are rebuilt with their
	// element types, other built-in types constructed from it); false when
	// neither fits.
	bool fit_value(const Variant &p_value, Variant &r_fitted) const;
	// Whether a value of this type can hold an object reference.
	bool can_contain_object() const;

	bool operator==(const KXScriptDataType &p_other) const;
	bool operator!=(const KXScriptDataType &p_other) const { return !(*this == p_other); }

	// The type with only the kind and the built-in type set.
	static KXScriptDataType make_builtin(Variant::Type p_type);
	static KXScriptDataType make_native(const StringName &p_class);
};

// Where a local becomes live or ceases to be, for the debugger.
struct KXScriptStackDebugEntry {
	int32_t line = 0;
	int32_t slot = 0;
	bool added = false;
	StringName identifier;
};

// A built-in function of the language: result, argument pointers, count,
// call error.
typedef void (*KXScriptBuiltinFunction)(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);

// A suspended call, kept by a function state between an await and the
// resumption. While `stack_size` is not 0 the state owns the Variants of
// slots 3 to stack_size - 1 of its saved block.
struct KXScriptCallState {
	Signal completed;
	KXScript *script = nullptr;
	KXScriptInstance *instance = nullptr;
	Vector<uint8_t> stack;
	int32_t stack_size = 0;
	int32_t ip = 0;
	int32_t line = 0;
	int32_t default_argument_index = 0;
	Variant result;

	// Releases the saved Variants the state still owns.
	void release_stack();
	~KXScriptCallState() { release_stack(); }
};

class KXScriptFunction;

// One tracked activation; lives in the activation's own native frame.
struct KXScriptCallLevel {
	Variant *stack = nullptr;
	KXScriptFunction *function = nullptr;
	KXScriptInstance *instance = nullptr;
	int32_t *ip = nullptr;
	int32_t *line = nullptr;
	KXScriptCallLevel *prev = nullptr;
};

class KXScriptFunction {
public:
	// Address spaces of an address word: bits 24-31 select, 0-23 index.
	enum Address : int32_t {
		ADDR_BITS = 24,
		ADDR_MASK = (1 << ADDR_BITS) - 1,
		ADDR_TYPE_STACK = 0,
		ADDR_TYPE_CONSTANT = 1,
		ADDR_TYPE_MEMBER = 2,
		ADDR_TYPE_MAX = 3,
		ADDR_STACK_SELF = 0,
		ADDR_STACK_CLASS = 1,
		ADDR_STACK_NIL = 2,
		FIXED_ADDRESSES_MAX = 3,
	};
	// Largest index an address word can carry, plus one.
	static constexpr int64_t ADDRESS_INDEX_LIMIT = int64_t(1) << ADDR_BITS;
	// Nested interpreter activations allowed on one thread.
	static constexpr int32_t MAX_INTERPRETER_DEPTH = 2048;
	// Frames up to this size live on the native stack; larger ones on the
	// heap.
	static constexpr size_t MAX_NATIVE_FRAME_BYTES = 4096;
	// What a call run inside its caller's activation keeps of the caller,
	// just below its frame.
	static constexpr size_t INLINE_CALLER_RECORD_BYTES = 32;

	StringName name = "<anonymous>";
	StringName source;
	bool is_static = false;
	Vector<KXScriptDataType> argument_types;
	KXScriptDataType return_type;
	MethodInfo method_info;
	Variant rpc_config;
	KXScript *script = nullptr;
	int32_t initial_line = 0;
	int32_t argument_count = 0;
	int32_t rest_parameter_slot = -1;
	int32_t stack_size = 0;
	// The first slot of the expression temporaries (they follow the fixed
	// slots and the locals); INT32_MAX when not known. A temporary handed to
	// a call as an argument is never read again, so a call may move it.
	int32_t first_temporary_slot = INT32_MAX;
	int32_t instruction_args_size = 0;
	Vector<Pair<int32_t, int32_t>> typed_temporaries;
	List<KXScriptStackDebugEntry> stack_debug;
	Vector<int32_t> code;
	Vector<int32_t> default_arguments;
	Vector<Variant> constants;
	HashMap<StringName, Variant> local_constants;
	Vector<StringName> global_names;
	Vector<Variant::ValidatedOperatorEvaluator> operator_evaluators;
	Vector<Variant::ValidatedSetter> member_setters;
	Vector<Variant::ValidatedGetter> member_getters;
	Vector<Variant::ValidatedKeyedSetter> keyed_setters;
	Vector<Variant::ValidatedKeyedGetter> keyed_getters;
	Vector<Variant::ValidatedIndexedSetter> indexed_setters;
	Vector<Variant::ValidatedIndexedGetter> indexed_getters;
	Vector<Variant::ValidatedBuiltinMethod> builtin_methods;
	Vector<Variant::ValidatedConstructor> constructors;
	Vector<Variant::ValidatedUtilityFunction> utility_functions;
	Vector<KXScriptBuiltinFunction> kxscript_functions;
	Vector<MethodBind *> method_binds;
	Vector<KXScriptFunction *> lambdas;
	// (code position, source line) pairs in position order, recorded by the
	// generator whatever the tracking settings, so run-time errors name the
	// line without any cost while the code runs.
	Vector<Pair<int32_t, int32_t>> code_lines;

	int32_t code_size = 0;
	int32_t default_argument_count = 0;
	int32_t constant_count = 0;
	int32_t global_name_count = 0;
	int32_t operator_evaluator_count = 0;
	int32_t member_setter_count = 0;
	int32_t member_getter_count = 0;
	int32_t keyed_setter_count = 0;
	int32_t keyed_getter_count = 0;
	int32_t indexed_setter_count = 0;
	int32_t indexed_getter_count = 0;
	int32_t builtin_method_count = 0;
	int32_t constructor_count = 0;
	int32_t utility_function_count = 0;
	int32_t kxscript_function_count = 0;
	int32_t method_bind_count = 0;
	int32_t lambda_count = 0;

	const int32_t *code_ptr = nullptr;
	const int32_t *default_argument_ptr = nullptr;
	const Variant *constants_ptr = nullptr;
	const StringName *global_names_ptr = nullptr;
	const Variant::ValidatedOperatorEvaluator *operator_evaluators_ptr = nullptr;
	const Variant::ValidatedSetter *member_setters_ptr = nullptr;
	const Variant::ValidatedGetter *member_getters_ptr = nullptr;
	const Variant::ValidatedKeyedSetter *keyed_setters_ptr = nullptr;
	const Variant::ValidatedKeyedGetter *keyed_getters_ptr = nullptr;
	const Variant::ValidatedIndexedSetter *indexed_setters_ptr = nullptr;
	const Variant::ValidatedIndexedGetter *indexed_getters_ptr = nullptr;
	const Variant::ValidatedBuiltinMethod *builtin_methods_ptr = nullptr;
	const Variant::ValidatedConstructor *constructors_ptr = nullptr;
	const Variant::ValidatedUtilityFunction *utility_functions_ptr = nullptr;
	const KXScriptBuiltinFunction *kxscript_functions_ptr = nullptr;
	MethodBind *const *method_binds_ptr = nullptr;
	KXScriptFunction *const *lambdas_ptr = nullptr;

	// Activations of this function now running on any thread (a suspended
	// call counts only while it runs again), except those nested in a running
	// activation of the same script on the same thread: a recompile must not
	// delete a function of a script that is still executing.
	std::atomic<int32_t> active_calls = 0;

	// The interpreter's side cache, one entry per kind of resolution and name
	// of the name pool (a name both read and written, or both called on the
	// class and on instances, keeps one entry for each); made on first use by
	// whichever thread needs it first.
	std::atomic<KXScriptNameCache::Entry *> name_cache{ nullptr };
	// The same for member reads and writes by name on KXScript instances.
	std::atomic<KXScriptMemberCache::Entry *> member_cache{ nullptr };

	// What the interpreter keeps per function, made on first use by
	// whichever thread runs it first.
	struct RunData {
		// The handler of each code position (a label address of the dispatch
		// loop), filled as each instruction first runs: its opcode's handler,
		// or one made for the instruction's operands. Every position starts
		// on the decoding handler.
		const void **handlers = nullptr;
		// The first stack_size records of a fresh frame: Nil, except typed
		// temporaries of a plain scalar kind (bool, int, float), which start
		// as their zero. A fresh call copies it in one go.
		const Variant *frame_image = nullptr;
		// Whether some typed temporary starts as a value that is not plain
		// bits (made on each call by its type's initializer instead).
		bool initializes_temporaries = false;
		// Whether a fresh frame is too large for the native stack and lives
		// on the heap.
		bool heap_frame = false;
		// Whether a call of the function from a static function of its
		// script may run inside the caller's activation: its frame needs only
		// the image and the arguments (no initialised temporaries, no rest
		// parameter).
		bool inline_calls = false;
		// For a call run inside its caller: the slots after the arguments,
		// which start as the image, and the bytes the call takes of the
		// thread's block for such calls (the caller's record, then the frame).
		int32_t inline_image_slots = 0;
		size_t inline_bytes = 0;
		// Bytes of the frame's slots, and of the whole frame (the slots, then
		// the operand pointers of the instructions).
		size_t stack_bytes = 0;
		size_t frame_bytes = 0;
		// What each parameter takes as it is, without a closer look: any
		// value (ARGUMENT_ANY), a value of that built-in type (0 and up), or
		// nothing (ARGUMENT_CHECKED: every argument goes through the type's
		// own test).
		const int8_t *argument_checks = nullptr;
		// The byte offset of the record each code word names when read as a
		// stack or constant address (its index times the record size;
		// meaningless for the words that are no address): handlers chosen
		// for their operands reach them without scaling the index.
		const int32_t *slot_offsets = nullptr;
		// The byte offsets, in slot order, of the frame's slots that may
		// hold a value needing release when the frame goes: every slot but
		// the typed temporaries of a type that never needs one (a typed
		// temporary only ever holds its type). The fixed slots come first.
		const int32_t *held_offsets = nullptr;
		int32_t held_count = 0;
	};
	static constexpr int8_t ARGUMENT_ANY = -1;
	static constexpr int8_t ARGUMENT_CHECKED = -2;
	std::atomic<const RunData *> run_data{ nullptr };
	const RunData *get_run_data(const void *p_decode) {
		const RunData *data = run_data.load(std::memory_order_acquire);
		return likely(data != nullptr) ? data : make_run_data(p_decode);
	}

	// The entry of a kind and a name; null only when the cache could not be
	// made.
	_FORCE_INLINE_ KXScriptNameCache::Entry *get_name_cache_entry(KXScriptNameCache::Kind p_kind, int32_t p_name_index) {
		KXScriptNameCache::Entry *entries = name_cache.load(std::memory_order_acquire);
		if (unlikely(entries == nullptr)) {
			entries = make_name_cache();
			if (entries == nullptr) {
				return nullptr;
			}
		}
		return &entries[(int32_t(p_kind) - 1) * global_name_count + p_name_index];
	}

	// The member access entry of a name; null only when the cache could not
	// be made.
	_FORCE_INLINE_ KXScriptMemberCache::Entry *get_member_cache_entry(KXScriptMemberCache::Access p_access, int32_t p_name_index) {
		KXScriptMemberCache::Entry *entries = member_cache.load(std::memory_order_acquire);
		if (unlikely(entries == nullptr)) {
			entries = make_member_cache();
			if (entries == nullptr) {
				return nullptr;
			}
		}
		return &entries[p_name_index * int32_t(KXScriptMemberCache::ACCESS_COUNT) + int32_t(p_access)];
	}

	// Settings of the language, written once when it starts.
	static inline bool track_call_stacks = false;
	static inline bool track_local_variables = false;
	static inline int32_t max_call_stack = 1024;

	// Runs the function (Interpreter frame): a fresh call with p_state null,
	// else the resumption of a suspended call.
	Variant execute(KXScriptInstance *p_instance, const Variant **p_args, int p_argcount, Callable::CallError &r_err, KXScriptCallState *p_state = nullptr);

	// The source line of a code position (the function's first line before
	// any recorded position).
	int32_t get_line_for_position(int32_t p_position) const;
	const StringName &get_name() const { return name; }
	const StringName &get_source() const { return source; }
	KXScript *get_script() const { return script; }
	int get_max_stack_size() const { return stack_size; }
	bool is_valid_opcode_stream() const { return code_size > 0; }
	// Whether this function or one of the lambdas it creates is running.
	bool is_running() const;

	// Per-thread interpreter state.
	static int32_t get_interpreter_depth();
	static KXScriptCallLevel *get_call_stack();
	static int32_t get_call_stack_size();
	static const String &get_debug_error();
	static void set_debug_error(const String &p_error);

	// Reports a run-time error of script code in the engine's format
	// ("SCRIPT ERROR: " message, then function, script path and line) and
	// records it as the thread's last error.
	void report_runtime_error(int32_t p_ip, const String &p_message) const;

private:
	KXScriptNameCache::Entry *make_name_cache();
	KXScriptMemberCache::Entry *make_member_cache();
	const RunData *make_run_data(const void *p_decode);

public:
	KXScriptFunction();
	KXScriptFunction(const KXScriptFunction &) = delete;
	KXScriptFunction &operator=(const KXScriptFunction &) = delete;
	~KXScriptFunction();
};

// The value a call returns when it ends before running any instruction.
Variant _get_default_variant_for_data_type(const KXScriptDataType &p_type);

#pragma once

// The KXScript compiler: walks the analysed syntax tree of one script file
// and drives the byte-code generator, giving every class of the file its
// member tables and compiled functions. One compiler object serves one
// compile; only the first error is kept (message, line and column).
//
// The work is split by topic over several files:
//   kxscript_compiler.cpp             entry, script objects, lambda replacement
//   kxscript_compiler_members.cpp     class member population
//   kxscript_compiler_functions.cpp   functions, implicit and static initialisers
//   kxscript_compiler_statements.cpp  blocks, statements and scopes
//   kxscript_compiler_match.cpp       match patterns
//   kxscript_compiler_types.cpp       runtime types from analysed types
//   kxscript_compiler_expressions.cpp expressions, constants, the first error
//   kxscript_compiler_identifiers.cpp identifier resolution
//   kxscript_compiler_calls.cpp       call expressions
//   kxscript_compiler_assignments.cpp assignments and nested write-back

#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"
#include "modules/kxscript/kxscript_codegen.h"
#include "modules/kxscript/kxscript_parser.h"

class KXScript;
class Script;
class MethodBind;

class KXScriptCompiler {
public:
	using Address = KXScriptCodeGenerator::Address;

	// The per-function state of code generation: the function's script and
	// class, its generator and the names in scope.
	struct CodeGenContext {
		KXScript *script = nullptr;
		const KXScriptParser::ClassNode *class_node = nullptr;
		const KXScriptParser::FunctionNode *function_node = nullptr; // Null for implicit initialisers.
		StringName function_name;
		KXScriptCodeGenerator *generator = nullptr;
		HashMap<StringName, Address> parameters;
		HashMap<StringName, Address> locals;
		// The local maps of the enclosing blocks, innermost last.
		LocalVector<HashMap<StringName, Address>> saved_locals;
		bool is_static = false;

		// A temporary of the type from the generator.
		Address add_temporary(const KXScriptDataType &p_type = KXScriptDataType());
		// The pooled constant, typed after the value (objects by class and
		// script).
		Address add_constant(const Variant &p_constant);

		// Scopes of nested blocks: a copy of the locals is saved on entry and
		// restored on exit, so block names vanish with their block.
		void push_scope();
		void pop_scope();
		// Declares a local in the generator and makes it visible by name.
		Address bind_local(const StringName &p_name, const KXScriptDataType &p_type);
	};

	// One lambda of a compiled function, as seen before and after a
	// recompile, and the lambdas it creates itself.
	struct FunctionReplacementInfo {
		KXScriptFunction *function = nullptr;
		KXScript *script = nullptr;
		int32_t capture_count = 0;
		bool use_self = false;
		int32_t arg_count = 0;
		int32_t default_arg_count = 0;
		Vector<FunctionReplacementInfo> sub_functions;
	};

	// The lambdas of every function of a script and of its inner scripts.
	struct ScriptReplacementInfo {
		Vector<FunctionReplacementInfo> implicit_initializer_info;
		Vector<FunctionReplacementInfo> implicit_ready_info;
		Vector<FunctionReplacementInfo> static_initializer_info;
		HashMap<StringName, Vector<FunctionReplacementInfo>> member_function_infos;
		HashMap<StringName, ScriptReplacementInfo> subclass_info;
	};

private:
	friend class KXScriptCompilerTestAccess;

	KXScriptParser *parser = nullptr;
	HashSet<KXScript *> parsed_classes;
	HashSet<KXScript *> parsing_classes;
	KXScript *main_script = nullptr;
	int32_t error_line = -1;
	int32_t error_column = -1;
	String error_message;
	// The direct operand of the await being compiled, if any.
	const KXScriptParser::ExpressionNode *current_await_operand = nullptr;
	bool has_static_data = false;

	// ==== Expressions, identifiers, calls, assignments and types ====
	// (kxscript_compiler_types.cpp, _expressions.cpp, _identifiers.cpp,
	// _calls.cpp, _assignments.cpp)

	// The kind-specific parts of compile_expression.
	Address _compile_array(CodeGenContext &p_context, Error &r_error, const KXScriptParser::ArrayNode *p_array);
	Address _compile_dictionary(CodeGenContext &p_context, Error &r_error, const KXScriptParser::DictionaryNode *p_dictionary);
	Address _compile_get_node(CodeGenContext &p_context, const KXScriptParser::GetNodeNode *p_get_node);
	Address _compile_await(CodeGenContext &p_context, Error &r_error, const KXScriptParser::AwaitNode *p_await);
	Address _compile_unary(CodeGenContext &p_context, Error &r_error, const KXScriptParser::UnaryOpNode *p_unary);
	Address _compile_binary(CodeGenContext &p_context, Error &r_error, const KXScriptParser::BinaryOpNode *p_binary);
	Address _compile_ternary(CodeGenContext &p_context, Error &r_error, const KXScriptParser::TernaryOpNode *p_ternary);
	Address _compile_type_test(CodeGenContext &p_context, Error &r_error, const KXScriptParser::TypeTestNode *p_type_test);
	Address _compile_cast(CodeGenContext &p_context, Error &r_error, const KXScriptParser::CastNode *p_cast);
	Address _compile_subscript(CodeGenContext &p_context, Error &r_error, const KXScriptParser::SubscriptNode *p_subscript);
	Address _compile_lambda(CodeGenContext &p_context, Error &r_error, const KXScriptParser::LambdaNode *p_lambda);
	Address _compile_identifier(CodeGenContext &p_context, Error &r_error, const KXScriptParser::IdentifierNode *p_identifier, bool p_initializer);
	Address _compile_call(CodeGenContext &p_context, Error &r_error, const KXScriptParser::CallNode *p_call, bool p_root);
	Address _compile_assignment(CodeGenContext &p_context, Error &r_error, const KXScriptParser::AssignmentNode *p_assignment);

public:
	// Releases the address when it is a temporary (the most recent one).
	static void pop_if_temporary(KXScriptCodeGenerator *p_generator, const Address &p_address) {
		if (p_address.mode == Address::TEMPORARY) {
			p_generator->pop_temporary();
		}
	}

	// The runtime type of an analysed type: untyped unless the type is known
	// for certain. p_handle_metatype off converts a type named in a cast or
	// a type test as the instance type, not the type used as a value.
	KXScriptDataType runtime_type_from_parser_type(const KXScriptParser::DataType &p_datatype, KXScript *p_owner, bool p_handle_metatype = true);

	// Keeps the first error only; the position is the node's start (0 and 0
	// without a node). Does not set any error code.
	void record_error(const String &p_message, const KXScriptParser::Node *p_node);

	// Generates the code of one expression and answers where its value will
	// be. p_root: a whole statement whose value is unused; p_initializer: a
	// member's initial value (locals are not in scope). On failure r_error is
	// ERR_COMPILATION_FAILED and the result the nil address.
	Address compile_expression(CodeGenContext &p_context, Error &r_error, const KXScriptParser::ExpressionNode *p_expression, bool p_root = false, bool p_initializer = false);

	bool is_parameter_or_local(const CodeGenContext &p_context, const StringName &p_name) const;
	// Whether the name is a property of the native class at the root of the
	// script's inheritance (never in static code or for parameters and
	// locals).
	bool _is_class_member_property(CodeGenContext &p_context, const StringName &p_name);
	// Whether a method-bind call may skip its run-time checks: every
	// argument's runtime type is exactly what the method declares.
	bool can_use_validated_call(const MethodBind *p_method, const Vector<Address> &p_arguments) const;

	// ==== Script, classes, functions, statements and patterns ====
	// (kxscript_compiler.cpp, _members.cpp, _functions.cpp,
	// _statements.cpp, _match.cpp)

	// Compiles the whole file of p_parser into p_script and its inner scripts.
	Error compile(KXScriptParser *p_parser, KXScript *p_script, bool p_keep_state);
	// Names the script objects of a class and makes (or reuses) one script
	// object per inner class, recursively.
	static void prepare_class_scripts(KXScript *p_script, const KXScriptParser::ClassNode *p_class, bool p_keep_state);

	Error populate_class_members(KXScript *p_script, const KXScriptParser::ClassNode *p_class);

	// A compiled function, or an implicit initialiser when p_function is
	// null ("@implicit_ready" with p_for_ready). Null on error.
	KXScriptFunction *compile_function(Error &r_error, KXScript *p_script, const KXScriptParser::ClassNode *p_class, const KXScriptParser::FunctionNode *p_function, bool p_for_ready = false, bool p_for_lambda = false);
	KXScriptFunction *make_static_initializer(Error &r_error, KXScript *p_script, const KXScriptParser::ClassNode *p_class);
	Error compile_class(KXScript *p_script, const KXScriptParser::ClassNode *p_class);

	Error compile_block(CodeGenContext &p_context, const KXScriptParser::SuiteNode *p_block, bool p_add_locals = true, bool p_reset_locals = true);
	// Gives the locals of a block their slots; the addresses in order.
	LocalVector<Address> declare_block_locals(CodeGenContext &p_context, const KXScriptParser::SuiteNode *p_block);
	// Clears the locals that may hold an object.
	void reset_locals(CodeGenContext &p_context, const LocalVector<Address> &p_locals);

	// Links a KXScript base class (r_base), populating it first when it is
	// of this file or not compiled yet.
	// The script prepared for an inner class (null and an error when none).
	KXScript *_get_inner_script(KXScript *p_script, const KXScriptParser::ClassNode *p_inner);
	Error _populate_base_script(KXScript *p_script, Script *p_base, const KXScriptParser::ClassNode *p_base_class, KXScript *&r_base);

	// Folds whether p_value matches the pattern into p_previous_test.
	Address compile_match_pattern(CodeGenContext &p_context, Error &r_error, const KXScriptParser::PatternNode *p_pattern, const Address &p_value, const Address &p_type, const Address &p_previous_test, bool p_is_first, bool p_is_nested);

	// Lambda replacement after a recompile.
	static Vector<FunctionReplacementInfo> _get_function_replacement_info(KXScriptFunction *p_function);
	static ScriptReplacementInfo get_script_replacement_info(KXScript *p_script);
	static void _get_function_ptr_replacements(HashMap<KXScriptFunction *, KXScriptFunction *> &r_replacements, const FunctionReplacementInfo &p_old_info, const FunctionReplacementInfo *p_new_info);
	static void _get_function_ptr_replacements(HashMap<KXScriptFunction *, KXScriptFunction *> &r_replacements, const Vector<FunctionReplacementInfo> &p_old_infos, const Vector<FunctionReplacementInfo> *p_new_infos);
	static void _get_function_ptr_replacements(HashMap<KXScriptFunction *, KXScriptFunction *> &r_replacements, const ScriptReplacementInfo &p_old_info, const ScriptReplacementInfo *p_new_info);

	// The first error of the last compile.
	const String &get_error() const { return error_message; }
	int get_error_line() const { return error_line; }
	int get_error_column() const { return error_column; }

	KXScriptCompiler();
};

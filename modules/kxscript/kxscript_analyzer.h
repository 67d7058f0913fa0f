#pragma once

// The KXScript static analyzer: fills in the syntax tree of one parser
// (data types, constant values, identifier sources, member resolution) for
// the compiler. An analyzer belongs to the parser reference that owns its
// parser and never outlives it; classes of other scripts are handed to those
// scripts' own analyzers through the script cache.
//
// Every problem found in the script goes to the parser's error list through
// push_error() and the analysis goes on; a failed type becomes the Variant
// type with source INFERRED so one fault gives one message.

#include "modules/kxscript/kxscript_parser.h"

#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/templates/local_vector.h"

class KXScript;
class KXScriptParserRef;
struct ContainerType;

class KXScriptAnalyzer {
public:
	using DataType = KXScriptParser::DataType;
	using Node = KXScriptParser::Node;
	using AnnotationNode = KXScriptParser::AnnotationNode;
	using ArrayNode = KXScriptParser::ArrayNode;
	using AssignableNode = KXScriptParser::AssignableNode;
	using AssignmentNode = KXScriptParser::AssignmentNode;
	using AwaitNode = KXScriptParser::AwaitNode;
	using BinaryOpNode = KXScriptParser::BinaryOpNode;
	using CallNode = KXScriptParser::CallNode;
	using CastNode = KXScriptParser::CastNode;
	using ClassNode = KXScriptParser::ClassNode;
	using DictionaryNode = KXScriptParser::DictionaryNode;
	using EnumNode = KXScriptParser::EnumNode;
	using ExpressionNode = KXScriptParser::ExpressionNode;
	using ForNode = KXScriptParser::ForNode;
	using FunctionNode = KXScriptParser::FunctionNode;
	using GetNodeNode = KXScriptParser::GetNodeNode;
	using IdentifierNode = KXScriptParser::IdentifierNode;
	using LambdaNode = KXScriptParser::LambdaNode;
	using LiteralNode = KXScriptParser::LiteralNode;
	using MatchBranchNode = KXScriptParser::MatchBranchNode;
	using PatternNode = KXScriptParser::PatternNode;
	using PreloadNode = KXScriptParser::PreloadNode;
	using ReturnNode = KXScriptParser::ReturnNode;
	using SelfNode = KXScriptParser::SelfNode;
	using SubscriptNode = KXScriptParser::SubscriptNode;
	using SuiteNode = KXScriptParser::SuiteNode;
	using TernaryOpNode = KXScriptParser::TernaryOpNode;
	using TypeNode = KXScriptParser::TypeNode;
	using TypeTestNode = KXScriptParser::TypeTestNode;
	using UnaryOpNode = KXScriptParser::UnaryOpNode;

	// State. `parser` is the tree analysed (not owned).
	KXScriptParser *parser = nullptr;
	// The enum whose values are being resolved, or null.
	EnumNode *enum_being_resolved = nullptr;
	// The innermost lambda whose signature or body is being analysed, or null.
	LambdaNode *enclosing_lambda = nullptr;
	// Lambdas whose bodies wait for the body pass, in the order met.
	LocalVector<LambdaNode *> pending_lambda_bodies;
	// For a class node of another script, the parser reference owning it; a
	// null value records a failed search so it is reported once.
	HashMap<const ClassNode *, Ref<KXScriptParserRef>> external_parser_cache;
	// True while a static function or a static variable's initializer is analysed.
	bool in_static_context = false;

	// Reports a script error at a node (the parser's last token without one).
	void push_error(const String &p_message, const Node *p_origin = nullptr);
	// Script warnings are not raised; kept as the one place they would go.
	void push_warning(const Node *p_origin, const String &p_message) {}

	// The whole analysis of the parser's tree: inheritance, and when that
	// succeeds the interface and body passes. ERR_PARSE_ERROR when the
	// parser's error list is not empty afterwards.
	Error analyze();
	// The three passes over the head class and all its inner classes.
	Error resolve_inheritance();
	void resolve_interface();
	void resolve_body();

	// ===== Inheritance, types, operators, folding =====

	// The type of an expression nothing is known about: kind VARIANT,
	// source UNDETECTED.
	static DataType make_variant_type();
	// A built-in type with the given source (flags clear).
	static DataType make_builtin_type(Variant::Type p_type, DataType::TypeSource p_source);
	// OBJECT, ARRAY, DICTIONARY and the packed arrays: values shared by
	// reference, which folding leaves alone.
	static bool is_shared_builtin_type(Variant::Type p_type);

	// Inheritance (kxscript_analyzer_inheritance.cpp).
	Error resolve_class_inheritance(ClassNode *p_class, const Node *p_source = nullptr);
	void get_class_node_current_scope_classes(ClassNode *p_node, List<ClassNode *> *p_list, const Node *p_source);
	Ref<KXScriptParserRef> get_external_parser_for_class(const ClassNode *p_class, const ClassNode *p_from_class, const String &p_context, const Node *p_source);
	Ref<KXScriptParserRef> find_class_parser_in_dependencies(const ClassNode *p_class, KXScriptParser *p_parser);
	Ref<KXScriptParserRef> find_class_parser_from_ref(const ClassNode *p_class, const Ref<KXScriptParserRef> &p_ref);
	// Refuses a member name taken by a base class, the native base, a native
	// class or a built-in type (kxscript_analyzer.cpp).
	void check_member_name_against_parents(const ClassNode *p_class, const StringName &p_name, const Node *p_member);

	// Types (kxscript_analyzer_types.cpp).
	DataType resolve_datatype(TypeNode *p_type);
	DataType type_from_script(const Ref<Script> &p_script, const Node *p_source, bool p_is_meta);
	DataType type_from_value(const Variant &p_value, const Node *p_source);
	DataType meta_type_from_container_type(const ContainerType &p_container_type, const Node *p_source);
	static DataType meta_type_from_builtin(Variant::Type p_type);
	static DataType meta_type_from_native_class(const StringName &p_class_name);
	static DataType meta_type_from_script(const Ref<Script> &p_script);
	static DataType value_type_from_meta_type(const DataType &p_meta_type);
	static DataType enum_type_from_names(const StringName &p_enum_name, const String &p_owner_name, bool p_meta);
	static DataType enum_type_from_global_enum(const StringName &p_enum_name, const StringName &p_owner_name, bool p_meta);
	static DataType enum_type_from_builtin_enum(const StringName &p_enum_name, Variant::Type p_owner_type, bool p_meta);
	static DataType enum_type_from_native_enum(const StringName &p_enum_name, const StringName &p_native_class, bool p_meta);

	// Compatibility and operators (kxscript_analyzer_operators.cpp).
	bool check_type_compatibility(const DataType &p_target, const DataType &p_source, bool p_allow_implicit_conversion = false, const Node *p_source_node = nullptr);
	bool check_type_compatibility_strict(const DataType &p_target, const DataType &p_source);
	static DataType get_operation_type(Variant::Operator p_operation, const DataType &p_a, const DataType &p_b, bool &r_valid);
	void reduce_binary_op(BinaryOpNode *p_binary_op);
	void reduce_unary_op(UnaryOpNode *p_unary_op);
	void reduce_assignment(AssignmentNode *p_assignment);
	void reduce_await(AwaitNode *p_await);
	void reduce_array(ArrayNode *p_array);

	// Expression reduction (kxscript_analyzer_reduce.cpp).
	void reduce_expression(ExpressionNode *p_expression, bool p_is_root = false);
	void reduce_cast(CastNode *p_cast);
	void reduce_dictionary(DictionaryNode *p_dictionary);
	void reduce_get_node(GetNodeNode *p_get_node);
	void reduce_lambda(LambdaNode *p_lambda);
	void reduce_literal(LiteralNode *p_literal);
	void reduce_preload(PreloadNode *p_preload);
	void reduce_self(SelfNode *p_self);
	void reduce_ternary_op(TernaryOpNode *p_ternary_op, bool p_is_root = false);
	void reduce_type_test(TypeTestNode *p_type_test);
	void mark_enclosing_lambdas_use_self();
	static void make_source_untyped(Node *p_node);

	// ===== Identifiers, access, calls, containers, members =====

	// Members, annotations and variable typing (kxscript_analyzer_members.cpp).
	void resolve_class_member(ClassNode *p_class, const StringName &p_name, const Node *p_source = nullptr);
	void resolve_annotation(AnnotationNode *p_annotation);
	Variant get_constant_expression_value(ExpressionNode *p_expression, bool &r_is_constant);
	void resolve_function_signature(FunctionNode *p_function, const Node *p_source = nullptr, bool p_is_lambda = false);
	void resolve_assignable(AssignableNode *p_assignable, const char *p_kind);

	// Identifiers (kxscript_analyzer_identifiers.cpp).
	void reduce_identifier(IdentifierNode *p_identifier, bool p_type_name_allowed = false);
	void reduce_identifier_from_base(IdentifierNode *p_identifier, DataType *p_base = nullptr);
	// The lookup against a built-in type or value, a script of another
	// language (true when found) and a native class.
	void reduce_identifier_from_builtin_base(IdentifierNode *p_identifier, const DataType &p_base);
	bool reduce_identifier_from_script(IdentifierNode *p_identifier, const Ref<Script> &p_script, const StringName &p_name);
	void reduce_identifier_from_native(IdentifierNode *p_identifier, const StringName &p_native, const StringName &p_name);
	// The instance type of an autoload's KXScript, or an unset type.
	DataType autoload_script_type(const StringName &p_name, const String &p_path);

	// Calls (kxscript_analyzer_calls.cpp).
	void reduce_call(CallNode *p_call, bool p_is_await = false, bool p_is_root = false);
	// A call of a built-in type's constructor, and of a language built-in
	// or engine utility function, folded when allowed.
	void reduce_builtin_constructor_call(CallNode *p_call, Variant::Type p_type, bool p_all_is_constant);
	void reduce_builtin_function_call(CallNode *p_call, bool p_is_language_function, bool p_all_is_constant, bool p_is_await, bool p_is_root);
	// "Type(argument types...)" for constructor messages.
	static String constructor_signature_text(const CallNode *p_call, Variant::Type p_type);

	// Compile-time containers and casts (kxscript_analyzer_containers.cpp).
	Array typed_array_from_element_type(const DataType &p_element_type);
	Dictionary typed_dictionary_from_element_types(const DataType &p_key_type, const DataType &p_value_type);
	Ref<KXScript> get_shallow_script_for_path(const String &p_path, Error &r_error);
	// The runtime element description of an element type (built-in type,
	// class name and script); false after an error pushed for a script the
	// cache cannot give.
	bool element_description_of(const DataType &p_type, ContainerType &r_description, Variant &r_script);
	Variant get_constant_call_value(CallNode *p_call, bool &r_is_reduced);
	Variant get_constant_cast_value(CastNode *p_cast, bool &r_is_reduced);

	// Attribute and index access (kxscript_analyzer_access.cpp).
	void reduce_subscript(SubscriptNode *p_subscript, bool p_can_be_pseudo_type = false);

	// ===== Signatures, literals, loops, bodies, class passes =====

	// Class members by index (kxscript_analyzer_class_members.cpp).
	void resolve_class_member(ClassNode *p_class, int p_index, const Node *p_source = nullptr);
	void reduce_identifier_from_base_set_class(IdentifierNode *p_identifier, DataType p_identifier_datatype);

	// Function signatures and call arguments (kxscript_analyzer_signatures.cpp).
	bool get_function_signature(const Node *p_source, bool p_is_constructor, DataType p_base_type, const StringName &p_function, DataType &r_return_type, List<DataType> &r_parameter_types, int &r_default_arg_count, uint32_t &r_method_flags);
	bool function_signature_from_info(const MethodInfo &p_info, DataType &r_return_type, List<DataType> &r_parameter_types, int &r_default_arg_count, uint32_t &r_method_flags, const Node *p_source = nullptr);
	void validate_call_arguments(const List<DataType> &p_parameter_types, int p_default_arg_count, bool p_is_vararg, CallNode *p_call);
	void validate_method_call_arguments(const MethodInfo &p_method, CallNode *p_call);

	// Typed container literals and constant conversion (kxscript_analyzer_literals.cpp).
	void convert_constant_expression(ExpressionNode *p_expression, const DataType &p_type, const String &p_usage, bool p_is_cast = false);
	void apply_array_literal_element_type(ArrayNode *p_array, const DataType &p_element_type);
	void apply_dictionary_literal_element_types(DictionaryNode *p_dictionary, const DataType &p_key_type, const DataType &p_value_type);

	// For loops and match patterns (kxscript_analyzer_loops.cpp).
	void resolve_for(ForNode *p_for);
	void resolve_match_branch(MatchBranchNode *p_match_branch, ExpressionNode *p_match_test);
	void resolve_match_pattern(PatternNode *p_match_pattern, ExpressionNode *p_match_test);

	// Function bodies, suites and returns (kxscript_analyzer_bodies.cpp).
	void resolve_function_body(FunctionNode *p_function, bool p_is_lambda = false);
	void resolve_suite(SuiteNode *p_suite, bool p_is_root = true);
	void resolve_return(ReturnNode *p_return);
	void resolve_pending_lambda_bodies();

	// Data types from engine metadata (kxscript_analyzer_metadata.cpp).
	DataType type_from_property(const PropertyInfo &p_property, bool p_is_arg = false, const Node *p_source = nullptr);
	DataType type_from_property_hint_string(const String &p_hint_string);
	static DataType make_callable_type(const MethodInfo &p_method);
	static DataType make_signal_type(const MethodInfo &p_signal);
	DataType make_global_class_meta_type(const StringName &p_class_name, const Node *p_source);

	// Class interface and body passes (kxscript_analyzer_passes.cpp).
	void resolve_class_interface(ClassNode *p_class, const Node *p_source = nullptr);
	void resolve_class_body(ClassNode *p_class, const Node *p_source = nullptr);
	Error resolve_class_inheritance_tree(ClassNode *p_class);
	void resolve_class_interface_tree(ClassNode *p_class);
	void resolve_class_body_tree(ClassNode *p_class);
	static bool has_function(const ClassNode *p_class, const StringName &p_name);

	// Helpers of the passes above.
	void resolve_own_class_member(ClassNode *p_class, ClassNode::Member &p_member, const Node *p_source);
	void resolve_signal_member(ClassNode *p_class, KXScriptParser::SignalNode *p_signal);
	void resolve_enum_member(ClassNode *p_class, EnumNode *p_enum);
	void resolve_enum_value_member(ClassNode *p_class, ClassNode::Member &p_member);
	void reduce_enum_value_expression(KXScriptParser::EnumNode::Value &r_value);
	bool literal_element_fits(ExpressionNode *p_element, const DataType &p_type);
	DataType iterated_element_type(ExpressionNode *p_list);
	void resolve_statement(Node *p_statement, bool p_is_root);
	// The common start of the interface and body passes: true when the pass
	// is done already or the class belongs to another script (whose analyzer
	// then ran it); sets the source to the class when none was given.
	typedef void (KXScriptAnalyzer::*ClassPass)(ClassNode *, const Node *);
	bool class_pass_done_elsewhere(ClassNode *p_class, const Node *&r_source, const char *p_context, bool p_already_done, ClassPass p_pass);
	void check_named_accessors(ClassNode *p_class, KXScriptParser::VariableNode *p_variable);
	void check_abstract_methods(ClassNode *p_class);
	// The parser reference this script holds for a dependency path, or null.
	Ref<KXScriptParserRef> dependency_parser_ref(const String &p_path);

	explicit KXScriptAnalyzer(KXScriptParser *p_parser);
	~KXScriptAnalyzer();
	KXScriptAnalyzer(const KXScriptAnalyzer &) = delete;
	KXScriptAnalyzer &operator=(const KXScriptAnalyzer &) = delete;
};

#pragma once

// The KXScript parser: turns one script's tokens into a syntax tree rooted in
// a ClassNode, with a list of errors. Every node belongs to the parser that
// allocated it (a chain through Node::next) and is freed only when the parser
// is cleared or destroyed; nodes never free each other.
//
// The same tree is later filled in by the analyzer and read by the compiler,
// so the node fields are plain data with the names those stages use.

#include "core/object/property_info.h"
#include "core/object/ref_counted.h"
#include "core/object/script_language.h"
#include "core/templates/hash_map.h"
#include "core/templates/local_vector.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"
#include "modules/kxscript/kxscript_tokenizer.h"

class KXScriptParserRef;

// A name made once and kept: for the fixed names the parser compares with.
#ifndef SNAME
#define SNAME(m_arg) ([]() -> const StringName & { static const StringName sname(m_arg, true); return sname; })()
#endif

class KXScriptParser {
public:
	struct Node;
	struct AnnotationNode;
	struct ArrayNode;
	struct AssertNode;
	struct AssignableNode;
	struct AssignmentNode;
	struct AwaitNode;
	struct BinaryOpNode;
	struct BreakNode;
	struct BreakpointNode;
	struct CallNode;
	struct CastNode;
	struct ClassNode;
	struct ConstantNode;
	struct ContinueNode;
	struct DictionaryNode;
	struct EnumNode;
	struct ExpressionNode;
	struct ForNode;
	struct FunctionNode;
	struct GetNodeNode;
	struct IdentifierNode;
	struct IfNode;
	struct LambdaNode;
	struct LiteralNode;
	struct MatchNode;
	struct MatchBranchNode;
	struct ParameterNode;
	struct PassNode;
	struct PatternNode;
	struct PreloadNode;
	struct ReturnNode;
	struct SelfNode;
	struct SignalNode;
	struct SubscriptNode;
	struct SuiteNode;
	struct TernaryOpNode;
	struct TypeNode;
	struct TypeTestNode;
	struct UnaryOpNode;
	struct VariableNode;
	struct WhileNode;

	using Token = KXScriptTokenizer::Token;

	// The static type that parser, analyzer and compiler attach to nodes.
	class DataType {
	public:
		Vector<DataType> container_element_types;

		enum Kind : int32_t {
			BUILTIN,
			NATIVE,
			SCRIPT,
			CLASS, // A script class declared in this or another KXScript file.
			ENUM,
			VARIANT, // Can be any type.
			RESOLVING, // Being resolved; meeting it again is a cyclic reference.
			UNRESOLVED,
		};
		Kind kind = UNRESOLVED;

		enum TypeSource : int32_t {
			UNDETECTED, // Nothing known.
			INFERRED, // Inferred but still dynamic.
			ANNOTATED_EXPLICIT, // A written type, a constant value, a meta type.
			ANNOTATED_INFERRED, // A static type taken from a value or an operation.
		};
		TypeSource type_source = UNDETECTED;

		bool is_constant = false;
		bool is_read_only = false;
		bool is_meta_type = false;
		bool is_pseudo_type = false; // For the analyzer's own placeholders.
		bool is_coroutine = false;

		Variant::Type builtin_type = Variant::NIL;
		StringName native_type;
		StringName enum_type; // The bare enum name.
		Ref<Script> script_type;
		String script_path;
		ClassNode *class_type = nullptr;

		MethodInfo method_info; // Signature of callables and signals.
		HashMap<StringName, int64_t> enum_values;

		bool is_set() const { return kind != RESOLVING && kind != UNRESOLVED; }
		bool is_resolving() const { return kind == RESOLVING; }
		bool has_no_type() const { return type_source == UNDETECTED; }
		bool is_variant() const { return kind == VARIANT || kind == RESOLVING || kind == UNRESOLVED; }
		bool is_hard_type() const { return type_source > INFERRED; }
		// Types with no known or only a dynamic source equal every type;
		// otherwise kinds and what the kind names must match.
		bool operator==(const DataType &p_other) const;
		bool operator!=(const DataType &p_other) const { return !(*this == p_other); }

		String to_string() const;
		// Whether a value of p_other may be referenced as a value of this
		// type (same built-in type; objects by class and script inheritance).
		bool can_reference(const DataType &p_other) const;
		PropertyInfo to_property_info(const String &p_name) const;
		// The enum hint of an enum type's values: "Some Value:0,Other:5".
		String to_enum_hint_string() const;
		String to_property_info_hint_string() const;

		void set_container_element_type(int p_index, const DataType &p_type);
		DataType get_container_element_type(int p_index) const;
		DataType get_container_element_type_or_variant(int p_index) const;
		bool has_container_element_type(int p_index) const { return p_index >= 0 && p_index < container_element_types.size(); }
		bool has_container_element_types() const { return !container_element_types.is_empty(); }

		// Kind VARIANT, source ANNOTATED_INFERRED.
		static DataType get_variant_type();

		DataType() = default;
		DataType(const DataType &p_other);
		DataType &operator=(const DataType &p_other);
		~DataType() = default;
	};

	// One registry entry of an annotation.
	struct AnnotationInfo {
		enum TargetKind : uint32_t {
			NONE = 0,
			SCRIPT = 1 << 0,
			CLASS = 1 << 1,
			VARIABLE = 1 << 2,
			CONSTANT = 1 << 3,
			SIGNAL = 1 << 4,
			FUNCTION = 1 << 5,
			STATEMENT = 1 << 6,
			STANDALONE = 1 << 7,
			CLASS_LEVEL = CLASS | VARIABLE | CONSTANT | SIGNAL | FUNCTION,
		};
		uint32_t target_kind = 0;
		typedef bool (KXScriptParser::*AnnotationAction)(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
		AnnotationAction apply = nullptr;
		MethodInfo info;
	};

	struct Node {
		enum Type : int32_t {
			NONE,
			ANNOTATION,
			ARRAY,
			ASSERT,
			ASSIGNMENT,
			AWAIT,
			BINARY_OP,
			BREAK,
			BREAKPOINT,
			CALL,
			CAST,
			CLASS,
			CONSTANT,
			CONTINUE,
			DICTIONARY,
			ENUM,
			FOR,
			FUNCTION,
			GET_NODE,
			IDENTIFIER,
			IF,
			LAMBDA,
			LITERAL,
			MATCH,
			MATCH_BRANCH,
			PARAMETER,
			PASS,
			PATTERN,
			PRELOAD,
			RETURN,
			SELF,
			SIGNAL,
			SUBSCRIPT,
			SUITE,
			TERNARY_OP,
			TYPE,
			TYPE_TEST,
			UNARY_OP,
			VARIABLE,
			WHILE,
		};

		Type type = NONE;
		int32_t start_line = -1, start_column = -1;
		int32_t end_line = -1, end_column = -1;
		Node *next = nullptr;
		LocalVector<AnnotationNode *> annotations;

		virtual bool is_expression() const { return false; }
		virtual ~Node() {}
	};

	struct ExpressionNode : public Node {
		bool reduced = false;
		bool is_constant = false;
		Variant reduced_value;
		DataType datatype;

		bool is_expression() const override { return true; }
	};

	struct AssignableNode : public Node {
		IdentifierNode *identifier = nullptr;
		ExpressionNode *initializer = nullptr;
		TypeNode *type_specifier = nullptr;
		bool infer_type = false;
		bool needs_conversion = false;
		int32_t usage_count = 0;
		DataType datatype;
	};

	struct AnnotationNode : public Node {
		StringName name;
		LocalVector<ExpressionNode *> arguments;
		LocalVector<Variant> resolved_arguments;
		AnnotationInfo *info = nullptr;
		PropertyInfo export_info;
		bool is_resolved = false;
		bool is_applied = false;

		// Runs the registry handler once; a second call returns at once.
		bool apply(KXScriptParser *p_this, Node *p_target, ClassNode *p_class);
		bool applies_to(uint32_t p_target_kinds) const;

		AnnotationNode() { type = ANNOTATION; }
	};

	struct ArrayNode : public ExpressionNode {
		LocalVector<ExpressionNode *> elements;
		ArrayNode() { type = ARRAY; }
	};

	struct AssertNode : public Node {
		ExpressionNode *condition = nullptr;
		ExpressionNode *message = nullptr;
		AssertNode() { type = ASSERT; }
	};

	struct AssignmentNode : public ExpressionNode {
		// Indexed by the assignment token less the plain "=" token.
		enum Operation : int32_t {
			OP_NONE,
			OP_ADDITION,
			OP_SUBTRACTION,
			OP_MULTIPLICATION,
			OP_DIVISION,
			OP_MODULO,
			OP_POWER,
			OP_BIT_SHIFT_LEFT,
			OP_BIT_SHIFT_RIGHT,
			OP_BIT_AND,
			OP_BIT_OR,
			OP_BIT_XOR,
		};
		Operation operation = OP_NONE;
		Variant::Operator variant_op = Variant::OP_MAX;
		ExpressionNode *assignee = nullptr;
		ExpressionNode *assigned_value = nullptr;
		bool needs_conversion = false;
		AssignmentNode() { type = ASSIGNMENT; }
	};

	struct AwaitNode : public ExpressionNode {
		ExpressionNode *to_await = nullptr;
		AwaitNode() { type = AWAIT; }
	};

	struct BinaryOpNode : public ExpressionNode {
		enum OpType : int32_t {
			OP_ADDITION,
			OP_SUBTRACTION,
			OP_MULTIPLICATION,
			OP_DIVISION,
			OP_MODULO,
			OP_POWER,
			OP_BIT_LEFT_SHIFT,
			OP_BIT_RIGHT_SHIFT,
			OP_BIT_AND,
			OP_BIT_OR,
			OP_BIT_XOR,
			OP_LOGIC_AND,
			OP_LOGIC_OR,
			OP_CONTENT_TEST,
			OP_COMP_EQUAL,
			OP_COMP_NOT_EQUAL,
			OP_COMP_LESS,
			OP_COMP_LESS_EQUAL,
			OP_COMP_GREATER,
			OP_COMP_GREATER_EQUAL,
		};
		OpType operation = OP_ADDITION;
		Variant::Operator variant_op = Variant::OP_MAX;
		ExpressionNode *left_operand = nullptr;
		ExpressionNode *right_operand = nullptr;
		BinaryOpNode() { type = BINARY_OP; }
	};

	struct BreakNode : public Node {
		BreakNode() { type = BREAK; }
	};

	struct BreakpointNode : public Node {
		BreakpointNode() { type = BREAKPOINT; }
	};

	struct CallNode : public ExpressionNode {
		ExpressionNode *callee = nullptr;
		LocalVector<ExpressionNode *> arguments;
		StringName function_name;
		bool is_super = false;
		bool is_static = false;
		CallNode() { type = CALL; }
	};

	struct CastNode : public ExpressionNode {
		ExpressionNode *operand = nullptr;
		TypeNode *cast_type = nullptr;
		CastNode() { type = CAST; }
	};

	struct EnumNode : public Node {
		struct Value {
			IdentifierNode *identifier = nullptr;
			ExpressionNode *value_expression = nullptr;
			EnumNode *parent_enum = nullptr;
			int32_t index = -1;
			bool resolved = false;
			int64_t value = 0;
			int32_t line = 0;
			int32_t start_column = 0;
			int32_t end_column = 0;
		};

		DataType datatype;
		IdentifierNode *identifier = nullptr;
		LocalVector<Value> values;
		Variant dictionary;
		EnumNode() { type = ENUM; }
	};

	struct ClassNode : public Node {
		struct Member {
			enum Type : int32_t {
				UNDEFINED,
				CLASS,
				CONSTANT,
				FUNCTION,
				SIGNAL,
				VARIABLE,
				ENUM,
				ENUM_VALUE, // A value of an unnamed enum.
				GROUP, // An export group or category.
			};

			Type type = UNDEFINED;
			union {
				ClassNode *m_class = nullptr;
				ConstantNode *constant;
				FunctionNode *function;
				SignalNode *signal;
				VariableNode *variable;
				EnumNode *m_enum;
				AnnotationNode *annotation;
			};
			EnumNode::Value enum_value;

			// The word messages use for the kind.
			String get_type_name() const;
			static const char *get_type_word(Type p_type);
			// The member's declared name.
			StringName get_name() const;
			// A copy of the datatype of the member's node.
			DataType get_datatype() const;

			Member() {}
			Member(ClassNode *p_class) { type = CLASS; m_class = p_class; }
			Member(ConstantNode *p_constant) { type = CONSTANT; constant = p_constant; }
			Member(FunctionNode *p_function) { type = FUNCTION; function = p_function; }
			Member(SignalNode *p_signal) { type = SIGNAL; signal = p_signal; }
			Member(VariableNode *p_variable) { type = VARIABLE; variable = p_variable; }
			Member(EnumNode *p_enum) { type = ENUM; m_enum = p_enum; }
			Member(const EnumNode::Value &p_enum_value) { type = ENUM_VALUE; m_class = nullptr; enum_value = p_enum_value; }
			Member(AnnotationNode *p_annotation) { type = GROUP; annotation = p_annotation; }
		};

		IdentifierNode *identifier = nullptr;
		String icon_path;
		String simplified_icon_path;
		LocalVector<Member> members;
		HashMap<StringName, int> members_indices;
		ClassNode *outer = nullptr;
		bool extends_used = false;
		bool onready_used = false;
		bool is_abstract = false;
		bool has_static_data = false;
		bool annotated_static_unload = false;
		String extends_path;
		Vector<IdentifierNode *> extends;
		DataType base_type;
		DataType datatype;
		String fqcn;
		// The extent of the "extends" clause; -1 until one is parsed.
		int32_t extends_start_line = -1, extends_start_column = -1;
		int32_t extends_end_line = -1, extends_end_column = -1;
		bool resolved_interface = false;
		bool resolved_body = false;

		bool has_member(const StringName &p_name) const { return members_indices.has(p_name); }
		const Member &get_member(const StringName &p_name) const { return members[members_indices[p_name]]; }
		bool has_function(const StringName &p_name) const { return has_member(p_name) && get_member(p_name).type == Member::FUNCTION; }

		// Records the name's index, then appends; checks nothing.
		template <typename T>
		void add_member(T *p_member_node);
		void add_member(const EnumNode::Value &p_enum_value);
		void add_member_group(AnnotationNode *p_annotation_node);

		ClassNode() { type = CLASS; }
	};

	struct ConstantNode : public AssignableNode {
		ConstantNode() { type = CONSTANT; }
	};

	struct ContinueNode : public Node {
		ContinueNode() { type = CONTINUE; }
	};

	struct DictionaryNode : public ExpressionNode {
		struct Pair {
			ExpressionNode *key = nullptr;
			ExpressionNode *value = nullptr;
		};
		LocalVector<Pair> elements;

		enum Style : int32_t {
			KEY_EQUALS, // { key = value }
			KEY_COLON, // { key: value }
		};
		Style style = KEY_COLON;
		DictionaryNode() { type = DICTIONARY; }
	};

	struct ForNode : public Node {
		IdentifierNode *variable = nullptr;
		TypeNode *type_specifier = nullptr;
		bool use_conversion_assign = false; // Left false; owned by the later stages.
		ExpressionNode *list = nullptr;
		SuiteNode *loop = nullptr;
		ForNode() { type = FOR; }
	};

	struct FunctionNode : public Node {
		IdentifierNode *identifier = nullptr;
		LocalVector<ParameterNode *> parameters;
		HashMap<StringName, int> parameters_indices;
		ParameterNode *rest_parameter = nullptr;
		TypeNode *return_type = nullptr;
		DataType datatype;
		SuiteNode *body = nullptr;
		bool is_abstract = false;
		bool is_static = false;
		bool is_coroutine = false;
		Variant rpc_config;
		MethodInfo info;
		LambdaNode *source_lambda = nullptr;
		LocalVector<Variant> default_arg_values;
		bool signature_resolved = false;
		bool resolved_body = false;

		bool is_vararg() const { return rest_parameter != nullptr; }

		FunctionNode() { type = FUNCTION; }
	};

	struct GetNodeNode : public ExpressionNode {
		String full_path;
		bool use_dollar = true;
		GetNodeNode() { type = GET_NODE; }
	};

	struct IdentifierNode : public ExpressionNode {
		StringName name;
		SuiteNode *suite = nullptr;

		enum Source : int32_t {
			SOURCE_NONE,
			SOURCE_PARAMETER,
			SOURCE_LOCAL_VARIABLE,
			SOURCE_LOCAL_CONSTANT,
			SOURCE_FOR_ITERATOR,
			SOURCE_PATTERN_BIND,
			SOURCE_MEMBER_VARIABLE,
			SOURCE_MEMBER_CONSTANT,
			SOURCE_MEMBER_FUNCTION,
			SOURCE_MEMBER_SIGNAL,
			SOURCE_MEMBER_CLASS,
			SOURCE_NATIVE_MEMBER,
			SOURCE_STATIC_VARIABLE,
			SOURCE_NATIVE_CLASS,
		};
		Source source = SOURCE_NONE;
		Node *source_node = nullptr; // The declaring node.
		bool source_is_static = false;
		FunctionNode *source_function = nullptr;
		int32_t usage_count = 0;

		IdentifierNode() { type = IDENTIFIER; }
	};

	struct IfNode : public Node {
		ExpressionNode *condition = nullptr;
		SuiteNode *true_block = nullptr;
		SuiteNode *false_block = nullptr;
		IfNode() { type = IF; }
	};

	struct LambdaNode : public ExpressionNode {
		FunctionNode *function = nullptr;
		FunctionNode *parent_function = nullptr;
		LambdaNode *parent_lambda = nullptr;
		LocalVector<IdentifierNode *> captures;
		HashMap<StringName, int> captures_indices;
		bool use_self = false;

		bool has_name() const;
		LambdaNode() { type = LAMBDA; }
	};

	struct LiteralNode : public ExpressionNode {
		Variant value;
		LiteralNode() { type = LITERAL; }
	};

	struct MatchNode : public Node {
		ExpressionNode *test = nullptr;
		LocalVector<MatchBranchNode *> branches;
		MatchNode() { type = MATCH; }
	};

	struct MatchBranchNode : public Node {
		LocalVector<PatternNode *> patterns;
		SuiteNode *block = nullptr;
		bool has_wildcard = false;
		SuiteNode *guard_body = nullptr;
		MatchBranchNode() { type = MATCH_BRANCH; }
	};

	struct ParameterNode : public AssignableNode {
		ParameterNode() { type = PARAMETER; }
	};

	struct PassNode : public Node {
		PassNode() { type = PASS; }
	};

	struct PatternNode : public Node {
		enum Type : int32_t {
			PT_LITERAL,
			PT_EXPRESSION,
			PT_BIND,
			PT_ARRAY,
			PT_DICTIONARY,
			PT_REST,
			PT_WILDCARD,
		};
		Type pattern_type = PT_LITERAL;

		union {
			LiteralNode *literal = nullptr;
			IdentifierNode *bind;
			ExpressionNode *expression;
		};

		LocalVector<PatternNode *> array;
		bool rest_used = false; // For array and dictionary patterns.

		struct Pair {
			ExpressionNode *key = nullptr;
			PatternNode *value_pattern = nullptr;
		};
		LocalVector<Pair> dictionary;

		HashMap<StringName, IdentifierNode *> binds;

		bool has_bind(const StringName &p_name) const { return binds.has(p_name); }
		IdentifierNode *get_bind(const StringName &p_name) { return binds[p_name]; }

		PatternNode() { type = PATTERN; }
	};

	struct PreloadNode : public ExpressionNode {
		ExpressionNode *path = nullptr;
		String resolved_path;
		Ref<Resource> resource;
		PreloadNode() { type = PRELOAD; }
	};

	struct ReturnNode : public Node {
		DataType datatype;
		ExpressionNode *return_value = nullptr;
		bool void_return = false; // A void function returning a call's result.
		bool use_conversion_assign = false; // The value is converted to the return type at run time.
		ReturnNode() { type = RETURN; }
	};

	struct SelfNode : public ExpressionNode {
		ClassNode *current_class = nullptr;
		SelfNode() { type = SELF; }
	};

	struct SignalNode : public Node {
		IdentifierNode *identifier = nullptr;
		LocalVector<ParameterNode *> parameters;
		HashMap<StringName, int> parameters_indices;
		MethodInfo method_info;
		DataType datatype;
		int32_t usage_count = 0;
		SignalNode() { type = SIGNAL; }
	};

	struct SubscriptNode : public ExpressionNode {
		ExpressionNode *base = nullptr;
		union {
			ExpressionNode *index = nullptr;
			IdentifierNode *attribute;
		};
		bool is_attribute = false;
		SubscriptNode() { type = SUBSCRIPT; }
	};

	struct SuiteNode : public Node {
		struct Local {
			enum Type : int32_t {
				UNDEFINED,
				CONSTANT,
				VARIABLE,
				PARAMETER,
				FOR_ITERATOR,
				PATTERN_BIND,
			};
			Type type = UNDEFINED;
			union {
				ConstantNode *constant = nullptr;
				VariableNode *variable;
				ParameterNode *parameter;
				IdentifierNode *bind;
			};
			StringName name;
			FunctionNode *source_function = nullptr;
			int32_t start_line = 0, start_column = 0;
			int32_t end_line = 0, end_column = 0;

			// The word messages use for the kind ("" for an unknown kind).
			String get_name() const;
			Node *get_node() const { return constant; }

			Local() {}
			Local(ConstantNode *p_constant, FunctionNode *p_source_function);
			Local(VariableNode *p_variable, FunctionNode *p_source_function);
			Local(ParameterNode *p_parameter, FunctionNode *p_source_function);
			// A loop iterator or a pattern bind.
			Local(Type p_type, IdentifierNode *p_identifier, FunctionNode *p_source_function);
		};

		DataType datatype;
		SuiteNode *parent_block = nullptr;
		LocalVector<Node *> statements;
		Local empty;
		LocalVector<Local> locals;
		HashMap<StringName, int> locals_indices;
		FunctionNode *parent_function = nullptr;
		IfNode *parent_if = nullptr;
		bool has_return = false;
		bool has_continue = false;
		bool is_in_loop = false;

		bool has_local(const StringName &p_name) const;
		const Local &get_local(const StringName &p_name) const;
		void add_local(const Local &p_local);
		void add_local(ConstantNode *p_constant, FunctionNode *p_source_function) { add_local(Local(p_constant, p_source_function)); }
		void add_local(VariableNode *p_variable, FunctionNode *p_source_function) { add_local(Local(p_variable, p_source_function)); }
		void add_local(ParameterNode *p_parameter, FunctionNode *p_source_function) { add_local(Local(p_parameter, p_source_function)); }
		void add_local(Local::Type p_type, IdentifierNode *p_identifier, FunctionNode *p_source_function) { add_local(Local(p_type, p_identifier, p_source_function)); }

		SuiteNode() { type = SUITE; }
	};

	struct TernaryOpNode : public ExpressionNode {
		ExpressionNode *condition = nullptr;
		ExpressionNode *true_expr = nullptr;
		ExpressionNode *false_expr = nullptr;
		TernaryOpNode() { type = TERNARY_OP; }
	};

	struct TypeNode : public Node {
		LocalVector<IdentifierNode *> type_chain;
		LocalVector<TypeNode *> container_types;
		DataType datatype;

		TypeNode *get_container_type_or_null(int p_index) const { return p_index >= 0 && p_index < (int)container_types.size() ? container_types[p_index] : nullptr; }
		TypeNode() { type = TYPE; }
	};

	struct TypeTestNode : public ExpressionNode {
		ExpressionNode *operand = nullptr;
		TypeNode *test_type = nullptr;
		DataType test_datatype;
		TypeTestNode() { type = TYPE_TEST; }
	};

	struct UnaryOpNode : public ExpressionNode {
		enum OpType : int32_t {
			OP_POSITIVE,
			OP_NEGATIVE,
			OP_COMPLEMENT,
			OP_LOGIC_NOT,
		};
		OpType operation = OP_POSITIVE;
		Variant::Operator variant_op = Variant::OP_MAX;
		ExpressionNode *operand = nullptr;
		UnaryOpNode() { type = UNARY_OP; }
	};

	struct VariableNode : public AssignableNode {
		enum PropertyStyle : int32_t {
			STYLE_NONE,
			STYLE_INLINE,
			STYLE_SETGET,
		};
		PropertyStyle property_style = STYLE_NONE;
		union {
			FunctionNode *setter = nullptr;
			IdentifierNode *setter_pointer;
		};
		IdentifierNode *setter_parameter = nullptr;
		union {
			FunctionNode *getter = nullptr;
			IdentifierNode *getter_pointer;
		};
		bool exported = false;
		bool onready = false;
		PropertyInfo export_info;
		int32_t assignments = 0;
		bool is_static = false;

		VariableNode() { type = VARIABLE; }
	};

	struct WhileNode : public Node {
		ExpressionNode *condition = nullptr;
		SuiteNode *loop = nullptr;
		WhileNode() { type = WHILE; }
	};

	struct ParserError {
		String message;
		int32_t line = 0, column = 0;
		int32_t end_line = 0, end_column = 0;
	};

	// Deepest nesting of expressions, and of blocks, classes and patterns,
	// that a script may have; deeper input gets one parse error each.
	static constexpr int MAX_NESTING_DEPTH = 1024;

private:
	friend class KXScriptParserTestAccess;
	friend class KXScriptAnalyzer;

	enum Precedence : int32_t {
		PREC_NONE,
		PREC_ASSIGNMENT,
		PREC_CAST,
		PREC_TERNARY,
		PREC_LOGIC_OR,
		PREC_LOGIC_AND,
		PREC_LOGIC_NOT,
		PREC_CONTENT_TEST,
		PREC_COMPARISON,
		PREC_BIT_OR,
		PREC_BIT_XOR,
		PREC_BIT_AND,
		PREC_BIT_SHIFT,
		PREC_ADDITION_SUBTRACTION,
		PREC_FACTOR,
		PREC_SIGN,
		PREC_BIT_NOT,
		PREC_POWER,
		PREC_TYPE_TEST,
		PREC_AWAIT,
		PREC_CALL,
		PREC_ATTRIBUTE,
		PREC_SUBSCRIPT,
	};

	typedef ExpressionNode *(KXScriptParser::*ParseFunction)(ExpressionNode *p_previous_operand, bool p_can_assign);

	struct ParseRule {
		ParseFunction prefix = nullptr;
		ParseFunction infix = nullptr;
		Precedence precedence = PREC_NONE;
	};

	// State, in declaration order; clear() resets all of it.
	bool _is_tool = false;
	String script_path;
	bool parse_body = true;
	bool panic_mode = false;
	bool can_break = false;
	bool can_continue = false;
	LocalVector<bool> multiline_stack;
	HashMap<String, Ref<RefCounted>> dependency_parsers;

	ClassNode *head = nullptr;
	Node *list = nullptr;
	LocalVector<ParserError> errors;

	KXScriptTokenizer *tokenizer = nullptr;
	Token previous;
	Token current;

	ClassNode *current_class = nullptr;
	FunctionNode *current_function = nullptr;
	LambdaNode *current_lambda = nullptr;
	SuiteNode *current_suite = nullptr;

	bool in_lambda = false;
	bool lambda_ended = false;

	LocalVector<AnnotationNode *> annotation_stack;
	LocalVector<Node *> nodes_in_progress;

	// Nesting guards: how deep the expression and block parsers are, and
	// whether the construct being read went past the limit (its follow-up
	// errors are then not recorded until the parser resynchronises).
	int expression_depth = 0;
	int block_depth = 0;
	bool nesting_overflow = false;
	bool block_refused = false; // The last block was skipped for its depth.

	static HashMap<StringName, AnnotationInfo> valid_annotations;
	static HashMap<StringName, Variant::Type> builtin_types;

	// Frame.
	template <typename T>
	T *alloc_node() {
		T *node = memnew(T);
		node->next = list;
		list = node;
		reset_extents(node, previous);
		nodes_in_progress.push_back(node);
		return node;
	}
	// A node chained for freeing but left out of extent tracking.
	template <typename T>
	T *alloc_recovery_node() {
		T *node = memnew(T);
		node->next = list;
		list = node;
		return node;
	}
	void reset_extents(Node *p_node, const Token &p_token);
	void reset_extents(Node *p_node, Node *p_from);
	void complete_extents(Node *p_node);
	// The node starts where p_from starts (an operator and its left operand).
	void update_extents_start(Node *p_node, const Node *p_from);

	void push_error(const String &p_message, const Node *p_origin = nullptr);
	void push_error_at(const String &p_message, int p_line, int p_column, int p_end_line, int p_end_column);
	void push_error_at_current(const String &p_message);
	// Records an error even while a nesting overflow is being unwound
	// (tokenizer errors are never consequences of it).
	void append_error(const String &p_message, int p_line, int p_column, int p_end_line, int p_end_column);

	Token advance();
	bool match(Token::Type p_token_type);
	bool check(Token::Type p_token_type) const;
	bool consume(Token::Type p_token_type, const String &p_error_message);
	bool is_at_end() const;
	bool is_statement_end_token() const;
	bool is_statement_end() const;
	void end_statement(const String &p_context);
	void synchronize();
	void push_multiline(bool p_state);
	void pop_multiline();
	Token scan_next();
	void recover_from_nesting_overflow(const String &p_message);

	// Token helpers.
	static bool token_is_identifier(Token::Type p_type);
	static bool token_is_node_name(Token::Type p_type);
	static const char *token_name(Token::Type p_type);
	static StringName token_identifier(const Token &p_token);
	static String token_describe(const Token &p_token);
	// The language's constructor names.
	static const StringName &constructor_name();
	static const StringName &static_constructor_name();

	// Script structure and annotations.
	void parse_program();
	ClassNode *parse_inner_class(bool p_is_static);
	void parse_class_name();
	void parse_extends();
	void parse_class_body(bool p_is_multiline);
	bool skip_string_comment();
	template <typename T>
	void parse_class_member(T *(KXScriptParser::*p_parse_function)(bool), AnnotationInfo::TargetKind p_target, const String &p_member_kind, bool p_is_static = false);
	SignalNode *parse_signal(bool p_is_static);
	EnumNode *parse_enum(bool p_is_static);
	ParameterNode *parse_parameter();
	FunctionNode *parse_function(bool p_is_static);
	bool parse_function_signature(FunctionNode *p_function, SuiteNode *p_body, const String &p_type);
	AnnotationNode *parse_annotation(uint32_t p_valid_targets);
	bool validate_annotation_arguments(AnnotationNode *p_annotation);
	void clear_unused_annotations();
	void add_group_member(ClassNode *p_class, AnnotationNode *p_annotation);
	void take_pending_annotations(uint32_t p_target, const String &p_kind_word, LocalVector<AnnotationNode *> &r_annotations, bool p_for_statement);
	// A standalone annotation line: export groups join p_group_class (none
	// in function bodies), warning regions apply at once. False for an
	// annotation that waits for its target.
	bool handle_standalone_annotation(AnnotationNode *p_annotation, ClassNode *p_group_class);
	static bool is_group_annotation(const AnnotationNode *p_annotation);

	// Annotation handlers.
	bool tool_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	bool icon_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	bool static_unload_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	bool abstract_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	bool onready_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	// The "@export" family: one handler per annotation, told apart by the
	// property hint and the Variant type it stands for.
	template <PropertyHint t_hint, Variant::Type t_type>
	bool export_annotations(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
		return export_annotations(p_annotation, p_target, p_class, t_hint, t_type);
	}
	bool export_annotations(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class, PropertyHint p_hint, Variant::Type p_type);
	bool export_from_type(AnnotationNode *p_annotation, const DataType &p_type, ClassNode *p_class, PropertyInfo &r_info);
	static StringName _find_narrowest_native_or_global_class(const DataType &p_type);
	bool check_exportable(AnnotationNode *p_annotation, VariableNode *p_variable);
	bool export_storage_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	bool export_custom_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	// Category, group and subgroup, told apart by their usage flag.
	template <PropertyUsageFlags t_usage>
	bool export_group_annotations(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
		return export_group_annotations(p_annotation, p_target, p_class, t_usage);
	}
	bool export_group_annotations(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class, PropertyUsageFlags p_usage);
	bool rpc_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	// Accepted and without effect.
	bool export_tool_button_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	bool warning_ignore_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	bool warning_ignore_region_annotations(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);

	static void register_all_annotations();
	// Fills the registry when it is empty (the first parser, or the first
	// after cleanup()).
	static void ensure_annotations_registered();

	// Declarations.
	VariableNode *parse_variable(bool p_is_static);
	VariableNode *parse_variable(bool p_is_static, bool p_allow_property);
	VariableNode *parse_property(VariableNode *p_variable, bool p_need_indent);
	void parse_property_getter(VariableNode *p_variable);
	void parse_property_setter(VariableNode *p_variable);
	ConstantNode *parse_constant(bool p_is_static);
	IdentifierNode *make_accessor_identifier(VariableNode *p_variable, const char *p_suffix);

	// Statements.
	SuiteNode *parse_suite(const String &p_context, SuiteNode *p_suite = nullptr, bool p_for_lambda = false);
	Node *parse_statement();
	void register_declaration_local(Node *p_statement);
	AssertNode *parse_assert();
	BreakNode *parse_break();
	ContinueNode *parse_continue();
	ForNode *parse_for();
	IfNode *parse_if(const String &p_token = "if");
	ReturnNode *parse_return();
	WhileNode *parse_while();
	Node *parse_expression_statement();
	// Skips a block refused for its depth: an indented one to its DEDENT,
	// a one-line one to the end of the line.
	void skip_nested_block(bool p_indented);

	// Match.
	MatchNode *parse_match();
	MatchBranchNode *parse_match_branch();
	PatternNode *parse_match_pattern(PatternNode *p_root_pattern = nullptr);
	PatternNode *parse_match_pattern_nested(PatternNode *p_root_pattern);
	void add_pattern_binds(SuiteNode *p_suite, MatchBranchNode *p_branch);

	// Expressions.
	ExpressionNode *parse_expression(bool p_can_assign, bool p_stop_on_assign = false);
	ExpressionNode *parse_precedence(Precedence p_precedence, bool p_can_assign, bool p_stop_on_assign = false);
	ExpressionNode *parse_literal(ExpressionNode *p_previous_operand, bool p_can_assign);
	LiteralNode *parse_literal();
	ExpressionNode *parse_self(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_identifier(ExpressionNode *p_previous_operand, bool p_can_assign);
	IdentifierNode *parse_identifier();
	ExpressionNode *parse_builtin_constant(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_unary_operator(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_binary_operator(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_binary_not_in_operator(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_ternary_operator(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_assignment(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_array(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_dictionary(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_call(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_get_node(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_preload(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_grouping(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_cast(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_await(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_attribute(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_subscript(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_lambda(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_type_test(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_yield(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_invalid_token(ExpressionNode *p_previous_operand, bool p_can_assign);
	TypeNode *parse_type(bool p_allow_void = false);

	static ParseRule *get_rule(Token::Type p_token_type);

	// Swaps the whole state with a fresh parser's; used by clear().
	void swap_state(KXScriptParser &p_other);
	void free_nodes();

public:
	Error parse(const String &p_source_code, const String &p_script_path, bool p_parse_body = true);
	// Parses the token stream of a tokenizer the caller made and still owns
	// (the binary token reader): the same steps as parse() after the text
	// tokenizer is made. The parser holds the tokenizer only during the call.
	Error parse_with_tokenizer(KXScriptTokenizer *p_tokenizer, const String &p_script_path, bool p_parse_body = true);
	// Parses a binary token file. A file that does not decode leaves one
	// parse error with the decoder's message (line 0).
	Error parse_binary(const Vector<uint8_t> &p_binary, const String &p_script_path);
	ClassNode *get_tree() const { return head; }
	// Whether the class node lies in this parser's tree.
	bool owns_class(const ClassNode *p_class) const;
	// A parameter node made after parsing (a lambda's capture), freed with the tree.
	ParameterNode *new_parameter_node();
	bool is_tool() const { return _is_tool; }
	const String &get_script_path() const { return script_path; }
	ClassNode *get_current_class() const { return current_class; }
	const LocalVector<ParserError> &get_errors() const { return errors; }
	HashMap<String, Ref<RefCounted>> &get_dependency_parsers() { return dependency_parsers; }

	// A script path with a compiled ".kxc" extension given as its ".kx" source.
	static String canonical_script_path(const String &p_path);

	// Lookups across scripts and classes (kxscript_parser_lookups.cpp).
	// The parser reference of a script this one depends on: the one already
	// asked for, else a new one from the script cache (not raised), which
	// records the dependency; null when the cache has none for the path.
	Ref<KXScriptParserRef> get_dependency_parser(const String &p_path);
	// The class of a "::"-separated qualified name in this tree, or null.
	ClassNode *find_class(const String &p_qualified_name) const;

	// The annotation registry, shared by all parsers, in registration order.
	static const HashMap<StringName, AnnotationInfo> &get_valid_annotations() { return valid_annotations; }
	static bool register_annotation(const MethodInfo &p_info, uint32_t p_target_kinds, AnnotationInfo::AnnotationAction p_apply, const Vector<Variant> &p_default_arguments = Vector<Variant>(), bool p_is_vararg = false);
	// The Variant type of a built-in type name, or VARIANT_MAX.
	// The element type of a packed array type, or NIL for any other type.
	static Variant::Type packed_array_element_type(Variant::Type p_type);
	static Variant::Type builtin_type_from_name(const StringName &p_name);
	// Empties both shared tables (module shutdown).
	static void cleanup();

	void clear();

	KXScriptParser();
	~KXScriptParser();
	KXScriptParser(const KXScriptParser &) = delete;
	KXScriptParser &operator=(const KXScriptParser &) = delete;
};

template <typename T>
void KXScriptParser::ClassNode::add_member(T *p_member_node) {
	members_indices[p_member_node->identifier->name] = members.size();
	members.push_back(Member(p_member_node));
}

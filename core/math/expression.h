#pragma once

// A small expression language evaluated through Variant: numbers, strings,
// constants, input variables, operators, utility functions, constructors of
// the value types, indexing, member access and method calls on a base
// object.
//
// parse() tokenizes the text and builds a tree of nodes
// (expression_tokenizer.cpp, expression_parser.cpp); execute() walks the tree
// (expression.cpp). One object is used from one thread at a time: both
// operations write its fields.

#include "core/object/ref_counted.h"
#include "core/variant/array.h"

class Expression : public RefCounted {
	KXCLASS(Expression, RefCounted);

public:
	// Token kinds. The operator kinds TK_OP_IN..TK_OP_BIT_INVERT are
	// consecutive: the parser maps them to Variant operators by table.
	enum TokenType {
		TK_BRACE_OPEN,
		TK_BRACE_CLOSE,
		TK_BRACKET_OPEN,
		TK_BRACKET_CLOSE,
		TK_PAREN_OPEN,
		TK_PAREN_CLOSE,
		TK_IDENTIFIER,
		TK_BUILTIN_FUNC,
		TK_SELF,
		TK_CONSTANT,
		TK_BASIC_TYPE,
		TK_COLON,
		TK_COMMA,
		TK_PERIOD,
		TK_OP_IN,
		TK_OP_EQUAL,
		TK_OP_NOT_EQUAL,
		TK_OP_LESS,
		TK_OP_LESS_EQUAL,
		TK_OP_GREATER,
		TK_OP_GREATER_EQUAL,
		TK_OP_AND,
		TK_OP_OR,
		TK_OP_NOT,
		TK_OP_ADD,
		TK_OP_SUB,
		TK_OP_MUL,
		TK_OP_DIV,
		TK_OP_MOD,
		TK_OP_POW,
		TK_OP_SHIFT_LEFT,
		TK_OP_SHIFT_RIGHT,
		TK_OP_BIT_AND,
		TK_OP_BIT_OR,
		TK_OP_BIT_XOR,
		TK_OP_BIT_INVERT,
		TK_INPUT,
		TK_EOF,
		TK_ERROR,
		TK_MAX
	};

	// The value is the constant, the name (String) of an identifier or
	// utility function, the type number of a type name, or the input number.
	struct Token {
		TokenType type = TK_EOF;
		Variant value;
	};

	// Tree nodes. Every node of a tree is also on the owning Expression's
	// node list (newest first), which is how the tree is released: child
	// pointers never own.
	struct ENode {
		enum Type {
			TYPE_INPUT,
			TYPE_CONSTANT,
			TYPE_SELF,
			TYPE_OPERATOR,
			TYPE_INDEX,
			TYPE_NAMED_INDEX,
			TYPE_ARRAY,
			TYPE_DICTIONARY,
			TYPE_CONSTRUCTOR,
			TYPE_BUILTIN_FUNC,
			TYPE_CALL
		};

		ENode *next = nullptr;
		Type type = TYPE_INPUT;

		virtual ~ENode() {}
	};

	struct InputNode : public ENode {
		int index = 0;
		InputNode() { type = TYPE_INPUT; }
	};

	struct ConstantNode : public ENode {
		Variant value;
		ConstantNode() { type = TYPE_CONSTANT; }
	};

	struct SelfNode : public ENode {
		SelfNode() { type = TYPE_SELF; }
	};

	struct OperatorNode : public ENode {
		Variant::Operator op = Variant::OP_ADD;
		// The second operand is null for a unary operator.
		ENode *operands[2] = { nullptr, nullptr };
		OperatorNode() { type = TYPE_OPERATOR; }
	};

	struct IndexNode : public ENode {
		ENode *base = nullptr;
		ENode *index = nullptr;
		IndexNode() { type = TYPE_INDEX; }
	};

	struct NamedIndexNode : public ENode {
		ENode *base = nullptr;
		StringName name;
		NamedIndexNode() { type = TYPE_NAMED_INDEX; }
	};

	struct ArrayNode : public ENode {
		Vector<ENode *> elements;
		ArrayNode() { type = TYPE_ARRAY; }
	};

	// Key, value, key, value ...
	struct DictionaryNode : public ENode {
		Vector<ENode *> entries;
		DictionaryNode() { type = TYPE_DICTIONARY; }
	};

	struct ConstructorNode : public ENode {
		Variant::Type data_type = Variant::NIL;
		Vector<ENode *> arguments;
		ConstructorNode() { type = TYPE_CONSTRUCTOR; }
	};

	struct BuiltinFuncNode : public ENode {
		StringName function;
		Vector<ENode *> arguments;
		BuiltinFuncNode() { type = TYPE_BUILTIN_FUNC; }
	};

	struct CallNode : public ENode {
		ENode *base = nullptr;
		StringName method;
		Vector<ENode *> arguments;
		CallNode() { type = TYPE_CALL; }
	};

private:
	String text;
	// The tokenizer's position in text (a code-point index).
	int offset = 0;
	// The first error of the last parse or execution.
	String error_text;
	// A parse error is recorded; also true before the first parse.
	bool error_set = true;
	ENode *root = nullptr;
	// Newest node of the list of all nodes of the current tree.
	ENode *nodes = nullptr;
	Vector<String> input_names;
	bool execution_error = false;
	// Nesting of the parser and of the evaluator, bounded so that deeply
	// nested text fails with an error instead of exhausting the stack.
	int depth = 0;

	// Records the first error of a parse; later ones are dropped.
	void set_error(const String &p_message);

	Error _get_token(Token &r_token);
	// The tokenizer's cases: each reads one token kind from offset on.
	Error _token_error(Token &r_token, const char *p_message);
	char32_t _peek_char() const;
	Error _read_input_token(Token &r_token);
	Error _read_string_token(char32_t p_quote, Token &r_token);
	Error _read_number_token(char32_t p_first, Token &r_token);
	Error _read_word_token(char32_t p_first, Token &r_token);
	ENode *_parse_expression();
	// The parser's operand cases and suffixes; null after recording an error.
	ENode *_parse_dictionary();
	ENode *_parse_parenthesized();
	ENode *_parse_identifier(const String &p_identifier);
	ENode *_parse_constructor(Variant::Type p_type);
	ENode *_parse_builtin_call(const StringName &p_function);
	ENode *_parse_suffixes(ENode *p_expr);
	// Reads comma-separated sub-expressions up to the closing token (a
	// trailing comma is allowed); false after recording an error.
	bool _parse_list(TokenType p_close, const char *p_error, Vector<ENode *> &r_list);

	template <typename T>
	T *alloc_node() {
		T *node = memnew(T);
		node->next = nodes;
		nodes = node;
		return node;
	}
	void _clear_nodes();

	// True when evaluation failed; r_error_str then holds the reason.
	bool evaluate_node(const Array &p_inputs, Object *p_instance, ENode *p_node, Variant &r_ret, bool p_const_calls_only, String &r_error_str);
	bool _evaluate_arguments(const Array &p_inputs, Object *p_instance, const Vector<ENode *> &p_nodes, Vector<Variant> &r_values, bool p_const_calls_only, String &r_error_str);

protected:
	static void _bind_methods();

public:
	// Deeper nesting of brackets, calls or operators is refused.
	static constexpr int MAX_DEPTH = 1024;

	Error parse(const String &p_expression, const Vector<String> &p_input_names = Vector<String>());
	Variant execute(const Array &p_inputs = Array(), Object *p_base = nullptr, bool p_show_error = true, bool p_const_calls_only = false);
	bool has_execute_failed() const { return execution_error; }
	String get_error_text() const { return error_text; }

	Expression() {}
	~Expression();
};

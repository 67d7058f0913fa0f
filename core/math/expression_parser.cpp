#include "core/math/expression.h"

#include "core/templates/local_vector.h"

namespace expression_parser {

// Operator of each token kind from TK_OP_IN to TK_OP_BIT_INVERT, in order.
static const Variant::Operator token_operators[Expression::TK_OP_BIT_INVERT - Expression::TK_OP_IN + 1] = {
	Variant::OP_IN,
	Variant::OP_EQUAL,
	Variant::OP_NOT_EQUAL,
	Variant::OP_LESS,
	Variant::OP_LESS_EQUAL,
	Variant::OP_GREATER,
	Variant::OP_GREATER_EQUAL,
	Variant::OP_AND,
	Variant::OP_OR,
	Variant::OP_NOT,
	Variant::OP_ADD,
	Variant::OP_SUBTRACT,
	Variant::OP_MULTIPLY,
	Variant::OP_DIVIDE,
	Variant::OP_MODULE,
	Variant::OP_POWER,
	Variant::OP_SHIFT_LEFT,
	Variant::OP_SHIFT_RIGHT,
	Variant::OP_BIT_AND,
	Variant::OP_BIT_OR,
	Variant::OP_BIT_XOR,
	Variant::OP_BIT_NEGATE,
};

// One entry of an expression level: an operator or an operand.
struct LevelEntry {
	bool is_op = false;
	Variant::Operator op = Variant::OP_ADD;
	Expression::ENode *node = nullptr;
};

// Folding priority (lower binds tighter) and whether the operator is a
// prefix; -1 for an operator the language has no token for.
static int operator_priority(Variant::Operator p_op, bool &r_prefix) {
	r_prefix = false;
	switch (p_op) {
		case Variant::OP_POWER:
			return 0;
		case Variant::OP_BIT_NEGATE:
			r_prefix = true;
			return 1;
		case Variant::OP_NEGATE:
			r_prefix = true;
			return 2;
		case Variant::OP_MULTIPLY:
		case Variant::OP_DIVIDE:
		case Variant::OP_MODULE:
			return 3;
		case Variant::OP_ADD:
		case Variant::OP_SUBTRACT:
			return 4;
		case Variant::OP_SHIFT_LEFT:
		case Variant::OP_SHIFT_RIGHT:
			return 5;
		case Variant::OP_BIT_AND:
			return 6;
		case Variant::OP_BIT_XOR:
			return 7;
		case Variant::OP_BIT_OR:
			return 8;
		case Variant::OP_LESS:
		case Variant::OP_LESS_EQUAL:
		case Variant::OP_GREATER:
		case Variant::OP_GREATER_EQUAL:
		case Variant::OP_EQUAL:
		case Variant::OP_NOT_EQUAL:
			return 9;
		case Variant::OP_IN:
			return 11;
		case Variant::OP_NOT:
			r_prefix = true;
			return 12;
		case Variant::OP_AND:
			return 13;
		case Variant::OP_OR:
			return 14;
		default:
			return -1;
	}
}

// Keeps the parser's nesting count for the duration of one call.
struct DepthGuard {
	int &depth;
	explicit DepthGuard(int &p_depth) :
			depth(p_depth) { depth++; }
	~DepthGuard() { depth--; }
};

} // namespace expression_parser

bool Expression::_parse_list(TokenType p_close, const char *p_error, Vector<ENode *> &r_list) {
	Token tk;
	while (true) {
		int cofs = offset;
		_get_token(tk);
		if (tk.type == p_close) {
			return true;
		}
		offset = cofs; // Not the end: read an element.

		ENode *element = _parse_expression();
		if (!element) {
			return false;
		}
		r_list.push_back(element);

		cofs = offset;
		_get_token(tk);
		if (tk.type == p_close) {
			offset = cofs; // Ends the loop above.
		} else if (tk.type != TK_COMMA) {
			set_error(p_error);
			return false;
		}
	}
}

// A dictionary after its '{': "key: value" pairs up to '}'.
Expression::ENode *Expression::_parse_dictionary() {
	Token tk;
	DictionaryNode *dn = alloc_node<DictionaryNode>();
	while (true) {
		int cofs = offset;
		_get_token(tk);
		if (tk.type == TK_BRACE_CLOSE) {
			break;
		}
		offset = cofs;

		ENode *key = _parse_expression();
		if (!key) {
			return nullptr;
		}
		_get_token(tk);
		if (tk.type != TK_COLON) {
			set_error("Expected ':'");
			return nullptr;
		}
		ENode *value = _parse_expression();
		if (!value) {
			return nullptr;
		}
		dn->entries.push_back(key);
		dn->entries.push_back(value);

		cofs = offset;
		_get_token(tk);
		if (tk.type == TK_BRACE_CLOSE) {
			offset = cofs;
		} else if (tk.type != TK_COMMA) {
			set_error("Expected ',' or '}'");
			return nullptr;
		}
	}
	return dn;
}

// A parenthesised expression after its '('.
Expression::ENode *Expression::_parse_parenthesized() {
	Token tk;
	ENode *expr = _parse_expression();
	if (!expr) {
		return nullptr;
	}
	_get_token(tk);
	if (tk.type != TK_PAREN_CLOSE) {
		set_error("Expected ')'");
		return nullptr;
	}
	return expr;
}

// A name: a call of the base object's method, an input, or a property of the
// base object.
Expression::ENode *Expression::_parse_identifier(const String &p_identifier) {
	Token tk;
	const int cofs = offset;
	_get_token(tk);
	if (tk.type == TK_PAREN_OPEN) {
		// A method of the base object.
		CallNode *func_call = alloc_node<CallNode>();
		func_call->method = p_identifier;
		func_call->base = alloc_node<SelfNode>();
		if (!_parse_list(TK_PAREN_CLOSE, "Expected ',' or ')'", func_call->arguments)) {
			return nullptr;
		}
		return func_call;
	} else {
		offset = cofs;
		const int input_index = input_names.find(p_identifier);
		if (input_index != -1) {
			InputNode *input = alloc_node<InputNode>();
			input->index = input_index;
			return input;
		} else {
			// A property of the base object.
			NamedIndexNode *index = alloc_node<NamedIndexNode>();
			index->base = alloc_node<SelfNode>();
			index->name = p_identifier;
			return index;
		}
	}
}

// A type name and its constructor's arguments.
Expression::ENode *Expression::_parse_constructor(Variant::Type p_type) {
	Token tk;
	_get_token(tk);
	if (tk.type != TK_PAREN_OPEN) {
		set_error("Expected '('");
		return nullptr;
	}
	ConstructorNode *constructor = alloc_node<ConstructorNode>();
	constructor->data_type = p_type;
	if (!_parse_list(TK_PAREN_CLOSE, "Expected ',' or ')'", constructor->arguments)) {
		return nullptr;
	}
	return constructor;
}

// A utility function and its arguments, counted unless it takes any number.
Expression::ENode *Expression::_parse_builtin_call(const StringName &p_function) {
	Token tk;
	_get_token(tk);
	if (tk.type != TK_PAREN_OPEN) {
		set_error("Expected '('");
		return nullptr;
	}
	BuiltinFuncNode *bifunc = alloc_node<BuiltinFuncNode>();
	bifunc->function = p_function;
	if (!_parse_list(TK_PAREN_CLOSE, "Expected ',' or ')'", bifunc->arguments)) {
		return nullptr;
	}
	if (!Variant::is_utility_function_vararg(p_function)) {
		const int expected = Variant::get_utility_function_argument_count(p_function);
		if (expected != bifunc->arguments.size()) {
			set_error("Builtin func '" + String(p_function) + "' expects " + String::num_int64(expected) + " argument(s).");
			return nullptr;
		}
	}
	return bifunc;
}

// Member access, calls and indexing after an operand.
Expression::ENode *Expression::_parse_suffixes(ENode *p_expr) {
	ENode *expr = p_expr;
	Token tk;
	while (true) {
		const int cofs2 = offset;
		_get_token(tk);
		if (error_set) {
			return nullptr;
		}

		if (tk.type == TK_BRACKET_OPEN) {
			IndexNode *index = alloc_node<IndexNode>();
			index->base = expr;
			index->index = _parse_expression();
			if (!index->index) {
				return nullptr;
			}
			_get_token(tk);
			if (tk.type != TK_BRACKET_CLOSE) {
				set_error("Expected ']' at end of index.");
				return nullptr;
			}
			expr = index;
		} else if (tk.type == TK_PERIOD) {
			_get_token(tk);
			if (tk.type != TK_IDENTIFIER && tk.type != TK_BUILTIN_FUNC) {
				set_error("Expected identifier after '.'");
				return nullptr;
			}
			const StringName identifier = tk.value;
			const int cofs = offset;
			_get_token(tk);
			if (tk.type == TK_PAREN_OPEN) {
				CallNode *func_call = alloc_node<CallNode>();
				func_call->method = identifier;
				func_call->base = expr;
				if (!_parse_list(TK_PAREN_CLOSE, "Expected ',' or ')'", func_call->arguments)) {
					return nullptr;
				}
				expr = func_call;
			} else {
				offset = cofs;
				NamedIndexNode *index = alloc_node<NamedIndexNode>();
				index->base = expr;
				index->name = identifier;
				expr = index;
			}
		} else {
			offset = cofs2;
			break;
		}
	}
	return expr;
}

Expression::ENode *Expression::_parse_expression() {
	using namespace expression_parser;

	DepthGuard guard(depth);
	if (depth > MAX_DEPTH) {
		set_error("Expression is nested too deeply.");
		return nullptr;
	}

	LocalVector<LevelEntry> expression;

	while (true) {
		// An operand, after any number of prefix operators.
		Token tk;
		_get_token(tk);
		if (error_set) {
			return nullptr;
		}

		ENode *expr = nullptr;

		switch (tk.type) {
			case TK_BRACE_OPEN:
				expr = _parse_dictionary();
				break;
			case TK_BRACKET_OPEN: {
				ArrayNode *an = alloc_node<ArrayNode>();
				if (!_parse_list(TK_BRACKET_CLOSE, "Expected ',' or ']'", an->elements)) {
					return nullptr;
				}
				expr = an;
			} break;
			case TK_PAREN_OPEN:
				expr = _parse_parenthesized();
				break;
			case TK_IDENTIFIER:
				expr = _parse_identifier(tk.value);
				break;
			case TK_INPUT: {
				InputNode *input = alloc_node<InputNode>();
				input->index = tk.value;
				expr = input;
			} break;
			case TK_SELF: {
				expr = alloc_node<SelfNode>();
			} break;
			case TK_CONSTANT: {
				ConstantNode *constant = alloc_node<ConstantNode>();
				constant->value = tk.value;
				expr = constant;
			} break;
			case TK_BASIC_TYPE:
				expr = _parse_constructor(Variant::Type(int(tk.value)));
				break;
			case TK_BUILTIN_FUNC:
				expr = _parse_builtin_call(tk.value);
				break;
			case TK_OP_SUB:
			case TK_OP_NOT:
			case TK_OP_BIT_INVERT: {
				LevelEntry e;
				e.is_op = true;
				e.op = tk.type == TK_OP_SUB ? Variant::OP_NEGATE : (tk.type == TK_OP_NOT ? Variant::OP_NOT : Variant::OP_BIT_NEGATE);
				expression.push_back(e);
				continue; // Another operand position.
			}
			default: {
				set_error("Expected expression.");
				return nullptr;
			}
		}

		// Operands built by a helper are null after an error.
		if (!expr) {
			return nullptr;
		}
		expr = _parse_suffixes(expr);
		if (!expr) {
			return nullptr;
		}

		LevelEntry operand;
		operand.node = expr;
		expression.push_back(operand);

		// An operator continues the level; anything else ends it.
		const int cofs = offset;
		_get_token(tk);
		if (tk.type >= TK_OP_IN && tk.type <= TK_OP_BIT_INVERT) {
			LevelEntry e;
			e.is_op = true;
			e.op = token_operators[tk.type - TK_OP_IN];
			expression.push_back(e);
		} else {
			offset = cofs;
			break;
		}
	}

	// Fold the level by priority: the tightest operator first, the leftmost
	// among equals.
	while (expression.size() > 1) {
		int next_op = -1;
		int min_priority = 0xFFFFF;
		bool is_unary = false;

		for (uint32_t i = 0; i < expression.size(); i++) {
			if (!expression[i].is_op) {
				continue;
			}
			bool unary = false;
			const int priority = operator_priority(expression[i].op, unary);
			if (priority < 0) {
				set_error("Parser bug, invalid operator in expression: " + String::num_int64(expression[i].op));
				return nullptr;
			}
			if (priority < min_priority) {
				min_priority = priority;
				next_op = int(i);
				is_unary = unary;
			}
		}

		if (next_op == -1) {
			set_error("Yet another parser bug....");
			ERR_FAIL_V(nullptr);
		}

		if (is_unary) {
			int expr_pos = next_op;
			while (expression[expr_pos].is_op) {
				expr_pos++;
				if (expr_pos == int(expression.size())) {
					set_error("Unexpected end of expression...");
					return nullptr;
				}
			}

			// Apply the run of prefix operators from the innermost outward.
			for (int i = expr_pos - 1; i >= next_op; i--) {
				OperatorNode *op = alloc_node<OperatorNode>();
				op->op = expression[i].op;
				op->operands[0] = expression[i + 1].node;
				op->operands[1] = nullptr;
				expression[i].is_op = false;
				expression[i].node = op;
				expression.remove_at(i + 1);
			}
		} else {
			if (next_op < 1 || next_op >= int(expression.size()) - 1) {
				set_error("Parser bug...");
				ERR_FAIL_V(nullptr);
			}
			if (expression[next_op - 1].is_op) {
				set_error("Parser bug...");
				ERR_FAIL_V(nullptr);
			}
			if (expression[next_op + 1].is_op) {
				// The operator after this one is a prefix of lower
				// priority, as in 2 ** -1.
				set_error("Unexpected two consecutive operators.");
				return nullptr;
			}

			OperatorNode *op = alloc_node<OperatorNode>();
			op->op = expression[next_op].op;
			op->operands[0] = expression[next_op - 1].node;
			op->operands[1] = expression[next_op + 1].node;

			expression[next_op - 1].node = op;
			expression.remove_at(next_op);
			expression.remove_at(next_op);
		}
	}

	return expression[0].node;
}

// Expressions: the precedence-climbing core, operators, identifiers,
// literals, casts, type tests, assignments and type specifiers.

#include "modules/kxscript/kxscript_parser.h"

#include "core/string/print_string.h"

using ExpressionNode = KXScriptParser::ExpressionNode;

KXScriptParser::ParseRule *KXScriptParser::get_rule(Token::Type p_token_type) {
	// One row per token type, in the order of Token::Type.
	static ParseRule rules[] = {
		// PREFIX                                           INFIX                                               PRECEDENCE (for infix)
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // EMPTY,
		// Basic
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // ANNOTATION,
		{ &KXScriptParser::parse_identifier,                nullptr,                                            PREC_NONE }, // IDENTIFIER,
		{ &KXScriptParser::parse_literal,                   nullptr,                                            PREC_NONE }, // LITERAL,
		// Comparison
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_COMPARISON }, // LESS,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_COMPARISON }, // LESS_EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_COMPARISON }, // GREATER,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_COMPARISON }, // GREATER_EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_COMPARISON }, // EQUAL_EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_COMPARISON }, // BANG_EQUAL,
		// Logical
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_LOGIC_AND }, // AND,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_LOGIC_OR }, // OR,
		{ &KXScriptParser::parse_unary_operator,            &KXScriptParser::parse_binary_not_in_operator,      PREC_CONTENT_TEST }, // NOT,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_LOGIC_AND }, // AMPERSAND_AMPERSAND,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_LOGIC_OR }, // PIPE_PIPE,
		{ &KXScriptParser::parse_unary_operator,            nullptr,                                            PREC_NONE }, // BANG,
		// Bitwise
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_BIT_AND }, // AMPERSAND,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_BIT_OR }, // PIPE,
		{ &KXScriptParser::parse_unary_operator,            nullptr,                                            PREC_NONE }, // TILDE,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_BIT_XOR }, // CARET,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_BIT_SHIFT }, // LESS_LESS,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_BIT_SHIFT }, // GREATER_GREATER,
		// Math
		{ &KXScriptParser::parse_unary_operator,            &KXScriptParser::parse_binary_operator,             PREC_ADDITION_SUBTRACTION }, // PLUS,
		{ &KXScriptParser::parse_unary_operator,            &KXScriptParser::parse_binary_operator,             PREC_ADDITION_SUBTRACTION }, // MINUS,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_FACTOR }, // STAR,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_POWER }, // STAR_STAR,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_FACTOR }, // SLASH,
		{ &KXScriptParser::parse_get_node,                  &KXScriptParser::parse_binary_operator,             PREC_FACTOR }, // PERCENT,
		// Assignment
		{ nullptr,                                          &KXScriptParser::parse_assignment,                  PREC_ASSIGNMENT }, // EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_assignment,                  PREC_ASSIGNMENT }, // PLUS_EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_assignment,                  PREC_ASSIGNMENT }, // MINUS_EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_assignment,                  PREC_ASSIGNMENT }, // STAR_EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_assignment,                  PREC_ASSIGNMENT }, // STAR_STAR_EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_assignment,                  PREC_ASSIGNMENT }, // SLASH_EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_assignment,                  PREC_ASSIGNMENT }, // PERCENT_EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_assignment,                  PREC_ASSIGNMENT }, // LESS_LESS_EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_assignment,                  PREC_ASSIGNMENT }, // GREATER_GREATER_EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_assignment,                  PREC_ASSIGNMENT }, // AMPERSAND_EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_assignment,                  PREC_ASSIGNMENT }, // PIPE_EQUAL,
		{ nullptr,                                          &KXScriptParser::parse_assignment,                  PREC_ASSIGNMENT }, // CARET_EQUAL,
		// Control flow
		{ nullptr,                                          &KXScriptParser::parse_ternary_operator,            PREC_TERNARY }, // IF,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // ELIF,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // ELSE,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // FOR,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // WHILE,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // BREAK,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // CONTINUE,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // PASS,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // RETURN,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // MATCH,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // WHEN,
		// Keywords
		{ nullptr,                                          &KXScriptParser::parse_cast,                        PREC_CAST }, // AS,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // ASSERT,
		{ &KXScriptParser::parse_await,                     nullptr,                                            PREC_NONE }, // AWAIT,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // BREAKPOINT,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // CLASS,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // CLASS_NAME,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // CONST,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // ENUM,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // EXTENDS,
		{ &KXScriptParser::parse_lambda,                    nullptr,                                            PREC_NONE }, // FUNC,
		{ nullptr,                                          &KXScriptParser::parse_binary_operator,             PREC_CONTENT_TEST }, // IN,
		{ nullptr,                                          &KXScriptParser::parse_type_test,                   PREC_TYPE_TEST }, // IS,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // NAMESPACE,
		{ &KXScriptParser::parse_preload,                   nullptr,                                            PREC_NONE }, // PRELOAD,
		{ &KXScriptParser::parse_self,                      nullptr,                                            PREC_NONE }, // SELF,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // SIGNAL,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // STATIC,
		{ &KXScriptParser::parse_call,                      nullptr,                                            PREC_NONE }, // SUPER,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // TRAIT,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // VAR,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // VOID,
		{ &KXScriptParser::parse_yield,                     nullptr,                                            PREC_NONE }, // YIELD,
		// Punctuation
		{ &KXScriptParser::parse_array,                     &KXScriptParser::parse_subscript,                   PREC_SUBSCRIPT }, // BRACKET_OPEN,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // BRACKET_CLOSE,
		{ &KXScriptParser::parse_dictionary,                nullptr,                                            PREC_NONE }, // BRACE_OPEN,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // BRACE_CLOSE,
		{ &KXScriptParser::parse_grouping,                  &KXScriptParser::parse_call,                        PREC_CALL }, // PARENTHESIS_OPEN,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // PARENTHESIS_CLOSE,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // COMMA,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // SEMICOLON,
		{ nullptr,                                          &KXScriptParser::parse_attribute,                   PREC_ATTRIBUTE }, // PERIOD,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // PERIOD_PERIOD,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // PERIOD_PERIOD_PERIOD,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // COLON,
		{ &KXScriptParser::parse_get_node,                  nullptr,                                            PREC_NONE }, // DOLLAR,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // ARROW,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // UNDERSCORE,
		// Whitespace
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // NEWLINE,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // INDENT,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // DEDENT,
		// Constants (read through the identifier row)
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // CONST_PI,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // CONST_TAU,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // CONST_INF,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // CONST_NAN,
		// Error message improvement
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // VCS_CONFLICT_MARKER,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // BACKTICK,
		{ nullptr,                                          &KXScriptParser::parse_invalid_token,               PREC_CAST }, // QUESTION_MARK,
		// Special
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // ERROR,
		{ nullptr,                                          nullptr,                                            PREC_NONE }, // TK_EOF,
	};
	static_assert(std::size(rules) == Token::TK_MAX, "Amount of parse rules don't match the amount of token types.");

	// Let's assume this is never invalid, since nothing generates a TK_MAX.
	return &rules[p_token_type];
}

ExpressionNode *KXScriptParser::parse_expression(bool p_can_assign, bool p_stop_on_assign) {
	return parse_precedence(PREC_ASSIGNMENT, p_can_assign, p_stop_on_assign);
}

ExpressionNode *KXScriptParser::parse_precedence(Precedence p_precedence, bool p_can_assign, bool p_stop_on_assign) {
	Token token = current;
	Token::Type token_type = token_is_identifier(token.type) ? Token::IDENTIFIER : token.type;
	ParseFunction prefix_rule = get_rule(token_type)->prefix;

	if (prefix_rule == nullptr) {
		// Expected expression. Let the caller give the proper error message.
		return nullptr;
	}

	if (expression_depth >= MAX_NESTING_DEPTH) {
		if (!nesting_overflow) {
			recover_from_nesting_overflow("Expression is nested too deeply.");
		}
		return nullptr;
	}
	const int saved_depth = expression_depth;
	expression_depth++;

	// Opening brackets turn layout tokens off until their rule closes them.
	switch (current.type) {
		case Token::PARENTHESIS_OPEN:
		case Token::BRACE_OPEN:
		case Token::BRACKET_OPEN:
			push_multiline(true);
			break;
		default:
			break;
	}

	advance(); // Only consume the token if there's a valid rule.

	ExpressionNode *previous_operand = (this->*prefix_rule)(nullptr, p_can_assign);

	while (p_precedence <= get_rule(current.type)->precedence) {
		if (previous_operand == nullptr || (p_stop_on_assign && current.type == Token::EQUAL) || lambda_ended) {
			break;
		}
		// Every operator applied here deepens the tree by one on the left.
		if (expression_depth >= MAX_NESTING_DEPTH) {
			if (!nesting_overflow) {
				recover_from_nesting_overflow("Expression is nested too deeply.");
			}
			break;
		}
		expression_depth++;
		// Also switch multiline mode on here for infix operators.
		if (current.type == Token::BRACKET_OPEN || current.type == Token::PARENTHESIS_OPEN) {
			push_multiline(true);
		}

		token = advance();
		ParseFunction infix_rule = get_rule(token.type)->infix;
		previous_operand = (this->*infix_rule)(previous_operand, p_can_assign);
	}

	expression_depth = saved_depth;
	return previous_operand;
}

ExpressionNode *KXScriptParser::parse_identifier(ExpressionNode *p_previous_operand, bool p_can_assign) {
	return parse_identifier();
}

KXScriptParser::IdentifierNode *KXScriptParser::parse_identifier() {
	IdentifierNode *identifier = alloc_node<IdentifierNode>();
	complete_extents(identifier);
	identifier->name = token_identifier(previous);
	if (identifier->name.operator String().is_empty()) {
		print_line("Empty identifier found.");
	}
	identifier->suite = current_suite;

	if (current_suite != nullptr && current_suite->has_local(identifier->name)) {
		const SuiteNode::Local &declaration = current_suite->get_local(identifier->name);

		identifier->source_function = declaration.source_function;
		identifier->source_node = declaration.get_node();
		switch (declaration.type) {
			case SuiteNode::Local::CONSTANT:
				identifier->source = IdentifierNode::SOURCE_LOCAL_CONSTANT;
				break;
			case SuiteNode::Local::VARIABLE:
				identifier->source = IdentifierNode::SOURCE_LOCAL_VARIABLE;
				break;
			case SuiteNode::Local::PARAMETER:
				identifier->source = IdentifierNode::SOURCE_PARAMETER;
				break;
			case SuiteNode::Local::FOR_ITERATOR:
				identifier->source = IdentifierNode::SOURCE_FOR_ITERATOR;
				break;
			case SuiteNode::Local::PATTERN_BIND:
				identifier->source = IdentifierNode::SOURCE_PATTERN_BIND;
				break;
			case SuiteNode::Local::UNDEFINED:
				break;
		}
	}

	return identifier;
}

ExpressionNode *KXScriptParser::parse_literal(ExpressionNode *p_previous_operand, bool p_can_assign) {
	return parse_literal();
}

KXScriptParser::LiteralNode *KXScriptParser::parse_literal() {
	if (previous.type != Token::LITERAL) {
		push_error("Parser bug: parsing literal node without literal token.");
		ERR_FAIL_V_MSG(nullptr, "Parser bug: parsing literal node without literal token.");
	}

	LiteralNode *literal = alloc_node<LiteralNode>();
	literal->value = previous.literal;
	complete_extents(literal);
	return literal;
}

ExpressionNode *KXScriptParser::parse_self(ExpressionNode *p_previous_operand, bool p_can_assign) {
	if (current_function != nullptr && current_function->is_static) {
		push_error(R"(Cannot use "self" inside a static function.)");
	}
	SelfNode *self = alloc_node<SelfNode>();
	complete_extents(self);
	self->current_class = current_class;
	return self;
}

ExpressionNode *KXScriptParser::parse_unary_operator(ExpressionNode *p_previous_operand, bool p_can_assign) {
	Token::Type op_type = previous.type;
	UnaryOpNode *operation = alloc_node<UnaryOpNode>();

	switch (op_type) {
		case Token::MINUS:
			operation->operation = UnaryOpNode::OP_NEGATIVE;
			operation->variant_op = Variant::OP_NEGATE;
			operation->operand = parse_precedence(PREC_SIGN, false);
			if (operation->operand == nullptr) {
				push_error(R"(Expected expression after "-" operator.)");
			}
			break;
		case Token::PLUS:
			operation->operation = UnaryOpNode::OP_POSITIVE;
			operation->variant_op = Variant::OP_POSITIVE;
			operation->operand = parse_precedence(PREC_SIGN, false);
			if (operation->operand == nullptr) {
				push_error(R"(Expected expression after "+" operator.)");
			}
			break;
		case Token::TILDE:
			operation->operation = UnaryOpNode::OP_COMPLEMENT;
			operation->variant_op = Variant::OP_BIT_NEGATE;
			operation->operand = parse_precedence(PREC_BIT_NOT, false);
			if (operation->operand == nullptr) {
				push_error(R"(Expected expression after "~" operator.)");
			}
			break;
		case Token::NOT:
		case Token::BANG:
			operation->operation = UnaryOpNode::OP_LOGIC_NOT;
			operation->variant_op = Variant::OP_NOT;
			operation->operand = parse_precedence(PREC_LOGIC_NOT, false);
			if (operation->operand == nullptr) {
				push_error(vformat(R"(Expected expression after "%s" operator.)", op_type == Token::NOT ? "not" : "!"));
			}
			break;
		default:
			complete_extents(operation);
			return nullptr; // Unreachable.
	}
	complete_extents(operation);

	return operation;
}

ExpressionNode *KXScriptParser::parse_binary_not_in_operator(ExpressionNode *p_previous_operand, bool p_can_assign) {
	// Check that NOT is followed by IN by consuming it before calling parse_binary_operator which will only receive a plain IN.
	UnaryOpNode *operation = alloc_node<UnaryOpNode>();
	update_extents_start(operation, p_previous_operand);
	if (!match(Token::IN)) {
		push_error(R"(Expected "in" after "not" in content-test operator.)");
	}
	ExpressionNode *in_operation = parse_binary_operator(p_previous_operand, p_can_assign);
	operation->operation = UnaryOpNode::OP_LOGIC_NOT;
	operation->variant_op = Variant::OP_NOT;
	operation->operand = in_operation;
	complete_extents(operation);
	return operation;
}

ExpressionNode *KXScriptParser::parse_binary_operator(ExpressionNode *p_previous_operand, bool p_can_assign) {
	Token op = previous;
	BinaryOpNode *operation = alloc_node<BinaryOpNode>();
	update_extents_start(operation, p_previous_operand);

	Precedence precedence = (Precedence)(get_rule(op.type)->precedence + 1);
	operation->left_operand = p_previous_operand;
	operation->right_operand = parse_precedence(precedence, false);
	complete_extents(operation);

	if (operation->right_operand == nullptr) {
		push_error(vformat(R"(Expected expression after "%s" operator.)", token_name(op.type)));
	}

	switch (op.type) {
		case Token::PLUS:
			operation->operation = BinaryOpNode::OP_ADDITION;
			operation->variant_op = Variant::OP_ADD;
			break;
		case Token::MINUS:
			operation->operation = BinaryOpNode::OP_SUBTRACTION;
			operation->variant_op = Variant::OP_SUBTRACT;
			break;
		case Token::STAR:
			operation->operation = BinaryOpNode::OP_MULTIPLICATION;
			operation->variant_op = Variant::OP_MULTIPLY;
			break;
		case Token::SLASH:
			operation->operation = BinaryOpNode::OP_DIVISION;
			operation->variant_op = Variant::OP_DIVIDE;
			break;
		case Token::PERCENT:
			operation->operation = BinaryOpNode::OP_MODULO;
			operation->variant_op = Variant::OP_MODULE;
			break;
		case Token::STAR_STAR:
			operation->operation = BinaryOpNode::OP_POWER;
			operation->variant_op = Variant::OP_POWER;
			break;
		case Token::LESS_LESS:
			operation->operation = BinaryOpNode::OP_BIT_LEFT_SHIFT;
			operation->variant_op = Variant::OP_SHIFT_LEFT;
			break;
		case Token::GREATER_GREATER:
			operation->operation = BinaryOpNode::OP_BIT_RIGHT_SHIFT;
			operation->variant_op = Variant::OP_SHIFT_RIGHT;
			break;
		case Token::AMPERSAND:
			operation->operation = BinaryOpNode::OP_BIT_AND;
			operation->variant_op = Variant::OP_BIT_AND;
			break;
		case Token::PIPE:
			operation->operation = BinaryOpNode::OP_BIT_OR;
			operation->variant_op = Variant::OP_BIT_OR;
			break;
		case Token::CARET:
			operation->operation = BinaryOpNode::OP_BIT_XOR;
			operation->variant_op = Variant::OP_BIT_XOR;
			break;
		case Token::AND:
		case Token::AMPERSAND_AMPERSAND:
			operation->operation = BinaryOpNode::OP_LOGIC_AND;
			operation->variant_op = Variant::OP_AND;
			break;
		case Token::OR:
		case Token::PIPE_PIPE:
			operation->operation = BinaryOpNode::OP_LOGIC_OR;
			operation->variant_op = Variant::OP_OR;
			break;
		case Token::IN:
			operation->operation = BinaryOpNode::OP_CONTENT_TEST;
			operation->variant_op = Variant::OP_IN;
			break;
		case Token::EQUAL_EQUAL:
			operation->operation = BinaryOpNode::OP_COMP_EQUAL;
			operation->variant_op = Variant::OP_EQUAL;
			break;
		case Token::BANG_EQUAL:
			operation->operation = BinaryOpNode::OP_COMP_NOT_EQUAL;
			operation->variant_op = Variant::OP_NOT_EQUAL;
			break;
		case Token::LESS:
			operation->operation = BinaryOpNode::OP_COMP_LESS;
			operation->variant_op = Variant::OP_LESS;
			break;
		case Token::LESS_EQUAL:
			operation->operation = BinaryOpNode::OP_COMP_LESS_EQUAL;
			operation->variant_op = Variant::OP_LESS_EQUAL;
			break;
		case Token::GREATER:
			operation->operation = BinaryOpNode::OP_COMP_GREATER;
			operation->variant_op = Variant::OP_GREATER;
			break;
		case Token::GREATER_EQUAL:
			operation->operation = BinaryOpNode::OP_COMP_GREATER_EQUAL;
			operation->variant_op = Variant::OP_GREATER_EQUAL;
			break;
		default:
			return nullptr; // Unreachable.
	}

	return operation;
}

ExpressionNode *KXScriptParser::parse_ternary_operator(ExpressionNode *p_previous_operand, bool p_can_assign) {
	// Only one ternary operation exists, so no abstraction here.
	TernaryOpNode *operation = alloc_node<TernaryOpNode>();
	update_extents_start(operation, p_previous_operand);

	operation->true_expr = p_previous_operand;
	operation->condition = parse_precedence(PREC_TERNARY, false);

	if (operation->condition == nullptr) {
		push_error(R"(Expected expression as ternary condition after "if".)");
	}

	if (!match(Token::ELSE)) {
		push_error(R"(Expected "else" after ternary operator condition.)");
	}

	operation->false_expr = parse_precedence(PREC_TERNARY, false);

	if (operation->false_expr == nullptr) {
		push_error(R"(Expected expression after "else".)");
	}

	complete_extents(operation);
	return operation;
}

ExpressionNode *KXScriptParser::parse_assignment(ExpressionNode *p_previous_operand, bool p_can_assign) {
	if (!p_can_assign) {
		push_error("Assignment is not allowed inside an expression.");
		return parse_expression(false); // Return the following expression.
	}
	if (p_previous_operand == nullptr) {
		return parse_expression(false); // Return the following expression.
	}

	switch (p_previous_operand->type) {
		case Node::IDENTIFIER:
		case Node::SUBSCRIPT:
			// Okay.
			break;
		default:
			push_error(R"(Only identifier, attribute access, and subscription access can be used as assignment target.)");
			return parse_expression(false); // Return the following expression.
	}

	AssignmentNode *assignment = alloc_node<AssignmentNode>();
	update_extents_start(assignment, p_previous_operand);
	static const AssignmentNode::Operation operations[] = {
		AssignmentNode::OP_NONE, // EQUAL
		AssignmentNode::OP_ADDITION, // PLUS_EQUAL
		AssignmentNode::OP_SUBTRACTION, // MINUS_EQUAL
		AssignmentNode::OP_MULTIPLICATION, // STAR_EQUAL
		AssignmentNode::OP_POWER, // STAR_STAR_EQUAL
		AssignmentNode::OP_DIVISION, // SLASH_EQUAL
		AssignmentNode::OP_MODULO, // PERCENT_EQUAL
		AssignmentNode::OP_BIT_SHIFT_LEFT, // LESS_LESS_EQUAL
		AssignmentNode::OP_BIT_SHIFT_RIGHT, // GREATER_GREATER_EQUAL
		AssignmentNode::OP_BIT_AND, // AMPERSAND_EQUAL
		AssignmentNode::OP_BIT_OR, // PIPE_EQUAL
		AssignmentNode::OP_BIT_XOR, // CARET_EQUAL
	};
	static const Variant::Operator variant_ops[] = {
		Variant::OP_MAX,
		Variant::OP_ADD,
		Variant::OP_SUBTRACT,
		Variant::OP_MULTIPLY,
		Variant::OP_POWER,
		Variant::OP_DIVIDE,
		Variant::OP_MODULE,
		Variant::OP_SHIFT_LEFT,
		Variant::OP_SHIFT_RIGHT,
		Variant::OP_BIT_AND,
		Variant::OP_BIT_OR,
		Variant::OP_BIT_XOR,
	};
	const int index = previous.type - Token::EQUAL;
	assignment->operation = operations[index];
	assignment->variant_op = variant_ops[index];
	assignment->assignee = p_previous_operand;
	assignment->assigned_value = parse_expression(false);
	if (assignment->assigned_value == nullptr) {
		push_error(R"(Expected an expression after "=".)");
	}
	complete_extents(assignment);

	return assignment;
}

ExpressionNode *KXScriptParser::parse_await(ExpressionNode *p_previous_operand, bool p_can_assign) {
	AwaitNode *await = alloc_node<AwaitNode>();
	ExpressionNode *element = parse_precedence(PREC_AWAIT, false);
	if (element == nullptr) {
		push_error(R"(Expected signal or coroutine after "await".)");
	}
	await->to_await = element;
	complete_extents(await);

	if (current_function != nullptr) { // Might be null in a getter or setter.
		current_function->is_coroutine = true;
	}

	return await;
}

ExpressionNode *KXScriptParser::parse_grouping(ExpressionNode *p_previous_operand, bool p_can_assign) {
	ExpressionNode *grouped = parse_expression(false);
	pop_multiline();
	if (grouped == nullptr) {
		push_error(R"(Expected grouping expression.)");
	} else {
		consume(Token::PARENTHESIS_CLOSE, R"*(Expected closing ")" after grouping expression.)*");
	}
	return grouped;
}

ExpressionNode *KXScriptParser::parse_cast(ExpressionNode *p_previous_operand, bool p_can_assign) {
	CastNode *cast = alloc_node<CastNode>();
	update_extents_start(cast, p_previous_operand);

	cast->operand = p_previous_operand;
	cast->cast_type = parse_type();
	complete_extents(cast);

	if (cast->cast_type == nullptr) {
		push_error(R"(Expected type specifier after "as".)");
		return p_previous_operand;
	}

	return cast;
}

ExpressionNode *KXScriptParser::parse_type_test(ExpressionNode *p_previous_operand, bool p_can_assign) {
	// x is not int
	// ^        ^^^ ExpressionNode, TypeNode
	// ^^^^^^^^^^^^ TypeTestNode
	// ^^^^^^^^^^^^ UnaryOpNode
	UnaryOpNode *not_node = nullptr;
	if (match(Token::NOT)) {
		not_node = alloc_node<UnaryOpNode>();
		not_node->operation = UnaryOpNode::OP_LOGIC_NOT;
		not_node->variant_op = Variant::OP_NOT;
		update_extents_start(not_node, p_previous_operand);
	}

	TypeTestNode *type_test = alloc_node<TypeTestNode>();
	update_extents_start(type_test, p_previous_operand);

	type_test->operand = p_previous_operand;
	type_test->test_type = parse_type();
	complete_extents(type_test);

	if (not_node != nullptr) {
		not_node->operand = type_test;
		complete_extents(not_node);
	}

	if (type_test->test_type == nullptr) {
		if (not_node == nullptr) {
			push_error(R"(Expected type specifier after "is".)");
		} else {
			push_error(R"(Expected type specifier after "is not".)");
		}
	}

	if (not_node != nullptr) {
		return not_node;
	}

	return type_test;
}

ExpressionNode *KXScriptParser::parse_yield(ExpressionNode *p_previous_operand, bool p_can_assign) {
	push_error(R"("yield" was removed in Kelvo 4. Use "await" instead.)");
	return nullptr;
}

ExpressionNode *KXScriptParser::parse_invalid_token(ExpressionNode *p_previous_operand, bool p_can_assign) {
	// Just for better error messages.
	Token::Type invalid = previous.type;

	switch (invalid) {
		case Token::QUESTION_MARK:
			push_error(R"(Unexpected "?" in source. If you want a ternary operator, use "truthy_value if true_condition else falsy_value".)");
			break;
		default:
			return nullptr; // Unreachable.
	}

	// Return the previous expression.
	return p_previous_operand;
}

KXScriptParser::TypeNode *KXScriptParser::parse_type(bool p_allow_void) {
	TypeNode *type = alloc_node<TypeNode>();
	reset_extents(type, current);
	if (!match(Token::IDENTIFIER)) {
		if (match(Token::VOID)) {
			if (p_allow_void) {
				complete_extents(type);
				return type;
			}
			push_error(R"("void" is only allowed for a function return type.)");
		}
		// Leave error message to the caller who knows the context.
		complete_extents(type);
		return nullptr;
	}

	IdentifierNode *type_element = parse_identifier();

	type->type_chain.push_back(type_element);

	if (match(Token::BRACKET_OPEN)) {
		// Typed collection (like Array[int] or Dictionary[String, int]).
		bool first_pass = true;
		do {
			TypeNode *container_type = parse_type(false); // Don't allow void for element type.
			if (container_type == nullptr) {
				push_error(vformat(R"(Expected type for collection after "%s".)", first_pass ? "[" : ","));
				complete_extents(type);
				type = nullptr;
				break;
			} else if (container_type->container_types.size() > 0) {
				push_error("Nested typed collections are not supported.");
			} else {
				type->container_types.push_back(container_type);
			}
			first_pass = false;
		} while (match(Token::COMMA));
		consume(Token::BRACKET_CLOSE, R"(Expected closing "]" after collection type.)");
		if (type != nullptr) {
			complete_extents(type);
		}
		return type;
	}

	while (match(Token::PERIOD)) {
		if (consume(Token::IDENTIFIER, R"(Expected inner type name after ".".)")) {
			type_element = parse_identifier();
			type->type_chain.push_back(type_element);
		}
	}

	complete_extents(type);
	return type;
}

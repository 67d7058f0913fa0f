// Statements and suites: blocks, locals, and the if, for, while, return,
// assert, break, continue, pass and expression statements.

#include "modules/kxscript/kxscript_parser.h"

void KXScriptParser::skip_nested_block(bool p_indented) {
	// The block is skipped exactly, so no resynchronisation is needed: the
	// enclosing blocks go on with their own closing tokens.
	if (!p_indented) {
		while (!is_at_end() && !check(Token::NEWLINE)) {
			advance();
		}
		panic_mode = false;
		return;
	}
	// The INDENT that opened the block was consumed: read to its DEDENT.
	int balance = 1;
	while (!is_at_end()) {
		if (check(Token::INDENT)) {
			balance++;
		} else if (check(Token::DEDENT)) {
			balance--;
			if (balance == 0) {
				advance();
				break;
			}
		}
		advance();
	}
	panic_mode = false;
}

KXScriptParser::SuiteNode *KXScriptParser::parse_suite(const String &p_context, SuiteNode *p_suite, bool p_for_lambda) {
	SuiteNode *suite = p_suite != nullptr ? p_suite : alloc_node<SuiteNode>();
	suite->parent_block = current_suite;
	suite->parent_function = current_function;
	current_suite = suite;

	if (!p_for_lambda && suite->parent_block != nullptr && suite->parent_block->is_in_loop) {
		// Do not reset to false if true is set before calling parse_suite().
		suite->is_in_loop = true;
	}

	bool multiline = false;

	if (match(Token::NEWLINE)) {
		multiline = true;
	}

	if (multiline) {
		if (!consume(Token::INDENT, vformat(R"(Expected indented block after %s.)", p_context))) {
			current_suite = suite->parent_block;
			complete_extents(suite);
			return suite;
		}
	}
	reset_extents(suite, current);

	if (expression_depth + block_depth >= MAX_NESTING_DEPTH) {
		// Too deep for the walks over the tree: the block is skipped whole.
		push_error("Block is nested too deeply.");
		block_refused = true;
		skip_nested_block(multiline);
		complete_extents(suite);
		if (p_for_lambda) {
			lambda_ended = true;
		}
		current_suite = suite->parent_block;
		return suite;
	}
	block_depth++;

	int error_count = 0;

	do {
		if (is_at_end() || (!multiline && previous.type == Token::SEMICOLON && check(Token::NEWLINE))) {
			break;
		}
		Node *statement = parse_statement();
		if (statement == nullptr) {
			if (error_count > 100) {
				push_error("Too many statement errors.", suite);
				break;
			}
			error_count++;
			continue;
		}
		suite->statements.push_back(statement);
		register_declaration_local(statement);
	} while ((multiline || previous.type == Token::SEMICOLON) && !check(Token::DEDENT) && !lambda_ended && !is_at_end());

	block_depth--;
	complete_extents(suite);

	if (multiline) {
		if (!lambda_ended) {
			consume(Token::DEDENT, vformat(R"(Missing unindent at the end of %s.)", p_context));
		} else {
			match(Token::DEDENT);
		}
	} else if (previous.type == Token::SEMICOLON) {
		consume(Token::NEWLINE, vformat(R"(Expected newline after ";" at the end of %s.)", p_context));
	}

	if (p_for_lambda) {
		lambda_ended = true;
	}
	current_suite = suite->parent_block;
	return suite;
}

void KXScriptParser::register_declaration_local(Node *p_statement) {
	switch (p_statement->type) {
		case Node::VARIABLE: {
			VariableNode *variable = static_cast<VariableNode *>(p_statement);
			const SuiteNode::Local &local = current_suite->get_local(variable->identifier->name);
			if (local.type != SuiteNode::Local::UNDEFINED) {
				push_error(vformat(R"(There is already a %s named "%s" declared in this scope.)", local.get_name(), variable->identifier->name), variable->identifier);
			}
			current_suite->add_local(variable, current_function);
			break;
		}
		case Node::CONSTANT: {
			ConstantNode *constant = static_cast<ConstantNode *>(p_statement);
			const SuiteNode::Local &local = current_suite->get_local(constant->identifier->name);
			if (local.type != SuiteNode::Local::UNDEFINED) {
				String name = local.type == SuiteNode::Local::CONSTANT ? "constant" : "variable";
				push_error(vformat(R"(There is already a %s named "%s" declared in this scope.)", name, constant->identifier->name), constant->identifier);
			}
			current_suite->add_local(constant, current_function);
			break;
		}
		default:
			break;
	}
}

KXScriptParser::Node *KXScriptParser::parse_statement() {
	Node *result = nullptr;

	LocalVector<AnnotationNode *> annotations;
	if (current.type != Token::ANNOTATION) {
		take_pending_annotations(AnnotationInfo::STATEMENT, String(), annotations, true);
	}

	switch (current.type) {
		case Token::PASS:
			advance();
			result = alloc_node<PassNode>();
			complete_extents(result);
			end_statement(R"("pass")");
			break;
		case Token::VAR:
			advance();
			result = parse_variable(false, false);
			break;
		case Token::CONST:
			advance();
			result = parse_constant(false);
			break;
		case Token::IF:
			advance();
			result = parse_if();
			break;
		case Token::FOR:
			advance();
			result = parse_for();
			break;
		case Token::WHILE:
			advance();
			result = parse_while();
			break;
		case Token::MATCH:
			advance();
			result = parse_match();
			break;
		case Token::BREAK:
			advance();
			result = parse_break();
			break;
		case Token::CONTINUE:
			advance();
			result = parse_continue();
			break;
		case Token::RETURN:
			advance();
			result = parse_return();
			break;
		case Token::BREAKPOINT:
			advance();
			result = alloc_node<BreakpointNode>();
			complete_extents(result);
			end_statement(R"("breakpoint")");
			break;
		case Token::ASSERT:
			advance();
			result = parse_assert();
			break;
		case Token::ANNOTATION: {
			advance();
			AnnotationNode *annotation = parse_annotation(AnnotationInfo::STATEMENT | AnnotationInfo::STANDALONE);
			// Statements take no export groups.
			if (annotation != nullptr && !handle_standalone_annotation(annotation, nullptr)) {
				annotation_stack.push_back(annotation);
			}
			break;
		}
		default:
			result = parse_expression_statement();
			break;
	}

	if (result != nullptr) {
		for (AnnotationNode *annotation : annotations) {
			result->annotations.push_back(annotation);
		}
	}

	if (panic_mode) {
		synchronize();
	}

	return result;
}

KXScriptParser::Node *KXScriptParser::parse_expression_statement() {
	ExpressionNode *expression = parse_expression(true); // Allow assignment here.
	if (expression == nullptr) {
		if (in_lambda) {
			// If it's not a valid expression beginning, it might be the continuation of the outer expression where this lambda is.
			lambda_ended = true;
		} else {
			advance();
			push_error(vformat(R"(Expected statement, found "%s" instead.)", token_name(previous.type)));
		}
		return nullptr;
	}
	end_statement("expression");
	return expression;
}

KXScriptParser::AssertNode *KXScriptParser::parse_assert() {
	AssertNode *assert = alloc_node<AssertNode>();

	push_multiline(true);
	consume(Token::PARENTHESIS_OPEN, R"(Expected "(" after "assert".)");

	assert->condition = parse_expression(false);
	if (assert->condition == nullptr) {
		push_error("Expected expression to assert.");
		pop_multiline();
		complete_extents(assert);
		return nullptr;
	}

	if (match(Token::COMMA) && !check(Token::PARENTHESIS_CLOSE)) {
		assert->message = parse_expression(false);
		if (assert->message == nullptr) {
			push_error(R"(Expected error message for assert after ",".)");
			pop_multiline();
			complete_extents(assert);
			return nullptr;
		}
		match(Token::COMMA);
	}

	pop_multiline();
	consume(Token::PARENTHESIS_CLOSE, R"*(Expected ")" after assert expression.)*");

	complete_extents(assert);
	end_statement(R"("assert")");

	return assert;
}

KXScriptParser::BreakNode *KXScriptParser::parse_break() {
	if (!can_break) {
		push_error(R"(Cannot use "break" outside of a loop.)");
	}
	BreakNode *break_node = alloc_node<BreakNode>();
	complete_extents(break_node);
	end_statement(R"("break")");
	return break_node;
}

KXScriptParser::ContinueNode *KXScriptParser::parse_continue() {
	if (!can_continue) {
		push_error(R"(Cannot use "continue" outside of a loop.)");
	}
	current_suite->has_continue = true;
	ContinueNode *cont = alloc_node<ContinueNode>();
	complete_extents(cont);
	end_statement(R"("continue")");
	return cont;
}

KXScriptParser::ForNode *KXScriptParser::parse_for() {
	ForNode *n_for = alloc_node<ForNode>();

	if (consume(Token::IDENTIFIER, R"(Expected loop variable name after "for".)")) {
		n_for->variable = parse_identifier();
	}

	if (match(Token::COLON)) {
		n_for->type_specifier = parse_type();
		if (n_for->type_specifier == nullptr) {
			push_error(R"(Expected type specifier after ":".)");
		}
	}

	if (n_for->type_specifier == nullptr) {
		consume(Token::IN, R"(Expected "in" or ":" after "for" variable name.)");
	} else {
		consume(Token::IN, R"(Expected "in" after "for" variable type specifier.)");
	}

	n_for->list = parse_expression(false);

	if (!n_for->list) {
		push_error(R"(Expected iterable after "in".)");
	}

	if (!match(Token::COLON)) {
		push_error_at_current(vformat(R"(Expected ":" after "for" condition, found "%s" instead.)", token_name(current.type)));
	}

	// Save break/continue state.
	bool could_break = can_break;
	bool could_continue = can_continue;

	// Allow break/continue.
	can_break = true;
	can_continue = true;

	SuiteNode *suite = alloc_node<SuiteNode>();
	if (n_for->variable) {
		const SuiteNode::Local &local = current_suite->get_local(n_for->variable->name);
		if (local.type != SuiteNode::Local::UNDEFINED) {
			push_error(vformat(R"(There is already a %s named "%s" declared in this scope.)", local.get_name(), n_for->variable->name), n_for->variable);
		}
		suite->add_local(SuiteNode::Local::FOR_ITERATOR, n_for->variable, current_function);
	}
	suite->is_in_loop = true;
	n_for->loop = parse_suite(R"("for" block)", suite);
	complete_extents(n_for);

	// Reset break/continue state.
	can_break = could_break;
	can_continue = could_continue;

	return n_for;
}

KXScriptParser::IfNode *KXScriptParser::parse_if(const String &p_token) {
	IfNode *n_if = alloc_node<IfNode>();

	n_if->condition = parse_expression(false);
	if (n_if->condition == nullptr) {
		push_error(vformat(R"(Expected conditional expression after "%s".)", p_token));
	}

	if (!match(Token::COLON)) {
		push_error_at_current(vformat(R"(Expected ":" after "%s" condition, found "%s" instead.)", p_token, token_name(current.type)));
	}

	block_refused = false;
	n_if->true_block = parse_suite(vformat(R"("%s" block)", p_token));
	n_if->true_block->parent_if = n_if;
	const bool true_block_refused = block_refused;
	block_refused = false;

	if (n_if->true_block->has_continue) {
		current_suite->has_continue = true;
	}

	if (match(Token::ELIF)) {
		SuiteNode *else_block = alloc_node<SuiteNode>();
		else_block->parent_function = current_function;
		else_block->parent_block = current_suite;
		else_block->is_in_loop = current_suite->is_in_loop;

		SuiteNode *previous_suite = current_suite;
		current_suite = else_block;

		// Each "elif" nests one level deeper in the tree.
		IfNode *elif = nullptr;
		if (expression_depth + block_depth >= MAX_NESTING_DEPTH) {
			if (!true_block_refused) {
				push_error("Block is nested too deeply.");
			}
			// The rest of the chain is skipped, clause by clause.
			bool more = true;
			while (more) {
				while (!is_at_end() && !check(Token::NEWLINE)) {
					advance();
				}
				if (match(Token::NEWLINE) && match(Token::INDENT)) {
					skip_nested_block(true);
				}
				more = match(Token::ELIF) || match(Token::ELSE);
			}
			panic_mode = false;
		} else {
			block_depth++;
			elif = parse_if("elif");
			block_depth--;
		}
		if (elif != nullptr) {
			else_block->statements.push_back(elif);
		}
		complete_extents(else_block);
		n_if->false_block = else_block;

		current_suite = previous_suite;
	} else if (match(Token::ELSE)) {
		consume(Token::COLON, R"(Expected ":" after "else".)");
		n_if->false_block = parse_suite(R"("else" block)");
	}
	complete_extents(n_if);

	if (n_if->false_block != nullptr && n_if->false_block->has_return && n_if->true_block->has_return) {
		current_suite->has_return = true;
	}
	if (n_if->false_block != nullptr && n_if->false_block->has_continue) {
		current_suite->has_continue = true;
	}

	return n_if;
}

KXScriptParser::ReturnNode *KXScriptParser::parse_return() {
	ReturnNode *return_node = alloc_node<ReturnNode>();
	if (!is_statement_end()) {
		if (current_function != nullptr && current_function->identifier != nullptr && (current_function->identifier->name == constructor_name() || current_function->identifier->name == static_constructor_name())) {
			push_error(R"(Constructor cannot return a value.)");
		}
		return_node->return_value = parse_expression(false);
	} else if (in_lambda && !is_statement_end_token()) {
		// Try to parse it anyway as this might not be the statement end in a lambda.
		// If this fails the expression will be nullptr, but that's the same as no return, so it's fine.
		return_node->return_value = parse_expression(false);
	}
	complete_extents(return_node);
	current_suite->has_return = true;

	end_statement("return statement");
	return return_node;
}

KXScriptParser::WhileNode *KXScriptParser::parse_while() {
	WhileNode *n_while = alloc_node<WhileNode>();

	n_while->condition = parse_expression(false);
	if (n_while->condition == nullptr) {
		push_error(R"(Expected conditional expression after "while".)");
	}

	if (!match(Token::COLON)) {
		push_error_at_current(vformat(R"(Expected ":" after "while" condition, found "%s" instead.)", token_name(current.type)));
	}

	// Save break/continue state.
	bool could_break = can_break;
	bool could_continue = can_continue;

	// Allow break/continue.
	can_break = true;
	can_continue = true;

	SuiteNode *suite = alloc_node<SuiteNode>();
	suite->is_in_loop = true;
	n_while->loop = parse_suite(R"("while" block)", suite);

	complete_extents(n_while);

	// Reset break/continue state.
	can_break = could_break;
	can_continue = could_continue;

	return n_while;
}

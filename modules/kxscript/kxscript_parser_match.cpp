// The match statement: branches, guards and patterns.

#include "modules/kxscript/kxscript_parser.h"

KXScriptParser::MatchNode *KXScriptParser::parse_match() {
	MatchNode *match_node = alloc_node<MatchNode>();

	match_node->test = parse_expression(false);
	if (match_node->test == nullptr) {
		push_error(R"(Expected expression to test after "match".)");
	}

	consume(Token::COLON, R"(Expected ":" after "match" expression.)");
	consume(Token::NEWLINE, R"(Expected a newline after "match" statement.)");

	if (!consume(Token::INDENT, R"(Expected an indented block after "match" statement.)")) {
		complete_extents(match_node);
		return match_node;
	}

	bool all_have_return = true;
	bool have_wildcard = false;

	LocalVector<AnnotationNode *> match_branch_annotation_stack;

	while (!check(Token::DEDENT) && !is_at_end()) {
		if (match(Token::PASS)) {
			consume(Token::NEWLINE, R"(Expected newline after "pass".)");
			continue;
		}

		if (match(Token::ANNOTATION)) {
			AnnotationNode *annotation = parse_annotation(AnnotationInfo::STATEMENT);
			if (annotation == nullptr) {
				continue;
			}
			if (annotation->name != SNAME("@warning_ignore")) {
				push_error(vformat(R"(Annotation "%s" is not allowed in this level.)", annotation->name), annotation);
				continue;
			}
			match_branch_annotation_stack.push_back(annotation);
			continue;
		}

		MatchBranchNode *branch = parse_match_branch();
		for (AnnotationNode *annotation : match_branch_annotation_stack) {
			branch->annotations.push_back(annotation);
		}
		match_branch_annotation_stack.clear();

		if (branch->has_wildcard) {
			have_wildcard = true;
		}
		if (branch->block == nullptr || !branch->block->has_return) {
			all_have_return = false;
		}
		match_node->branches.push_back(branch);
	}
	complete_extents(match_node);

	consume(Token::DEDENT, R"(Expected an indented block after "match" statement.)");

	if (all_have_return && have_wildcard) {
		current_suite->has_return = true;
	}

	for (AnnotationNode *annotation : match_branch_annotation_stack) {
		push_error(vformat(R"(Annotation "%s" does not precede a valid target, so it will have no effect.)", annotation->name), annotation);
	}
	match_branch_annotation_stack.clear();

	return match_node;
}

void KXScriptParser::add_pattern_binds(SuiteNode *p_suite, MatchBranchNode *p_branch) {
	if (p_branch->patterns.is_empty()) {
		return;
	}
	for (const KeyValue<StringName, IdentifierNode *> &E : p_branch->patterns[0]->binds) {
		p_suite->add_local(SuiteNode::Local::PATTERN_BIND, E.value, current_function);
	}
}

KXScriptParser::MatchBranchNode *KXScriptParser::parse_match_branch() {
	MatchBranchNode *branch = alloc_node<MatchBranchNode>();
	reset_extents(branch, current);

	bool has_bind = false;

	do {
		PatternNode *pattern = parse_match_pattern();
		if (pattern == nullptr) {
			continue;
		}
		if (!pattern->binds.is_empty()) {
			has_bind = true;
		}
		if (!branch->patterns.is_empty() && has_bind) {
			push_error(R"(Cannot use a variable bind with multiple patterns.)");
		}
		if (pattern->pattern_type == PatternNode::PT_REST) {
			push_error(R"(Rest pattern can only be used inside array and dictionary patterns.)");
		} else if (pattern->pattern_type == PatternNode::PT_BIND || pattern->pattern_type == PatternNode::PT_WILDCARD) {
			branch->has_wildcard = true;
		}
		branch->patterns.push_back(pattern);
	} while (match(Token::COMMA));

	if (branch->patterns.is_empty()) {
		push_error(R"(No pattern found for "match" branch.)");
	}

	bool has_guard = false;
	if (match(Token::WHEN)) {
		// Pattern guard.
		// Create block for guard because it also needs to access the bound variables from patterns, and we don't want to add them to the outer scope.
		branch->guard_body = alloc_node<SuiteNode>();
		add_pattern_binds(branch->guard_body, branch);

		SuiteNode *parent_block = current_suite;
		branch->guard_body->parent_block = parent_block;
		current_suite = branch->guard_body;

		ExpressionNode *guard = parse_expression(false);
		if (guard == nullptr) {
			push_error(R"(Expected expression for pattern guard after "when".)");
		} else {
			branch->guard_body->statements.push_back(guard);
		}

		current_suite = parent_block;
		complete_extents(branch->guard_body);

		has_guard = true;
		branch->has_wildcard = false; // If it has a guard, the wildcard might still not match.
	}

	if (!consume(Token::COLON, vformat(R"(Expected ":"%s after "match" %s.)", has_guard ? "" : R"( or "when")", has_guard ? "pattern guard" : "patterns"))) {
		branch->block = alloc_recovery_node<SuiteNode>();
		branch->block->parent_block = current_suite;
		branch->block->parent_function = current_function;
		branch->block->is_in_loop = current_suite->is_in_loop;
		complete_extents(branch);
		// Skip the rest of the line, so the next one is read as a branch.
		while (!is_at_end() && !check(Token::NEWLINE)) {
			advance();
		}
		if (!is_at_end()) {
			advance();
		}
		return branch;
	}

	SuiteNode *suite = alloc_node<SuiteNode>();
	add_pattern_binds(suite, branch);

	branch->block = parse_suite("match pattern block", suite);
	complete_extents(branch);

	return branch;
}

KXScriptParser::PatternNode *KXScriptParser::parse_match_pattern_nested(PatternNode *p_root_pattern) {
	if (expression_depth + block_depth >= MAX_NESTING_DEPTH) {
		if (!nesting_overflow) {
			recover_from_nesting_overflow("Pattern is nested too deeply.");
		}
		return nullptr;
	}
	block_depth++;
	PatternNode *pattern = parse_match_pattern(p_root_pattern);
	block_depth--;
	return pattern;
}

KXScriptParser::PatternNode *KXScriptParser::parse_match_pattern(PatternNode *p_root_pattern) {
	PatternNode *pattern = alloc_node<PatternNode>();
	reset_extents(pattern, current);

	// The binds of every pattern of a branch are kept on its top pattern.
	PatternNode *bind_owner = p_root_pattern != nullptr ? p_root_pattern : pattern;

	switch (current.type) {
		case Token::VAR: {
			// Bind.
			advance();
			if (!consume(Token::IDENTIFIER, R"(Expected bind name after "var".)")) {
				complete_extents(pattern);
				return nullptr;
			}
			pattern->pattern_type = PatternNode::PT_BIND;
			pattern->bind = parse_identifier();

			const StringName &name = pattern->bind->name;
			if (p_root_pattern != nullptr && p_root_pattern->has_bind(name)) {
				push_error(vformat(R"(Bind variable name "%s" was already used in this pattern.)", name));
				complete_extents(pattern);
				return nullptr;
			}

			if (current_suite->has_local(name)) {
				push_error(vformat(R"(There's already a %s named "%s" in this scope.)", current_suite->get_local(name).get_name(), name));
				complete_extents(pattern);
				return nullptr;
			}

			bind_owner->binds[name] = pattern->bind;
		} break;
		case Token::UNDERSCORE:
			// Wildcard.
			advance();
			pattern->pattern_type = PatternNode::PT_WILDCARD;
			break;
		case Token::PERIOD_PERIOD:
			// Rest.
			advance();
			pattern->pattern_type = PatternNode::PT_REST;
			break;
		case Token::BRACKET_OPEN: {
			// Array.
			push_multiline(true);
			advance();
			pattern->pattern_type = PatternNode::PT_ARRAY;
			do {
				if (is_at_end() || check(Token::BRACKET_CLOSE)) {
					break;
				}
				PatternNode *sub_pattern = parse_match_pattern_nested(bind_owner);
				if (sub_pattern == nullptr) {
					continue;
				}
				if (pattern->rest_used) {
					push_error(R"(The ".." pattern must be the last element in the pattern array.)");
				} else if (sub_pattern->pattern_type == PatternNode::PT_REST) {
					pattern->rest_used = true;
				}
				pattern->array.push_back(sub_pattern);
			} while (match(Token::COMMA));
			consume(Token::BRACKET_CLOSE, R"(Expected "]" to close the array pattern.)");
			pop_multiline();
			break;
		}
		case Token::BRACE_OPEN: {
			// Dictionary.
			push_multiline(true);
			advance();
			pattern->pattern_type = PatternNode::PT_DICTIONARY;
			do {
				if (check(Token::BRACE_CLOSE) || is_at_end()) {
					break;
				}
				if (match(Token::PERIOD_PERIOD)) {
					// Rest.
					if (pattern->rest_used) {
						push_error(R"(The ".." pattern must be the last element in the pattern dictionary.)");
					} else {
						PatternNode *sub_pattern = alloc_node<PatternNode>();
						complete_extents(sub_pattern);
						sub_pattern->pattern_type = PatternNode::PT_REST;
						pattern->dictionary.push_back({ nullptr, sub_pattern });
						pattern->rest_used = true;
					}
				} else {
					ExpressionNode *key = parse_expression(false);
					if (key == nullptr) {
						push_error(R"(Expected expression as key for dictionary pattern.)");
					}
					if (match(Token::COLON)) {
						// Value pattern.
						PatternNode *sub_pattern = parse_match_pattern_nested(bind_owner);
						if (sub_pattern == nullptr) {
							continue;
						}
						if (pattern->rest_used) {
							push_error(R"(The ".." pattern must be the last element in the pattern dictionary.)");
						} else if (sub_pattern->pattern_type == PatternNode::PT_REST) {
							push_error(R"(The ".." pattern cannot be used as a value.)");
						} else {
							pattern->dictionary.push_back({ key, sub_pattern });
						}
					} else {
						// Key match only.
						pattern->dictionary.push_back({ key, nullptr });
					}
				}
			} while (match(Token::COMMA));
			consume(Token::BRACE_CLOSE, R"(Expected "}" to close the dictionary pattern.)");
			pop_multiline();
			break;
		}
		default: {
			// Expression.
			ExpressionNode *expression = parse_expression(false);
			if (expression == nullptr) {
				push_error(R"(Expected expression for match pattern.)");
				complete_extents(pattern);
				return nullptr;
			}
			if (expression->type == Node::LITERAL) {
				pattern->pattern_type = PatternNode::PT_LITERAL;
			} else {
				pattern->pattern_type = PatternNode::PT_EXPRESSION;
			}
			pattern->expression = expression;
			break;
		}
	}
	complete_extents(pattern);

	return pattern;
}

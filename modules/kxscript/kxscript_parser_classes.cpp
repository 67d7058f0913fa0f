// Class bodies and member declarations: inner classes, constants, enums,
// signals, functions with their signatures, and variables with properties.

#include "modules/kxscript/kxscript_parser.h"

void KXScriptParser::parse_class_body(bool p_is_multiline) {
	bool class_end = false;
	bool next_is_static = false;
	while (!class_end && !is_at_end()) {
		Token token = current;
		switch (token.type) {
			case Token::VAR:
				parse_class_member(&KXScriptParser::parse_variable, AnnotationInfo::VARIABLE, "variable", next_is_static);
				if (next_is_static) {
					current_class->has_static_data = true;
				}
				break;
			case Token::CONST:
				parse_class_member(&KXScriptParser::parse_constant, AnnotationInfo::CONSTANT, "constant");
				break;
			case Token::SIGNAL:
				parse_class_member(&KXScriptParser::parse_signal, AnnotationInfo::SIGNAL, "signal");
				break;
			case Token::FUNC:
				parse_class_member(&KXScriptParser::parse_function, AnnotationInfo::FUNCTION, "function", next_is_static);
				break;
			case Token::CLASS:
				parse_class_member(&KXScriptParser::parse_inner_class, AnnotationInfo::CLASS, "class");
				break;
			case Token::ENUM:
				// Enums take no annotations.
				parse_class_member(&KXScriptParser::parse_enum, AnnotationInfo::NONE, "enum");
				break;
			case Token::STATIC: {
				advance();
				next_is_static = true;
				if (!check(Token::FUNC) && !check(Token::VAR)) {
					push_error(R"(Expected "func" or "var" after "static".)");
				}
			} break;
			case Token::ANNOTATION: {
				advance();
				AnnotationNode *annotation = parse_annotation(AnnotationInfo::CLASS_LEVEL | AnnotationInfo::STANDALONE);
				if (annotation != nullptr && !handle_standalone_annotation(annotation, current_class)) {
					annotation_stack.push_back(annotation);
				}
				break;
			}
			case Token::PASS:
				advance();
				end_statement(R"("pass")");
				break;
			case Token::DEDENT:
				class_end = true;
				break;
			case Token::LITERAL:
				if (current.literal.get_type() == Variant::STRING) {
					// A string on its own line is a comment.
					skip_string_comment();
					break;
				}
				[[fallthrough]];
			default: {
				// Names that were keywords in the previous language generation.
				advance();
				const StringName name = previous.type == Token::LITERAL ? StringName() : token_identifier(previous);
				static const char *const removed[][2] = {
					{ "export", R"(The "export" keyword was removed in Kelvo 4. Use an export annotation ("@export", "@export_range", etc.) instead.)" },
					{ "tool", R"(The "tool" keyword was removed in Kelvo 4. Use the "@tool" annotation instead.)" },
					{ "onready", R"(The "onready" keyword was removed in Kelvo 4. Use the "@onready" annotation instead.)" },
					{ "remote", R"(The "remote" keyword was removed in Kelvo 4. Use the "@rpc" annotation with "any_peer" instead.)" },
					{ "remotesync", R"(The "remotesync" keyword was removed in Kelvo 4. Use the "@rpc" annotation with "any_peer" and "call_local" instead.)" },
					{ "puppet", R"(The "puppet" keyword was removed in Kelvo 4. Use the "@rpc" annotation with "authority" instead.)" },
					{ "puppetsync", R"(The "puppetsync" keyword was removed in Kelvo 4. Use the "@rpc" annotation with "authority" and "call_local" instead.)" },
					{ "master", R"(The "master" keyword was removed in Kelvo 4. Use the "@rpc" annotation with "any_peer" and perform a check inside the function instead.)" },
					{ "mastersync", R"(The "mastersync" keyword was removed in Kelvo 4. Use the "@rpc" annotation with "any_peer" and "call_local", and perform a check inside the function instead.)" },
				};
				bool reported = false;
				for (const auto &entry : removed) {
					if (name == StringName(entry[0])) {
						push_error(entry[1]);
						reported = true;
						break;
					}
				}
				if (!reported) {
					push_error(vformat(R"(Unexpected %s in class body.)", token_describe(previous)));
				}
				break;
			}
		}
		if (token.type != Token::STATIC) {
			next_is_static = false;
		}
		if (panic_mode) {
			synchronize();
		}
		if (!p_is_multiline) {
			class_end = true;
		}
	}
}

void KXScriptParser::take_pending_annotations(uint32_t p_target, const String &p_kind_word, LocalVector<AnnotationNode *> &r_annotations, bool p_for_statement) {
	LocalVector<AnnotationNode *> taken; // Newest first.
	while (!annotation_stack.is_empty()) {
		AnnotationNode *last_annotation = annotation_stack[annotation_stack.size() - 1];
		if (last_annotation->applies_to(p_target)) {
			taken.push_back(last_annotation);
			annotation_stack.resize(annotation_stack.size() - 1);
		} else {
			if (p_for_statement) {
				push_error(vformat(R"(Annotation "%s" cannot be applied to a statement.)", last_annotation->name));
			} else {
				push_error(vformat(R"(Annotation "%s" cannot be applied to a %s.)", last_annotation->name, p_kind_word));
			}
			clear_unused_annotations();
			break;
		}
	}
	for (int i = int(taken.size()) - 1; i >= 0; i--) {
		r_annotations.push_back(taken[i]);
	}
}

template <typename T>
void KXScriptParser::parse_class_member(T *(KXScriptParser::*p_parse_function)(bool), AnnotationInfo::TargetKind p_target, const String &p_member_kind, bool p_is_static) {
	advance();

	// Consume annotations.
	LocalVector<AnnotationNode *> annotations;
	take_pending_annotations(p_target, p_member_kind, annotations, false);

	T *member = (this->*p_parse_function)(p_is_static);
	if (member == nullptr) {
		return;
	}

	for (AnnotationNode *annotation : annotations) {
		member->annotations.push_back(annotation);
	}

	// Unnamed enums and classes whose name was missing join no table.
	if (member->identifier != nullptr) {
		if (current_class->members_indices.has(member->identifier->name)) {
			push_error(vformat(R"(%s "%s" has the same name as a previously declared %s.)", p_member_kind.capitalize(), member->identifier->name, current_class->get_member(member->identifier->name).get_type_name()), member->identifier);
		} else {
			current_class->add_member(member);
		}
	}
}

KXScriptParser::ClassNode *KXScriptParser::parse_inner_class(bool p_is_static) {
	ClassNode *n_class = alloc_node<ClassNode>();

	ClassNode *previous_class = current_class;
	current_class = n_class;
	n_class->outer = previous_class;

	if (consume(Token::IDENTIFIER, R"(Expected identifier for the class name after "class".)")) {
		n_class->identifier = parse_identifier();
		if (n_class->outer) {
			String fqcn = n_class->outer->fqcn;
			if (fqcn.is_empty()) {
				fqcn = canonical_script_path(script_path);
			}
			n_class->fqcn = fqcn + "::" + n_class->identifier->name;
		} else {
			n_class->fqcn = n_class->identifier->name;
		}
	}

	if (check(Token::EXTENDS)) {
		advance();
		parse_extends();
	}

	consume(Token::COLON, R"(Expected ":" after class declaration.)");

	bool multiline = match(Token::NEWLINE);

	if (multiline && !consume(Token::INDENT, R"(Expected indented block after class declaration.)")) {
		current_class = previous_class;
		complete_extents(n_class);
		return n_class;
	}

	if (expression_depth + block_depth >= MAX_NESTING_DEPTH) {
		push_error("Block is nested too deeply.");
		skip_nested_block(multiline);
		current_class = previous_class;
		complete_extents(n_class);
		return n_class;
	}

	if (match(Token::EXTENDS)) {
		if (n_class->extends_used) {
			push_error(R"(Cannot use "extends" more than once in the same class.)");
		}
		parse_extends();
		end_statement("superclass");
	}

	block_depth++;
	parse_class_body(multiline);
	block_depth--;
	complete_extents(n_class);

	if (multiline) {
		consume(Token::DEDENT, R"(Missing unindent at the end of the class body.)");
	}

	current_class = previous_class;
	return n_class;
}

KXScriptParser::VariableNode *KXScriptParser::parse_variable(bool p_is_static) {
	return parse_variable(p_is_static, true);
}

KXScriptParser::VariableNode *KXScriptParser::parse_variable(bool p_is_static, bool p_allow_property) {
	VariableNode *variable = alloc_node<VariableNode>();

	if (!consume(Token::IDENTIFIER, R"(Expected variable name after "var".)")) {
		complete_extents(variable);
		return nullptr;
	}

	variable->identifier = parse_identifier();
	variable->export_info.name = variable->identifier->name;
	variable->is_static = p_is_static;

	if (match(Token::COLON)) {
		if (check(Token::NEWLINE)) {
			if (p_allow_property) {
				advance();
				return parse_property(variable, true);
			} else {
				push_error(R"(Expected type after ":")");
				complete_extents(variable);
				return nullptr;
			}
		} else if (check(Token::EQUAL)) {
			// Infer type.
			variable->infer_type = true;
		} else {
			if (p_allow_property) {
				if (check(Token::IDENTIFIER)) {
					const StringName name = token_identifier(current);
					if (name == SNAME("get") || name == SNAME("set")) {
						return parse_property(variable, false);
					}
				}
			}

			// Parse type.
			variable->type_specifier = parse_type();
		}
	}

	if (match(Token::EQUAL)) {
		// Initializer.
		variable->initializer = parse_expression(false);
		if (variable->initializer == nullptr) {
			push_error(R"(Expected expression for variable initial value after "=".)");
		}
		variable->assignments++;
	}

	if (p_allow_property && match(Token::COLON)) {
		if (match(Token::NEWLINE)) {
			return parse_property(variable, true);
		} else {
			return parse_property(variable, false);
		}
	}

	complete_extents(variable);
	end_statement("variable declaration");

	return variable;
}

KXScriptParser::VariableNode *KXScriptParser::parse_property(VariableNode *p_variable, bool p_need_indent) {
	if (p_need_indent) {
		if (!consume(Token::INDENT, R"(Expected indented block for property after ":".)")) {
			complete_extents(p_variable);
			return nullptr;
		}
	}

	VariableNode *property = p_variable;

	if (!consume(Token::IDENTIFIER, R"(Expected "get" or "set" for property declaration.)")) {
		complete_extents(p_variable);
		return nullptr;
	}

	IdentifierNode *function = parse_identifier();

	if (check(Token::EQUAL)) {
		p_variable->property_style = VariableNode::STYLE_SETGET;
	} else {
		p_variable->property_style = VariableNode::STYLE_INLINE;
		if (!p_need_indent) {
			push_error("Property with inline code must go to an indented block.");
		}
	}

	bool getter_used = false;
	bool setter_used = false;

	// Run with a loop because order doesn't matter.
	for (int i = 0; i < 2; i++) {
		if (function->name == SNAME("set")) {
			if (setter_used) {
				push_error(R"(Properties can only have one setter.)");
			} else {
				parse_property_setter(property);
			}
			setter_used = true;
		} else if (function->name == SNAME("get")) {
			if (getter_used) {
				push_error(R"(Properties can only have one getter.)");
			} else {
				getter_used = true;
				parse_property_getter(property);
			}
		} else {
			push_error(R"(Expected "get" or "set" for property declaration.)");
		}

		if (i == 0 && p_variable->property_style == VariableNode::STYLE_SETGET) {
			if (match(Token::COMMA)) {
				// Consume potential newline.
				if (match(Token::NEWLINE)) {
					if (!p_need_indent) {
						push_error(R"(Inline setter/getter setting cannot span across multiple lines (use "\\"" if needed).)");
					}
				}
			} else {
				break;
			}
		}

		if (!match(Token::IDENTIFIER)) {
			break;
		}
		function = parse_identifier();
	}

	complete_extents(p_variable);

	if (p_variable->property_style == VariableNode::STYLE_SETGET) {
		end_statement("property declaration");
	}

	if (p_need_indent) {
		consume(Token::DEDENT, R"(Expected end of indented block for property.)");
	}
	return property;
}

KXScriptParser::IdentifierNode *KXScriptParser::make_accessor_identifier(VariableNode *p_variable, const char *p_suffix) {
	IdentifierNode *identifier = alloc_node<IdentifierNode>();
	identifier->start_line = -1;
	identifier->start_column = -1;
	identifier->end_line = -1;
	identifier->end_column = -1;
	complete_extents(identifier);
	identifier->name = "@" + p_variable->identifier->name + p_suffix;
	return identifier;
}

void KXScriptParser::parse_property_setter(VariableNode *p_variable) {
	switch (p_variable->property_style) {
		case VariableNode::STYLE_INLINE: {
			FunctionNode *function = alloc_node<FunctionNode>();
			IdentifierNode *identifier = make_accessor_identifier(p_variable, "_setter");
			function->identifier = identifier;
			function->is_static = p_variable->is_static;

			consume(Token::PARENTHESIS_OPEN, R"(Expected "(" after "set".)");

			ParameterNode *parameter = alloc_node<ParameterNode>();
			if (consume(Token::IDENTIFIER, R"(Expected parameter name after "(".)")) {
				reset_extents(parameter, previous);
				p_variable->setter_parameter = parse_identifier();
				parameter->identifier = p_variable->setter_parameter;
				function->parameters_indices[parameter->identifier->name] = 0;
				function->parameters.push_back(parameter);
			}
			complete_extents(parameter);

			consume(Token::PARENTHESIS_CLOSE, R"*(Expected ")" after parameter name.)*");
			consume(Token::COLON, R"*(Expected ":" after ")".)*");

			FunctionNode *previous_function = current_function;
			current_function = function;
			if (p_variable->setter_parameter != nullptr) {
				SuiteNode *body = alloc_node<SuiteNode>();
				body->add_local(parameter, function);
				function->body = parse_suite("setter declaration", body);
				p_variable->setter = function;
			}
			current_function = previous_function;
			complete_extents(function);
			break;
		}
		case VariableNode::STYLE_SETGET:
			if (consume(Token::EQUAL, R"(Expected "=" after "set")")) {
				if (consume(Token::IDENTIFIER, R"(Expected setter function name after "=".)")) {
					p_variable->setter_pointer = parse_identifier();
				}
			}
			break;
		case VariableNode::STYLE_NONE:
			break;
	}
}

void KXScriptParser::parse_property_getter(VariableNode *p_variable) {
	switch (p_variable->property_style) {
		case VariableNode::STYLE_INLINE: {
			FunctionNode *function = alloc_node<FunctionNode>();

			if (match(Token::PARENTHESIS_OPEN)) {
				consume(Token::PARENTHESIS_CLOSE, R"*(Expected ")" after "get(".)*");
				consume(Token::COLON, R"*(Expected ":" after "get()".)*");
			} else {
				consume(Token::COLON, R"(Expected ":" or "(" after "get".)");
			}

			IdentifierNode *identifier = make_accessor_identifier(p_variable, "_getter");
			function->identifier = identifier;
			function->is_static = p_variable->is_static;

			FunctionNode *previous_function = current_function;
			current_function = function;

			SuiteNode *body = alloc_node<SuiteNode>();
			function->body = parse_suite("getter declaration", body);
			p_variable->getter = function;

			current_function = previous_function;
			complete_extents(function);
			break;
		}
		case VariableNode::STYLE_SETGET:
			if (consume(Token::EQUAL, R"(Expected "=" after "get")")) {
				if (consume(Token::IDENTIFIER, R"(Expected getter function name after "=".)")) {
					p_variable->getter_pointer = parse_identifier();
				}
			}
			break;
		case VariableNode::STYLE_NONE:
			break;
	}
}

KXScriptParser::ConstantNode *KXScriptParser::parse_constant(bool p_is_static) {
	ConstantNode *constant = alloc_node<ConstantNode>();

	if (!consume(Token::IDENTIFIER, R"(Expected constant name after "const".)")) {
		complete_extents(constant);
		return nullptr;
	}

	constant->identifier = parse_identifier();

	if (match(Token::COLON)) {
		if (check((Token::EQUAL))) {
			// Infer type.
			constant->infer_type = true;
		} else {
			// Parse type.
			constant->type_specifier = parse_type();
		}
	}

	if (consume(Token::EQUAL, R"(Expected initializer after constant name.)")) {
		// Initializer.
		constant->initializer = parse_expression(false);

		if (constant->initializer == nullptr) {
			push_error(R"(Expected initializer expression for constant.)");
			complete_extents(constant);
			return nullptr;
		}
	} else {
		complete_extents(constant);
		return nullptr;
	}

	complete_extents(constant);
	end_statement("constant declaration");

	return constant;
}

KXScriptParser::ParameterNode *KXScriptParser::parse_parameter() {
	if (!consume(Token::IDENTIFIER, R"(Expected parameter name.)")) {
		return nullptr;
	}

	ParameterNode *parameter = alloc_node<ParameterNode>();
	parameter->identifier = parse_identifier();

	if (match(Token::COLON)) {
		if (check((Token::EQUAL))) {
			// Infer type.
			parameter->infer_type = true;
		} else {
			// Parse type.
			parameter->type_specifier = parse_type();
		}
	}

	if (match(Token::EQUAL)) {
		// Default value.
		parameter->initializer = parse_expression(false);
	}

	complete_extents(parameter);
	return parameter;
}

KXScriptParser::SignalNode *KXScriptParser::parse_signal(bool p_is_static) {
	SignalNode *signal = alloc_node<SignalNode>();

	if (!consume(Token::IDENTIFIER, R"(Expected signal name after "signal".)")) {
		complete_extents(signal);
		return nullptr;
	}

	signal->identifier = parse_identifier();

	if (check(Token::PARENTHESIS_OPEN)) {
		push_multiline(true);
		advance();
		do {
			if (check(Token::PARENTHESIS_CLOSE)) {
				// Allow for trailing comma.
				break;
			}

			ParameterNode *parameter = parse_parameter();
			if (parameter == nullptr) {
				push_error("Expected signal parameter name.");
				break;
			}
			if (parameter->initializer != nullptr) {
				push_error(R"(Signal parameters cannot have a default value.)");
			}
			if (signal->parameters_indices.has(parameter->identifier->name)) {
				push_error(vformat(R"(Parameter with name "%s" was already declared for this signal.)", parameter->identifier->name));
			} else {
				signal->parameters_indices[parameter->identifier->name] = signal->parameters.size();
				signal->parameters.push_back(parameter);
			}
		} while (match(Token::COMMA) && !is_at_end());

		pop_multiline();
		consume(Token::PARENTHESIS_CLOSE, R"*(Expected closing ")" after signal parameters.)*");
	}

	complete_extents(signal);
	end_statement("signal declaration");

	return signal;
}

KXScriptParser::EnumNode *KXScriptParser::parse_enum(bool p_is_static) {
	EnumNode *enum_node = alloc_node<EnumNode>();
	bool named = false;

	if (match(Token::IDENTIFIER)) {
		enum_node->identifier = parse_identifier();
		named = true;
	}

	push_multiline(true);
	consume(Token::BRACE_OPEN, vformat(R"(Expected "{" after %s.)", named ? "enum name" : R"("enum")"));

	HashMap<StringName, int> elements;

	do {
		if (check(Token::BRACE_CLOSE)) {
			break; // Allow trailing comma.
		}
		if (consume(Token::IDENTIFIER, R"(Expected identifier for enum key.)")) {
			EnumNode::Value item;
			IdentifierNode *identifier = parse_identifier();

			if (elements.has(identifier->name)) {
				push_error(vformat(R"(Name "%s" was already in this enum (at line %d).)", identifier->name, elements[identifier->name]), identifier);
			} else if (!named) {
				if (current_class->members_indices.has(identifier->name)) {
					push_error(vformat(R"(Name "%s" is already used as a class %s.)", identifier->name, current_class->get_member(identifier->name).get_type_name()));
				}
			}

			elements[identifier->name] = previous.start_line;

			item.identifier = identifier;
			item.parent_enum = enum_node;
			item.line = previous.start_line;
			item.start_column = previous.start_column;
			item.end_column = previous.end_column;

			if (match(Token::EQUAL)) {
				ExpressionNode *value = parse_expression(false);
				if (value == nullptr) {
					push_error(R"(Expected expression value after "=".)");
				}
				item.value_expression = value;
			}

			item.index = enum_node->values.size();
			enum_node->values.push_back(item);
			if (!named) {
				// Add as member of current class.
				current_class->add_member(item);
			}
		}
	} while (match(Token::COMMA));

	pop_multiline();
	consume(Token::BRACE_CLOSE, R"(Expected closing "}" for enum.)");
	complete_extents(enum_node);
	end_statement("enum");

	return enum_node;
}

bool KXScriptParser::parse_function_signature(FunctionNode *p_function, SuiteNode *p_body, const String &p_type) {
	if (!check(Token::PARENTHESIS_CLOSE) && !is_at_end()) {
		bool default_used = false;
		do {
			if (check(Token::PARENTHESIS_CLOSE)) {
				// Allow for trailing comma.
				break;
			}

			bool is_rest = false;
			if (match(Token::PERIOD_PERIOD_PERIOD)) {
				is_rest = true;
			}

			ParameterNode *parameter = parse_parameter();
			if (parameter == nullptr) {
				break;
			}

			if (p_function->rest_parameter != nullptr) {
				push_error("Cannot have parameters after the rest parameter.");
				continue;
			}

			if (parameter->initializer != nullptr) {
				if (is_rest) {
					push_error("The rest parameter cannot have a default value.");
					continue;
				}
				default_used = true;
			} else {
				if (default_used && !is_rest) {
					push_error("Cannot have mandatory parameters after optional parameters.");
					continue;
				}
			}

			if (p_function->parameters_indices.has(parameter->identifier->name)) {
				push_error(vformat(R"(Parameter with name "%s" was already declared for this %s.)", parameter->identifier->name, p_type));
			} else if (is_rest) {
				p_function->rest_parameter = parameter;
				p_body->add_local(parameter, current_function);
			} else {
				p_function->parameters_indices[parameter->identifier->name] = p_function->parameters.size();
				p_function->parameters.push_back(parameter);
				p_body->add_local(parameter, current_function);
			}
		} while (match(Token::COMMA));
	}

	pop_multiline();
	consume(Token::PARENTHESIS_CLOSE, vformat(R"*(Expected closing ")" after %s parameters.)*", p_type));

	if (match(Token::ARROW)) {
		p_function->return_type = parse_type(true);
		if (p_function->return_type == nullptr) {
			push_error(R"(Expected return type or "void" after "->".)");
		}
	}

	if (!p_function->source_lambda && p_function->identifier != nullptr && p_function->identifier->name == static_constructor_name()) {
		if (!p_function->is_static) {
			push_error(R"(Static constructor must be declared static.)");
		}
		if (!p_function->parameters.is_empty() || p_function->is_vararg()) {
			push_error(R"(Static constructor cannot have parameters.)");
		}
		current_class->has_static_data = true;
	}

	if (p_type == "lambda") {
		return consume(Token::COLON, R"(Expected ":" after lambda declaration.)");
	}
	// The colon may not be present in the case of abstract functions.
	return match(Token::COLON);
}

KXScriptParser::FunctionNode *KXScriptParser::parse_function(bool p_is_static) {
	FunctionNode *function = alloc_node<FunctionNode>();
	function->is_static = p_is_static;

	if (!consume(Token::IDENTIFIER, R"(Expected function name after "func".)")) {
		complete_extents(function);
		return nullptr;
	}

	FunctionNode *previous_function = current_function;
	current_function = function;

	function->identifier = parse_identifier();

	SuiteNode *body = alloc_node<SuiteNode>();

	SuiteNode *previous_suite = current_suite;
	current_suite = body;

	push_multiline(true);
	consume(Token::PARENTHESIS_OPEN, R"(Expected opening "(" after function name.)");

	const bool has_body = parse_function_signature(function, body, "function");

	current_suite = previous_suite;

	if (has_body) {
		function->body = parse_suite("function declaration", body);
	} else {
		// A declaration without a written body.
		end_statement("bodyless function declaration");
		reset_extents(body, current);
		complete_extents(body);
		function->body = body;
	}

	current_function = previous_function;
	complete_extents(function);
	return function;
}

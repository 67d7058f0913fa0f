#include "kxscript_tree_printer.h"

using P = KXScriptParser;

namespace {

const char *binary_symbol(P::BinaryOpNode::OpType p_op) {
	static const char *const symbols[] = { "+", "-", "*", "/", "%", "**", "<<", ">>", "&", "|", "^", "and", "or", "in", "==", "!=", "<", "<=", ">", ">=" };
	return (p_op >= 0 && p_op < (int)std::size(symbols)) ? symbols[p_op] : "?";
}

const char *unary_symbol(P::UnaryOpNode::OpType p_op) {
	static const char *const symbols[] = { "+", "-", "~", "not " };
	return (p_op >= 0 && p_op < (int)std::size(symbols)) ? symbols[p_op] : "?";
}

const char *assignment_symbol(P::AssignmentNode::Operation p_op) {
	static const char *const symbols[] = { "=", "+=", "-=", "*=", "/=", "%=", "**=", "<<=", ">>=", "&=", "|=", "^=" };
	return (p_op >= 0 && p_op < (int)std::size(symbols)) ? symbols[p_op] : "?";
}

const char *node_kind(P::Node::Type p_type) {
	static const char *const kinds[] = { "None", "Annotation", "Array", "Assert", "Assignment", "Await", "BinaryOp", "Break", "Breakpoint", "Call", "Cast", "Class", "Constant", "Continue", "Dictionary", "Enum", "For", "Function", "GetNode", "Identifier", "If", "Lambda", "Literal", "Match", "MatchBranch", "Parameter", "Pass", "Pattern", "Preload", "Return", "Self", "Signal", "Subscript", "Suite", "TernaryOp", "Type", "TypeTest", "UnaryOp", "Variable", "While" };
	return (p_type >= 0 && p_type < (int)std::size(kinds)) ? kinds[p_type] : "?";
}

String literal_text(const Variant &p_value) {
	if (p_value.get_type() == Variant::STRING) {
		return "\"" + String(p_value) + "\"";
	}
	if (p_value.get_type() == Variant::NIL) {
		return "null";
	}
	return p_value.stringify();
}

String type_text(const P::TypeNode *p_type) {
	if (p_type == nullptr) {
		return "<none>";
	}
	if (p_type->type_chain.is_empty()) {
		return "void";
	}
	String text;
	for (uint32_t i = 0; i < p_type->type_chain.size(); i++) {
		if (i > 0) {
			text += ".";
		}
		text += p_type->type_chain[i] != nullptr ? String(p_type->type_chain[i]->name) : String("<null>");
	}
	if (!p_type->container_types.is_empty()) {
		text += "[";
		for (uint32_t i = 0; i < p_type->container_types.size(); i++) {
			if (i > 0) {
				text += ", ";
			}
			text += type_text(p_type->container_types[i]);
		}
		text += "]";
	}
	return text;
}

String name_of(const P::IdentifierNode *p_identifier) {
	return p_identifier != nullptr ? String(p_identifier->name) : String("<null>");
}

class Dumper {
	String out;

	void line(int p_indent, const P::Node *p_node, const String &p_text) {
		for (int i = 0; i < p_indent; i++) {
			out += "  ";
		}
		out += node_kind(p_node->type);
		out += vformat(" %d:%d-%d:%d", p_node->start_line, p_node->start_column, p_node->end_line, p_node->end_column);
		if (!p_text.is_empty()) {
			out += " " + p_text;
		}
		if (!p_node->annotations.is_empty()) {
			out += " @[";
			for (uint32_t i = 0; i < p_node->annotations.size(); i++) {
				out += (i > 0 ? ", " : "") + String(p_node->annotations[i]->name);
			}
			out += "]";
		}
		out += "\n";
	}

	void labelled(int p_indent, const char *p_label, const P::Node *p_node) {
		if (p_node == nullptr) {
			return;
		}
		for (int i = 0; i < p_indent; i++) {
			out += "  ";
		}
		out += String(p_label) + ":\n";
		node(p_indent + 1, p_node);
	}

	String suite_text(const P::SuiteNode *p_suite) {
		String text;
		if (p_suite->has_return) {
			text += " return";
		}
		if (p_suite->has_continue) {
			text += " continue";
		}
		if (p_suite->is_in_loop) {
			text += " loop";
		}
		if (!p_suite->locals.is_empty()) {
			text += " locals=[";
			for (uint32_t i = 0; i < p_suite->locals.size(); i++) {
				text += (i > 0 ? ", " : "") + String(p_suite->locals[i].name) + ":" + p_suite->locals[i].get_name();
			}
			text += "]";
		}
		return text.strip_edges();
	}

public:
	void node(int p_indent, const P::Node *p_node) {
		if (p_node == nullptr) {
			return;
		}
		switch (p_node->type) {
			case P::Node::CLASS: {
				const P::ClassNode *n = static_cast<const P::ClassNode *>(p_node);
				String text = vformat("name=%s fqcn=\"%s\"", n->identifier ? String(n->identifier->name) : String("<none>"), n->fqcn);
				if (n->extends_used) {
					text += " extends=";
					if (!n->extends_path.is_empty()) {
						text += "\"" + n->extends_path + "\"";
					}
					for (int i = 0; i < n->extends.size(); i++) {
						text += (i > 0 || !n->extends_path.is_empty() ? "." : "") + name_of(n->extends[i]);
					}
				}
				if (n->is_abstract) {
					text += " abstract";
				}
				if (n->has_static_data) {
					text += " static_data";
				}
				if (n->annotated_static_unload) {
					text += " static_unload";
				}
				if (!n->icon_path.is_empty()) {
					text += " icon=\"" + n->icon_path + "\"";
				}
				line(p_indent, p_node, text);
				for (const P::ClassNode::Member &member : n->members) {
					switch (member.type) {
						case P::ClassNode::Member::ENUM_VALUE:
							for (int i = 0; i <= p_indent; i++) {
								out += "  ";
							}
							out += vformat("EnumValue %s index=%d line=%d\n", name_of(member.enum_value.identifier), member.enum_value.index, member.enum_value.line);
							if (member.enum_value.value_expression != nullptr) {
								node(p_indent + 2, member.enum_value.value_expression);
							}
							break;
						case P::ClassNode::Member::GROUP:
							node(p_indent + 1, member.annotation);
							break;
						case P::ClassNode::Member::UNDEFINED:
							break;
						default:
							node(p_indent + 1, member.m_class);
							break;
					}
				}
			} break;
			case P::Node::CONSTANT:
			case P::Node::PARAMETER:
			case P::Node::VARIABLE: {
				const P::AssignableNode *n = static_cast<const P::AssignableNode *>(p_node);
				String text = name_of(n->identifier);
				if (n->type_specifier != nullptr) {
					text += ": " + type_text(n->type_specifier);
				}
				if (n->infer_type) {
					text += " :=";
				}
				if (p_node->type == P::Node::VARIABLE) {
					const P::VariableNode *v = static_cast<const P::VariableNode *>(p_node);
					static const char *const styles[] = { "", " inline", " setget" };
					text += styles[v->property_style];
					text += vformat(" assignments=%d", v->assignments);
					if (v->is_static) {
						text += " static";
					}
					if (v->property_style == P::VariableNode::STYLE_SETGET) {
						if (v->getter_pointer != nullptr) {
							text += " get=" + name_of(v->getter_pointer);
						}
						if (v->setter_pointer != nullptr) {
							text += " set=" + name_of(v->setter_pointer);
						}
					}
				}
				line(p_indent, p_node, text);
				if (n->type_specifier != nullptr) {
					node(p_indent + 1, n->type_specifier);
				}
				labelled(p_indent + 1, "initializer", n->initializer);
				if (p_node->type == P::Node::VARIABLE) {
					const P::VariableNode *v = static_cast<const P::VariableNode *>(p_node);
					if (v->property_style == P::VariableNode::STYLE_INLINE) {
						labelled(p_indent + 1, "getter", v->getter);
						labelled(p_indent + 1, "setter", v->setter);
					}
				}
			} break;
			case P::Node::FUNCTION: {
				const P::FunctionNode *n = static_cast<const P::FunctionNode *>(p_node);
				String text = n->identifier != nullptr ? name_of(n->identifier) : String("<anonymous>");
				if (n->is_static) {
					text += " static";
				}
				if (n->is_abstract) {
					text += " abstract";
				}
				if (n->is_coroutine) {
					text += " coroutine";
				}
				if (n->return_type != nullptr) {
					text += " -> " + type_text(n->return_type);
				}
				line(p_indent, p_node, text);
				for (const P::ParameterNode *parameter : n->parameters) {
					node(p_indent + 1, parameter);
				}
				labelled(p_indent + 1, "rest", n->rest_parameter);
				node(p_indent + 1, n->body);
			} break;
			case P::Node::SIGNAL: {
				const P::SignalNode *n = static_cast<const P::SignalNode *>(p_node);
				line(p_indent, p_node, name_of(n->identifier));
				for (const P::ParameterNode *parameter : n->parameters) {
					node(p_indent + 1, parameter);
				}
			} break;
			case P::Node::ENUM: {
				const P::EnumNode *n = static_cast<const P::EnumNode *>(p_node);
				String text = n->identifier != nullptr ? name_of(n->identifier) : String("<unnamed>");
				for (const P::EnumNode::Value &value : n->values) {
					text += vformat(" %s#%d", name_of(value.identifier), value.index);
				}
				line(p_indent, p_node, text);
				for (const P::EnumNode::Value &value : n->values) {
					node(p_indent + 1, value.value_expression);
				}
			} break;
			case P::Node::ANNOTATION: {
				const P::AnnotationNode *n = static_cast<const P::AnnotationNode *>(p_node);
				String text = n->name;
				for (const P::ExpressionNode *argument : n->arguments) {
					text += " " + kxscript_expression_text(argument);
				}
				line(p_indent, p_node, text);
			} break;
			case P::Node::SUITE: {
				const P::SuiteNode *n = static_cast<const P::SuiteNode *>(p_node);
				line(p_indent, p_node, suite_text(n));
				for (const P::Node *statement : n->statements) {
					node(p_indent + 1, statement);
				}
			} break;
			case P::Node::IF: {
				const P::IfNode *n = static_cast<const P::IfNode *>(p_node);
				line(p_indent, p_node, kxscript_expression_text(n->condition));
				node(p_indent + 1, n->true_block);
				labelled(p_indent + 1, "else", n->false_block);
			} break;
			case P::Node::FOR: {
				const P::ForNode *n = static_cast<const P::ForNode *>(p_node);
				String text = name_of(n->variable);
				if (n->type_specifier != nullptr) {
					text += ": " + type_text(n->type_specifier);
				}
				line(p_indent, p_node, text + " in " + kxscript_expression_text(n->list));
				node(p_indent + 1, n->loop);
			} break;
			case P::Node::WHILE: {
				const P::WhileNode *n = static_cast<const P::WhileNode *>(p_node);
				line(p_indent, p_node, kxscript_expression_text(n->condition));
				node(p_indent + 1, n->loop);
			} break;
			case P::Node::MATCH: {
				const P::MatchNode *n = static_cast<const P::MatchNode *>(p_node);
				line(p_indent, p_node, kxscript_expression_text(n->test));
				for (const P::MatchBranchNode *branch : n->branches) {
					node(p_indent + 1, branch);
				}
			} break;
			case P::Node::MATCH_BRANCH: {
				const P::MatchBranchNode *n = static_cast<const P::MatchBranchNode *>(p_node);
				line(p_indent, p_node, n->has_wildcard ? "wildcard" : "");
				for (const P::PatternNode *pattern : n->patterns) {
					node(p_indent + 1, pattern);
				}
				labelled(p_indent + 1, "when", n->guard_body);
				node(p_indent + 1, n->block);
			} break;
			case P::Node::PATTERN: {
				const P::PatternNode *n = static_cast<const P::PatternNode *>(p_node);
				static const char *const kinds[] = { "literal", "expression", "bind", "array", "dictionary", "rest", "wildcard" };
				String text = kinds[n->pattern_type];
				switch (n->pattern_type) {
					case P::PatternNode::PT_LITERAL:
					case P::PatternNode::PT_EXPRESSION:
						text += " " + kxscript_expression_text(n->expression);
						break;
					case P::PatternNode::PT_BIND:
						text += " " + name_of(n->bind);
						break;
					default:
						break;
				}
				if (n->rest_used) {
					text += " rest_used";
				}
				if (!n->binds.is_empty()) {
					text += " binds=[";
					bool first = true;
					for (const KeyValue<StringName, P::IdentifierNode *> &E : n->binds) {
						text += (first ? "" : ", ") + String(E.key);
						first = false;
					}
					text += "]";
				}
				line(p_indent, p_node, text);
				for (const P::PatternNode *element : n->array) {
					node(p_indent + 1, element);
				}
				for (const P::PatternNode::Pair &pair : n->dictionary) {
					for (int i = 0; i <= p_indent; i++) {
						out += "  ";
					}
					out += "key " + kxscript_expression_text(pair.key) + "\n";
					node(p_indent + 2, pair.value_pattern);
				}
			} break;
			case P::Node::RETURN: {
				const P::ReturnNode *n = static_cast<const P::ReturnNode *>(p_node);
				line(p_indent, p_node, n->return_value != nullptr ? kxscript_expression_text(n->return_value) : String());
				if (n->return_value != nullptr && n->return_value->type == P::Node::LAMBDA) {
					node(p_indent + 1, n->return_value);
				}
			} break;
			case P::Node::ASSERT: {
				const P::AssertNode *n = static_cast<const P::AssertNode *>(p_node);
				line(p_indent, p_node, kxscript_expression_text(n->condition) + (n->message != nullptr ? ", " + kxscript_expression_text(n->message) : String()));
			} break;
			case P::Node::TYPE:
				line(p_indent, p_node, type_text(static_cast<const P::TypeNode *>(p_node)));
				break;
			case P::Node::BREAK:
			case P::Node::CONTINUE:
			case P::Node::PASS:
			case P::Node::BREAKPOINT:
				line(p_indent, p_node, String());
				break;
			default:
				if (p_node->is_expression()) {
					expression(p_indent, static_cast<const P::ExpressionNode *>(p_node));
				} else {
					line(p_indent, p_node, "?");
				}
				break;
		}
	}

	// Expressions: the compact text on one line, then the nodes that carry
	// more than that text shows (lambda bodies, operator pairs).
	void expression(int p_indent, const P::ExpressionNode *p_expression) {
		String text = kxscript_expression_text(p_expression);
		switch (p_expression->type) {
			case P::Node::ASSIGNMENT: {
				const P::AssignmentNode *n = static_cast<const P::AssignmentNode *>(p_expression);
				text += vformat(" op=%d variant_op=%s", int(n->operation), n->variant_op == Variant::OP_MAX ? String("OP_MAX") : Variant::get_operator_name(n->variant_op));
			} break;
			case P::Node::IDENTIFIER: {
				const P::IdentifierNode *n = static_cast<const P::IdentifierNode *>(p_expression);
				if (n->source != P::IdentifierNode::SOURCE_NONE) {
					text += vformat(" source=%d", int(n->source));
				}
			} break;
			default:
				break;
		}
		line(p_indent, p_expression, text);
		walk_lambdas(p_indent + 1, p_expression);
	}

	// Every lambda below an expression, with its body.
	void walk_lambdas(int p_indent, const P::ExpressionNode *p_expression) {
		if (p_expression == nullptr) {
			return;
		}
		switch (p_expression->type) {
			case P::Node::LAMBDA:
				node(p_indent, static_cast<const P::LambdaNode *>(p_expression)->function);
				break;
			case P::Node::CALL: {
				const P::CallNode *n = static_cast<const P::CallNode *>(p_expression);
				walk_lambdas(p_indent, n->callee);
				for (const P::ExpressionNode *argument : n->arguments) {
					walk_lambdas(p_indent, argument);
				}
			} break;
			case P::Node::ARRAY:
				for (const P::ExpressionNode *element : static_cast<const P::ArrayNode *>(p_expression)->elements) {
					walk_lambdas(p_indent, element);
				}
				break;
			case P::Node::DICTIONARY:
				for (const P::DictionaryNode::Pair &pair : static_cast<const P::DictionaryNode *>(p_expression)->elements) {
					walk_lambdas(p_indent, pair.key);
					walk_lambdas(p_indent, pair.value);
				}
				break;
			case P::Node::ASSIGNMENT:
				walk_lambdas(p_indent, static_cast<const P::AssignmentNode *>(p_expression)->assigned_value);
				break;
			case P::Node::BINARY_OP:
				walk_lambdas(p_indent, static_cast<const P::BinaryOpNode *>(p_expression)->left_operand);
				walk_lambdas(p_indent, static_cast<const P::BinaryOpNode *>(p_expression)->right_operand);
				break;
			default:
				break;
		}
	}

	String take() { return out; }
};

} // namespace

String kxscript_expression_text(const P::ExpressionNode *p_expression) {
	if (p_expression == nullptr) {
		return "<null>";
	}
	switch (p_expression->type) {
		case P::Node::LITERAL:
			return literal_text(static_cast<const P::LiteralNode *>(p_expression)->value);
		case P::Node::IDENTIFIER:
			return static_cast<const P::IdentifierNode *>(p_expression)->name;
		case P::Node::SELF:
			return "self";
		case P::Node::BINARY_OP: {
			const P::BinaryOpNode *n = static_cast<const P::BinaryOpNode *>(p_expression);
			return vformat("(%s %s %s)", kxscript_expression_text(n->left_operand), binary_symbol(n->operation), kxscript_expression_text(n->right_operand));
		}
		case P::Node::UNARY_OP: {
			const P::UnaryOpNode *n = static_cast<const P::UnaryOpNode *>(p_expression);
			return vformat("(%s%s)", unary_symbol(n->operation), kxscript_expression_text(n->operand));
		}
		case P::Node::TERNARY_OP: {
			const P::TernaryOpNode *n = static_cast<const P::TernaryOpNode *>(p_expression);
			return vformat("(%s if %s else %s)", kxscript_expression_text(n->true_expr), kxscript_expression_text(n->condition), kxscript_expression_text(n->false_expr));
		}
		case P::Node::ASSIGNMENT: {
			const P::AssignmentNode *n = static_cast<const P::AssignmentNode *>(p_expression);
			return vformat("(%s %s %s)", kxscript_expression_text(n->assignee), assignment_symbol(n->operation), kxscript_expression_text(n->assigned_value));
		}
		case P::Node::CAST: {
			const P::CastNode *n = static_cast<const P::CastNode *>(p_expression);
			return vformat("(%s as %s)", kxscript_expression_text(n->operand), type_text(n->cast_type));
		}
		case P::Node::TYPE_TEST: {
			const P::TypeTestNode *n = static_cast<const P::TypeTestNode *>(p_expression);
			return vformat("(%s is %s)", kxscript_expression_text(n->operand), type_text(n->test_type));
		}
		case P::Node::AWAIT:
			return vformat("(await %s)", kxscript_expression_text(static_cast<const P::AwaitNode *>(p_expression)->to_await));
		case P::Node::CALL: {
			const P::CallNode *n = static_cast<const P::CallNode *>(p_expression);
			String text;
			if (n->is_super) {
				text = n->callee != nullptr ? "super." + kxscript_expression_text(n->callee) : "super";
				text += "<" + String(n->function_name) + ">";
			} else {
				text = kxscript_expression_text(n->callee);
			}
			text += "(";
			for (uint32_t i = 0; i < n->arguments.size(); i++) {
				text += (i > 0 ? ", " : "") + kxscript_expression_text(n->arguments[i]);
			}
			return text + ")";
		}
		case P::Node::SUBSCRIPT: {
			const P::SubscriptNode *n = static_cast<const P::SubscriptNode *>(p_expression);
			if (n->is_attribute) {
				return kxscript_expression_text(n->base) + "." + name_of(n->attribute);
			}
			return kxscript_expression_text(n->base) + "[" + kxscript_expression_text(n->index) + "]";
		}
		case P::Node::ARRAY: {
			const P::ArrayNode *n = static_cast<const P::ArrayNode *>(p_expression);
			String text = "[";
			for (uint32_t i = 0; i < n->elements.size(); i++) {
				text += (i > 0 ? ", " : "") + kxscript_expression_text(n->elements[i]);
			}
			return text + "]";
		}
		case P::Node::DICTIONARY: {
			const P::DictionaryNode *n = static_cast<const P::DictionaryNode *>(p_expression);
			String text = "{";
			for (uint32_t i = 0; i < n->elements.size(); i++) {
				const P::ExpressionNode *key = n->elements[i].key;
				String key_text = kxscript_expression_text(key);
				if (key != nullptr && key->is_constant && key->reduced_value.get_type() == Variant::STRING_NAME) {
					key_text = "&" + String(key->reduced_value);
				}
				text += (i > 0 ? ", " : "") + key_text + (n->style == P::DictionaryNode::KEY_EQUALS ? " = " : ": ") + kxscript_expression_text(n->elements[i].value);
			}
			return text + "}";
		}
		case P::Node::GET_NODE: {
			const P::GetNodeNode *n = static_cast<const P::GetNodeNode *>(p_expression);
			return (n->use_dollar ? "$" : "") + String("\"") + n->full_path + "\"";
		}
		case P::Node::PRELOAD:
			return vformat("preload(%s)", kxscript_expression_text(static_cast<const P::PreloadNode *>(p_expression)->path));
		case P::Node::LAMBDA: {
			const P::LambdaNode *n = static_cast<const P::LambdaNode *>(p_expression);
			String text = "func";
			if (n->function != nullptr) {
				if (n->function->identifier != nullptr) {
					text += " " + name_of(n->function->identifier);
				}
				text += "(";
				for (uint32_t i = 0; i < n->function->parameters.size(); i++) {
					text += (i > 0 ? ", " : "") + name_of(n->function->parameters[i]->identifier);
				}
				text += ")";
			}
			return text;
		}
		default:
			return "?";
	}
}

String kxscript_tree_dump(const P::Node *p_node) {
	Dumper dumper;
	dumper.node(0, p_node);
	return dumper.take();
}

String kxscript_error_text(const KXScriptParser &p_parser) {
	String text;
	for (const P::ParserError &error : p_parser.get_errors()) {
		text += vformat("%d:%d-%d:%d %s\n", error.line, error.column, error.end_line, error.end_column, error.message);
	}
	return text;
}

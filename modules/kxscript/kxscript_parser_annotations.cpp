// Script structure (the header: annotations, "class_name", "extends") and
// annotations: parsing, argument checks, pending annotations, the shared
// registry and the handlers that mark the tree.

#include "modules/kxscript/kxscript_parser.h"

#include "core/object/class_db.h"
#include "core/os/mutex.h"

#include <atomic>

namespace {
BinaryMutex registry_mutex;
std::atomic<bool> builtin_types_filled{ false };
} // namespace

void KXScriptParser::parse_program() {
	head = alloc_node<ClassNode>();
	head->start_line = 1;
	head->end_line = 1;
	head->fqcn = canonical_script_path(script_path);
	current_class = head;
	bool can_have_header = true;

	if (!is_at_end()) {
		// Leading annotations and string comments.
		bool left_on_annotation = false;
		while (true) {
			if (match(Token::ANNOTATION)) {
				AnnotationNode *annotation = parse_annotation(AnnotationInfo::SCRIPT | AnnotationInfo::CLASS_LEVEL | AnnotationInfo::STANDALONE);
				if (annotation != nullptr) {
					if (annotation->applies_to(AnnotationInfo::CLASS)) {
						// May still apply to the script's class, once its header is read.
						annotation_stack.push_back(annotation);
					} else if (annotation->applies_to(AnnotationInfo::SCRIPT)) {
						for (AnnotationNode *pending : annotation_stack) {
							head->annotations.push_back(pending);
						}
						annotation_stack.clear();
						if (annotation->name == SNAME("@tool") || annotation->name == SNAME("@icon") || annotation->name == SNAME("@static_unload")) {
							// Some annotations need to be resolved and applied in the parser.
							annotation->apply(this, head, head);
						}
						head->annotations.push_back(annotation);
					} else if (!annotation->applies_to(AnnotationInfo::STANDALONE)) {
						// The script has no header: it starts with the annotated member.
						annotation_stack.push_back(annotation);
						left_on_annotation = true;
						break;
					} else {
						handle_standalone_annotation(annotation, head);
						if (is_group_annotation(annotation)) {
							// The members start with this group.
							left_on_annotation = true;
							break;
						}
					}
				}
			} else if (!skip_string_comment()) {
				break;
			}
			if (is_at_end()) {
				break;
			}
		}

		if (!is_at_end()) {
			if (check(Token::EXTENDS) || check(Token::CLASS_NAME)) {
				reset_extents(head, current);
			}
			can_have_header = !left_on_annotation;
		}
	}

	while (can_have_header) {
		bool go_on = false;
		switch (current.type) {
			case Token::LITERAL:
				go_on = skip_string_comment();
				break;
			case Token::CLASS_NAME:
				for (AnnotationNode *pending : annotation_stack) {
					head->annotations.push_back(pending);
				}
				annotation_stack.clear();
				advance();
				if (head->identifier != nullptr) {
					push_error(R"("class_name" can only be used once.)");
				} else {
					parse_class_name();
				}
				go_on = true;
				break;
			case Token::EXTENDS:
				for (AnnotationNode *pending : annotation_stack) {
					head->annotations.push_back(pending);
				}
				annotation_stack.clear();
				advance();
				if (head->extends_used) {
					push_error(R"("extends" can only be used once.)");
				} else {
					parse_extends();
					end_statement("superclass");
				}
				go_on = true;
				break;
			case Token::TK_EOF:
				for (AnnotationNode *pending : annotation_stack) {
					head->annotations.push_back(pending);
				}
				annotation_stack.clear();
				go_on = false;
				break;
			default:
				go_on = false;
				break;
		}

		if (panic_mode) {
			synchronize();
		}
		if (!go_on) {
			break;
		}
	}

	for (AnnotationNode *annotation : head->annotations) {
		if (annotation->name == SNAME("@abstract")) {
			annotation->apply(this, head, nullptr);
		}
	}

	if (!parse_body) {
		return;
	}

	parse_class_body(true);

	head->end_line = current.end_line;
	head->end_column = current.end_column;
	complete_extents(head);

	if (!check(Token::TK_EOF)) {
		push_error("Expected end of file.");
	}

	clear_unused_annotations();
}

void KXScriptParser::parse_class_name() {
	if (consume(Token::IDENTIFIER, R"(Expected identifier for the global class name after "class_name".)")) {
		current_class->identifier = parse_identifier();
		current_class->fqcn = String(current_class->identifier->name);
	}

	if (script_path.begins_with("res://") && script_path.find("::") != -1) {
		push_error(R"("class_name" isn't allowed in built-in scripts.)");
	}

	if (match(Token::EXTENDS)) {
		// Allow extends on the same line.
		parse_extends();
		end_statement("superclass");
	} else {
		end_statement("class_name statement");
	}
}

void KXScriptParser::parse_extends() {
	current_class->extends_used = true;
	current_class->extends_start_line = previous.start_line;
	current_class->extends_start_column = previous.start_column;

	if (match(Token::LITERAL)) {
		if (previous.literal.get_type() != Variant::STRING) {
			push_error(vformat(R"(Only strings or identifiers can be used after "extends", found "%s" instead.)", Variant::get_type_name(previous.literal.get_type())));
		}
		current_class->extends_path = previous.literal;

		if (!match(Token::PERIOD)) {
			current_class->extends_end_line = previous.end_line;
			current_class->extends_end_column = previous.end_column;
			return;
		}
	}

	bool matched = consume(Token::IDENTIFIER, R"(Expected superclass name after "extends".)");
	while (matched) {
		current_class->extends.push_back(parse_identifier());
		if (!match(Token::PERIOD)) {
			break;
		}
		matched = consume(Token::IDENTIFIER, R"(Expected superclass name after ".".)");
	}

	current_class->extends_end_line = previous.end_line;
	current_class->extends_end_column = previous.end_column;
}

bool KXScriptParser::skip_string_comment() {
	if (!check(Token::LITERAL) || current.literal.get_type() != Variant::STRING) {
		return false;
	}
	advance();
	if (!match(Token::NEWLINE)) {
		push_error("Expected newline after comment string.");
	}
	return true;
}

KXScriptParser::AnnotationNode *KXScriptParser::parse_annotation(uint32_t p_valid_targets) {
	AnnotationNode *annotation = alloc_node<AnnotationNode>();

	annotation->name = token_identifier(previous);

	bool valid = true;

	AnnotationInfo *info = valid_annotations.getptr(annotation->name);
	if (info == nullptr) {
		if (annotation->name == SNAME("@deprecated")) {
			push_error(R"("@deprecated" annotation does not exist. Use "## @deprecated: Reason here." instead.)");
		} else if (annotation->name == SNAME("@experimental")) {
			push_error(R"("@experimental" annotation does not exist. Use "## @experimental: Reason here." instead.)");
		} else if (annotation->name == SNAME("@tutorial")) {
			push_error(R"("@tutorial" annotation does not exist. Use "## @tutorial(Title): https://example.com" instead.)");
		} else {
			push_error(vformat(R"(Unrecognized annotation: "%s".)", annotation->name));
		}
		valid = false;
	} else {
		annotation->info = info;
		if ((info->target_kind & p_valid_targets) == 0) {
			if (info->target_kind & AnnotationInfo::SCRIPT) {
				push_error(vformat(R"(Annotation "%s" must be at the top of the script, before "extends" and "class_name".)", annotation->name));
			} else {
				push_error(vformat(R"(Annotation "%s" is not allowed in this level.)", annotation->name));
			}
			valid = false;
		}
	}

	if (check(Token::PARENTHESIS_OPEN)) {
		push_multiline(true);
		advance();
		// Arguments are read even for an annotation already refused.
		do {
			if (check(Token::PARENTHESIS_CLOSE)) {
				// Allow for trailing comma.
				break;
			}

			ExpressionNode *argument = parse_expression(false);
			if (argument == nullptr) {
				push_error("Expected expression as the annotation argument.");
				valid = false;
			} else {
				annotation->arguments.push_back(argument);
			}
		} while (match(Token::COMMA) && !is_at_end());

		pop_multiline();
		consume(Token::PARENTHESIS_CLOSE, R"*(Expected ")" after annotation arguments.)*");
	}

	complete_extents(annotation);

	match(Token::NEWLINE); // Newline after annotation is optional.

	if (valid) {
		valid = validate_annotation_arguments(annotation);
	}

	return valid ? annotation : nullptr;
}

bool KXScriptParser::validate_annotation_arguments(AnnotationNode *p_annotation) {
	const AnnotationInfo *info = valid_annotations.getptr(p_annotation->name);
	ERR_FAIL_NULL_V_MSG(info, false, vformat(R"(Annotation "%s" not found to validate.)", p_annotation->name));

	const MethodInfo &method = info->info;
	const int declared = method.arguments.size();
	const int defaults = method.default_arguments.size();
	const int given = p_annotation->arguments.size();

	if (!(method.flags & METHOD_FLAG_VARARG) && given > declared) {
		push_error(vformat(R"(Annotation "%s" requires at most %d arguments, but %d were given.)", p_annotation->name, declared, given));
		return false;
	}

	if (given < declared - defaults) {
		push_error(vformat(R"(Annotation "%s" requires at least %d arguments, but %d were given.)", p_annotation->name, declared - defaults, given));
		return false;
	}

	// Some annotations need to be resolved and applied in the parser, before
	// any analysis: their arguments must be written as strings.
	if (p_annotation->name == SNAME("@icon") || p_annotation->name == SNAME("@warning_ignore_start") || p_annotation->name == SNAME("@warning_ignore_restore")) {
		for (uint32_t i = 0; i < p_annotation->arguments.size(); i++) {
			ExpressionNode *argument = p_annotation->arguments[i];

			if (argument->type != Node::LITERAL) {
				push_error(vformat(R"(Argument %d of annotation "%s" must be a string literal.)", i + 1, p_annotation->name), argument);
				return false;
			}

			Variant value = static_cast<LiteralNode *>(argument)->value;

			if (value.get_type() != Variant::STRING) {
				push_error(vformat(R"(Argument %d of annotation "%s" must be a string literal.)", i + 1, p_annotation->name), argument);
				return false;
			}

			p_annotation->resolved_arguments.push_back(value);
		}
	}

	return true;
}

void KXScriptParser::clear_unused_annotations() {
	for (const AnnotationNode *annotation : annotation_stack) {
		push_error(vformat(R"(Annotation "%s" does not precede a valid target, so it will have no effect.)", annotation->name), annotation);
	}

	annotation_stack.clear();
}

void KXScriptParser::add_group_member(ClassNode *p_class, AnnotationNode *p_annotation) {
	p_class->add_member_group(p_annotation);
}

bool KXScriptParser::is_group_annotation(const AnnotationNode *p_annotation) {
	return p_annotation->name == SNAME("@export_category") || p_annotation->name == SNAME("@export_group") || p_annotation->name == SNAME("@export_subgroup");
}

bool KXScriptParser::handle_standalone_annotation(AnnotationNode *p_annotation, ClassNode *p_group_class) {
	if (!p_annotation->applies_to(AnnotationInfo::STANDALONE)) {
		return false;
	}
	if (previous.type != Token::NEWLINE) {
		push_error(R"(Expected newline after a standalone annotation.)");
	}
	if (p_group_class != nullptr && is_group_annotation(p_annotation)) {
		add_group_member(p_group_class, p_annotation);
	} else if (p_annotation->name == SNAME("@warning_ignore_start") || p_annotation->name == SNAME("@warning_ignore_restore")) {
		p_annotation->apply(this, nullptr, nullptr);
	} else {
		push_error(R"(Unexpected standalone annotation.)");
	}
	return true;
}

// The registry.

bool KXScriptParser::register_annotation(const MethodInfo &p_info, uint32_t p_target_kinds, AnnotationInfo::AnnotationAction p_apply, const Vector<Variant> &p_default_arguments, bool p_is_vararg) {
	ERR_FAIL_COND_V_MSG(valid_annotations.has(p_info.name), false, vformat(R"(Annotation "%s" already registered.)", p_info.name));

	AnnotationInfo new_annotation;
	new_annotation.info = p_info;
	new_annotation.info.default_arguments = p_default_arguments;
	if (p_is_vararg) {
		new_annotation.info.flags |= METHOD_FLAG_VARARG;
	}
	new_annotation.apply = p_apply;
	new_annotation.target_kind = p_target_kinds;

	valid_annotations[p_info.name] = new_annotation;
	return true;
}

void KXScriptParser::register_all_annotations() {
	using AI = AnnotationInfo;
	using P = KXScriptParser;
	auto arg = [](Variant::Type p_type, const char *p_name) { return PropertyInfo(p_type, p_name); };

	// Script.
	register_annotation(MethodInfo("@tool"), AI::SCRIPT, &P::tool_annotation);
	register_annotation(MethodInfo("@icon", arg(Variant::STRING, "icon_path")), AI::SCRIPT, &P::icon_annotation);
	register_annotation(MethodInfo("@static_unload"), AI::SCRIPT, &P::static_unload_annotation);
	register_annotation(MethodInfo("@abstract"), AI::SCRIPT | AI::CLASS | AI::FUNCTION, &P::abstract_annotation);
	// Onready annotation.
	register_annotation(MethodInfo("@onready"), AI::VARIABLE, &P::onready_annotation);
	// Export annotations.
	register_annotation(MethodInfo("@export"), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_NONE, Variant::NIL>);
	register_annotation(MethodInfo("@export_enum", arg(Variant::STRING, "names")), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_ENUM, Variant::NIL>, Vector<Variant>(), true);
	register_annotation(MethodInfo("@export_file", arg(Variant::STRING, "filter")), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_FILE, Variant::STRING>, { "" }, true);
	register_annotation(MethodInfo("@export_file_path", arg(Variant::STRING, "filter")), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_FILE_PATH, Variant::STRING>, { "" }, true);
	register_annotation(MethodInfo("@export_dir"), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_DIR, Variant::STRING>);
	register_annotation(MethodInfo("@export_global_file", arg(Variant::STRING, "filter")), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_GLOBAL_FILE, Variant::STRING>, { "" }, true);
	register_annotation(MethodInfo("@export_global_dir"), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_GLOBAL_DIR, Variant::STRING>);
	register_annotation(MethodInfo("@export_multiline", arg(Variant::STRING, "hint")), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_MULTILINE_TEXT, Variant::STRING>, { "" }, true);
	register_annotation(MethodInfo("@export_placeholder", arg(Variant::STRING, "placeholder")), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_PLACEHOLDER_TEXT, Variant::STRING>);
	register_annotation(MethodInfo("@export_range", arg(Variant::FLOAT, "min"), arg(Variant::FLOAT, "max"), arg(Variant::FLOAT, "step"), arg(Variant::STRING, "extra_hints")), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_RANGE, Variant::FLOAT>, { 1.0, "" }, true);
	register_annotation(MethodInfo("@export_exp_easing", arg(Variant::STRING, "hints")), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_EXP_EASING, Variant::FLOAT>, { "" }, true);
	register_annotation(MethodInfo("@export_color_no_alpha"), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_COLOR_NO_ALPHA, Variant::COLOR>);
	register_annotation(MethodInfo("@export_node_path", arg(Variant::STRING, "type")), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_NODE_PATH_VALID_TYPES, Variant::NODE_PATH>, { "" }, true);
	register_annotation(MethodInfo("@export_flags", arg(Variant::STRING, "names")), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_FLAGS, Variant::INT>, Vector<Variant>(), true);
	register_annotation(MethodInfo("@export_flags_2d_render"), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_LAYERS_2D_RENDER, Variant::INT>);
	register_annotation(MethodInfo("@export_flags_2d_physics"), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_LAYERS_2D_PHYSICS, Variant::INT>);
	register_annotation(MethodInfo("@export_flags_2d_navigation"), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_LAYERS_2D_NAVIGATION, Variant::INT>);
	register_annotation(MethodInfo("@export_flags_3d_render"), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_LAYERS_3D_RENDER, Variant::INT>);
	register_annotation(MethodInfo("@export_flags_3d_physics"), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_LAYERS_3D_PHYSICS, Variant::INT>);
	register_annotation(MethodInfo("@export_flags_3d_navigation"), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_LAYERS_3D_NAVIGATION, Variant::INT>);
	register_annotation(MethodInfo("@export_flags_avoidance"), AI::VARIABLE, &P::export_annotations<PROPERTY_HINT_LAYERS_AVOIDANCE, Variant::INT>);
	register_annotation(MethodInfo("@export_storage"), AI::VARIABLE, &P::export_storage_annotation);
	register_annotation(MethodInfo("@export_custom",
								PropertyInfo(Variant::INT, "hint", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_CLASS_IS_ENUM, "PropertyHint"),
								arg(Variant::STRING, "hint_string"),
								PropertyInfo(Variant::INT, "usage", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_CLASS_IS_BITFIELD, "PropertyUsageFlags")),
			AI::VARIABLE, &P::export_custom_annotation, { int64_t(PROPERTY_USAGE_DEFAULT) });
	register_annotation(MethodInfo("@export_tool_button", arg(Variant::STRING, "text"), arg(Variant::STRING, "icon")), AI::VARIABLE, &P::export_tool_button_annotation, { "" });
	// Export grouping annotations.
	register_annotation(MethodInfo("@export_category", arg(Variant::STRING, "name")), AI::STANDALONE, &P::export_group_annotations<PROPERTY_USAGE_CATEGORY>);
	register_annotation(MethodInfo("@export_group", arg(Variant::STRING, "name"), arg(Variant::STRING, "prefix")), AI::STANDALONE, &P::export_group_annotations<PROPERTY_USAGE_GROUP>, { "" });
	register_annotation(MethodInfo("@export_subgroup", arg(Variant::STRING, "name"), arg(Variant::STRING, "prefix")), AI::STANDALONE, &P::export_group_annotations<PROPERTY_USAGE_SUBGROUP>, { "" });
	// Warning annotations.
	register_annotation(MethodInfo("@warning_ignore", arg(Variant::STRING, "warning")), AI::CLASS_LEVEL | AI::STATEMENT, &P::warning_ignore_annotation, Vector<Variant>(), true);
	register_annotation(MethodInfo("@warning_ignore_start", arg(Variant::STRING, "warning")), AI::STANDALONE, &P::warning_ignore_region_annotations, Vector<Variant>(), true);
	register_annotation(MethodInfo("@warning_ignore_restore", arg(Variant::STRING, "warning")), AI::STANDALONE, &P::warning_ignore_region_annotations, Vector<Variant>(), true);
	// Networking.
	register_annotation(MethodInfo("@rpc", arg(Variant::STRING, "mode"), arg(Variant::STRING, "sync"), arg(Variant::STRING, "transfer_mode"), arg(Variant::INT, "transfer_channel")), AI::FUNCTION, &P::rpc_annotation, { "authority", "call_remote", "reliable", 0 });
}

void KXScriptParser::ensure_annotations_registered() {
	MutexLock lock(registry_mutex);
	if (valid_annotations.is_empty()) {
		register_all_annotations();
	}
}

Variant::Type KXScriptParser::builtin_type_from_name(const StringName &p_name) {
	if (!builtin_types_filled.load(std::memory_order_acquire)) {
		MutexLock lock(registry_mutex);
		if (!builtin_types_filled.load(std::memory_order_acquire)) {
			for (int i = 1; i < Variant::VARIANT_MAX; i++) {
				if (i == Variant::OBJECT) {
					continue;
				}
				builtin_types[Variant::get_type_name((Variant::Type)i)] = (Variant::Type)i;
			}
			builtin_types_filled.store(true, std::memory_order_release);
		}
	}
	const Variant::Type *type = builtin_types.getptr(p_name);
	return type != nullptr ? *type : Variant::VARIANT_MAX;
}

void KXScriptParser::cleanup() {
	MutexLock lock(registry_mutex);
	valid_annotations.clear();
	builtin_types.clear();
	builtin_types_filled.store(false, std::memory_order_release);
}

// Handlers.

bool KXScriptParser::tool_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	_is_tool = true;
	return true;
}

bool KXScriptParser::icon_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_NULL_V(p_target, false);
	ERR_FAIL_COND_V_MSG(p_target->type != Node::CLASS, false, R"("@icon" annotation can only be applied to classes.)");
	ERR_FAIL_COND_V(p_annotation->resolved_arguments.is_empty(), false);

	ClassNode *class_node = static_cast<ClassNode *>(p_target);
	String path = p_annotation->resolved_arguments[0];

	class_node->icon_path = path;

	if (path.is_empty() || path.is_absolute_path()) {
		class_node->simplified_icon_path = path.simplify_path();
	} else {
		// Relative to the script's directory.
		class_node->simplified_icon_path = script_path.get_base_dir().path_join(path).simplify_path();
	}

	return true;
}

bool KXScriptParser::static_unload_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_NULL_V(p_target, false);
	ERR_FAIL_COND_V_MSG(p_target->type != Node::CLASS, false, vformat(R"("%s" annotation can only be applied to classes.)", p_annotation->name));
	ClassNode *class_to_apply = static_cast<ClassNode *>(p_target);
	if (class_to_apply->annotated_static_unload) {
		push_error(vformat(R"("%s" annotation can only be used once per script.)", p_annotation->name), p_annotation);
		return false;
	}
	class_to_apply->annotated_static_unload = true;
	return true;
}

bool KXScriptParser::abstract_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_NULL_V(p_target, false);
	// The target is either a class or a function.
	if (p_target->type == Node::FUNCTION) {
		FunctionNode *function_node = static_cast<FunctionNode *>(p_target);
		if (function_node->is_static) {
			push_error(R"("@abstract" annotation cannot be applied to static functions.)", p_annotation);
			return false;
		}
		if (function_node->is_abstract) {
			push_error(R"("@abstract" annotation can only be used once per function.)", p_annotation);
			return false;
		}
		function_node->is_abstract = true;
		return true;
	}
	if (p_target->type == Node::CLASS) {
		ClassNode *class_node = static_cast<ClassNode *>(p_target);
		if (class_node->is_abstract) {
			push_error(R"("@abstract" annotation can only be used once per class.)", p_annotation);
			return false;
		}
		class_node->is_abstract = true;
		return true;
	}
	ERR_FAIL_V_MSG(false, R"("@abstract" annotation can only be applied to classes and functions.)");
}

bool KXScriptParser::onready_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_NULL_V(p_target, false);
	ERR_FAIL_COND_V_MSG(p_target->type != Node::VARIABLE, false, R"("@onready" annotation can only be applied to class variables.)");

	if (current_class != nullptr && !ClassDB::is_parent_class(current_class->datatype.native_type, SNAME("Node"))) {
		push_error(R"("@onready" can only be used in classes that inherit "Node".)", p_annotation);
		return false;
	}

	VariableNode *variable = static_cast<VariableNode *>(p_target);
	if (variable->is_static) {
		push_error(R"("@onready" annotation cannot be applied to a static variable.)", p_annotation);
		return false;
	}
	if (variable->onready) {
		push_error(R"("@onready" annotation can only be used once per variable.)", p_annotation);
		return false;
	}
	variable->onready = true;
	if (current_class != nullptr) {
		current_class->onready_used = true;
	}
	return true;
}

// Accepted, with no effect: there are no script warnings and tool buttons
// belong to the editor.

bool KXScriptParser::export_tool_button_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	return true;
}

bool KXScriptParser::warning_ignore_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	return true;
}

bool KXScriptParser::warning_ignore_region_annotations(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	return true;
}

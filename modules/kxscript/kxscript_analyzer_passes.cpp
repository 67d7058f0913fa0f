// Class interface and body passes: every member of a class typed, then every
// function, accessor and lambda body walked, named getters and setters
// checked and the abstract-method rules applied. Each pass runs once per
// class; classes of other scripts are passed to their own analyzers.

#include "modules/kxscript/kxscript_analyzer.h"

#include "core/reporting/error_list.h"
#include "modules/kxscript/kxscript_cache.h"

using DataType = KXScriptParser::DataType;
using Member = KXScriptParser::ClassNode::Member;

// The class's name, or the file name of its script for the unnamed class.
static String class_display_name(const KXScriptParser::ClassNode *p_class) {
	if (p_class->identifier != nullptr) {
		return p_class->identifier->name;
	}
	return p_class->fqcn.get_file();
}

bool KXScriptAnalyzer::has_function(const ClassNode *p_class, const StringName &p_name) {
	const int *index = p_class->members_indices.getptr(p_name);
	return index != nullptr && p_class->members[*index].type == Member::FUNCTION;
}

bool KXScriptAnalyzer::class_pass_done_elsewhere(ClassNode *p_class, const Node *&r_source, const char *p_context, bool p_already_done, ClassPass p_pass) {
	const bool own_class = parser->owns_class(p_class);
	if (r_source == nullptr && own_class) {
		r_source = p_class;
	}
	Ref<KXScriptParserRef> external = get_external_parser_for_class(p_class, nullptr, p_context, r_source);
	if (p_already_done) {
		return true;
	}
	if (own_class) {
		return false;
	}
	if (external.is_null()) {
		return true;
	}
	const Error error = external->raise_status(KXScriptParserRef::PARSED);
	if (error != OK) {
		push_error(vformat(R"(Could not parse script "%s": %s.)", p_class->datatype.script_path, error_name(error)), r_source);
		return true;
	}
	KXScriptParser *other_parser = external->get_parser();
	const uint32_t error_count = other_parser->errors.size();
	(external->get_analyzer()->*p_pass)(p_class, nullptr);
	if (other_parser->errors.size() > error_count) {
		push_error(vformat(R"(Could not resolve class "%s".)", p_class->fqcn), r_source);
	}
	return true;
}

void KXScriptAnalyzer::resolve_class_interface(ClassNode *p_class, const Node *p_source) {
	if (class_pass_done_elsewhere(p_class, p_source, "Trying to resolve class interface", p_class->resolved_interface, &KXScriptAnalyzer::resolve_class_interface)) {
		return;
	}

	p_class->resolved_interface = true;
	if (resolve_class_inheritance(p_class) != OK) {
		return;
	}
	if (p_class->base_type.kind == DataType::CLASS && p_class->base_type.class_type != nullptr) {
		resolve_class_interface(p_class->base_type.class_type, p_class);
	}
	// The member count is read on every step.
	for (int i = 0; i < (int)p_class->members.size(); i++) {
		resolve_class_member(p_class, i);
	}
}

// The type a named getter gives: its declared return type when it has one,
// with an inferred type standing for Variant.
static DataType getter_return_type(const KXScriptParser::FunctionNode *p_getter) {
	DataType result = p_getter->datatype;
	if (p_getter->return_type != nullptr) {
		result = p_getter->return_type->datatype;
		result.is_meta_type = false;
	}
	if (result.is_set() && result.type_source == DataType::INFERRED) {
		result = DataType::get_variant_type();
	}
	return result;
}

void KXScriptAnalyzer::check_named_accessors(ClassNode *p_class, KXScriptParser::VariableNode *p_variable) {
	bool getter_valid = false;
	const FunctionNode *getter = nullptr;
	if (p_variable->getter_pointer != nullptr) {
		const StringName getter_name = p_variable->getter_pointer->name;
		if (!has_function(p_class, getter_name)) {
			push_error(vformat(R"(Getter "%s" not found.)", getter_name), p_variable);
		} else {
			getter = p_class->get_member(getter_name).function;
			const DataType return_type = getter_return_type(getter);
			if (!getter->parameters.is_empty() || return_type.has_no_type()) {
				push_error(vformat(R"(Function "%s" cannot be used as getter because of its signature.)", getter_name), p_variable);
			} else if (check_type_compatibility(p_variable->datatype, return_type, true)) {
				getter_valid = true;
			} else {
				push_error(vformat(R"(Function with return type "%s" cannot be used as getter for a property of type "%s".)", return_type.to_string(), p_variable->datatype.to_string()), p_variable);
			}
		}
	}

	if (p_variable->setter_pointer == nullptr) {
		return;
	}
	const StringName setter_name = p_variable->setter_pointer->name;
	if (!has_function(p_class, setter_name)) {
		push_error(vformat(R"(Setter "%s" not found.)", setter_name), p_variable);
		return;
	}
	const FunctionNode *setter = p_class->get_member(setter_name).function;
	if (setter->parameters.size() != 1) {
		push_error(vformat(R"(Function "%s" cannot be used as setter because of its signature.)", setter_name), p_variable);
		return;
	}
	const DataType parameter_type = setter->parameters[0]->datatype;
	if (!check_type_compatibility(p_variable->datatype, parameter_type, true)) {
		push_error(vformat(R"(Function with argument type "%s" cannot be used as setter for a property of type "%s".)", parameter_type.to_string(), p_variable->datatype.to_string()), p_variable);
		return;
	}
	if (getter_valid && p_variable->datatype.is_variant()) {
		DataType getter_type = getter->datatype;
		if (getter_type.is_set() && getter_type.type_source == DataType::INFERRED) {
			getter_type = DataType::get_variant_type();
		}
		if (!check_type_compatibility(getter_type, parameter_type, true)) {
			const String getter_text = getter->datatype.is_hard_type() ? getter_type.to_string() : String("Variant");
			push_error(vformat(R"(Getter with type "%s" cannot be used along with setter of type "%s".)", getter_text, parameter_type.to_string()), p_variable);
		}
	}
}

void KXScriptAnalyzer::check_abstract_methods(ClassNode *p_class) {
	HashSet<StringName> implemented;
	ClassNode *visited = p_class;
	while (visited != nullptr) {
		for (const Member &member : visited->members) {
			if (member.type != Member::FUNCTION) {
				continue;
			}
			const StringName name = member.function->identifier->name;
			if (!member.function->is_abstract) {
				implemented.insert(name);
				continue;
			}
			if (visited == p_class) {
				push_error(vformat(R"(Class "%s" is not abstract but contains abstract methods. Mark the class as "@abstract" or remove "@abstract" from all methods in this class.)", class_display_name(p_class)), p_class);
				break;
			}
			if (!implemented.has(name)) {
				push_error(vformat("Class \"%s\" must implement \"%s.%s()\" and other inherited abstract methods or be marked as \"@abstract\".", class_display_name(p_class), class_display_name(visited), name), p_class);
				break;
			}
		}

		// The next class, while it is abstract.
		ClassNode *next = nullptr;
		const DataType &base = visited->base_type;
		if (base.kind == DataType::SCRIPT) {
			Ref<KXScriptParserRef> base_parser_ref = dependency_parser_ref(base.script_path);
			ERR_BREAK(base_parser_ref.is_null());
			next = base_parser_ref->get_parser()->get_tree();
		} else if (base.kind == DataType::CLASS) {
			next = base.class_type;
		}
		if (next == nullptr || !next->is_abstract) {
			break;
		}
		visited = next;
	}
}

void KXScriptAnalyzer::resolve_class_body(ClassNode *p_class, const Node *p_source) {
	if (class_pass_done_elsewhere(p_class, p_source, "Trying to resolve class body", p_class->resolved_body, &KXScriptAnalyzer::resolve_class_body)) {
		return;
	}

	p_class->resolved_body = true;
	ClassNode *previous_class = parser->current_class;
	parser->current_class = p_class;

	resolve_class_interface(p_class, p_source);
	if (p_class->base_type.kind == DataType::CLASS && p_class->base_type.class_type != nullptr) {
		resolve_class_body(p_class->base_type.class_type, p_class);
	}

	for (uint32_t i = 0; i < p_class->members.size(); i++) {
		Member &member = p_class->members[i];
		if (member.type == Member::GROUP) {
			resolve_annotation(member.annotation);
			member.annotation->apply(parser, nullptr, p_class);
		} else if (member.type == Member::VARIABLE && member.variable->property_style == KXScriptParser::VariableNode::STYLE_INLINE) {
			// Inline accessors take the variable's written type and its data type.
			KXScriptParser::VariableNode *variable = member.variable;
			if (variable->getter != nullptr) {
				variable->getter->return_type = variable->type_specifier;
				variable->getter->datatype = member.get_datatype();
				resolve_function_body(variable->getter);
			}
			if (variable->setter != nullptr) {
				ERR_CONTINUE(member.variable->setter->parameters.is_empty());
				variable->setter->parameters[0]->type_specifier = variable->type_specifier;
				variable->setter->parameters[0]->datatype = member.get_datatype();
				resolve_function_body(variable->setter);
			}
		} else if (member.type == Member::FUNCTION) {
			for (AnnotationNode *annotation : member.function->annotations) {
				resolve_annotation(annotation);
				annotation->apply(parser, member.function, p_class);
			}
			resolve_function_body(member.function);
		}
	}

	for (const Member &member : p_class->members) {
		if (member.type == Member::VARIABLE && member.variable->property_style == KXScriptParser::VariableNode::STYLE_SETGET) {
			check_named_accessors(p_class, member.variable);
		}
	}

	if (!pending_lambda_bodies.is_empty()) {
		ERR_PRINT("KXScript bug (please report): Not all pending lambda bodies were resolved in time.");
		resolve_pending_lambda_bodies();
	}

	if (!p_class->is_abstract) {
		check_abstract_methods(p_class);
	}

	parser->current_class = previous_class;
}

Error KXScriptAnalyzer::resolve_class_inheritance_tree(ClassNode *p_class) {
	Error error = resolve_class_inheritance(p_class);
	if (error != OK) {
		return error;
	}
	for (const Member &member : p_class->members) {
		if (member.type != Member::CLASS) {
			continue;
		}
		const Error inner_error = resolve_class_inheritance_tree(member.m_class);
		if (error == OK) {
			error = inner_error;
		}
	}
	return error;
}

void KXScriptAnalyzer::resolve_class_interface_tree(ClassNode *p_class) {
	resolve_class_interface(p_class);
	for (const Member &member : p_class->members) {
		if (member.type == Member::CLASS) {
			resolve_class_interface_tree(member.m_class);
		}
	}
}

void KXScriptAnalyzer::resolve_class_body_tree(ClassNode *p_class) {
	resolve_class_body(p_class);
	for (const Member &member : p_class->members) {
		if (member.type == Member::CLASS) {
			resolve_class_body_tree(member.m_class);
		}
	}
}

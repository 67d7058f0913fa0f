// Class member resolution: gives one member of a class its data type, once,
// with the resolving marker catching cyclic references. Members of classes
// of other scripts are resolved by those scripts' own analyzers.

#include "modules/kxscript/kxscript_analyzer.h"

#include "core/reporting/error_list.h"
#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"

using DataType = KXScriptParser::DataType;
using Member = KXScriptParser::ClassNode::Member;

static DataType resolving_marker() {
	DataType marker;
	marker.kind = DataType::RESOLVING;
	return marker;
}

// The name a member goes by in messages.
static String member_display_name(const Member &p_member) {
	switch (p_member.type) {
		case Member::UNDEFINED:
			return "<undefined member>";
		case Member::GROUP:
			return p_member.annotation->export_info.name;
		case Member::ENUM_VALUE:
			return p_member.enum_value.identifier->name;
		case Member::CLASS:
			return p_member.m_class->identifier != nullptr ? String(p_member.m_class->identifier->name) : String();
		case Member::CONSTANT:
			return p_member.constant->identifier->name;
		case Member::FUNCTION:
			return p_member.function->identifier->name;
		case Member::SIGNAL:
			return p_member.signal->identifier->name;
		case Member::VARIABLE:
			return p_member.variable->identifier->name;
		case Member::ENUM:
			return p_member.m_enum->identifier != nullptr ? String(p_member.m_enum->identifier->name) : String();
		default:
			return String();
	}
}

// The node errors about a member are reported at.
static const KXScriptParser::Node *member_source_node(const Member &p_member) {
	switch (p_member.type) {
		case Member::UNDEFINED:
			return nullptr;
		case Member::CLASS:
			return p_member.m_class;
		case Member::CONSTANT:
			return p_member.constant;
		case Member::FUNCTION:
			return p_member.function;
		case Member::SIGNAL:
			return p_member.signal;
		case Member::VARIABLE:
			return p_member.variable;
		case Member::ENUM:
			return p_member.m_enum;
		case Member::ENUM_VALUE:
			return p_member.enum_value.identifier;
		case Member::GROUP:
			return p_member.annotation;
		default:
			ERR_FAIL_V_MSG(nullptr, "Reaching unhandled type.");
	}
}

// A written enum value: its folded integer, or an error at the expression.
void KXScriptAnalyzer::reduce_enum_value_expression(KXScriptParser::EnumNode::Value &r_value) {
	reduce_expression(r_value.value_expression);
	if (!r_value.value_expression->is_constant) {
		push_error("Enum values must be constant.", r_value.value_expression);
	} else if (r_value.value_expression->reduced_value.get_type() != Variant::INT) {
		push_error("Enum values must be integers.", r_value.value_expression);
	} else {
		r_value.value = r_value.value_expression->reduced_value;
		r_value.resolved = true;
	}
}

void KXScriptAnalyzer::resolve_enum_member(ClassNode *p_class, EnumNode *p_enum) {
	check_member_name_against_parents(p_class, p_enum->identifier->name, p_enum);
	p_enum->datatype = resolving_marker();

	DataType enum_type = enum_type_from_names(p_enum->identifier->name, p_class->fqcn, true);
	enum_type.class_type = p_class;
	enum_type.script_path = parser->get_script_path();

	EnumNode *previous_enum = enum_being_resolved;
	enum_being_resolved = p_enum;
	Dictionary dictionary;
	for (uint32_t i = 0; i < p_enum->values.size(); i++) {
		KXScriptParser::EnumNode::Value &value = p_enum->values[i];
		if (value.value_expression != nullptr) {
			reduce_enum_value_expression(value);
		} else {
			value.value = i == 0 ? 0 : p_enum->values[i - 1].value + 1;
			value.resolved = true;
		}
		enum_type.enum_values[value.identifier->name] = value.value;
		dictionary[String(value.identifier->name)] = value.value;
	}
	enum_being_resolved = previous_enum;

	dictionary.make_read_only();
	p_enum->datatype = enum_type;
	p_enum->dictionary = dictionary;
	for (AnnotationNode *annotation : p_enum->annotations) {
		resolve_annotation(annotation);
		annotation->apply(parser, p_enum, p_class);
	}
}

// The member index of the value before this one in its unnamed enum, or -1.
static int previous_enum_value_index(const KXScriptParser::ClassNode *p_class, const KXScriptParser::EnumNode::Value &p_value) {
	if (p_value.index <= 0 || p_value.parent_enum == nullptr) {
		return -1;
	}
	const KXScriptParser::EnumNode::Value &previous = p_value.parent_enum->values[p_value.index - 1];
	const int *index = p_class->members_indices.getptr(previous.identifier->name);
	if (index == nullptr || p_class->members[*index].type != Member::ENUM_VALUE) {
		return -1;
	}
	return *index;
}

void KXScriptAnalyzer::resolve_enum_value_member(ClassNode *p_class, Member &p_member) {
	KXScriptParser::EnumNode::Value &value = p_member.enum_value;
	value.identifier->datatype = resolving_marker();

	if (value.value_expression != nullptr) {
		check_member_name_against_parents(p_class, value.identifier->name, value.value_expression);
		EnumNode *previous_enum = enum_being_resolved;
		enum_being_resolved = value.parent_enum;
		reduce_enum_value_expression(value);
		enum_being_resolved = previous_enum;
	} else {
		check_member_name_against_parents(p_class, value.identifier->name, value.parent_enum);
		if (value.index > 0) {
			// Each implicit value needs its predecessor first. Resolve the chain of
			// unresolved implicit predecessors from its start, so a long unnamed
			// enum resolved from its end never nests one resolution per value.
			LocalVector<int> chain;
			for (int previous = previous_enum_value_index(p_class, value); previous != -1; previous = previous_enum_value_index(p_class, p_class->members[previous].enum_value)) {
				const KXScriptParser::EnumNode::Value &previous_value = p_class->members[previous].enum_value;
				if (previous_value.identifier->datatype.kind != DataType::UNRESOLVED || previous_value.value_expression != nullptr) {
					break;
				}
				chain.push_back(previous);
			}
			for (int i = int(chain.size()) - 1; i >= 0; i--) {
				resolve_class_member(p_class, chain[i], value.identifier);
			}
			const int previous = previous_enum_value_index(p_class, value);
			if (previous != -1) {
				resolve_class_member(p_class, previous, value.identifier);
			}
			value.value = value.parent_enum->values[value.index - 1].value + 1;
		} else {
			value.value = 0;
		}
		value.resolved = true;
	}

	value.parent_enum->values[value.index] = value;
	DataType value_type = enum_type_from_names("<anonymous enum>", p_class->fqcn, false);
	value_type.class_type = p_class;
	value_type.script_path = parser->get_script_path();
	value.identifier->datatype = value_type;
}

void KXScriptAnalyzer::resolve_signal_member(ClassNode *p_class, KXScriptParser::SignalNode *p_signal) {
	check_member_name_against_parents(p_class, p_signal->identifier->name, p_signal);
	p_signal->datatype = resolving_marker();

	MethodInfo info;
	info.name = p_signal->identifier->name;
	for (KXScriptParser::ParameterNode *parameter : p_signal->parameters) {
		const DataType parameter_type = value_type_from_meta_type(resolve_datatype(parameter->type_specifier));
		parameter->datatype = parameter_type;
		info.arguments.push_back(parameter_type.to_property_info(parameter->identifier->name));
	}
	p_signal->datatype = make_signal_type(info);
	p_signal->method_info = info;
	for (AnnotationNode *annotation : p_signal->annotations) {
		resolve_annotation(annotation);
		annotation->apply(parser, p_signal, p_class);
	}
}

void KXScriptAnalyzer::resolve_own_class_member(ClassNode *p_class, Member &p_member, const Node *p_source) {
	switch (p_member.type) {
		case Member::UNDEFINED:
			ERR_PRINT("Trying to resolve undefined member.");
			break;
		case Member::CLASS: {
			ClassNode *inner = p_member.m_class;
			check_member_name_against_parents(p_class, inner->identifier->name, inner);
			if (inner->base_type.kind != DataType::RESOLVING) {
				resolve_class_inheritance(inner, p_source);
			}
		} break;
		case Member::CONSTANT: {
			KXScriptParser::ConstantNode *constant = p_member.constant;
			check_member_name_against_parents(p_class, constant->identifier->name, constant);
			constant->datatype = resolving_marker();
			resolve_assignable(constant, "constant");
			for (AnnotationNode *annotation : constant->annotations) {
				resolve_annotation(annotation);
				annotation->apply(parser, constant, p_class);
			}
		} break;
		case Member::FUNCTION: {
			FunctionNode *function = p_member.function;
			for (AnnotationNode *annotation : function->annotations) {
				resolve_annotation(annotation);
				annotation->apply(parser, function, p_class);
			}
			resolve_function_signature(function, p_source, false);
		} break;
		case Member::SIGNAL:
			resolve_signal_member(p_class, p_member.signal);
			break;
		case Member::VARIABLE: {
			KXScriptParser::VariableNode *variable = p_member.variable;
			const bool previous_static_context = in_static_context;
			in_static_context = variable->is_static;
			check_member_name_against_parents(p_class, variable->identifier->name, variable);
			variable->datatype = resolving_marker();
			resolve_assignable(variable, "variable");
			resolve_pending_lambda_bodies();
			for (AnnotationNode *annotation : variable->annotations) {
				if (annotation->name == SNAME("@warning_ignore")) {
					continue;
				}
				resolve_annotation(annotation);
				annotation->apply(parser, variable, p_class);
			}
			in_static_context = previous_static_context;
		} break;
		case Member::ENUM:
			resolve_enum_member(p_class, p_member.m_enum);
			break;
		case Member::ENUM_VALUE:
			resolve_enum_value_member(p_class, p_member);
			break;
		case Member::GROUP:
			// The group's annotation belongs to the body pass.
			break;
	}
}

void KXScriptAnalyzer::resolve_class_member(ClassNode *p_class, int p_index, const Node *p_source) {
	ERR_FAIL_INDEX(p_index, (int)p_class->members.size());

	const bool own_class = parser->owns_class(p_class);
	if (p_source == nullptr && own_class) {
		p_source = member_source_node(p_class->members[p_index]);
	}
	Ref<KXScriptParserRef> external = get_external_parser_for_class(p_class, nullptr, "Trying to resolve class member", p_source);

	const String member_name = member_display_name(p_class->members[p_index]);
	const DataType member_type = p_class->members[p_index].get_datatype();
	if (member_type.kind == DataType::RESOLVING) {
		push_error(vformat(R"(Could not resolve member "%s": Cyclic reference.)", member_name), p_source);
	} else if (member_type.kind == DataType::UNRESOLVED && (p_class->base_type.kind == DataType::RESOLVING || resolve_class_inheritance(p_class) == OK)) {
		if (own_class) {
			ClassNode *previous_class = parser->current_class;
			parser->current_class = p_class;
			resolve_own_class_member(p_class, p_class->members[p_index], p_source);
			parser->current_class = previous_class;
		} else if (external.is_valid()) {
			const Error error = external->raise_status(KXScriptParserRef::PARSED);
			if (error != OK) {
				push_error(vformat(R"(Could not parse script "%s": %s (While resolving external class member "%s").)", p_class->datatype.script_path, error_name(error), member_name), p_source);
			} else {
				KXScriptParser *other_parser = external->get_parser();
				const uint32_t error_count = other_parser->errors.size();
				external->get_analyzer()->resolve_class_member(p_class, p_index);
				if (other_parser->errors.size() > error_count) {
					push_error(vformat(R"(Could not resolve external class member "%s".)", member_name), p_source);
				}
			}
		}
	}

	// Cache the scripts of the classes the member's type names as dependencies.
	const DataType resolved_type = p_class->members[p_index].get_datatype();
	get_external_parser_for_class(resolved_type.class_type, p_class, "Trying to resolve datatype of class member", p_source);
	for (const DataType &element_type : resolved_type.container_element_types) {
		get_external_parser_for_class(element_type.class_type, p_class, "Trying to resolve datatype of class member", p_source);
	}
}

void KXScriptAnalyzer::reduce_identifier_from_base_set_class(IdentifierNode *p_identifier, DataType p_identifier_datatype) {
	ERR_FAIL_NULL(p_identifier);
	p_identifier->datatype = p_identifier_datatype;

	Error error = OK;
	Ref<KXScript> script = get_shallow_script_for_path(p_identifier_datatype.script_path, error);
	if (error != OK) {
		push_error(vformat(R"(Error while getting cache for script "%s".)", p_identifier_datatype.script_path), p_identifier);
		return;
	}
	KXScript *found = nullptr;
	if (script.is_valid() && p_identifier_datatype.class_type != nullptr) {
		found = script->find_class(p_identifier_datatype.class_type->fqcn);
	}
	p_identifier->reduced_value = Variant(static_cast<const Object *>(found));
	p_identifier->is_constant = true;
}

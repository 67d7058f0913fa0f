// Identifier resolution: what a bare name means (a value of the enum being
// declared, a local, a member of a visible class, a native member, a global
// name), and the member lookup of a name against an explicit base type.

#include "modules/kxscript/kxscript_analyzer.h"

#include "core/config/project_settings.h"
#include "core/core_constants.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_language.h"
#include "modules/kxscript/kxscript_utility_callable.h"
#include "modules/kxscript/kxscript_utility_functions.h"

namespace {

using P = KXScriptParser;
using DataType = P::DataType;

bool is_local_source(P::IdentifierNode::Source p_source) {
	switch (p_source) {
		case P::IdentifierNode::SOURCE_PARAMETER:
		case P::IdentifierNode::SOURCE_LOCAL_VARIABLE:
		case P::IdentifierNode::SOURCE_FOR_ITERATOR:
		case P::IdentifierNode::SOURCE_PATTERN_BIND:
			return true;
		default:
			return false;
	}
}

// The word static-context messages use for a member that needs an instance,
// or null when the identifier does not name one.
const char *instance_member_word(const P::IdentifierNode *p_identifier) {
	switch (p_identifier->source) {
		case P::IdentifierNode::SOURCE_MEMBER_VARIABLE:
		case P::IdentifierNode::SOURCE_NATIVE_MEMBER:
			return "non-static variable";
		case P::IdentifierNode::SOURCE_MEMBER_FUNCTION:
			return p_identifier->source_is_static ? nullptr : "non-static function";
		case P::IdentifierNode::SOURCE_MEMBER_SIGNAL:
			return "signal";
		default:
			return nullptr;
	}
}

// The named function around the current code, lambdas skipped; null in a
// static variable's initializer.
P::FunctionNode *enclosing_named_function(P::FunctionNode *p_function) {
	P::FunctionNode *function = p_function;
	while (function != nullptr && function->source_lambda != nullptr) {
		function = function->source_lambda->parent_function;
	}
	return function;
}

void make_constant(P::IdentifierNode *p_identifier, const Variant &p_value) {
	p_identifier->is_constant = true;
	p_identifier->reduced_value = p_value;
}

} // namespace

void KXScriptAnalyzer::reduce_identifier(IdentifierNode *p_identifier, bool p_type_name_allowed) {
	const StringName &name = p_identifier->name;

	// Values of the enum being declared.
	if (enum_being_resolved != nullptr) {
		for (const EnumNode::Value &value : enum_being_resolved->values) {
			if (value.identifier == nullptr || value.identifier->name != name) {
				continue;
			}
			const StringName enum_name = enum_being_resolved->identifier != nullptr ? enum_being_resolved->identifier->name : StringName("<anonymous enum>");
			DataType type = enum_type_from_names(enum_name, parser->current_class->fqcn, false);
			type.class_type = parser->current_class;
			type.script_path = parser->script_path;
			if (value.parent_enum != nullptr && value.parent_enum->identifier != nullptr) {
				type.enum_type = value.parent_enum->identifier->name;
			}
			p_identifier->datatype = type;
			if (value.resolved) {
				make_constant(p_identifier, value.value);
			} else {
				push_error("Cannot use another enum element before it was declared.", p_identifier);
			}
			return;
		}
	}

	bool found = false;
	switch (p_identifier->source) {
		case IdentifierNode::SOURCE_PARAMETER: {
			KXScriptParser::ParameterNode *parameter = static_cast<KXScriptParser::ParameterNode *>(p_identifier->source_node);
			p_identifier->datatype = parameter->datatype;
			parameter->usage_count++;
			found = true;
		} break;
		case IdentifierNode::SOURCE_LOCAL_VARIABLE: {
			KXScriptParser::VariableNode *variable = static_cast<KXScriptParser::VariableNode *>(p_identifier->source_node);
			variable->usage_count++;
			p_identifier->datatype = variable->datatype;
			found = true;
		} break;
		case IdentifierNode::SOURCE_LOCAL_CONSTANT:
		case IdentifierNode::SOURCE_MEMBER_CONSTANT: {
			if (p_identifier->source_node == nullptr) {
				break; // An enum or native constant: looked up again below.
			}
			KXScriptParser::ConstantNode *constant = static_cast<KXScriptParser::ConstantNode *>(p_identifier->source_node);
			if (p_identifier->source == IdentifierNode::SOURCE_LOCAL_CONSTANT) {
				constant->usage_count++;
			}
			p_identifier->datatype = constant->datatype;
			if (constant->initializer != nullptr) {
				make_constant(p_identifier, constant->initializer->reduced_value);
			}
			found = true;
		} break;
		case IdentifierNode::SOURCE_FOR_ITERATOR:
		case IdentifierNode::SOURCE_PATTERN_BIND: {
			IdentifierNode *declaration = static_cast<IdentifierNode *>(p_identifier->source_node);
			p_identifier->datatype = declaration->datatype;
			if (p_identifier->source == IdentifierNode::SOURCE_PATTERN_BIND) {
				p_identifier->datatype.is_constant = true;
			}
			declaration->usage_count++;
			found = true;
		} break;
		case IdentifierNode::SOURCE_MEMBER_VARIABLE: {
			mark_enclosing_lambdas_use_self();
			KXScriptParser::VariableNode *variable = static_cast<KXScriptParser::VariableNode *>(p_identifier->source_node);
			variable->usage_count++;
			p_identifier->datatype = variable->datatype;
			found = true;
		} break;
		case IdentifierNode::SOURCE_STATIC_VARIABLE:
			p_identifier->datatype = static_cast<KXScriptParser::VariableNode *>(p_identifier->source_node)->datatype;
			found = true;
			break;
		case IdentifierNode::SOURCE_MEMBER_SIGNAL:
			if (p_identifier->source_node != nullptr) {
				static_cast<KXScriptParser::SignalNode *>(p_identifier->source_node)->usage_count++;
			}
			mark_enclosing_lambdas_use_self();
			break;
		case IdentifierNode::SOURCE_NATIVE_MEMBER:
			mark_enclosing_lambdas_use_self();
			break;
		default:
			break;
	}

	if (!found) {
		reduce_identifier_from_base(p_identifier);
		found = p_identifier->source != IdentifierNode::SOURCE_NONE || p_identifier->datatype.is_set();
	}

	if (found) {
		const char *instance_word = instance_member_word(p_identifier);
		if (in_static_context && instance_word != nullptr) {
			FunctionNode *function = enclosing_named_function(parser->current_function);
			if (function == nullptr) {
				push_error(vformat(R"(Cannot access %s "%s" from a static variable initializer.)", instance_word, name), p_identifier);
			} else {
				push_error(vformat(R"*(Cannot access %s "%s" from the static function "%s()".)*", instance_word, name, function->identifier != nullptr ? function->identifier->name : StringName()), p_identifier);
			}
		}

		if (enclosing_lambda != nullptr) {
			if (instance_word != nullptr) {
				mark_enclosing_lambdas_use_self();
			} else if (is_local_source(p_identifier->source)) {
				// Every lambda between the use and the declaration captures
				// the local, innermost first, each once.
				FunctionNode *function = enclosing_lambda->function;
				while (function != nullptr && function != p_identifier->source_function && function->source_lambda != nullptr) {
					LambdaNode *lambda = function->source_lambda;
					if (lambda->captures_indices.has(name)) {
						break;
					}
					lambda->captures_indices[name] = lambda->captures.size();
					lambda->captures.push_back(p_identifier);
					function = lambda->parent_function;
				}
			}
		}
		return;
	}

	// Global names.
	p_identifier->source = IdentifierNode::SOURCE_NONE;

	const Variant::Type builtin_type = KXScriptParser::builtin_type_from_name(name);
	if (builtin_type < Variant::VARIANT_MAX) {
		if (p_type_name_allowed) {
			p_identifier->datatype = meta_type_from_builtin(builtin_type);
			return;
		}
		push_error("Builtin type cannot be used as a name on its own.", p_identifier);
	}

	if (ClassDB::class_exists(name) && ClassDB::is_class_exposed(name)) {
		p_identifier->source = IdentifierNode::SOURCE_NATIVE_CLASS;
		p_identifier->datatype = meta_type_from_native_class(name);
		return;
	}

	if (ScriptServer::is_global_class(name)) {
		p_identifier->datatype = make_global_class_meta_type(name, p_identifier);
		return;
	}

	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (settings != nullptr && settings->has_autoload(name) && settings->get_autoload(name).is_singleton) {
		DataType type;
		type.kind = DataType::NATIVE;
		type.type_source = DataType::ANNOTATED_EXPLICIT;
		type.builtin_type = Variant::OBJECT;
		type.native_type = SNAME("Node");
		const DataType script_type = autoload_script_type(name, settings->get_autoload(name).path);
		if (script_type.is_set()) {
			type = script_type;
		}
		type.is_constant = true;
		p_identifier->datatype = type;
		return;
	}

	if (CoreConstants::is_global_constant(name)) {
		const int index = CoreConstants::get_global_constant_index(name);
		const StringName enum_name = CoreConstants::get_global_constant_enum(index);
		const int64_t value = CoreConstants::get_global_constant_value(index);
		if (enum_name != StringName()) {
			p_identifier->datatype = enum_type_from_global_enum(enum_name, StringName(), false);
		} else {
			p_identifier->datatype = type_from_value(value, p_identifier);
		}
		make_constant(p_identifier, value);
		return;
	}

	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	if (language != nullptr && language->has_any_global_constant(name)) {
		const Variant value = language->get_any_global_constant(name);
		p_identifier->datatype = type_from_value(value, p_identifier);
		make_constant(p_identifier, value);
		return;
	}

	if (CoreConstants::is_global_enum(name)) {
		p_identifier->datatype = enum_type_from_global_enum(name, StringName(), true);
		if (!p_type_name_allowed) {
			push_error(vformat(R"(Global enum "%s" cannot be used on its own.)", name), p_identifier);
		}
		return;
	}

	const bool is_language_function = KXScriptUtilityFunctions::function_exists(name);
	if (is_language_function || Variant::has_utility_function(name)) {
		make_constant(p_identifier, Callable(memnew(KXScriptUtilityCallable(name))));
		const MethodInfo info = is_language_function ? KXScriptUtilityFunctions::get_function_info(name) : Variant::get_utility_function_info(name);
		p_identifier->datatype = make_callable_type(info);
		return;
	}

	if (p_type_name_allowed && name == SNAME("Variant")) {
		DataType type;
		type.kind = DataType::VARIANT;
		type.type_source = DataType::ANNOTATED_EXPLICIT;
		type.is_meta_type = true;
		type.is_pseudo_type = true;
		p_identifier->datatype = type;
		return;
	}

	push_error(vformat(R"(Identifier "%s" not declared in the current scope.)", name), p_identifier);
	DataType undeclared;
	undeclared.kind = DataType::VARIANT;
	undeclared.type_source = DataType::UNDETECTED;
	p_identifier->datatype = undeclared;
}

void KXScriptAnalyzer::reduce_identifier_from_base(IdentifierNode *p_identifier, DataType *p_base) {
	if (p_identifier->datatype.type_source != DataType::UNDETECTED) {
		return;
	}
	const DataType base = p_base != nullptr ? *p_base : value_type_from_meta_type(parser->current_class->datatype);
	StringName name = p_identifier->name;

	if (base.kind == DataType::ENUM) {
		if (!base.is_meta_type) {
			push_error("Cannot get property from enum value.", p_identifier);
			return;
		}
		const int64_t *value = base.enum_values.getptr(name);
		if (value != nullptr) {
			p_identifier->datatype = value_type_from_meta_type(base);
			make_constant(p_identifier, *value);
		}
		return;
	}

	if (base.kind == DataType::BUILTIN) {
		reduce_identifier_from_builtin_base(p_identifier, base);
		return;
	}

	List<ClassNode *> scope_classes;
	if (base.class_type != nullptr) {
		get_class_node_current_scope_classes(base.class_type, &scope_classes, p_identifier);
	}

	const bool is_constructor = base.is_meta_type && name == SNAME("new");
	if (is_constructor) {
		name = KXScriptParser::constructor_name();
	}

	bool on_base_chain = true;
	for (ClassNode *scope_class : scope_classes) {
		if (p_base == nullptr && scope_class->identifier != nullptr && scope_class->identifier->name == name) {
			reduce_identifier_from_base_set_class(p_identifier, scope_class->datatype);
			if (scope_class->outer != nullptr) {
				p_identifier->source = IdentifierNode::SOURCE_MEMBER_CLASS;
			}
			return;
		}

		if (scope_class->has_member(name)) {
			resolve_class_member(scope_class, name, p_identifier);
			const ClassNode::Member &member = scope_class->get_member(name);
			switch (member.type) {
				case ClassNode::Member::CLASS:
					reduce_identifier_from_base_set_class(p_identifier, member.get_datatype());
					p_identifier->source = IdentifierNode::SOURCE_MEMBER_CLASS;
					return;
				case ClassNode::Member::CONSTANT:
					p_identifier->datatype = member.get_datatype();
					if (member.constant->initializer != nullptr) {
						make_constant(p_identifier, member.constant->initializer->reduced_value);
					}
					p_identifier->source = IdentifierNode::SOURCE_MEMBER_CONSTANT;
					p_identifier->source_node = member.constant;
					return;
				case ClassNode::Member::ENUM:
					p_identifier->datatype = member.get_datatype();
					make_constant(p_identifier, member.m_enum->dictionary);
					p_identifier->source = IdentifierNode::SOURCE_MEMBER_CONSTANT;
					return;
				case ClassNode::Member::ENUM_VALUE:
					p_identifier->datatype = member.get_datatype();
					make_constant(p_identifier, member.enum_value.value);
					p_identifier->source = IdentifierNode::SOURCE_MEMBER_CONSTANT;
					return;
				case ClassNode::Member::FUNCTION:
					if (on_base_chain && (!base.is_meta_type || member.function->is_static || is_constructor)) {
						p_identifier->datatype = make_callable_type(member.function->info);
						p_identifier->source = IdentifierNode::SOURCE_MEMBER_FUNCTION;
						p_identifier->source_node = member.function;
						p_identifier->source_is_static = member.function->is_static;
						return;
					}
					break;
				case ClassNode::Member::SIGNAL:
					if (on_base_chain && !base.is_meta_type) {
						p_identifier->datatype = member.get_datatype();
						p_identifier->source = IdentifierNode::SOURCE_MEMBER_SIGNAL;
						p_identifier->source_node = member.signal;
						member.signal->usage_count++;
						return;
					}
					break;
				case ClassNode::Member::VARIABLE:
					if (on_base_chain && (!base.is_meta_type || member.variable->is_static)) {
						p_identifier->datatype = member.get_datatype();
						p_identifier->source = member.variable->is_static ? IdentifierNode::SOURCE_STATIC_VARIABLE : IdentifierNode::SOURCE_MEMBER_VARIABLE;
						p_identifier->source_node = member.variable;
						member.variable->usage_count++;
						return;
					}
					break;
				default:
					break;
			}
		}

		if (on_base_chain) {
			// Past the base chain only inner classes, constants and enums of
			// the enclosing classes are visible; an explicit base has none.
			on_base_chain = scope_class->base_type.class_type != nullptr;
			if (p_base != nullptr && !on_base_chain) {
				break;
			}
		}
	}

	if (base.class_type == nullptr && base.script_type.is_valid()) {
		if (reduce_identifier_from_script(p_identifier, base.script_type, name)) {
			return;
		}
	}

	const StringName &native = base.native_type;
	if (native != StringName() && ClassDB::class_exists(native) && ClassDB::is_class_exposed(native)) {
		reduce_identifier_from_native(p_identifier, native, name);
	}
}

void KXScriptAnalyzer::reduce_identifier_from_builtin_base(IdentifierNode *p_identifier, const DataType &p_base) {
	const StringName &name = p_identifier->name;
	const Variant::Type type = p_base.builtin_type;

	if (p_base.is_meta_type) {
		if (Variant::has_constant(type, name)) {
			const Variant value = Variant::get_constant_value(type, name);
			make_constant(p_identifier, value);
			p_identifier->datatype = type_from_value(value, p_identifier);
			return;
		}
		const StringName enum_name = Variant::get_enum_for_enumeration(type, name);
		if (enum_name != StringName()) {
			make_constant(p_identifier, (int64_t)Variant::get_enum_value(type, enum_name, name));
			p_identifier->datatype = enum_type_from_builtin_enum(enum_name, type, false);
			return;
		}
		if (Variant::has_enum(type, name)) {
			p_identifier->datatype = enum_type_from_builtin_enum(name, type, true);
			return;
		}
		if (p_base.is_hard_type()) {
			push_error(vformat(R"(Cannot find member "%s" in base "%s".)", name, p_base.to_string()), p_identifier);
		}
		return;
	}

	if (type == Variant::NIL) {
		if (p_base.is_hard_type()) {
			push_error(vformat(R"(Cannot get property "%s" on a null object.)", name), p_identifier);
		}
		return;
	}

	if (type == Variant::DICTIONARY) {
		// Keys are only known at run time.
		DataType variant;
		variant.kind = DataType::VARIANT;
		p_identifier->datatype = variant;
		return;
	}

	Variant default_value;
	Callable::CallError call_error;
	Variant::construct(type, default_value, nullptr, 0, call_error);
	List<PropertyInfo> properties;
	default_value.get_property_list(&properties);
	for (const PropertyInfo &property : properties) {
		if (property.name == name) {
			p_identifier->datatype = type_from_property(property, false, p_identifier);
			return;
		}
	}
	if (Variant::has_builtin_method(type, name)) {
		p_identifier->datatype = make_callable_type(Variant::get_builtin_method_info(type, name));
		return;
	}
	if (p_base.is_hard_type()) {
		push_error(vformat(R"(Cannot find member "%s" in base "%s".)", name, p_base.to_string()), p_identifier);
	}
}

bool KXScriptAnalyzer::reduce_identifier_from_script(IdentifierNode *p_identifier, const Ref<Script> &p_script, const StringName &p_name) {
	List<PropertyInfo> properties;
	p_script->get_script_property_list(&properties);
	for (const PropertyInfo &property : properties) {
		if (property.name == p_name) {
			p_identifier->datatype = type_from_property(property, false, p_identifier);
			p_identifier->source = IdentifierNode::SOURCE_MEMBER_VARIABLE;
			return true;
		}
	}

	const MethodInfo method = p_script->get_method_info(p_name);
	if (method.name != StringName()) {
		p_identifier->datatype = make_callable_type(method);
		p_identifier->source = IdentifierNode::SOURCE_MEMBER_FUNCTION;
		p_identifier->source_is_static = (method.flags & METHOD_FLAG_STATIC) != 0;
		return true;
	}

	List<MethodInfo> signals;
	p_script->get_script_signal_list(&signals);
	for (const MethodInfo &signal : signals) {
		if (signal.name == p_name) {
			p_identifier->datatype = make_signal_type(signal);
			p_identifier->source = IdentifierNode::SOURCE_MEMBER_SIGNAL;
			return true;
		}
	}

	HashMap<StringName, Variant> constants;
	p_script->get_constants(&constants);
	const Variant *constant = constants.getptr(p_name);
	if (constant != nullptr) {
		// Typed as a constant type of the value's built-in type; the value
		// itself is read at run time.
		p_identifier->datatype = meta_type_from_builtin(constant->get_type());
		p_identifier->source = IdentifierNode::SOURCE_MEMBER_CONSTANT;
		return true;
	}
	return false;
}

void KXScriptAnalyzer::reduce_identifier_from_native(IdentifierNode *p_identifier, const StringName &p_native, const StringName &p_name) {
	if (ClassDB::has_property(p_native, p_name)) {
		const StringName getter_name = ClassDB::get_property_getter(p_native, p_name);
		MethodBind *getter = ClassDB::get_method(p_native, getter_name);
		if (getter != nullptr) {
			DataType type = type_from_property(getter->get_return_info(), false, p_identifier);
			if (ClassDB::get_property_setter(p_native, p_name) == StringName()) {
				type.is_read_only = true;
			}
			p_identifier->datatype = type;
			p_identifier->source = IdentifierNode::SOURCE_NATIVE_MEMBER;
		}
		return;
	}

	MethodInfo method;
	if (ClassDB::lookup_method_info(p_native, p_name, &method)) {
		p_identifier->datatype = make_callable_type(method);
		p_identifier->source = IdentifierNode::SOURCE_NATIVE_MEMBER;
		return;
	}

	MethodInfo signal;
	if (ClassDB::lookup_signal(p_native, p_name, &signal)) {
		p_identifier->datatype = make_signal_type(signal);
		p_identifier->source = IdentifierNode::SOURCE_NATIVE_MEMBER;
		return;
	}

	if (ClassDB::has_enum(p_native, p_name)) {
		p_identifier->datatype = enum_type_from_native_enum(p_name, p_native, true);
		p_identifier->source = IdentifierNode::SOURCE_MEMBER_CONSTANT;
		return;
	}

	bool success = false;
	const int64_t value = ClassDB::get_integer_constant(p_native, p_name, &success);
	if (success) {
		make_constant(p_identifier, value);
		p_identifier->source = IdentifierNode::SOURCE_MEMBER_CONSTANT;
		const StringName enum_name = ClassDB::get_integer_constant_enum(p_native, p_name);
		if (enum_name != StringName()) {
			p_identifier->datatype = enum_type_from_native_enum(enum_name, p_native, false);
		} else {
			p_identifier->datatype = type_from_value(value, p_identifier);
		}
	}
}

DataType KXScriptAnalyzer::autoload_script_type(const StringName &p_name, const String &p_path) {
	return DataType();
}

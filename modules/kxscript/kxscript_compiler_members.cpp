// Class member population: resets a script object and fills its member
// tables, constants and signals from the class node before code generation.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_language.h"

#include "core/object/class_db.h"
#include "core/reporting/error_list.h"


// Empties the tables a previous compile filled; old functions are deleted
// only once nothing points at them from the script any more.
static void reset_script(KXScript *p_script) {
	p_script->clear_pending_func_states();

	p_script->native = Ref<KXScriptNativeClass>();
	p_script->base = Ref<KXScript>();
	p_script->members.clear();

	{
		HashMap<StringName, Variant> old_constants = p_script->constants;
		p_script->constants.clear();
	}

	HashSet<KXScriptFunction *> old_functions;
	for (const KeyValue<StringName, KXScriptFunction *> &E : p_script->member_functions) {
		old_functions.insert(E.value);
	}
	p_script->member_functions.clear();
	for (KXScriptFunction **generated : { &p_script->implicit_initializer, &p_script->implicit_ready, &p_script->static_initializer }) {
		if (*generated != nullptr) {
			old_functions.insert(*generated);
			*generated = nullptr;
		}
	}
	p_script->initializer = nullptr;
	for (KXScriptFunction *function : old_functions) {
		memdelete(function);
	}

	p_script->static_variables.clear();
	p_script->member_indices.clear();
	p_script->static_variable_indices.clear();
	p_script->signals.clear();
	p_script->rpc_config.clear();
	p_script->lambda_info.clear();
	// Member accesses resolved on the old layout go the general way from now.
	p_script->member_layout_changed();
}

static KXScript::MemberInfo make_member_info(KXScriptCompiler *p_compiler, KXScript *p_script, const KXScriptParser::VariableNode *p_variable) {
	KXScript::MemberInfo info;
	const StringName name = p_variable->identifier->name;
	if (p_variable->property_style == KXScriptParser::VariableNode::STYLE_INLINE) {
		if (p_variable->setter != nullptr) {
			info.setter = "@" + String(name) + "_setter";
		}
		if (p_variable->getter != nullptr) {
			info.getter = "@" + String(name) + "_getter";
		}
	} else if (p_variable->property_style == KXScriptParser::VariableNode::STYLE_SETGET) {
		if (p_variable->setter_pointer != nullptr) {
			info.setter = p_variable->setter_pointer->name;
		}
		if (p_variable->getter_pointer != nullptr) {
			info.getter = p_variable->getter_pointer->name;
		}
	}
	info.data_type = p_compiler->runtime_type_from_parser_type(p_variable->datatype, p_script);

	PropertyInfo property = p_variable->datatype.to_property_info(name);
	if (p_variable->exported) {
		property.hint = p_variable->export_info.hint;
		property.hint_string = p_variable->export_info.hint_string;
		property.usage = p_variable->export_info.usage;
		if (info.data_type.kind == KXScriptDataType::VARIANT) {
			property.type = p_variable->export_info.type;
			property.class_name = p_variable->export_info.class_name;
		}
	} else if (p_variable->datatype.kind == KXScriptParser::DataType::ENUM && !p_variable->datatype.is_meta_type) {
		property.hint = PROPERTY_HINT_ENUM;
		property.hint_string = p_variable->datatype.to_enum_hint_string();
	}
	property.usage |= PROPERTY_USAGE_SCRIPT_VARIABLE;
	info.property_info = property;
	return info;
}

// Links a KXScript base class, populating it first when it needs it.
Error KXScriptCompiler::_populate_base_script(KXScript *p_script, Script *p_base, const KXScriptParser::ClassNode *p_base_class, KXScript *&r_base) {
	KXScript *base = Object::cast_to<KXScript>(p_base);
	if (base == nullptr) {
		record_error("Compiler bug (please report): base script type is null.", nullptr);
		return ERR_BUG;
	}

	const bool same_file = base == main_script || main_script->has_class(base);
	if (same_file) {
		if (p_base_class != nullptr) {
			const Error error = populate_class_members(base, p_base_class);
			if (error != OK) {
				return error;
			}
		}
	} else if (!base->is_valid()) {
		const String fqcn = base->fully_qualified_name;
		const String path = base->get_script_path();
		Error error = OK;
		Ref<KXScript> loaded = KXScriptCache::get_shallow_script(path, error, p_script->get_script_path());
		if (error != OK) {
			record_error(vformat(R"(Could not parse base class "%s" from "%s": %s)", fqcn, path, error_names[error]), nullptr);
			return error;
		}
		KXScript *found = loaded.is_valid() ? loaded->find_class(fqcn) : nullptr;
		if (found == nullptr) {
			record_error(vformat(R"(Could not find class "%s" in "%s".)", fqcn, path), nullptr);
			return ERR_COMPILATION_FAILED;
		}
		base = found;
		if (p_base_class != nullptr) {
			error = populate_class_members(base, p_base_class);
			if (error != OK) {
				record_error(vformat(R"(Could not populate class members of base class "%s" in "%s".)", fqcn, path), nullptr);
				return error;
			}
		}
	}
	r_base = base;
	return OK;
}

Error KXScriptCompiler::populate_class_members(KXScript *p_script, const KXScriptParser::ClassNode *p_class) {
	if (parsed_classes.has(p_script)) {
		return OK;
	}
	const String class_name = p_class->identifier ? String(p_class->identifier->name) : p_class->fqcn;
	if (parsing_classes.has(p_script)) {
		record_error(vformat(R"(Cyclic class reference for "%s".)", class_name), p_class);
		return ERR_PARSE_ERROR;
	}
	parsing_classes.insert(p_script);

	p_script->clearing = true;
	reset_script(p_script);
	p_script->clearing = false;
	p_script->tool = parser->is_tool();
	p_script->_is_abstract = p_class->is_abstract;

	if (!p_script->local_name.is_empty() && ClassDB::class_exists(p_script->local_name) && ClassDB::is_class_exposed(p_script->local_name)) {
		record_error(vformat(R"(The class "%s" shadows a native class)", p_script->local_name), p_class);
		return ERR_ALREADY_EXISTS;
	}

	const KXScriptDataType base_type = runtime_type_from_parser_type(p_class->base_type, p_script, false);
	if (base_type.native_type == StringName()) {
		record_error(vformat(R"(Parser bug (please report): Empty native type in base class "%s")", p_script->get_script_path()), p_class);
		return ERR_BUG;
	}

	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	const int *global_index = language ? language->get_global_map().getptr(base_type.native_type) : nullptr;
	if (global_index != nullptr) {
		p_script->native = Ref<KXScriptNativeClass>(Object::cast_to<KXScriptNativeClass>(language->get_global_value(*global_index).get_validated_object()));
	}
	if (p_script->native.is_null()) {
		record_error("Compiler bug (please report): script native type is null.", nullptr);
		return ERR_BUG;
	}

	switch (base_type.kind) {
		case KXScriptDataType::NATIVE:
			break;
		case KXScriptDataType::KXSCRIPT: {
			KXScript *base = nullptr;
			const Error error = _populate_base_script(p_script, base_type.script_type, p_class->base_type.class_type, base);
			if (error != OK) {
				return error;
			}
			p_script->base = Ref<KXScript>(base);
			p_script->member_indices = base->member_indices;
			p_script->rpc_config = base->rpc_config.duplicate();
		} break;
		default:
			record_error("Parser bug (please report): invalid inheritance.", nullptr);
			return ERR_BUG;
	}

	for (const KXScriptParser::ClassNode::Member &member : p_class->members) {
		switch (member.type) {
			case KXScriptParser::ClassNode::Member::CONSTANT: {
				const KXScriptParser::ConstantNode *constant = member.constant;
				p_script->constants[constant->identifier->name] = constant->initializer ? constant->initializer->reduced_value : Variant();
			} break;
			case KXScriptParser::ClassNode::Member::FUNCTION:
				if (member.function->rpc_config.get_type() != Variant::NIL) {
					p_script->rpc_config[StringName(member.function->identifier->name)] = member.function->rpc_config;
				}
				break;
			case KXScriptParser::ClassNode::Member::SIGNAL: {
				const StringName name = member.signal->identifier->name;
				MethodInfo &info = p_script->signals[name];
				info = member.signal->method_info;
				info.name = name;
			} break;
			case KXScriptParser::ClassNode::Member::VARIABLE: {
				const KXScriptParser::VariableNode *variable = member.variable;
				const StringName name = variable->identifier->name;
				KXScript::MemberInfo info = make_member_info(this, p_script, variable);
				if (variable->is_static) {
					info.index = p_script->static_variable_indices.size();
					p_script->static_variable_indices[name] = info;
				} else {
					info.index = p_script->member_indices.size();
					p_script->member_indices[name] = info;
					p_script->members.insert(name);
				}
			} break;
			case KXScriptParser::ClassNode::Member::ENUM:
				p_script->constants[member.m_enum->identifier->name] = member.m_enum->dictionary;
				break;
			case KXScriptParser::ClassNode::Member::ENUM_VALUE:
				p_script->constants[member.enum_value.identifier->name] = int64_t(member.enum_value.value);
				break;
			case KXScriptParser::ClassNode::Member::GROUP: {
				const PropertyInfo &export_info = member.annotation->export_info;
				const StringName key = vformat("@group_%d_%s", int(p_script->members.size()), export_info.name);
				KXScript::MemberInfo info;
				info.index = p_script->member_indices.size();
				info.property_info = PropertyInfo(Variant::NIL, export_info.name, PROPERTY_HINT_NONE, export_info.hint_string, export_info.usage);
				p_script->member_indices[key] = info;
				p_script->members.insert(key);
			} break;
			default:
				break;
		}
	}

	p_script->static_variables.resize(p_script->static_variable_indices.size());
	parsing_classes.erase(p_script);
	parsed_classes.insert(p_script);

	for (const KXScriptParser::ClassNode::Member &member : p_class->members) {
		if (member.type != KXScriptParser::ClassNode::Member::CLASS) {
			continue;
		}
		KXScript *inner = _get_inner_script(p_script, member.m_class);
		if (inner == nullptr) {
			return ERR_BUG;
		}
		if (!parsing_classes.has(inner)) {
			const Error error = populate_class_members(inner, member.m_class);
			if (error != OK) {
				return error;
			}
		}
		p_script->constants[member.m_class->identifier->name] = Ref<KXScript>(inner);
	}
	return OK;
}

KXScript *KXScriptCompiler::_get_inner_script(KXScript *p_script, const KXScriptParser::ClassNode *p_inner) {
	const Ref<KXScript> *inner = p_script->subclasses.getptr(p_inner->identifier->name);
	if (inner == nullptr || inner->is_null()) {
		record_error("Compiler bug (please report): inner class script missing.", p_inner);
		return nullptr;
	}
	return inner->ptr();
}

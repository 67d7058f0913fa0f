// Type resolution: written type specifiers to data types, the types of
// values and scripts, meta types and enum types.

#include "modules/kxscript/kxscript_analyzer.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_language.h"
#include "modules/kxscript/kxscript_native_class.h"

#include "core/config/project_settings.h"
#include "core/core_constants.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "core/variant/container_type_validate.h"

using DataType = KXScriptParser::DataType;

// What every failed resolution gives: an untyped value, so one wrong
// specifier yields one message.
static DataType bad_type() {
	DataType type;
	type.kind = DataType::VARIANT;
	type.type_source = DataType::INFERRED;
	return type;
}

// An element type as stored in a container type: a plain value type.
static DataType element_type(DataType p_type) {
	p_type.is_constant = false;
	p_type.is_meta_type = false;
	p_type.is_pseudo_type = false;
	return p_type;
}

// The head class type of the script a constant holds: a KXScript through
// its parser reference raised to inheritance resolved (reporting at
// p_error_at on failure), another script as its meta type.
static bool type_from_script_constant(KXScriptAnalyzer *p_analyzer, const Variant &p_value, const KXScriptParser::Node *p_error_at, DataType &r_type) {
	Ref<Script> script = p_value;
	Ref<KXScript> kx_script = script;
	if (kx_script.is_null()) {
		r_type = KXScriptAnalyzer::meta_type_from_script(script);
		return true;
	}
	const String path = kx_script->get_script_path();
	Ref<KXScriptParserRef> ref = p_analyzer->parser->get_dependency_parser(path);
	if (ref.is_null() || ref->raise_status(KXScriptParserRef::INHERITANCE_SOLVED) != OK) {
		p_analyzer->push_error(vformat(R"(Could not parse script from "%s".)", path), p_error_at);
		return false;
	}
	r_type = ref->get_parser()->get_tree()->datatype;
	return true;
}

static bool holds_script(const Variant &p_value) {
	if (p_value.get_type() != Variant::OBJECT) {
		return false;
	}
	return Object::cast_to<Script>(p_value.get_validated_object()) != nullptr;
}

// The head class type of the script at p_path, raised to inheritance
// resolved; false when there is no reference or the raise fails.
static bool head_type_of_path(KXScriptParser *p_parser, const String &p_path, DataType &r_type) {
	Ref<KXScriptParserRef> ref = p_parser->get_dependency_parser(p_path);
	if (ref.is_null() || ref->raise_status(KXScriptParserRef::INHERITANCE_SOLVED) != OK) {
		return false;
	}
	r_type = ref->get_parser()->get_tree()->datatype;
	return true;
}

// NOT YET CONNECTED: the resource type of an autoload's path comes from the
// resource loaders' type query; until it exists it is told by extension.
static String autoload_resource_type(const String &p_path) {
	const String extension = p_path.get_extension().to_lower();
	if (extension == "kx") {
		return "KXScript";
	}
	if (extension == "tscn" || extension == "scn") {
		return "PackedScene";
	}
	return String();
}

KXScriptParser::DataType KXScriptAnalyzer::resolve_datatype(TypeNode *p_type) {
	if (p_type == nullptr) {
		return bad_type();
	}
	if (p_type->datatype.kind == DataType::RESOLVING) {
		push_error("Could not resolve datatype: Cyclic reference.", p_type);
		return bad_type();
	}
	if (p_type->datatype.type_source != DataType::UNDETECTED) {
		return p_type->datatype;
	}

	DataType result;
	result.kind = DataType::UNRESOLVED;
	result.type_source = DataType::ANNOTATED_EXPLICIT;
	result.builtin_type = Variant::NIL;

	if (p_type->type_chain.is_empty()) {
		// The void specifier.
		result.kind = DataType::BUILTIN;
		p_type->datatype = result;
		return result;
	}

	IdentifierNode *first_id = p_type->type_chain[0];
	const StringName &first = first_id->name;
	const int chain_size = int(p_type->type_chain.size());
	bool check_nested = true;

	if (first_id->suite != nullptr && first_id->suite->has_local(first)) {
		const SuiteNode::Local &local = first_id->suite->get_local(first);
		if (local.type != SuiteNode::Local::CONSTANT) {
			push_error(vformat(R"(Local %s "%s" cannot be used as a type.)", local.get_name(), first), first_id);
			return bad_type();
		}
		const DataType local_type = local.constant->datatype;
		if (!local_type.is_set()) {
			push_error(vformat(R"(Local constant "%s" is not resolved at this point.)", first), first_id);
			return bad_type();
		}
		if (local_type.is_meta_type) {
			result = local_type;
		} else if (local.constant->initializer != nullptr && holds_script(local.constant->initializer->reduced_value)) {
			if (!type_from_script_constant(this, local.constant->initializer->reduced_value, first_id, result)) {
				return bad_type();
			}
		} else {
			push_error(vformat(R"(Local constant "%s" is not a valid type.)", first), first_id);
			return bad_type();
		}
	} else if (first == SNAME("Variant")) {
		if (chain_size == 2) {
			const StringName nested = p_type->type_chain[1]->name;
			if (CoreConstants::is_global_enum(String("Variant.") + String(nested))) {
				return enum_type_from_global_enum(nested, SNAME("Variant"), true);
			}
			push_error(vformat(R"(Name "%s" is not a nested type of "Variant".)", nested), p_type->type_chain[1]);
			return bad_type();
		}
		if (chain_size > 2) {
			push_error("Variant only contains enum types, which do not have nested types.", p_type->type_chain[2]);
			return bad_type();
		}
		result.kind = DataType::VARIANT;
		check_nested = false;
	} else if (KXScriptParser::builtin_type_from_name(first) < Variant::VARIANT_MAX) {
		const Variant::Type builtin = KXScriptParser::builtin_type_from_name(first);
		if (chain_size == 2) {
			const StringName nested = p_type->type_chain[1]->name;
			if (Variant::has_enum(builtin, nested)) {
				return enum_type_from_builtin_enum(nested, builtin, true);
			}
			push_error(vformat(R"(Name "%s" is not a nested type of "%s".)", nested, first), p_type->type_chain[1]);
			return bad_type();
		}
		if (chain_size > 2) {
			push_error("Built-in types only contain enum types, which do not have nested types.", p_type->type_chain[2]);
			return bad_type();
		}
		result.kind = DataType::BUILTIN;
		result.builtin_type = builtin;
		if (builtin == Variant::DICTIONARY) {
			const DataType key = value_type_from_meta_type(resolve_datatype(p_type->get_container_type_or_null(0)));
			if (key.kind != DataType::VARIANT) {
				result.set_container_element_type(0, element_type(key));
			}
			const DataType value = value_type_from_meta_type(resolve_datatype(p_type->container_types.size() >= 2 ? p_type->container_types[1] : nullptr));
			if (value.kind != DataType::VARIANT) {
				result.set_container_element_type(1, element_type(value));
			}
		} else if (builtin == Variant::ARRAY) {
			const DataType element = value_type_from_meta_type(resolve_datatype(p_type->get_container_type_or_null(0)));
			if (element.kind != DataType::VARIANT) {
				result.set_container_element_type(0, element_type(element));
			}
		}
		check_nested = false;
	} else if (ClassDB::class_exists(first) && ClassDB::is_class_exposed(first)) {
		result.kind = DataType::NATIVE;
		result.builtin_type = Variant::OBJECT;
		result.native_type = first;
	} else if (ScriptServer::is_global_class(first)) {
		const String path = ScriptServer::get_global_class_path(first);
		if (KXScriptParser::canonical_script_path(path) == KXScriptParser::canonical_script_path(parser->script_path)) {
			result = parser->head->datatype;
		} else if (path.get_extension() == KXScriptLanguage::get_singleton()->get_extension()) {
			if (!head_type_of_path(parser, path, result)) {
				push_error(vformat(R"(Could not parse global class "%s" from "%s".)", first, path), p_type);
				return bad_type();
			}
		} else {
			Ref<Script> script = ResourceLoader::load(path, "Script", ResourceLoader::CACHE_MODE_REUSE);
			if (script.is_null()) {
				// Nothing to build a type from: reported like an unknown name.
				push_error(vformat(R"(Could not find type "%s" in the current scope.)", first), p_type);
				return bad_type();
			}
			result = meta_type_from_script(script);
		}
	} else if (ProjectSettings::get_singleton() != nullptr && ProjectSettings::get_singleton()->has_autoload(first) && ProjectSettings::get_singleton()->get_autoload(first).is_singleton) {
		const ProjectSettings::AutoloadInfo autoload = ProjectSettings::get_singleton()->get_autoload(first);
		String script_path;
		const String resource_type = autoload_resource_type(autoload.path);
		if (resource_type == "PackedScene") {
			KXScriptLanguage *language = KXScriptLanguage::get_singleton();
			if (language != nullptr && language->has_any_global_constant(autoload.name)) {
				const Variant constant = language->get_any_global_constant(autoload.name);
				Object *object = constant.get_validated_object();
				if (object != nullptr && object->is_class("Node")) {
					Ref<KXScript> node_script = object->get_script();
					if (node_script.is_valid()) {
						script_path = node_script->get_script_path();
					}
				}
			}
		} else if (resource_type == "KXScript") {
			script_path = autoload.path;
		}
		if (script_path.is_empty()) {
			return bad_type();
		}
		Ref<KXScriptParserRef> ref = parser->get_dependency_parser(script_path);
		if (ref.is_null()) {
			push_error(vformat(R"(The referenced autoload "%s" (from "%s") could not be loaded.)", first, script_path), p_type);
			return bad_type();
		}
		if (ref->raise_status(KXScriptParserRef::INHERITANCE_SOLVED) != OK) {
			push_error(vformat(R"(Could not parse singleton "%s" from "%s".)", first, script_path), p_type);
			return bad_type();
		}
		result = ref->get_parser()->get_tree()->datatype;
	} else if (parser->current_class != nullptr && ClassDB::has_enum(parser->current_class->base_type.native_type, first)) {
		result = enum_type_from_native_enum(first, parser->current_class->base_type.native_type, true);
	} else if (CoreConstants::is_global_enum(first)) {
		if (chain_size > 1) {
			push_error("Enums cannot contain nested types.", p_type->type_chain[1]);
			return bad_type();
		}
		result = enum_type_from_global_enum(first, StringName(), true);
	} else if (parser->current_class != nullptr) {
		List<ClassNode *> script_classes;
		get_class_node_current_scope_classes(parser->current_class, &script_classes, p_type);
		for (ClassNode *script_class : script_classes) {
			if (script_class->identifier != nullptr && script_class->identifier->name == first) {
				result = script_class->datatype;
				break;
			}
			if (!script_class->has_member(first)) {
				continue;
			}
			resolve_class_member(script_class, first, p_type);
			const ClassNode::Member &member = script_class->get_member(first);
			switch (member.type) {
				case ClassNode::Member::CLASS:
				case ClassNode::Member::ENUM:
					result = member.get_datatype();
					break;
				case ClassNode::Member::CONSTANT: {
					const DataType constant_type = member.get_datatype();
					if (constant_type.is_meta_type) {
						result = constant_type;
						break;
					}
					if (member.constant->initializer != nullptr && holds_script(member.constant->initializer->reduced_value)) {
						if (!type_from_script_constant(this, member.constant->initializer->reduced_value, p_type, result)) {
							return bad_type();
						}
						break;
					}
					[[fallthrough]];
				}
				default:
					push_error(vformat(R"("%s" is a %s, so it can't be used as a type.)", first, member.get_type_name()), p_type);
					return bad_type();
			}
			break;
		}
	}

	if (!result.is_set()) {
		push_error(vformat(R"(Could not find type "%s" in the current scope.)", first), p_type);
		return bad_type();
	}

	if (check_nested && chain_size > 1) {
		if (result.kind == DataType::CLASS) {
			for (int i = 1; i < chain_size; i++) {
				DataType base = result;
				reduce_identifier_from_base(p_type->type_chain[i], &base);
				result = p_type->type_chain[i]->datatype;
				if (!result.is_set()) {
					push_error(vformat(R"(Could not find type "%s" under base "%s".)", p_type->type_chain[i]->name, base.to_string()), p_type->type_chain[1]);
					return bad_type();
				}
				if (!result.is_meta_type || !result.is_constant) {
					push_error(vformat(R"(Member "%s" under base "%s" is not a valid type.)", p_type->type_chain[i]->name, base.to_string()), p_type->type_chain[1]);
					return bad_type();
				}
			}
		} else if (result.kind == DataType::NATIVE) {
			const StringName nested = p_type->type_chain[1]->name;
			if (ClassDB::has_enum(result.native_type, nested)) {
				if (chain_size > 2) {
					push_error("Enums cannot contain nested types.", p_type->type_chain[2]);
					return bad_type();
				}
				result = enum_type_from_native_enum(nested, result.native_type, true);
			} else {
				push_error(vformat(R"(Could not find type "%s" in "%s".)", nested, first), p_type->type_chain[1]);
				return bad_type();
			}
		} else {
			push_error(vformat(R"(Could not find nested type "%s" under base "%s".)", p_type->type_chain[1]->name, result.to_string()), p_type->type_chain[1]);
			return bad_type();
		}
	}

	if (!p_type->container_types.is_empty()) {
		if (result.builtin_type == Variant::ARRAY && result.kind == DataType::BUILTIN) {
			if (p_type->container_types.size() != 1) {
				push_error("Typed arrays require exactly one collection element type.", p_type);
				return bad_type();
			}
		} else if (result.builtin_type == Variant::DICTIONARY && result.kind == DataType::BUILTIN) {
			if (p_type->container_types.size() != 2) {
				push_error("Typed dictionaries require exactly two collection element types.", p_type);
				return bad_type();
			}
		} else {
			push_error("Only arrays and dictionaries can specify collection element types.", p_type);
			return bad_type();
		}
	}

	p_type->datatype = result;
	return result;
}

KXScriptParser::DataType KXScriptAnalyzer::type_from_script(const Ref<Script> &p_script, const Node *p_source, bool p_is_meta) {
	ERR_FAIL_COND_V(!p_script.is_valid(), DataType());

	DataType result;
	result.kind = DataType::NATIVE;
	result.type_source = DataType::ANNOTATED_EXPLICIT;
	result.builtin_type = Variant::OBJECT;
	result.is_constant = true;
	result.is_meta_type = p_is_meta;

	Ref<KXScript> kx_script = p_script;
	if (kx_script.is_valid()) {
		const String path = kx_script->get_script_path();
		Ref<KXScriptParserRef> ref = parser->get_dependency_parser(path);
		if (ref.is_null()) {
			push_error(vformat(R"(Could not find script "%s".)", path), p_source);
			return DataType();
		}
		ClassNode *found = nullptr;
		if (ref->raise_status(KXScriptParserRef::INHERITANCE_SOLVED) == OK) {
			found = ref->get_parser()->find_class(kx_script->fully_qualified_name);
		}
		if (found == nullptr || resolve_class_inheritance(found, p_source) != OK) {
			push_error(vformat(R"(Could not resolve script "%s".)", path), p_source);
			return DataType();
		}
		result.kind = DataType::CLASS;
		result.native_type = found->datatype.native_type;
		result.class_type = found;
		result.script_path = ref->get_parser()->script_path;
		result.script_type = p_script;
		return result;
	}

	result.kind = DataType::SCRIPT;
	const StringName base = p_script->get_instance_base_type();
	if (base != StringName()) {
		result.native_type = base;
	}
	result.script_path = p_script->get_path();
	result.script_type = p_script;
	return result;
}

static ContainerType container_type_of(const ContainerTypeValidate &p_typing) {
	ContainerType type;
	type.builtin_type = p_typing.type;
	type.class_name = p_typing.class_name;
	type.script = p_typing.script.get_validated_object();
	return type;
}

KXScriptParser::DataType KXScriptAnalyzer::type_from_value(const Variant &p_value, const Node *p_source) {
	DataType result;
	result.kind = DataType::BUILTIN;
	result.type_source = DataType::ANNOTATED_EXPLICIT;
	result.builtin_type = p_value.get_type();
	result.is_constant = true;

	switch (p_value.get_type()) {
		case Variant::ARRAY: {
			const Array array = p_value;
			if (array.get_typed_builtin() != Variant::NIL) {
				result.set_container_element_type(0, value_type_from_meta_type(meta_type_from_container_type(container_type_of(array.get_typing()), p_source)));
			}
		} break;
		case Variant::DICTIONARY: {
			const Dictionary dictionary = p_value;
			if (dictionary.get_typed_key_builtin() != Variant::NIL) {
				result.set_container_element_type(0, value_type_from_meta_type(meta_type_from_container_type(container_type_of(dictionary.get_key_typing()), p_source)));
			}
			if (dictionary.get_typed_value_builtin() != Variant::NIL) {
				result.set_container_element_type(1, value_type_from_meta_type(meta_type_from_container_type(container_type_of(dictionary.get_value_typing()), p_source)));
			}
		} break;
		case Variant::OBJECT: {
			result.kind = DataType::NATIVE;
			Object *object = p_value.get_validated_object();
			if (object == nullptr) {
				return DataType();
			}
			result.native_type = object->get_class_name();
			Ref<Script> as_script;
			as_script = object;
			if (as_script.is_valid()) {
				return type_from_script(as_script, p_source, true);
			}
			Ref<Script> attached = object->get_script();
			if (attached.is_valid()) {
				return type_from_script(attached, p_source, false);
			}
			result.is_meta_type = result.native_type == KXScriptNativeClass::get_class_static();
		} break;
		default:
			break;
	}
	return result;
}

KXScriptParser::DataType KXScriptAnalyzer::meta_type_from_container_type(const ContainerType &p_container_type, const Node *p_source) {
	if (p_container_type.script != nullptr) {
		Ref<Script> script;
		script = p_container_type.script;
		if (script.is_valid()) {
			return type_from_script(script, p_source, true);
		}
	}
	if (p_container_type.class_name != StringName()) {
		return meta_type_from_native_class(p_container_type.class_name);
	}
	if (p_container_type.builtin_type != Variant::NIL) {
		return meta_type_from_builtin(Variant::Type(p_container_type.builtin_type));
	}
	ERR_FAIL_V_MSG(DataType(), "Internal error, please report: attempted to convert an untyped ContainerType to a DataType.");
}

KXScriptParser::DataType KXScriptAnalyzer::meta_type_from_builtin(Variant::Type p_type) {
	DataType result;
	result.kind = DataType::BUILTIN;
	result.type_source = DataType::ANNOTATED_EXPLICIT;
	result.builtin_type = p_type;
	result.is_constant = true;
	result.is_meta_type = true;
	return result;
}

KXScriptParser::DataType KXScriptAnalyzer::meta_type_from_native_class(const StringName &p_class_name) {
	DataType result;
	result.kind = DataType::NATIVE;
	result.type_source = DataType::ANNOTATED_EXPLICIT;
	result.builtin_type = Variant::OBJECT;
	result.native_type = p_class_name;
	result.is_constant = true;
	result.is_meta_type = true;
	return result;
}

KXScriptParser::DataType KXScriptAnalyzer::meta_type_from_script(const Ref<Script> &p_script) {
	DataType result;
	result.kind = DataType::SCRIPT;
	result.type_source = DataType::ANNOTATED_EXPLICIT;
	result.builtin_type = Variant::OBJECT;
	result.is_constant = true;
	result.is_meta_type = true;
	result.script_type = p_script;
	if (p_script.is_valid()) {
		result.script_path = p_script->get_path();
		result.native_type = p_script->get_instance_base_type();
	}
	return result;
}

KXScriptParser::DataType KXScriptAnalyzer::value_type_from_meta_type(const DataType &p_meta_type) {
	DataType result = p_meta_type;
	result.is_meta_type = false;
	result.is_pseudo_type = false;
	if (p_meta_type.kind == DataType::ENUM) {
		result.builtin_type = Variant::INT;
	} else {
		result.is_constant = false;
	}
	return result;
}

KXScriptParser::DataType KXScriptAnalyzer::enum_type_from_names(const StringName &p_enum_name, const String &p_owner_name, bool p_meta) {
	DataType result;
	result.kind = DataType::ENUM;
	result.type_source = DataType::ANNOTATED_EXPLICIT;
	result.builtin_type = p_meta ? Variant::DICTIONARY : Variant::INT;
	result.enum_type = p_enum_name;
	result.is_constant = true;
	result.is_meta_type = p_meta;
	result.native_type = p_owner_name.is_empty() ? p_enum_name : StringName(p_owner_name + "." + String(p_enum_name));
	return result;
}

// The meta form of an engine enum carries no dictionary of its own.
static void make_pseudo_enum(DataType &r_type, bool p_meta) {
	if (p_meta) {
		r_type.builtin_type = Variant::NIL;
		r_type.is_pseudo_type = true;
	}
}

KXScriptParser::DataType KXScriptAnalyzer::enum_type_from_global_enum(const StringName &p_enum_name, const StringName &p_owner_name, bool p_meta) {
	DataType result = enum_type_from_names(p_enum_name, String(p_owner_name), p_meta);
	make_pseudo_enum(result, p_meta);
	CoreConstants::get_enum_values(result.native_type, &result.enum_values);
	return result;
}

KXScriptParser::DataType KXScriptAnalyzer::enum_type_from_builtin_enum(const StringName &p_enum_name, Variant::Type p_owner_type, bool p_meta) {
	DataType result = enum_type_from_names(p_enum_name, Variant::get_type_name(p_owner_type), p_meta);
	make_pseudo_enum(result, p_meta);
	List<StringName> enumerations;
	Variant::get_enumerations_for_enum(p_owner_type, p_enum_name, &enumerations);
	for (const StringName &enumeration : enumerations) {
		result.enum_values[enumeration] = Variant::get_enum_value(p_owner_type, p_enum_name, enumeration);
	}
	return result;
}

KXScriptParser::DataType KXScriptAnalyzer::enum_type_from_native_enum(const StringName &p_enum_name, const StringName &p_native_class, bool p_meta) {
	// The owner is the class that declares the enum itself.
	StringName owner = p_native_class;
	while (owner != StringName() && !ClassDB::has_enum(owner, p_enum_name, true)) {
		owner = ClassDB::get_parent_class_nocheck(owner);
	}
	DataType result = enum_type_from_names(p_enum_name, String(owner), p_meta);
	make_pseudo_enum(result, p_meta);
	List<StringName> constants;
	ClassDB::get_enum_constants(owner, p_enum_name, &constants, true);
	for (const StringName &constant : constants) {
		result.enum_values[constant] = ClassDB::get_integer_constant(owner, constant);
	}
	return result;
}

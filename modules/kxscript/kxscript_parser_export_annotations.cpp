// The handlers that publish class variables as script properties: the
// "@export" family, "@export_storage", "@export_custom", the group
// annotations, and "@rpc", which fills a function's remote-call settings.

#include "modules/kxscript/kxscript_parser.h"

#include "core/object/class_db.h"
#include "core/io/resource_loader.h"
#include "core/object/script_language.h"

namespace {

// Remote-call modes and transfer modes as the multiplayer layer numbers them.
constexpr int RPC_MODE_ANY_PEER = 1;
constexpr int RPC_MODE_AUTHORITY = 2;
constexpr int TRANSFER_MODE_UNRELIABLE = 0;
constexpr int TRANSFER_MODE_UNRELIABLE_ORDERED = 1;
constexpr int TRANSFER_MODE_RELIABLE = 2;

// "@export_flags" takes at most this many flags with implied values, and
// explicit values up to 2 ** this - 1.
constexpr int MAX_FLAGS = 32;

// The element form of a hint string: "2:", "24/17:Texture2D".
String element_hint_prefix(const PropertyInfo &p_info) {
	String prefix = String::num_int64(p_info.type);
	if (p_info.hint != PROPERTY_HINT_NONE) {
		prefix += "/" + String::num_int64(p_info.hint);
	}
	return prefix + ":" + p_info.hint_string;
}

// Each expected type, its typed Array, and the packed arrays of that element,
// quoted and joined: "int" or "Array[int]", or "A", "B", or "C".
String export_type_mismatch_message(const StringName &p_annotation, const Vector<Variant::Type> &p_expected, const KXScriptParser::DataType &p_given) {
	Vector<String> names;
	for (Variant::Type type : p_expected) {
		const String name = Variant::get_type_name(type);
		names.push_back(name);
		names.push_back("Array[" + name + "]");
		for (int packed = Variant::PACKED_BYTE_ARRAY; packed <= Variant::PACKED_VECTOR4_ARRAY; packed++) {
			if (KXScriptParser::packed_array_element_type(Variant::Type(packed)) == type) {
				names.push_back(Variant::get_type_name(Variant::Type(packed)));
			}
		}
	}
	String list;
	for (int i = 0; i < names.size(); i++) {
		if (i > 0) {
			list += names.size() == 2 ? " or " : (i == names.size() - 1 ? ", or " : ", ");
		}
		list += "\"" + names[i] + "\"";
	}
	return vformat(R"("%s" annotation requires a variable of type %s, but type "%s" was given instead.)", p_annotation, list, p_given.to_string());
}

// Checks one "@export_flags" entry, "Name" or "Name:value"; empty when it
// is valid, else the error text.
String check_flag_argument(const String &p_text, int p_index) {
	const Vector<String> parts = p_text.split(":", true, 1);
	if (parts[0].is_empty()) {
		return vformat(R"(Invalid argument %d of annotation "@export_flags": Expected flag name.)", p_index + 1);
	}
	if (parts.size() == 1) {
		if (p_index >= MAX_FLAGS) {
			return vformat(R"(Invalid argument %d of annotation "@export_flags": Starting from argument %d, the flag value must be specified explicitly.)", p_index + 1, MAX_FLAGS + 1);
		}
		return String();
	}
	const String &value_text = parts[1];
	if (value_text.is_empty()) {
		return vformat(R"(Invalid argument %d of annotation "@export_flags": Expected flag value.)", p_index + 1);
	}
	if (!value_text.is_valid_int()) {
		return vformat(R"(Invalid argument %d of annotation "@export_flags": The flag value must be a valid integer.)", p_index + 1);
	}
	const int64_t value = value_text.to_int();
	if (value < 1 || value >= (int64_t(1) << MAX_FLAGS)) {
		return vformat(R"(Invalid argument %d of annotation "@export_flags": The flag value must be at least 1 and at most 2 ** %d - 1.)", p_index + 1, MAX_FLAGS);
	}
	return String();
}

// Checks one "@export_node_path" class name; empty when it names a node class.
String check_node_path_argument(const String &p_text, int p_index) {
	StringName native_class = p_text;
	if (ScriptServer::is_global_class(native_class)) {
		native_class = ScriptServer::get_global_class_native_base(native_class);
	}
	if (!ClassDB::class_exists(native_class) || !ClassDB::is_class_exposed(native_class)) {
		return vformat(R"(Invalid argument %d of annotation "@export_node_path": The class "%s" was not found in the global scope.)", p_index + 1, p_text);
	}
	if (!ClassDB::is_parent_class(native_class, SNAME("Node"))) {
		return vformat(R"(Invalid argument %d of annotation "@export_node_path": The class "%s" does not inherit "Node".)", p_index + 1, p_text);
	}
	return String();
}

} // namespace

// The most specific class an exported object property can name: a native
// class or a global script class.
StringName KXScriptParser::_find_narrowest_native_or_global_class(const DataType &p_type) {
	switch (p_type.kind) {
		case DataType::NATIVE:
			return p_type.is_meta_type ? SNAME("Object") : p_type.native_type;
		case DataType::SCRIPT: {
			Ref<Script> script = p_type.script_type;
			if (script.is_null() && !p_type.script_path.is_empty()) {
				script = ResourceLoader::load(p_type.script_path, "Script");
			}
			if (p_type.is_meta_type) {
				return script.is_valid() ? StringName(script->get_class()) : StringName("Script");
			}
			if (script.is_null()) {
				return p_type.native_type;
			}
			if (script->get_global_name() != StringName()) {
				return script->get_global_name();
			}
			Ref<Script> base_script = script->get_base_script();
			if (base_script.is_null()) {
				return script->get_instance_base_type();
			}
			DataType base_type;
			base_type.kind = DataType::SCRIPT;
			base_type.builtin_type = Variant::OBJECT;
			base_type.native_type = base_script->get_instance_base_type();
			base_type.script_type = base_script;
			base_type.script_path = base_script->get_path();
			return _find_narrowest_native_or_global_class(base_type);
		}
		case DataType::CLASS: {
			if (p_type.is_meta_type) {
				return SNAME("KXScript");
			}
			if (p_type.class_type == nullptr) {
				return p_type.native_type;
			}
			const ClassNode *class_node = p_type.class_type;
			if (class_node->outer == nullptr && class_node->identifier != nullptr && class_node->identifier->name != StringName()) {
				return class_node->identifier->name;
			}
			return _find_narrowest_native_or_global_class(class_node->base_type);
		}
		default:
			ERR_FAIL_V(StringName());
	}
}

// The property description that "@export" derives from a type (also used for
// the values of an exported typed dictionary). False after an error.
bool KXScriptParser::export_from_type(AnnotationNode *p_annotation, const DataType &p_type, ClassNode *p_class, PropertyInfo &r_info) {
	switch (p_type.kind) {
		case DataType::BUILTIN:
			r_info.type = p_type.builtin_type;
			r_info.hint = PROPERTY_HINT_NONE;
			r_info.hint_string = "";
			break;
		case DataType::NATIVE:
		case DataType::SCRIPT:
		case DataType::CLASS: {
			const StringName class_name = _find_narrowest_native_or_global_class(p_type);
			if (ClassDB::is_parent_class(p_type.native_type, SNAME("Resource"))) {
				r_info.type = Variant::OBJECT;
				r_info.hint = PROPERTY_HINT_RESOURCE_TYPE;
			} else if (ClassDB::is_parent_class(p_type.native_type, SNAME("Node"))) {
				r_info.type = Variant::OBJECT;
				r_info.hint = PROPERTY_HINT_NODE_TYPE;
			} else {
				push_error(R"(Export type can only be built-in, a resource, a node, or an enum.)", p_annotation);
				return false;
			}
			r_info.hint_string = class_name;
		} break;
		case DataType::ENUM:
			if (p_type.is_meta_type) {
				r_info.type = Variant::DICTIONARY;
			} else {
				r_info.type = Variant::INT;
				r_info.hint = PROPERTY_HINT_ENUM;
				r_info.hint_string = p_type.to_enum_hint_string();
				r_info.usage |= PROPERTY_USAGE_CLASS_IS_ENUM;
				r_info.class_name = String(p_type.native_type).replace("::", ".");
			}
			break;
		case DataType::VARIANT:
			r_info.type = Variant::NIL;
			r_info.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
			break;
		default:
			push_error(R"(Export type can only be built-in, a resource, a node, or an enum.)", p_annotation);
			return false;
	}

	if (r_info.hint == PROPERTY_HINT_NODE_TYPE && !ClassDB::is_parent_class(p_class->base_type.native_type, SNAME("Node"))) {
		push_error(vformat(R"(Node export is only supported in Node-derived classes, but the current class inherits "%s".)", p_class->base_type.to_string()), p_annotation);
		return false;
	}
	return true;
}

bool KXScriptParser::export_annotations(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class, PropertyHint p_hint, Variant::Type p_type) {
	ERR_FAIL_COND_V_MSG(p_target->type != Node::VARIABLE, false, vformat(R"("%s" annotation can only be applied to variables.)", p_annotation->name));
	ERR_FAIL_NULL_V(p_class, false);

	VariableNode *variable = static_cast<VariableNode *>(p_target);
	if (!check_exportable(p_annotation, variable)) {
		return false;
	}

	variable->exported = true;
	variable->export_info.type = p_type;
	variable->export_info.hint = p_hint;

	// The arguments, checked and joined into the hint string.
	String hint_string;
	for (uint32_t i = 0; i < p_annotation->resolved_arguments.size(); i++) {
		const String text = p_annotation->resolved_arguments[i];
		const ExpressionNode *argument = p_annotation->arguments[i];
		if (p_annotation->name != SNAME("@export_placeholder")) {
			if (text.is_empty()) {
				push_error(vformat(R"(Argument %d of annotation "%s" is empty.)", i + 1, p_annotation->name), argument);
				return false;
			}
			if (text.find_char(',') != -1) {
				push_error(vformat(R"(Argument %d of annotation "%s" contains a comma. Use separate arguments instead.)", i + 1, p_annotation->name), argument);
				return false;
			}
		}
		String argument_error;
		if (p_annotation->name == SNAME("@export_flags")) {
			argument_error = check_flag_argument(text, i);
		} else if (p_annotation->name == SNAME("@export_node_path")) {
			argument_error = check_node_path_argument(text, i);
		}
		if (!argument_error.is_empty()) {
			push_error(argument_error, argument);
			return false;
		}
		if (i > 0) {
			hint_string += ",";
		}
		hint_string += text;
	}
	variable->export_info.hint_string = hint_string;

	// The type exported: an untyped variable exports its initializer's type;
	// typed arrays and packed arrays export their elements, typed
	// dictionaries their keys (carrying the value type along).
	DataType export_type = variable->datatype;
	if (export_type.is_variant() && variable->initializer != nullptr && variable->initializer->datatype.is_set()) {
		export_type = variable->initializer->datatype;
		export_type.type_source = DataType::INFERRED;
	}
	const Variant::Type container_type = export_type.builtin_type;
	bool is_array = false;
	bool is_dictionary = false;
	if (export_type.builtin_type == Variant::ARRAY && export_type.has_container_element_types()) {
		export_type = export_type.get_container_element_type(0);
		is_array = true;
	} else if (KXScriptParser::packed_array_element_type(export_type.builtin_type) != Variant::NIL && export_type.kind == DataType::BUILTIN) {
		const Variant::Type element_type = KXScriptParser::packed_array_element_type(export_type.builtin_type);
		export_type = DataType();
		export_type.kind = DataType::BUILTIN;
		export_type.builtin_type = element_type;
		export_type.type_source = variable->datatype.type_source;
		is_array = true;
	}
	if (export_type.builtin_type == Variant::DICTIONARY && export_type.has_container_element_types()) {
		const DataType value_type = export_type.get_container_element_type_or_variant(1);
		export_type = export_type.get_container_element_type(0);
		export_type.container_element_types.clear();
		export_type.set_container_element_type(0, value_type);
		is_dictionary = true;
	}

	// The type check, by annotation.
	const StringName &name = p_annotation->name;
	PropertyInfo &info = variable->export_info;
	if (name == SNAME("@export")) {
		if (variable->type_specifier == nullptr && variable->initializer == nullptr) {
			push_error(R"(Cannot use simple "@export" annotation with variable without type or initializer, since type can't be inferred.)", p_annotation);
			return false;
		}
		if (export_type.has_no_type()) {
			push_error(R"(Cannot use simple "@export" annotation because the type of the initialized value can't be inferred.)", p_annotation);
			return false;
		}
		if (!export_type.is_set()) {
			push_error(R"(Export type can only be built-in, a resource, a node, or an enum.)", p_annotation);
			return false;
		}
		if (!export_from_type(p_annotation, export_type, p_class, info)) {
			return false;
		}
		if (is_dictionary) {
			const String key_part = element_hint_prefix(info);
			DataType value_type = export_type.get_container_element_type(0);
			if (value_type.is_variant() || value_type.has_no_type()) {
				value_type.kind = DataType::BUILTIN;
			}
			if (!export_from_type(p_annotation, value_type, p_class, info)) {
				return false;
			}
			info.hint_string = key_part + ";" + element_hint_prefix(info);
			info.type = Variant::DICTIONARY;
			info.hint = PROPERTY_HINT_TYPE_STRING;
			info.usage = PROPERTY_USAGE_DEFAULT;
			info.class_name = StringName();
		}
	} else if (name == SNAME("@export_multiline")) {
		if (export_type.builtin_type == Variant::DICTIONARY) {
			info.type = Variant::DICTIONARY;
		} else if (export_type.builtin_type != Variant::STRING) {
			push_error(export_type_mismatch_message(name, { Variant::STRING, Variant::DICTIONARY }, variable->datatype), p_annotation);
			return false;
		}
	} else if (name == SNAME("@export_enum")) {
		bool matches = export_type.is_variant();
		info.type = Variant::INT;
		if (export_type.kind == DataType::BUILTIN) {
			const Variant::Type type = export_type.builtin_type;
			matches = type == Variant::INT || type == Variant::STRING || type == Variant::STRING_NAME;
			if (matches) {
				info.type = type;
			}
		}
		if (!matches) {
			push_error(export_type_mismatch_message(name, { Variant::INT, Variant::STRING, Variant::STRING_NAME }, variable->datatype), p_annotation);
			return false;
		}
	} else {
		if (name == SNAME("@export_range") && export_type.builtin_type == Variant::INT) {
			info.type = Variant::INT;
		}
		bool matches = export_type.is_variant() || (export_type.kind == DataType::BUILTIN && export_type.builtin_type == p_type);
		// Numbers pass for either numeric annotation, whatever their kind.
		matches = matches || (p_type == Variant::FLOAT && export_type.builtin_type == Variant::INT);
		matches = matches || (p_type == Variant::INT && export_type.builtin_type == Variant::FLOAT);
		if (!matches) {
			push_error(export_type_mismatch_message(name, { p_type }, variable->datatype), p_annotation);
			return false;
		}
	}

	if (is_array) {
		info.hint_string = element_hint_prefix(info);
		info.type = container_type;
		info.hint = PROPERTY_HINT_TYPE_STRING;
		info.usage = PROPERTY_USAGE_DEFAULT;
		info.class_name = StringName();
	}
	return true;
}

// The checks every export annotation makes first; false after reporting.
bool KXScriptParser::check_exportable(AnnotationNode *p_annotation, VariableNode *p_variable) {
	if (p_variable->is_static) {
		push_error(vformat(R"(Annotation "%s" cannot be applied to a static variable.)", p_annotation->name), p_annotation);
		return false;
	}
	if (p_variable->exported) {
		push_error(vformat(R"(Annotation "%s" cannot be used with another "@export" annotation.)", p_annotation->name), p_annotation);
		return false;
	}
	return true;
}

bool KXScriptParser::export_storage_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_COND_V_MSG(p_target->type != Node::VARIABLE, false, vformat(R"("%s" annotation can only be applied to variables.)", p_annotation->name));
	VariableNode *variable = static_cast<VariableNode *>(p_target);
	if (!check_exportable(p_annotation, variable)) {
		return false;
	}
	variable->exported = true;
	variable->export_info = variable->datatype.to_property_info(variable->identifier->name);
	variable->export_info.usage |= PROPERTY_USAGE_STORAGE;
	return true;
}

bool KXScriptParser::export_custom_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_COND_V_MSG(p_target->type != Node::VARIABLE, false, vformat(R"("%s" annotation can only be applied to variables.)", p_annotation->name));
	ERR_FAIL_COND_V_MSG(p_annotation->resolved_arguments.size() < 2, false, R"(Annotation "@export_custom" requires 2 arguments.)");
	VariableNode *variable = static_cast<VariableNode *>(p_target);
	if (!check_exportable(p_annotation, variable)) {
		return false;
	}
	variable->exported = true;
	variable->export_info.type = variable->datatype.builtin_type;
	variable->export_info.hint = PropertyHint(int(p_annotation->resolved_arguments[0]));
	variable->export_info.hint_string = p_annotation->resolved_arguments[1];
	if (p_annotation->resolved_arguments.size() >= 3) {
		variable->export_info.usage = int64_t(p_annotation->resolved_arguments[2]);
	}
	return true;
}

bool KXScriptParser::export_group_annotations(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class, PropertyUsageFlags p_usage) {
	ERR_FAIL_COND_V(p_annotation->resolved_arguments.is_empty(), false);
	p_annotation->export_info.name = p_annotation->resolved_arguments[0];
	p_annotation->export_info.usage = p_usage;
	if (p_usage != PROPERTY_USAGE_CATEGORY && p_annotation->resolved_arguments.size() == 2) {
		p_annotation->export_info.hint_string = p_annotation->resolved_arguments[1];
	}
	return true;
}

bool KXScriptParser::rpc_annotation(AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_COND_V_MSG(p_target->type != Node::FUNCTION, false, vformat(R"("%s" annotation can only be applied to functions.)", p_annotation->name));
	FunctionNode *function = static_cast<FunctionNode *>(p_target);
	if (function->rpc_config.get_type() != Variant::NIL) {
		push_error(R"(RPC annotations can only be used once per function.)", p_annotation);
		return false;
	}

	Dictionary rpc_config;
	rpc_config["rpc_mode"] = RPC_MODE_AUTHORITY;
	int localities = 0;
	int permissions = 0;
	int transfers = 0;
	for (uint32_t i = 0; i < p_annotation->resolved_arguments.size(); i++) {
		const Variant &argument = p_annotation->resolved_arguments[i];
		if (i == 3) {
			rpc_config["channel"] = int64_t(argument);
			continue;
		}
		const String keyword = argument;
		if (keyword == "call_local" || keyword == "call_remote") {
			rpc_config["call_local"] = keyword == "call_local";
			localities++;
		} else if (keyword == "any_peer" || keyword == "authority") {
			rpc_config["rpc_mode"] = keyword == "any_peer" ? RPC_MODE_ANY_PEER : RPC_MODE_AUTHORITY;
			permissions++;
		} else if (keyword == "reliable") {
			rpc_config["transfer_mode"] = TRANSFER_MODE_RELIABLE;
			transfers++;
		} else if (keyword == "unreliable") {
			rpc_config["transfer_mode"] = TRANSFER_MODE_UNRELIABLE;
			transfers++;
		} else if (keyword == "unreliable_ordered") {
			rpc_config["transfer_mode"] = TRANSFER_MODE_UNRELIABLE_ORDERED;
			transfers++;
		} else {
			push_error(R"(Invalid RPC argument. Must be one of: "call_local"/"call_remote" (local calls), "any_peer"/"authority" (permission), "reliable"/"unreliable"/"unreliable_ordered" (transfer mode).)", p_annotation);
		}
	}

	if (localities > 1) {
		push_error(R"(Invalid RPC config. The locality ("call_local"/"call_remote") must be specified no more than once.)", p_annotation);
	} else if (permissions > 1) {
		push_error(R"(Invalid RPC config. The permission ("any_peer"/"authority") must be specified no more than once.)", p_annotation);
	} else if (transfers > 1) {
		push_error(R"(Invalid RPC config. The transfer mode ("reliable"/"unreliable"/"unreliable_ordered") must be specified no more than once.)", p_annotation);
	}
	function->rpc_config = rpc_config;
	return true;
}

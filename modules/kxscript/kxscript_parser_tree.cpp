// Syntax tree helpers: data types and their text and property forms, class
// members, suite locals.

#include "modules/kxscript/kxscript_parser.h"

#include "core/io/file_access.h"
#include "core/object/class_db.h"
#include "modules/kxscript/kxscript_cache.h"

// DataType.

KXScriptParser::DataType::DataType(const DataType &p_other) {
	*this = p_other;
}

KXScriptParser::DataType &KXScriptParser::DataType::operator=(const DataType &p_other) {
	if (this == &p_other) {
		return *this;
	}
	kind = p_other.kind;
	type_source = p_other.type_source;
	is_read_only = p_other.is_read_only;
	is_constant = p_other.is_constant;
	is_meta_type = p_other.is_meta_type;
	is_pseudo_type = p_other.is_pseudo_type;
	is_coroutine = p_other.is_coroutine;
	builtin_type = p_other.builtin_type;
	native_type = p_other.native_type;
	enum_type = p_other.enum_type;
	script_type = p_other.script_type;
	script_path = p_other.script_path;
	class_type = p_other.class_type;
	method_info = p_other.method_info;
	enum_values.clear();
	for (const KeyValue<StringName, int64_t> &E : p_other.enum_values) {
		enum_values.insert(E.key, E.value);
	}
	container_element_types = p_other.container_element_types;
	return *this;
}

KXScriptParser::DataType KXScriptParser::DataType::get_variant_type() {
	DataType result;
	result.kind = VARIANT;
	result.type_source = ANNOTATED_INFERRED;
	return result;
}

void KXScriptParser::DataType::set_container_element_type(int p_index, const DataType &p_type) {
	ERR_FAIL_COND(p_index < 0);
	while (p_index >= container_element_types.size()) {
		container_element_types.push_back(get_variant_type());
	}
	container_element_types.write[p_index] = p_type;
}

KXScriptParser::DataType KXScriptParser::DataType::get_container_element_type(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, container_element_types.size(), get_variant_type());
	return container_element_types[p_index];
}

KXScriptParser::DataType KXScriptParser::DataType::get_container_element_type_or_variant(int p_index) const {
	if (p_index < 0 || p_index >= container_element_types.size()) {
		return get_variant_type();
	}
	return container_element_types[p_index];
}

bool KXScriptParser::DataType::operator==(const DataType &p_other) const {
	if (type_source == UNDETECTED || p_other.type_source == UNDETECTED || type_source == INFERRED || p_other.type_source == INFERRED) {
		return true;
	}
	if (kind != p_other.kind) {
		return false;
	}
	switch (kind) {
		case BUILTIN:
			return builtin_type == p_other.builtin_type;
		case NATIVE:
		case ENUM:
			return native_type == p_other.native_type;
		case SCRIPT:
			return script_type == p_other.script_type;
		case CLASS:
			return class_type == p_other.class_type || (class_type != nullptr && p_other.class_type != nullptr && class_type->fqcn == p_other.class_type->fqcn);
		case VARIANT:
			return true;
		default:
			return false;
	}
}

String KXScriptParser::DataType::to_string() const {
	switch (kind) {
		case VARIANT:
			return "Variant";
		case BUILTIN:
			if (builtin_type == Variant::NIL) {
				return "null";
			}
			if (builtin_type == Variant::ARRAY && has_container_element_type(0)) {
				return vformat("Array[%s]", container_element_types[0].to_string());
			}
			if (builtin_type == Variant::DICTIONARY && has_container_element_types()) {
				return vformat("Dictionary[%s, %s]", get_container_element_type_or_variant(0).to_string(), get_container_element_type_or_variant(1).to_string());
			}
			return Variant::get_type_name(builtin_type);
		case NATIVE:
			if (is_meta_type) {
				return "KXScriptNativeClass";
			}
			return native_type.operator String();
		case SCRIPT: {
			if (is_meta_type) {
				return script_type.is_valid() ? script_type->get_class() : "";
			}
			if (!script_path.is_empty()) {
				return script_path;
			}
			return native_type.operator String();
		}
		case CLASS:
			if (class_type != nullptr && class_type->identifier != nullptr) {
				return class_type->identifier->name.operator String();
			}
			return class_type != nullptr ? class_type->fqcn : String();
		case ENUM: {
			// The enum's owner may be a script path; only its last part is shown.
			String name = native_type.operator String();
			const int forward = name.rfind("/");
			const int backward = name.rfind("\\");
			const int slash = forward > backward ? forward : backward;
			return slash >= 0 ? name.substr(slash + 1) : name;
		}
		case RESOLVING:
		case UNRESOLVED:
			return "<unresolved type>";
	}
	ERR_FAIL_V_MSG("<unresolved type>", "Kind set outside the enum range.");
}

// The script object behind an object type: its own script, or for a class
// of a KXScript file the class's script from the script cache. False after
// reporting a script the cache cannot give.
static bool datatype_script(const KXScriptParser::DataType &p_type, Ref<Script> &r_script) {
	r_script = p_type.script_type;
	if (r_script.is_valid() || p_type.kind != KXScriptParser::DataType::CLASS) {
		return true;
	}
	// NOT YET CONNECTED: the cache does not make shallow scripts yet; a
	// script it holds already is used.
	Ref<KXScript> script = KXScriptCache::get_cached_script(p_type.script_path);
	if (script.is_null()) {
		if (!FileAccess::exists(p_type.script_path)) {
			ERR_FAIL_V_MSG(false, vformat(R"(Error while getting cache for script "%s".)", p_type.script_path));
		}
		return true;
	}
	if (p_type.class_type != nullptr) {
		r_script = Ref<Script>(script->find_class(p_type.class_type->fqcn));
	}
	return true;
}

bool KXScriptParser::DataType::can_reference(const DataType &p_other) const {
	if (p_other.is_meta_type) {
		return false;
	}
	if (builtin_type != p_other.builtin_type) {
		return false;
	}
	if (builtin_type != Variant::OBJECT) {
		return true;
	}
	if (native_type == StringName()) {
		return true;
	}
	if (p_other.native_type == StringName()) {
		return false;
	}
	if (native_type != p_other.native_type && !ClassDB::is_parent_class(p_other.native_type, native_type)) {
		return false;
	}
	Ref<Script> script;
	if (!datatype_script(*this, script)) {
		return false;
	}
	Ref<Script> other_script;
	if (!datatype_script(p_other, other_script)) {
		return false;
	}
	if (script.is_null()) {
		return true;
	}
	if (other_script.is_null()) {
		return false;
	}
	if (script == other_script) {
		return true;
	}
	return other_script->inherits_script(script);
}

static bool is_untyped_element(const KXScriptParser::DataType &p_type) {
	return p_type.kind == KXScriptParser::DataType::VARIANT || p_type.kind == KXScriptParser::DataType::RESOLVING || p_type.kind == KXScriptParser::DataType::UNRESOLVED;
}

// The element type of a packed array type, or NIL for any other type.
Variant::Type KXScriptParser::packed_array_element_type(Variant::Type p_type) {
	switch (p_type) {
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
			return Variant::INT;
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
			return Variant::FLOAT;
		case Variant::PACKED_STRING_ARRAY:
			return Variant::STRING;
		case Variant::PACKED_VECTOR2_ARRAY:
			return Variant::VECTOR2;
		case Variant::PACKED_VECTOR3_ARRAY:
			return Variant::VECTOR3;
		case Variant::PACKED_COLOR_ARRAY:
			return Variant::COLOR;
		case Variant::PACKED_VECTOR4_ARRAY:
			return Variant::VECTOR4;
		default:
			return Variant::NIL;
	}
}

String KXScriptParser::DataType::to_enum_hint_string() const {
	String hint;
	bool first = true;
	for (const KeyValue<StringName, int64_t> &E : enum_values) {
		if (!first) {
			hint += ",";
		}
		first = false;
		hint += String(E.key).capitalize().xml_escape() + ":" + String::num_int64(E.value).xml_escape();
	}
	return hint;
}

PropertyInfo KXScriptParser::DataType::to_property_info(const String &p_name) const {
	PropertyInfo result;
	result.name = p_name;
	result.usage = PROPERTY_USAGE_NONE;

	if (!is_hard_type()) {
		result.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
		return result;
	}

	switch (kind) {
		case BUILTIN:
			result.type = builtin_type;
			if (builtin_type == Variant::ARRAY && has_container_element_type(0)) {
				const DataType elem_type = get_container_element_type(0);
				if (!is_untyped_element(elem_type)) {
					result.hint = PROPERTY_HINT_ARRAY_TYPE;
					result.hint_string = elem_type.to_property_info_hint_string();
				}
			} else if (builtin_type == Variant::DICTIONARY && has_container_element_types()) {
				const DataType key_type = get_container_element_type_or_variant(0);
				const DataType value_type = get_container_element_type_or_variant(1);
				if (!is_untyped_element(key_type) || !is_untyped_element(value_type)) {
					result.hint = PROPERTY_HINT_DICTIONARY_TYPE;
					result.hint_string = key_type.to_property_info_hint_string() + ";" + value_type.to_property_info_hint_string();
				}
			}
			break;
		case NATIVE:
			result.type = Variant::OBJECT;
			result.class_name = is_meta_type ? StringName("KXScriptNativeClass") : native_type;
			break;
		case SCRIPT:
			result.type = Variant::OBJECT;
			if (is_meta_type) {
				result.class_name = script_type.is_valid() ? StringName(script_type->get_class()) : StringName("Script");
			} else if (script_type.is_valid() && script_type->get_global_name() != StringName()) {
				result.class_name = script_type->get_global_name();
			} else {
				result.class_name = native_type;
			}
			break;
		case CLASS:
			result.type = Variant::OBJECT;
			if (is_meta_type) {
				result.class_name = "KXScript";
			} else if (class_type != nullptr && class_type->outer == nullptr && class_type->identifier != nullptr && class_type->identifier->name != StringName()) {
				result.class_name = class_type->identifier->name;
			} else {
				result.class_name = native_type;
			}
			break;
		case ENUM:
			if (is_meta_type) {
				result.type = Variant::DICTIONARY;
			} else {
				result.type = Variant::INT;
				result.usage |= PROPERTY_USAGE_CLASS_IS_ENUM;
				result.class_name = String(native_type).replace("::", ".");
			}
			break;
		case VARIANT:
		case RESOLVING:
		case UNRESOLVED:
			result.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
			break;
	}
	return result;
}

String KXScriptParser::DataType::to_property_info_hint_string() const {
	switch (kind) {
		case BUILTIN:
			return Variant::get_type_name(builtin_type);
		case NATIVE:
			return native_type;
		case SCRIPT:
			if (script_type.is_valid() && script_type->get_global_name() != StringName()) {
				return script_type->get_global_name();
			}
			return native_type;
		case CLASS:
			if (class_type != nullptr && class_type->outer == nullptr && class_type->identifier != nullptr && class_type->identifier->name != StringName()) {
				return class_type->identifier->name;
			}
			return native_type;
		case ENUM:
			return String(native_type).replace("::", ".");
		case VARIANT:
			return "Variant";
		case RESOLVING:
		case UNRESOLVED:
			break;
	}
	ERR_FAIL_V_MSG("Variant", "KXScript bug: Unexpected type kind.");
}

// Class members.

const char *KXScriptParser::ClassNode::Member::get_type_word(Type p_type) {
	switch (p_type) {
		case UNDEFINED:
			return "???";
		case CLASS:
			return "class";
		case CONSTANT:
			return "constant";
		case FUNCTION:
			return "function";
		case SIGNAL:
			return "signal";
		case VARIABLE:
			return "variable";
		case ENUM:
			return "enum";
		case ENUM_VALUE:
			return "enum value";
		case GROUP:
			return "group";
	}
	return "";
}

String KXScriptParser::ClassNode::Member::get_type_name() const {
	return get_type_word(type);
}

StringName KXScriptParser::ClassNode::Member::get_name() const {
	switch (type) {
		case UNDEFINED:
			return StringName();
		case CLASS:
			return m_class->identifier != nullptr ? m_class->identifier->name : StringName();
		case CONSTANT:
			return constant->identifier->name;
		case FUNCTION:
			return function->identifier->name;
		case SIGNAL:
			return signal->identifier->name;
		case VARIABLE:
			return variable->identifier->name;
		case ENUM:
			return m_enum->identifier->name;
		case ENUM_VALUE:
			return enum_value.identifier->name;
		case GROUP:
			return annotation->export_info.name;
	}
	return StringName();
}

KXScriptParser::DataType KXScriptParser::ClassNode::Member::get_datatype() const {
	switch (type) {
		case CLASS:
			return m_class->datatype;
		case CONSTANT:
			return constant->datatype;
		case FUNCTION:
			return function->datatype;
		case SIGNAL:
			return signal->datatype;
		case VARIABLE:
			return variable->datatype;
		case ENUM:
			return m_enum->datatype;
		case ENUM_VALUE:
			return enum_value.identifier->datatype;
		case UNDEFINED:
		case GROUP:
			return DataType();
	}
	ERR_FAIL_V_MSG(DataType(), "Reaching unhandled type.");
}

void KXScriptParser::ClassNode::add_member(const EnumNode::Value &p_enum_value) {
	members_indices[p_enum_value.identifier->name] = members.size();
	members.push_back(Member(p_enum_value));
}

void KXScriptParser::ClassNode::add_member_group(AnnotationNode *p_annotation_node) {
	// Groups have no name of their own: the index keeps them in place.
	String name = vformat("@group_%d_%s", members.size(), p_annotation_node->export_info.name);
	members_indices[name] = members.size();
	members.push_back(Member(p_annotation_node));
}

bool KXScriptParser::LambdaNode::has_name() const {
	return function != nullptr && function->identifier != nullptr;
}

// Suite locals.

String KXScriptParser::SuiteNode::Local::get_name() const {
	switch (type) {
		case UNDEFINED:
			return "<undefined>";
		case CONSTANT:
			return "constant";
		case VARIABLE:
			return "variable";
		case PARAMETER:
			return "parameter";
		case FOR_ITERATOR:
			return "for loop iterator";
		case PATTERN_BIND:
			return "pattern bind";
	}
	return String();
}

static void copy_local_range(KXScriptParser::SuiteNode::Local &r_local, const KXScriptParser::Node *p_node) {
	r_local.start_line = p_node->start_line;
	r_local.start_column = p_node->start_column;
	r_local.end_line = p_node->end_line;
	r_local.end_column = p_node->end_column;
}

KXScriptParser::SuiteNode::Local::Local(ConstantNode *p_constant, FunctionNode *p_source_function) {
	type = CONSTANT;
	constant = p_constant;
	name = p_constant->identifier->name;
	source_function = p_source_function;
	copy_local_range(*this, p_constant);
}

KXScriptParser::SuiteNode::Local::Local(VariableNode *p_variable, FunctionNode *p_source_function) {
	type = VARIABLE;
	variable = p_variable;
	name = p_variable->identifier->name;
	source_function = p_source_function;
	copy_local_range(*this, p_variable);
}

KXScriptParser::SuiteNode::Local::Local(ParameterNode *p_parameter, FunctionNode *p_source_function) {
	type = PARAMETER;
	parameter = p_parameter;
	name = p_parameter->identifier->name;
	source_function = p_source_function;
	copy_local_range(*this, p_parameter);
}

KXScriptParser::SuiteNode::Local::Local(Type p_type, IdentifierNode *p_identifier, FunctionNode *p_source_function) {
	type = p_type;
	bind = p_identifier;
	name = p_identifier->name;
	source_function = p_source_function;
	copy_local_range(*this, p_identifier);
}

bool KXScriptParser::SuiteNode::has_local(const StringName &p_name) const {
	for (const SuiteNode *suite = this; suite != nullptr; suite = suite->parent_block) {
		if (suite->locals_indices.has(p_name)) {
			return true;
		}
	}
	return false;
}

const KXScriptParser::SuiteNode::Local &KXScriptParser::SuiteNode::get_local(const StringName &p_name) const {
	const SuiteNode *suite = this;
	while (true) {
		const int *index = suite->locals_indices.getptr(p_name);
		if (index != nullptr) {
			return suite->locals[*index];
		}
		if (suite->parent_block == nullptr) {
			return suite->empty;
		}
		suite = suite->parent_block;
	}
}

void KXScriptParser::SuiteNode::add_local(const Local &p_local) {
	locals_indices[p_local.name] = locals.size();
	locals.push_back(p_local);
}

// Annotation nodes.

bool KXScriptParser::AnnotationNode::apply(KXScriptParser *p_this, Node *p_target, ClassNode *p_class) {
	if (is_applied) {
		return true;
	}
	is_applied = true;
	ERR_FAIL_NULL_V(info, false);
	return (p_this->*(info->apply))(this, p_target, p_class);
}

bool KXScriptParser::AnnotationNode::applies_to(uint32_t p_target_kinds) const {
	// A target of no kind (an enum) takes no annotation.
	return info != nullptr && p_target_kinds != 0 && (info->target_kind & p_target_kinds) == p_target_kinds;
}

// Analysis support.

bool KXScriptParser::owns_class(const ClassNode *p_class) const {
	if (p_class == nullptr || head == nullptr) {
		return false;
	}
	while (p_class->outer != nullptr) {
		p_class = p_class->outer;
	}
	return p_class == head;
}

KXScriptParser::ParameterNode *KXScriptParser::new_parameter_node() {
	ParameterNode *parameter = alloc_recovery_node<ParameterNode>();
	reset_extents(parameter, current);
	return parameter;
}

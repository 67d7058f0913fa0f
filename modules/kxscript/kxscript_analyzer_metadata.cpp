// Data types from engine metadata: engine property descriptions, type names
// in property hint strings, method descriptions of Callable and Signal values
// and registered global class names become analyzer data types.

#include "modules/kxscript/kxscript_analyzer.h"

#include "core/core_constants.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_language.h"

using DataType = KXScriptParser::DataType;

DataType KXScriptAnalyzer::type_from_property(const PropertyInfo &p_property, bool p_is_arg, const KXScriptParser::Node *p_source) {
	DataType result;
	result.type_source = DataType::ANNOTATED_EXPLICIT;

	if (p_property.type == Variant::NIL) {
		if (!p_is_arg && !(p_property.usage & PROPERTY_USAGE_NIL_IS_VARIANT)) {
			// What a function that returns nothing gives.
			result.kind = DataType::BUILTIN;
			result.builtin_type = Variant::NIL;
		} else {
			result.kind = DataType::VARIANT;
		}
		return result;
	}

	result.builtin_type = p_property.type;
	if (p_property.type == Variant::OBJECT) {
		const StringName class_name = p_property.class_name == StringName() ? StringName("Object") : p_property.class_name;
		if (ScriptServer::is_global_class(class_name)) {
			result = make_global_class_meta_type(class_name, p_source);
			result.is_meta_type = false;
		} else if (ClassDB::class_exists(class_name) && ClassDB::is_class_exposed(class_name)) {
			result.kind = DataType::NATIVE;
			result.native_type = class_name;
		} else {
			parser->push_error(vformat("Parser Bug: Could not make datatype from class '%s'", class_name));
			result.kind = DataType::VARIANT;
		}
		return result;
	}

	result.kind = DataType::BUILTIN;
	if (p_property.type == Variant::ARRAY && p_property.hint == PROPERTY_HINT_ARRAY_TYPE) {
		result.set_container_element_type(0, type_from_property_hint_string(p_property.hint_string));
	} else if (p_property.type == Variant::DICTIONARY && p_property.hint == PROPERTY_HINT_DICTIONARY_TYPE) {
		const Vector<String> slices = p_property.hint_string.split(";");
		const String key = slices.size() > 0 ? slices[0] : String();
		const String value = slices.size() > 1 ? slices[1] : String();
		result.set_container_element_type(0, type_from_property_hint_string(key));
		result.set_container_element_type(1, type_from_property_hint_string(value));
	} else if (p_property.type == Variant::INT && (p_property.usage & PROPERTY_USAGE_CLASS_IS_ENUM) && p_property.class_name != StringName()) {
		if (CoreConstants::is_global_enum(p_property.class_name)) {
			result = enum_type_from_global_enum(p_property.class_name, StringName(), false);
			result.is_constant = false;
		} else {
			const Vector<String> parts = String(p_property.class_name).split(".");
			if (parts.size() == 2) {
				result = enum_type_from_names(parts[1], parts[0], false);
				result.is_constant = false;
			}
		}
	}
	return result;
}

DataType KXScriptAnalyzer::type_from_property_hint_string(const String &p_hint_string) {
	DataType result;
	result.type_source = DataType::ANNOTATED_EXPLICIT;

	const Variant::Type builtin = KXScriptParser::builtin_type_from_name(p_hint_string);
	if (builtin < Variant::VARIANT_MAX) {
		result.kind = DataType::BUILTIN;
		result.builtin_type = builtin;
		return result;
	}
	if (ClassDB::class_exists(p_hint_string) && ClassDB::is_class_exposed(p_hint_string)) {
		result.kind = DataType::NATIVE;
		result.builtin_type = Variant::OBJECT;
		result.native_type = p_hint_string;
		return result;
	}
	if (ScriptServer::is_global_class(p_hint_string)) {
		const Ref<Script> script = ResourceLoader::load(ScriptServer::get_global_class_path(p_hint_string), "", ResourceLoader::CACHE_MODE_REUSE);
		result.kind = DataType::SCRIPT;
		result.builtin_type = Variant::OBJECT;
		if (script.is_valid()) {
			result.native_type = script->get_instance_base_type();
		}
		result.script_type = script;
		return result;
	}
	result.kind = DataType::VARIANT;
	if (p_hint_string != "Variant") {
		ERR_PRINT("Could not find type from property hint string.");
	}
	return result;
}

static DataType method_value_type(Variant::Type p_type, const MethodInfo &p_info) {
	DataType result;
	result.kind = DataType::BUILTIN;
	result.type_source = DataType::ANNOTATED_EXPLICIT;
	result.builtin_type = p_type;
	result.is_constant = true;
	result.method_info = p_info;
	return result;
}

DataType KXScriptAnalyzer::make_callable_type(const MethodInfo &p_info) {
	return method_value_type(Variant::CALLABLE, p_info);
}

DataType KXScriptAnalyzer::make_signal_type(const MethodInfo &p_info) {
	return method_value_type(Variant::SIGNAL, p_info);
}

DataType KXScriptAnalyzer::make_global_class_meta_type(const StringName &p_class_name, const KXScriptParser::Node *p_source) {
	DataType result;
	const String path = ScriptServer::get_global_class_path(p_class_name);
	const KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	if (language == nullptr || path.get_extension() != language->get_extension()) {
		const Ref<Script> script = ResourceLoader::load(path, "Script", ResourceLoader::CACHE_MODE_REUSE);
		return meta_type_from_script(script);
	}

	Ref<KXScriptParserRef> ref = parser->get_dependency_parser(path);
	if (ref.is_null()) {
		parser->push_error(vformat(R"(Could not find script for class "%s".)", p_class_name), p_source);
		result.kind = DataType::VARIANT;
		return result;
	}
	if (ref->raise_status(KXScriptParserRef::INHERITANCE_SOLVED) != OK) {
		parser->push_error(vformat(R"(Could not resolve class "%s", because of a parser error.)", p_class_name), p_source);
		result.kind = DataType::VARIANT;
		return result;
	}
	return ref->get_parser()->get_tree()->datatype;
}

Ref<KXScriptParserRef> KXScriptAnalyzer::dependency_parser_ref(const String &p_path) {
	const Ref<RefCounted> *stored = parser->dependency_parsers.getptr(p_path);
	return stored != nullptr ? Ref<KXScriptParserRef>(*stored) : Ref<KXScriptParserRef>();
}

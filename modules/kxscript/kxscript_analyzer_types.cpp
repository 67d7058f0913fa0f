// Type resolution.

#include "modules/kxscript/kxscript_analyzer.h"

KXScriptParser::DataType KXScriptAnalyzer::resolve_datatype(TypeNode *p_type) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::type_from_script(const Ref<Script> &p_script, const Node *p_source, bool p_is_meta) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::type_from_value(const Variant &p_value, const Node *p_source) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::meta_type_from_container_type(const ContainerType &p_container_type, const Node *p_source) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::meta_type_from_builtin(Variant::Type p_type) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::meta_type_from_native_class(const StringName &p_class_name) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::meta_type_from_script(const Ref<Script> &p_script) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::value_type_from_meta_type(const DataType &p_meta_type) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::enum_type_from_names(const StringName &p_enum_name, const String &p_owner_name, bool p_meta) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::enum_type_from_global_enum(const StringName &p_enum_name, const StringName &p_owner_name, bool p_meta) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::enum_type_from_builtin_enum(const StringName &p_enum_name, Variant::Type p_owner_type, bool p_meta) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::enum_type_from_native_enum(const StringName &p_enum_name, const StringName &p_native_class, bool p_meta) {
	return DataType();
}

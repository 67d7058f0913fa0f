// Data types from engine metadata.

#include "modules/kxscript/kxscript_analyzer.h"

KXScriptParser::DataType KXScriptAnalyzer::type_from_property(const PropertyInfo &p_property, bool p_is_arg, const Node *p_source) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::type_from_property_hint_string(const String &p_hint_string) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::make_callable_type(const MethodInfo &p_method) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::make_signal_type(const MethodInfo &p_signal) {
	return DataType();
}

KXScriptParser::DataType KXScriptAnalyzer::make_global_class_meta_type(const StringName &p_class_name, const Node *p_source) {
	return DataType();
}

// Compile-time container values and casts.

#include "modules/kxscript/kxscript_analyzer.h"

#include "modules/kxscript/kxscript_cache.h"

Array KXScriptAnalyzer::typed_array_from_element_type(const DataType &p_element_type) {
	return Array();
}

Dictionary KXScriptAnalyzer::typed_dictionary_from_element_types(const DataType &p_key_type, const DataType &p_value_type) {
	return Dictionary();
}

Ref<KXScript> KXScriptAnalyzer::get_shallow_script_for_path(const String &p_path, Error &r_error) {
	return Ref<KXScript>();
}

Variant KXScriptAnalyzer::get_constant_call_value(CallNode *p_call, bool &r_is_reduced) {
	return Variant();
}

Variant KXScriptAnalyzer::get_constant_cast_value(CastNode *p_cast, bool &r_is_reduced) {
	return Variant();
}

// Function signatures and call arguments.

#include "modules/kxscript/kxscript_analyzer.h"

bool KXScriptAnalyzer::get_function_signature(const Node *p_source, bool p_is_constructor, DataType p_base_type, const StringName &p_function, DataType &r_return_type, List<DataType> &r_parameter_types, int &r_default_arg_count, uint32_t &r_method_flags) {
	return false;
}

bool KXScriptAnalyzer::function_signature_from_info(const MethodInfo &p_info, DataType &r_return_type, List<DataType> &r_parameter_types, int &r_default_arg_count, uint32_t &r_method_flags, const Node *p_source) {
	return false;
}

void KXScriptAnalyzer::validate_call_arguments(const List<DataType> &p_parameter_types, int p_default_arg_count, bool p_is_vararg, CallNode *p_call) {
}

void KXScriptAnalyzer::validate_method_call_arguments(const MethodInfo &p_method, CallNode *p_call) {
}

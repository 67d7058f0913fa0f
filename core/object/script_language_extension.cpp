#include "core/object/script_language_extension.h"

#include "core/object/method_bind_t.h"
#include "core/object/script_instance.h"

#include <atomic>

// ---------------------------------------------------------------------------
// The hook table: per hook its name, constness, whether it is required, and
// the kinds of its result and arguments (which give the description an
// extension's implementation is looked up by).

namespace script_language_extension {

enum Kind : uint8_t {
	K_NONE, // No result / end of the argument list.
	K_BOOL,
	K_INT,
	K_INT32, // An int that travels as a 32-bit integer (metadata 3).
	K_STRING,
	K_STRING_NAME,
	K_VARIANT,
	K_PACKED_STRINGS,
	K_DICTIONARY,
	K_ARRAY,
	K_DICTIONARY_ARRAY,
	K_SCRIPT,
	K_ERROR,
	K_CASING,
	K_PROFILING_POINTER,
	K_INSTANCE_POINTER,
};

constexpr int MAX_HOOK_ARGS = 4;

struct HookSpec {
	const char *name;
	const char *wrapper; // The function named in the missing-hook report.
	bool is_const;
	bool required;
	Kind result;
	Kind args[MAX_HOOK_ARGS];
};

#define KX_HOOK(m_name, m_const, m_required, m_result, ...) { m_name, "_kxvirtual_" m_name "_call", m_const, m_required, m_result, { __VA_ARGS__ } }

const HookSpec hooks[ScriptLanguageExtension::HOOK_MAX] = {
	KX_HOOK("_get_name", true, true, K_STRING),
	KX_HOOK("_init", false, true, K_NONE),
	KX_HOOK("_get_type", true, true, K_STRING),
	KX_HOOK("_get_extension", true, true, K_STRING),
	KX_HOOK("_finish", false, true, K_NONE),
	KX_HOOK("_get_reserved_words", true, true, K_PACKED_STRINGS),
	KX_HOOK("_is_control_flow_keyword", true, true, K_BOOL, K_STRING),
	KX_HOOK("_get_comment_delimiters", true, true, K_PACKED_STRINGS),
	KX_HOOK("_get_doc_comment_delimiters", true, false, K_PACKED_STRINGS),
	KX_HOOK("_get_string_delimiters", true, true, K_PACKED_STRINGS),
	KX_HOOK("_make_template", true, true, K_SCRIPT, K_STRING, K_STRING, K_STRING),
	KX_HOOK("_get_built_in_templates", true, true, K_DICTIONARY_ARRAY, K_STRING_NAME),
	KX_HOOK("_is_using_templates", false, true, K_BOOL),
	KX_HOOK("_validate_path", true, true, K_STRING, K_STRING),
	KX_HOOK("_supports_builtin_mode", true, true, K_BOOL),
	KX_HOOK("_supports_documentation", true, true, K_BOOL),
	KX_HOOK("_can_inherit_from_file", true, true, K_BOOL),
	KX_HOOK("_make_function", true, true, K_STRING, K_STRING, K_STRING, K_PACKED_STRINGS),
	KX_HOOK("_can_make_function", true, true, K_BOOL),
	KX_HOOK("_open_in_external_editor", false, true, K_ERROR, K_SCRIPT, K_INT32, K_INT32),
	KX_HOOK("_overrides_external_editor", false, true, K_BOOL),
	KX_HOOK("_preferred_file_name_casing", true, false, K_CASING),
	KX_HOOK("_add_global_constant", false, true, K_NONE, K_STRING_NAME, K_VARIANT),
	KX_HOOK("_add_named_global_constant", false, true, K_NONE, K_STRING_NAME, K_VARIANT),
	KX_HOOK("_remove_named_global_constant", false, true, K_NONE, K_STRING_NAME),
	KX_HOOK("_thread_enter", false, true, K_NONE),
	KX_HOOK("_thread_exit", false, true, K_NONE),
	KX_HOOK("_debug_get_error", true, true, K_STRING),
	KX_HOOK("_debug_get_stack_level_count", true, true, K_INT32),
	KX_HOOK("_debug_get_stack_level_line", true, true, K_INT32, K_INT32),
	KX_HOOK("_debug_get_stack_level_function", true, true, K_STRING, K_INT32),
	KX_HOOK("_debug_get_stack_level_source", true, true, K_STRING, K_INT32),
	KX_HOOK("_debug_get_stack_level_locals", false, true, K_DICTIONARY, K_INT32, K_INT32, K_INT32),
	KX_HOOK("_debug_get_stack_level_members", false, true, K_DICTIONARY, K_INT32, K_INT32, K_INT32),
	KX_HOOK("_debug_get_stack_level_instance", false, true, K_INSTANCE_POINTER, K_INT32),
	KX_HOOK("_debug_get_globals", false, true, K_DICTIONARY, K_INT32, K_INT32),
	KX_HOOK("_debug_parse_stack_level_expression", false, true, K_STRING, K_INT32, K_STRING, K_INT32, K_INT32),
	KX_HOOK("_debug_get_current_stack_info", false, true, K_DICTIONARY_ARRAY),
	KX_HOOK("_reload_all_scripts", false, true, K_NONE),
	KX_HOOK("_reload_scripts", false, true, K_NONE, K_ARRAY, K_BOOL),
	KX_HOOK("_reload_tool_script", false, true, K_NONE, K_SCRIPT, K_BOOL),
	KX_HOOK("_get_public_functions", true, true, K_DICTIONARY_ARRAY),
	KX_HOOK("_get_public_constants", true, true, K_DICTIONARY),
	KX_HOOK("_get_public_annotations", true, true, K_DICTIONARY_ARRAY),
	KX_HOOK("_profiling_start", false, true, K_NONE),
	KX_HOOK("_profiling_stop", false, true, K_NONE),
	KX_HOOK("_profiling_set_save_native_calls", false, true, K_NONE, K_BOOL),
	KX_HOOK("_profiling_get_accumulated_data", false, true, K_INT32, K_PROFILING_POINTER, K_INT32),
	KX_HOOK("_profiling_get_frame_data", false, true, K_INT32, K_PROFILING_POINTER, K_INT32),
	KX_HOOK("_frame", false, true, K_NONE),
	KX_HOOK("_handles_global_class_type", true, true, K_BOOL, K_STRING),
	KX_HOOK("_get_global_class_name", true, true, K_DICTIONARY, K_STRING),
};

#undef KX_HOOK

// Process-wide, per hook: the name, made at the hook's first call, and
// whether its absence was reported.
std::atomic<const StringName *> hook_names[ScriptLanguageExtension::HOOK_MAX];
std::atomic<bool> hook_reported[ScriptLanguageExtension::HOOK_MAX];

const StringName &hook_name(ScriptLanguageExtension::Hook p_hook) {
	const StringName *name = hook_names[p_hook].load(std::memory_order_acquire);
	if (name == nullptr) {
		// Never destroyed: the name table may be taken down before statics are.
		StringName *made = memnew(StringName(hooks[p_hook].name, true));
		if (hook_names[p_hook].compare_exchange_strong(name, made, std::memory_order_acq_rel)) {
			name = made;
		} else {
			memdelete(made);
		}
	}
	return *name;
}

PropertyInfo kind_info(Kind p_kind) {
	switch (p_kind) {
		case K_NONE:
			return PropertyInfo();
		case K_BOOL:
			return PropertyInfo(Variant::BOOL, String());
		case K_INT:
		case K_INT32:
			return PropertyInfo(Variant::INT, String());
		case K_STRING:
			return PropertyInfo(Variant::STRING, String());
		case K_STRING_NAME:
			return PropertyInfo(Variant::STRING_NAME, String());
		case K_VARIANT:
			return PropertyInfo(Variant::NIL, String(), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT);
		case K_PACKED_STRINGS:
			return PropertyInfo(Variant::PACKED_STRING_ARRAY, String());
		case K_DICTIONARY:
			return PropertyInfo(Variant::DICTIONARY, String());
		case K_ARRAY:
			return PropertyInfo(Variant::ARRAY, String());
		case K_DICTIONARY_ARRAY:
			return PropertyInfo(Variant::ARRAY, String(), PROPERTY_HINT_ARRAY_TYPE, "Dictionary");
		case K_SCRIPT: {
			// Described by the hint alone, without a class name.
			PropertyInfo info(Variant::OBJECT, String(), PROPERTY_HINT_RESOURCE_TYPE, "Script");
			info.class_name = StringName();
			return info;
		}
		case K_ERROR:
			return PropertyInfo(Variant::INT, String(), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_ENUM, "Error");
		case K_CASING:
			return PropertyInfo(Variant::INT, String(), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_ENUM, "ScriptLanguage.ScriptNameCasing");
		case K_PROFILING_POINTER:
			return PropertyInfo(Variant::INT, String(), PROPERTY_HINT_INT_IS_POINTER, "ScriptLanguageExtensionProfilingInfo");
		case K_INSTANCE_POINTER:
			return PropertyInfo(Variant::INT, String(), PROPERTY_HINT_INT_IS_POINTER, "void");
	}
	return PropertyInfo();
}

// 3 for a value that travels as a 32-bit integer, else 0.
int32_t kind_metadata(Kind p_kind) {
	return p_kind == K_INT32 ? 3 : 0;
}

// Takes each element of a hook's array result as a Dictionary.
LocalVector<Dictionary> dictionaries(const Variant &p_array) {
	LocalVector<Dictionary> result;
	const Array array = p_array;
	result.reserve(array.size());
	for (int i = 0; i < array.size(); i++) {
		result.push_back(array[i]);
	}
	return result;
}

void append_method_infos(const Variant &p_array, List<MethodInfo> *p_list) {
	for (const Dictionary &d : dictionaries(p_array)) {
		p_list->push_back(MethodInfo::from_dict(d));
	}
}

// The "<names>" and "values" entries of a variable listing, each appended to
// its list when the caller gave one.
void append_variables(const Variant &p_result, const char *p_names_key, List<String> *p_names, List<Variant> *p_values) {
	const Dictionary d = p_result;
	if (d.is_empty()) {
		return;
	}
	if (p_names && d.has(p_names_key)) {
		const PackedStringArray names = d[p_names_key];
		for (int i = 0; i < names.size(); i++) {
			p_names->push_back(names[i]);
		}
	}
	if (p_values && d.has("values")) {
		const Array values = d["values"];
		for (int i = 0; i < values.size(); i++) {
			p_values->push_back(values[i]);
		}
	}
}

} // namespace script_language_extension


const char *ScriptLanguageExtension::get_hook_name(Hook p_hook) {
	ERR_FAIL_INDEX_V(p_hook, HOOK_MAX, "");
	return script_language_extension::hooks[p_hook].name;
}

MethodInfo ScriptLanguageExtension::get_hook_info(Hook p_hook) {
	ERR_FAIL_INDEX_V(p_hook, HOOK_MAX, MethodInfo());
	const script_language_extension::HookSpec &spec = script_language_extension::hooks[p_hook];
	MethodInfo info(script_language_extension::kind_info(spec.result), spec.name);
	info.flags = METHOD_FLAG_VIRTUAL | (spec.is_const ? uint32_t(METHOD_FLAG_CONST) : 0) | (spec.required ? uint32_t(METHOD_FLAG_VIRTUAL_REQUIRED) : 0);
	info.return_val_metadata = script_language_extension::kind_metadata(spec.result);
	for (int i = 0; i < script_language_extension::MAX_HOOK_ARGS && spec.args[i] != script_language_extension::K_NONE; i++) {
		info.arguments.push_back(script_language_extension::kind_info(spec.args[i]));
		info.arguments_metadata.push_back(script_language_extension::kind_metadata(spec.args[i]));
	}
	return info;
}

bool ScriptLanguageExtension::_hook(Hook p_hook, Variant &r_ret, std::initializer_list<Variant> p_args) const {
	const StringName &name = script_language_extension::hook_name(p_hook);
	ScriptInstance *instance = get_script_instance();
	if (instance) {
		const Variant *args[script_language_extension::MAX_HOOK_ARGS];
		int count = 0;
		for (const Variant &arg : p_args) {
			args[count++] = &arg;
		}
		Callable::CallError error;
		Variant ret = instance->callp(name, count ? args : nullptr, count, error);
		if (error.error == Callable::CallError::CALL_OK) {
			r_ret = ret;
			return true;
		}
	}
	const script_language_extension::HookSpec &spec = script_language_extension::hooks[p_hook];
	if (spec.required && !script_language_extension::hook_reported[p_hook].exchange(true)) {
		print_error(spec.wrapper, __FILE__, __LINE__, "Required virtual method " + get_class() + "::" + spec.name + " must be overridden before calling.");
	}
	return false;
}

void ScriptLanguageExtension::_bind_methods() {
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_SCRIPT_LOCATION);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_CONSTANT);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_PROPERTY);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_METHOD);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_SIGNAL);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_ENUM);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_TBD_GLOBALSCOPE);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_ANNOTATION);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_LOCAL_CONSTANT);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_LOCAL_VARIABLE);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_MAX);

	BIND_ENUM_CONSTANT(CodeCompletionLocation, LOCATION_LOCAL);
	BIND_ENUM_CONSTANT(CodeCompletionLocation, LOCATION_PARENT_MASK);
	BIND_ENUM_CONSTANT(CodeCompletionLocation, LOCATION_OTHER_USER_CODE);
	BIND_ENUM_CONSTANT(CodeCompletionLocation, LOCATION_OTHER);

	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_CLASS);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_FUNCTION);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_SIGNAL);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_VARIABLE);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_MEMBER);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_ENUM);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_CONSTANT);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_NODE_PATH);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_FILE_PATH);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_PLAIN_TEXT);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_KEYWORD);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_MAX);
}

// ---------------------------------------------------------------------------
// The hooks. A hook that nothing implements answers the neutral value.

String ScriptLanguageExtension::get_name() const {
	Variant ret;
	return _hook(HOOK_GET_NAME, ret) ? String(ret) : String();
}

void ScriptLanguageExtension::init() {
	Variant ret;
	_hook(HOOK_INIT, ret);
}

String ScriptLanguageExtension::get_type() const {
	Variant ret;
	return _hook(HOOK_GET_TYPE, ret) ? String(ret) : String();
}

String ScriptLanguageExtension::get_extension() const {
	Variant ret;
	return _hook(HOOK_GET_EXTENSION, ret) ? String(ret) : String();
}

void ScriptLanguageExtension::finish() {
	Variant ret;
	_hook(HOOK_FINISH, ret);
}

Vector<String> ScriptLanguageExtension::get_reserved_words() const {
	Variant ret;
	return _hook(HOOK_GET_RESERVED_WORDS, ret) ? PackedStringArray(ret) : Vector<String>();
}

bool ScriptLanguageExtension::is_control_flow_keyword(const String &p_keyword) const {
	Variant ret;
	return _hook(HOOK_IS_CONTROL_FLOW_KEYWORD, ret, { p_keyword }) && bool(ret);
}

Vector<String> ScriptLanguageExtension::get_comment_delimiters() const {
	Variant ret;
	return _hook(HOOK_GET_COMMENT_DELIMITERS, ret) ? PackedStringArray(ret) : Vector<String>();
}

Vector<String> ScriptLanguageExtension::get_doc_comment_delimiters() const {
	Variant ret;
	return _hook(HOOK_GET_DOC_COMMENT_DELIMITERS, ret) ? PackedStringArray(ret) : Vector<String>();
}

Vector<String> ScriptLanguageExtension::get_string_delimiters() const {
	Variant ret;
	return _hook(HOOK_GET_STRING_DELIMITERS, ret) ? PackedStringArray(ret) : Vector<String>();
}

Ref<Script> ScriptLanguageExtension::make_template(const String &p_template, const String &p_class_name, const String &p_base_class_name) const {
	Variant ret;
	if (!_hook(HOOK_MAKE_TEMPLATE, ret, { p_template, p_class_name, p_base_class_name })) {
		return Ref<Script>();
	}
	return Ref<Script>(ret);
}

Vector<ScriptLanguage::ScriptTemplate> ScriptLanguageExtension::get_built_in_templates(const StringName &p_object) const {
	Variant ret;
	_hook(HOOK_GET_BUILT_IN_TEMPLATES, ret, { p_object });
	Vector<ScriptTemplate> templates;
	for (const Dictionary &d : script_language_extension::dictionaries(ret)) {
		ERR_CONTINUE(!d.has("inherit"));
		ERR_CONTINUE(!d.has("name"));
		ERR_CONTINUE(!d.has("description"));
		ERR_CONTINUE(!d.has("content"));
		ERR_CONTINUE(!d.has("id"));
		ERR_CONTINUE(!d.has("origin"));
		ScriptTemplate st;
		st.inherit = d["inherit"];
		st.name = d["name"];
		st.description = d["description"];
		st.content = d["content"];
		st.id = int64_t(d["id"]);
		st.origin = int64_t(d["origin"]);
		templates.push_back(st);
	}
	return templates;
}

bool ScriptLanguageExtension::is_using_templates() {
	Variant ret;
	return _hook(HOOK_IS_USING_TEMPLATES, ret) && bool(ret);
}

String ScriptLanguageExtension::validate_path(const String &p_path) const {
	Variant ret;
	return _hook(HOOK_VALIDATE_PATH, ret, { p_path }) ? String(ret) : String();
}

bool ScriptLanguageExtension::supports_builtin_mode() const {
	Variant ret;
	return _hook(HOOK_SUPPORTS_BUILTIN_MODE, ret) && bool(ret);
}

bool ScriptLanguageExtension::supports_documentation() const {
	Variant ret;
	return _hook(HOOK_SUPPORTS_DOCUMENTATION, ret) && bool(ret);
}

bool ScriptLanguageExtension::can_inherit_from_file() const {
	Variant ret;
	return _hook(HOOK_CAN_INHERIT_FROM_FILE, ret) && bool(ret);
}

String ScriptLanguageExtension::make_function(const String &p_class, const String &p_name, const PackedStringArray &p_args) const {
	Variant ret;
	return _hook(HOOK_MAKE_FUNCTION, ret, { p_class, p_name, p_args }) ? String(ret) : String();
}

bool ScriptLanguageExtension::can_make_function() const {
	Variant ret;
	return _hook(HOOK_CAN_MAKE_FUNCTION, ret) && bool(ret);
}

Error ScriptLanguageExtension::open_in_external_editor(const Ref<Script> &p_script, int p_line, int p_col) {
	Variant ret;
	return _hook(HOOK_OPEN_IN_EXTERNAL_EDITOR, ret, { Variant(p_script), p_line, p_col }) ? Error(int64_t(ret)) : OK;
}

bool ScriptLanguageExtension::overrides_external_editor() {
	Variant ret;
	return _hook(HOOK_OVERRIDES_EXTERNAL_EDITOR, ret) && bool(ret);
}

ScriptLanguage::ScriptNameCasing ScriptLanguageExtension::preferred_file_name_casing() const {
	Variant ret;
	return _hook(HOOK_PREFERRED_FILE_NAME_CASING, ret) ? ScriptNameCasing(int64_t(ret)) : SCRIPT_NAME_CASING_SNAKE_CASE;
}

void ScriptLanguageExtension::add_global_constant(const StringName &p_variable, const Variant &p_value) {
	Variant ret;
	_hook(HOOK_ADD_GLOBAL_CONSTANT, ret, { p_variable, p_value });
}

void ScriptLanguageExtension::add_named_global_constant(const StringName &p_name, const Variant &p_value) {
	Variant ret;
	_hook(HOOK_ADD_NAMED_GLOBAL_CONSTANT, ret, { p_name, p_value });
}

void ScriptLanguageExtension::remove_named_global_constant(const StringName &p_name) {
	Variant ret;
	_hook(HOOK_REMOVE_NAMED_GLOBAL_CONSTANT, ret, { p_name });
}

void ScriptLanguageExtension::thread_enter() {
	Variant ret;
	_hook(HOOK_THREAD_ENTER, ret);
}

void ScriptLanguageExtension::thread_exit() {
	Variant ret;
	_hook(HOOK_THREAD_EXIT, ret);
}

String ScriptLanguageExtension::debug_get_error() const {
	Variant ret;
	return _hook(HOOK_DEBUG_GET_ERROR, ret) ? String(ret) : String();
}

int ScriptLanguageExtension::debug_get_stack_level_count() const {
	Variant ret;
	return _hook(HOOK_DEBUG_GET_STACK_LEVEL_COUNT, ret) ? int(int64_t(ret)) : 0;
}

int ScriptLanguageExtension::debug_get_stack_level_line(int p_level) const {
	Variant ret;
	return _hook(HOOK_DEBUG_GET_STACK_LEVEL_LINE, ret, { p_level }) ? int(int64_t(ret)) : 0;
}

String ScriptLanguageExtension::debug_get_stack_level_function(int p_level) const {
	Variant ret;
	return _hook(HOOK_DEBUG_GET_STACK_LEVEL_FUNCTION, ret, { p_level }) ? String(ret) : String();
}

String ScriptLanguageExtension::debug_get_stack_level_source(int p_level) const {
	Variant ret;
	return _hook(HOOK_DEBUG_GET_STACK_LEVEL_SOURCE, ret, { p_level }) ? String(ret) : String();
}

void ScriptLanguageExtension::debug_get_stack_level_locals(int p_level, List<String> *p_locals, List<Variant> *p_values, int p_max_subitems, int p_max_depth) {
	Variant ret;
	if (_hook(HOOK_DEBUG_GET_STACK_LEVEL_LOCALS, ret, { p_level, p_max_subitems, p_max_depth })) {
		script_language_extension::append_variables(ret, "locals", p_locals, p_values);
	}
}

void ScriptLanguageExtension::debug_get_stack_level_members(int p_level, List<String> *p_members, List<Variant> *p_values, int p_max_subitems, int p_max_depth) {
	Variant ret;
	if (_hook(HOOK_DEBUG_GET_STACK_LEVEL_MEMBERS, ret, { p_level, p_max_subitems, p_max_depth })) {
		script_language_extension::append_variables(ret, "members", p_members, p_values);
	}
}

ScriptInstance *ScriptLanguageExtension::debug_get_stack_level_instance(int p_level) {
	Variant ret;
	// The implementation hands the instance over as its address.
	return _hook(HOOK_DEBUG_GET_STACK_LEVEL_INSTANCE, ret, { p_level }) ? reinterpret_cast<ScriptInstance *>(uintptr_t(int64_t(ret))) : nullptr;
}

void ScriptLanguageExtension::debug_get_globals(List<String> *p_globals, List<Variant> *p_values, int p_max_subitems, int p_max_depth) {
	Variant ret;
	if (_hook(HOOK_DEBUG_GET_GLOBALS, ret, { p_max_subitems, p_max_depth })) {
		script_language_extension::append_variables(ret, "globals", p_globals, p_values);
	}
}

String ScriptLanguageExtension::debug_parse_stack_level_expression(int p_level, const String &p_expression, int p_max_subitems, int p_max_depth) {
	Variant ret;
	return _hook(HOOK_DEBUG_PARSE_STACK_LEVEL_EXPRESSION, ret, { p_level, p_expression, p_max_subitems, p_max_depth }) ? String(ret) : String();
}

Vector<ScriptLanguage::StackInfo> ScriptLanguageExtension::debug_get_current_stack_info() {
	Variant ret;
	_hook(HOOK_DEBUG_GET_CURRENT_STACK_INFO, ret);
	Vector<StackInfo> stack;
	for (const Dictionary &d : script_language_extension::dictionaries(ret)) {
		ERR_CONTINUE(!d.has("file"));
		ERR_CONTINUE(!d.has("func"));
		ERR_CONTINUE(!d.has("line"));
		StackInfo info;
		info.file = d["file"];
		info.func = d["func"];
		info.line = int64_t(d["line"]);
		stack.push_back(info);
	}
	return stack;
}

void ScriptLanguageExtension::reload_all_scripts() {
	Variant ret;
	_hook(HOOK_RELOAD_ALL_SCRIPTS, ret);
}

void ScriptLanguageExtension::reload_scripts(const Array &p_scripts, bool p_soft_reload) {
	Variant ret;
	// Scripts are always reloaded softly through this hook.
	_hook(HOOK_RELOAD_SCRIPTS, ret, { p_scripts, true });
}

void ScriptLanguageExtension::reload_tool_script(const Ref<Script> &p_script, bool p_soft_reload) {
	Variant ret;
	_hook(HOOK_RELOAD_TOOL_SCRIPT, ret, { Variant(p_script), true });
}

void ScriptLanguageExtension::get_public_functions(List<MethodInfo> *p_functions) const {
	Variant ret;
	if (_hook(HOOK_GET_PUBLIC_FUNCTIONS, ret)) {
		script_language_extension::append_method_infos(ret, p_functions);
	}
}

void ScriptLanguageExtension::get_public_constants(List<Pair<String, Variant>> *p_constants) const {
	Variant ret;
	if (!_hook(HOOK_GET_PUBLIC_CONSTANTS, ret)) {
		return;
	}
	const Dictionary constants = ret;
	for (int i = 0; i < constants.size(); i++) {
		// A read that does not insert: the walk runs to the current size.
		const Variant *entry = constants.getptr(i);
		ERR_CONTINUE_MSG(entry == nullptr, vformat("Public constant %d is missing.", i));
		const Dictionary d = *entry;
		ERR_CONTINUE(!d.has("name"));
		ERR_CONTINUE(!d.has("value"));
		p_constants->push_back(Pair<String, Variant>(d["name"], d["value"]));
	}
}

void ScriptLanguageExtension::get_public_annotations(List<MethodInfo> *p_annotations) const {
	Variant ret;
	if (_hook(HOOK_GET_PUBLIC_ANNOTATIONS, ret)) {
		script_language_extension::append_method_infos(ret, p_annotations);
	}
}

void ScriptLanguageExtension::profiling_start() {
	Variant ret;
	_hook(HOOK_PROFILING_START, ret);
}

void ScriptLanguageExtension::profiling_stop() {
	Variant ret;
	_hook(HOOK_PROFILING_STOP, ret);
}

void ScriptLanguageExtension::profiling_set_save_native_calls(bool p_enable) {
	Variant ret;
	_hook(HOOK_PROFILING_SET_SAVE_NATIVE_CALLS, ret, { p_enable });
}

int ScriptLanguageExtension::profiling_get_accumulated_data(ProfilingInfo *p_info_arr, int p_info_max) {
	Variant ret;
	return _hook(HOOK_PROFILING_GET_ACCUMULATED_DATA, ret, { int64_t(uintptr_t(p_info_arr)), p_info_max }) ? int(int64_t(ret)) : 0;
}

int ScriptLanguageExtension::profiling_get_frame_data(ProfilingInfo *p_info_arr, int p_info_max) {
	Variant ret;
	return _hook(HOOK_PROFILING_GET_FRAME_DATA, ret, { int64_t(uintptr_t(p_info_arr)), p_info_max }) ? int(int64_t(ret)) : 0;
}

void ScriptLanguageExtension::frame() {
	Variant ret;
	_hook(HOOK_FRAME, ret);
}

bool ScriptLanguageExtension::handles_global_class_type(const String &p_type) const {
	Variant ret;
	return _hook(HOOK_HANDLES_GLOBAL_CLASS_TYPE, ret, { p_type }) && bool(ret);
}

String ScriptLanguageExtension::get_global_class_name(const String &p_path, String *r_base_type, String *r_icon_path, bool *r_is_abstract, bool *r_is_tool) const {
	Variant ret;
	if (!_hook(HOOK_GET_GLOBAL_CLASS_NAME, ret, { p_path })) {
		return String();
	}
	const Dictionary d = ret;
	if (!d.has("name")) {
		return String();
	}
	if (r_base_type && d.has("base_type")) {
		*r_base_type = d["base_type"];
	}
	if (r_icon_path && d.has("icon_path")) {
		*r_icon_path = d["icon_path"];
	}
	if (r_is_abstract && d.has("is_abstract")) {
		*r_is_abstract = d["is_abstract"];
	}
	if (r_is_tool && d.has("is_tool")) {
		*r_is_tool = d["is_tool"];
	}
	return d["name"];
}

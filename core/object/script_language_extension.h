#pragma once

// ScriptLanguageExtension: a script language whose behaviour comes from a
// script attached to the language object (a script class that defines
// methods named after the hooks: "_get_name" for get_name, and so on).
// Every ScriptLanguage operation is a hook that tries the script, and when
// the script lacks the method (or the call fails) reports a missing required
// hook once per process and answers a neutral value.

#include "core/object/kxvirtual_method.h"
#include "core/object/script_language.h"

#include <initializer_list>

class ScriptLanguageExtension : public ScriptLanguage {
	KXCLASS(ScriptLanguageExtension, ScriptLanguage);

public:
	// The hooks, in the order of ScriptLanguage's operations.
	enum Hook {
		HOOK_GET_NAME,
		HOOK_INIT,
		HOOK_GET_TYPE,
		HOOK_GET_EXTENSION,
		HOOK_FINISH,
		HOOK_GET_RESERVED_WORDS,
		HOOK_IS_CONTROL_FLOW_KEYWORD,
		HOOK_GET_COMMENT_DELIMITERS,
		HOOK_GET_DOC_COMMENT_DELIMITERS,
		HOOK_GET_STRING_DELIMITERS,
		HOOK_MAKE_TEMPLATE,
		HOOK_GET_BUILT_IN_TEMPLATES,
		HOOK_IS_USING_TEMPLATES,
		HOOK_VALIDATE_PATH,
		HOOK_SUPPORTS_BUILTIN_MODE,
		HOOK_SUPPORTS_DOCUMENTATION,
		HOOK_CAN_INHERIT_FROM_FILE,
		HOOK_MAKE_FUNCTION,
		HOOK_CAN_MAKE_FUNCTION,
		HOOK_OPEN_IN_EXTERNAL_EDITOR,
		HOOK_OVERRIDES_EXTERNAL_EDITOR,
		HOOK_PREFERRED_FILE_NAME_CASING,
		HOOK_ADD_GLOBAL_CONSTANT,
		HOOK_ADD_NAMED_GLOBAL_CONSTANT,
		HOOK_REMOVE_NAMED_GLOBAL_CONSTANT,
		HOOK_THREAD_ENTER,
		HOOK_THREAD_EXIT,
		HOOK_DEBUG_GET_ERROR,
		HOOK_DEBUG_GET_STACK_LEVEL_COUNT,
		HOOK_DEBUG_GET_STACK_LEVEL_LINE,
		HOOK_DEBUG_GET_STACK_LEVEL_FUNCTION,
		HOOK_DEBUG_GET_STACK_LEVEL_SOURCE,
		HOOK_DEBUG_GET_STACK_LEVEL_LOCALS,
		HOOK_DEBUG_GET_STACK_LEVEL_MEMBERS,
		HOOK_DEBUG_GET_STACK_LEVEL_INSTANCE,
		HOOK_DEBUG_GET_GLOBALS,
		HOOK_DEBUG_PARSE_STACK_LEVEL_EXPRESSION,
		HOOK_DEBUG_GET_CURRENT_STACK_INFO,
		HOOK_RELOAD_ALL_SCRIPTS,
		HOOK_RELOAD_SCRIPTS,
		HOOK_RELOAD_TOOL_SCRIPT,
		HOOK_GET_PUBLIC_FUNCTIONS,
		HOOK_GET_PUBLIC_CONSTANTS,
		HOOK_GET_PUBLIC_ANNOTATIONS,
		HOOK_PROFILING_START,
		HOOK_PROFILING_STOP,
		HOOK_PROFILING_SET_SAVE_NATIVE_CALLS,
		HOOK_PROFILING_GET_ACCUMULATED_DATA,
		HOOK_PROFILING_GET_FRAME_DATA,
		HOOK_FRAME,
		HOOK_HANDLES_GLOBAL_CLASS_TYPE,
		HOOK_GET_GLOBAL_CLASS_NAME,
		HOOK_MAX,
	};

	enum LookupResultType {
		LOOKUP_RESULT_SCRIPT_LOCATION,
		LOOKUP_RESULT_CLASS,
		LOOKUP_RESULT_CLASS_CONSTANT,
		LOOKUP_RESULT_CLASS_PROPERTY,
		LOOKUP_RESULT_CLASS_METHOD,
		LOOKUP_RESULT_CLASS_SIGNAL,
		LOOKUP_RESULT_CLASS_ENUM,
		LOOKUP_RESULT_CLASS_TBD_GLOBALSCOPE,
		LOOKUP_RESULT_CLASS_ANNOTATION,
		LOOKUP_RESULT_LOCAL_CONSTANT,
		LOOKUP_RESULT_LOCAL_VARIABLE,
		LOOKUP_RESULT_MAX,
	};

	enum CodeCompletionLocation {
		LOCATION_LOCAL = 0,
		LOCATION_PARENT_MASK = 1 << 8,
		LOCATION_OTHER_USER_CODE = 1 << 9,
		LOCATION_OTHER = 1 << 10,
	};

	enum CodeCompletionKind {
		CODE_COMPLETION_KIND_CLASS,
		CODE_COMPLETION_KIND_FUNCTION,
		CODE_COMPLETION_KIND_SIGNAL,
		CODE_COMPLETION_KIND_VARIABLE,
		CODE_COMPLETION_KIND_MEMBER,
		CODE_COMPLETION_KIND_ENUM,
		CODE_COMPLETION_KIND_CONSTANT,
		CODE_COMPLETION_KIND_NODE_PATH,
		CODE_COMPLETION_KIND_FILE_PATH,
		CODE_COMPLETION_KIND_PLAIN_TEXT,
		CODE_COMPLETION_KIND_KEYWORD,
		CODE_COMPLETION_KIND_MAX,
	};

private:
	// Calls the hook's script method with the given arguments; true with its
	// result when the call succeeded. Otherwise reports a required hook that
	// nothing implements (once per hook per process) and answers false.
	bool _hook(Hook p_hook, Variant &r_ret, std::initializer_list<Variant> p_args = {}) const;

protected:
	static void _bind_methods();

public:
	// The hook's script-visible name ("_get_name").
	static const char *get_hook_name(Hook p_hook);
	// The description by which an extension's implementation of the hook is
	// found: name, result, unnamed arguments with their metadata, and the
	// virtual, const and required flags.
	static MethodInfo get_hook_info(Hook p_hook);

	String get_name() const override;
	void init() override;
	String get_type() const override;
	String get_extension() const override;
	void finish() override;
	Vector<String> get_reserved_words() const override;
	bool is_control_flow_keyword(const String &p_keyword) const override;
	Vector<String> get_comment_delimiters() const override;
	Vector<String> get_doc_comment_delimiters() const override;
	Vector<String> get_string_delimiters() const override;
	Ref<Script> make_template(const String &p_template, const String &p_class_name, const String &p_base_class_name) const override;
	Vector<ScriptTemplate> get_built_in_templates(const StringName &p_object) const override;
	bool is_using_templates() override;
	String validate_path(const String &p_path) const override;
	bool supports_builtin_mode() const override;
	bool supports_documentation() const override;
	bool can_inherit_from_file() const override;
	String make_function(const String &p_class, const String &p_name, const PackedStringArray &p_args) const override;
	bool can_make_function() const override;
	Error open_in_external_editor(const Ref<Script> &p_script, int p_line, int p_col) override;
	bool overrides_external_editor() override;
	ScriptNameCasing preferred_file_name_casing() const override;
	void add_global_constant(const StringName &p_variable, const Variant &p_value) override;
	void add_named_global_constant(const StringName &p_name, const Variant &p_value) override;
	void remove_named_global_constant(const StringName &p_name) override;
	void thread_enter() override;
	void thread_exit() override;
	String debug_get_error() const override;
	int debug_get_stack_level_count() const override;
	int debug_get_stack_level_line(int p_level) const override;
	String debug_get_stack_level_function(int p_level) const override;
	String debug_get_stack_level_source(int p_level) const override;
	void debug_get_stack_level_locals(int p_level, List<String> *p_locals, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1) override;
	void debug_get_stack_level_members(int p_level, List<String> *p_members, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1) override;
	ScriptInstance *debug_get_stack_level_instance(int p_level) override;
	void debug_get_globals(List<String> *p_globals, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1) override;
	String debug_parse_stack_level_expression(int p_level, const String &p_expression, int p_max_subitems = -1, int p_max_depth = -1) override;
	Vector<StackInfo> debug_get_current_stack_info() override;
	void reload_all_scripts() override;
	void reload_scripts(const Array &p_scripts, bool p_soft_reload) override;
	void reload_tool_script(const Ref<Script> &p_script, bool p_soft_reload) override;
	void get_public_functions(List<MethodInfo> *p_functions) const override;
	void get_public_constants(List<Pair<String, Variant>> *p_constants) const override;
	void get_public_annotations(List<MethodInfo> *p_annotations) const override;
	void profiling_start() override;
	void profiling_stop() override;
	void profiling_set_save_native_calls(bool p_enable) override;
	int profiling_get_accumulated_data(ProfilingInfo *p_info_arr, int p_info_max) override;
	int profiling_get_frame_data(ProfilingInfo *p_info_arr, int p_info_max) override;
	void frame() override;
	bool handles_global_class_type(const String &p_type) const override;
	String get_global_class_name(const String &p_path, String *r_base_type = nullptr, String *r_icon_path = nullptr, bool *r_is_abstract = nullptr, bool *r_is_tool = nullptr) const override;
};

// ScriptExtension: a script whose every operation is supplied from outside
// the engine, by a native extension class derived from it or by a script
// attached to the script object. Each operation calls its overridable method
// (KXVIRTUAL0/1 below) and turns the answer into the engine's value; when
// nobody implements it the operation gives its neutral answer.
class ScriptExtension : public Script {
	KXCLASS(ScriptExtension, Script);

	KXVIRTUAL0(_editor_can_reload_from_file, true, false, bool)
	KXVIRTUAL1(_placeholder_erased, false, false, void, void *)
	KXVIRTUAL0(_can_instantiate, true, true, bool)
	KXVIRTUAL0(_get_base_script, true, true, Ref<Script>)
	KXVIRTUAL0(_get_global_name, true, true, StringName)
	KXVIRTUAL1(_inherits_script, true, true, bool, Ref<Script>)
	KXVIRTUAL0(_get_instance_base_type, true, true, StringName)
	KXVIRTUAL1(_instance_create, true, true, void *, Object *)
	KXVIRTUAL1(_placeholder_instance_create, true, true, void *, Object *)
	KXVIRTUAL0(_has_source_code, true, true, bool)
	KXVIRTUAL0(_get_source_code, true, true, String)
	KXVIRTUAL1(_set_source_code, true, false, void, String)
	KXVIRTUAL1(_reload, true, false, Error, bool)
	KXVIRTUAL1(_has_method, true, true, bool, StringName)
	KXVIRTUAL1(_has_static_method, true, true, bool, StringName)
	KXVIRTUAL1(_get_script_method_argument_count, false, true, Variant, StringName)
	KXVIRTUAL1(_get_method_info, true, true, Dictionary, StringName)
	KXVIRTUAL0(_is_tool, true, true, bool)
	KXVIRTUAL0(_is_valid, true, true, bool)
	KXVIRTUAL0(_is_abstract, false, true, bool)
	KXVIRTUAL0(_get_language, true, true, ScriptLanguage *)
	KXVIRTUAL1(_has_script_signal, true, true, bool, StringName)
	KXVIRTUAL0(_get_script_signal_list, true, true, KXTypedArray<Variant::DICTIONARY>)
	KXVIRTUAL1(_has_property_default_value, true, true, bool, StringName)
	KXVIRTUAL1(_get_property_default_value, true, true, Variant, StringName)
	KXVIRTUAL0(_update_exports, true, false, void)
	KXVIRTUAL0(_get_script_method_list, true, true, KXTypedArray<Variant::DICTIONARY>)
	KXVIRTUAL0(_get_script_property_list, true, true, KXTypedArray<Variant::DICTIONARY>)
	KXVIRTUAL1(_get_member_line, true, true, int32_t, StringName)
	KXVIRTUAL0(_get_constants, true, true, Dictionary)
	KXVIRTUAL0(_get_members, true, true, KXTypedArray<Variant::STRING_NAME>)
	KXVIRTUAL0(_is_placeholder_fallback_enabled, true, true, bool)
	KXVIRTUAL0(_get_rpc_config, true, true, Variant)

	// An instance address a script answered: accepted only when the native
	// interface handed it out and it is still alive.
	static void *_checked_script_address(void *p_address, const char *p_method);

public:
	// The script instances and placeholders the native interface made for
	// extensions; a script may hand back only these addresses.
	static void register_native_instance(void *p_instance);
	static void unregister_native_instance(void *p_instance);
	static bool is_native_instance(void *p_instance);

	bool editor_can_reload_from_file() override;
	void placeholder_erased(PlaceHolderScriptInstance *p_placeholder) override;
	bool can_instantiate() const override;
	Ref<Script> get_base_script() const override;
	StringName get_global_name() const override;
	bool inherits_script(const Ref<Script> &p_script) const override;
	StringName get_instance_base_type() const override;
	ScriptInstance *instance_create(Object *p_owner) override;
	PlaceHolderScriptInstance *placeholder_instance_create(Object *p_owner) override;
	bool has_source_code() const override;
	String get_source_code() const override;
	void set_source_code(const String &p_code) override;
	Error reload(bool p_keep_state = false) override;
	bool has_method(const StringName &p_method) const override;
	bool has_static_method(const StringName &p_method) const override;
	int get_script_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override;
	MethodInfo get_method_info(const StringName &p_method) const override;
	bool is_tool() const override;
	bool is_valid() const override;
	bool is_abstract() const override;
	ScriptLanguage *get_language() const override;
	bool has_script_signal(const StringName &p_signal) const override;
	void get_script_signal_list(List<MethodInfo> *r_signals) const override;
	bool get_property_default_value(const StringName &p_property, Variant &r_value) const override;
	void update_exports() override;
	void get_script_method_list(List<MethodInfo> *p_list) const override;
	void get_script_property_list(List<PropertyInfo> *p_list) const override;
	int get_member_line(const StringName &p_member) const override;
	void get_constants(HashMap<StringName, Variant> *p_constants) override;
	void get_members(HashSet<StringName> *p_members) override;
	bool is_placeholder_fallback_enabled() const override;
	Variant get_rpc_config() const override;
};

#pragma once

// The language-neutral scripting interfaces: Script (a resource holding one
// script), ScriptLanguage (one scripting language) and the script server,
// the static registry of languages and of global script classes.
//
// The server is static state: languages register themselves, are started
// together by init_languages() and ended by finish_languages(). Between the
// two the languages are "ready", and every thread that may run script code
// announces itself to them once (thread_enter) and leaves before it ends
// (thread_exit); languages keep per-thread state for such threads.

#include "core/io/resource.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"
#include "core/templates/pair.h"

class ScriptInstance;
class PlaceHolderScriptInstance;
class ScriptLanguage;
class ScriptBacktrace;

// A script: its source, its class and its members. Every operation has a
// neutral answer here (nothing, false, empty); languages override what they
// support.
class Script : public Resource {
	KXCLASS(Script, Resource);

	// Bound forms.
	Array _get_script_property_list();
	Array _get_script_method_list();
	Array _get_script_signal_list();
	Dictionary _get_script_constant_map();
	Variant _get_property_default_value(const StringName &p_property);
	Variant _get_rpc_config_bind() const;
	bool _instance_has(Object *p_object) const;

protected:
	static void _bind_methods();

public:
	// Resources are saved under this class name, whatever the language.
	String get_save_class() const override { return "Script"; }

	virtual void placeholder_erased(PlaceHolderScriptInstance *p_placeholder) {}
	virtual bool can_instantiate() const { return false; }
	virtual Ref<Script> get_base_script() const;
	virtual StringName get_global_name() const { return StringName(); }
	virtual bool inherits_script(const Ref<Script> &p_script) const { return false; }
	virtual StringName get_instance_base_type() const { return StringName(); }
	// A new instance owned by p_owner, or null.
	virtual ScriptInstance *instance_create(Object *p_owner) { return nullptr; }
	virtual PlaceHolderScriptInstance *placeholder_instance_create(Object *p_owner) { return nullptr; }
	virtual bool has_source_code() const { return false; }
	virtual String get_source_code() const { return String(); }
	virtual void set_source_code(const String &p_code) {}
	virtual Error reload(bool p_keep_state = false) { return ERR_UNAVAILABLE; }
	virtual bool has_method(const StringName &p_method) const { return false; }
	virtual bool has_static_method(const StringName &p_method) const { return false; }
	virtual int get_script_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const;
	virtual MethodInfo get_method_info(const StringName &p_method) const { return MethodInfo(); }
	virtual bool is_tool() const { return false; }
	virtual bool is_valid() const { return false; }
	virtual bool is_abstract() const { return false; }
	virtual ScriptLanguage *get_language() const { return nullptr; }
	virtual bool has_script_signal(const StringName &p_signal) const { return false; }
	virtual void get_script_signal_list(List<MethodInfo> *r_signals) const {}
	// False when the script has no default for the property.
	virtual bool get_property_default_value(const StringName &p_property, Variant &r_value) const { return false; }
	virtual void update_exports() {}
	virtual void get_script_method_list(List<MethodInfo> *p_list) const {}
	virtual void get_script_property_list(List<PropertyInfo> *p_list) const {}
	virtual int get_member_line(const StringName &p_member) const { return -1; }
	virtual void get_constants(HashMap<StringName, Variant> *p_constants) {}
	virtual void get_members(HashSet<StringName> *p_members) {}
	virtual bool is_placeholder_fallback_enabled() const { return false; }
	virtual Variant get_rpc_config() const { return Variant(); }

	Script();
};

// One scripting language. Every operation has a neutral answer here (nothing,
// false, empty, OK); a language overrides what it supports.
class ScriptLanguage : public Object {
	KXCLASS(ScriptLanguage, Object);

protected:
	static void _bind_methods();

public:
	struct StackInfo {
		String file;
		String func;
		int line = 0;
	};

	struct ScriptTemplate {
		String inherit = "Object";
		String name;
		String description;
		String content;
		int id = 0;
		int origin = 0;
	};

	// The record the profiling operations fill; extensions see it as the
	// native structure "ScriptLanguageExtensionProfilingInfo".
	struct ProfilingInfo {
		StringName signature;
		uint64_t call_count = 0;
		uint64_t total_time = 0;
		uint64_t self_time = 0;
		// Extensions step through arrays of these by the registered size of
		// 40 bytes; the tail keeps the engine's stride the same.
		uint64_t reserved = 0;
	};

	enum ScriptNameCasing {
		SCRIPT_NAME_CASING_AUTO,
		SCRIPT_NAME_CASING_PASCAL_CASE,
		SCRIPT_NAME_CASING_SNAKE_CASE,
		SCRIPT_NAME_CASING_KEBAB_CASE,
		SCRIPT_NAME_CASING_CAMEL_CASE,
	};

	virtual String get_name() const { return String(); }
	virtual void init() {}
	virtual String get_type() const { return String(); }
	virtual String get_extension() const { return String(); }
	virtual void finish() {}
	virtual Vector<String> get_reserved_words() const { return Vector<String>(); }
	virtual bool is_control_flow_keyword(const String &p_keyword) const { return false; }
	virtual Vector<String> get_comment_delimiters() const { return Vector<String>(); }
	virtual Vector<String> get_doc_comment_delimiters() const { return Vector<String>(); }
	virtual Vector<String> get_string_delimiters() const { return Vector<String>(); }
	virtual Ref<Script> make_template(const String &p_template, const String &p_class_name, const String &p_base_class_name) const;
	virtual Vector<ScriptTemplate> get_built_in_templates(const StringName &p_object) const { return Vector<ScriptTemplate>(); }
	virtual bool is_using_templates() { return false; }
	// A message about the path; empty when there is none.
	virtual String validate_path(const String &p_path) const { return String(); }
	virtual bool supports_builtin_mode() const { return false; }
	virtual bool supports_documentation() const { return false; }
	virtual bool can_inherit_from_file() const { return false; }
	virtual String make_function(const String &p_class, const String &p_name, const PackedStringArray &p_args) const { return String(); }
	virtual bool can_make_function() const { return false; }
	virtual Error open_in_external_editor(const Ref<Script> &p_script, int p_line, int p_col) { return OK; }
	virtual bool overrides_external_editor() { return false; }
	virtual ScriptNameCasing preferred_file_name_casing() const { return SCRIPT_NAME_CASING_SNAKE_CASE; }
	virtual void add_global_constant(const StringName &p_variable, const Variant &p_value) {}
	virtual void add_named_global_constant(const StringName &p_name, const Variant &p_value) {}
	virtual void remove_named_global_constant(const StringName &p_name) {}
	// Called on the thread that announces or leaves, under the server's lock.
	virtual void thread_enter() {}
	virtual void thread_exit() {}
	virtual String debug_get_error() const { return String(); }
	virtual int debug_get_stack_level_count() const { return 0; }
	virtual int debug_get_stack_level_line(int p_level) const { return 0; }
	virtual String debug_get_stack_level_function(int p_level) const { return String(); }
	virtual String debug_get_stack_level_source(int p_level) const { return String(); }
	virtual void debug_get_stack_level_locals(int p_level, List<String> *p_locals, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1) {}
	virtual void debug_get_stack_level_members(int p_level, List<String> *p_members, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1) {}
	virtual ScriptInstance *debug_get_stack_level_instance(int p_level) { return nullptr; }
	virtual void debug_get_globals(List<String> *p_globals, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1) {}
	virtual String debug_parse_stack_level_expression(int p_level, const String &p_expression, int p_max_subitems = -1, int p_max_depth = -1) { return String(); }
	// Innermost call first.
	virtual Vector<StackInfo> debug_get_current_stack_info() { return Vector<StackInfo>(); }
	virtual void reload_all_scripts() {}
	virtual void reload_scripts(const Array &p_scripts, bool p_soft_reload) {}
	virtual void reload_tool_script(const Ref<Script> &p_script, bool p_soft_reload) {}
	virtual void get_public_functions(List<MethodInfo> *p_functions) const {}
	virtual void get_public_constants(List<Pair<String, Variant>> *p_constants) const {}
	virtual void get_public_annotations(List<MethodInfo> *p_annotations) const {}
	virtual void profiling_start() {}
	virtual void profiling_stop() {}
	virtual void profiling_set_save_native_calls(bool p_enable) {}
	virtual int profiling_get_accumulated_data(ProfilingInfo *p_info_arr, int p_info_max) { return 0; }
	virtual int profiling_get_frame_data(ProfilingInfo *p_info_arr, int p_info_max) { return 0; }
	virtual void frame() {}
	virtual bool handles_global_class_type(const String &p_type) const { return false; }
	// The class name a script file declares, empty when none; the out values
	// are written only when asked for (not null).
	virtual String get_global_class_name(const String &p_path, String *r_base_type = nullptr, String *r_icon_path = nullptr, bool *r_is_abstract = nullptr, bool *r_is_tool = nullptr) const { return String(); }
};

class ScriptServer {
	// Whether p_base, or any class up its chain of global classes, is p_class.
	static bool _global_chain_reaches(const StringName &p_base, const StringName &p_class);

public:
	static constexpr int MAX_LANGUAGES = 16;

	struct GlobalScriptClass {
		StringName language;
		String path;
		StringName base;
		bool is_abstract = false;
		bool is_tool = false;
	};

	static Error register_language(ScriptLanguage *p_language);
	// ERR_DOES_NOT_EXIST, without a report, for a language not registered.
	// The last language takes the freed slot.
	static Error unregister_language(const ScriptLanguage *p_language);
	// Null, with an index error, for an index outside the table.
	static ScriptLanguage *get_language(int p_idx);
	// Read without the lock.
	static int get_language_count();

	static void init_languages();
	static void finish_languages();
	static bool are_languages_initialized();

	// Announces the calling thread to every language, once, when the
	// languages are ready; otherwise a later call tries again.
	static void thread_enter();
	// The mirror of thread_enter, for a thread that has announced itself.
	static void thread_exit();

	// Refuses a base chain that would come back to the class.
	static void add_global_class(const StringName &p_class, const StringName &p_base, const StringName &p_language, const String &p_path, bool p_is_abstract, bool p_is_tool);
	static bool is_global_class(const StringName &p_class);
	static String get_global_class_path(const StringName &p_class);
	// The native class the chain of global classes ends in.
	static StringName get_global_class_native_base(const StringName &p_class);
	// Appends the names, sorting only the appended part.
	static void get_global_class_list(LocalVector<StringName> &r_global_classes);
	// Adds every well-formed entry of a global class list (Dictionaries with
	// "class", "language", "path", "base", "is_abstract" and "is_tool").
	static void add_global_classes_from_list(const Array &p_classes);

	// One backtrace per registered language (empty once the process is
	// tearing down its static objects).
	static Vector<Ref<ScriptBacktrace>> capture_script_backtraces(bool p_include_variables = false);
};

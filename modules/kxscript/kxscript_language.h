#pragma once

// The KXScript language object: the globals that scripts name without
// declaring them, the named global constants, the debugging switches, the
// language lock and the table of orphaned inner classes.

#include "modules/kxscript/kxscript_global_values.h"

#include "core/object/object_id.h"
#include "core/object/script_language.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"
#include "core/templates/self_list.h"

class KXScript;

class KXScriptLanguage : public ScriptLanguage {
	static KXScriptLanguage *singleton;

	bool finishing = false;

	// Values by index; compiled code reads them through get_global_value().
	KXScriptGlobalValues global_values;
	HashMap<StringName, int> global_indices;
	HashMap<StringName, Variant> named_globals;

	int max_call_stack = 1024;
	bool always_track_call_stacks = false;
	bool always_track_local_variables = false;

	void _add_global(const StringName &p_name, const Variant &p_value);

public:
	// The language lock: scripts, instances and suspended function states.
	Mutex mutex;

	// Every live script object, the most recently constructed first.
	SelfList<KXScript>::List script_list;

	// Inner class objects that outlived their outer class, by fully
	// qualified name.
	HashMap<String, ObjectID> orphan_inner_classes;

	struct Strings {
		StringName _init;
		StringName _static_init;
		StringName _notification;
		StringName _set;
		StringName _get;
		StringName _get_property_list;
		StringName _validate_property;
		StringName _property_can_revert;
		StringName _property_get_revert;
		StringName _script_source;
	} strings;

	_FORCE_INLINE_ static KXScriptLanguage *get_singleton() { return singleton; }

	// Globals by name and index. The address of a value never changes.
	_FORCE_INLINE_ const HashMap<StringName, int> &get_global_map() const { return global_indices; }
	_FORCE_INLINE_ int get_global_count() const { return global_values.size(); }
	_FORCE_INLINE_ const Variant &get_global_value(int p_index) const { return global_values.get(p_index); }
	// All values by index; the block never moves, so compiled code may keep it.
	_FORCE_INLINE_ const Variant *get_global_array() const { return global_values.get_data(); }
	_FORCE_INLINE_ const HashMap<StringName, Variant> &get_named_globals_map() const { return named_globals; }

	Variant get_any_global_constant(const StringName &p_name);
	bool has_any_global_constant(const StringName &p_name) const { return named_globals.has(p_name) || global_indices.has(p_name); }

	_FORCE_INLINE_ int get_max_call_stack() const { return max_call_stack; }
	_FORCE_INLINE_ bool is_tracking_call_stacks() const { return always_track_call_stacks; }
	_FORCE_INLINE_ bool is_tracking_local_variables() const { return always_track_local_variables; }

	String get_name() const override { return "KXScript"; }
	void init() override;
	String get_type() const override { return "KXScript"; }
	String get_extension() const override { return "kx"; }

	void finish() override;

	void add_global_constant(const StringName &p_variable, const Variant &p_value) override;
	void add_named_global_constant(const StringName &p_name, const Variant &p_value) override;
	void remove_named_global_constant(const StringName &p_name) override;

	void reload_tool_script(const Ref<Script> &p_script, bool p_soft_reload) override;
	bool handles_global_class_type(const String &p_type) const override { return p_type == "KXScript"; }
	// The class name a script file declares, read from its header only; the
	// out values (each optional) are written only when found.
	String get_global_class_name(const String &p_path, String *r_base_type = nullptr, String *r_icon_path = nullptr, bool *r_is_abstract = nullptr, bool *r_is_tool = nullptr) const override;

	KXScriptLanguage();
	~KXScriptLanguage() override;
};

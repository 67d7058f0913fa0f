#pragma once

// KXScript: the compiled script class (one object per class, inner classes
// included) and KXScriptInstance, the per-object instance of a class.
//
// A class holds the layout of its instances' member variables, its
// constants, static variables, compiled functions, signals and inner
// classes, and its link to what it extends: another script class (`base`)
// or, at the root of every chain, an engine class (`native`).

#include "modules/kxscript/kxscript_function.h"
#include "modules/kxscript/kxscript_native_class.h"

#include "core/object/script_instance.h"
#include "core/object/script_language.h"
#include "core/os/mutex.h"
#include "core/reporting/error_macros.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"
#include "core/templates/rb_set.h"
#include "core/templates/self_list.h"

#include <atomic>

class KXScriptFunctionState;
class KXScriptInstance;
class KXScriptLanguage;
struct UpdatableFuncPtr;

class KXScript : public Script {
	KXCLASS(KXScript, Script);

	friend class KXScriptInstance;
	friend class KXScriptFunctionState;
	friend class KXScriptLanguage;
	friend struct UpdatableFuncPtr;
	friend class KXScriptCompiler;

public:
	struct MemberInfo {
		int index = 0;
		StringName setter;
		StringName getter;
		KXScriptDataType data_type;
		PropertyInfo property_info;
	};

	struct LambdaInfo {
		int capture_count = 0;
		bool use_self = false;
	};

private:
	std::atomic<uint32_t> member_layout_key{ 0 };
	// A layout number never given before; 0 once they ran out.
	static uint32_t take_member_layout_key();

public:
	bool tool = false;
	bool valid = false;
	bool reloading = false;
	bool _is_abstract = false;

	Ref<KXScriptNativeClass> native;
	Ref<KXScript> base;
	KXScript *outer_script = nullptr;

	HashMap<StringName, MemberInfo> member_indices;
	HashSet<StringName> members;
	HashMap<StringName, MemberInfo> static_variable_indices;
	Vector<Variant> static_variables;
	HashMap<StringName, Variant> constants;
	HashMap<StringName, KXScriptFunction *> member_functions;
	HashMap<StringName, Ref<KXScript>> subclasses;
	HashMap<StringName, MethodInfo> signals;
	Dictionary rpc_config;
	HashMap<KXScriptFunction *, LambdaInfo> lambda_info;

	// A number that names the script's member layout as it stands (its
	// member indices, accessors and types, and whether it is valid): a new
	// one, never used before, each time any of them may have changed. 0 once
	// the numbers ran out, and never a layout's. The interpreter keeps it
	// beside a member access that went straight to a member slot, so the
	// access goes there again while the number is the same.
	_FORCE_INLINE_ uint32_t get_member_layout_key() const { return member_layout_key.load(std::memory_order_acquire); }
	// Moves the name caches' generation on, then gives the script a new
	// layout number: whoever sees the new number also sees the new
	// generation.
	void member_layout_changed();

	KXScriptFunction *initializer = nullptr;
	KXScriptFunction *implicit_initializer = nullptr;
	KXScriptFunction *implicit_ready = nullptr;
	KXScriptFunction *static_initializer = nullptr;

	SelfList<KXScriptInstance>::List instances;

	String source;
	Vector<uint8_t> binary_tokens;
	String path;
	bool path_valid = false;
	StringName local_name;
	StringName global_name;
	String fully_qualified_name;
	String icon_path;

private:
	List<UpdatableFuncPtr *> updatable_func_ptrs;
	Mutex updatable_func_ptrs_mutex;

	bool destructing = false;
	bool clearing = false;

	SelfList<KXScript> script_list;
	SelfList<KXScriptFunctionState>::List pending_func_states;

	// Runs the implicit initializers from the root-most base down.
	static void _super_implicit_constructor(KXScript *p_script, KXScriptInstance *p_instance, Callable::CallError &r_error);
	KXScriptInstance *_create_instance(const Variant **p_args, int p_argcount, Object *p_owner, Callable::CallError &r_error);
	// The script object the search starts from and its root-most class.
	const KXScript *_get_root_class() const;
	// Converts a value to a variable's declared type when needed; false
	// when it cannot be made acceptable.
	static bool _accept_value(const MemberInfo &p_member, const Variant &p_value, Variant &r_value);
	// Writes a value once the declared type accepts it (converted if need
	// be): through the setter when the class is valid and the variable has
	// one (p_call_setter runs it and answers whether the call succeeded),
	// else into r_storage at the variable's index.
	template <typename CallSetter>
	static bool _write_variable(const MemberInfo &p_variable, bool p_valid, const Variant &p_value, Vector<Variant> &r_storage, CallSetter p_call_setter) {
		Variant value;
		if (!_accept_value(p_variable, p_value, value)) {
			return false;
		}
		if (p_valid && !p_variable.setter.is_empty()) {
			return p_call_setter(p_variable.setter, value);
		}
		// Storage made for an older layout of the class has no slot for it.
		ERR_FAIL_INDEX_V(p_variable.index, r_storage.size(), false);
		r_storage.write[p_variable.index] = value;
		return true;
	}

protected:
	bool _get(const StringName &p_name, Variant &r_ret) const;
	bool _set(const StringName &p_name, const Variant &p_value);
	void _get_property_list(List<PropertyInfo> *p_properties) const;
	static void _bind_methods();

public:
	// Every compiled script class reports "Script".
	String get_class() const { return "Script"; }

	Variant call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override;
	// The function a call by name on this class object runs: the first valid
	// class along the base chain that has one; null when none has.
	KXScriptFunction *find_called_function(const StringName &p_method) const;
	Variant _new(const Variant **p_args, int p_argcount, Callable::CallError &r_error);

	void clear();
	void clear_pending_func_states();
	Error reload(bool p_keep_state = false) override;
	// Runs the static initializers of this class and its inner classes.
	Error run_static_init();
	// Whether a function of this class or of its inner classes is running on
	// some thread (a recompile would delete it under its own feet).
	bool has_running_function() const;
	// Carries the member values of live instances over to the layout a
	// kept-state recompile made, by member name; new members start as nil.
	void remap_instance_members(const HashMap<StringName, int> &p_old_indices);
	// The member layout (name to index) of one class as it was before a
	// recompile.
	struct MemberLayout {
		Ref<KXScript> script;
		HashMap<StringName, int> indices;
	};
	// Appends the layouts of this class and of its inner classes, recursively.
	void record_member_layouts(LocalVector<MemberLayout> &r_layouts);
	// Carries the live instances of each recorded class over to the layout
	// the recompile made for it.
	static void remap_recorded_instances(const LocalVector<MemberLayout> &p_layouts);
	// Recompiles, with kept state, the scripts of other files that extend a
	// recorded class whose layout changed: their own members sit after the
	// base's, so their layout, their functions and their live instances
	// (remapped by name) follow the base.
	void recompile_derived_scripts(const LocalVector<MemberLayout> &p_layouts);
	// Points every registered function pointer at its replacement (null when
	// the table has none), then does the same for the inner classes.
	void redirect_updatable_func_ptrs(const HashMap<KXScriptFunction *, KXScriptFunction *> &p_replacements);

	bool can_instantiate() const override { return valid && !_is_abstract; }
	Ref<Script> get_base_script() const override;
	StringName get_global_name() const override { return global_name; }
	bool inherits_script(const Ref<Script> &p_script) const override;
	StringName get_instance_base_type() const override;
	ScriptInstance *instance_create(Object *p_this) override;
	PlaceHolderScriptInstance *placeholder_instance_create(Object *p_this) override { return nullptr; }
	bool has_source_code() const override { return !source.is_empty(); }
	String get_source_code() const override { return source; }
	void set_source_code(const String &p_code) override;
	bool has_method(const StringName &p_method) const override { return member_functions.has(p_method); }
	bool has_static_method(const StringName &p_method) const override;
	int get_script_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override;
	MethodInfo get_method_info(const StringName &p_method) const override;
	bool is_tool() const override { return tool; }
	bool is_valid() const override { return valid; }
	bool is_abstract() const override { return _is_abstract; }
	ScriptLanguage *get_language() const override;
	bool has_script_signal(const StringName &p_signal) const override;
	void get_script_signal_list(List<MethodInfo> *r_signals) const override;
	bool get_property_default_value(const StringName &p_property, Variant &r_value) const override { return false; }
	void get_script_method_list(List<MethodInfo> *p_list) const override;
	void get_script_property_list(List<PropertyInfo> *p_list) const override;
	int get_member_line(const StringName &p_member) const override { return -1; }
	void get_constants(HashMap<StringName, Variant> *p_constants) override;
	void get_members(HashSet<StringName> *p_members) override;
	bool is_placeholder_fallback_enabled() const override { return false; }
	Variant get_rpc_config() const override { return rpc_config; }

	bool editor_can_reload_from_file() override { return false; }
	// Sets the path; a root class moves its cache entries and passes the
	// path to its inner classes.
	void set_path(const String &p_path, bool p_take_over = false) override;
	void set_path_cache(const String &p_path) override;
	String get_script_path() const;
	static String normalize_script_path(const String &p_path);

	// Source loading and class lookup.
	Error load_source_code(const String &p_path);
	// The decoding half of load_source_code: the file's bytes as UTF-8 become
	// the source, with the path; invalid UTF-8 leaves the script unchanged.
	Error set_source_from_buffer(const String &p_path, const Vector<uint8_t> &p_bytes);
	KXScript *find_class(const String &p_qualified_name);
	// The runtime type of a member variable; the name must be a member.
	const KXScriptDataType &get_member_type(const StringName &p_name) const { return member_indices[p_name].data_type; }
	bool has_class(const KXScript *p_script);

	KXScript();
	~KXScript() override;
};

// A registration of a compiled-function pointer that follows its script's
// recompilation: the script sets `ptr` to the new function (or null) when
// it is recompiled or cleared.
struct UpdatableFuncPtr {
	KXScriptFunction *ptr = nullptr;
	KXScript *script = nullptr;
	List<UpdatableFuncPtr *>::Element *list_element = nullptr;

	explicit UpdatableFuncPtr(KXScriptFunction *p_function);
	UpdatableFuncPtr(const UpdatableFuncPtr &) = delete;
	UpdatableFuncPtr &operator=(const UpdatableFuncPtr &) = delete;
	~UpdatableFuncPtr();
};

class KXScriptInstance final : public ScriptInstance {
	friend class KXScript;
	friend class KXScriptFunctionState;
	friend class KXScriptLanguage;

	ObjectID owner_id;
	Object *owner = nullptr;
	Ref<KXScript> script;
	Vector<Variant> members;
	SelfList<KXScriptFunctionState>::List pending_func_states;
	SelfList<KXScriptInstance> instance_list_entry;

	// Runs a setter through this instance; whether the call succeeded.
	bool _call_setter(const StringName &p_setter, const Variant &p_value);

public:
	Vector<Variant> &get_members() { return members; }
	// The member values to read or write in place. Only a reload's remap
	// shares them for a moment, so the copy-on-write step is skipped while
	// this instance holds them alone: the interpreter asks on every member
	// access.
	_FORCE_INLINE_ Variant *get_member_values() {
		return likely(members.refcount() == 1) ? const_cast<Variant *>(members.ptr()) : members.ptrw();
	}
	KXScript *get_kxscript() const { return script.ptr(); }

	bool set(const StringName &p_name, const Variant &p_value) override;
	bool get(const StringName &p_name, Variant &r_ret) const override;
	void get_property_list(List<PropertyInfo> *p_properties) const override;
	Variant::Type get_property_type(const StringName &p_name, bool *r_is_valid = nullptr) const override;
	void validate_property(PropertyInfo &p_property) const override;
	bool property_can_revert(const StringName &p_name) const override;
	bool property_get_revert(const StringName &p_name, Variant &r_ret) const override;
	Object *get_owner() override { return owner; }
	ObjectID get_owner_id() const { return owner_id; }
	void get_method_list(List<MethodInfo> *p_list) const override;
	bool has_method(const StringName &p_method) const override;
	int get_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override;
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override;
	void notification(int p_notification, bool p_reversed = false) override;
	String to_string(bool *r_valid) override;
	void refcount_incremented() override {}
	bool refcount_decremented() override { return true; }
	Ref<Script> get_script() const override;
	bool is_placeholder() const override { return false; }
	Variant get_rpc_config() const override;
	ScriptLanguage *get_language() override;

	// What every KXScript instance carries as its language mark.
	static const char LANGUAGE_MARK;

	KXScriptInstance();
	~KXScriptInstance() override;
};

// The KXScript instance of an object; null when it has none (no script, or
// another language's). The instance is told by the language mark every
// KXScript instance carries, which costs no virtual call and no type record:
// the interpreter asks on every access to another object's members.
_FORCE_INLINE_ KXScriptInstance *kxscript_instance_of_object(Object *p_object) {
	ScriptInstance *instance = p_object != nullptr ? p_object->get_script_instance() : nullptr;
	if (instance == nullptr || instance->get_language_mark() != &KXScriptInstance::LANGUAGE_MARK) {
		return nullptr;
	}
	return static_cast<KXScriptInstance *>(instance);
}

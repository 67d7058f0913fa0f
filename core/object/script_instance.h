#pragma once

// ScriptInstance: the per-object state of an attached script and the entry
// through which the object reads and writes the script's properties, calls
// its methods and delivers notifications. A plain polymorphic class (not an
// Object) made with memnew and owned by its Object, which destroys it when
// the script is replaced or the object dies.
//
// PlaceHolderScriptInstance stands in for a real instance where the script
// cannot or must not run: it keeps the property values that differ from the
// script's defaults and refuses every call.

#include "core/object/script_language.h"

class ScriptInstance {
public:
	virtual bool set(const StringName &p_name, const Variant &p_value) = 0;
	virtual bool get(const StringName &p_name, Variant &r_ret) const = 0;
	virtual void get_property_list(List<PropertyInfo> *p_properties) const = 0;
	virtual Variant::Type get_property_type(const StringName &p_name, bool *r_is_valid = nullptr) const = 0;
	virtual void validate_property(PropertyInfo &p_property) const = 0;
	virtual bool property_can_revert(const StringName &p_name) const = 0;
	virtual bool property_get_revert(const StringName &p_name, Variant &r_ret) const = 0;
	virtual Object *get_owner() = 0;
	// The stored properties (usage with PROPERTY_USAGE_STORAGE) that `get`
	// answers, in property-list order.
	virtual void get_property_state(List<Pair<StringName, Variant>> &r_state);
	virtual void get_method_list(List<MethodInfo> *p_list) const = 0;
	virtual bool has_method(const StringName &p_method) const = 0;
	virtual int get_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const = 0;
	virtual Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) = 0;
	virtual Variant call_const(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	virtual void notification(int p_notification, bool p_reversed = false) = 0;
	virtual String to_string(bool *r_valid);
	virtual void refcount_incremented() {}
	// False keeps the owner alive.
	virtual bool refcount_decremented() { return true; }
	virtual Ref<Script> get_script() const = 0;
	virtual bool is_placeholder() const = 0;
	virtual void property_set_fallback(const StringName &p_name, const Variant &p_value, bool *r_valid);
	virtual Variant property_get_fallback(const StringName &p_name, bool *r_valid);
	virtual Variant get_rpc_config() const;
	virtual ScriptLanguage *get_language() = 0;

	// Whether the owner's reference changes must call refcount_incremented
	// and refcount_decremented. An instance whose hooks do nothing says so
	// when it is made, and a reference-counted owner then takes and drops
	// references without them (a release is then one atomic step).
	bool has_refcount_hooks() const { return refcount_hooks; }
	// The address the language that made the instance chose to mark its
	// instances with (null when it chose none): its own code tells them from
	// others' with one comparison, without a virtual call or type records.
	const void *get_language_mark() const { return language_mark; }

	explicit ScriptInstance(bool p_refcount_hooks = true, const void *p_language_mark = nullptr) :
			refcount_hooks(p_refcount_hooks), language_mark(p_language_mark) {}
	virtual ~ScriptInstance() {}

private:
	bool refcount_hooks = true;
	const void *language_mark = nullptr;
};

class PlaceHolderScriptInstance : public ScriptInstance {
	Object *owner = nullptr;
	List<PropertyInfo> properties;
	// Invariant: a name is here only while its value differs from the
	// script's default (or the script has none, or is in fallback mode).
	HashMap<StringName, Variant> values;
	HashMap<StringName, Variant> constants;
	ScriptLanguage *language = nullptr;
	Ref<Script> script;

	bool _fallback() const;

public:
	bool set(const StringName &p_name, const Variant &p_value) override;
	bool get(const StringName &p_name, Variant &r_ret) const override;
	void get_property_list(List<PropertyInfo> *p_properties) const override;
	Variant::Type get_property_type(const StringName &p_name, bool *r_is_valid = nullptr) const override;
	void validate_property(PropertyInfo &p_property) const override {}
	bool property_can_revert(const StringName &p_name) const override { return false; }
	bool property_get_revert(const StringName &p_name, Variant &r_ret) const override { return false; }
	Object *get_owner() override { return owner; }
	void get_method_list(List<MethodInfo> *p_list) const override;
	bool has_method(const StringName &p_method) const override;
	int get_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override;
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override;
	void notification(int p_notification, bool p_reversed = false) override {}
	Ref<Script> get_script() const override { return script; }
	bool is_placeholder() const override { return true; }
	void property_set_fallback(const StringName &p_name, const Variant &p_value, bool *r_valid = nullptr) override;
	Variant property_get_fallback(const StringName &p_name, bool *r_valid = nullptr) override;
	Variant get_rpc_config() const override { return Variant(); }
	ScriptLanguage *get_language() override { return language; }

	// Refreshes from the script's exported properties and their defaults.
	void update(const List<PropertyInfo> &p_properties, const HashMap<StringName, Variant> &p_values);

	PlaceHolderScriptInstance(ScriptLanguage *p_language, Ref<Script> p_script, Object *p_owner);
	~PlaceHolderScriptInstance() override;
};

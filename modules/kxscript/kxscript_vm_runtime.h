#pragma once

// What the interpreter and the callables need of the script runtime (the
// script class, its instances, the language object and the function
// states). The runtime installs these entry points when the language
// starts; until then a call has no instance, the class slot is Nil and the
// runtime-only instructions end the function with a script error.

#include "core/string/string_name.h"
#include "core/variant/callable.h"

class KXScript;
class KXScriptDataType;
class KXScriptFunction;
class KXScriptInstance;
class Object;
class String;
class Variant;
struct KXScriptCallState;
template <typename T>
class Vector;

struct KXScriptRuntime {
	// The path a script's functions name as their source.
	String (*script_path)(KXScript *p_script) = nullptr;
	// The script as an object (the class slot of a frame).
	Object *(*script_object)(KXScript *p_script) = nullptr;
	// The owner object, the member values and the script of an instance.
	Object *(*instance_owner)(KXScriptInstance *p_instance) = nullptr;
	Variant *(*instance_members)(KXScriptInstance *p_instance) = nullptr;
	KXScript *(*instance_script)(KXScriptInstance *p_instance) = nullptr;
	// The KXScript instance of an object (null when its script is none).
	KXScriptInstance *(*object_instance)(Object *p_object) = nullptr;
	// The script's base script (null at the root) and its own function of a
	// name (null when it has none).
	KXScript *(*base_script)(KXScript *p_script) = nullptr;
	KXScriptFunction *(*script_function)(KXScript *p_script, const StringName &p_name) = nullptr;
	// The static function a call by name on the script's class object runs
	// (null when that call would not run a static function of the chain).
	KXScriptFunction *(*static_function_to_call)(KXScript *p_script, const StringName &p_name) = nullptr;
	// The function a call by name on an object whose instance has this
	// script runs (null when the call would not run a function of the chain
	// straight away, as for "free" and "_ready").
	KXScriptFunction *(*instance_function_to_call)(KXScript *p_script, const StringName &p_name) = nullptr;
	// The member index a read (or, with p_write, a write) by name of an
	// instance of the script goes straight to: a member variable without a
	// getter (setter), or any member variable while the script is not valid;
	// -1 for any other name, which goes the general way. r_type: the
	// member's declared type, which a written value must fit.
	int32_t (*direct_member)(KXScript *p_script, const StringName &p_name, bool p_write, const KXScriptDataType *&r_type) = nullptr;
	// The native class the script chain ends on (empty when none).
	StringName (*native_class_name)(KXScript *p_script) = nullptr;
	// The static-variable vector of an object that is a KXScript class, or
	// null for any other object.
	Vector<Variant> *(*static_values)(Object *p_object) = nullptr;
	// The language's global array (its element count through r_count) and
	// its named-global lookup.
	const Variant *(*global_array)(int &r_count) = nullptr;
	bool (*named_global)(const StringName &p_name, Variant &r_value) = nullptr;
	// The language's global value of a native class (its script-side
	// wrapper object).
	Variant (*native_class_global)(const StringName &p_class) = nullptr;
	// The class name of a native class wrapper object (empty for any other).
	StringName (*native_class_wrapper_name)(Object *p_object) = nullptr;
	// Called when a compiled function goes, so its script forgets it.
	void (*function_destroyed)(KXScriptFunction *p_function) = nullptr;
	// Await: whether an object is a function state; a new function state for
	// a suspended call (its call state through r_state, its "completed"
	// signal through the object); linking the state into the pending lists of
	// its script and instance under the language lock.
	bool (*is_function_state)(Object *p_object) = nullptr;
	Object *(*create_function_state)(KXScriptFunction *p_function, KXScriptCallState *&r_state) = nullptr;
	void (*link_function_state)(Object *p_state, KXScript *p_script, KXScriptInstance *p_instance) = nullptr;

	static KXScriptRuntime &get();
};

// Called by an instance being destroyed: when activations of it still run
// on this thread (its object freed from inside one of its functions), its
// member values are taken from r_members, set to Nil, and kept for those
// activations until the last one ends.
void kxscript_vm_detach_instance_members(KXScriptInstance *p_instance, Vector<Variant> &r_members);

// The one set of entry points (constant-initialised, so reaching it costs
// no guard on every call).
inline KXScriptRuntime kxscript_runtime_entry_points;

inline KXScriptRuntime &KXScriptRuntime::get() {
	return kxscript_runtime_entry_points;
}

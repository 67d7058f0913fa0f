#pragma once

// The script-side value of a registered engine class: reads its integer
// constants, offers and calls its static methods, and creates objects of it
// with new().

#include "core/object/ref_counted.h"

class KXScriptNativeClass : public RefCounted {
	KXCLASS(KXScriptNativeClass, RefCounted);

	StringName name;

protected:
	bool _get(const StringName &p_name, Variant &r_ret) const;
	static void _bind_methods();

public:
	const StringName &get_name() const { return name; }
	Variant call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override;
	// A new object of the wrapped class (a reference when it is counted),
	// or nil when the class cannot be instantiated.
	Variant _new();

	KXScriptNativeClass(const StringName &p_name);
};

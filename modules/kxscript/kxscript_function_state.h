#pragma once

// What a suspended KXScript function leaves behind at an await: the saved
// call, resumed when the awaited signal fires. The state holds no reference
// to its script or instance; it sits in their pending lists instead, and
// clearing either clears the state, so a late signal does nothing.

#include "modules/kxscript/kxscript_function.h"

#include "core/object/ref_counted.h"
#include "core/templates/self_list.h"

class KXScriptFunctionState : public RefCounted {
	KXCLASS(KXScriptFunctionState, RefCounted);

	friend class KXScript;
	friend class KXScriptInstance;

	bool cleared = false;

protected:
	static void _bind_methods();

public:
	KXScriptFunction *function = nullptr;
	KXScriptCallState call;
	SelfList<KXScriptFunctionState> script_pending_entry;
	SelfList<KXScriptFunctionState> instance_pending_entry;

	// Adds the state to its script's and instance's pending lists, under the
	// language lock (the virtual machine does this when it suspends).
	void add_to_pending_lists();

	Variant _signal_callback(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Variant resume(const Variant &p_arg = Variant());
	void clear();
	bool is_cleared() const { return cleared; }

	KXScriptFunctionState();
	~KXScriptFunctionState() override;
};

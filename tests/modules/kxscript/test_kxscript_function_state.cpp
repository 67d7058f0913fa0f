// Suspended function states: the signal entry point's argument handling,
// resuming, and clearing.

#include "modules/kxscript/kxscript_function_state.h"
#include "modules/kxscript/kxscript.h"
#include "kxscript_language_fixture.h"

#include <gtest/gtest.h>

namespace {

const char *STATE_FILE = "modules/kxscript/kxscript_function_state.cpp";

class KXScriptFunctionStateTest : public KXScriptLanguageFixture {};

TEST_F(KXScriptFunctionStateTest, SignalCallbackArguments) {
	Ref<KXScriptFunctionState> state;
	state.instantiate();
	Callable::CallError ce;
	EXPECT_EQ(state->_signal_callback(nullptr, 0, ce), Variant());
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(ce.expected, 1);

	// The last argument must be a live function state.
	Ref<RefCounted> other;
	other.instantiate();
	const Variant a = 1;
	const Variant b = other;
	const Variant *args[] = { &a, &b };
	EXPECT_EQ(state->_signal_callback(args, 2, ce), Variant());
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
	EXPECT_EQ(ce.arg_index, 1);
	EXPECT_EQ(ce.expected, int(Variant::OBJECT));
	EXPECT_TRUE(take_err().empty());

	// A state without a function (resumed already) reports and gives nil.
	const Variant self = state;
	const Variant *self_args[] = { &a, &self };
	EXPECT_EQ(state->_signal_callback(self_args, 2, ce), Variant());
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(single_report(take_err(), "resume", STATE_FILE), "ERROR: Parameter \"function\" is null.");
}

TEST_F(KXScriptFunctionStateTest, ClearTakesStatesOutOfTheirLists) {
	Ref<KXScript> script;
	script.instantiate();
	KXScriptFunction function;
	Ref<KXScriptFunctionState> state;
	state.instantiate();
	state->function = &function;
	state->call.script = script.ptr();
	state->add_to_pending_lists();
	EXPECT_TRUE(state->script_pending_entry.in_list());

	// A cleared script clears its pending states; resuming then does nothing.
	script->clear_pending_func_states();
	EXPECT_TRUE(state->is_cleared());
	EXPECT_FALSE(state->script_pending_entry.in_list());
	EXPECT_EQ(state->resume(5), Variant());
	EXPECT_TRUE(take_err().empty());
	state->function = nullptr;
}

} // namespace

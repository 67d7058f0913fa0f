#pragma once

// An event that names an input action directly: fed to Input it presses or
// releases the action as a bound input would; held by a shortcut it fires
// for whatever is bound to the action.

#include "core/input/input_event.h"

class InputEventAction : public InputEvent {
	KXCLASS(InputEventAction, InputEvent);

	StringName action;
	float strength = 1.0f;
	int event_index = -1;

protected:
	static void _bind_methods();
	String _to_string() override;

public:
	void set_action(const StringName &p_action) { action = p_action; }
	StringName get_action() const { return action; }
	void set_pressed(bool p_pressed) { pressed = p_pressed; }
	// Clamped to 0..1.
	void set_strength(float p_strength);
	float get_strength() const { return strength; }
	// The per-binding entry this event stands for in Input; -1 for none.
	void set_event_index(int p_index) { event_index = p_index; }
	int get_event_index() const { return event_index; }

	virtual bool matches_action_name(const StringName &p_name) const { return action == p_name; }

	bool match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	// The text of the first bound event of the action.
	String as_text() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::ACTION; }
};

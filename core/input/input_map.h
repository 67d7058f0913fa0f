#pragma once

// InputMap: the project's named actions. Each action has a dead zone and an
// ordered list of bound input events; an incoming event belongs to an action
// when one of the bound events matches it. Filled from the "input/" project
// settings at start-up and edited by scripts; used on the main thread only.

#include "core/input/input_event.h"
#include "core/object/object.h"
#include "core/templates/list.h"

class InputMap : public Object {
	KXCLASS(InputMap, Object);

public:
	struct Action {
		int id = 0;
		float deadzone = 0.2f;
		List<Ref<InputEvent>> inputs;
	};

	static constexpr float DEFAULT_DEADZONE = 0.2f;
	// The default of the older add_action registration.
	static constexpr float DEFAULT_DEADZONE_LEGACY = 0.5f;

private:
	static InputMap *singleton;
	static int next_action_id;

	HashMap<StringName, Action> input_map;

	List<Ref<InputEvent>>::Element *_find_event(Action &p_action, const Ref<InputEvent> &p_event, bool p_exact_match = false, bool *r_pressed = nullptr, float *r_strength = nullptr, float *r_raw_strength = nullptr, int *r_event_index = nullptr) const;

	void _add_action_legacy(const StringName &p_action, float p_deadzone) { add_action(p_action, p_deadzone); }

protected:
	static void _bind_methods();
	static void _bind_compatibility_methods();

public:
	static InputMap *get_singleton() { return singleton; }

	bool has_action(const StringName &p_action) const { return input_map.has(p_action); }
	// Every action name in insertion order (an Array typed StringName).
	Array get_actions() const;
	void add_action(const StringName &p_action, float p_deadzone = DEFAULT_DEADZONE);
	void erase_action(const StringName &p_action);
	String get_action_description(const StringName &p_action) const;

	float action_get_deadzone(const StringName &p_action) const;
	void action_set_deadzone(const StringName &p_action, float p_deadzone);
	void action_add_event(const StringName &p_action, const Ref<InputEvent> &p_event);
	bool action_has_event(const StringName &p_action, const Ref<InputEvent> &p_event);
	void action_erase_event(const StringName &p_action, const Ref<InputEvent> &p_event);
	void action_erase_events(const StringName &p_action);
	// The bound events in order; empty, without a message, for a missing action.
	Array action_get_events(const StringName &p_action) const;
	// The bound events of an action, null when it does not exist.
	const List<Ref<InputEvent>> *action_get_event_list(const StringName &p_action) const;
	// The number of events bound to an action, 0 when it does not exist.
	int action_get_event_count(const StringName &p_action) const;

	bool event_is_action(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match = false) const;
	// Whether the event concerns the action; the optional outputs say how.
	bool event_get_action_status(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match = false, bool *r_pressed = nullptr, float *r_strength = nullptr, float *r_raw_strength = nullptr, int *r_event_index = nullptr) const;

	const HashMap<StringName, Action> &get_action_map() const { return input_map; }
	// "The InputMap action ... doesn't exist.", with the nearest name offered.
	String missing_action_message(const StringName &p_action) const;

	void load_from_project_settings();

	InputMap();
	~InputMap() override;
};

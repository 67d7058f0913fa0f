#include "core/input/input_map.h"

#include "core/config/project_settings.h"
#include "core/input/input.h"
#include "core/input/input_event_action.h"
#include "core/input/input_event_text.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

InputMap *InputMap::singleton = nullptr;
int InputMap::next_action_id = 0;

InputMap::InputMap() {
	ERR_FAIL_COND_MSG(singleton, "Singleton in InputMap already exists.");
	singleton = this;
}

InputMap::~InputMap() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

String InputMap::missing_action_message(const StringName &p_action) const {
	const String name = p_action;
	String message = vformat("The InputMap action \"%s\" doesn't exist.", name);
	float best_similarity = 0.0f;
	StringName best_name;
	for (const KeyValue<StringName, Action> &kv : input_map) {
		const float similarity = String(kv.key).similarity(name);
		if (similarity > best_similarity) {
			best_similarity = similarity;
			best_name = kv.key;
		}
	}
	if (best_similarity >= 0.4f) {
		message += vformat(" Did you mean \"%s\"?", String(best_name));
	}
	return message;
}

Array InputMap::get_actions() const {
	Array actions;
	actions.set_typed(Variant::STRING_NAME, StringName(), Variant());
	for (const KeyValue<StringName, Action> &kv : input_map) {
		actions.push_back(kv.key);
	}
	return actions;
}

void InputMap::add_action(const StringName &p_action, float p_deadzone) {
	ERR_FAIL_COND_MSG(input_map.has(p_action), vformat("InputMap already has action \"%s\".", String(p_action)));
	Action action;
	action.id = next_action_id++;
	action.deadzone = p_deadzone;
	input_map.insert(p_action, action);
}

// Drops the presses that Input holds for an action before its bindings go.
static void input_map_release_held(const StringName &p_action) {
	Input *input = Input::get_singleton();
	if (input && input->is_action_pressed(p_action)) {
		input->action_release(p_action);
	}
}

void InputMap::erase_action(const StringName &p_action) {
	ERR_FAIL_COND_MSG(!input_map.has(p_action), missing_action_message(p_action));
	// Input keeps its record of the action: released now, a later action of
	// the same name does not start out held.
	input_map_release_held(p_action);
	input_map.erase(p_action);
}

String InputMap::get_action_description(const StringName &p_action) const {
	ERR_FAIL_COND_V_MSG(!input_map.has(p_action), String(), missing_action_message(p_action));
	String text;
	for (const Ref<InputEvent> &event : input_map[p_action].inputs) {
		if (event.is_null()) {
			continue;
		}
		if (!text.is_empty()) {
			text += input_tr(" or ");
		}
		text += event->as_text();
	}
	if (text.is_empty()) {
		text = input_tr("Action has no bound inputs");
	}
	return text;
}

float InputMap::action_get_deadzone(const StringName &p_action) const {
	ERR_FAIL_COND_V_MSG(!input_map.has(p_action), 0.0f, missing_action_message(p_action));
	return input_map[p_action].deadzone;
}

void InputMap::action_set_deadzone(const StringName &p_action, float p_deadzone) {
	ERR_FAIL_COND_MSG(!input_map.has(p_action), missing_action_message(p_action));
	input_map[p_action].deadzone = p_deadzone;
}

void InputMap::action_add_event(const StringName &p_action, const Ref<InputEvent> &p_event) {
	ERR_FAIL_REQUIRED_OBJECT_MSG(p_event, "It's not a reference to a valid InputEvent object.");
	ERR_FAIL_COND_MSG(!input_map.has(p_action), missing_action_message(p_action));
	// The device is made what the binding will match before the duplicate
	// test, so an equal event made with device 0 is found as a duplicate.
	if (p_event->get_device() == 0) {
		switch (p_event->get_event_kind()) {
			case InputEventKind::KEY:
				p_event->set_device(InputEvent::DEVICE_ID_KEYBOARD);
				break;
			case InputEventKind::MOUSE_BUTTON:
			case InputEventKind::MOUSE_MOTION:
				p_event->set_device(InputEvent::DEVICE_ID_MOUSE);
				break;
			default:
				break;
		}
	}
	Action &action = input_map[p_action];
	if (_find_event(action, p_event, true)) {
		return;
	}
	action.inputs.push_back(p_event);
}

bool InputMap::action_has_event(const StringName &p_action, const Ref<InputEvent> &p_event) {
	ERR_FAIL_REQUIRED_OBJECT_V(p_event, false);
	ERR_FAIL_COND_V_MSG(!input_map.has(p_action), false, missing_action_message(p_action));
	return _find_event(input_map[p_action], p_event, true) != nullptr;
}

void InputMap::action_erase_event(const StringName &p_action, const Ref<InputEvent> &p_event) {
	ERR_FAIL_REQUIRED_OBJECT(p_event);
	ERR_FAIL_COND_MSG(!input_map.has(p_action), missing_action_message(p_action));
	List<Ref<InputEvent>>::Element *E = _find_event(input_map[p_action], p_event, true);
	if (E) {
		input_map[p_action].inputs.erase(E);
		input_map_release_held(p_action);
	}
}

void InputMap::action_erase_events(const StringName &p_action) {
	ERR_FAIL_COND_MSG(!input_map.has(p_action), missing_action_message(p_action));
	input_map_release_held(p_action);
	input_map[p_action].inputs.clear();
}

Array InputMap::action_get_events(const StringName &p_action) const {
	Array events;
	events.set_typed(Variant::OBJECT, InputEvent::get_class_static(), Variant());
	const Action *action = input_map.getptr(p_action);
	if (action) {
		for (const Ref<InputEvent> &event : action->inputs) {
			events.push_back(event);
		}
	}
	return events;
}

const List<Ref<InputEvent>> *InputMap::action_get_event_list(const StringName &p_action) const {
	const Action *action = input_map.getptr(p_action);
	return action ? &action->inputs : nullptr;
}

int InputMap::action_get_event_count(const StringName &p_action) const {
	const Action *action = input_map.getptr(p_action);
	return action ? action->inputs.size() : 0;
}

List<Ref<InputEvent>>::Element *InputMap::_find_event(Action &p_action, const Ref<InputEvent> &p_event, bool p_exact_match, bool *r_pressed, float *r_strength, float *r_raw_strength, int *r_event_index) const {
	ERR_FAIL_COND_V(p_event.is_null(), nullptr);
	const int device = p_event->get_device();
	int n = 0;
	for (List<Ref<InputEvent>>::Element *E = p_action.inputs.front(); E; E = E->next(), n++) {
		const Ref<InputEvent> &binding = E->get();
		if (binding.is_null()) {
			continue;
		}
		const int binding_device = binding->get_device();
		if (binding_device != InputEvent::DEVICE_ID_EMULATION && binding_device != device) {
			continue;
		}
		if (binding->match_for_action(p_event, p_exact_match, p_action.deadzone, r_pressed, r_strength, r_raw_strength)) {
			if (r_event_index) {
				*r_event_index = n;
			}
			return E;
		}
	}
	return nullptr;
}

bool InputMap::event_is_action(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match) const {
	ERR_FAIL_REQUIRED_OBJECT_V(p_event, false);
	return event_get_action_status(p_event, p_action, p_exact_match);
}

bool InputMap::event_get_action_status(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match, bool *r_pressed, float *r_strength, float *r_raw_strength, int *r_event_index) const {
	const Action *E = input_map.getptr(p_action);
	ERR_FAIL_COND_V_MSG(!E, false, missing_action_message(p_action));
	ERR_FAIL_COND_V(p_event.is_null(), false);

	const InputEventAction *action_event = Object::cast_to<InputEventAction>(p_event.ptr());
	if (action_event) {
		const bool action_pressed = action_event->is_pressed();
		const float strength = action_pressed ? action_event->get_strength() : 0.0f;
		if (r_pressed) {
			*r_pressed = action_pressed;
		}
		if (r_strength) {
			*r_strength = strength;
		}
		if (r_raw_strength) {
			*r_raw_strength = strength;
		}
		if (r_event_index) {
			*r_event_index = action_event->get_event_index() >= 0 ? action_event->get_event_index() : E->inputs.size();
		}
		return action_event->matches_action_name(p_action);
	}
	return _find_event(const_cast<Action &>(*E), p_event, p_exact_match, r_pressed, r_strength, r_raw_strength, r_event_index) != nullptr;
}

void InputMap::load_from_project_settings() {
	input_map.clear();

	ProjectSettings *settings = ProjectSettings::get_singleton();
	ERR_FAIL_NULL(settings);
	List<PropertyInfo> properties;
	settings->get_property_list(&properties);
	for (const PropertyInfo &property : properties) {
		const String &name = property.name;
		if (!name.begins_with("input/")) {
			continue;
		}
		const Variant value = settings->get_setting_with_override(name);
		if (value.get_type() != Variant::DICTIONARY) {
			continue;
		}
		const Dictionary entry = value;
		if (!entry.has("events")) {
			continue;
		}
		const String action = name.substr(name.find("/") + 1);
		const float deadzone = entry.has("deadzone") ? float(entry["deadzone"]) : DEFAULT_DEADZONE;
		add_action(action, deadzone);
		const Variant events_value = entry["events"];
		if (events_value.get_type() != Variant::ARRAY) {
			continue;
		}
		const Array events = events_value;
		for (int i = 0; i < events.size(); i++) {
			const Ref<InputEvent> event = events[i];
			if (event.is_valid()) {
				action_add_event(action, event);
			}
		}
	}

	emit_signal("project_settings_loaded");
}

void InputMap::_bind_methods() {
	ClassDB::bind_method(D_METHOD("has_action"), &InputMap::has_action);
	ClassDB::bind_method(D_METHOD("get_actions"), &InputMap::get_actions);
	ClassDB::bind_method(D_METHOD("add_action"), &InputMap::add_action, DEFVAL(DEFAULT_DEADZONE));
	ClassDB::bind_method(D_METHOD("erase_action"), &InputMap::erase_action);
	ClassDB::bind_method(D_METHOD("get_action_description"), &InputMap::get_action_description);
	ClassDB::bind_method(D_METHOD("action_set_deadzone"), &InputMap::action_set_deadzone);
	ClassDB::bind_method(D_METHOD("action_get_deadzone"), &InputMap::action_get_deadzone);
	ClassDB::bind_method(D_METHOD("action_add_event"), &InputMap::action_add_event);
	ClassDB::bind_method(D_METHOD("action_has_event"), &InputMap::action_has_event);
	ClassDB::bind_method(D_METHOD("action_erase_event"), &InputMap::action_erase_event);
	ClassDB::bind_method(D_METHOD("action_erase_events"), &InputMap::action_erase_events);
	ClassDB::bind_method(D_METHOD("action_get_events"), &InputMap::action_get_events);
	ClassDB::bind_method(D_METHOD("event_is_action"), &InputMap::event_is_action, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("load_from_project_settings"), &InputMap::load_from_project_settings);

	ADD_SIGNAL(MethodInfo("project_settings_loaded"));
}

void InputMap::_bind_compatibility_methods() {
	ClassDB::bind_compatibility_method(D_METHOD("add_action"), &InputMap::_add_action_legacy, DEFVAL(DEFAULT_DEADZONE_LEGACY));
}

#include "core/input/input_event_action.h"

#include "core/input/input_event_text.h"
#include "core/input/input_map.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"

void InputEventAction::set_strength(float p_strength) {
	strength = Math::clamp(p_strength, 0.0f, 1.0f);
}

bool InputEventAction::match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventAction *act = Object::cast_to<InputEventAction>(p_event.ptr());
	if (!act || !act->matches_action_name(action)) {
		return false;
	}
	const float strength = act->is_pressed() ? 1.0f : 0.0f;
	_write_match(act->is_pressed(), strength, strength, r_pressed, r_strength, r_raw_strength);
	return true;
}

bool InputEventAction::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	if (p_event.is_null()) {
		return false;
	}
	return p_event->is_action(action, p_exact_match);
}

// The actions whose text is being built on this thread, innermost first. An
// action bound to an action event of itself (directly or through others)
// would otherwise describe itself without end.
struct InputEventActionTextFrame {
	StringName action;
	const InputEventActionTextFrame *outer;
};
static thread_local const InputEventActionTextFrame *action_text_frames = nullptr;

String InputEventAction::as_text() const {
	const InputMap *map = InputMap::get_singleton();
	const List<Ref<InputEvent>> *events = map ? map->action_get_event_list(action) : nullptr;
	if (!events) {
		return String();
	}
	for (const InputEventActionTextFrame *frame = action_text_frames; frame; frame = frame->outer) {
		if (frame->action == action) {
			return String();
		}
	}
	for (const Ref<InputEvent> &event : *events) {
		if (event.is_valid()) {
			const InputEventActionTextFrame frame = { action, action_text_frames };
			action_text_frames = &frame;
			const String text = event->as_text();
			action_text_frames = frame.outer;
			return text;
		}
	}
	return String();
}

String InputEventAction::_to_string() {
	return vformat("InputEventAction: action=\"%s\", pressed=%s", String(action), input_bool_text(is_pressed()));
}

void InputEventAction::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_action"), &InputEventAction::set_action);
	ClassDB::bind_method(D_METHOD("get_action"), &InputEventAction::get_action);
	ClassDB::bind_method(D_METHOD("set_pressed"), &InputEventAction::set_pressed);
	ClassDB::bind_method(D_METHOD("set_strength"), &InputEventAction::set_strength);
	ClassDB::bind_method(D_METHOD("get_strength"), &InputEventAction::get_strength);
	ClassDB::bind_method(D_METHOD("set_event_index"), &InputEventAction::set_event_index);
	ClassDB::bind_method(D_METHOD("get_event_index"), &InputEventAction::get_event_index);

	ADD_PROPERTY(PropertyInfo(Variant::STRING_NAME, "action", PROPERTY_HINT_INPUT_NAME, "show_builtin,loose_mode"), "set_action", "get_action");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "strength", PROPERTY_HINT_RANGE, "0,1,0.01"), "set_strength", "get_strength");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "event_index", PROPERTY_HINT_RANGE, "-1,31,1"), "set_event_index", "get_event_index");
}

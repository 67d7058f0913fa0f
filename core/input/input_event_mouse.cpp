#include "core/input/input_event_mouse.h"

#include "core/input/input_event_text.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"

// Descriptions of the buttons 1 to 9, untranslated.
static const char *const mouse_button_descriptions[] = {
	"Left Mouse Button",
	"Right Mouse Button",
	"Middle Mouse Button",
	"Mouse Wheel Up",
	"Mouse Wheel Down",
	"Mouse Wheel Left",
	"Mouse Wheel Right",
	"Mouse Thumb Button 1",
	"Mouse Thumb Button 2",
};

// The untranslated description of a button, null outside 1 to 9.
static const char *mouse_button_description(MouseButton p_button) {
	const int64_t index = int64_t(p_button);
	return (index >= 1 && index <= 9) ? mouse_button_descriptions[index - 1] : nullptr;
}

// InputEventMouse ------------------------------------------------------------

InputEventMouse::InputEventMouse() {
	set_device(DEVICE_ID_MOUSE);
}

void InputEventMouse::set_button_mask(MouseButtonMask p_mask) {
	button_mask = p_mask;
	emit_changed();
}

void InputEventMouse::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_button_mask"), &InputEventMouse::set_button_mask);
	ClassDB::bind_method(D_METHOD("get_button_mask"), &InputEventMouse::get_button_mask);
	ClassDB::bind_method(D_METHOD("set_position"), &InputEventMouse::set_position);
	ClassDB::bind_method(D_METHOD("get_position"), &InputEventMouse::get_position);
	ClassDB::bind_method(D_METHOD("set_global_position"), &InputEventMouse::set_global_position);
	ClassDB::bind_method(D_METHOD("get_global_position"), &InputEventMouse::get_global_position);

	ADD_PROPERTY(PropertyInfo(Variant::INT, "button_mask"), "set_button_mask", "get_button_mask");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "position", PROPERTY_HINT_NONE, "suffix:px"), "set_position", "get_position");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "global_position", PROPERTY_HINT_NONE, "suffix:px"), "set_global_position", "get_global_position");
}

// InputEventMouseButton ------------------------------------------------------

void InputEventMouseButton::set_button_index(MouseButton p_index) {
	button_index = p_index;
	emit_changed();
}

Ref<InputEvent> InputEventMouseButton::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventMouseButton> mb;
	mb.instantiate();
	mb->set_device(get_device());
	mb->set_window_id(get_window_id());
	mb->copy_modifiers_from(this);
	mb->set_position(p_xform.xform(get_position() + p_local_ofs));
	mb->set_global_position(get_global_position());
	mb->set_button_mask(get_button_mask());
	mb->set_pressed(pressed);
	mb->set_canceled(canceled);
	mb->set_double_click(double_click);
	mb->set_factor(factor);
	mb->set_button_index(button_index);
	mb->copy_metadata_from(this);
	return mb;
}

bool InputEventMouseButton::match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventMouseButton *mb = Object::cast_to<InputEventMouseButton>(p_event.ptr());
	if (!mb || mb->button_index != button_index || !modifiers_match(mb, p_exact_match)) {
		return false;
	}
	const float strength = mb->is_pressed() ? 1.0f : 0.0f;
	_write_match(mb->is_pressed(), strength, strength, r_pressed, r_strength, r_raw_strength);
	return true;
}

bool InputEventMouseButton::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventMouseButton *mb = Object::cast_to<InputEventMouseButton>(p_event.ptr());
	if (!mb || mb->button_index != button_index) {
		return false;
	}
	return !p_exact_match || get_modifiers_mask() == mb->get_modifiers_mask();
}

String InputEventMouseButton::as_text() const {
	String text = InputEventWithModifiers::as_text();
	if (!text.is_empty()) {
		text += "+";
	}
	const char *description = mouse_button_description(button_index);
	if (description) {
		text += input_tr(description);
	} else {
		text += input_tr("Button") + " #" + String::num_int64(int64_t(button_index));
	}
	if (double_click) {
		text += " (" + input_tr("Double Click") + ")";
	}
	return text;
}

String InputEventMouseButton::_to_string() {
	String button_text = String::num_int64(int64_t(button_index));
	const char *description = mouse_button_description(button_index);
	if (description) {
		button_text += vformat(" (%s)", input_tr(description));
	}
	String mods = InputEventWithModifiers::as_text();
	if (mods.is_empty()) {
		mods = "none";
	}
	const String first = vformat("button_index=%s, mods=%s", button_text, mods);
	return vformat("InputEventMouseButton: %s, pressed=%s, canceled=%s, position=(%s), button_mask=%d, double_click=%s", first, input_bool_text(is_pressed()), input_bool_text(canceled), get_position(), int64_t(get_button_mask()), input_bool_text(double_click));
}

void InputEventMouseButton::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_factor"), &InputEventMouseButton::set_factor);
	ClassDB::bind_method(D_METHOD("get_factor"), &InputEventMouseButton::get_factor);
	ClassDB::bind_method(D_METHOD("set_button_index"), &InputEventMouseButton::set_button_index);
	ClassDB::bind_method(D_METHOD("get_button_index"), &InputEventMouseButton::get_button_index);
	ClassDB::bind_method(D_METHOD("set_pressed"), &InputEventMouseButton::set_pressed);
	ClassDB::bind_method(D_METHOD("set_canceled"), &InputEventMouseButton::set_canceled);
	ClassDB::bind_method(D_METHOD("set_double_click"), &InputEventMouseButton::set_double_click);
	ClassDB::bind_method(D_METHOD("is_double_click"), &InputEventMouseButton::is_double_click);

	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "factor"), "set_factor", "get_factor");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "button_index"), "set_button_index", "get_button_index");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "canceled"), "set_canceled", "is_canceled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "double_click"), "set_double_click", "is_double_click");
}

// InputEventMouseMotion ------------------------------------------------------

Ref<InputEvent> InputEventMouseMotion::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventMouseMotion> mm;
	mm.instantiate();
	mm->set_device(get_device());
	mm->set_window_id(get_window_id());
	mm->copy_modifiers_from(this);
	mm->set_position(p_xform.xform(get_position() + p_local_ofs));
	mm->set_pressure(pressure);
	mm->set_pen_inverted(pen_inverted);
	mm->set_tilt(tilt);
	mm->set_global_position(get_global_position());
	mm->set_button_mask(get_button_mask());
	mm->set_relative(p_xform.basis_xform(relative));
	mm->set_screen_relative(screen_relative);
	mm->set_velocity(p_xform.basis_xform(velocity));
	mm->set_screen_velocity(screen_velocity);
	mm->copy_metadata_from(this);
	return mm;
}

String InputEventMouseMotion::as_text() const {
	return vformat(input_tr("Mouse motion at position (%s) with velocity (%s)"), get_position(), velocity);
}

String InputEventMouseMotion::_to_string() {
	// The held buttons in the order left, middle, right, thumb 1, thumb 2.
	static const struct {
		MouseButtonMask bit;
		MouseButton button;
	} listed[] = {
		{ MouseButtonMask::LEFT, MouseButton::LEFT },
		{ MouseButtonMask::MIDDLE, MouseButton::MIDDLE },
		{ MouseButtonMask::RIGHT, MouseButton::RIGHT },
		{ MouseButtonMask::MB_XBUTTON1, MouseButton::XBUTTON1 },
		{ MouseButtonMask::MB_XBUTTON2, MouseButton::XBUTTON2 },
	};
	const MouseButtonMask mask = get_button_mask();
	String mask_text = String::num_int64(int64_t(mask));
	for (const auto &entry : listed) {
		if ((mask & entry.bit) != MouseButtonMask::NONE) {
			mask_text += vformat(" (%s)", input_tr(mouse_button_description(entry.button)));
		}
	}
	const String first = vformat("button_mask=%s, position=(%s), relative=(%s)", mask_text, get_position(), relative);
	return vformat("InputEventMouseMotion: %s, velocity=(%s), pressure=%.2f, tilt=(%s), pen_inverted=(%s)", first, velocity, pressure, tilt, input_bool_text(pen_inverted));
}

bool InputEventMouseMotion::accumulate(const Ref<InputEvent> &p_event) {
	InputEventMouseMotion *motion = Object::cast_to<InputEventMouseMotion>(p_event.ptr());
	if (!motion) {
		return false;
	}
	if (get_window_id() != motion->get_window_id() || canceled != motion->canceled || is_pressed() != motion->is_pressed() || get_button_mask() != motion->get_button_mask() || is_shift_pressed() != motion->is_shift_pressed() || is_ctrl_pressed() != motion->is_ctrl_pressed() || is_alt_pressed() != motion->is_alt_pressed() || is_meta_pressed() != motion->is_meta_pressed()) {
		return false;
	}
	set_position(motion->get_position());
	set_global_position(motion->get_global_position());
	velocity = motion->velocity;
	screen_velocity = motion->screen_velocity;
	relative += motion->relative;
	screen_relative += motion->screen_relative;
	return true;
}

void InputEventMouseMotion::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_tilt"), &InputEventMouseMotion::set_tilt);
	ClassDB::bind_method(D_METHOD("get_tilt"), &InputEventMouseMotion::get_tilt);
	ClassDB::bind_method(D_METHOD("set_pressure"), &InputEventMouseMotion::set_pressure);
	ClassDB::bind_method(D_METHOD("get_pressure"), &InputEventMouseMotion::get_pressure);
	ClassDB::bind_method(D_METHOD("set_pen_inverted"), &InputEventMouseMotion::set_pen_inverted);
	ClassDB::bind_method(D_METHOD("get_pen_inverted"), &InputEventMouseMotion::get_pen_inverted);
	ClassDB::bind_method(D_METHOD("set_relative"), &InputEventMouseMotion::set_relative);
	ClassDB::bind_method(D_METHOD("get_relative"), &InputEventMouseMotion::get_relative);
	ClassDB::bind_method(D_METHOD("set_screen_relative"), &InputEventMouseMotion::set_screen_relative);
	ClassDB::bind_method(D_METHOD("get_screen_relative"), &InputEventMouseMotion::get_screen_relative);
	ClassDB::bind_method(D_METHOD("set_velocity"), &InputEventMouseMotion::set_velocity);
	ClassDB::bind_method(D_METHOD("get_velocity"), &InputEventMouseMotion::get_velocity);
	ClassDB::bind_method(D_METHOD("set_screen_velocity"), &InputEventMouseMotion::set_screen_velocity);
	ClassDB::bind_method(D_METHOD("get_screen_velocity"), &InputEventMouseMotion::get_screen_velocity);

	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "tilt"), "set_tilt", "get_tilt");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "pressure"), "set_pressure", "get_pressure");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pen_inverted"), "set_pen_inverted", "get_pen_inverted");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "relative", PROPERTY_HINT_NONE, "suffix:px"), "set_relative", "get_relative");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "screen_relative", PROPERTY_HINT_NONE, "suffix:px"), "set_screen_relative", "get_screen_relative");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "velocity", PROPERTY_HINT_NONE, "suffix:px/s"), "set_velocity", "get_velocity");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "screen_velocity", PROPERTY_HINT_NONE, "suffix:px/s"), "set_screen_velocity", "get_screen_velocity");
}

#include "core/input/input_event_touch.h"

#include "core/input/input_event_text.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"

// InputEventScreenTouch -----------------------------------------------------

Ref<InputEvent> InputEventScreenTouch::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventScreenTouch> st;
	st.instantiate();
	st->set_device(get_device());
	st->set_window_id(get_window_id());
	st->set_index(index);
	st->set_position(p_xform.xform(position + p_local_ofs));
	st->set_pressed(pressed);
	st->set_canceled(canceled);
	st->set_double_tap(double_tap);
	st->set_long_press(long_press);
	st->copy_metadata_from(this);
	return st;
}

String InputEventScreenTouch::as_text() const {
	const char *status = canceled ? "canceled" : (pressed ? "touched" : "released");
	return vformat(input_tr("Screen %s at (%s) with %s touch points"), input_tr(status), position, String::num_int64(index));
}

String InputEventScreenTouch::_to_string() {
	return vformat("InputEventScreenTouch: index=%d, pressed=%s, canceled=%s, position=(%s), double_tap=%s long_press=%s", index, input_bool_text(pressed), input_bool_text(canceled), position, input_bool_text(double_tap), input_bool_text(long_press));
}

void InputEventScreenTouch::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_index"), &InputEventScreenTouch::set_index);
	ClassDB::bind_method(D_METHOD("get_index"), &InputEventScreenTouch::get_index);
	ClassDB::bind_method(D_METHOD("set_position"), &InputEventScreenTouch::set_position);
	ClassDB::bind_method(D_METHOD("get_position"), &InputEventScreenTouch::get_position);
	ClassDB::bind_method(D_METHOD("set_pressed"), &InputEventScreenTouch::set_pressed);
	ClassDB::bind_method(D_METHOD("set_canceled"), &InputEventScreenTouch::set_canceled);
	ClassDB::bind_method(D_METHOD("set_double_tap"), &InputEventScreenTouch::set_double_tap);
	ClassDB::bind_method(D_METHOD("is_double_tap"), &InputEventScreenTouch::is_double_tap);
	ClassDB::bind_method(D_METHOD("set_long_press"), &InputEventScreenTouch::set_long_press);
	ClassDB::bind_method(D_METHOD("is_long_press"), &InputEventScreenTouch::is_long_press);

	ADD_PROPERTY(PropertyInfo(Variant::INT, "index"), "set_index", "get_index");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "position", PROPERTY_HINT_NONE, "suffix:px"), "set_position", "get_position");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "canceled"), "set_canceled", "is_canceled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "double_tap"), "set_double_tap", "is_double_tap");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "long_press"), "set_long_press", "is_long_press");
}

// InputEventScreenDrag ------------------------------------------------------

Ref<InputEvent> InputEventScreenDrag::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventScreenDrag> sd;
	sd.instantiate();
	sd->set_device(get_device());
	sd->set_window_id(get_window_id());
	sd->set_index(index);
	sd->set_pressure(pressure);
	sd->set_pen_inverted(pen_inverted);
	sd->set_tilt(tilt);
	sd->set_position(p_xform.xform(position + p_local_ofs));
	sd->set_relative(p_xform.basis_xform(relative));
	sd->set_velocity(p_xform.basis_xform(velocity));
	sd->set_screen_relative(screen_relative);
	sd->set_screen_velocity(screen_velocity);
	sd->copy_metadata_from(this);
	return sd;
}

String InputEventScreenDrag::as_text() const {
	return vformat(input_tr("Screen dragged with %s touch points at position (%s) with velocity of (%s)"), String::num_int64(index), position, velocity);
}

String InputEventScreenDrag::_to_string() {
	return vformat("InputEventScreenDrag: index=%d, position=(%s), relative=(%s), velocity=(%s), pressure=%.2f, tilt=(%s), pen_inverted=(%s)", index, position, relative, velocity, pressure, tilt, input_bool_text(pen_inverted));
}

bool InputEventScreenDrag::accumulate(const Ref<InputEvent> &p_event) {
	const InputEventScreenDrag *drag = Object::cast_to<InputEventScreenDrag>(p_event.ptr());
	if (!drag || drag->index != index) {
		return false;
	}
	position = drag->position;
	velocity = drag->velocity;
	screen_velocity = drag->screen_velocity;
	relative += drag->relative;
	screen_relative += drag->screen_relative;
	return true;
}

void InputEventScreenDrag::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_index"), &InputEventScreenDrag::set_index);
	ClassDB::bind_method(D_METHOD("get_index"), &InputEventScreenDrag::get_index);
	ClassDB::bind_method(D_METHOD("set_tilt"), &InputEventScreenDrag::set_tilt);
	ClassDB::bind_method(D_METHOD("get_tilt"), &InputEventScreenDrag::get_tilt);
	ClassDB::bind_method(D_METHOD("set_pressure"), &InputEventScreenDrag::set_pressure);
	ClassDB::bind_method(D_METHOD("get_pressure"), &InputEventScreenDrag::get_pressure);
	ClassDB::bind_method(D_METHOD("set_pen_inverted"), &InputEventScreenDrag::set_pen_inverted);
	ClassDB::bind_method(D_METHOD("get_pen_inverted"), &InputEventScreenDrag::get_pen_inverted);
	ClassDB::bind_method(D_METHOD("set_position"), &InputEventScreenDrag::set_position);
	ClassDB::bind_method(D_METHOD("get_position"), &InputEventScreenDrag::get_position);
	ClassDB::bind_method(D_METHOD("set_relative"), &InputEventScreenDrag::set_relative);
	ClassDB::bind_method(D_METHOD("get_relative"), &InputEventScreenDrag::get_relative);
	ClassDB::bind_method(D_METHOD("set_screen_relative"), &InputEventScreenDrag::set_screen_relative);
	ClassDB::bind_method(D_METHOD("get_screen_relative"), &InputEventScreenDrag::get_screen_relative);
	ClassDB::bind_method(D_METHOD("set_velocity"), &InputEventScreenDrag::set_velocity);
	ClassDB::bind_method(D_METHOD("get_velocity"), &InputEventScreenDrag::get_velocity);
	ClassDB::bind_method(D_METHOD("set_screen_velocity"), &InputEventScreenDrag::set_screen_velocity);
	ClassDB::bind_method(D_METHOD("get_screen_velocity"), &InputEventScreenDrag::get_screen_velocity);

	ADD_PROPERTY(PropertyInfo(Variant::INT, "index"), "set_index", "get_index");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "tilt"), "set_tilt", "get_tilt");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "pressure"), "set_pressure", "get_pressure");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pen_inverted"), "set_pen_inverted", "get_pen_inverted");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "position", PROPERTY_HINT_NONE, "suffix:px"), "set_position", "get_position");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "relative", PROPERTY_HINT_NONE, "suffix:px"), "set_relative", "get_relative");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "screen_relative", PROPERTY_HINT_NONE, "suffix:px"), "set_screen_relative", "get_screen_relative");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "velocity", PROPERTY_HINT_NONE, "suffix:px/s"), "set_velocity", "get_velocity");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "screen_velocity", PROPERTY_HINT_NONE, "suffix:px/s"), "set_screen_velocity", "get_screen_velocity");
}

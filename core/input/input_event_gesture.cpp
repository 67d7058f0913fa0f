#include "core/input/input_event_gesture.h"

#include "core/input/input_event_text.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"

// InputEventGesture ----------------------------------------------------------

void InputEventGesture::_xform_into(InputEventGesture *p_copy, const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	p_copy->set_device(get_device());
	p_copy->set_window_id(get_window_id());
	p_copy->copy_modifiers_from(this);
	p_copy->set_position(p_xform.xform(position + p_local_ofs));
}

void InputEventGesture::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_position"), &InputEventGesture::set_position);
	ClassDB::bind_method(D_METHOD("get_position"), &InputEventGesture::get_position);
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "position", PROPERTY_HINT_NONE, "suffix:px"), "set_position", "get_position");
}

// InputEventMagnifyGesture ---------------------------------------------------

Ref<InputEvent> InputEventMagnifyGesture::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventMagnifyGesture> ev;
	ev.instantiate();
	_xform_into(ev.ptr(), p_xform, p_local_ofs);
	ev->set_factor(factor);
	ev->copy_metadata_from(this);
	return ev;
}

String InputEventMagnifyGesture::as_text() const {
	return vformat(input_tr("Magnify Gesture at (%s) with factor %s"), get_position(), String::num(factor));
}

String InputEventMagnifyGesture::_to_string() {
	return vformat("InputEventMagnifyGesture: factor=%.2f, position=(%s)", factor, get_position());
}

void InputEventMagnifyGesture::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_factor"), &InputEventMagnifyGesture::set_factor);
	ClassDB::bind_method(D_METHOD("get_factor"), &InputEventMagnifyGesture::get_factor);
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "factor"), "set_factor", "get_factor");
}

// InputEventPanGesture -------------------------------------------------------

Ref<InputEvent> InputEventPanGesture::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventPanGesture> ev;
	ev.instantiate();
	_xform_into(ev.ptr(), p_xform, p_local_ofs);
	ev->set_delta(delta);
	ev->copy_metadata_from(this);
	return ev;
}

String InputEventPanGesture::as_text() const {
	return vformat(input_tr("Pan Gesture at (%s) with delta (%s)"), get_position(), delta);
}

String InputEventPanGesture::_to_string() {
	return vformat("InputEventPanGesture: delta=(%s), position=(%s)", delta, get_position());
}

void InputEventPanGesture::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_delta"), &InputEventPanGesture::set_delta);
	ClassDB::bind_method(D_METHOD("get_delta"), &InputEventPanGesture::get_delta);
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "delta"), "set_delta", "get_delta");
}

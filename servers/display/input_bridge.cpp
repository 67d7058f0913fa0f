#include "servers/display/input_bridge.h"

#include "core/input/input.h"
#include "servers/display/display_server.h"

// Input and the display server number their mouse modes and cursor shapes
// alike, so the requests pass through unchanged.
static_assert(int(Input::MOUSE_MODE_MAX) == int(DisplayServerEnums::MOUSE_MODE_MAX));
static_assert(int(Input::CURSOR_MAX) == int(DisplayServerEnums::CURSOR_MAX));

void input_flush_buffered_events() {
	Input *input = Input::get_singleton();
	if (input != nullptr) {
		input->flush_buffered_events();
	}
}

void input_set_event_dispatch_hook(InputEventDispatchHook p_hook) {
	Input *input = Input::get_singleton();
	if (input != nullptr) {
		input->set_dispatch_callback(p_hook);
	}
}

void input_clear_event_dispatch_hook(InputEventDispatchHook p_expected) {
	Input *input = Input::get_singleton();
	if (input != nullptr && input->get_dispatch_callback() == p_expected) {
		input->set_dispatch_callback(nullptr);
	}
}

InputEventDispatchHook input_get_event_dispatch_hook() {
	const Input *input = Input::get_singleton();
	return input != nullptr ? input->get_dispatch_callback() : nullptr;
}

bool input_is_emulating_touch_from_mouse() {
	const Input *input = Input::get_singleton();
	return input != nullptr && input->is_emulating_touch_from_mouse();
}

static void route_mouse_set_mode(Input::MouseMode p_mode) {
	if (DisplayServer *server = DisplayServer::get_singleton()) {
		server->mouse_set_mode(DisplayServerEnums::MouseMode(p_mode));
	}
}

static Input::MouseMode route_mouse_get_mode() {
	const DisplayServer *server = DisplayServer::get_singleton();
	return server ? Input::MouseMode(server->mouse_get_mode()) : Input::MOUSE_MODE_VISIBLE;
}

static void route_warp_mouse(const Vector2i &p_position) {
	if (DisplayServer *server = DisplayServer::get_singleton()) {
		server->warp_mouse(p_position);
	}
}

static Input::CursorShape route_cursor_get_shape() {
	const DisplayServer *server = DisplayServer::get_singleton();
	return server ? Input::CursorShape(server->cursor_get_shape()) : Input::CURSOR_ARROW;
}

static void route_cursor_set_custom_image(const Ref<Resource> &p_image, Input::CursorShape p_shape, const Vector2 &p_hotspot) {
	if (DisplayServer *server = DisplayServer::get_singleton()) {
		server->cursor_set_custom_image(p_image, DisplayServerEnums::CursorShape(p_shape), p_hotspot);
	}
}

void input_route_pointer_requests() {
	Input::DisplayServerHooks hooks;
	hooks.mouse_set_mode = &route_mouse_set_mode;
	hooks.mouse_get_mode = &route_mouse_get_mode;
	hooks.warp_mouse = &route_warp_mouse;
	hooks.cursor_get_shape = &route_cursor_get_shape;
	hooks.cursor_set_custom_image = &route_cursor_set_custom_image;
	Input::set_display_server_hooks(hooks);
}

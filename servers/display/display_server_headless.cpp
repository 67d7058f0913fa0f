#include "servers/display/display_server_headless.h"

#include "core/input/input_event.h"
#include "servers/display/input_bridge.h"
#include "servers/display/native_menu.h"
#include "servers/rendering/dummy/rasterizer_dummy.h"

DisplayServer *DisplayServerHeadless::create_func(const String &p_rendering_driver, WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Vector2i *p_position, const Vector2i &p_resolution, int p_screen, int p_context, int64_t p_parent_window, Error &r_error) {
	r_error = OK;
	RasterizerDummy::make_current();
	return memnew(DisplayServerHeadless);
}

Vector<String> DisplayServerHeadless::get_rendering_drivers_func() {
	Vector<String> drivers;
	drivers.push_back("dummy");
	return drivers;
}

void DisplayServerHeadless::dispatch_input_event(const Ref<InputEvent> &p_event) {
	// The hook may outlive a server deleted behind Input's back; an event
	// then finds no headless server and is dropped.
	DisplayServerHeadless *server = Object::cast_to<DisplayServerHeadless>(DisplayServer::get_singleton());
	if (server == nullptr || !server->window_input_callback.is_valid()) {
		return;
	}
	const Variant event = p_event;
	const Variant *args[1] = { &event };
	Variant result;
	Callable::CallError call_error;
	server->window_input_callback.callp(args, 1, result, call_error);
}

void DisplayServerHeadless::process_events() {
	input_flush_buffered_events();
}

Array DisplayServerHeadless::tts_get_voices() const {
	Array voices;
	voices.set_typed(Variant::DICTIONARY, StringName(), Variant());
	return voices;
}

void DisplayServerHeadless::window_set_input_event_callback(const Callable &p_callable, int p_window) {
	// One callback for the whole server, whatever the window.
	window_input_callback = p_callable;
}

DisplayServerHeadless::DisplayServerHeadless() {
	owned_native_menu = memnew(NativeMenu);
	input_set_event_dispatch_hook(&DisplayServerHeadless::dispatch_input_event);
}

DisplayServerHeadless::~DisplayServerHeadless() {
	input_clear_event_dispatch_hook(&DisplayServerHeadless::dispatch_input_event);
	if (owned_native_menu) {
		memdelete(owned_native_menu);
		owned_native_menu = nullptr;
	}
	window_input_callback = Callable();
}

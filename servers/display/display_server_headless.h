#pragma once

// DisplayServerHeadless: the display server for running without any display.
// No windows, no screens and no input devices of its own: it selects the
// dummy renderer, keeps a plain NativeMenu so menu calls reach an object,
// reports zero screens and a minimised, focused main window, refuses native
// dialogs, and hands every input event Input parses to one stored callback.
// It reports the class of DisplayServer.

#include "servers/display/display_server.h"

class InputEvent;
class NativeMenu;

class DisplayServerHeadless : public DisplayServer {
	NativeMenu *owned_native_menu = nullptr;
	Callable window_input_callback;

public:
	static void *get_class_ptr_static() {
		static int tag;
		return &tag;
	}
	bool is_class_ptr(void *p_ptr) const override { return p_ptr == get_class_ptr_static() || DisplayServer::is_class_ptr(p_ptr); }

	// The registry entry "headless".
	static DisplayServer *create_func(const String &p_rendering_driver, WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Vector2i *p_position, const Vector2i &p_resolution, int p_screen, int p_context, int64_t p_parent_window, Error &r_error);
	static Vector<String> get_rendering_drivers_func();

	// The hook Input calls with each parsed event: passes it to the input
	// callback of the headless server, when one exists and has a callback.
	static void dispatch_input_event(const Ref<InputEvent> &p_event);

	String get_name() const override { return "headless"; }
	bool has_feature(Feature p_feature) const override { return false; }
	void set_native_icon(const String &p_filename) override {}
	void set_icon(const Ref<Image> &p_icon) override {}
	void process_events() override;
	void release_rendering_thread() override {}
	void swap_buffers() override {}
	void help_set_search_callbacks(const Callable &p_search_callback = Callable(), const Callable &p_action_callback = Callable()) override {}

	bool tts_is_speaking() const override { return false; }
	bool tts_is_paused() const override { return false; }
	Array tts_get_voices() const override;
	void tts_speak(const String &p_text, const String &p_voice, int p_volume = 50, float p_pitch = 1.0f, float p_rate = 1.0f, int64_t p_utterance_id = 0, bool p_interrupt = false) override {}
	void tts_pause() override {}
	void tts_resume() override {}
	void tts_stop() override {}

	void mouse_set_mode(MouseMode p_mode) override {}
	void mouse_set_mode_override(MouseMode p_mode) override {}
	void mouse_set_mode_override_enabled(bool p_override_enabled) override {}
	Vector2i mouse_get_position() const override { return Vector2i(); }
	void cursor_set_shape(CursorShape p_shape) override {}
	void cursor_set_custom_image(const Ref<Resource> &p_cursor, CursorShape p_shape = DisplayServerEnums::CURSOR_ARROW, const Vector2 &p_hotspot = Vector2()) override {}

	void virtual_keyboard_show(const String &p_existing_text, const Rect2 &p_screen_rect = Rect2(), VirtualKeyboardType p_type = DisplayServerEnums::KEYBOARD_TYPE_DEFAULT, int p_max_length = -1, int p_cursor_start = -1, int p_cursor_end = -1) override {}
	void virtual_keyboard_hide() override {}

	void clipboard_set(const String &p_text) override {}
	void clipboard_set_primary(const String &p_text) override {}

	int get_screen_count() const override { return 0; }
	int get_primary_screen() const override { return 0; }
	Vector2i screen_get_position(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const override { return Vector2i(); }
	Vector2i screen_get_size(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const override { return Vector2i(); }
	Rect2i screen_get_usable_rect(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const override { return Rect2i(); }
	int screen_get_dpi(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const override { return 96; }
	float screen_get_scale(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const override { return 1.0f; }
	float screen_get_max_scale() const override { return 1.0f; }
	float screen_get_refresh_rate(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const override { return refresh_rate_fallback; }
	void screen_set_orientation(ScreenOrientation p_orientation, int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) override {}
	void screen_set_keep_on(bool p_enable) override {}

	Vector<int> get_window_list() const override { return Vector<int>(); }
	int create_sub_window(WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Rect2i &p_rect = Rect2i(), bool p_exclusive = false, int p_transient_parent = DisplayServerEnums::INVALID_WINDOW_ID) override { return DisplayServerEnums::MAIN_WINDOW_ID; }
	void show_window(int p_id) override {}
	void delete_sub_window(int p_id) override {}
	int64_t window_get_native_handle(HandleType p_handle_type, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return 0; }
	int get_window_at_screen_position(const Vector2i &p_position) const override { return DisplayServerEnums::MAIN_WINDOW_ID; }
	void window_attach_instance_id(ObjectID p_instance, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	ObjectID window_get_attached_instance_id(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return ObjectID(); }
	void window_set_rect_changed_callback(const Callable &p_callable, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	void window_set_window_event_callback(const Callable &p_callable, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	void window_set_input_event_callback(const Callable &p_callable, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override;
	void window_set_input_text_callback(const Callable &p_callable, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	void window_set_drop_files_callback(const Callable &p_callable, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	void window_set_title(const String &p_title, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	void window_set_mouse_passthrough(const Vector<Vector2> &p_region, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	int window_get_current_screen(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return DisplayServerEnums::INVALID_SCREEN; }
	void window_set_current_screen(int p_screen, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	Vector2i window_get_position(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return Vector2i(); }
	Vector2i window_get_position_with_decorations(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return Vector2i(); }
	void window_set_position(const Vector2i &p_position, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	void window_set_transient(int p_window, int p_parent) override {}
	void window_set_max_size(const Vector2i p_size, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	Vector2i window_get_max_size(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return Vector2i(); }
	void window_set_min_size(const Vector2i p_size, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	Vector2i window_get_min_size(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return Vector2i(); }
	void window_set_size(const Vector2i p_size, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	Vector2i window_get_size(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return Vector2i(); }
	Vector2i window_get_size_with_decorations(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return Vector2i(); }
	void window_set_mode(WindowMode p_mode, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	WindowMode window_get_mode(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return DisplayServerEnums::WINDOW_MODE_MINIMIZED; }
	void window_set_vsync_mode(VSyncMode p_vsync_mode, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	VSyncMode window_get_vsync_mode(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return DisplayServerEnums::VSYNC_ENABLED; }
	bool window_is_maximize_allowed(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return false; }
	void window_set_flag(WindowFlags p_flag, bool p_enabled, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	bool window_get_flag(WindowFlags p_flag, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return false; }
	void window_request_attention(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	void window_set_taskbar_progress_value(float p_value, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	void window_set_taskbar_progress_state(ProgressState p_state, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	void window_move_to_foreground(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	bool window_is_focused(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return true; }
	bool window_can_draw(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const override { return false; }
	bool any_window_can_draw() const override { return false; }
	void window_set_ime_active(const bool p_active, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}
	void window_set_ime_position(const Vector2i &p_pos, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) override {}

	// Native dialogs are refused; their callbacks are never called.
	Error dialog_show(String p_title, String p_description, Vector<String> p_buttons, const Callable &p_callback) override { return ERR_UNAVAILABLE; }
	Error dialog_input_text(String p_title, String p_description, String p_partial, const Callable &p_callback) override { return ERR_UNAVAILABLE; }
	Error file_dialog_show(const String &p_title, const String &p_current_directory, const String &p_filename, bool p_show_hidden, FileDialogMode p_mode, const Vector<String> &p_filters, const Callable &p_callback, int p_window_id = DisplayServerEnums::MAIN_WINDOW_ID) override { return ERR_UNAVAILABLE; }
	Error file_dialog_with_options_show(const String &p_title, const String &p_current_directory, const String &p_root, const String &p_filename, bool p_show_hidden, FileDialogMode p_mode, const Vector<String> &p_filters, const Array &p_options, const Callable &p_callback, int p_window_id = DisplayServerEnums::MAIN_WINDOW_ID) override { return ERR_UNAVAILABLE; }

	int create_status_indicator(const Ref<Texture2D> &p_icon, const String &p_tooltip, const Callable &p_callback) override { return DisplayServerEnums::INVALID_INDICATOR_ID; }
	void status_indicator_set_icon(int p_id, const Ref<Texture2D> &p_icon) override {}
	void status_indicator_set_tooltip(int p_id, const String &p_tooltip) override {}
	void status_indicator_set_callback(int p_id, const Callable &p_callback) override {}
	void delete_status_indicator(int p_id) override {}

	DisplayServerHeadless();
	~DisplayServerHeadless() override;
};

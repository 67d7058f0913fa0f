#pragma once

// DisplayServer: the process-wide service for windows, screens, mouse and
// keyboard state, the clipboard, native dialogs, global menus, status
// indicators, text to speech and the accessibility tree.
//
// The class is abstract. Each implementation registers a create function
// under a driver name, and start-up creates the chosen one through create().
// The registry holds "headless" from the start and keeps it last. The
// operations are listed in virtual-table order; those the base class
// implements answer as a server without the feature would (a warning and a
// neutral value, or an error for a getter that cannot answer). Global menus
// forward to the NativeMenu singleton and accessibility operations to the
// AccessibilityServer singleton (display_server.cpp, second half).

#include "core/input/input_enums.h"
#include "core/math/color.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/vector3i.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/os/keyboard.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"
#include "core/templates/local_vector.h"
#include "servers/display/display_server_enums.h"

class Image;
class Resource;
class Texture2D;

class DisplayServer : public Object {
	KXCLASS(DisplayServer, Object);

public:
	using Feature = DisplayServerEnums::Feature;
	using MouseMode = DisplayServerEnums::MouseMode;
	using ScreenOrientation = DisplayServerEnums::ScreenOrientation;
	using VirtualKeyboardType = DisplayServerEnums::VirtualKeyboardType;
	using CursorShape = DisplayServerEnums::CursorShape;
	using FileDialogMode = DisplayServerEnums::FileDialogMode;
	using WindowMode = DisplayServerEnums::WindowMode;
	using ProgressState = DisplayServerEnums::ProgressState;
	using WindowFlags = DisplayServerEnums::WindowFlags;
	using WindowResizeEdge = DisplayServerEnums::WindowResizeEdge;
	using VSyncMode = DisplayServerEnums::VSyncMode;
	using HandleType = DisplayServerEnums::HandleType;
	using TTSUtteranceEvent = DisplayServerEnums::TTSUtteranceEvent;
	using AccessibilityRole = DisplayServerEnums::AccessibilityRole;
	using AccessibilityFlags = DisplayServerEnums::AccessibilityFlags;
	using AccessibilityAction = DisplayServerEnums::AccessibilityAction;
	using AccessibilityLiveMode = DisplayServerEnums::AccessibilityLiveMode;
	using AccessibilityPopupType = DisplayServerEnums::AccessibilityPopupType;

	// Creates a display server: rendering driver, window mode, V-Sync mode,
	// window flags (flag N as bit N), initial position (null for none),
	// size, screen, context code, parent window handle, error output.
	using CreateFunction = DisplayServer *(*)(const String &p_rendering_driver, WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Vector2i *p_position, const Vector2i &p_resolution, int p_screen, int p_context, int64_t p_parent_window, Error &r_error);
	// The rendering drivers a display server works with.
	using RenderingDriversFunction = Vector<String> (*)();

	static constexpr int MAX_SERVERS = 64;

	struct DisplayServerCreateEntry {
		const char *name = nullptr;
		CreateFunction create = nullptr;
		RenderingDriversFunction rendering_drivers = nullptr;
	};

private:
	static DisplayServer *singleton;
	static DisplayServerCreateEntry create_function_table[MAX_SERVERS];
	static int server_create_count;

	HashMap<String, RID> custom_menu_roots;
	// Replaced on the main thread, read by speech callbacks on any thread.
	mutable Mutex tts_callbacks_lock;
	Callable tts_event_callbacks[DisplayServerEnums::TTS_UTTERANCE_MAX];

	RID _resolve_menu_root(const String &p_menu_root);
	RID _resolve_menu_root_const(const String &p_menu_root) const;
	// The body of _tts_post_utterance_event.
	void tts_post_utterance_event(TTSUtteranceEvent p_event, int64_t p_id, int p_pos);

protected:
	float refresh_rate_fallback = -1.0f;
	LocalVector<ObjectID> additional_output_ids;

public:
	static DisplayServer *get_singleton() { return singleton; }

	// Driver registry.
	static void register_create_function(const char *p_name, CreateFunction p_function, RenderingDriversFunction p_get_drivers);
	static int get_create_function_count() { return server_create_count; }
	static const char *get_create_function_name(int p_index);
	static Vector<String> get_create_function_rendering_drivers(int p_index);
	static DisplayServer *create(int p_index, const String &p_rendering_driver, WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Vector2i *p_position, const Vector2i &p_resolution, int p_screen, int p_context, int64_t p_parent_window, Error &r_error);

	// Additional outputs: objects drawn into even when no window can draw.
	void register_additional_output(Object *p_object);
	void unregister_additional_output(Object *p_object);
	bool has_additional_outputs() const { return additional_output_ids.size() > 0; }

	// Identity, features and events.
	virtual String get_name() const = 0;
	virtual void reserved_operation() {}
	virtual void set_native_icon(const String &p_filename);
	virtual void set_icon(const Ref<Image> &p_icon);
	virtual bool has_feature(Feature p_feature) const = 0;
	virtual void process_events() = 0;
	virtual void force_process_and_drop_events() {}
	virtual void release_rendering_thread();
	virtual void swap_buffers();
	virtual void beep() const {}
	virtual void help_set_search_callbacks(const Callable &p_search_callback = Callable(), const Callable &p_action_callback = Callable());

	// Global menus, addressed by a menu root name.
	virtual void global_menu_set_popup_callbacks(const String &p_menu_root, const Callable &p_open_callback = Callable(), const Callable &p_close_callback = Callable());
	virtual int global_menu_add_submenu_item(const String &p_menu_root, const String &p_label, const String &p_submenu, int p_index = -1);
	virtual int global_menu_add_item(const String &p_menu_root, const String &p_label, const Callable &p_callback = Callable(), const Callable &p_key_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	virtual int global_menu_add_check_item(const String &p_menu_root, const String &p_label, const Callable &p_callback = Callable(), const Callable &p_key_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	virtual int global_menu_add_icon_item(const String &p_menu_root, const Ref<Texture2D> &p_icon, const String &p_label, const Callable &p_callback = Callable(), const Callable &p_key_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	virtual int global_menu_add_icon_check_item(const String &p_menu_root, const Ref<Texture2D> &p_icon, const String &p_label, const Callable &p_callback = Callable(), const Callable &p_key_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	virtual int global_menu_add_radio_check_item(const String &p_menu_root, const String &p_label, const Callable &p_callback = Callable(), const Callable &p_key_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	virtual int global_menu_add_icon_radio_check_item(const String &p_menu_root, const Ref<Texture2D> &p_icon, const String &p_label, const Callable &p_callback = Callable(), const Callable &p_key_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	virtual int global_menu_add_multistate_item(const String &p_menu_root, const String &p_label, int p_max_states, int p_default_state, const Callable &p_callback = Callable(), const Callable &p_key_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	virtual int global_menu_add_separator(const String &p_menu_root, int p_index = -1);
	virtual int global_menu_get_item_index_from_text(const String &p_menu_root, const String &p_text) const;
	virtual int global_menu_get_item_index_from_tag(const String &p_menu_root, const Variant &p_tag) const;
	virtual bool global_menu_is_item_checked(const String &p_menu_root, int p_idx) const;
	virtual bool global_menu_is_item_checkable(const String &p_menu_root, int p_idx) const;
	virtual bool global_menu_is_item_radio_checkable(const String &p_menu_root, int p_idx) const;
	virtual Callable global_menu_get_item_callback(const String &p_menu_root, int p_idx) const;
	virtual Callable global_menu_get_item_key_callback(const String &p_menu_root, int p_idx) const;
	virtual Variant global_menu_get_item_tag(const String &p_menu_root, int p_idx) const;
	virtual String global_menu_get_item_text(const String &p_menu_root, int p_idx) const;
	virtual String global_menu_get_item_submenu(const String &p_menu_root, int p_idx) const;
	virtual Key global_menu_get_item_accelerator(const String &p_menu_root, int p_idx) const;
	virtual bool global_menu_is_item_disabled(const String &p_menu_root, int p_idx) const;
	virtual bool global_menu_is_item_hidden(const String &p_menu_root, int p_idx) const;
	virtual String global_menu_get_item_tooltip(const String &p_menu_root, int p_idx) const;
	virtual int global_menu_get_item_state(const String &p_menu_root, int p_idx) const;
	virtual int global_menu_get_item_max_states(const String &p_menu_root, int p_idx) const;
	virtual Ref<Texture2D> global_menu_get_item_icon(const String &p_menu_root, int p_idx) const;
	virtual int global_menu_get_item_indentation_level(const String &p_menu_root, int p_idx) const;
	virtual void global_menu_set_item_checked(const String &p_menu_root, int p_idx, bool p_checked);
	virtual void global_menu_set_item_checkable(const String &p_menu_root, int p_idx, bool p_checkable);
	virtual void global_menu_set_item_radio_checkable(const String &p_menu_root, int p_idx, bool p_checkable);
	virtual void global_menu_set_item_callback(const String &p_menu_root, int p_idx, const Callable &p_callback);
	virtual void global_menu_set_item_key_callback(const String &p_menu_root, int p_idx, const Callable &p_key_callback);
	virtual void global_menu_set_item_hover_callbacks(const String &p_menu_root, int p_idx, const Callable &p_callback);
	virtual void global_menu_set_item_tag(const String &p_menu_root, int p_idx, const Variant &p_tag);
	virtual void global_menu_set_item_text(const String &p_menu_root, int p_idx, const String &p_text);
	virtual void global_menu_set_item_submenu(const String &p_menu_root, int p_idx, const String &p_submenu);
	virtual void global_menu_set_item_accelerator(const String &p_menu_root, int p_idx, Key p_keycode);
	virtual void global_menu_set_item_disabled(const String &p_menu_root, int p_idx, bool p_disabled);
	virtual void global_menu_set_item_hidden(const String &p_menu_root, int p_idx, bool p_hidden);
	virtual void global_menu_set_item_tooltip(const String &p_menu_root, int p_idx, const String &p_tooltip);
	virtual void global_menu_set_item_state(const String &p_menu_root, int p_idx, int p_state);
	virtual void global_menu_set_item_max_states(const String &p_menu_root, int p_idx, int p_max_states);
	virtual void global_menu_set_item_icon(const String &p_menu_root, int p_idx, const Ref<Texture2D> &p_icon);
	virtual void global_menu_set_item_indentation_level(const String &p_menu_root, int p_idx, int p_level);
	virtual int global_menu_get_item_count(const String &p_menu_root) const;
	virtual void global_menu_remove_item(const String &p_menu_root, int p_idx);
	virtual void global_menu_clear(const String &p_menu_root);
	virtual Dictionary global_menu_get_system_menu_roots() const;

	// Text to speech.
	virtual bool tts_is_speaking() const;
	virtual bool tts_is_paused() const;
	virtual Array tts_get_voices() const;
	virtual Vector<String> tts_get_voices_for_language(const String &p_language) const;
	virtual void tts_speak(const String &p_text, const String &p_voice, int p_volume = 50, float p_pitch = 1.0f, float p_rate = 1.0f, int64_t p_utterance_id = 0, bool p_interrupt = false);
	virtual void tts_pause();
	virtual void tts_resume();
	virtual void tts_stop();
	virtual void tts_set_utterance_callback(TTSUtteranceEvent p_event, const Callable &p_callable);
	virtual void _tts_post_utterance_event(TTSUtteranceEvent p_event, int64_t p_id, int p_pos);

	// System theme and hardware keyboard.
	virtual bool is_dark_mode_supported() const { return false; }
	virtual bool is_dark_mode() const { return false; }
	virtual Color get_accent_color() const { return Color(0, 0, 0, 0); }
	virtual Color get_base_color() const { return Color(0, 0, 0, 0); }
	virtual void set_system_theme_change_callback(const Callable &p_callable) {}
	virtual void set_hardware_keyboard_connection_change_callback(const Callable &p_callable) {}

	// Mouse and cursor.
	virtual void mouse_set_mode(MouseMode p_mode);
	virtual MouseMode mouse_get_mode() const;
	virtual void mouse_set_mode_override(MouseMode p_mode);
	virtual MouseMode mouse_get_mode_override() const;
	virtual void mouse_set_mode_override_enabled(bool p_override_enabled);
	virtual bool mouse_is_mode_override_enabled() const { return false; }
	virtual void warp_mouse(const Vector2i &p_position) {}
	virtual Vector2i mouse_get_position() const;
	virtual MouseButtonMask mouse_get_button_state() const;
	virtual void cursor_set_shape(CursorShape p_shape);
	virtual CursorShape cursor_get_shape() const;
	virtual void cursor_set_custom_image(const Ref<Resource> &p_cursor, CursorShape p_shape = DisplayServerEnums::CURSOR_ARROW, const Vector2 &p_hotspot = Vector2());

	// Input method, virtual keyboard and keyboard layouts.
	virtual Vector2i ime_get_selection() const;
	virtual String ime_get_text() const;
	virtual void virtual_keyboard_show(const String &p_existing_text, const Rect2 &p_screen_rect = Rect2(), VirtualKeyboardType p_type = DisplayServerEnums::KEYBOARD_TYPE_DEFAULT, int p_max_length = -1, int p_cursor_start = -1, int p_cursor_end = -1);
	virtual void virtual_keyboard_hide();
	virtual int virtual_keyboard_get_height() const;
	virtual bool has_hardware_keyboard() const { return true; }
	virtual int keyboard_get_layout_count() const { return 0; }
	virtual int keyboard_get_current_layout() const { return -1; }
	virtual void keyboard_set_current_layout(int p_index) {}
	virtual String keyboard_get_layout_language(int p_index) const;
	virtual String keyboard_get_layout_name(int p_index) const;
	virtual Key keyboard_get_keycode_from_physical(Key p_keycode) const;
	virtual Key keyboard_get_label_from_physical(Key p_keycode) const;

	// Tablet drivers.
	virtual int tablet_get_driver_count() const { return 1; }
	virtual String tablet_get_driver_name(int p_driver) const;
	virtual String tablet_get_current_driver() const;
	virtual void tablet_set_current_driver(const String &p_driver) {}

	// Clipboard.
	virtual void clipboard_set(const String &p_text);
	virtual String clipboard_get() const;
	virtual Ref<Image> clipboard_get_image() const;
	virtual bool clipboard_has() const;
	virtual bool clipboard_has_image() const;
	virtual void clipboard_set_primary(const String &p_text);
	virtual String clipboard_get_primary() const;

	// Screens.
	virtual Array get_display_cutouts(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const;
	virtual Rect2i get_display_safe_area(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const;
	virtual int get_screen_count() const = 0;
	virtual int get_primary_screen() const = 0;
	virtual int get_keyboard_focus_screen() const;
	virtual int get_screen_from_rect(const Rect2 &p_rect) const;
	virtual Vector2i screen_get_position(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const = 0;
	virtual Vector2i screen_get_size(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const = 0;
	virtual Rect2i screen_get_usable_rect(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const = 0;
	virtual int screen_get_dpi(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const = 0;
	virtual float screen_get_scale(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const { return 1.0f; }
	virtual float screen_get_max_scale() const;
	virtual float screen_get_refresh_rate(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const = 0;
	virtual Color screen_get_pixel(const Vector2i &p_position) const { return Color(0, 0, 0, 1); }
	virtual Ref<Image> screen_get_image(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const;
	virtual Ref<Image> screen_get_image_rect(const Rect2i &p_rect) const;
	virtual bool is_touchscreen_available() const;
	virtual void screen_set_orientation(ScreenOrientation p_orientation, int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW);
	virtual ScreenOrientation screen_get_orientation(int p_screen = DisplayServerEnums::SCREEN_OF_MAIN_WINDOW) const;
	virtual void screen_set_keep_on(bool p_enable);
	virtual bool screen_is_kept_on() const { return false; }

	// Windows.
	virtual Vector<int> get_window_list() const = 0;
	virtual int create_sub_window(WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Rect2i &p_rect = Rect2i(), bool p_exclusive = false, int p_transient_parent = DisplayServerEnums::INVALID_WINDOW_ID);
	virtual void show_window(int p_id);
	virtual void delete_sub_window(int p_id);
	virtual int window_get_active_popup() const { return DisplayServerEnums::INVALID_WINDOW_ID; }
	virtual void window_set_popup_safe_rect(int p_window, const Rect2i &p_rect) {}
	virtual Rect2i window_get_popup_safe_rect(int p_window) const { return Rect2i(); }
	virtual int64_t window_get_native_handle(HandleType p_handle_type, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const;
	virtual int get_window_at_screen_position(const Vector2i &p_position) const = 0;
	virtual void window_attach_instance_id(ObjectID p_instance, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual ObjectID window_get_attached_instance_id(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const = 0;
	virtual void window_set_rect_changed_callback(const Callable &p_callable, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual void window_set_window_event_callback(const Callable &p_callable, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual void window_set_input_event_callback(const Callable &p_callable, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual void window_set_input_text_callback(const Callable &p_callable, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual void window_set_drop_files_callback(const Callable &p_callable, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual void window_set_title(const String &p_title, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual Vector2i window_get_title_size(const String &p_title, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const { return Vector2i(); }
	virtual void window_set_mouse_passthrough(const Vector<Vector2> &p_region, int p_window = DisplayServerEnums::MAIN_WINDOW_ID);
	virtual int window_get_current_screen(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const = 0;
	virtual void window_set_current_screen(int p_screen, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual Vector2i window_get_position(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const = 0;
	virtual Vector2i window_get_position_with_decorations(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const = 0;
	virtual void window_set_position(const Vector2i &p_position, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual void window_set_transient(int p_window, int p_parent) = 0;
	virtual void window_set_exclusive(int p_window, bool p_exclusive) {}
	virtual void window_set_max_size(const Vector2i p_size, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual Vector2i window_get_max_size(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const = 0;
	virtual void window_set_min_size(const Vector2i p_size, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual Vector2i window_get_min_size(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const = 0;
	virtual void window_set_size(const Vector2i p_size, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual Vector2i window_get_size(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const = 0;
	virtual Vector2i window_get_size_with_decorations(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const = 0;
	virtual float window_get_screen_scale(int p_window) const;
	virtual void window_set_mode(WindowMode p_mode, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual WindowMode window_get_mode(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const = 0;
	virtual void window_set_vsync_mode(VSyncMode p_vsync_mode, int p_window = DisplayServerEnums::MAIN_WINDOW_ID);
	virtual VSyncMode window_get_vsync_mode(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const;
	virtual bool window_is_hdr_output_supported(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const { return false; }
	virtual void window_request_hdr_output(const bool p_enable, int p_window = DisplayServerEnums::MAIN_WINDOW_ID);
	virtual bool window_is_hdr_output_requested(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const { return false; }
	virtual bool window_is_hdr_output_enabled(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const { return false; }
	virtual void window_set_hdr_output_reference_luminance(const float p_reference_luminance, int p_window = DisplayServerEnums::MAIN_WINDOW_ID);
	virtual float window_get_hdr_output_reference_luminance(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const { return -1.0f; }
	virtual float window_get_hdr_output_current_reference_luminance(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const { return 0.0f; }
	virtual void window_set_hdr_output_max_luminance(const float p_max_luminance, int p_window = DisplayServerEnums::MAIN_WINDOW_ID);
	virtual float window_get_hdr_output_max_luminance(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const { return -1.0f; }
	virtual float window_get_hdr_output_current_max_luminance(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const { return 0.0f; }
	virtual void window_set_icon(const Ref<Image> &p_icon, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) {}
	virtual float window_get_output_max_linear_value(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const { return 1.0f; }
	virtual bool window_is_maximize_allowed(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const = 0;
	virtual void window_set_flag(WindowFlags p_flag, bool p_enabled, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual bool window_get_flag(WindowFlags p_flag, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const = 0;
	virtual void window_request_attention(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual void window_set_taskbar_progress_value(float p_value, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) {}
	virtual void window_set_taskbar_progress_state(ProgressState p_state, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) {}
	virtual void window_move_to_foreground(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) = 0;
	virtual bool window_is_focused(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const = 0;
	virtual int get_focused_window_id() const { return DisplayServerEnums::MAIN_WINDOW_ID; }
	virtual void window_set_window_buttons_offset(const Vector2i &p_offset, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) {}
	virtual Vector3i window_get_safe_title_margins(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const { return Vector3i(); }
	virtual bool window_can_draw(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) const = 0;
	virtual bool any_window_can_draw() const = 0;
	virtual void window_set_ime_active(const bool p_active, int p_window = DisplayServerEnums::MAIN_WINDOW_ID);
	virtual void window_set_ime_position(const Vector2i &p_pos, int p_window = DisplayServerEnums::MAIN_WINDOW_ID);
	virtual bool window_maximize_on_title_dbl_click() const { return false; }
	virtual bool window_minimize_on_title_dbl_click() const { return false; }
	virtual void window_start_drag(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) {}
	virtual void window_set_color(const Color &p_color) {}
	virtual void window_start_resize(WindowResizeEdge p_edge, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) {}
	virtual void window_make_gl_current(int p_window) {}
	virtual bool is_window_transparency_available() const { return false; }

	// Focus stealing and process embedding. No display server embeds
	// processes; the embedding operations take the window id and process id.
	virtual void enable_for_stealing_focus(int64_t p_pid) {}
	virtual Error embed_process(int p_window, int64_t p_pid, const Rect2i &p_rect, bool p_visible, bool p_grab_focus);
	virtual Error request_close_embedded_process(int64_t p_pid);
	virtual Error remove_embedded_process(int64_t p_pid);
	virtual int64_t get_focused_process_id();

	// Notifications, dialogs and pickers.
	virtual int send_toast_notification(const String &p_title, const String &p_text, const Ref<Texture2D> &p_icon, const Callable &p_callback) { return DisplayServerEnums::INVALID_NOTIFICATION_ID; }
	virtual void hide_toast_notification(int p_id) {}
	virtual bool get_swap_cancel_ok() { return false; }
	virtual Error dialog_show(String p_title, String p_description, Vector<String> p_buttons, const Callable &p_callback);
	virtual Error dialog_input_text(String p_title, String p_description, String p_partial, const Callable &p_callback);
	virtual Error file_dialog_show(const String &p_title, const String &p_current_directory, const String &p_filename, bool p_show_hidden, FileDialogMode p_mode, const Vector<String> &p_filters, const Callable &p_callback, int p_window_id = DisplayServerEnums::MAIN_WINDOW_ID);
	virtual Error file_dialog_with_options_show(const String &p_title, const String &p_current_directory, const String &p_root, const String &p_filename, bool p_show_hidden, FileDialogMode p_mode, const Vector<String> &p_filters, const Array &p_options, const Callable &p_callback, int p_window_id = DisplayServerEnums::MAIN_WINDOW_ID);
	virtual void show_emoji_and_symbol_picker() const {}
	virtual bool color_picker(const Callable &p_callback) { return false; }

	// Status indicators.
	virtual int create_status_indicator(const Ref<Texture2D> &p_icon, const String &p_tooltip, const Callable &p_callback);
	virtual void status_indicator_set_icon(int p_id, const Ref<Texture2D> &p_icon);
	virtual void status_indicator_set_tooltip(int p_id, const String &p_tooltip);
	virtual void status_indicator_set_menu(int p_id, const RID &p_menu_rid);
	virtual void status_indicator_set_callback(int p_id, const Callable &p_callback);
	virtual Rect2 status_indicator_get_rect(int p_id) const;
	virtual void delete_status_indicator(int p_id);

	// Picture-in-picture.
	virtual bool is_in_pip_mode(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) { return false; }
	virtual void pip_mode_enter(int p_window = DisplayServerEnums::MAIN_WINDOW_ID) {}
	virtual void pip_mode_set_aspect_ratio(int p_numerator, int p_denominator, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) {}
	virtual void pip_mode_set_auto_enter_on_background(bool p_auto_enter_on_background, int p_window = DisplayServerEnums::MAIN_WINDOW_ID) {}

	// Desktop accessibility settings: -1 when unknown, else 0 or 1.
	virtual int accessibility_should_increase_contrast() const { return -1; }
	virtual int accessibility_should_reduce_animation() const { return -1; }
	virtual int accessibility_should_reduce_transparency() const { return -1; }
	virtual int accessibility_screen_reader_active() const { return -1; }

	// Accessibility elements, forwarded to the accessibility server.
	virtual RID accessibility_create_element(int p_window_id, AccessibilityRole p_role);
	virtual RID accessibility_create_sub_element(const RID &p_parent_rid, AccessibilityRole p_role, int p_insert_pos = -1);
	virtual RID accessibility_create_sub_text_edit_elements(const RID &p_parent_rid, const RID &p_shaped_text, float p_min_height, int p_insert_pos = -1, bool p_is_last_line = false);
	virtual bool accessibility_has_element(const RID &p_id) const;
	virtual void accessibility_free_element(const RID &p_id);
	virtual void accessibility_element_set_meta(const RID &p_id, const Variant &p_meta);
	virtual Variant accessibility_element_get_meta(const RID &p_id) const;
	virtual void _accessibility_update_if_active(const Callable &p_callable);
	virtual void accessibility_update_set_focus(const RID &p_id);
	virtual RID accessibility_get_window_root(int p_window_id) const;
	virtual void accessibility_set_window_rect(int p_window_id, const Rect2 &p_rect_out, const Rect2 &p_rect_in);
	virtual void accessibility_set_window_focused(int p_window_id, bool p_focused);
	virtual void accessibility_set_window_activation_callbacks(int p_window_id, const Callable &p_activate_callable, const Callable &p_deactivate_callable);
	virtual void accessibility_confirm_window_activation(int p_window_id);
	virtual void accessibility_confirm_window_deactivation(int p_window_id);
	virtual void accessibility_update_set_role(const RID &p_id, AccessibilityRole p_role);
	virtual void accessibility_update_set_name(const RID &p_id, const String &p_name);
	virtual void accessibility_update_set_extra_info(const RID &p_id, const String &p_name_extra_info);
	virtual void accessibility_update_set_description(const RID &p_id, const String &p_description);
	virtual void accessibility_update_set_value(const RID &p_id, const String &p_value);
	virtual void accessibility_update_set_tooltip(const RID &p_id, const String &p_tooltip);
	virtual void accessibility_update_set_bounds(const RID &p_id, const Rect2 &p_rect);
	virtual void accessibility_update_set_transform(const RID &p_id, const Transform2D &p_transform);
	virtual void accessibility_update_add_child(const RID &p_id, const RID &p_child_id);
	virtual void accessibility_update_add_related_controls(const RID &p_id, const RID &p_related_id);
	virtual void accessibility_update_add_related_details(const RID &p_id, const RID &p_related_id);
	virtual void accessibility_update_add_related_described_by(const RID &p_id, const RID &p_related_id);
	virtual void accessibility_update_add_related_flow_to(const RID &p_id, const RID &p_related_id);
	virtual void accessibility_update_add_related_labeled_by(const RID &p_id, const RID &p_related_id);
	virtual void accessibility_update_add_related_radio_group(const RID &p_id, const RID &p_related_id);
	virtual void accessibility_update_set_active_descendant(const RID &p_id, const RID &p_other_id);
	virtual void accessibility_update_set_next_on_line(const RID &p_id, const RID &p_other_id);
	virtual void accessibility_update_set_previous_on_line(const RID &p_id, const RID &p_other_id);
	virtual void accessibility_update_set_member_of(const RID &p_id, const RID &p_group_id);
	virtual void accessibility_update_set_in_page_link_target(const RID &p_id, const RID &p_other_id);
	virtual void accessibility_update_set_error_message(const RID &p_id, const RID &p_other_id);
	virtual void accessibility_update_set_live(const RID &p_id, AccessibilityLiveMode p_live);
	virtual void accessibility_update_add_action(const RID &p_id, AccessibilityAction p_action, const Callable &p_callable);
	virtual void accessibility_update_add_custom_action(const RID &p_id, int p_action_id, const String &p_action_description);
	virtual void accessibility_update_set_table_row_count(const RID &p_id, int p_count);
	virtual void accessibility_update_set_table_column_count(const RID &p_id, int p_count);
	virtual void accessibility_update_set_table_row_index(const RID &p_id, int p_index);
	virtual void accessibility_update_set_table_column_index(const RID &p_id, int p_index);
	virtual void accessibility_update_set_table_cell_position(const RID &p_id, int p_row_index, int p_column_index);
	virtual void accessibility_update_set_table_cell_span(const RID &p_id, int p_row_span, int p_column_span);
	virtual void accessibility_update_set_list_item_count(const RID &p_id, int p_size);
	virtual void accessibility_update_set_list_item_index(const RID &p_id, int p_index);
	virtual void accessibility_update_set_list_item_level(const RID &p_id, int p_level);
	virtual void accessibility_update_set_list_item_selected(const RID &p_id, bool p_selected);
	virtual void accessibility_update_set_list_item_expanded(const RID &p_id, bool p_expanded);
	virtual void accessibility_update_set_popup_type(const RID &p_id, AccessibilityPopupType p_popup);
	virtual void accessibility_update_set_checked(const RID &p_id, bool p_checekd);
	virtual void accessibility_update_set_num_value(const RID &p_id, double p_position);
	virtual void accessibility_update_set_num_range(const RID &p_id, double p_min, double p_max);
	virtual void accessibility_update_set_num_step(const RID &p_id, double p_step);
	virtual void accessibility_update_set_num_jump(const RID &p_id, double p_jump);
	virtual void accessibility_update_set_scroll_x(const RID &p_id, double p_position);
	virtual void accessibility_update_set_scroll_x_range(const RID &p_id, double p_min, double p_max);
	virtual void accessibility_update_set_scroll_y(const RID &p_id, double p_position);
	virtual void accessibility_update_set_scroll_y_range(const RID &p_id, double p_min, double p_max);
	virtual void accessibility_update_set_text_decorations(const RID &p_id, bool p_underline, bool p_strikethrough, bool p_overline);
	virtual void accessibility_update_set_text_align(const RID &p_id, HorizontalAlignment p_align);
	virtual void accessibility_update_set_text_selection(const RID &p_id, const RID &p_text_start_id, int p_start_char, const RID &p_text_end_id, int p_end_char);
	virtual void accessibility_update_set_flag(const RID &p_id, AccessibilityFlags p_flag, bool p_value);
	virtual void accessibility_update_set_classname(const RID &p_id, const String &p_classname);
	virtual void accessibility_update_set_placeholder(const RID &p_id, const String &p_placeholder);
	virtual void accessibility_update_set_language(const RID &p_id, const String &p_language);
	virtual void accessibility_update_set_text_orientation(const RID &p_id, bool p_vertical);
	virtual void accessibility_update_set_list_orientation(const RID &p_id, bool p_vertical);
	virtual void accessibility_update_set_shortcut(const RID &p_id, const String &p_shortcut);
	virtual void accessibility_update_set_url(const RID &p_id, const String &p_url);
	virtual void accessibility_update_set_role_description(const RID &p_id, const String &p_description);
	virtual void accessibility_update_set_state_description(const RID &p_id, const String &p_description);
	virtual void accessibility_update_set_color_value(const RID &p_id, const Color &p_color);
	virtual void accessibility_update_set_background_color(const RID &p_id, const Color &p_color);
	virtual void accessibility_update_set_foreground_color(const RID &p_id, const Color &p_color);

	DisplayServer();
	~DisplayServer() override;
};

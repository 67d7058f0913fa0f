#include "servers/display/display_server.h"

#include "core/io/image.h"
#include "scene/resources/texture.h"
#include "servers/display/accessibility_server.h"
#include "servers/display/display_server_headless.h"
#include "servers/display/input_bridge.h"
#include "servers/display/native_menu.h"

#include <cmath>

using namespace DisplayServerEnums;

// The name the "not supported" reports give for a zero position.
using Point2i = Vector2i;

DisplayServer *DisplayServer::singleton = nullptr;

// The headless server is present before any code runs and always stays last.
DisplayServer::DisplayServerCreateEntry DisplayServer::create_function_table[DisplayServer::MAX_SERVERS] = {
	{ "headless", &DisplayServerHeadless::create_func, &DisplayServerHeadless::get_rendering_drivers_func },
};
int DisplayServer::server_create_count = 1;

// ---------------------------------------------------------------------------
// Driver registry.

void DisplayServer::register_create_function(const char *p_name, CreateFunction p_function, RenderingDriversFunction p_get_drivers) {
	ERR_FAIL_COND(server_create_count == MAX_SERVERS);
	// The headless entry moves up one; the new entry takes its place.
	create_function_table[server_create_count] = create_function_table[server_create_count - 1];
	create_function_table[server_create_count - 1] = { p_name, p_function, p_get_drivers };
	server_create_count++;
}

const char *DisplayServer::get_create_function_name(int p_index) {
	ERR_FAIL_INDEX_V(p_index, server_create_count, nullptr);
	return create_function_table[p_index].name;
}

Vector<String> DisplayServer::get_create_function_rendering_drivers(int p_index) {
	ERR_FAIL_INDEX_V(p_index, server_create_count, Vector<String>());
	return create_function_table[p_index].rendering_drivers();
}

DisplayServer *DisplayServer::create(int p_index, const String &p_rendering_driver, WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Vector2i *p_position, const Vector2i &p_resolution, int p_screen, int p_context, int64_t p_parent_window, Error &r_error) {
	ERR_FAIL_INDEX_V(p_index, server_create_count, nullptr);
	return create_function_table[p_index].create(p_rendering_driver, p_mode, p_vsync_mode, p_flags, p_position, p_resolution, p_screen, p_context, p_parent_window, r_error);
}

void DisplayServer::register_additional_output(Object *p_object) {
	ERR_FAIL_NULL(p_object);
	const ObjectID id = p_object->get_instance_id();
	for (const ObjectID &registered : additional_output_ids) {
		if (registered == id) {
			return;
		}
	}
	additional_output_ids.push_back(id);
}

void DisplayServer::unregister_additional_output(Object *p_object) {
	ERR_FAIL_NULL(p_object);
	const ObjectID id = p_object->get_instance_id();
	for (uint32_t i = 0; i < additional_output_ids.size(); i++) {
		if (additional_output_ids[i] == id) {
			additional_output_ids.remove_at(i);
			return;
		}
	}
}

// ---------------------------------------------------------------------------
// Identity, features and events.

void DisplayServer::set_native_icon(const String &p_filename) {
	WARN_PRINT("Native icon not supported by this display server.");
}

void DisplayServer::set_icon(const Ref<Image> &p_icon) {
	WARN_PRINT("Icon not supported by this display server.");
}

void DisplayServer::release_rendering_thread() {
	WARN_PRINT("Rendering thread not supported by this display server.");
}

void DisplayServer::swap_buffers() {
	WARN_PRINT("Swap buffers not supported by this display server.");
}

void DisplayServer::help_set_search_callbacks(const Callable &p_search_callback, const Callable &p_action_callback) {
	WARN_PRINT("Native help is not supported by this display server.");
}

// ---------------------------------------------------------------------------
// Global menus: a root name resolves to a system menu or to a custom menu
// created on its first use.

RID DisplayServer::_resolve_menu_root(const String &p_menu_root) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	if (p_menu_root == "_main") {
		return nmenu->get_system_menu(NativeMenu::MAIN_MENU_ID);
	}
	if (p_menu_root == "_apple") {
		return nmenu->get_system_menu(NativeMenu::APPLICATION_MENU_ID);
	}
	if (p_menu_root == "_dock") {
		return nmenu->get_system_menu(NativeMenu::DOCK_MENU_ID);
	}
	if (p_menu_root == "_help") {
		return nmenu->get_system_menu(NativeMenu::HELP_MENU_ID);
	}
	if (p_menu_root == "_window") {
		return nmenu->get_system_menu(NativeMenu::WINDOW_MENU_ID);
	}
	if (const RID *found = custom_menu_roots.getptr(p_menu_root)) {
		return *found;
	}
	// Cached even when the native menu answers the null RID.
	const RID menu = nmenu->create_menu();
	custom_menu_roots[p_menu_root] = menu;
	return menu;
}

RID DisplayServer::_resolve_menu_root_const(const String &p_menu_root) const {
	// Queries create the menu of a new custom name too.
	return const_cast<DisplayServer *>(this)->_resolve_menu_root(p_menu_root);
}

void DisplayServer::global_menu_set_popup_callbacks(const String &p_menu_root, const Callable &p_open_callback, const Callable &p_close_callback) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	nmenu->set_popup_open_callback(_resolve_menu_root(p_menu_root), p_open_callback);
	nmenu->set_popup_close_callback(_resolve_menu_root(p_menu_root), p_close_callback);
}

int DisplayServer::global_menu_add_submenu_item(const String &p_menu_root, const String &p_label, const String &p_submenu, int p_index) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, -1);
	const RID menu = _resolve_menu_root(p_menu_root);
	const RID submenu = _resolve_menu_root(p_submenu);
	return nmenu->add_submenu_item(menu, p_label, submenu, Variant(), p_index);
}

String DisplayServer::global_menu_get_item_submenu(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, String());
	const RID submenu = nmenu->get_item_submenu(_resolve_menu_root_const(p_menu_root), p_idx);
	if (nmenu->is_system_menu(submenu)) {
		return String();
	}
	for (const KeyValue<String, RID> &entry : custom_menu_roots) {
		if (entry.value == submenu) {
			return entry.key;
		}
	}
	return String();
}

void DisplayServer::global_menu_set_item_submenu(const String &p_menu_root, int p_idx, const String &p_submenu) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	const RID submenu = _resolve_menu_root(p_submenu);
	nmenu->set_item_submenu(menu, p_idx, submenu);
}

void DisplayServer::global_menu_clear(const String &p_menu_root) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->clear(menu);
	if (nmenu->is_system_menu(menu)) {
		return;
	}
	nmenu->free_menu(menu);
	custom_menu_roots.erase(p_menu_root);
}

Dictionary DisplayServer::global_menu_get_system_menu_roots() const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, Dictionary());
	Dictionary roots;
	if (nmenu->has_system_menu(NativeMenu::DOCK_MENU_ID)) {
		roots["_dock"] = "@Dock";
	}
	if (nmenu->has_system_menu(NativeMenu::APPLICATION_MENU_ID)) {
		roots["_apple"] = "@Apple";
	}
	if (nmenu->has_system_menu(NativeMenu::WINDOW_MENU_ID)) {
		roots["_window"] = "Window";
	}
	if (nmenu->has_system_menu(NativeMenu::HELP_MENU_ID)) {
		roots["_help"] = "Help";
	}
	return roots;
}

int DisplayServer::global_menu_add_item(const String &p_menu_root, const String &p_label, const Callable &p_callback, const Callable &p_key_callback, const Variant &p_tag, Key p_accel, int p_index) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, -1);
	const RID menu = _resolve_menu_root(p_menu_root);
	return nmenu->add_item(menu, p_label, p_callback, p_key_callback, p_tag, p_accel, p_index);
}

int DisplayServer::global_menu_add_check_item(const String &p_menu_root, const String &p_label, const Callable &p_callback, const Callable &p_key_callback, const Variant &p_tag, Key p_accel, int p_index) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, -1);
	const RID menu = _resolve_menu_root(p_menu_root);
	return nmenu->add_check_item(menu, p_label, p_callback, p_key_callback, p_tag, p_accel, p_index);
}

int DisplayServer::global_menu_add_icon_item(const String &p_menu_root, const Ref<Texture2D> &p_icon, const String &p_label, const Callable &p_callback, const Callable &p_key_callback, const Variant &p_tag, Key p_accel, int p_index) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, -1);
	const RID menu = _resolve_menu_root(p_menu_root);
	return nmenu->add_icon_item(menu, p_icon, p_label, p_callback, p_key_callback, p_tag, p_accel, p_index);
}

int DisplayServer::global_menu_add_icon_check_item(const String &p_menu_root, const Ref<Texture2D> &p_icon, const String &p_label, const Callable &p_callback, const Callable &p_key_callback, const Variant &p_tag, Key p_accel, int p_index) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, -1);
	const RID menu = _resolve_menu_root(p_menu_root);
	return nmenu->add_icon_check_item(menu, p_icon, p_label, p_callback, p_key_callback, p_tag, p_accel, p_index);
}

int DisplayServer::global_menu_add_radio_check_item(const String &p_menu_root, const String &p_label, const Callable &p_callback, const Callable &p_key_callback, const Variant &p_tag, Key p_accel, int p_index) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, -1);
	const RID menu = _resolve_menu_root(p_menu_root);
	return nmenu->add_radio_check_item(menu, p_label, p_callback, p_key_callback, p_tag, p_accel, p_index);
}

int DisplayServer::global_menu_add_icon_radio_check_item(const String &p_menu_root, const Ref<Texture2D> &p_icon, const String &p_label, const Callable &p_callback, const Callable &p_key_callback, const Variant &p_tag, Key p_accel, int p_index) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, -1);
	const RID menu = _resolve_menu_root(p_menu_root);
	return nmenu->add_icon_radio_check_item(menu, p_icon, p_label, p_callback, p_key_callback, p_tag, p_accel, p_index);
}

int DisplayServer::global_menu_add_multistate_item(const String &p_menu_root, const String &p_label, int p_max_states, int p_default_state, const Callable &p_callback, const Callable &p_key_callback, const Variant &p_tag, Key p_accel, int p_index) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, -1);
	const RID menu = _resolve_menu_root(p_menu_root);
	return nmenu->add_multistate_item(menu, p_label, p_max_states, p_default_state, p_callback, p_key_callback, p_tag, p_accel, p_index);
}

int DisplayServer::global_menu_add_separator(const String &p_menu_root, int p_index) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, -1);
	const RID menu = _resolve_menu_root(p_menu_root);
	return nmenu->add_separator(menu, p_index);
}

int DisplayServer::global_menu_get_item_index_from_text(const String &p_menu_root, const String &p_text) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, -1);
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->find_item_index_with_text(menu, p_text);
}

int DisplayServer::global_menu_get_item_index_from_tag(const String &p_menu_root, const Variant &p_tag) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, -1);
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->find_item_index_with_tag(menu, p_tag);
}

bool DisplayServer::global_menu_is_item_checked(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, false);
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->is_item_checked(menu, p_idx);
}

bool DisplayServer::global_menu_is_item_checkable(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, false);
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->is_item_checkable(menu, p_idx);
}

bool DisplayServer::global_menu_is_item_radio_checkable(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, false);
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->is_item_radio_checkable(menu, p_idx);
}

Callable DisplayServer::global_menu_get_item_callback(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, Callable());
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->get_item_callback(menu, p_idx);
}

Callable DisplayServer::global_menu_get_item_key_callback(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, Callable());
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->get_item_key_callback(menu, p_idx);
}

Variant DisplayServer::global_menu_get_item_tag(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, Variant());
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->get_item_tag(menu, p_idx);
}

String DisplayServer::global_menu_get_item_text(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, String());
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->get_item_text(menu, p_idx);
}

Key DisplayServer::global_menu_get_item_accelerator(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, KEY_NONE);
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->get_item_accelerator(menu, p_idx);
}

bool DisplayServer::global_menu_is_item_disabled(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, false);
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->is_item_disabled(menu, p_idx);
}

bool DisplayServer::global_menu_is_item_hidden(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, false);
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->is_item_hidden(menu, p_idx);
}

String DisplayServer::global_menu_get_item_tooltip(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, String());
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->get_item_tooltip(menu, p_idx);
}

int DisplayServer::global_menu_get_item_state(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, -1);
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->get_item_state(menu, p_idx);
}

int DisplayServer::global_menu_get_item_max_states(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, -1);
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->get_item_max_states(menu, p_idx);
}

Ref<Texture2D> DisplayServer::global_menu_get_item_icon(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, Ref<Texture2D>());
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->get_item_icon(menu, p_idx);
}

int DisplayServer::global_menu_get_item_indentation_level(const String &p_menu_root, int p_idx) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, 0);
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->get_item_indentation_level(menu, p_idx);
}

void DisplayServer::global_menu_set_item_checked(const String &p_menu_root, int p_idx, bool p_checked) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_checked(menu, p_idx, p_checked);
}

void DisplayServer::global_menu_set_item_checkable(const String &p_menu_root, int p_idx, bool p_checkable) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_checkable(menu, p_idx, p_checkable);
}

void DisplayServer::global_menu_set_item_radio_checkable(const String &p_menu_root, int p_idx, bool p_checkable) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_radio_checkable(menu, p_idx, p_checkable);
}

void DisplayServer::global_menu_set_item_callback(const String &p_menu_root, int p_idx, const Callable &p_callback) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_callback(menu, p_idx, p_callback);
}

void DisplayServer::global_menu_set_item_key_callback(const String &p_menu_root, int p_idx, const Callable &p_key_callback) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_key_callback(menu, p_idx, p_key_callback);
}

void DisplayServer::global_menu_set_item_hover_callbacks(const String &p_menu_root, int p_idx, const Callable &p_callback) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_hover_callbacks(menu, p_idx, p_callback);
}

void DisplayServer::global_menu_set_item_tag(const String &p_menu_root, int p_idx, const Variant &p_tag) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_tag(menu, p_idx, p_tag);
}

void DisplayServer::global_menu_set_item_text(const String &p_menu_root, int p_idx, const String &p_text) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_text(menu, p_idx, p_text);
}

void DisplayServer::global_menu_set_item_accelerator(const String &p_menu_root, int p_idx, Key p_keycode) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_accelerator(menu, p_idx, p_keycode);
}

void DisplayServer::global_menu_set_item_disabled(const String &p_menu_root, int p_idx, bool p_disabled) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_disabled(menu, p_idx, p_disabled);
}

void DisplayServer::global_menu_set_item_hidden(const String &p_menu_root, int p_idx, bool p_hidden) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_hidden(menu, p_idx, p_hidden);
}

void DisplayServer::global_menu_set_item_tooltip(const String &p_menu_root, int p_idx, const String &p_tooltip) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_tooltip(menu, p_idx, p_tooltip);
}

void DisplayServer::global_menu_set_item_state(const String &p_menu_root, int p_idx, int p_state) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_state(menu, p_idx, p_state);
}

void DisplayServer::global_menu_set_item_max_states(const String &p_menu_root, int p_idx, int p_max_states) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_max_states(menu, p_idx, p_max_states);
}

void DisplayServer::global_menu_set_item_icon(const String &p_menu_root, int p_idx, const Ref<Texture2D> &p_icon) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_icon(menu, p_idx, p_icon);
}

void DisplayServer::global_menu_set_item_indentation_level(const String &p_menu_root, int p_idx, int p_level) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->set_item_indentation_level(menu, p_idx, p_level);
}

int DisplayServer::global_menu_get_item_count(const String &p_menu_root) const {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL_V(nmenu, 0);
	const RID menu = _resolve_menu_root_const(p_menu_root);
	return nmenu->get_item_count(menu);
}

void DisplayServer::global_menu_remove_item(const String &p_menu_root, int p_idx) {
	NativeMenu *nmenu = NativeMenu::get_singleton();
	ERR_FAIL_NULL(nmenu);
	const RID menu = _resolve_menu_root(p_menu_root);
	nmenu->remove_item(menu, p_idx);
}

// ---------------------------------------------------------------------------
// Text to speech.

bool DisplayServer::tts_is_speaking() const {
	WARN_PRINT("TTS is not supported by this display server.");
	return false;
}

bool DisplayServer::tts_is_paused() const {
	WARN_PRINT("TTS is not supported by this display server.");
	return false;
}

Array DisplayServer::tts_get_voices() const {
	WARN_PRINT("TTS is not supported by this display server.");
	Array voices;
	voices.set_typed(Variant::DICTIONARY, StringName(), Variant());
	return voices;
}

Vector<String> DisplayServer::tts_get_voices_for_language(const String &p_language) const {
	Vector<String> ids;
	const Array voices = tts_get_voices();
	for (int64_t i = 0; i < voices.size(); i++) {
		const Dictionary voice = voices[i];
		if (voice.has("id") && voice.has("language") && String(voice["language"]).begins_with(p_language)) {
			ids.push_back(voice["id"]);
		}
	}
	return ids;
}

void DisplayServer::tts_speak(const String &p_text, const String &p_voice, int p_volume, float p_pitch, float p_rate, int64_t p_utterance_id, bool p_interrupt) {
	WARN_PRINT("TTS is not supported by this display server.");
}

void DisplayServer::tts_pause() {
	WARN_PRINT("TTS is not supported by this display server.");
}

void DisplayServer::tts_resume() {
	WARN_PRINT("TTS is not supported by this display server.");
}

void DisplayServer::tts_stop() {
	WARN_PRINT("TTS is not supported by this display server.");
}

void DisplayServer::tts_set_utterance_callback(TTSUtteranceEvent p_event, const Callable &p_callable) {
	ERR_FAIL_INDEX(p_event, DisplayServerEnums::TTS_UTTERANCE_MAX);
	MutexLock lock(tts_callbacks_lock);
	tts_event_callbacks[p_event] = p_callable;
}

// Speech engines post from their own threads: the callback is copied under
// the lock and queued, so it always runs on the thread that flushes the queue.
void DisplayServer::tts_post_utterance_event(TTSUtteranceEvent p_event, int64_t p_id, int p_pos) {
	ERR_FAIL_INDEX(p_event, DisplayServerEnums::TTS_UTTERANCE_MAX);
	Callable callback;
	{
		MutexLock lock(tts_callbacks_lock);
		callback = tts_event_callbacks[p_event];
	}
	if (!callback.is_valid()) {
		return;
	}
	if (p_event == TTS_UTTERANCE_BOUNDARY) {
		callback.call_deferred(p_pos, p_id);
	} else {
		callback.call_deferred(p_id);
	}
}

void DisplayServer::_tts_post_utterance_event(TTSUtteranceEvent p_event, int64_t p_id, int p_pos) {
	tts_post_utterance_event(p_event, p_id, p_pos);
}

// ---------------------------------------------------------------------------
// Mouse and cursor.

void DisplayServer::mouse_set_mode(MouseMode p_mode) {
	WARN_PRINT("Mouse is not supported by this display server.");
}

DisplayServer::MouseMode DisplayServer::mouse_get_mode() const {
	return MOUSE_MODE_VISIBLE;
}

void DisplayServer::mouse_set_mode_override(MouseMode p_mode) {
	WARN_PRINT("Mouse is not supported by this display server.");
}

DisplayServer::MouseMode DisplayServer::mouse_get_mode_override() const {
	return MOUSE_MODE_VISIBLE;
}

void DisplayServer::mouse_set_mode_override_enabled(bool p_override_enabled) {
	WARN_PRINT("Mouse is not supported by this display server.");
}

Vector2i DisplayServer::mouse_get_position() const {
	ERR_FAIL_V_MSG(Point2i(), "Mouse is not supported by this display server.");
}

MouseButtonMask DisplayServer::mouse_get_button_state() const {
	ERR_FAIL_V_MSG(MouseButtonMask::NONE, "Mouse is not supported by this display server.");
}

void DisplayServer::cursor_set_shape(CursorShape p_shape) {
	WARN_PRINT("Cursor shape not supported by this display server.");
}

DisplayServer::CursorShape DisplayServer::cursor_get_shape() const {
	return CURSOR_ARROW;
}

void DisplayServer::cursor_set_custom_image(const Ref<Resource> &p_cursor, CursorShape p_shape, const Vector2 &p_hotspot) {
	WARN_PRINT("Custom cursor shape not supported by this display server.");
}

// ---------------------------------------------------------------------------
// Input method, virtual keyboard and keyboard layouts.

Vector2i DisplayServer::ime_get_selection() const {
	ERR_FAIL_V_MSG(Point2i(), "IME or NOTIFICATION_WM_IME_UPDATE not supported by this display server.");
}

String DisplayServer::ime_get_text() const {
	ERR_FAIL_V_MSG(String(), "IME or NOTIFICATION_WM_IME_UPDATE not supported by this display server.");
}

void DisplayServer::virtual_keyboard_show(const String &p_existing_text, const Rect2 &p_screen_rect, VirtualKeyboardType p_type, int p_max_length, int p_cursor_start, int p_cursor_end) {
	WARN_PRINT("Virtual keyboard not supported by this display server.");
}

void DisplayServer::virtual_keyboard_hide() {
	WARN_PRINT("Virtual keyboard not supported by this display server.");
}

int DisplayServer::virtual_keyboard_get_height() const {
	WARN_PRINT("Virtual keyboard not supported by this display server.");
	return 0;
}

String DisplayServer::keyboard_get_layout_language(int p_index) const {
	return String();
}

String DisplayServer::keyboard_get_layout_name(int p_index) const {
	return "Not supported";
}

Key DisplayServer::keyboard_get_keycode_from_physical(Key p_keycode) const {
	ERR_FAIL_V_MSG(p_keycode, "Not supported by this display server.");
}

Key DisplayServer::keyboard_get_label_from_physical(Key p_keycode) const {
	ERR_FAIL_V_MSG(p_keycode, "Not supported by this display server.");
}

// ---------------------------------------------------------------------------
// Tablet drivers.

String DisplayServer::tablet_get_driver_name(int p_driver) const {
	return "default";
}

String DisplayServer::tablet_get_current_driver() const {
	return "default";
}

// ---------------------------------------------------------------------------
// Clipboard. The queries are answered through the getters, so a display
// server that overrides only the getters gets working queries.

void DisplayServer::clipboard_set(const String &p_text) {
	WARN_PRINT("Clipboard is not supported by this display server.");
}

String DisplayServer::clipboard_get() const {
	ERR_FAIL_V_MSG(String(), "Clipboard is not supported by this display server.");
}

Ref<Image> DisplayServer::clipboard_get_image() const {
	ERR_FAIL_V_MSG(Ref<Image>(), "Clipboard is not supported by this display server.");
}

bool DisplayServer::clipboard_has() const {
	return !clipboard_get().is_empty();
}

bool DisplayServer::clipboard_has_image() const {
	return clipboard_get_image().is_valid();
}

void DisplayServer::clipboard_set_primary(const String &p_text) {
	WARN_PRINT("Primary clipboard is not supported by this display server.");
}

String DisplayServer::clipboard_get_primary() const {
	ERR_FAIL_V_MSG(String(), "Primary clipboard is not supported by this display server.");
}

// ---------------------------------------------------------------------------
// Screens.

Array DisplayServer::get_display_cutouts(int p_screen) const {
	Array cutouts;
	cutouts.set_typed(Variant::RECT2, StringName(), Variant());
	return cutouts;
}

Rect2i DisplayServer::get_display_safe_area(int p_screen) const {
	return screen_get_usable_rect(p_screen);
}

int DisplayServer::get_keyboard_focus_screen() const {
	return get_primary_screen();
}

// Truncates toward zero, saturating at the 32-bit range; NaN gives 0.
// Rectangles come from scripts, and a plain conversion of an out-of-range
// float is undefined.
static int32_t truncate_saturated(real_t p_value) {
	if (std::isnan(p_value)) {
		return 0;
	}
	if (p_value >= real_t(INT32_MAX)) {
		return INT32_MAX;
	}
	if (p_value <= real_t(INT32_MIN)) {
		return INT32_MIN;
	}
	return int32_t(p_value);
}

int DisplayServer::get_screen_from_rect(const Rect2 &p_rect) const {
	const int64_t x = truncate_saturated(p_rect.position.x);
	const int64_t y = truncate_saturated(p_rect.position.y);
	const int64_t end_x = x + truncate_saturated(p_rect.size.x);
	const int64_t end_y = y + truncate_saturated(p_rect.size.y);

	int64_t best_area = 0;
	int best_screen = -1;
	for (int i = 0; i < get_screen_count(); i++) {
		const Vector2i position = screen_get_position(i);
		const Vector2i size = screen_get_size(i);
		// Overlap only counts when it has width and height: touching edges do not.
		const int64_t width = std::min<int64_t>(end_x, int64_t(position.x) + size.x) - std::max<int64_t>(x, position.x);
		const int64_t height = std::min<int64_t>(end_y, int64_t(position.y) + size.y) - std::max<int64_t>(y, position.y);
		const int64_t area = (width > 0 && height > 0) ? width * height : 0;
		if (area > best_area) {
			best_area = area;
			best_screen = i;
		}
	}
	return best_screen;
}

float DisplayServer::screen_get_max_scale() const {
	float scale = 1.0f;
	for (int i = 0; i < get_screen_count(); i++) {
		const float screen_scale = screen_get_scale(i);
		if (!std::isnan(screen_scale)) {
			scale = std::fmax(scale, screen_scale);
		}
	}
	return scale;
}

Ref<Image> DisplayServer::screen_get_image(int p_screen) const {
	return Ref<Image>();
}

Ref<Image> DisplayServer::screen_get_image_rect(const Rect2i &p_rect) const {
	return Ref<Image>();
}

bool DisplayServer::is_touchscreen_available() const {
	return input_is_emulating_touch_from_mouse();
}

void DisplayServer::screen_set_orientation(ScreenOrientation p_orientation, int p_screen) {
	WARN_PRINT("Orientation not supported by this display server.");
}

DisplayServer::ScreenOrientation DisplayServer::screen_get_orientation(int p_screen) const {
	return SCREEN_LANDSCAPE;
}

void DisplayServer::screen_set_keep_on(bool p_enable) {
	WARN_PRINT("Keeping screen on not supported by this display server.");
}

// ---------------------------------------------------------------------------
// Windows.

int DisplayServer::create_sub_window(WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Rect2i &p_rect, bool p_exclusive, int p_transient_parent) {
	ERR_FAIL_V_MSG(DisplayServerEnums::INVALID_WINDOW_ID, "Sub-windows not supported by this display server.");
}

void DisplayServer::show_window(int p_id) {
	ERR_FAIL_MSG("Sub-windows not supported by this display server.");
}

void DisplayServer::delete_sub_window(int p_id) {
	ERR_FAIL_MSG("Sub-windows not supported by this display server.");
}

int64_t DisplayServer::window_get_native_handle(HandleType p_handle_type, int p_window) const {
	WARN_PRINT("Native handle not supported by this display server.");
	return 0;
}

void DisplayServer::window_set_mouse_passthrough(const Vector<Vector2> &p_region, int p_window) {
	ERR_FAIL_MSG("Mouse passthrough not supported by this display server.");
}

float DisplayServer::window_get_screen_scale(int p_window) const {
	return screen_get_scale(window_get_current_screen(p_window));
}

void DisplayServer::window_set_vsync_mode(VSyncMode p_vsync_mode, int p_window) {
	WARN_PRINT("Changing the V-Sync mode is not supported by this display server.");
}

DisplayServer::VSyncMode DisplayServer::window_get_vsync_mode(int p_window) const {
	WARN_PRINT("Changing the V-Sync mode is not supported by this display server.");
	return VSYNC_ENABLED;
}

void DisplayServer::window_request_hdr_output(const bool p_enable, int p_window) {
	if (p_enable) {
		WARN_PRINT("HDR output requested, but it is not supported by this display server.");
	}
}

void DisplayServer::window_set_hdr_output_reference_luminance(const float p_reference_luminance, int p_window) {
	WARN_PRINT("Attempting to set reference luminance, but HDR output is not supported by this display server.");
}

void DisplayServer::window_set_hdr_output_max_luminance(const float p_max_luminance, int p_window) {
	WARN_PRINT("Attempting to set max luminance, but HDR output is not supported by this display server.");
}

void DisplayServer::window_set_ime_active(const bool p_active, int p_window) {
	WARN_PRINT("IME not supported by this display server.");
}

void DisplayServer::window_set_ime_position(const Vector2i &p_pos, int p_window) {
	WARN_PRINT("IME not supported by this display server.");
}

// ---------------------------------------------------------------------------
// Process embedding, dialogs and status indicators.

Error DisplayServer::embed_process(int p_window, int64_t p_pid, const Rect2i &p_rect, bool p_visible, bool p_grab_focus) {
	WARN_PRINT("Embedded process not supported by this display server.");
	return ERR_UNAVAILABLE;
}

Error DisplayServer::request_close_embedded_process(int64_t p_pid) {
	WARN_PRINT("Embedded process not supported by this display server.");
	return ERR_UNAVAILABLE;
}

Error DisplayServer::remove_embedded_process(int64_t p_pid) {
	WARN_PRINT("Embedded process not supported by this display server.");
	return ERR_UNAVAILABLE;
}

int64_t DisplayServer::get_focused_process_id() {
	WARN_PRINT("Embedded process not supported by this display server.");
	return 0;
}

Error DisplayServer::dialog_show(String p_title, String p_description, Vector<String> p_buttons, const Callable &p_callback) {
	WARN_PRINT("Native dialogs not supported by this display server.");
	return ERR_UNAVAILABLE;
}

Error DisplayServer::dialog_input_text(String p_title, String p_description, String p_partial, const Callable &p_callback) {
	WARN_PRINT("Native dialogs not supported by this display server.");
	return ERR_UNAVAILABLE;
}

Error DisplayServer::file_dialog_show(const String &p_title, const String &p_current_directory, const String &p_filename, bool p_show_hidden, FileDialogMode p_mode, const Vector<String> &p_filters, const Callable &p_callback, int p_window_id) {
	WARN_PRINT("Native dialogs not supported by this display server.");
	return ERR_UNAVAILABLE;
}

Error DisplayServer::file_dialog_with_options_show(const String &p_title, const String &p_current_directory, const String &p_root, const String &p_filename, bool p_show_hidden, FileDialogMode p_mode, const Vector<String> &p_filters, const Array &p_options, const Callable &p_callback, int p_window_id) {
	WARN_PRINT("Native dialogs not supported by this display server.");
	return ERR_UNAVAILABLE;
}

int DisplayServer::create_status_indicator(const Ref<Texture2D> &p_icon, const String &p_tooltip, const Callable &p_callback) {
	WARN_PRINT("Status indicator not supported by this display server.");
	return INVALID_INDICATOR_ID;
}

void DisplayServer::status_indicator_set_icon(int p_id, const Ref<Texture2D> &p_icon) {
	WARN_PRINT("Status indicator not supported by this display server.");
}

void DisplayServer::status_indicator_set_tooltip(int p_id, const String &p_tooltip) {
	WARN_PRINT("Status indicator not supported by this display server.");
}

void DisplayServer::status_indicator_set_menu(int p_id, const RID &p_menu_rid) {
	WARN_PRINT("Status indicator not supported by this display server.");
}

void DisplayServer::status_indicator_set_callback(int p_id, const Callable &p_callback) {
	WARN_PRINT("Status indicator not supported by this display server.");
}

Rect2 DisplayServer::status_indicator_get_rect(int p_id) const {
	WARN_PRINT("Status indicator not supported by this display server.");
	return Rect2();
}

void DisplayServer::delete_status_indicator(int p_id) {
	WARN_PRINT("Status indicator not supported by this display server.");
}

// ---------------------------------------------------------------------------
// Accessibility elements: forwarded to the accessibility server; without
// one, nothing happens and queries answer neutral values.

RID DisplayServer::accessibility_create_element(int p_window_id, AccessibilityRole p_role) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	return server ? server->create_element(p_window_id, p_role) : RID();
}

RID DisplayServer::accessibility_create_sub_element(const RID &p_parent_rid, AccessibilityRole p_role, int p_insert_pos) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	return server ? server->create_sub_element(p_parent_rid, p_role, p_insert_pos) : RID();
}

RID DisplayServer::accessibility_create_sub_text_edit_elements(const RID &p_parent_rid, const RID &p_shaped_text, float p_min_height, int p_insert_pos, bool p_is_last_line) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	return server ? server->create_sub_text_edit_elements(p_parent_rid, p_shaped_text, p_min_height, p_insert_pos, p_is_last_line) : RID();
}

bool DisplayServer::accessibility_has_element(const RID &p_id) const {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	return server ? server->has_element(p_id) : false;
}

void DisplayServer::accessibility_free_element(const RID &p_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->free_element(p_id);
	}
}

void DisplayServer::accessibility_element_set_meta(const RID &p_id, const Variant &p_meta) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->element_set_meta(p_id, p_meta);
	}
}

Variant DisplayServer::accessibility_element_get_meta(const RID &p_id) const {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	return server ? server->element_get_meta(p_id) : Variant();
}

void DisplayServer::_accessibility_update_if_active(const Callable &p_callable) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->_update_if_active(p_callable);
	}
}

void DisplayServer::accessibility_update_set_focus(const RID &p_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_focus(p_id);
	}
}

RID DisplayServer::accessibility_get_window_root(int p_window_id) const {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	return server ? server->get_window_root(p_window_id) : RID();
}

void DisplayServer::accessibility_set_window_rect(int p_window_id, const Rect2 &p_rect_out, const Rect2 &p_rect_in) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->set_window_rect(p_window_id, p_rect_out, p_rect_in);
	}
}

void DisplayServer::accessibility_set_window_focused(int p_window_id, bool p_focused) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->set_window_focused(p_window_id, p_focused);
	}
}

void DisplayServer::accessibility_set_window_activation_callbacks(int p_window_id, const Callable &p_activate_callable, const Callable &p_deactivate_callable) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->set_window_activation_callbacks(p_window_id, p_activate_callable, p_deactivate_callable);
	}
}

void DisplayServer::accessibility_confirm_window_activation(int p_window_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->confirm_window_activation(p_window_id);
	}
}

void DisplayServer::accessibility_confirm_window_deactivation(int p_window_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->confirm_window_deactivation(p_window_id);
	}
}

void DisplayServer::accessibility_update_set_role(const RID &p_id, AccessibilityRole p_role) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_role(p_id, p_role);
	}
}

void DisplayServer::accessibility_update_set_name(const RID &p_id, const String &p_name) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_name(p_id, p_name);
	}
}

void DisplayServer::accessibility_update_set_extra_info(const RID &p_id, const String &p_name_extra_info) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_extra_info(p_id, p_name_extra_info);
	}
}

void DisplayServer::accessibility_update_set_description(const RID &p_id, const String &p_description) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_description(p_id, p_description);
	}
}

void DisplayServer::accessibility_update_set_value(const RID &p_id, const String &p_value) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_value(p_id, p_value);
	}
}

void DisplayServer::accessibility_update_set_tooltip(const RID &p_id, const String &p_tooltip) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_tooltip(p_id, p_tooltip);
	}
}

void DisplayServer::accessibility_update_set_bounds(const RID &p_id, const Rect2 &p_rect) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_bounds(p_id, p_rect);
	}
}

void DisplayServer::accessibility_update_set_transform(const RID &p_id, const Transform2D &p_transform) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_transform(p_id, p_transform);
	}
}

void DisplayServer::accessibility_update_add_child(const RID &p_id, const RID &p_child_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_add_child(p_id, p_child_id);
	}
}

void DisplayServer::accessibility_update_add_related_controls(const RID &p_id, const RID &p_related_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_add_related_controls(p_id, p_related_id);
	}
}

void DisplayServer::accessibility_update_add_related_details(const RID &p_id, const RID &p_related_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_add_related_details(p_id, p_related_id);
	}
}

void DisplayServer::accessibility_update_add_related_described_by(const RID &p_id, const RID &p_related_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_add_related_described_by(p_id, p_related_id);
	}
}

void DisplayServer::accessibility_update_add_related_flow_to(const RID &p_id, const RID &p_related_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_add_related_flow_to(p_id, p_related_id);
	}
}

void DisplayServer::accessibility_update_add_related_labeled_by(const RID &p_id, const RID &p_related_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_add_related_labeled_by(p_id, p_related_id);
	}
}

void DisplayServer::accessibility_update_add_related_radio_group(const RID &p_id, const RID &p_related_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_add_related_radio_group(p_id, p_related_id);
	}
}

void DisplayServer::accessibility_update_set_active_descendant(const RID &p_id, const RID &p_other_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_active_descendant(p_id, p_other_id);
	}
}

void DisplayServer::accessibility_update_set_next_on_line(const RID &p_id, const RID &p_other_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_next_on_line(p_id, p_other_id);
	}
}

void DisplayServer::accessibility_update_set_previous_on_line(const RID &p_id, const RID &p_other_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_previous_on_line(p_id, p_other_id);
	}
}

void DisplayServer::accessibility_update_set_member_of(const RID &p_id, const RID &p_group_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_member_of(p_id, p_group_id);
	}
}

void DisplayServer::accessibility_update_set_in_page_link_target(const RID &p_id, const RID &p_other_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_in_page_link_target(p_id, p_other_id);
	}
}

void DisplayServer::accessibility_update_set_error_message(const RID &p_id, const RID &p_other_id) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_error_message(p_id, p_other_id);
	}
}

void DisplayServer::accessibility_update_set_live(const RID &p_id, AccessibilityLiveMode p_live) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_live(p_id, p_live);
	}
}

void DisplayServer::accessibility_update_add_action(const RID &p_id, AccessibilityAction p_action, const Callable &p_callable) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_add_action(p_id, p_action, p_callable);
	}
}

void DisplayServer::accessibility_update_add_custom_action(const RID &p_id, int p_action_id, const String &p_action_description) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_add_custom_action(p_id, p_action_id, p_action_description);
	}
}

void DisplayServer::accessibility_update_set_table_row_count(const RID &p_id, int p_count) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_table_row_count(p_id, p_count);
	}
}

void DisplayServer::accessibility_update_set_table_column_count(const RID &p_id, int p_count) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_table_column_count(p_id, p_count);
	}
}

void DisplayServer::accessibility_update_set_table_row_index(const RID &p_id, int p_index) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_table_row_index(p_id, p_index);
	}
}

void DisplayServer::accessibility_update_set_table_column_index(const RID &p_id, int p_index) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_table_column_index(p_id, p_index);
	}
}

void DisplayServer::accessibility_update_set_table_cell_position(const RID &p_id, int p_row_index, int p_column_index) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_table_cell_position(p_id, p_row_index, p_column_index);
	}
}

void DisplayServer::accessibility_update_set_table_cell_span(const RID &p_id, int p_row_span, int p_column_span) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_table_cell_span(p_id, p_row_span, p_column_span);
	}
}

void DisplayServer::accessibility_update_set_list_item_count(const RID &p_id, int p_size) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_list_item_count(p_id, p_size);
	}
}

void DisplayServer::accessibility_update_set_list_item_index(const RID &p_id, int p_index) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_list_item_index(p_id, p_index);
	}
}

void DisplayServer::accessibility_update_set_list_item_level(const RID &p_id, int p_level) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_list_item_level(p_id, p_level);
	}
}

void DisplayServer::accessibility_update_set_list_item_selected(const RID &p_id, bool p_selected) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_list_item_selected(p_id, p_selected);
	}
}

void DisplayServer::accessibility_update_set_list_item_expanded(const RID &p_id, bool p_expanded) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_list_item_expanded(p_id, p_expanded);
	}
}

void DisplayServer::accessibility_update_set_popup_type(const RID &p_id, AccessibilityPopupType p_popup) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_popup_type(p_id, p_popup);
	}
}

void DisplayServer::accessibility_update_set_checked(const RID &p_id, bool p_checekd) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_checked(p_id, p_checekd);
	}
}

void DisplayServer::accessibility_update_set_num_value(const RID &p_id, double p_position) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_num_value(p_id, p_position);
	}
}

void DisplayServer::accessibility_update_set_num_range(const RID &p_id, double p_min, double p_max) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_num_range(p_id, p_min, p_max);
	}
}

void DisplayServer::accessibility_update_set_num_step(const RID &p_id, double p_step) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_num_step(p_id, p_step);
	}
}

void DisplayServer::accessibility_update_set_num_jump(const RID &p_id, double p_jump) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_num_jump(p_id, p_jump);
	}
}

void DisplayServer::accessibility_update_set_scroll_x(const RID &p_id, double p_position) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_scroll_x(p_id, p_position);
	}
}

void DisplayServer::accessibility_update_set_scroll_x_range(const RID &p_id, double p_min, double p_max) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_scroll_x_range(p_id, p_min, p_max);
	}
}

void DisplayServer::accessibility_update_set_scroll_y(const RID &p_id, double p_position) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_scroll_y(p_id, p_position);
	}
}

void DisplayServer::accessibility_update_set_scroll_y_range(const RID &p_id, double p_min, double p_max) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_scroll_y_range(p_id, p_min, p_max);
	}
}

void DisplayServer::accessibility_update_set_text_decorations(const RID &p_id, bool p_underline, bool p_strikethrough, bool p_overline) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_text_decorations(p_id, p_underline, p_strikethrough, p_overline, Color(0, 0, 0, 1));
	}
}

void DisplayServer::accessibility_update_set_text_align(const RID &p_id, HorizontalAlignment p_align) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_text_align(p_id, p_align);
	}
}

void DisplayServer::accessibility_update_set_text_selection(const RID &p_id, const RID &p_text_start_id, int p_start_char, const RID &p_text_end_id, int p_end_char) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_text_selection(p_id, p_text_start_id, p_start_char, p_text_end_id, p_end_char);
	}
}

void DisplayServer::accessibility_update_set_flag(const RID &p_id, AccessibilityFlags p_flag, bool p_value) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_flag(p_id, p_flag, p_value);
	}
}

void DisplayServer::accessibility_update_set_classname(const RID &p_id, const String &p_classname) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_classname(p_id, p_classname);
	}
}

void DisplayServer::accessibility_update_set_placeholder(const RID &p_id, const String &p_placeholder) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_placeholder(p_id, p_placeholder);
	}
}

void DisplayServer::accessibility_update_set_language(const RID &p_id, const String &p_language) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_language(p_id, p_language);
	}
}

void DisplayServer::accessibility_update_set_text_orientation(const RID &p_id, bool p_vertical) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_text_orientation(p_id, p_vertical);
	}
}

void DisplayServer::accessibility_update_set_list_orientation(const RID &p_id, bool p_vertical) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_list_orientation(p_id, p_vertical);
	}
}

void DisplayServer::accessibility_update_set_shortcut(const RID &p_id, const String &p_shortcut) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_shortcut(p_id, p_shortcut);
	}
}

void DisplayServer::accessibility_update_set_url(const RID &p_id, const String &p_url) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_url(p_id, p_url);
	}
}

void DisplayServer::accessibility_update_set_role_description(const RID &p_id, const String &p_description) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_role_description(p_id, p_description);
	}
}

void DisplayServer::accessibility_update_set_state_description(const RID &p_id, const String &p_description) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_state_description(p_id, p_description);
	}
}

void DisplayServer::accessibility_update_set_color_value(const RID &p_id, const Color &p_color) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_color_value(p_id, p_color);
	}
}

void DisplayServer::accessibility_update_set_background_color(const RID &p_id, const Color &p_color) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_background_color(p_id, p_color);
	}
}

void DisplayServer::accessibility_update_set_foreground_color(const RID &p_id, const Color &p_color) {
	AccessibilityServer *server = AccessibilityServer::get_singleton();
	if (server) {
		server->update_set_foreground_color(p_id, p_color);
	}
}

// ---------------------------------------------------------------------------

DisplayServer::DisplayServer() {
	singleton = this;
	input_route_pointer_requests();
}

DisplayServer::~DisplayServer() {
	singleton = nullptr;
	additional_output_ids.reset();
	for (int i = DisplayServerEnums::TTS_UTTERANCE_MAX - 1; i >= 0; i--) {
		tts_event_callbacks[i] = Callable();
	}
	// Only the map: the native menus it names are not freed here.
	custom_menu_roots.clear();
}

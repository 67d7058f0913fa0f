#pragma once

// AccessibilityServer: the interface between the engine and the platform's
// assistive technologies. Per window the scene publishes a tree of elements
// (RIDs issued by the server) with roles, texts, bounds, relations, states
// and actions. The class is abstract; a registry of drivers lets start-up
// choose one by name. The only driver is "dummy", which keeps nothing and
// answers every query with a neutral value.

#include "core/math/color.h"
#include "core/math/math_defs.h"
#include "core/math/rect2.h"
#include "core/math/transform_2d.h"
#include "core/object/object.h"
#include "servers/display/accessibility_server_enums.h"

class AccessibilityServer : public Object {
	KXCLASS(AccessibilityServer, Object);

	static AccessibilityServer *singleton;

public:
	using AccessibilityRole = AccessibilityServerEnums::AccessibilityRole;
	using AccessibilityPopupType = AccessibilityServerEnums::AccessibilityPopupType;
	using AccessibilityFlags = AccessibilityServerEnums::AccessibilityFlags;
	using AccessibilityAction = AccessibilityServerEnums::AccessibilityAction;
	using AccessibilityLiveMode = AccessibilityServerEnums::AccessibilityLiveMode;

	using CreateFunction = AccessibilityServer *(*)(Error &r_error);

	struct AccessibilityServerCreate {
		const char *name;
		CreateFunction create_function;
	};

	static AccessibilityServer *get_singleton() { return singleton; }

	// Driver registry.
	static int get_create_function_count();
	static const char *get_create_function_name(int p_index);
	static AccessibilityServer *create(int p_index, Error &r_error);

	// Start-up's choice of driver. The name is the command-line driver, else
	// the project setting "accessibility/general/accessibility_driver";
	// "dummy" when the display driver is "headless" or "embedded" or the
	// accessibility mode is "disabled". An empty name, "default" or a name
	// no entry has gives entry 0, silently.
	static int choose_driver_index(const String &p_cmdline_driver, const String &p_display_driver, const String &p_accessibility_mode);
	// Creates the chosen driver, and the "dummy" one when that fails.
	static AccessibilityServer *create_chosen(const String &p_cmdline_driver, const String &p_display_driver, const String &p_accessibility_mode);

	// Server and windows.
	virtual bool is_supported() const { return false; }
	virtual bool create_window_adapter(int p_window_id, void *p_handle) = 0;
	virtual void free_window_adapter(int p_window_id) = 0;
	virtual bool reserved_query() = 0;

	// Elements.
	virtual RID create_element(int p_window_id, AccessibilityRole p_role) = 0;
	virtual RID create_sub_element(const RID &p_parent_rid, AccessibilityRole p_role, int p_insert_pos = -1) = 0;
	virtual RID create_sub_text_edit_elements(const RID &p_parent_rid, const RID &p_shaped_text, float p_min_height, int p_insert_pos = -1, bool p_is_last_line = false) = 0;
	virtual bool has_element(const RID &p_id) const = 0;
	virtual void free_element(const RID &p_id) = 0;
	virtual void element_set_meta(const RID &p_id, const Variant &p_meta) = 0;
	virtual Variant element_get_meta(const RID &p_id) const = 0;
	virtual void _update_if_active(const Callable &p_callable) = 0;
	virtual RID get_window_root(int p_window_id) const = 0;
	virtual void update_set_focus(const RID &p_id) = 0;
	virtual void set_window_rect(int p_window_id, const Rect2 &p_rect_out, const Rect2 &p_rect_in) = 0;
	virtual void set_window_focused(int p_window_id, bool p_focused) = 0;
	virtual void set_window_activation_callbacks(int p_window_id, const Callable &p_activate_callable, const Callable &p_deactivate_callable) = 0;
	virtual void confirm_window_activation(int p_window_id) = 0;
	virtual void confirm_window_deactivation(int p_window_id) = 0;

	// Element properties and relations.
	virtual void update_set_role(const RID &p_id, AccessibilityRole p_role) = 0;
	virtual void update_set_name(const RID &p_id, const String &p_name) = 0;
	virtual void update_set_braille_label(const RID &p_id, const String &p_name) = 0;
	virtual void update_set_braille_role_description(const RID &p_id, const String &p_description) = 0;
	virtual void update_set_extra_info(const RID &p_id, const String &p_name_extra_info) = 0;
	virtual void update_set_description(const RID &p_id, const String &p_description) = 0;
	virtual void update_set_value(const RID &p_id, const String &p_value) = 0;
	virtual void update_set_tooltip(const RID &p_id, const String &p_tooltip) = 0;
	virtual void update_set_bounds(const RID &p_id, const Rect2 &p_rect) = 0;
	virtual void update_set_transform(const RID &p_id, const Transform2D &p_transform) = 0;
	virtual void update_add_child(const RID &p_id, const RID &p_child_id) = 0;
	virtual void update_add_related_controls(const RID &p_id, const RID &p_related_id) = 0;
	virtual void update_add_related_details(const RID &p_id, const RID &p_related_id) = 0;
	virtual void update_add_related_described_by(const RID &p_id, const RID &p_related_id) = 0;
	virtual void update_add_related_flow_to(const RID &p_id, const RID &p_related_id) = 0;
	virtual void update_add_related_labeled_by(const RID &p_id, const RID &p_related_id) = 0;
	virtual void update_add_related_radio_group(const RID &p_id, const RID &p_related_id) = 0;
	virtual void update_set_active_descendant(const RID &p_id, const RID &p_other_id) = 0;
	virtual void update_set_next_on_line(const RID &p_id, const RID &p_other_id) = 0;
	virtual void update_set_previous_on_line(const RID &p_id, const RID &p_other_id) = 0;
	virtual void update_set_member_of(const RID &p_id, const RID &p_group_id) = 0;
	virtual void update_set_in_page_link_target(const RID &p_id, const RID &p_other_id) = 0;
	virtual void update_set_error_message(const RID &p_id, const RID &p_other_id) = 0;
	virtual void update_set_live(const RID &p_id, AccessibilityLiveMode p_live) = 0;
	virtual void update_add_action(const RID &p_id, AccessibilityAction p_action, const Callable &p_callable) = 0;
	virtual void update_add_custom_action(const RID &p_id, int p_action_id, const String &p_action_description) = 0;
	virtual void update_set_table_row_count(const RID &p_id, int p_count) = 0;
	virtual void update_set_table_column_count(const RID &p_id, int p_count) = 0;
	virtual void update_set_table_row_index(const RID &p_id, int p_index) = 0;
	virtual void update_set_table_column_index(const RID &p_id, int p_index) = 0;
	virtual void update_set_table_cell_position(const RID &p_id, int p_row_index, int p_column_index) = 0;
	virtual void update_set_table_cell_span(const RID &p_id, int p_row_span, int p_column_span) = 0;
	virtual void update_set_list_item_count(const RID &p_id, int p_size) = 0;
	virtual void update_set_list_item_index(const RID &p_id, int p_index) = 0;
	virtual void update_set_list_item_level(const RID &p_id, int p_level) = 0;
	virtual void update_set_list_item_selected(const RID &p_id, bool p_selected) = 0;
	virtual void update_set_list_item_expanded(const RID &p_id, bool p_expanded) = 0;
	virtual void update_set_popup_type(const RID &p_id, AccessibilityPopupType p_popup) = 0;
	virtual void update_set_checked(const RID &p_id, bool p_checekd) = 0;
	virtual void update_set_num_value(const RID &p_id, double p_position) = 0;
	virtual void update_set_num_range(const RID &p_id, double p_min, double p_max) = 0;
	virtual void update_set_num_step(const RID &p_id, double p_step) = 0;
	virtual void update_set_num_jump(const RID &p_id, double p_jump) = 0;
	virtual void update_set_scroll_x(const RID &p_id, double p_position) = 0;
	virtual void update_set_scroll_x_range(const RID &p_id, double p_min, double p_max) = 0;
	virtual void update_set_scroll_y(const RID &p_id, double p_position) = 0;
	virtual void update_set_scroll_y_range(const RID &p_id, double p_min, double p_max) = 0;
	virtual void update_set_text_decorations(const RID &p_id, bool p_underline, bool p_strikethrough, bool p_overline, const Color &p_color = Color(0, 0, 0, 1)) = 0;
	virtual void update_set_text_align(const RID &p_id, HorizontalAlignment p_align) = 0;
	virtual void update_set_text_selection(const RID &p_id, const RID &p_text_start_id, int p_start_char, const RID &p_text_end_id, int p_end_char) = 0;
	virtual void update_set_flag(const RID &p_id, AccessibilityFlags p_flag, bool p_value) = 0;
	virtual void update_set_classname(const RID &p_id, const String &p_classname) = 0;
	virtual void update_set_placeholder(const RID &p_id, const String &p_placeholder) = 0;
	virtual void update_set_language(const RID &p_id, const String &p_language) = 0;
	virtual void update_set_text_orientation(const RID &p_id, bool p_vertical) = 0;
	virtual void update_set_list_orientation(const RID &p_id, bool p_vertical) = 0;
	virtual void update_set_shortcut(const RID &p_id, const String &p_shortcut) = 0;
	virtual void update_set_url(const RID &p_id, const String &p_url) = 0;
	virtual void update_set_role_description(const RID &p_id, const String &p_description) = 0;
	virtual void update_set_state_description(const RID &p_id, const String &p_description) = 0;
	virtual void update_set_color_value(const RID &p_id, const Color &p_color) = 0;
	virtual void update_set_background_color(const RID &p_id, const Color &p_color) = 0;
	virtual void update_set_foreground_color(const RID &p_id, const Color &p_color) = 0;

	// Reserved for drivers; nothing calls them.
	virtual bool reserved_query_a() = 0;
	virtual int reserved_query_b() = 0;
	virtual void *reserved_query_c() = 0;
	virtual bool reserved_query_d() = 0;

	AccessibilityServer();
	~AccessibilityServer() override;
};

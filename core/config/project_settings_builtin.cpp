// The core built-in settings the store defines when it is constructed: one
// row per setting, in definition order, with default, flags and editor hint.

#include "core/config/project_settings.h"

#include "core/io/compression.h"
#include "core/math/vector2i.h"

namespace {

enum RowFlags : uint8_t {
	ROW_NONE = 0,
	ROW_RESTART = 1 << 0, // R: restart if changed.
	ROW_BASIC = 1 << 1, // B: basic.
	ROW_INTERNAL = 1 << 2, // I: internal.
	ROW_HINT = 1 << 3, // Attach the hint below as custom property information.
	ROW_INFO_ONLY = 1 << 4, // Defined elsewhere: property information only.
};

// The default is given as text and turned into a value of the row's type.
struct BuiltinSetting {
	const char *key;
	Variant::Type type;
	const char *default_text;
	uint8_t flags;
	PropertyHint hint;
	const char *hint_string;
	// The declared property type when it differs from the value's.
	Variant::Type info_type;
};

constexpr Variant::Type SAME = Variant::NIL;

#define CRASH_REPORT_ADDRESS "https://github.com/kelvo-engine/kelvo/issues"

// clang-format off
const BuiltinSetting BUILTIN_BEFORE_INPUT[] = {
	// Application.
	{ "application/config/name", Variant::STRING, "", ROW_BASIC, PROPERTY_HINT_NONE, "", SAME },
	{ "application/config/name_localized", Variant::DICTIONARY, "", ROW_HINT, PROPERTY_HINT_LOCALIZABLE_STRING, "", SAME },
	{ "application/config/description", Variant::STRING, "", ROW_BASIC | ROW_HINT, PROPERTY_HINT_MULTILINE_TEXT, "", SAME },
	{ "application/config/version", Variant::STRING, "", ROW_BASIC, PROPERTY_HINT_NONE, "", SAME },
	{ "application/config/tags", Variant::PACKED_STRING_ARRAY, "", ROW_INTERNAL | ROW_HINT, PROPERTY_HINT_NONE, "", Variant::STRING },
	{ "application/run/main_scene", Variant::STRING, "", ROW_BASIC | ROW_HINT, PROPERTY_HINT_FILE, "*.tscn,*.scn,*.res", SAME },
	{ "application/run/disable_stdout", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "application/run/disable_stderr", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "application/run/print_header", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "application/run/enable_alt_space_menu", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "application/run/use_game_mode", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "application/config/use_hidden_project_data_directory", Variant::BOOL, "true", ROW_RESTART, PROPERTY_HINT_NONE, "", SAME },
	{ "application/config/use_custom_user_dir", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "application/config/custom_user_dir_name", Variant::STRING, "", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "application/config/project_settings_override", Variant::STRING, "", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "application/config/disable_project_settings_override", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "application/run/main_loop_type", Variant::STRING, "SceneTree", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "application/config/auto_accept_quit", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "application/config/quit_on_go_back", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	// Accessibility.
	{ "accessibility/general/accessibility_support", Variant::INT, "0", ROW_BASIC | ROW_HINT, PROPERTY_HINT_ENUM, "Auto (When Screen Reader is Running),Always Active,Disabled", SAME },
	{ "accessibility/general/updates_per_second", Variant::INT, "60", ROW_BASIC | ROW_HINT, PROPERTY_HINT_RANGE, "1,100,1", SAME },
	{ "accessibility/general/accessibility_driver", Variant::STRING, "accesskit", ROW_HINT, PROPERTY_HINT_ENUM, "accesskit,dummy", SAME },
	// Window size, HDR, energy saving.
	{ "display/window/size/viewport_width", Variant::INT, "1152", ROW_BASIC | ROW_HINT, PROPERTY_HINT_RANGE, "1,7680,1,or_greater", SAME },
	{ "display/window/size/viewport_height", Variant::INT, "648", ROW_BASIC | ROW_HINT, PROPERTY_HINT_RANGE, "1,4320,1,or_greater", SAME },
	{ "display/window/size/mode", Variant::INT, "0", ROW_BASIC | ROW_HINT, PROPERTY_HINT_ENUM, "Windowed,Minimized,Maximized,Fullscreen,Exclusive Fullscreen", SAME },
	{ "display/window/size/initial_position_type", Variant::INT, "1", ROW_BASIC | ROW_HINT, PROPERTY_HINT_ENUM, "Absolute:0,Center of Primary Screen:1,Center of Other Screen:3,Center of Screen With Mouse Pointer:4,Center of Screen With Keyboard Focus:5", SAME },
	{ "display/window/size/initial_position", Variant::VECTOR2I, "", ROW_BASIC | ROW_HINT, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/size/initial_screen", Variant::INT, "0", ROW_BASIC | ROW_HINT, PROPERTY_HINT_RANGE, "0,64,1,or_greater", SAME },
	{ "display/window/size/resizable", Variant::BOOL, "true", ROW_BASIC, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/size/borderless", Variant::BOOL, "false", ROW_BASIC, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/size/always_on_top", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/size/transparent", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/size/extend_to_title", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/size/no_focus", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/size/sharp_corners", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/size/minimize_disabled", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/size/maximize_disabled", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/size/enable_toggle_fullscreen_shortcut", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/size/window_width_override", Variant::INT, "0", ROW_HINT, PROPERTY_HINT_RANGE, "0,7680,1,or_greater", SAME },
	{ "display/window/size/window_height_override", Variant::INT, "0", ROW_HINT, PROPERTY_HINT_RANGE, "0,4320,1,or_greater", SAME },
	{ "display/window/hdr/request_hdr_output", Variant::BOOL, "false", ROW_BASIC, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/energy_saving/keep_screen_on", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	// Animation.
	{ "animation/warnings/check_invalid_skeleton_modifier_node_paths", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "animation/warnings/check_invalid_track_paths", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "animation/warnings/check_angle_interpolation_type_conflicting", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "animation/compatibility/default_parent_skeleton_in_mesh_instance_3d", Variant::BOOL, "false", ROW_RESTART, PROPERTY_HINT_NONE, "", SAME },
	// Audio.
	{ "audio/buses/default_bus_layout", Variant::STRING, "res://default_bus_layout.tres", ROW_BASIC | ROW_HINT, PROPERTY_HINT_FILE, "*.tres", SAME },
	{ "audio/buses/gui_theme_bus", Variant::STRING_NAME, "Master", ROW_BASIC | ROW_HINT, PROPERTY_HINT_AUDIO_BUS, "", SAME },
	{ "audio/general/default_playback_type", Variant::INT, "0", ROW_HINT, PROPERTY_HINT_ENUM, "Stream,Sample", SAME },
	{ "audio/general/default_playback_type.web", Variant::INT, "1", ROW_HINT, PROPERTY_HINT_ENUM, "Stream,Sample", SAME },
	{ "audio/general/text_to_speech", Variant::BOOL, "false", ROW_RESTART, PROPERTY_HINT_NONE, "", SAME },
	{ "audio/general/2d_panning_strength", Variant::FLOAT, "0.5", ROW_RESTART | ROW_HINT, PROPERTY_HINT_RANGE, "0,2,0.01", SAME },
	{ "audio/general/3d_panning_strength", Variant::FLOAT, "0.5", ROW_RESTART | ROW_HINT, PROPERTY_HINT_RANGE, "0,2,0.01", SAME },
	{ "audio/general/ios/session_category", Variant::INT, "0", ROW_HINT, PROPERTY_HINT_ENUM, "Ambient,Multi Route,Play and Record,Playback,Record,Solo Ambient", SAME },
	{ "audio/general/ios/mix_with_others", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
};

const BuiltinSetting BUILTIN_AFTER_INPUT[] = {
	// Display, threads and stretch.
	{ "display/window/handheld/orientation", Variant::NIL, "", ROW_INFO_ONLY, PROPERTY_HINT_ENUM, "Landscape,Portrait,Reverse Landscape,Reverse Portrait,Sensor Landscape,Sensor Portrait,Sensor", Variant::INT },
	{ "display/window/subwindows/embed_subwindows", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/vsync/vsync_mode", Variant::NIL, "", ROW_INFO_ONLY, PROPERTY_HINT_ENUM, "Disabled,Enabled,Adaptive,Mailbox", Variant::INT },
	{ "display/window/frame_pacing/android/enable_frame_pacing", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/frame_pacing/android/swappy_mode", Variant::INT, "2", ROW_HINT, PROPERTY_HINT_ENUM, "pipeline_forced_on,auto_fps_pipeline_forced_on,auto_fps_auto_pipeline", SAME },
	{ "rendering/driver/threads/thread_model", Variant::NIL, "", ROW_INFO_ONLY, PROPERTY_HINT_ENUM, "Unsafe (deprecated),Safe,Separate", Variant::INT },
	{ "physics/2d/run_on_separate_thread", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "physics/3d/run_on_separate_thread", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "display/window/stretch/mode", Variant::STRING, "disabled", ROW_BASIC | ROW_HINT, PROPERTY_HINT_ENUM, "disabled,canvas_items,viewport", SAME },
	{ "display/window/stretch/aspect", Variant::STRING, "keep", ROW_BASIC | ROW_HINT, PROPERTY_HINT_ENUM, "ignore,keep,keep_width,keep_height,expand", SAME },
	{ "display/window/stretch/scale", Variant::FLOAT, "1.0", ROW_BASIC | ROW_HINT, PROPERTY_HINT_RANGE, "0.5,8.0,0.01", SAME },
	{ "display/window/stretch/scale_mode", Variant::STRING, "fractional", ROW_BASIC | ROW_HINT, PROPERTY_HINT_ENUM, "fractional,integer", SAME },
	// Debug, compression, occlusion culling. The compression defaults are
	// filled from the compression service's current values.
	{ "debug/settings/profiler/max_functions", Variant::INT, "16384", ROW_HINT, PROPERTY_HINT_RANGE, "128,65535,1", SAME },
	{ "debug/settings/profiler/max_timestamp_query_elements", Variant::INT, "256", ROW_RESTART | ROW_HINT, PROPERTY_HINT_RANGE, "256,65535,1", SAME },
	{ "compression/formats/zstd/long_distance_matching", Variant::BOOL, nullptr, ROW_HINT, PROPERTY_HINT_NONE, "", SAME },
	{ "compression/formats/zstd/compression_level", Variant::INT, nullptr, ROW_HINT, PROPERTY_HINT_RANGE, "1,22,1", SAME },
	{ "compression/formats/zstd/window_log_size", Variant::INT, nullptr, ROW_HINT, PROPERTY_HINT_RANGE, "10,30,1", SAME },
	{ "compression/formats/zlib/compression_level", Variant::INT, nullptr, ROW_HINT, PROPERTY_HINT_RANGE, "-1,9,1", SAME },
	{ "compression/formats/gzip/compression_level", Variant::INT, nullptr, ROW_HINT, PROPERTY_HINT_RANGE, "-1,9,1", SAME },
	{ "debug/settings/crash_handler/message", Variant::STRING, "Please include this when reporting the bug to the project developer.", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "debug/settings/crash_handler/message.editor", Variant::STRING, "Please include this when reporting the bug on: " CRASH_REPORT_ADDRESS, ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "rendering/occlusion_culling/bvh_build_quality", Variant::INT, "2", ROW_RESTART | ROW_HINT, PROPERTY_HINT_ENUM, "Low,Medium,High", SAME },
	{ "rendering/occlusion_culling/jitter_projection", Variant::BOOL, "true", ROW_RESTART, PROPERTY_HINT_NONE, "", SAME },
	// Internationalization rendering, GUI, canvas textures, import, input devices.
	{ "internationalization/rendering/force_right_to_left_layout_direction", Variant::BOOL, "false", ROW_RESTART, PROPERTY_HINT_NONE, "", SAME },
	{ "internationalization/rendering/root_node_layout_direction", Variant::INT, "0", ROW_BASIC | ROW_HINT, PROPERTY_HINT_ENUM, "Based on Application Locale,Left-to-Right,Right-to-Left,Based on System Locale", SAME },
	{ "internationalization/rendering/root_node_auto_translate", Variant::BOOL, "true", ROW_BASIC, PROPERTY_HINT_NONE, "", SAME },
	{ "gui/timers/incremental_search_max_interval_msec", Variant::INT, "2000", ROW_HINT, PROPERTY_HINT_RANGE, "0,10000,1,or_greater", SAME },
	{ "gui/timers/tooltip_delay_sec", Variant::FLOAT, "0.5", ROW_HINT, PROPERTY_HINT_RANGE, "0,5,0.01,or_greater", SAME },
	{ "gui/common/drag_threshold", Variant::INT, "10", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "gui/common/snap_controls_to_pixels", Variant::BOOL, "true", ROW_BASIC, PROPERTY_HINT_NONE, "", SAME },
	{ "gui/common/show_focus_state_on_pointer_event", Variant::INT, "1", ROW_HINT, PROPERTY_HINT_ENUM, "Never,Text Input Controls,Always", SAME },
	{ "gui/fonts/dynamic_fonts/use_oversampling", Variant::BOOL, "true", ROW_BASIC, PROPERTY_HINT_NONE, "", SAME },
	{ "gui/common/auto_focus_strategy", Variant::INT, "0", ROW_HINT, PROPERTY_HINT_ENUM, "Legacy,Balloon", SAME },
	{ "rendering/textures/canvas_textures/default_texture_filter", Variant::INT, "1", ROW_BASIC | ROW_HINT, PROPERTY_HINT_ENUM, "Nearest,Linear,Linear Mipmap,Nearest Mipmap", SAME },
	{ "rendering/textures/canvas_textures/default_texture_repeat", Variant::INT, "0", ROW_BASIC | ROW_HINT, PROPERTY_HINT_ENUM, "Disable,Enable,Mirror", SAME },
	{ "collada/use_ambient", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "input_devices/pointing/android/enable_long_press_as_right_click", Variant::BOOL, "false", ROW_BASIC, PROPERTY_HINT_NONE, "", SAME },
	{ "input_devices/pointing/android/enable_pan_and_scale_gestures", Variant::BOOL, "false", ROW_BASIC, PROPERTY_HINT_NONE, "", SAME },
	{ "input_devices/pointing/android/rotary_input_scroll_axis", Variant::INT, "1", ROW_BASIC | ROW_HINT, PROPERTY_HINT_ENUM, "Horizontal,Vertical", SAME },
	{ "input_devices/pointing/android/override_volume_buttons", Variant::BOOL, "false", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "input_devices/pointing/android/disable_scroll_deadzone", Variant::BOOL, "false", ROW_BASIC, PROPERTY_HINT_NONE, "", SAME },
	// Internal lists and navigation.
	{ "application/config/features", Variant::PACKED_STRING_ARRAY, "", ROW_INTERNAL, PROPERTY_HINT_NONE, "", SAME },
	{ "internationalization/locale/translation_remaps", Variant::PACKED_STRING_ARRAY, "", ROW_INTERNAL, PROPERTY_HINT_NONE, "", SAME },
	{ "internationalization/locale/translations", Variant::PACKED_STRING_ARRAY, "", ROW_INTERNAL, PROPERTY_HINT_NONE, "", SAME },
	{ "internationalization/locale/translations_pot_files", Variant::PACKED_STRING_ARRAY, "", ROW_INTERNAL, PROPERTY_HINT_NONE, "", SAME },
	{ "internationalization/locale/translation_add_builtin_strings_to_pot", Variant::BOOL, "false", ROW_INTERNAL, PROPERTY_HINT_NONE, "", SAME },
	{ "internationalization/locale/translation_add_project_title_to_translation_template", Variant::BOOL, "false", ROW_INTERNAL, PROPERTY_HINT_NONE, "", SAME },
	{ "navigation/world/map_use_async_iterations", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "navigation/world/region_use_async_iterations", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "navigation/avoidance/thread_model/avoidance_use_multiple_threads", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "navigation/avoidance/thread_model/avoidance_use_high_priority_threads", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "navigation/pathfinding/max_threads", Variant::INT, "4", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "navigation/baking/use_crash_prevention_checks", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "navigation/baking/thread_model/baking_use_multiple_threads", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "navigation/baking/thread_model/baking_use_high_priority_threads", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "navigation/2d/warnings/navmesh_edge_merge_errors", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "navigation/2d/warnings/navmesh_cell_size_mismatch", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "navigation/3d/warnings/navmesh_edge_merge_errors", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
	{ "navigation/3d/warnings/navmesh_cell_size_mismatch", Variant::BOOL, "true", ROW_NONE, PROPERTY_HINT_NONE, "", SAME },
};
// clang-format on

// The compression rows take the compression service's current values.
Variant compression_default(const String &p_key) {
	if (p_key == "compression/formats/zstd/long_distance_matching") {
		return Compression::zstd_long_distance_matching;
	}
	if (p_key == "compression/formats/zstd/compression_level") {
		return Compression::zstd_compression_level;
	}
	if (p_key == "compression/formats/zstd/window_log_size") {
		return Compression::zstd_window_log_size;
	}
	if (p_key == "compression/formats/zlib/compression_level") {
		return Compression::zlib_compression_level;
	}
	return Compression::gzip_compression_level;
}

Variant row_default(const BuiltinSetting &p_row) {
	if (p_row.default_text == nullptr) {
		return compression_default(p_row.key);
	}
	const String text = p_row.default_text;
	switch (p_row.type) {
		case Variant::BOOL:
			return text == "true";
		case Variant::INT:
			return text.to_int();
		case Variant::FLOAT:
			return text.to_float();
		case Variant::STRING:
			return text;
		case Variant::STRING_NAME:
			return StringName(text);
		case Variant::DICTIONARY:
			return Dictionary();
		case Variant::PACKED_STRING_ARRAY:
			return PackedStringArray();
		case Variant::VECTOR2I:
			return Vector2i();
		default:
			return Variant();
	}
}

} // namespace

int ProjectSettings::builtin_setting_count() {
	int count = 0;
	for (const BuiltinSetting &row : BUILTIN_BEFORE_INPUT) {
		count += (row.flags & ROW_INFO_ONLY) ? 0 : 1;
	}
	for (const BuiltinSetting &row : BUILTIN_AFTER_INPUT) {
		count += (row.flags & ROW_INFO_ONLY) ? 0 : 1;
	}
	return count;
}

void ProjectSettings::_define_builtin_settings() {
	const auto define_rows = [this](const BuiltinSetting *p_rows, size_t p_count) {
		for (size_t i = 0; i < p_count; i++) {
			const BuiltinSetting &row = p_rows[i];
			const Variant::Type info_type = row.info_type == SAME ? row.type : row.info_type;
			const PropertyInfo info(info_type, row.key, row.hint, row.hint_string);
			if (row.flags & ROW_INFO_ONLY) {
				// Defined by another subsystem; only its editor information here.
				custom_property_info[StringName(row.key)] = info;
				continue;
			}
			define_setting(row.key, row_default(row), row.flags & ROW_RESTART, row.flags & ROW_BASIC, row.flags & ROW_INTERNAL);
			if (row.flags & ROW_HINT) {
				set_custom_property_info(info);
			}
		}
	};
	define_rows(BUILTIN_BEFORE_INPUT, std::size(BUILTIN_BEFORE_INPUT));
	// The built-in input actions come here once an input map exists.
	define_rows(BUILTIN_AFTER_INPUT, std::size(BUILTIN_AFTER_INPUT));
	add_hidden_prefix("input/");
}

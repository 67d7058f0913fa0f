#include "core/os/os.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/math/rect2.h"
#include "core/os/memory.h"
#include "core/os/midi_driver.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <cstdio>
#include <thread>

// The frame loop's target time in microseconds; only the main thread's frame
// loop touches it.
static uint64_t os_frame_pacing_target_usec = 0;

OS *OS::singleton = nullptr;

OS::OS() {
	singleton = this;
	_logger = memnew(CompositeLogger({ memnew(StdLogger) }));
}

OS::~OS() {
	if (_logger) {
		memdelete(_logger);
		_logger = nullptr;
	}
	os_frame_pacing_target_usec = 0;
	singleton = nullptr;
}

void OS::_logv(bool p_err, const char *p_format, va_list p_list) {
	if (!(p_err ? _stderr_enabled : _stdout_enabled) || !_logger) {
		return;
	}
	_logger->logv(p_format, p_list, p_err);
}

#define _KV_OS_LOG(m_err)            \
	va_list args;                    \
	va_start(args, p_format);        \
	_logv(m_err, p_format, args);    \
	va_end(args)

void OS::print(const char *p_format, ...) {
	_KV_OS_LOG(false);
}

void OS::print_rich(const char *p_format, ...) {
	_KV_OS_LOG(false);
}

void OS::printerr(const char *p_format, ...) {
	_KV_OS_LOG(true);
}

#undef _KV_OS_LOG

void OS::add_logger(Logger *p_logger) {
	if (_logger) {
		_logger->add_logger(p_logger);
	} else {
		_logger = memnew(CompositeLogger({ p_logger }));
	}
}

void OS::set_logger(CompositeLogger *p_logger) {
	if (_logger) {
		memdelete(_logger);
	}
	_logger = p_logger;
}

void OS::set_cmdline(const char *p_execpath, const List<String> &p_args, const List<String> &p_user_args) {
	_execpath = String::from_utf8(p_execpath);
	_cmdline = p_args;
	_user_args = p_user_args;
}

Vector<String> OS::get_connected_midi_inputs() {
	if (MIDIDriver::get_singleton()) {
		return MIDIDriver::get_singleton()->get_connected_inputs();
	}
	Vector<String> list;
	ERR_FAIL_V_MSG(list, "MIDI input isn't supported on " + get_name() + ".");
}

void OS::open_midi_inputs() {
	if (MIDIDriver::get_singleton()) {
		MIDIDriver::get_singleton()->open();
	} else {
		ERR_PRINT("MIDI input isn't supported on " + get_name() + ".");
	}
}

void OS::close_midi_inputs() {
	if (MIDIDriver::get_singleton()) {
		MIDIDriver::get_singleton()->close();
	} else {
		ERR_PRINT("MIDI input isn't supported on " + get_name() + ".");
	}
}

Rect2 OS::fit_boot_image_rect(const Vector2 &p_window_size, const Vector2 &p_image_size) const {
	const float w = p_window_size.x;
	const float h = p_window_size.y;
	if (w > h) {
		// Scaled to the window's height.
		const float c = p_image_size.x * h / p_image_size.y;
		return Rect2((w - c) / 2, 0, c, h);
	}
	// Scaled to the window's width.
	const float c = p_image_size.y * w / p_image_size.x;
	return Rect2(0, (h - c) / 2, w, c);
}

void OS::alert(const String &p_alert, const String &p_title) {
	fprintf(stderr, "%s: %s\n", p_title.utf8().get_data(), p_alert.utf8().get_data());
}

Error OS::create_instance(const List<String> &p_arguments, ProcessID *r_child_id) {
	return create_process(get_executable_path(), p_arguments, r_child_id, false);
}

Error OS::open_with_program(const String &p_program_path, const List<String> &p_paths) {
	return create_process(p_program_path, p_paths, nullptr, false);
}

Error OS::shell_show_in_file_manager(String p_path, bool p_open_folder) {
	if (p_path.begins_with("file://")) {
		p_path = p_path.substr(7);
	}
	if (!DirAccess::dir_exists_absolute(p_path)) {
		p_path = p_path.get_base_dir();
	}
	return shell_open("file://" + p_path);
}

uint64_t OS::_get_pacing_delay_usec(bool p_can_draw) const {
	uint64_t delay = (p_can_draw && !is_in_low_processor_usage_mode()) ? 0 : (uint64_t)get_low_processor_usage_mode_sleep_usec();
	const Engine *engine = Engine::get_singleton();
	const int max_fps = engine ? engine->get_max_fps() : 0;
	if (max_fps >= 1) {
		const uint64_t frame_usec = 1000000 / (uint64_t)max_fps;
		delay = delay > frame_usec ? delay : frame_usec;
	}
	return delay;
}

void OS::add_frame_delay(bool p_can_draw) {
	const Engine *engine = Engine::get_singleton();
	const uint32_t frame_delay = engine ? engine->get_frame_delay() : 0;
	if (frame_delay) {
		delay_usec(frame_delay * 1000);
	}

	const uint64_t delay = _get_pacing_delay_usec(p_can_draw);
	if (delay == 0) {
		return;
	}

	// Sleep until the target, then keep the target within one delay of now so
	// a long frame neither piles up debt nor lets the next frames run early.
	uint64_t &target = os_frame_pacing_target_usec;
	target += delay;
	uint64_t now = get_ticks_usec();
	if (target > now) {
		delay_usec((uint32_t)(target - now));
	}
	now = get_ticks_usec();
	const uint64_t lowest = now > delay ? now - delay : 0;
	if (target < lowest) {
		target = lowest;
	} else if (target > now + delay) {
		target = now + delay;
	}
}

uint64_t OS::get_frame_delay(bool p_can_draw) const {
	const Engine *engine = Engine::get_singleton();
	const uint64_t frame_delay = engine ? engine->get_frame_delay() : 0;
	return _get_pacing_delay_usec(p_can_draw) + frame_delay * 1000;
}

Vector<String> OS::get_preferred_locales() const {
	Vector<String> locales;
	locales.push_back(get_locale());
	return locales;
}

int OS::get_processor_count() const {
	return (int)std::thread::hardware_concurrency();
}

String OS::get_platform_string(int p_id) const {
	switch (p_id) {
		case 0:
			return "Open in File Manager";
		case 1:
			return "Show in File Manager";
		default:
			break;
	}
	char text[64];
	snprintf(text, sizeof(text), "Couldn't find a string for platform string: %d.", p_id);
	ERR_PRINT(text);
	return String();
}

bool OS::has_feature(const String &p_feature) {
	if (p_feature == get_identifier()) {
		return true;
	}
	if (p_feature == "movie") {
		return _writing_movie;
	}
	// The fixed tags of this release runtime.
	static const char *fixed_tags[] = { "template", "template_release", "release", "single", "64", "universal", "x86_64", "x86", "threads" };
	for (const char *tag : fixed_tags) {
		if (p_feature == tag) {
			return true;
		}
	}
	if (p_feature == "nothreads") {
		return false;
	}
	if (check_internal_feature_support(p_feature)) {
		return true;
	}
	if (_has_server_feature_callback && _has_server_feature_callback(p_feature)) {
		return true;
	}
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings && settings->has_custom_feature(p_feature);
}

String OS::get_safe_dir_name(const String &p_dir_name, bool p_allow_paths) {
	Vector<String> invalid_chars = String(": * ? \" < > |").split(" ");
	String safe_dir_name;
	if (p_allow_paths) {
		invalid_chars.push_back("..");
		safe_dir_name = p_dir_name.replace("\\", "/").replace("//", "/").strip_edges();
	} else {
		invalid_chars.push_back("/");
		invalid_chars.push_back("\\");
		safe_dir_name = p_dir_name.strip_edges();
		if (safe_dir_name == ".") {
			safe_dir_name = "dot";
		} else if (safe_dir_name == "..") {
			safe_dir_name = "twodots";
		}
	}
	for (const String &invalid : invalid_chars) {
		safe_dir_name = safe_dir_name.replace(invalid, "-");
	}
	return safe_dir_name.rstrip(".");
}

Dictionary OS::execute_with_pipe(const String &p_path, const List<String> &p_arguments, bool p_blocking) {
	return Dictionary();
}

Dictionary OS::get_memory_info() const {
	Dictionary info;
	info[String("physical")] = -1;
	info[String("free")] = -1;
	info[String("available")] = -1;
	info[String("stack")] = -1;
	return info;
}

String OS::get_user_data_dir() const {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	const String app = settings ? get_safe_dir_name(settings->get_setting("application/config/name", String())) : String();
	if (app.is_empty()) {
		return get_user_data_dir_for(get_engine_dir_name().path_join("app_userdata").path_join("[unnamed project]"));
	}
	if (bool(settings->get_setting("application/config/use_custom_user_dir", false))) {
		String custom = get_safe_dir_name(settings->get_setting("application/config/custom_user_dir_name", String()), true);
		if (custom.is_empty()) {
			custom = app;
		}
		return get_user_data_dir_for(custom);
	}
	return get_user_data_dir_for(get_engine_dir_name().path_join("app_userdata").path_join(app));
}

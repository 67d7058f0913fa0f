#pragma once

// The OS base class that every platform completes. One object per process,
// created by the platform's entry code and reachable as the OS singleton. The
// base owns what every platform shares: the command line, the logger through
// which all printing goes with the output switches, low-processor mode and
// frame pacing, the feature-tag test and the per-user data directory; it gives
// neutral defaults for the host queries. Operations without a sensible
// default are pure virtual and supplied by the platform class.

#include "core/io/logger.h"
#include "core/reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"

class Dictionary;
class MainLoop;
struct Rect2;
struct Vector2;

class OS {
	static OS *singleton;

	bool _verbose_stdout = false;
	bool _stdout_enabled = true;
	bool _stderr_enabled = true;
	CompositeLogger *_logger = nullptr;

	String _execpath;
	List<String> _cmdline;
	List<String> _user_args;
	bool _low_processor_usage_mode = false;
	int _low_processor_usage_mode_sleep_usec = 10000;
	bool _writing_movie = false;
	bool (*_has_server_feature_callback)(const String &p_feature) = nullptr;

	void _logv(bool p_err, const char *p_format, va_list p_list) _KV_PRINTF_FORMAT(3, 0);

	// The delay of one frame in microseconds, without the engine's fixed
	// frame delay.
	uint64_t _get_pacing_delay_usec(bool p_can_draw) const;

public:
	typedef int64_t ProcessID;

	enum StdHandleType {
		STD_HANDLE_INVALID,
		STD_HANDLE_CONSOLE,
		STD_HANDLE_FILE,
		STD_HANDLE_PIPE,
		STD_HANDLE_UNKNOWN,
	};

	struct DateTime {
		int64_t year = 0;
		int month = 0; // 1 to 12.
		int day = 0;
		int weekday = 0; // 0 is Sunday.
		int hour = 0;
		int minute = 0;
		int second = 0;
		bool dst = false;
	};

	struct TimeZoneInfo {
		int bias = 0; // Minutes east of UTC.
		String name;
	};

	// What open_dynamic_library reports besides the handle, when asked.
	struct LibraryOpenData {
		String *resolved_path = nullptr; // Receives the path actually opened.
	};

	static OS *get_singleton() { return singleton; }

	// Printing and output switches --------------------------------------------

	void print(const char *p_format, ...) _KV_PRINTF_FORMAT(2, 3);
	void print_rich(const char *p_format, ...) _KV_PRINTF_FORMAT(2, 3);
	void printerr(const char *p_format, ...) _KV_PRINTF_FORMAT(2, 3);

	// Appends a logger (owned from then on) to the composite logger.
	void add_logger(Logger *p_logger);
	// Replaces the composite logger, deleting the old one and its loggers.
	void set_logger(CompositeLogger *p_logger);
	CompositeLogger *get_logger() const { return _logger; }

	bool is_stdout_verbose() const { return _verbose_stdout; }
	void set_verbose_stdout(bool p_enabled) { _verbose_stdout = p_enabled; }
	bool is_stdout_enabled() const { return _stdout_enabled; }
	void set_stdout_enabled(bool p_enabled) { _stdout_enabled = p_enabled; }
	bool is_stderr_enabled() const { return _stderr_enabled; }
	void set_stderr_enabled(bool p_enabled) { _stderr_enabled = p_enabled; }

	// Life cycle ----------------------------------------------------------------

	virtual void initialize() = 0;
	virtual void initialize_joypads() = 0;
	virtual void set_main_loop(MainLoop *p_main_loop) = 0;
	virtual void delete_main_loop() = 0;
	virtual void finalize() = 0;
	// Core start-up of the platform: installs the file and directory kinds.
	virtual void initialize_core() {}
	virtual void finalize_core() = 0;

	// Stores the executable path (UTF-8) and copies both argument lists.
	virtual void set_cmdline(const char *p_execpath, const List<String> &p_args, const List<String> &p_user_args);

	// The platform's own feature tags.
	virtual bool check_internal_feature_support(const String &p_feature) = 0;
	virtual Vector<String> get_video_adapter_driver_info() const = 0;

	// Standard streams ------------------------------------------------------------

	virtual String read_string_from_stdin(int64_t p_buffer_size) = 0;
	virtual Vector<uint8_t> read_buffer_from_stdin(int64_t p_buffer_size) = 0;
	virtual StdHandleType get_stdin_type() const { return STD_HANDLE_UNKNOWN; }
	virtual StdHandleType get_stdout_type() const { return STD_HANDLE_UNKNOWN; }
	virtual StdHandleType get_stderr_type() const { return STD_HANDLE_UNKNOWN; }

	virtual Error get_entropy(uint8_t *r_buffer, int p_bytes) = 0;
	virtual String get_system_ca_certificates() { return String(); }

	// MIDI input through the MIDI driver; without a driver each reports an error.
	virtual Vector<String> get_connected_midi_inputs();
	virtual void open_midi_inputs();
	virtual void close_midi_inputs();

	// The rectangle of a boot image scaled to fit the window, centred.
	virtual Rect2 fit_boot_image_rect(const Vector2 &p_window_size, const Vector2 &p_image_size) const;

	// Writes "title: text" to standard error.
	virtual void alert(const String &p_alert, const String &p_title = "ALERT!");

	// Dynamic libraries -------------------------------------------------------------

	virtual Error open_dynamic_library(const String &p_path, void *&r_library_handle, void *p_data = nullptr) { return ERR_UNAVAILABLE; }
	virtual Error close_dynamic_library(void *p_library_handle) { return ERR_UNAVAILABLE; }
	virtual Error get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name, void *&r_symbol_handle, bool p_optional = false) { return ERR_UNAVAILABLE; }

	// Low-processor mode: frames are drawn only when something changed and
	// frame pacing sleeps.
	virtual void set_low_processor_usage_mode(bool p_enabled) { _low_processor_usage_mode = p_enabled; }
	virtual bool is_in_low_processor_usage_mode() const { return _low_processor_usage_mode; }
	virtual void set_low_processor_usage_mode_sleep_usec(int p_usec) { _low_processor_usage_mode_sleep_usec = p_usec; }
	virtual int get_low_processor_usage_mode_sleep_usec() const { return _low_processor_usage_mode_sleep_usec; }

	// System fonts ---------------------------------------------------------------------

	virtual Vector<String> get_system_fonts() const { return Vector<String>(); }
	virtual String get_system_font_path(const String &p_font_name, int p_weight = 400, int p_stretch = 100, bool p_italic = false) const { return String(); }
	virtual Vector<String> get_system_font_path_for_text(const String &p_font_name, const String &p_text, const String &p_locale = String(), const String &p_script = String(), int p_weight = 400, int p_stretch = 100, bool p_italic = false) const { return Vector<String>(); }

	// Processes ------------------------------------------------------------------------

	virtual String get_executable_path() const { return _execpath; }
	// Runs a program and waits for it; returns its exit code.
	virtual int execute(const String &p_path, const List<String> &p_arguments, String *r_pipe = nullptr, bool p_read_stderr = false, bool p_open_console = false) = 0;
	// Starts a process with pipes to its standard streams; platforms without
	// pipes answer an empty Dictionary.
	virtual Dictionary execute_with_pipe(const String &p_path, const List<String> &p_arguments, bool p_blocking = true);
	virtual Error create_process(const String &p_path, const List<String> &p_arguments, ProcessID *r_child_id = nullptr, bool p_open_console = false) = 0;
	// Starts another instance of this program.
	virtual Error create_instance(const List<String> &p_arguments, ProcessID *r_child_id = nullptr);
	virtual Error open_with_program(const String &p_program_path, const List<String> &p_paths);
	virtual Error kill(const ProcessID &p_pid) = 0;
	virtual int get_process_id() const { return -1; }
	virtual bool is_process_running(const ProcessID &p_pid) const = 0;
	virtual int get_process_exit_code(const ProcessID &p_pid) const = 0;

	virtual Error shell_open(const String &p_uri) { return ERR_UNAVAILABLE; }
	// Opens the directory of a path (the path itself when it is a directory)
	// through shell_open.
	virtual Error shell_show_in_file_manager(String p_path, bool p_open_folder = true);
	virtual Error set_cwd(const String &p_cwd) { return ERR_CANT_OPEN; }
	virtual String get_cwd() const { return "."; }

	// Environment -------------------------------------------------------------------------

	virtual bool has_environment(const String &p_var) const = 0;
	virtual String get_environment(const String &p_var) const = 0;
	virtual void set_environment(const String &p_var, const String &p_value) const = 0;
	virtual void unset_environment(const String &p_var) const = 0;
	virtual void load_shell_environment() const {}

	// Identity and command line ---------------------------------------------------------

	virtual String get_name() const = 0;
	// get_name in lower case; also a feature tag.
	virtual String get_identifier() const { return get_name().to_lower(); }
	virtual String get_distribution_name() const = 0;
	virtual String get_version() const = 0;
	virtual String get_version_alias() const { return get_version(); }
	virtual List<String> get_cmdline_args() const { return _cmdline; }
	virtual List<String> get_cmdline_user_args() const { return _user_args; }
	virtual List<String> get_cmdline_platform_args() const { return List<String>(); }
	virtual String get_model_name() const { return "GenericDevice"; }

	virtual MainLoop *get_main_loop() const = 0;

	// Time ------------------------------------------------------------------------------------

	virtual DateTime get_datetime(bool p_utc = false) const = 0;
	virtual TimeZoneInfo get_time_zone_info() const = 0;
	virtual double get_unix_time() const { return 0; }
	virtual void delay_usec(uint32_t p_usec) const = 0;
	// Waits out the rest of the frame: the engine's frame delay, the
	// low-processor sleep and the maximum frame rate.
	virtual void add_frame_delay(bool p_can_draw);
	// The delay add_frame_delay aims for, in microseconds; changes nothing.
	virtual uint64_t get_frame_delay(bool p_can_draw) const;
	virtual uint64_t get_ticks_usec() const = 0;

	virtual bool is_userfs_persistent() const { return true; }

	// Text in a named multibyte encoding, where the platform offers one.
	virtual String multibyte_to_string(const String &p_encoding, const Vector<uint8_t> &p_array) const { return String(); }
	virtual Vector<uint8_t> string_to_multibyte(const String &p_encoding, const String &p_string) const { return Vector<uint8_t>(); }

	// Memory ---------------------------------------------------------------------------------

	virtual uint64_t get_static_memory_usage() const { return 0; }
	virtual uint64_t get_static_memory_peak_usage() const { return 0; }
	// "physical", "free", "available" and "stack" in bytes; -1 for each one
	// the platform cannot tell.
	virtual Dictionary get_memory_info() const;

	// Locale and paths ------------------------------------------------------------------------

	virtual String get_locale() const { return "en"; }
	virtual Vector<String> get_preferred_locales() const;
	virtual uint64_t get_embedded_pack_offset() const { return 0; }
	virtual String get_engine_dir_name() const { return "kelvo"; }
	virtual String get_data_dir() const { return "."; }
	virtual String get_config_dir() const { return "."; }
	virtual String get_cache_dir() const { return "."; }
	virtual String get_temp_dir() const { return "."; }
	virtual String get_bundle_resource_dir() const { return "."; }
	// The resource folder of the application bundle; empty where the platform
	// has no bundles (the project search then skips the bundle candidates).
	virtual String get_bundle_resources_path() const { return String(); }
	virtual String get_bundle_icon_path() const { return String(); }
	virtual String get_bundle_icon_name() const { return String(); }
	virtual String get_user_data_dir_for(const String &p_user_dir) const { return "."; }
	// The directory behind "user://": the project's name (or its custom user
	// directory) under the engine's app_userdata; "[unnamed project]" without
	// a name or without project settings.
	virtual String get_user_data_dir() const;
	virtual String get_system_dir(int p_dir, bool p_shared_storage = true) const { return "."; }
	virtual String expand_home_path(const String &p_path) const { return p_path; }
	virtual Error move_to_trash(const String &p_path) { return FAILED; }

	// Hardware and permissions ----------------------------------------------------------------

	// The hardware threads the standard thread library reports.
	virtual int get_processor_count() const;
	virtual String get_processor_name() const { return String(); }
	virtual int get_default_thread_pool_size() const { return get_processor_count(); }
	virtual String get_unique_id() const { return String(); }
	virtual bool is_sandboxed() const { return false; }
	// Asks a handheld device to vibrate; desktops have nothing to do.
	virtual void vibrate_handheld(int p_duration_ms = 500, float p_amplitude = -1.0f) {}
	virtual bool request_permission(const String &p_name) { return true; }
	virtual bool request_permissions() { return true; }
	virtual Vector<String> get_granted_permissions() const { return Vector<String>(); }
	virtual void revoke_granted_permissions() {}

	virtual void benchmark_begin_measure(const String &p_context, const String &p_what) {}
	virtual void benchmark_end_measure(const String &p_context, const String &p_what) {}
	virtual void benchmark_dump() {}

	// 0: the desktop compressed formats ("bptc", "s3tc"); 1: "etc2" and "astc".
	virtual int get_preferred_texture_format() const { return 0; }

	// Texts the platform shows for its file manager: 0 "Open in File Manager",
	// 1 "Show in File Manager".
	virtual String get_platform_string(int p_id) const;

	// Feature tags and names ----------------------------------------------------------------

	bool has_feature(const String &p_feature);
	// Turns text into a directory name that any file system accepts; with
	// p_allow_paths the name may hold "/"-separated parts.
	static String get_safe_dir_name(const String &p_dir_name, bool p_allow_paths = false);

	void set_writing_movie(bool p_enabled) { _writing_movie = p_enabled; }
	void set_has_server_feature_callback(bool (*p_callback)(const String &p_feature)) { _has_server_feature_callback = p_callback; }

	OS();
	virtual ~OS();
};

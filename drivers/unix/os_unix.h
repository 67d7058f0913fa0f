#pragma once

// The POSIX layer behind the OS base class: processes, environment, dynamic
// libraries, the clocks, sleeping, standard input, entropy and text-encoding
// conversion. It stays abstract: the platform class derived from it supplies
// the life cycle, the main loop, its name and its feature tags.

#include "core/os/mutex.h"
#include "core/os/os.h"
#include "core/templates/hash_map.h"

class OS_Unix : public OS {
	// A child started without waiting. It counts as running until a state
	// query (or kill) sees it end; from then on the entry answers from memory,
	// since the reaped child is no longer known to waitpid.
	struct ProcessInfo {
		bool is_running = true;
		int exit_code = -1;
	};
	mutable HashMap<ProcessID, ProcessInfo> process_map;
	mutable Mutex process_map_mutex;

	// The monotonic clock in microseconds when this object was created; the
	// ticks count from there.
	uint64_t clock_start = 0;

	// Whether the child is still running. With the child ended, its exit code
	// goes to r_exit_code (when given). Call with process_map_mutex held.
	bool _check_pid_is_running(ProcessID p_pid, int *r_exit_code) const;

public:
	// Minutes east of UTC from a "%z" offset text such as "+0530" (330) or
	// "-0330" (-210): hours and minutes both take the sign of the offset.
	static int parse_time_zone_bias(const char *p_offset);

	// Exit code of a wait status: the status byte of a normal exit, otherwise
	// the raw status (so a child killed by SIGKILL gives 9).
	static int exit_code_from_wait_status(int p_status);

	// Installs the POSIX file and directory kinds for resources, user data
	// and the file system, the pipe kind for "pipe://" paths, and the IP
	// implementation that core registration creates.
	void initialize_core() override;
	// Forgets every remembered child.
	void finalize_core() override;

	Vector<String> get_video_adapter_driver_info() const override { return Vector<String>(); }

	// One line of standard input without its line break; empty at end of input.
	String read_string_from_stdin(int64_t p_buffer_size) override;
	// Up to p_buffer_size bytes of standard input, in one read.
	Vector<uint8_t> read_buffer_from_stdin(int64_t p_buffer_size) override;
	StdHandleType get_stdin_type() const override;
	StdHandleType get_stdout_type() const override;
	StdHandleType get_stderr_type() const override;

	// Fills the buffer with bytes from the kernel's random source.
	Error get_entropy(uint8_t *r_buffer, int p_bytes) override;

	// Dynamic libraries: p_data may point to an OS::LibraryOpenData that
	// receives the path actually opened.
	Error open_dynamic_library(const String &p_path, void *&r_library_handle, void *p_data = nullptr) override;
	Error close_dynamic_library(void *p_library_handle) override;
	Error get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name, void *&r_symbol_handle, bool p_optional = false) override;

	// The running executable as the kernel reports it.
	String get_executable_path() const override;

	// Programs run with their arguments as an argument vector, never through a
	// shell. execute waits and returns the exit code (-1 when the program could
	// not be started); with r_pipe it captures standard output (and standard
	// error with p_read_stderr). The open-console flag has no meaning here.
	int execute(const String &p_path, const List<String> &p_arguments, String *r_pipe = nullptr, bool p_read_stderr = false, bool p_open_console = false) override;
	// Starts a program in its own session and returns without waiting.
	Error create_process(const String &p_path, const List<String> &p_arguments, ProcessID *r_child_id = nullptr, bool p_open_console = false) override;
	// Sends SIGKILL and reaps the child.
	Error kill(const ProcessID &p_pid) override;
	int get_process_id() const override;
	bool is_process_running(const ProcessID &p_pid) const override;
	// -1 while the child runs.
	int get_process_exit_code(const ProcessID &p_pid) const override;

	// Names must be non-empty and hold no "="; values are UTF-8.
	bool has_environment(const String &p_var) const override;
	String get_environment(const String &p_var) const override;
	void set_environment(const String &p_var, const String &p_value) const override;
	void unset_environment(const String &p_var) const override;

	DateTime get_datetime(bool p_utc = false) const override;
	TimeZoneInfo get_time_zone_info() const override;
	double get_unix_time() const override;
	// Sleeps the whole time, also when a signal interrupts the sleep.
	void delay_usec(uint32_t p_usec) const override;
	// Microseconds since this object was created, from the monotonic clock.
	uint64_t get_ticks_usec() const override;

	// Conversion between String and a named encoding through iconv; the empty
	// name stands for the current locale's character set.
	String multibyte_to_string(const String &p_encoding, const Vector<uint8_t> &p_array) const override;
	Vector<uint8_t> string_to_multibyte(const String &p_encoding, const String &p_string) const override;

	// The working directory of the process.
	Error set_cwd(const String &p_cwd) override;
	String get_cwd() const override;

	String get_name() const override { return "Unix"; }
	String get_distribution_name() const override { return String(); }
	String get_version() const override { return String(); }

	// "physical", "free", "available" and "stack" in bytes, -1 where unknown.
	Dictionary get_memory_info() const override;
	// The memory figures from the text of /proc/meminfo and the soft stack
	// limit (0 when unknown): "free" is what the kernel can hand out without
	// swapping, "available" adds the free swap.
	static Dictionary memory_info_from_meminfo(const char *p_meminfo, uint64_t p_stack_limit);

	// LANG up to its first ".", or "en" when LANG is unset.
	String get_locale() const override;

	String get_user_data_dir_for(const String &p_user_dir) const override;
	String get_temp_dir() const override { return "/tmp"; }
	// A leading "~/" (or a lone "~") becomes HOME; "$NAME" becomes the
	// variable's value when it is set and not empty. Inserted text is not
	// scanned again.
	String expand_path_variables(const String &p_path) const;
	String expand_home_path(const String &p_path) const override { return expand_path_variables(p_path); }

	OS_Unix();
};

#pragma once

// Test support: the smallest complete platform OS. Host services answer with
// fixed values; the clock is a counter that delay_usec advances, so frame
// pacing can be checked without sleeping.

#include "core/os/os.h"

class TestOS : public OS {
public:
	mutable uint64_t ticks_usec = 1000000;
	// Each delay_usec call, in order.
	mutable Vector<uint32_t> delays;
	// Each shell_open call, in order.
	Vector<String> opened;
	Vector<String> internal_features;
	String name = "TestOS";

	void initialize() override {}
	void initialize_joypads() override {}
	void set_main_loop(MainLoop *p_main_loop) override {}
	void delete_main_loop() override {}
	void finalize() override {}
	void finalize_core() override {}
	bool check_internal_feature_support(const String &p_feature) override { return internal_features.find(p_feature) >= 0; }
	Vector<String> get_video_adapter_driver_info() const override { return Vector<String>(); }
	String read_string_from_stdin(int64_t p_buffer_size) override { return String(); }
	Vector<uint8_t> read_buffer_from_stdin(int64_t p_buffer_size) override { return Vector<uint8_t>(); }
	Error get_entropy(uint8_t *r_buffer, int p_bytes) override { return FAILED; }
	int execute(const String &p_path, const List<String> &p_arguments, String *r_pipe, bool p_read_stderr, bool p_open_console) override { return -1; }
	Error create_process(const String &p_path, const List<String> &p_arguments, ProcessID *r_child_id, bool p_open_console) override {
		opened.push_back(p_path);
		return OK;
	}
	Error kill(const ProcessID &p_pid) override { return FAILED; }
	bool is_process_running(const ProcessID &p_pid) const override { return false; }
	int get_process_exit_code(const ProcessID &p_pid) const override { return -1; }
	Error shell_open(const String &p_uri) override {
		opened.push_back(p_uri);
		return OK;
	}
	bool has_environment(const String &p_var) const override { return false; }
	String get_environment(const String &p_var) const override { return String(); }
	void set_environment(const String &p_var, const String &p_value) const override {}
	void unset_environment(const String &p_var) const override {}
	String get_name() const override { return name; }
	String get_distribution_name() const override { return String(); }
	String get_version() const override { return "1.0"; }
	// What get_main_loop answers; none unless a test sets one.
	MainLoop *main_loop = nullptr;
	MainLoop *get_main_loop() const override { return main_loop; }
	// What the clock answers; UTC reads see utc_hour_offset hours less.
	DateTime datetime;
	int utc_hour_offset = 0;
	TimeZoneInfo time_zone;
	double unix_time = 0;
	DateTime get_datetime(bool p_utc) const override {
		DateTime result = datetime;
		if (p_utc) {
			result.hour -= utc_hour_offset;
		}
		return result;
	}
	TimeZoneInfo get_time_zone_info() const override { return time_zone; }
	double get_unix_time() const override { return unix_time; }
	void delay_usec(uint32_t p_usec) const override {
		delays.push_back(p_usec);
		ticks_usec += p_usec;
	}
	uint64_t get_ticks_usec() const override { return ticks_usec; }
};

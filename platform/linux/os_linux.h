#pragma once

// The OS of Linux desktops: the POSIX layer plus what the platform adds, the
// system-log logger in front of the terminal logger and the per-user data root
// of the XDG base directories.

#include "drivers/unix/os_unix.h"

class OS_Linux : public OS_Unix {
	MainLoop *main_loop = nullptr;

public:
	// The identifier the system-log entries carry.
	static constexpr const char *LOG_IDENTIFIER = "org.kelvoengine.kelvo";

	void initialize() override;
	void initialize_joypads() override {}
	void finalize() override;

	void set_main_loop(MainLoop *p_main_loop) override { main_loop = p_main_loop; }
	MainLoop *get_main_loop() const override { return main_loop; }
	void delete_main_loop() override;

	bool check_internal_feature_support(const String &p_feature) override;

	String get_name() const override { return "Linux"; }

	// $XDG_DATA_HOME, else "~/.local/share", else ".".
	String get_data_dir() const override;

	OS_Linux();
};

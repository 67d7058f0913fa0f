#pragma once

// The OS of the kxrun tool: the POSIX layer with its terminal logger and no
// window, joypads or main loop of its own.

#include "drivers/unix/os_unix.h"

class KXRunOS : public OS_Unix {
	MainLoop *main_loop = nullptr;

public:
	void initialize() override { initialize_core(); }
	void initialize_joypads() override {}
	void finalize() override;

	void set_main_loop(MainLoop *p_main_loop) override { main_loop = p_main_loop; }
	MainLoop *get_main_loop() const override { return main_loop; }
	void delete_main_loop() override;

	bool check_internal_feature_support(const String &p_feature) override { return false; }
	String get_name() const override { return "Unix"; }
};

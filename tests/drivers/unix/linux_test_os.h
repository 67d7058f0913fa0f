#pragma once

// Test support: OS_Unix completed with the little a platform class adds,
// named "Linux" so that its feature tags are those of a Linux build.

#include "drivers/unix/os_unix.h"

class LinuxTestOS : public OS_Unix {
public:
	void initialize() override {}
	void initialize_joypads() override {}
	void set_main_loop(MainLoop *p_main_loop) override {}
	void delete_main_loop() override {}
	void finalize() override {}
	bool check_internal_feature_support(const String &p_feature) override { return false; }
	String get_name() const override { return "Linux"; }
	String get_distribution_name() const override { return String(); }
	String get_version() const override { return String(); }
	MainLoop *get_main_loop() const override { return nullptr; }
};

#pragma once

// Test support: the name table and the Variant type system set up around a
// whole test run, as the engine runs from core start-up to shutdown. Each
// suite that needs them registers one with AddGlobalTestEnvironment.

#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"

#include <gtest/gtest.h>

class CoreTestEnvironment : public ::testing::Environment {
public:
	void SetUp() override {
		StringName::setup();
		register_variant_type_system();
	}
	void TearDown() override {
		unregister_variant_type_system();
		StringName::cleanup();
	}
};

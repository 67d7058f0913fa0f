// Every test of the core suite runs with the name table and the Variant type
// system set up, as the engine runs from core start-up to shutdown. Tests of
// start-up and shutdown themselves run in child processes.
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

static ::testing::Environment *const core_test_environment = ::testing::AddGlobalTestEnvironment(new CoreTestEnvironment);

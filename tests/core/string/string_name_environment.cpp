// Every test of the core suite runs with the name table set up, as the engine
// runs from core start-up to shutdown. Tests of the table's own start and end
// run in child processes.
#include "core/string/string_name.h"

#include <gtest/gtest.h>

class StringNameTableEnvironment : public ::testing::Environment {
public:
	void SetUp() override { StringName::setup(); }
	void TearDown() override { StringName::cleanup(); }
};

static ::testing::Environment *const string_name_table_environment = ::testing::AddGlobalTestEnvironment(new StringNameTableEnvironment);

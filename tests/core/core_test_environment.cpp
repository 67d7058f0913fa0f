// Every test of the core suite runs with the name table and the Variant type
// system set up, as the engine runs from core start-up to shutdown. Tests of
// start-up and shutdown themselves run in child processes.
#include "support/core_environment.h"

static ::testing::Environment *const core_test_environment = ::testing::AddGlobalTestEnvironment(new CoreTestEnvironment);

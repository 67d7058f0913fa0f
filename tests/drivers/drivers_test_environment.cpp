// The driver tests run with the name table and the Variant type system set
// up, as the drivers run between core start-up and shutdown.
#include "support/core_environment.h"

static ::testing::Environment *const drivers_test_environment = ::testing::AddGlobalTestEnvironment(new CoreTestEnvironment);

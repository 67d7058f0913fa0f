#pragma once

// The KXScript module's start-up and shutdown.
void initialize_kxscript_module();
void uninitialize_kxscript_module();

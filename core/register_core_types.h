#pragma once

// Brings the core up at start-up and down at exit, as one unit. Start-up calls
// register_core_types() once, early; unregister_core_types() is the last step
// of shutdown and undoes it in reverse order.

void register_core_types();
void unregister_core_types();

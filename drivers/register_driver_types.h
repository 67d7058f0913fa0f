#pragma once

// Start-up and shutdown of the drivers that plug into core registries: the
// PNG image loader (which also installs Image's PNG memory loaders).

void register_core_drivers();
void unregister_core_drivers();

#pragma once

// Connects the interpreter to the script runtime (script classes,
// instances, the language's globals, function states), and disconnects it.
void kxscript_install_runtime_hooks();
void kxscript_remove_runtime_hooks();

#pragma once

// One kxrun run: the engine brought up for scripts with "res://" at the
// script's folder, the script compiled through the script cache, one of its
// static functions called, the deferred calls flushed, and the engine taken
// down again.

#include "core/string/string_name.h"
#include "core/string/ustring.h"

class Engine;
class KXRunScriptErrorCount;
class MessageQueue;
class ProjectSettings;

class KXRunSession {
	Engine *engine = nullptr;
	ProjectSettings *settings = nullptr;
	MessageQueue *message_queue = nullptr;
	// Owned by the OS's logger.
	KXRunScriptErrorCount *script_errors = nullptr;
	bool started = false;

public:
	// Brings up the core types, the project settings (defaults, "res://" at
	// p_project_root), the deferred-call queue and the KXScript module.
	void start(const String &p_project_root);
	// Takes down everything start() brought up, in reverse order.
	void stop();

	// Compiles "res://" + p_file_name and calls its static function
	// p_function. Answers the process exit status: 0, or 1 when the script
	// failed to compile, the function is missing or not static, the call
	// failed, the function is still suspended after the deferred calls ran,
	// or any script error was reported meanwhile.
	int run(const String &p_file_name, const StringName &p_function);

	~KXRunSession();
};

#pragma once

// A logger that writes nothing and counts the error reports of the script
// kind; kxrun puts it beside the terminal logger to choose its exit status.

#include "core/io/logger.h"

#include <atomic>

class KXRunScriptErrorCount : public Logger {
	std::atomic<int> count = 0;

public:
	void logv(const char *p_format, va_list p_list, bool p_err) override {}
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify, ErrorType p_type, const ScriptBacktraces &p_script_backtraces) override {
		if (p_type == ERROR_TYPE_SCRIPT) {
			count++;
		}
	}
	int get_count() const { return count; }
};

#pragma once

// A logger that sends every printed line and error report to the system log
// (syslog), one entry per message. Plain lines are logged at the info level
// (errors at the error level) under the category "engine"; error reports under
// "ERROR", "WARNING", "SCRIPT ERROR" or "SHADER ERROR", warnings at the
// warning level and the others at the error level. The category leads each
// entry's text, since syslog has no categories of its own.

#include "core/io/logger.h"

class SysLogLogger : public Logger {
public:
	// Where the entries go: syslog by default; tests put a recorder here.
	typedef void (*Sink)(int p_priority, const char *p_text);
	static Sink sink;

	// The identifier every entry carries; with none given, a notice says so
	// and the default identifier is used.
	explicit SysLogLogger(const char *p_identifier);
	~SysLogLogger() override;

	static const char *DEFAULT_IDENTIFIER;

	void logv(const char *p_format, va_list p_list, bool p_err) override _KV_PRINTF_FORMAT(2, 0);
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify, ErrorType p_type, const ScriptBacktraces &p_script_backtraces) override;

private:
	// openlog keeps the pointer, so the identifier must outlive the logger.
	char identifier[256];
};

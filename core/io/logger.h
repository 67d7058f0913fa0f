#pragma once

// Loggers: where the OS object sends every printed line and error report.

#include "core/object/script_backtrace.h"
#include "core/reporting/error_macros.h"
#include "core/templates/vector.h"

#include <cstdarg>
#include <vector>

#define _KV_PRINTF_FORMAT(m_fmt, m_args) __attribute__((format(printf, m_fmt, m_args)))

// The script call stacks captured when an error was raised, one per language
// that had a running stack.
using ScriptBacktraces = Vector<Ref<ScriptBacktrace>>;

class Logger {
protected:
	static bool flush_stdout_on_print;

public:
	// Writes formatted text to the standard-output channel, or to the error channel.
	virtual void logv(const char *p_format, va_list p_list, bool p_err) _KV_PRINTF_FORMAT(2, 0) = 0;

	// Writes one error report: "<LABEL>: <detail or message>", its "at:" line,
	// then each non-empty script backtrace.
	// Does nothing while error printing is switched off.
	virtual void log_error(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify, ErrorType p_type, const ScriptBacktraces &p_script_backtraces);

	void logf(const char *p_format, ...) _KV_PRINTF_FORMAT(2, 3);
	void logf_error(const char *p_format, ...) _KV_PRINTF_FORMAT(2, 3);

	// The engine's flush-on-print setting: standard output is flushed after every line.
	static void set_flush_stdout_on_print(bool p_enabled);

	virtual ~Logger() {}
};

// The default logger: standard output and standard error through the C streams.
class StdLogger : public Logger {
public:
	void logv(const char *p_format, va_list p_list, bool p_err) override _KV_PRINTF_FORMAT(2, 0);
};

// Forwards every call to each of its loggers in order, and owns them.
class CompositeLogger : public Logger {
	std::vector<Logger *> loggers;

public:
	explicit CompositeLogger(std::vector<Logger *> p_loggers);
	~CompositeLogger() override;

	void logv(const char *p_format, va_list p_list, bool p_err) override _KV_PRINTF_FORMAT(2, 0);
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify, ErrorType p_type, const ScriptBacktraces &p_script_backtraces) override;

	void add_logger(Logger *p_logger);
	int get_logger_count() const { return (int)loggers.size(); }
};

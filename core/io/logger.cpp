#include "core/io/logger.h"

#include "core/object/script_backtrace.h"
#include "core/os/memory.h"
#include "core/string/print_string.h"

#include <cstdio>

bool Logger::flush_stdout_on_print = true;

void Logger::set_flush_stdout_on_print(bool p_enabled) {
	flush_stdout_on_print = p_enabled;
}

void Logger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify, ErrorType p_type, const ScriptBacktraces &p_script_backtraces) {
	if (!print_error_enabled) {
		return;
	}
	const char *text = (p_detail && p_detail[0]) ? p_detail : p_message;
	logf_error("%s: %s\n", error_type_label(p_type), text);
	logf_error("   at: %s (%s:%i)\n", p_function, p_file, p_line);
	for (const Ref<ScriptBacktrace> &backtrace : p_script_backtraces) {
		if (backtrace.is_valid() && !backtrace->is_empty()) {
			logf_error("%s\n", backtrace->format(3, 4).utf8().get_data());
		}
	}
}

void Logger::logf(const char *p_format, ...) {
	va_list args;
	va_start(args, p_format);
	logv(p_format, args, false);
	va_end(args);
}

void Logger::logf_error(const char *p_format, ...) {
	va_list args;
	va_start(args, p_format);
	logv(p_format, args, true);
	va_end(args);
}

void StdLogger::logv(const char *p_format, va_list p_list, bool p_err) {
	if (p_err) {
		if (!print_error_enabled) {
			return;
		}
		vfprintf(stderr, p_format, p_list);
	} else {
		if (!print_line_enabled) {
			return;
		}
		vprintf(p_format, p_list);
		if (flush_stdout_on_print) {
			fflush(stdout);
		}
	}
}

CompositeLogger::CompositeLogger(std::vector<Logger *> p_loggers) :
		loggers(std::move(p_loggers)) {
}

CompositeLogger::~CompositeLogger() {
	for (Logger *logger : loggers) {
		memdelete(logger);
	}
}

void CompositeLogger::logv(const char *p_format, va_list p_list, bool p_err) {
	for (Logger *logger : loggers) {
		// Each logger consumes the argument list, so each gets its own copy.
		va_list copy;
		va_copy(copy, p_list);
		logger->logv(p_format, copy, p_err);
		va_end(copy);
	}
}

void CompositeLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify, ErrorType p_type, const ScriptBacktraces &p_script_backtraces) {
	if (!print_error_enabled) {
		return;
	}
	for (Logger *logger : loggers) {
		logger->log_error(p_function, p_file, p_line, p_message, p_detail, p_editor_notify, p_type, p_script_backtraces);
	}
}

void CompositeLogger::add_logger(Logger *p_logger) {
	loggers.push_back(p_logger);
}

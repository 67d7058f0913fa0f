#include "drivers/unix/syslog_logger.h"

#include "core/object/script_backtrace.h"
#include "core/os/memory.h"

#include <syslog.h>

#include <cstdio>
#include <cstring>

namespace {

void syslog_sink(int p_priority, const char *p_text) {
	syslog(p_priority, "%s", p_text);
}

// Formats into a 1024-byte stack buffer; a longer message is formatted a
// second time into a buffer of its own length, so it is never cut.
template <typename F>
void with_formatted(const char *p_format, va_list p_list, F p_use) {
	char buffer[1024] = {};
	va_list copy;
	va_copy(copy, p_list);
	const int length = vsnprintf(buffer, sizeof(buffer), p_format, p_list);
	if (length >= int(sizeof(buffer))) {
		char *large = (char *)Memory::alloc_static(size_t(length) + 1, false);
		vsnprintf(large, size_t(length) + 1, p_format, copy);
		p_use(large);
		Memory::free_static(large, false);
	} else {
		p_use(length < 0 ? "" : buffer);
	}
	va_end(copy);
}

void sink_formatted(int p_priority, const char *p_format, ...) _KV_PRINTF_FORMAT(2, 3);
void sink_formatted(int p_priority, const char *p_format, ...) {
	va_list list;
	va_start(list, p_format);
	with_formatted(p_format, list, [&](const char *p_text) { SysLogLogger::sink(p_priority, p_text); });
	va_end(list);
}

} // namespace

SysLogLogger::Sink SysLogLogger::sink = syslog_sink;
const char *SysLogLogger::DEFAULT_IDENTIFIER = "org.kelvoengine.kelvo";

SysLogLogger::SysLogLogger(const char *p_identifier) {
	const bool missing = !p_identifier;
	snprintf(identifier, sizeof(identifier), "%s", missing ? DEFAULT_IDENTIFIER : p_identifier);
	openlog(identifier, LOG_PID, LOG_USER);
	if (missing) {
		sink_formatted(LOG_INFO, "engine: Missing subsystem for os_log logging; using %s", identifier);
	}
}

SysLogLogger::~SysLogLogger() {
	closelog();
}

void SysLogLogger::logv(const char *p_format, va_list p_list, bool p_err) {
	with_formatted(p_format, p_list, [&](const char *p_text) {
		sink_formatted(p_err ? LOG_ERR : LOG_INFO, "engine: %s", p_text);
	});
}

void SysLogLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify, ErrorType p_type, const ScriptBacktraces &p_script_backtraces) {
	const char *category = "ERROR";
	int priority = LOG_ERR;
	int indent = 3;
	switch (p_type) {
		case ERROR_TYPE_WARNING:
			category = "WARNING";
			priority = LOG_WARNING;
			indent = 5;
			break;
		case ERROR_TYPE_SCRIPT:
			category = "SCRIPT ERROR";
			indent = 10;
			break;
		case ERROR_TYPE_SHADER:
			category = "SHADER ERROR";
			indent = 10;
			break;
		case ERROR_TYPE_ERROR:
			break;
		default:
			indent = 11;
			break;
	}
	const char *code = p_message ? p_message : "";
	const char *details = (p_detail && p_detail[0]) ? p_detail : code;

	String backtrace_text;
	for (const Ref<ScriptBacktrace> &backtrace : p_script_backtraces) {
		if (backtrace.is_valid() && !backtrace->is_empty()) {
			backtrace_text += "\n" + backtrace->format(indent, 4);
		}
	}
	// The code follows the details also when the details are the code.
	if (backtrace_text.is_empty()) {
		sink_formatted(priority, "%s: %s:%d:%s(): %s %s", category, p_file, p_line, p_function, details, code);
	} else {
		sink_formatted(priority, "%s: %s:%d:%s(): %s %s%s", category, p_file, p_line, p_function, details, code, backtrace_text.utf8().get_data());
	}
}

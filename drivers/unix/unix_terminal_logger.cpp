#include "drivers/unix/unix_terminal_logger.h"

#include "core/object/script_backtrace.h"
#include "core/string/print_string.h"

#include <cstring>

#include <cstdio>
#include <unistd.h>

namespace unix_terminal_logger_detail {

// How a report kind is shown: its label, the heading's bold and text colours,
// and the indentation that puts "at:" under the message.
struct ErrorStyle {
	const char *label;
	const char *bold;
	const char *text;
	const char *indent;
};

const ErrorStyle error_styles[5] = {
	{ "ERROR", "\033[1;31m", "\033[0;91m", "   " },
	{ "WARNING", "\033[1;33m", "\033[0;93m", "     " },
	{ "SCRIPT ERROR", "\033[1;35m", "\033[0;95m", "          " },
	{ "SHADER ERROR", "\033[1;36m", "\033[0;96m", "          " },
	{ "UNKNOWN ERROR", "\033[1;31m", "\033[0;91m", "           " },
};

} // namespace unix_terminal_logger_detail

bool UnixTerminalLogger::use_colors() const {
	return isatty(fileno(stdout));
}

void UnixTerminalLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify, ErrorType p_type, const ScriptBacktraces &p_script_backtraces) {
	using namespace unix_terminal_logger_detail;
	if (!print_error_enabled) {
		return;
	}
	const ErrorStyle &style = error_styles[(unsigned)p_type < 4 ? p_type : 4];
	// The colours follow standard output even though the report goes to
	// standard error.
	const bool color = use_colors();
	const char *bold = color ? style.bold : "";
	const char *text = color ? style.text : "";
	const char *grey = color ? "\033[0;90m" : "";
	const char *reset = color ? "\033[0m" : "";
	const char *details = (p_detail && p_detail[0]) ? p_detail : p_message;

	// The heading keeps its text colour until the grey of the "at:" line.
	logf_error("%s%s:%s %s\n", bold, style.label, text, details);
	logf_error("%s%sat: %s (%s:%i)%s\n", grey, style.indent, p_function, p_file, p_line, reset);
	const int indent = (int)strlen(style.indent);
	for (const Ref<ScriptBacktrace> &backtrace : p_script_backtraces) {
		if (backtrace.is_valid() && !backtrace->is_empty()) {
			logf_error("%s%s%s\n", grey, backtrace->format(indent, 4).utf8().get_data(), reset);
		}
	}
}

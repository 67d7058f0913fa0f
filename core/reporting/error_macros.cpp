#include "core/reporting/error_macros.h"

#include "core/io/logger.h"
#include "core/object/script_backtrace.h"
#include "core/object/script_language.h"
#include "core/os/os.h"

#include <cinttypes>
#include <cstdio>
#include "core/os/mutex.h"

bool print_ready = false;

namespace {

// True while this thread is inside the error printer; a report raised then is
// written straight to standard error instead of recursing.
thread_local bool printing_error = false;

// Constructed during static initialisation, destroyed at exit.
Mutex &global_lock() {
	static Mutex lock;
	return lock;
}

const char *const error_type_labels[4] = { "ERROR", "WARNING", "SCRIPT ERROR", "SHADER ERROR" };

const char *choose_text(const char *p_message, const char *p_detail) {
	return (p_detail && p_detail[0]) ? p_detail : p_message;
}

} // namespace

const char *error_type_label(int p_type) {
	if (p_type >= 0 && p_type < 4) {
		return error_type_labels[p_type];
	}
	return "UNKNOWN ERROR";
}

void global_lock_acquire() {
	global_lock().lock();
}

void global_lock_release() {
	global_lock().unlock();
}

void print_error_to_stderr(const char *p_function, const char *p_file, int p_line, const char *p_text, ErrorType p_type, bool p_reentered) {
	if (p_reentered) {
		fprintf(stderr, "While attempting to print an error, another error was printed:\n");
	}
	fprintf(stderr, "%s: %s\n", error_type_label(p_type), p_text ? p_text : "");
	if (p_function && p_file) {
		fprintf(stderr, "   at: %s (%s:%i)\n", p_function, p_file, p_line);
	}
}

void print_error(const char *p_function, const char *p_file, int p_line, const char *p_message, bool p_editor_notify, ErrorType p_type) {
	print_error_full(p_function, p_file, p_line, p_message, "", p_editor_notify, p_type);
}

void print_error_full(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify, ErrorType p_type) {
	if (!print_ready) {
		print_error_to_stderr(p_function, p_file, p_line, choose_text(p_message, p_detail), p_type, false);
		return;
	}
	if (printing_error) {
		print_error_to_stderr(p_function, p_file, p_line, choose_text(p_message, p_detail), p_type, true);
		return;
	}
	printing_error = true;

	OS *os = OS::get_singleton();
	if (os) {
		Logger *logger = os->get_logger();
		if (os->is_stderr_enabled() && logger) {
			// Captured only when the report is printed: it walks every
			// language's stack, which costs more than the report itself.
			const ScriptBacktraces backtraces = ScriptServer::capture_script_backtraces(false);
			logger->log_error(p_function, p_file, p_line, p_message, p_detail ? p_detail : "", p_editor_notify, p_type, backtraces);
		}
	} else {
		print_error_to_stderr(p_function, p_file, p_line, choose_text(p_message, p_detail), p_type, false);
	}

	global_lock_acquire();
	global_lock_release();
	printing_error = false;
}

void print_index_error(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size, const char *p_index_str, const char *p_size_str, const char *p_detail, bool p_fatal) {
	char message[1024];
	snprintf(message, sizeof(message), "%sIndex %s = %" PRId64 " is out of bounds (%s = %" PRId64 ").",
			p_fatal ? "FATAL: " : "", p_index_str, p_index, p_size_str, p_size);
	print_error_full(p_function, p_file, p_line, message, p_detail, false, ERROR_TYPE_ERROR);
}

void flush_stdout() {
	fflush(stdout);
}

bool kelvo_is_stdout_verbose() {
	OS *os = OS::get_singleton();
	return os && os->is_stdout_verbose();
}

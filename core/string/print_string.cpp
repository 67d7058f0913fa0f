#include "core/string/print_string.h"

#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <cstdio>

// True while this thread is inside print_line() or print_error_line(); a line
// printed then (say, by a logger) goes straight to the C stream.
static thread_local bool print_string_printing_line = false;

void print_fallback(const String &p_string, bool p_to_stderr, bool p_reentered) {
	FILE *stream = p_to_stderr ? stderr : stdout;
	if (p_reentered) {
		fprintf(stream, "While attempting to print an error, another error was printed:\n");
	}
	fprintf(stream, "%s\n", p_string.utf8().get_data());
}

// The common body of the two line printers.
static void print_string_line(const String &p_string, bool p_enabled, bool p_err) {
	if (!p_enabled) {
		return;
	}
	if (!print_ready) {
		print_fallback(p_string, false, false);
		return;
	}
	if (print_string_printing_line) {
		print_fallback(p_string, p_err, true);
		return;
	}
	print_string_printing_line = true;
	OS *os = OS::get_singleton();
	if (os) {
		if (p_err) {
			os->printerr("%s\n", p_string.utf8().get_data());
		} else {
			os->print("%s\n", p_string.utf8().get_data());
		}
	}
	global_lock_acquire();
	global_lock_release();
	print_string_printing_line = false;
}

void print_line(const String &p_string) {
	print_string_line(p_string, print_line_enabled, false);
}

void print_line_c_string(const char *p_string) {
	print_line(Variant(p_string).stringify());
}

void print_line_string(const String &p_string) {
	print_line(Variant(p_string).stringify());
}

void print_error_line(const String &p_string) {
	print_string_line(p_string, print_error_enabled, true);
}

// The common body of the raw and rich printers: the C stream fallbacks, then
// the OS with the in-print flag set.
static void print_string_through_os(const String &p_string, bool p_rich, bool p_reentered_to_stderr) {
	if (!print_ready) {
		print_fallback(p_string, false, false);
		return;
	}
	if (print_string_printing_line) {
		print_fallback(p_string, p_reentered_to_stderr, true);
		return;
	}
	print_string_printing_line = true;
	OS *os = OS::get_singleton();
	if (os) {
		if (p_rich) {
			os->print_rich("%s\n", p_string.utf8().get_data());
		} else {
			os->print("%s", p_string.utf8().get_data());
		}
	}
	print_string_printing_line = false;
}

void print_raw(const String &p_string) {
	print_string_through_os(p_string, false, true);
}

void print_rich_text_line(const String &p_text) {
	print_string_through_os(p_text, true, false);
}

// The error printer's forms with String texts: the text goes as UTF-8.

void print_error_string(const char *p_function, const char *p_file, int p_line, const String &p_message, bool p_editor_notify, ErrorType p_type) {
	print_error_full(p_function, p_file, p_line, p_message.utf8().get_data(), "", p_editor_notify, p_type);
}

void print_error_detail_string(const char *p_function, const char *p_file, int p_line, const char *p_message, const String &p_detail, bool p_editor_notify, ErrorType p_type) {
	print_error_full(p_function, p_file, p_line, p_message, p_detail.utf8().get_data(), p_editor_notify, p_type);
}

void print_index_error_string(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size, const char *p_index_str, const char *p_size_str, const String &p_detail, bool p_fatal) {
	print_index_error(p_function, p_file, p_line, p_index, p_size, p_index_str, p_size_str, p_detail.utf8().get_data(), p_fatal);
}

#pragma once

// Console line printing. The switches below gate the line printer and the
// error-line printer, and the loggers' error output; the script-facing Engine
// methods and start-up set them.

extern bool print_line_enabled;
extern bool print_error_enabled;

class String;

// Prints one line on the standard-output channel (through the OS logger once
// printing is ready, else straight to standard output).
void print_line(const String &p_string);
// The one-argument forms used by engine code: the text form of the argument
// held as a Variant, printed with print_line().
void print_line_c_string(const char *p_string);
void print_line_string(const String &p_string);
// Prints one line on the error channel; before printing is ready it goes to
// standard output like every other line.
void print_error_line(const String &p_string);
// Prints the text on the standard-output channel without a line end (before
// printing is ready, straight to standard output with one; a re-entered call
// goes to standard error after the notice). Not gated by the line switch.
void print_raw(const String &p_string);
// Prints one line of terminal text (already converted rich text) on the
// standard-output channel; a re-entered call goes to standard output after
// the notice. Callers check the line switch.
void print_rich_text_line(const String &p_text);
// Writes the text and a line break straight to a C stream; a re-entered call
// first says that a print happened while printing.
void print_fallback(const String &p_string, bool p_to_stderr, bool p_reentered);

#pragma once

// The terminal logger of POSIX systems: plain lines go out as StdLogger writes
// them; error reports get a coloured heading and a grey "at:" line, with the
// colours only when standard output is a terminal.

#include "core/io/logger.h"

class UnixTerminalLogger : public StdLogger {
protected:
	// Whether to write the ANSI colour codes: standard output is a terminal.
	virtual bool use_colors() const;

public:
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify, ErrorType p_type, const ScriptBacktraces &p_script_backtraces) override;
};

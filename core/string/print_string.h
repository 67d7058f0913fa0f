#pragma once

// Console line printing. The switches below gate the line printer and the
// error-line printer, and the loggers' error output; the script-facing Engine
// methods and start-up set them.

extern bool print_line_enabled;
extern bool print_error_enabled;

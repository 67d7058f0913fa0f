#include "core/string/print_string.h"

bool print_line_enabled = true;
bool print_error_enabled = true;

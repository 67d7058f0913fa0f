#include "core/reporting/error_list.h"

const char *const error_names[ERR_MAX] = {
	"OK",
	"Failed",
	"Unavailable",
	"Unconfigured",
	"Unauthorized",
	"Parameter out of range",
	"Out of memory",
	"File not found",
	"File: Bad drive",
	"File: Bad path",
	"File: Permission denied",
	"File already in use",
	"Can't open file",
	"Can't write file",
	"Can't read file",
	"File unrecognized",
	"File corrupt",
	"Missing dependencies for file",
	"End of file",
	"Can't open",
	"Can't create",
	"Query failed",
	"Already in use",
	"Locked",
	"Timeout",
	"Can't connect",
	"Can't resolve",
	"Connection error",
	"Can't acquire resource",
	"Can't fork",
	"Invalid data",
	"Invalid parameter",
	"Already exists",
	"Does not exist",
	"Can't read database",
	"Can't write database",
	"Compilation failed",
	"Method not found",
	"Link failed",
	"Script failed",
	"Cyclic link detected",
	"Invalid declaration",
	"Duplicate symbol",
	"Parse error",
	"Busy",
	"Skip",
	"Help",
	"Bug",
	"Printer on fire",
};

const char *error_name(int p_error) {
	// Taken as unsigned, negative codes fall outside the table as well.
	if ((unsigned int)p_error < (unsigned int)ERR_MAX) {
		return error_names[p_error];
	}
	return "(invalid error code)";
}

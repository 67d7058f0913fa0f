#pragma once

// The unique part of temporary file and directory names: the local date and
// time as 14 digits (year to second), the microsecond tick count, and the
// attempt number from the second attempt on.

#include "core/string/ustring.h"

String temp_name_stamp(int p_attempt);

#include "core/io/temp_name.h"

#include "core/os/os.h"

#include <cstdio>

String temp_name_stamp(int p_attempt) {
	OS *os = OS::get_singleton();
	const OS::DateTime dt = os->get_datetime(false);
	char text[64];
	snprintf(text, sizeof(text), "%04lld%02d%02d%02d%02d%02d", (long long)dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second);
	String stamp = String(text) + String::num_uint64(os->get_ticks_usec());
	if (p_attempt > 0) {
		stamp += String::num_int64(p_attempt);
	}
	return stamp;
}

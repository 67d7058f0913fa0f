#include "core/io/ip.h"

#include "core/reporting/error_macros.h"

IP::IP() {
	singleton = this;
}

IP::~IP() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

IP *IP::create() {
	ERR_FAIL_COND_V_MSG(singleton, nullptr, "IP singleton already exists.");
	ERR_FAIL_NULL_V(_create, nullptr);
	return _create();
}

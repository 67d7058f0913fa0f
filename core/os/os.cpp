#include "core/os/os.h"

#include "core/os/memory.h"

OS *OS::singleton = nullptr;

OS::OS() {
	singleton = this;
	_logger = memnew(CompositeLogger({ memnew(StdLogger) }));
}

OS::~OS() {
	if (_logger) {
		memdelete(_logger);
		_logger = nullptr;
	}
	singleton = nullptr;
}

void OS::_logv(bool p_err, const char *p_format, va_list p_list) {
	if (!(p_err ? _stderr_enabled : _stdout_enabled) || !_logger) {
		return;
	}
	_logger->logv(p_format, p_list, p_err);
}

#define _KV_OS_LOG(m_err)            \
	va_list args;                    \
	va_start(args, p_format);        \
	_logv(m_err, p_format, args);    \
	va_end(args)

void OS::print(const char *p_format, ...) {
	_KV_OS_LOG(false);
}

void OS::print_rich(const char *p_format, ...) {
	_KV_OS_LOG(false);
}

void OS::printerr(const char *p_format, ...) {
	_KV_OS_LOG(true);
}

#undef _KV_OS_LOG

void OS::add_logger(Logger *p_logger) {
	if (_logger) {
		_logger->add_logger(p_logger);
	} else {
		_logger = memnew(CompositeLogger({ p_logger }));
	}
}

void OS::set_logger(CompositeLogger *p_logger) {
	if (_logger) {
		memdelete(_logger);
	}
	_logger = p_logger;
}

#pragma once

// The OS base class that every platform completes. This header holds the
// process-wide singleton, the console output switches and the logger through
// which all printing goes.

#include "core/io/logger.h"

class OS {
	static OS *singleton;

	bool _verbose_stdout = false;
	bool _stdout_enabled = true;
	bool _stderr_enabled = true;
	CompositeLogger *_logger = nullptr;

	void _logv(bool p_err, const char *p_format, va_list p_list) _KV_PRINTF_FORMAT(3, 0);

public:
	static OS *get_singleton() { return singleton; }

	void print(const char *p_format, ...) _KV_PRINTF_FORMAT(2, 3);
	void print_rich(const char *p_format, ...) _KV_PRINTF_FORMAT(2, 3);
	void printerr(const char *p_format, ...) _KV_PRINTF_FORMAT(2, 3);

	// Appends a logger (owned from then on) to the composite logger.
	void add_logger(Logger *p_logger);
	// Replaces the composite logger, deleting the old one and its loggers.
	void set_logger(CompositeLogger *p_logger);
	CompositeLogger *get_logger() const { return _logger; }

	bool is_stdout_verbose() const { return _verbose_stdout; }
	void set_verbose_stdout(bool p_enabled) { _verbose_stdout = p_enabled; }
	bool is_stdout_enabled() const { return _stdout_enabled; }
	void set_stdout_enabled(bool p_enabled) { _stdout_enabled = p_enabled; }
	bool is_stderr_enabled() const { return _stderr_enabled; }
	void set_stderr_enabled(bool p_enabled) { _stderr_enabled = p_enabled; }

	OS();
	virtual ~OS();
};

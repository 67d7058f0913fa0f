#include "platform/linux/os_linux.h"

#include "core/os/main_loop.h"
#include "core/os/memory.h"
#include "drivers/unix/syslog_logger.h"
#include "drivers/unix/unix_terminal_logger.h"

OS_Linux::OS_Linux() {
	// Replaces the terminal-only logger of the POSIX layer: every line goes to
	// the system log first, then to the terminal.
	set_logger(memnew(CompositeLogger({ memnew(SysLogLogger(LOG_IDENTIFIER)), memnew(UnixTerminalLogger) })));
}

void OS_Linux::initialize() {
	initialize_core();
}

void OS_Linux::finalize() {
	delete_main_loop();
	finalize_core();
}

void OS_Linux::delete_main_loop() {
	if (main_loop) {
		memdelete(main_loop);
	}
	main_loop = nullptr;
}

bool OS_Linux::check_internal_feature_support(const String &p_feature) {
	return p_feature == "pc";
}

String OS_Linux::get_data_dir() const {
	const String xdg = get_environment("XDG_DATA_HOME");
	if (!xdg.is_empty()) {
		return xdg;
	}
	const String home = get_environment("HOME");
	if (!home.is_empty()) {
		return home + "/.local/share";
	}
	return ".";
}

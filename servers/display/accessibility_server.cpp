#include "servers/display/accessibility_server.h"

#include "core/config/project_settings.h"
#include "core/os/memory.h"
#include "core/string/print_string.h"
#include "servers/display/accessibility_server_dummy.h"

AccessibilityServer *AccessibilityServer::singleton = nullptr;

namespace {

AccessibilityServer *create_dummy(Error &r_error) {
	r_error = OK;
	return memnew(AccessibilityServerDummy);
}

const AccessibilityServer::AccessibilityServerCreate server_create_functions[] = {
	{ "dummy", &create_dummy },
};
const int server_create_count = int(std::size(server_create_functions));

// The entry start-up falls back to when a driver fails.
constexpr int DUMMY_INDEX = 0;

} // namespace

int AccessibilityServer::get_create_function_count() {
	return server_create_count;
}

const char *AccessibilityServer::get_create_function_name(int p_index) {
	ERR_FAIL_INDEX_V(p_index, server_create_count, nullptr);
	return server_create_functions[p_index].name;
}

AccessibilityServer *AccessibilityServer::create(int p_index, Error &r_error) {
	ERR_FAIL_INDEX_V(p_index, server_create_count, nullptr);
	return server_create_functions[p_index].create_function(r_error);
}

int AccessibilityServer::choose_driver_index(const String &p_cmdline_driver, const String &p_display_driver, const String &p_accessibility_mode) {
	String name = p_cmdline_driver;
	if (name.is_empty()) {
		ProjectSettings *settings = ProjectSettings::get_singleton();
		if (settings && settings->has_setting("accessibility/general/accessibility_driver")) {
			name = settings->get_setting_with_override("accessibility/general/accessibility_driver");
		}
	}
	if (p_display_driver == "headless" || p_display_driver == "embedded" || p_accessibility_mode == "disabled") {
		name = "dummy";
	}
	if (name.is_empty() || name == "default") {
		return 0;
	}
	for (int i = 0; i < server_create_count; i++) {
		if (name == server_create_functions[i].name) {
			return i;
		}
	}
	return 0;
}

AccessibilityServer *AccessibilityServer::create_chosen(const String &p_cmdline_driver, const String &p_display_driver, const String &p_accessibility_mode) {
	const int index = choose_driver_index(p_cmdline_driver, p_display_driver, p_accessibility_mode);
	Error err = OK;
	AccessibilityServer *server = create(index, err);
	if ((err != OK || server == nullptr) && index != DUMMY_INDEX) {
		WARN_VERBOSE(vformat("Accessibility driver %s failed, falling back to %s.", server_create_functions[index].name, server_create_functions[DUMMY_INDEX].name));
		if (server) {
			memdelete(server);
		}
		server = create(DUMMY_INDEX, err);
	}
	return server;
}

AccessibilityServer::AccessibilityServer() {
	singleton = this;
}

AccessibilityServer::~AccessibilityServer() {
	singleton = nullptr;
}

/* A small native extension for the extension tests. Its entry function fills
 * the initialization record and registers main-loop callbacks; everything the
 * engine calls is appended to an event log the tests read back through
 * kxtest_events(). */

#include "core/extension/kxextension_interface.h"

#include <stdio.h>
#include <string.h>

static char event_log[4096];

static void log_event(const char *p_event) {
	const size_t used = strlen(event_log);
	if (used + strlen(p_event) + 1 < sizeof(event_log)) {
		strcat(event_log, p_event);
		strcat(event_log, ";");
	}
}

const char *kxtest_events(void) {
	return event_log;
}

void kxtest_clear_events(void) {
	event_log[0] = 0;
}

static void on_initialize(void *p_userdata, KXExtensionInitializationLevel p_level) {
	char text[32];
	snprintf(text, sizeof(text), "init %d", (int)p_level);
	log_event(text);
}

static void on_deinitialize(void *p_userdata, KXExtensionInitializationLevel p_level) {
	char text[32];
	snprintf(text, sizeof(text), "deinit %d", (int)p_level);
	log_event(text);
}

static void on_startup(void) {
	log_event("startup");
}

static void on_shutdown(void) {
	log_event("shutdown");
}

static void on_frame(void) {
	log_event("frame");
}

KXExtensionBool kxtest_entry(KXExtensionInterfaceGetProcAddress p_get_proc_address, KXExtensionClassLibraryPtr p_library, KXExtensionInitialization *r_initialization) {
	log_event("entry");
	r_initialization->minimum_initialization_level = KXEXTENSION_INITIALIZATION_SERVERS;
	r_initialization->userdata = NULL;
	r_initialization->initialize = on_initialize;
	r_initialization->deinitialize = on_deinitialize;

	KXExtensionInterfaceRegisterMainLoopCallbacks register_callbacks = (KXExtensionInterfaceRegisterMainLoopCallbacks)p_get_proc_address("register_main_loop_callbacks");
	if (!register_callbacks) {
		return 0;
	}
	const KXExtensionMainLoopCallbacks callbacks = { on_startup, on_shutdown, on_frame };
	register_callbacks(p_library, &callbacks);
	return 1;
}

KXExtensionBool kxtest_entry_refusing(KXExtensionInterfaceGetProcAddress p_get_proc_address, KXExtensionClassLibraryPtr p_library, KXExtensionInitialization *r_initialization) {
	log_event("refused");
	return 0;
}

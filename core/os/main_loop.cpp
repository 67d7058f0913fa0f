#include "core/os/main_loop.h"

#include "core/object/class_db.h"

void MainLoop::_bind_methods() {
	BIND_CONSTANT(NOTIFICATION_OS_MEMORY_WARNING);
	BIND_CONSTANT(NOTIFICATION_TRANSLATION_CHANGED);
	BIND_CONSTANT(NOTIFICATION_WM_ABOUT);
	BIND_CONSTANT(NOTIFICATION_CRASH);
	BIND_CONSTANT(NOTIFICATION_OS_IME_UPDATE);
	BIND_CONSTANT(NOTIFICATION_APPLICATION_RESUMED);
	BIND_CONSTANT(NOTIFICATION_APPLICATION_PAUSED);
	BIND_CONSTANT(NOTIFICATION_APPLICATION_FOCUS_IN);
	BIND_CONSTANT(NOTIFICATION_APPLICATION_FOCUS_OUT);
	BIND_CONSTANT(NOTIFICATION_TEXT_SERVER_CHANGED);
	BIND_CONSTANT(NOTIFICATION_APPLICATION_PIP_MODE_ENTERED);
	BIND_CONSTANT(NOTIFICATION_APPLICATION_PIP_MODE_EXITED);

	ADD_SIGNAL(MethodInfo("on_request_permissions_result", PropertyInfo(Variant::STRING, "permission"), PropertyInfo(Variant::BOOL, "granted")));
}

bool MainLoop::_run_callback(const StringName &p_name, const double *p_delta) {
	// The script instance is asked first, then the extension class; with
	// neither the callback does not run.
	return false;
}

void MainLoop::initialize() {
	static const StringName name("_initialize", true);
	_run_callback(name, nullptr);
}

bool MainLoop::physics_process(double p_time) {
	static const StringName name("_physics_process", true);
	return _run_callback(name, &p_time);
}

bool MainLoop::process(double p_time) {
	static const StringName name("_process", true);
	return _run_callback(name, &p_time);
}

void MainLoop::finalize() {
	static const StringName name("_finalize", true);
	_run_callback(name, nullptr);
	// A script attached to the main loop is removed here, once objects carry
	// scripts.
}

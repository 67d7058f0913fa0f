#include "core/os/main_loop.h"

#include "core/object/class_db.h"
#include "core/object/script_instance.h"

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
	// The script instance is asked first: a call it answers without error
	// ran the callback, and its result counts unless it is zero or empty.
	ScriptInstance *instance = get_script_instance();
	if (instance) {
		const Variant delta = p_delta ? *p_delta : 0.0;
		const Variant *args[1] = { &delta };
		Callable::CallError error;
		const Variant result = instance->callp(p_name, args, p_delta ? 1 : 0, error);
		if (error.error == Callable::CallError::CALL_OK) {
			return p_delta != nullptr && !result.is_zero();
		}
	}
	// Waits for native extensions: an extension class's implementation of
	// the callback is asked here once extension classes exist.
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
	// The main loop's script goes with the loop's last callback.
	if (get_script_instance()) {
		set_script(Variant());
	}
}

#include "core/extension/kelvo_instance.h"

#include "core/object/method_bind_t.h"
#include "core/os/main_loop.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

KelvoInstance::Stages KelvoInstance::stages;

void KelvoInstance::_bind_methods() {
	ClassDB::bind_method(D_METHOD("start"), &KelvoInstance::start);
	ClassDB::bind_method(D_METHOD("is_started"), &KelvoInstance::is_started);
	ClassDB::bind_method(D_METHOD("iteration"), &KelvoInstance::iteration);
	ClassDB::bind_method(D_METHOD("focus_in"), &KelvoInstance::focus_in);
	ClassDB::bind_method(D_METHOD("focus_out"), &KelvoInstance::focus_out);
	ClassDB::bind_method(D_METHOD("pause"), &KelvoInstance::pause);
	ClassDB::bind_method(D_METHOD("resume"), &KelvoInstance::resume);
}

void KelvoInstance::_trace(const char *p_operation) {
	if (OS::get_singleton() && OS::get_singleton()->is_stdout_verbose()) {
		print_line(String("KelvoInstance::") + p_operation + "()");
	}
}

bool KelvoInstance::start() {
	_trace("start");
	ERR_FAIL_COND_V_MSG(start_called, false, "KelvoInstance::start() can only be called once.");
	start_called = true;
	ERR_FAIL_COND_V(!stages.setup2 || !stages.start, false);
	if (stages.setup2() != OK) {
		return false;
	}
	started = stages.start() == 0;
	if (!started) {
		return false;
	}
	MainLoop *main_loop = OS::get_singleton() ? OS::get_singleton()->get_main_loop() : nullptr;
	if (main_loop) {
		main_loop->initialize();
	}
	return started;
}

bool KelvoInstance::iteration() {
	ERR_FAIL_COND_V_MSG(!started, false, "KelvoInstance::iteration() needs a successful start() first.");
	ERR_FAIL_COND_V_MSG(iterating, false, "KelvoInstance::iteration() can't run inside another iteration.");
	ERR_FAIL_COND_V(!stages.iteration, false);
	iterating = true;
	if (stages.process_events) {
		stages.process_events();
	}
	const bool quit = stages.iteration();
	iterating = false;
	return quit;
}

void KelvoInstance::_notify_main_loop(int p_notification) {
	if (!started || !OS::get_singleton()) {
		return;
	}
	MainLoop *main_loop = OS::get_singleton()->get_main_loop();
	if (main_loop) {
		main_loop->notification(p_notification);
	}
}

void KelvoInstance::focus_in() {
	_trace("focus_in");
	_notify_main_loop(MainLoop::NOTIFICATION_APPLICATION_FOCUS_IN);
}

void KelvoInstance::focus_out() {
	_trace("focus_out");
	_notify_main_loop(MainLoop::NOTIFICATION_APPLICATION_FOCUS_OUT);
}

void KelvoInstance::pause() {
	_trace("pause");
	_notify_main_loop(MainLoop::NOTIFICATION_APPLICATION_PAUSED);
}

void KelvoInstance::resume() {
	_trace("resume");
	_notify_main_loop(MainLoop::NOTIFICATION_APPLICATION_RESUMED);
}

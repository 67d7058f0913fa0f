// Drawing one frame: the main thread's force_draw, the frame on the server
// thread, the frame profile and GPU profile printout, and the post-draw steps
// back on the main thread.

#include "servers/rendering/rendering_server_default.h"

#include "core/object/object_db.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/variant/variant.h"
#include "servers/rendering/renderer_canvas_cull.h"
#include "servers/rendering/renderer_compositor.h"
#include "servers/rendering/renderer_viewport.h"
#include "servers/rendering/rendering_method.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_canvas_render.h"
#include "servers/rendering/storage/renderer_particles_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"

namespace {

// Runs the server's post-draw steps when the main thread flushes its
// message queue.
class PostDrawStepsCallable : public CallableCustom {
	ObjectID server;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

public:
	uint32_t hash() const override { return uint32_t(uint64_t(server)); }
	String get_as_text() const override { return "RenderingServerDefault::_run_post_draw_steps"; }
	CompareEqualFunc get_equal_function() const override { return &compare_equal; }
	CompareLessFunc get_less_function() const override { return &compare_less; }
	ObjectID get_object() const override { return server; }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		RenderingServerDefault *target = Object::cast_to<RenderingServerDefault>(ObjectDB::get_instance(server));
		if (!target) {
			r_call_error.error = Callable::CallError::CALL_ERROR_NULL_INSTANCE;
			return;
		}
		target->_run_post_draw_steps();
		r_call_error.error = Callable::CallError::CALL_OK;
	}
	explicit PostDrawStepsCallable(ObjectID p_server) :
			server(p_server) {}
};

void capture_timestamp(const char *p_name) {
	if (RSG::utilities->capturing_timestamps) {
		RSG::utilities->capture_timestamp(p_name);
	}
}

// Calls a notifier's callable: deferred to the main thread while rendering
// runs on its own thread.
void call_notifier(const Callable &p_callable) {
	if (!p_callable.is_valid()) {
		return;
	}
	if (RSG::threaded) {
		p_callable.call_deferred();
	} else {
		p_callable.call();
	}
}

} // namespace

void RenderingServerDefault::force_draw(bool p_swap_buffers, double p_frame_step) {
	ERR_FAIL_COND_MSG(!Thread::is_main_thread(), "Manually triggering the draw function from the RenderingServer can only be done on the main thread. Call this function from the main thread or use call_deferred().");
	emit_signal("frame_pre_draw");
	changes.store(0, std::memory_order_relaxed);
	if (create_thread) {
		command_queue.push(this, &RenderingServerDefault::_draw_frame, p_swap_buffers, p_frame_step);
	} else {
		_draw_frame(p_swap_buffers, p_frame_step);
	}
}

void RenderingServerDefault::_draw_frame(bool p_swap_buffers, double p_frame_step) {
	RSG::compositor->start_frame(p_frame_step);
	if (RSG::utilities->capturing_timestamps) {
		RSG::utilities->capture_timestamps_begin();
	}
	const uint64_t time_usec = OS::get_singleton()->get_ticks_usec();
	capture_timestamp("Prepare Render Frame");

	RSG::scene->update();
	RSG::canvas->update_dirty_items();
	{
		MutexLock lock(frame_profile_mutex);
		frame_setup_time = double(OS::get_singleton()->get_ticks_usec() - time_usec) / 1000.0;
	}
	RSG::particles_storage->process_particles();
	RSG::scene->render_probes();
	RSG::viewport->draw_viewports(p_swap_buffers);
	RSG::canvas_render->frame_update();
	RSG::compositor->close_frame(p_swap_buffers);

	_process_canvas_visibility_notifiers();
	RSG::scene->update_visibility_notifiers();

	if (create_thread) {
		Callable(memnew(PostDrawStepsCallable(get_instance_id()))).call_deferred();
	} else {
		_run_post_draw_steps();
	}

	if (RSG::utilities->get_captured_timestamps_count()) {
		_collect_frame_profile();
	}
	{
		MutexLock lock(frame_profile_mutex);
		frame_profile_frame = RSG::utilities->get_captured_timestamps_frame();
	}
	if (print_gpu_profile) {
		_print_gpu_profile();
	}
	RSG::utilities->update_memory_info();
}

void RenderingServerDefault::_process_canvas_visibility_notifiers() {
	SelfList<RendererCanvasCull::VisibilityNotifier> *item = RSG::canvas->visibility_notifier_list.first();
	while (item) {
		RendererCanvasCull::VisibilityNotifier *notifier = item->self();
		item = item->next();
		if (notifier->enter) {
			notifier->enter = false;
			call_notifier(notifier->enter_callable);
		} else if (notifier->visible_in_frame != RSG::compositor->get_frame_number()) {
			RSG::canvas->visibility_notifier_list.remove(&notifier->visible_element);
			call_notifier(notifier->exit_callable);
		}
	}
}

void RenderingServerDefault::_collect_frame_profile() {
	Vector<FrameProfileEntry> new_profile;
	const uint32_t count = RSG::utilities->get_captured_timestamps_count();
	if (RSG::utilities->capturing_timestamps) {
		new_profile.resize(count);
	}
	const uint64_t base_cpu = RSG::utilities->get_captured_timestamp_cpu_time(0);
	const uint64_t base_gpu = RSG::utilities->get_captured_timestamp_gpu_time(0);
	for (uint32_t i = 0; i < count; i++) {
		const uint64_t time_cpu = RSG::utilities->get_captured_timestamp_cpu_time(i);
		const uint64_t time_gpu = RSG::utilities->get_captured_timestamp_gpu_time(i);
		const String name = RSG::utilities->get_captured_timestamp_name(i);
		if (name.begins_with("vp_")) {
			RSG::viewport->handle_timestamp(name, time_cpu, time_gpu);
		}
		if (RSG::utilities->capturing_timestamps) {
			FrameProfileEntry &entry = new_profile.write[i];
			entry.gpu_msec = double((time_gpu - base_gpu) / 1000) / 1000.0;
			entry.cpu_msec = double(time_cpu - base_cpu) / 1000.0;
			entry.name = name;
		}
	}
	MutexLock lock(frame_profile_mutex);
	frame_profile = new_profile;
}

void RenderingServerDefault::_print_gpu_profile() {
	const uint64_t now = OS::get_singleton()->get_ticks_usec();
	if (gpu_profile_print_from == 0) {
		gpu_profile_print_from = now;
	}
	Vector<FrameProfileEntry> profile = get_frame_profile();
	double total = 0.0;
	for (int i = 0; i < profile.size() - 1; i++) {
		const String &name = profile[i].name;
		if (!name.is_empty() && (name[0] == '<' || name[0] == '>')) {
			continue;
		}
		const float time = float(profile[i + 1].gpu_msec - profile[i].gpu_msec);
		float *sum = gpu_profile_accumulated.getptr(name);
		if (sum) {
			*sum += time;
		} else {
			gpu_profile_accumulated.insert(name, time);
		}
	}
	if (profile.size()) {
		total = profile[profile.size() - 1].gpu_msec;
	}
	gpu_profile_frame_count++;
	if (now - gpu_profile_print_from > 1000000) {
		print_line("GPU PROFILE (total " + String::num(total) + "ms): ");
		for (const KeyValue<String, float> &entry : gpu_profile_accumulated) {
			const double average = double(entry.value) / double(gpu_profile_frame_count);
			if (average > 0.01) {
				print_line("\t-" + entry.key + ": " + String::num(average) + "ms");
			}
		}
		gpu_profile_accumulated.clear();
		gpu_profile_print_from = now;
		gpu_profile_frame_count = 0;
	}
}

void RenderingServerDefault::_run_post_draw_steps() {
	// The callbacks requested so far are taken first: one requested while
	// they run waits for the next frame instead of running in this loop.
	LocalVector<Callable> callbacks;
	for (const Callable &callable : frame_drawn_callbacks) {
		callbacks.push_back(callable);
	}
	frame_drawn_callbacks.clear();
	for (const Callable &callable : callbacks) {
		Variant result;
		Callable::CallError ce;
		callable.callp(nullptr, 0, result, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			ERR_PRINT("Error calling frame drawn function: " + Variant::get_callable_error_text(callable, nullptr, 0, ce));
		}
	}
	emit_signal("frame_post_draw");
}

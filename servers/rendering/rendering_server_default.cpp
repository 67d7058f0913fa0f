#include "servers/rendering/rendering_server_default.h"

#include "core/config/project_settings.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "servers/display/display_server.h"
#include "servers/rendering/renderer_camera_attributes.h"
#include "servers/rendering/renderer_canvas_cull.h"
#include "servers/rendering/renderer_compositor.h"
#include "servers/rendering/renderer_scene_cull.h"
#include "servers/rendering/renderer_viewport.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_canvas_render.h"
#include "servers/rendering/storage/renderer_texture_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"

RenderingServerDefault::RenderingServerDefault(bool p_create_thread) {
	RenderingServer::init(); // Defines the rendering project settings.
	create_thread = p_create_thread;
}

RenderingServerDefault::~RenderingServerDefault() {
}

void RenderingServerDefault::_adopt_server_thread(WorkerThreadPool::TaskID p_task) {
	server_thread = Thread::get_caller_id();
	server_task = p_task;
}

void RenderingServerDefault::_init_renderers() {
	RSG::threaded = create_thread;
	RSG::canvas = memnew(RendererCanvasCull);
	RSG::viewport = memnew(RendererViewport);

	RendererSceneCull *scene = memnew(RendererSceneCull);
	scene->set_indexer_update_iterations(int32_t(ProjectSettings::get_singleton()->get_setting_with_override("rendering/limits/spatial_indexer/update_iterations_per_frame")));
	uint32_t threshold = uint32_t(ProjectSettings::get_singleton()->get_setting_with_override("rendering/limits/spatial_indexer/threaded_cull_minimum_instances"));
	if (WorkerThreadPool::get_singleton() && threshold < WorkerThreadPool::get_singleton()->get_thread_count()) {
		threshold = WorkerThreadPool::get_singleton()->get_thread_count();
	}
	scene->set_thread_cull_threshold(threshold);
	// One switch for both the light culler's light culling and its
	// shadow-caster culling.
	scene->get_light_culler().set_caster_culling(bool(ProjectSettings::define_setting("rendering/lights_and_shadows/tighter_shadow_caster_culling", true)));

	RSG::camera_attributes = memnew(RendererCameraAttributes);
	RSG::scene = scene;

	RSG::compositor = RendererCompositor::create();
	ERR_FAIL_NULL_MSG(RSG::compositor, "No renderer was selected before the rendering server started.");
	RSG::utilities = RSG::compositor->get_utilities();
	RSG::compositor->initialize();
	RSG::light_storage = RSG::compositor->get_light_storage();
	RSG::material_storage = RSG::compositor->get_material_storage();
	RSG::mesh_storage = RSG::compositor->get_mesh_storage();
	RSG::particles_storage = RSG::compositor->get_particles_storage();
	RSG::texture_storage = RSG::compositor->get_texture_storage();
	RSG::gi = RSG::compositor->get_gi();
	RSG::fog = RSG::compositor->get_fog();
	RSG::canvas_render = RSG::compositor->get_canvas();
	scene->set_scene_render(RSG::compositor->get_scene());
}

void RenderingServerDefault::_finish_renderers() {
	// Runs on the server thread, so the mesh is freed at once.
	if (test_cube.is_valid()) {
		free_rid(test_cube);
		test_cube = RID();
	}
	if (RSG::compositor) {
		RSG::compositor->finalize();
	}
	memdelete(static_cast<RendererSceneCull *>(RSG::scene));
	memdelete(RSG::camera_attributes);
	memdelete(RSG::viewport);
	memdelete(RSG::canvas);
	if (RSG::compositor) {
		memdelete(RSG::compositor);
	}
	RSG::scene = nullptr;
	RSG::camera_attributes = nullptr;
	RSG::viewport = nullptr;
	RSG::canvas = nullptr;
	RSG::compositor = nullptr;
	RSG::utilities = nullptr;
	RSG::light_storage = nullptr;
	RSG::material_storage = nullptr;
	RSG::mesh_storage = nullptr;
	RSG::particles_storage = nullptr;
	RSG::texture_storage = nullptr;
	RSG::gi = nullptr;
	RSG::fog = nullptr;
	RSG::canvas_render = nullptr;
}

void RenderingServerDefault::_render_loop(void *p_unused) {
	// The main window's rendering context belongs to this thread now.
	if (DisplayServer::get_singleton()) {
		DisplayServer::get_singleton()->window_make_gl_current(DisplayServerEnums::MAIN_WINDOW_ID);
	}
	while (!exit) {
		WorkerThreadPool::get_singleton()->yield();
		command_queue.flush();
	}
	if (DisplayServer::get_singleton()) {
		DisplayServer::get_singleton()->release_rendering_thread();
	}
}

void RenderingServerDefault::_request_exit() {
	exit = true;
}

void RenderingServerDefault::init() {
	if (!create_thread) {
		server_thread = Thread::get_main_id();
		_init_renderers();
		return;
	}
	if (OS::get_singleton() && OS::get_singleton()->is_stdout_verbose()) {
		print_line("RenderingServerWrapMT: Starting render thread");
	}
	if (DisplayServer::get_singleton()) {
		DisplayServer::get_singleton()->release_rendering_thread();
	}
	using LoopTask = WorkerThreadPool::TaskUserData<RenderingServerDefault, void (RenderingServerDefault::*)(void *), void *>;
	WorkerThreadPool::TaskID task = WorkerThreadPool::get_singleton()->_add_task(Callable(), nullptr, nullptr, memnew(LoopTask(this, &RenderingServerDefault::_render_loop, nullptr)), true, "Rendering Server pump task", true);
	command_queue.set_pump_task(task);
	command_queue.push(this, &RenderingServerDefault::_adopt_server_thread, task);
	command_queue.push_wait(this, &RenderingServerDefault::_init_renderers);
}

void RenderingServerDefault::finish() {
	if (create_thread && server_task != WorkerThreadPool::INVALID_TASK_ID) {
		command_queue.push(this, &RenderingServerDefault::_finish_renderers);
		command_queue.push(this, &RenderingServerDefault::_request_exit);
		WorkerThreadPool::get_singleton()->wait_for_task_completion(server_task);
		command_queue.set_pump_task(WorkerThreadPool::INVALID_TASK_ID);
		server_task = WorkerThreadPool::INVALID_TASK_ID;
		server_thread = Thread::get_main_id();
	} else {
		command_queue.flush();
		_finish_renderers();
	}
}

void RenderingServerDefault::_free_now(RID p_rid) {
	if (p_rid.is_null()) {
		return;
	}
	if (RSG::utilities && RSG::utilities->free(p_rid)) {
		return;
	}
	if (RSG::canvas->free(p_rid)) {
		return;
	}
	if (RSG::viewport->owns_viewport(p_rid)) {
		RSG::viewport->free_viewport(p_rid);
		return;
	}
	RSG::scene->free(p_rid);
}

void RenderingServerDefault::free_rid(RID p_rid) {
	if (is_on_server_thread()) {
		command_queue.flush_if_pending();
		_free_now(p_rid);
	} else {
		command_queue.push(this, &RenderingServerDefault::_free_now, p_rid);
	}
}

void RenderingServerDefault::_call_on_server_thread(Callable p_callable) {
	p_callable.call();
}

void RenderingServerDefault::call_on_render_thread(const Callable &p_callable) {
	if (is_on_server_thread()) {
		command_queue.flush_if_pending();
		p_callable.call();
	} else {
		command_queue.push(this, &RenderingServerDefault::_call_on_server_thread, p_callable);
	}
}

void RenderingServerDefault::set_physics_interpolation_enabled(bool p_enabled) {
	RSG::canvas->set_physics_interpolation_enabled(p_enabled);
	RSG::scene->set_physics_interpolation_enabled(p_enabled);
}

void RenderingServerDefault::request_frame_drawn_callback(const Callable &p_callable) {
	// The list is consumed on the main thread without a lock.
	ERR_FAIL_COND_MSG(!Thread::is_main_thread(), "Frame drawn callbacks can only be requested from the main thread.");
	frame_drawn_callbacks.push_back(p_callable);
}

void RenderingServerDefault::force_sync() {
	if (create_thread) {
		command_queue.sync();
	} else {
		command_queue.flush();
	}
}

bool RenderingServerDefault::has_changed() const {
	return changes.load(std::memory_order_relaxed) > 0;
}

void RenderingServerDefault::tick() {
	RSG::canvas->update_interpolation_tick(true);
	RSG::scene->tick();
}

void RenderingServerDefault::prepare_draw(bool p_will_draw) {
	RSG::scene->prepare_draw(p_will_draw);
}

uint64_t RenderingServerDefault::get_rendering_info(RenderingInfo p_info) {
	switch (p_info) {
		case RENDERING_INFO_TOTAL_OBJECTS_IN_FRAME:
			return RSG::viewport->total_objects_drawn;
		case RENDERING_INFO_TOTAL_PRIMITIVES_IN_FRAME:
			return RSG::viewport->total_vertices_drawn;
		case RENDERING_INFO_TOTAL_DRAW_CALLS_IN_FRAME:
			return RSG::viewport->total_draw_calls_used;
		case RENDERING_INFO_PIPELINE_COMPILATIONS_CANVAS:
			return RSG::canvas_render->get_pipeline_compilations(0);
		case RENDERING_INFO_PIPELINE_COMPILATIONS_MESH:
			return RSG::canvas_render->get_pipeline_compilations(1) + RSG::scene->get_pipeline_compilations(1);
		case RENDERING_INFO_PIPELINE_COMPILATIONS_SURFACE:
			return RSG::scene->get_pipeline_compilations(2);
		case RENDERING_INFO_PIPELINE_COMPILATIONS_DRAW:
			return RSG::canvas_render->get_pipeline_compilations(3) + RSG::scene->get_pipeline_compilations(3);
		case RENDERING_INFO_PIPELINE_COMPILATIONS_SPECIALIZATION:
			return RSG::canvas_render->get_pipeline_compilations(4) + RSG::scene->get_pipeline_compilations(4);
		default:
			return RSG::utilities->get_rendering_info(p_info);
	}
}

String RenderingServerDefault::_query_utilities(String (RendererUtilities::*p_query)() const) const {
	redraw_request();
	if (is_on_server_thread()) {
		command_queue.flush_if_pending();
		return (RSG::utilities->*p_query)();
	}
	String answer;
	command_queue.push_ret(RSG::utilities, p_query, &answer);
	return answer;
}

String RenderingServerDefault::get_video_adapter_name() const {
	return _query_utilities(&RendererUtilities::get_video_adapter_name);
}

String RenderingServerDefault::get_video_adapter_vendor() const {
	return _query_utilities(&RendererUtilities::get_video_adapter_vendor);
}

String RenderingServerDefault::get_video_adapter_api_version() const {
	return _query_utilities(&RendererUtilities::get_video_adapter_api_version);
}

void RenderingServerDefault::set_frame_profiling_enabled(bool p_enable) {
	RSG::utilities->capturing_timestamps = p_enable;
}

Vector<RenderingServerDefault::FrameProfileEntry> RenderingServerDefault::get_frame_profile() {
	MutexLock lock(frame_profile_mutex);
	return frame_profile;
}

uint64_t RenderingServerDefault::get_frame_profile_frame() {
	MutexLock lock(frame_profile_mutex);
	return frame_profile_frame;
}

double RenderingServerDefault::get_frame_setup_time_cpu() {
	MutexLock lock(frame_profile_mutex);
	return frame_setup_time;
}

void RenderingServerDefault::gi_set_use_half_resolution(bool p_enable) {
	redraw_request();
	if (is_on_server_thread()) {
		command_queue.flush_if_pending();
		RSG::scene->gi_set_use_half_resolution(p_enable);
	} else {
		command_queue.push(RSG::scene, &RenderingMethod::gi_set_use_half_resolution, p_enable);
	}
}

void RenderingServerDefault::gi_set_debug_probe_select(const Vector3 &p_position, const Vector3 &p_dir) {
	RSG::scene->gi_set_debug_probe_select(p_position, p_dir);
}

Color RenderingServerDefault::get_default_clear_color() {
	return RSG::texture_storage->get_default_clear_color();
}

void RenderingServerDefault::set_default_clear_color(const Color &p_color) {
	RSG::texture_storage->set_default_clear_color(p_color);
}

bool RenderingServerDefault::has_os_feature(const String &p_feature) const {
	return RSG::utilities ? RSG::utilities->has_os_feature(p_feature) : false;
}

void RenderingServerDefault::set_debug_generate_wireframes(bool p_generate) {
	RSG::utilities->set_debug_generate_wireframes(p_generate);
}

bool RenderingServerDefault::is_low_end() const {
	return RendererCompositor::is_low_end();
}

void RenderingServerDefault::set_print_gpu_profile(bool p_enable) {
	RSG::utilities->capturing_timestamps = p_enable;
	print_gpu_profile = p_enable;
}

Vector2i RenderingServerDefault::get_maximum_viewport_size() const {
	return RSG::utilities ? RSG::utilities->get_maximum_viewport_size() : Vector2i();
}

void RenderingServerDefault::set_boot_image_with_stretch(const Ref<Image> &p_image, const Color &p_color, SplashStretchMode p_stretch_mode, bool p_use_filter) {
	redraw_request();
	if (is_on_server_thread()) {
		command_queue.flush_if_pending();
		RSG::compositor->set_boot_image(p_image, p_color, p_stretch_mode, p_use_filter);
	} else {
		command_queue.push_wait(RSG::compositor, &RendererCompositor::set_boot_image, p_image, p_color, p_stretch_mode, p_use_filter);
	}
}

void RenderingServerDefault::set_window_vsync_mode(DisplayServerEnums::VSyncMode p_mode, int p_window) {
	redraw_request();
	if (is_on_server_thread()) {
		command_queue.flush_if_pending();
		DisplayServer::get_singleton()->window_set_vsync_mode(p_mode, p_window);
	} else {
		command_queue.push(RSG::viewport, &RendererViewport::set_vsync_mode, p_mode, p_window);
	}
}

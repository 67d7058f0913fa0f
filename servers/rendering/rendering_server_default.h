#pragma once

// RenderingServerDefault: the rendering server's working core. It creates
// the renderer components on the server thread, runs calls there directly
// or through its command queue, draws a frame per engine iteration and runs
// the frame-drawn callbacks.
//
// The server thread is the main thread, or with create_thread a pool task
// (the render loop) that sleeps in the pool's yield and wakes on every push.
// The change counter, the frame profile and the frame-drawn callback list
// are the only state shared between threads: the counter is atomic, the
// profile is guarded by its own lock and callbacks are accepted from the
// main thread only.

#include "core/io/image.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "core/templates/command_queue_mt.h"
#include "core/templates/hash_map.h"
#include "core/templates/local_vector.h"
#include "core/templates/vector.h"
#include "core/variant/callable.h"
#include "servers/display/display_server_enums.h"
#include "servers/rendering/rendering_server.h"

#include <atomic>

class RendererUtilities;

class RenderingServerDefault : public RenderingServer {
	KXCLASS(RenderingServerDefault, RenderingServer);

public:
	struct FrameProfileEntry {
		String name;
		double gpu_msec = 0;
		double cpu_msec = 0;
	};

	// The rendering information of get_rendering_info().
	enum RenderingInfo : int32_t {
		RENDERING_INFO_TOTAL_OBJECTS_IN_FRAME,
		RENDERING_INFO_TOTAL_PRIMITIVES_IN_FRAME,
		RENDERING_INFO_TOTAL_DRAW_CALLS_IN_FRAME,
		RENDERING_INFO_TEXTURE_MEM_USED,
		RENDERING_INFO_BUFFER_MEM_USED,
		RENDERING_INFO_VIDEO_MEM_USED,
		RENDERING_INFO_PIPELINE_COMPILATIONS_CANVAS,
		RENDERING_INFO_PIPELINE_COMPILATIONS_MESH,
		RENDERING_INFO_PIPELINE_COMPILATIONS_SURFACE,
		RENDERING_INFO_PIPELINE_COMPILATIONS_DRAW,
		RENDERING_INFO_PIPELINE_COMPILATIONS_SPECIALIZATION,
	};

	// Calls counted since the last force_draw (queued calls, some waited
	// calls and the renderers raise it, from any thread).
	static inline std::atomic<int32_t> changes{ 0 };

private:
	RID test_cube;
	LocalVector<Callable> frame_drawn_callbacks;

	// Guards the frame profile and setup time, written by the server thread
	// and read by the getters on any thread.
	Mutex frame_profile_mutex;
	uint64_t frame_profile_frame = 0;
	Vector<FrameProfileEntry> frame_profile;
	double frame_setup_time = 0;

	bool print_gpu_profile = false;
	HashMap<String, float> gpu_profile_accumulated;
	uint64_t gpu_profile_print_from = 0;
	uint32_t gpu_profile_frame_count = 0;

	mutable CommandQueueMT command_queue;
	Thread::ID server_thread = Thread::get_main_id();
	WorkerThreadPool::TaskID server_task = WorkerThreadPool::INVALID_TASK_ID;
	bool exit = false;
	bool create_thread = false;

	void _adopt_server_thread(WorkerThreadPool::TaskID p_task);
	void _init_renderers();
	void _finish_renderers();
	void _render_loop(void *p_unused);
	void _request_exit();
	void _free_now(RID p_rid);
	void _call_on_server_thread(Callable p_callable);
	void _draw_frame(bool p_swap_buffers, double p_frame_step);
	void _process_canvas_visibility_notifiers();
	void _collect_frame_profile();
	void _print_gpu_profile();
	// A utilities query, run on the server thread (waiting for it when
	// called from another thread); counts a change.
	String _query_utilities(String (RendererUtilities::*p_query)() const) const;

public:
	_FORCE_INLINE_ static void redraw_request() { changes.fetch_add(1, std::memory_order_relaxed); }
	_FORCE_INLINE_ bool is_on_server_thread() const { return Thread::get_caller_id() == server_thread; }

	// Frame-drawn callbacks and the "frame_post_draw" signal; main thread.
	void _run_post_draw_steps();

	void free_rid(RID p_rid);
	void set_physics_interpolation_enabled(bool p_enabled);
	void request_frame_drawn_callback(const Callable &p_callable);
	void force_draw(bool p_swap_buffers = true, double p_frame_step = 0.0);
	void force_sync();
	bool has_changed() const;
	void init() override;
	void finish();
	void tick();
	void prepare_draw(bool p_will_draw);

	uint64_t get_rendering_info(RenderingInfo p_info);
	String get_video_adapter_name() const;
	String get_video_adapter_vendor() const;
	String get_video_adapter_api_version() const;

	void set_frame_profiling_enabled(bool p_enable);
	Vector<FrameProfileEntry> get_frame_profile();
	uint64_t get_frame_profile_frame();
	double get_frame_setup_time_cpu();

	// Meshes: a creation (the handle at once, the mesh made on the server
	// thread), two queued calls and a waited getter.
	RID mesh_create() override;
	void mesh_add_surface(RID p_mesh, const SurfaceData &p_surface) override;
	void mesh_surface_set_material(RID p_mesh, int p_surface, RID p_material) override;
	int mesh_get_surface_count(RID p_mesh) const override;

	void gi_set_use_half_resolution(bool p_enable);
	void gi_set_debug_probe_select(const Vector3 &p_position, const Vector3 &p_dir);

	Color get_default_clear_color();
	void set_default_clear_color(const Color &p_color);
	bool has_feature(int p_feature) const { return false; }
	bool has_os_feature(const String &p_feature) const;
	void set_debug_generate_wireframes(bool p_generate);
	bool is_low_end() const;
	void set_print_gpu_profile(bool p_enable);
	Vector2i get_maximum_viewport_size() const;
	// A cube of two units with one surface of 36 vertices, made on first use
	// through the mesh operations; the same mesh afterwards.
	RID get_test_cube();

	// Shows the boot image; from another thread, waits until it is shown.
	void set_boot_image_with_stretch(const Ref<Image> &p_image, const Color &p_color, SplashStretchMode p_stretch_mode, bool p_use_filter = true);
	void set_window_vsync_mode(DisplayServerEnums::VSyncMode p_mode, int p_window);

	bool is_on_render_thread() const { return is_on_server_thread(); }
	void call_on_render_thread(const Callable &p_callable);

	// The queue, for the dispatch of calls to the server thread.
	CommandQueueMT &get_command_queue() const { return command_queue; }

	explicit RenderingServerDefault(bool p_create_thread = false);
	~RenderingServerDefault() override;
};

#pragma once

// RendererViewport: the viewports of the rendering server, their render
// targets, and the per-frame pass that decides which viewports are drawn,
// draws them children first and hands their images to the screens.

#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/vector2i.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/local_vector.h"
#include "core/templates/rid_owner.h"
#include "core/templates/vector.h"
#include "servers/display/display_server_enums.h"
#include "servers/rendering/render_camera_data.h"

#include <cstdint>

class RendererViewport {
public:
	enum UpdateMode : int32_t {
		UPDATE_DISABLED,
		UPDATE_ONCE,
		UPDATE_WHEN_VISIBLE,
		UPDATE_WHEN_PARENT_VISIBLE,
		UPDATE_ALWAYS,
	};

	enum RenderInfoType : int32_t {
		RENDER_INFO_TYPE_VISIBLE,
		RENDER_INFO_TYPE_SHADOW,
		RENDER_INFO_TYPE_CANVAS,
		RENDER_INFO_TYPE_MAX,
	};
	enum RenderInfo : int32_t {
		RENDER_INFO_OBJECTS_IN_FRAME,
		RENDER_INFO_PRIMITIVES_IN_FRAME,
		RENDER_INFO_DRAW_CALLS_IN_FRAME,
		RENDER_INFO_MAX,
	};

	struct Viewport {
		RID self;
		RID parent;
		bool use_xr = false;
		Vector2i size;
		uint32_t view_count = 1;
		RID render_target;
		UpdateMode update_mode = UPDATE_WHEN_VISIBLE;
		int32_t viewport_to_screen = -1; // Window id; -1 = none.
		Rect2 viewport_to_screen_rect;
		bool viewport_render_direct_to_screen = false;
		int32_t debug_draw = 0;
		uint64_t last_pass = 0;
		int32_t render_info[RENDER_INFO_TYPE_MAX][RENDER_INFO_MAX] = {};
		double time_cpu_begin = 0;
		double time_cpu_end = 0;
		double time_gpu_begin = 0;
		double time_gpu_end = 0;
		bool use_occlusion_culling = false;
		// The camera of the first 3D render in the frame of that number.
		RenderCameraData prev_camera_data;
		uint64_t prev_camera_data_frame = 0;
	};

	mutable RID_Alloc<Viewport, true> viewport_owner;

	LocalVector<Viewport *> active_viewports;
	LocalVector<Viewport *> sorted_active_viewports;
	bool sorted_active_viewports_dirty = false;
	uint64_t draw_viewports_pass = 0;
	HashMap<String, RID> timestamp_vp_map;
	int32_t total_objects_drawn = 0;
	int32_t total_vertices_drawn = 0;
	int32_t total_draw_calls_used = 0;

	RID viewport_allocate() { return viewport_owner._allocate_rid(); }
	void viewport_initialize(RID p_rid);
	void viewport_set_size(RID p_viewport, int p_width, int p_height);
	void viewport_set_active(RID p_viewport, bool p_active);
	void viewport_set_parent_viewport(RID p_viewport, RID p_parent_viewport);
	void viewport_set_update_mode(RID p_viewport, UpdateMode p_mode);
	void viewport_attach_to_screen(RID p_viewport, const Rect2 &p_rect, int p_screen);
	void viewport_set_render_direct_to_screen(RID p_viewport, bool p_enable);
	void viewport_set_debug_draw(RID p_viewport, int p_draw);
	void viewport_set_render_info(RID p_viewport, RenderInfoType p_type, RenderInfo p_info, int32_t p_value);
	int viewport_get_update_mode(RID p_viewport) const;
	bool owns_viewport(RID p_rid) const { return viewport_owner.owns(p_rid); }
	// The occlusion culler's debug picture while the viewport draws its
	// occluders, else none.
	RID viewport_get_occluder_debug_texture(RID p_viewport) const;
	const RenderCameraData *viewport_get_prev_camera_data(RID p_viewport) const;
	// Keeps the camera of the first render of each frame.
	void viewport_set_prev_camera_data(RID p_viewport, const RenderCameraData *p_camera_data);
	void free_viewport(RID p_rid);
	// Sets a window's vertical sync on the server thread, where the
	// window's rendering context lives.
	void set_vsync_mode(DisplayServerEnums::VSyncMode p_mode, int p_window);

	// Draws one viewport's 3D scene and canvases into its render target.
	void _draw_viewport(Viewport *p_viewport);
	// The frame's pass over the active viewports (swap: present the images).
	void draw_viewports(bool p_swap_buffers);
	// A "vp_begin..." or "vp_end..." timestamp of a viewport's drawing.
	void handle_timestamp(const String &p_timestamp, uint64_t p_cpu_time, uint64_t p_gpu_time);

	// The sorted list: children before their parents, top-level viewports
	// last in activation order; viewports whose parent is not active are
	// left out.
	void _sort_active_viewports();
	bool _is_in_queue(const LocalVector<Viewport *> &p_queue, uint32_t p_from, const Viewport *p_viewport) const;
};

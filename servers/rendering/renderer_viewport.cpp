#include "servers/rendering/renderer_viewport.h"

#include "core/reporting/error_macros.h"
#include "servers/display/display_server.h"
#include "servers/rendering/renderer_compositor.h"
#include "servers/rendering/rendering_method.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_texture_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"

namespace {

// Captures a named GPU timestamp while frame profiling captures them.
void capture_timestamp(const String &p_name) {
	if (RSG::utilities && RSG::utilities->capturing_timestamps) {
		RSG::utilities->capture_timestamp(p_name);
	}
}

} // namespace

void RendererViewport::viewport_initialize(RID p_rid) {
	viewport_owner.initialize_rid(p_rid);
	Viewport *viewport = viewport_owner.get_or_null(p_rid);
	ERR_FAIL_NULL(viewport);
	viewport->self = p_rid;
	if (RSG::texture_storage) {
		viewport->render_target = RSG::texture_storage->render_target_create();
	}
}

void RendererViewport::viewport_set_size(RID p_viewport, int p_width, int p_height) {
	ERR_FAIL_COND(p_width < 0 || p_height < 0);
	Viewport *viewport = viewport_owner.get_or_null(p_viewport);
	ERR_FAIL_NULL(viewport);
	viewport->size = Vector2i(p_width, p_height);
	if (RSG::texture_storage) {
		RSG::texture_storage->render_target_set_size(viewport->render_target, p_width, p_height, viewport->view_count);
	}
}

void RendererViewport::viewport_set_active(RID p_viewport, bool p_active) {
	Viewport *viewport = viewport_owner.get_or_null(p_viewport);
	ERR_FAIL_NULL(viewport);
	bool listed = false;
	for (uint32_t i = 0; i < active_viewports.size(); i++) {
		if (active_viewports[i] == viewport) {
			listed = true;
			if (!p_active) {
				active_viewports.remove_at(i);
				sorted_active_viewports_dirty = true;
			}
			break;
		}
	}
	ERR_FAIL_COND_MSG(p_active && listed, "Viewport is already active.");
	if (p_active) {
		active_viewports.push_back(viewport);
		sorted_active_viewports_dirty = true;
	}
}

void RendererViewport::viewport_set_parent_viewport(RID p_viewport, RID p_parent_viewport) {
	Viewport *viewport = viewport_owner.get_or_null(p_viewport);
	ERR_FAIL_NULL(viewport);
	viewport->parent = p_parent_viewport;
	sorted_active_viewports_dirty = true;
}

void RendererViewport::viewport_set_update_mode(RID p_viewport, UpdateMode p_mode) {
	Viewport *viewport = viewport_owner.get_or_null(p_viewport);
	ERR_FAIL_NULL(viewport);
	viewport->update_mode = p_mode;
}

int RendererViewport::viewport_get_update_mode(RID p_viewport) const {
	Viewport *viewport = viewport_owner.get_or_null(p_viewport);
	ERR_FAIL_NULL_V(viewport, UPDATE_DISABLED);
	return viewport->update_mode;
}

void RendererViewport::viewport_attach_to_screen(RID p_viewport, const Rect2 &p_rect, int p_screen) {
	Viewport *viewport = viewport_owner.get_or_null(p_viewport);
	ERR_FAIL_NULL(viewport);
	viewport->viewport_to_screen = p_screen;
	viewport->viewport_to_screen_rect = p_rect;
}

void RendererViewport::viewport_set_render_direct_to_screen(RID p_viewport, bool p_enable) {
	Viewport *viewport = viewport_owner.get_or_null(p_viewport);
	ERR_FAIL_NULL(viewport);
	viewport->viewport_render_direct_to_screen = p_enable;
}

void RendererViewport::viewport_set_debug_draw(RID p_viewport, int p_draw) {
	Viewport *viewport = viewport_owner.get_or_null(p_viewport);
	ERR_FAIL_NULL(viewport);
	viewport->debug_draw = p_draw;
}

void RendererViewport::viewport_set_render_info(RID p_viewport, RenderInfoType p_type, RenderInfo p_info, int32_t p_value) {
	ERR_FAIL_INDEX(p_type, RENDER_INFO_TYPE_MAX);
	ERR_FAIL_INDEX(p_info, RENDER_INFO_MAX);
	Viewport *viewport = viewport_owner.get_or_null(p_viewport);
	ERR_FAIL_NULL(viewport);
	viewport->render_info[p_type][p_info] = p_value;
}

void RendererViewport::free_viewport(RID p_rid) {
	Viewport *viewport = viewport_owner.get_or_null(p_rid);
	ERR_FAIL_NULL(viewport);
	if (RSG::texture_storage) {
		RSG::texture_storage->render_target_free(viewport->render_target);
	}
	for (uint32_t i = 0; i < active_viewports.size(); i++) {
		if (active_viewports[i] == viewport) {
			active_viewports.remove_at(i);
			break;
		}
	}
	sorted_active_viewports_dirty = true;
	viewport_owner.free(p_rid);
}

void RendererViewport::_draw_viewport(Viewport *p_viewport) {
	// The 3D scene and the canvases are drawn by the renderer, which draws
	// nothing yet.
}

bool RendererViewport::_is_in_queue(const LocalVector<Viewport *> &p_queue, uint32_t p_from, const Viewport *p_viewport) const {
	for (uint32_t i = p_from; i < p_queue.size(); i++) {
		if (p_queue[i] == p_viewport) {
			return true;
		}
	}
	return false;
}

void RendererViewport::_sort_active_viewports() {
	// Each viewport found is put in front of those found before it: built
	// back to front, then reversed.
	LocalVector<Viewport *> reversed;
	LocalVector<Viewport *> queue;
	for (int64_t i = int64_t(active_viewports.size()) - 1; i >= 0; i--) {
		if (active_viewports[i]->parent.is_null()) {
			reversed.push_back(active_viewports[i]);
			queue.push_back(active_viewports[i]);
		}
	}
	uint32_t head = 0;
	while (head < queue.size()) {
		const Viewport *taken = queue[head++];
		for (int64_t i = int64_t(active_viewports.size()) - 1; i >= 0; i--) {
			Viewport *viewport = active_viewports[i];
			if (viewport->parent == taken->self && !_is_in_queue(queue, head, viewport)) {
				queue.push_back(viewport);
				reversed.push_back(viewport);
			}
		}
	}
	sorted_active_viewports.clear();
	for (int64_t i = int64_t(reversed.size()) - 1; i >= 0; i--) {
		sorted_active_viewports.push_back(reversed[i]);
	}
}

void RendererViewport::handle_timestamp(const String &p_timestamp, uint64_t p_cpu_time, uint64_t p_gpu_time) {
	RID *rid = timestamp_vp_map.getptr(p_timestamp);
	if (!rid) {
		return;
	}
	Viewport *viewport = viewport_owner.get_or_null(*rid);
	if (!viewport) {
		return;
	}
	if (p_timestamp.begins_with("vp_begin")) {
		viewport->time_cpu_begin = double(p_cpu_time);
		viewport->time_gpu_begin = double(p_gpu_time);
	} else if (p_timestamp.begins_with("vp_end")) {
		viewport->time_cpu_end = double(p_cpu_time);
		viewport->time_gpu_end = double(p_gpu_time);
	}
}

void RendererViewport::draw_viewports(bool p_swap_buffers) {
	timestamp_vp_map.clear();
	if (sorted_active_viewports_dirty) {
		_sort_active_viewports();
		sorted_active_viewports_dirty = false;
	}

	HashMap<int, Vector<ScreenBlit>> blit_to_screen_list;
	capture_timestamp("> Render Viewports");
	draw_viewports_pass++;

	// Visibility, parents before their children.
	for (int64_t i = int64_t(sorted_active_viewports.size()) - 1; i >= 0; i--) {
		Viewport *viewport = sorted_active_viewports[i];
		if (viewport->update_mode == UPDATE_DISABLED || viewport->render_target.is_null()) {
			continue;
		}
		bool visible = viewport->viewport_to_screen_rect != Rect2();
		if (viewport->use_xr) {
			continue; // No XR interface is present.
		}
		if (viewport->update_mode == UPDATE_ONCE || viewport->update_mode == UPDATE_ALWAYS) {
			visible = true;
		}
		if (viewport->update_mode == UPDATE_WHEN_VISIBLE && RSG::texture_storage && RSG::texture_storage->render_target_was_used(viewport->render_target)) {
			visible = true;
		}
		if (viewport->update_mode == UPDATE_WHEN_PARENT_VISIBLE) {
			const Viewport *parent = viewport_owner.get_or_null(viewport->parent);
			if (parent && parent->last_pass == draw_viewports_pass) {
				visible = true;
			}
		}
		if (visible && viewport->size.x >= 2 && viewport->size.y >= 2 && viewport->view_count != 0) {
			viewport->last_pass = draw_viewports_pass;
		}
	}

	int32_t objects = 0;
	int32_t vertices = 0;
	int32_t draw_calls = 0;
	for (uint32_t i = 0; i < sorted_active_viewports.size(); i++) {
		Viewport *viewport = sorted_active_viewports[i];
		if (viewport->last_pass != draw_viewports_pass) {
			continue;
		}
		capture_timestamp("> Render Viewport " + String::num_int64(i));
		if (RSG::texture_storage) {
			RSG::texture_storage->render_target_clear_used(viewport->render_target);
		}
		if (RSG::scene) {
			RSG::scene->set_scene_debug_draw(viewport->debug_draw);
		}
		_draw_viewport(viewport);

		if (viewport->viewport_to_screen != -1 && !(viewport->viewport_render_direct_to_screen && RendererCompositor::is_low_end())) {
			ScreenBlit blit;
			blit.render_target = viewport->render_target;
			if (viewport->viewport_to_screen_rect != Rect2()) {
				const Rect2 &rect = viewport->viewport_to_screen_rect;
				blit.dst_rect = Rect2i(int32_t(rect.position.x), int32_t(rect.position.y), int32_t(rect.size.x), int32_t(rect.size.y));
			} else {
				blit.dst_rect = Rect2i(Vector2i(), viewport->size);
			}
			if (RSG::compositor->uses_immediate_blit()) {
				RSG::compositor->blit_to_screen(viewport->viewport_to_screen, &blit, 1);
				RSG::compositor->finish_screen_output(p_swap_buffers);
			} else {
				Vector<ScreenBlit> *blits = blit_to_screen_list.getptr(viewport->viewport_to_screen);
				if (!blits) {
					blits = &blit_to_screen_list.insert(viewport->viewport_to_screen, Vector<ScreenBlit>())->value;
				}
				blits->push_back(blit);
			}
		}

		if (viewport->update_mode == UPDATE_ONCE) {
			viewport->update_mode = UPDATE_DISABLED;
		}
		capture_timestamp("< Render Viewport " + String::num_int64(i));

		for (int type = 0; type < RENDER_INFO_TYPE_MAX; type++) {
			objects += viewport->render_info[type][RENDER_INFO_OBJECTS_IN_FRAME];
			vertices += viewport->render_info[type][RENDER_INFO_PRIMITIVES_IN_FRAME];
			draw_calls += viewport->render_info[type][RENDER_INFO_DRAW_CALLS_IN_FRAME];
		}
	}
	if (RSG::scene) {
		RSG::scene->set_scene_debug_draw(0);
	}
	total_objects_drawn = objects;
	total_vertices_drawn = vertices;
	total_draw_calls_used = draw_calls;
	capture_timestamp("< Render Viewports");

	if (p_swap_buffers && !blit_to_screen_list.is_empty()) {
		for (const KeyValue<int, Vector<ScreenBlit>> &entry : blit_to_screen_list) {
			RSG::compositor->blit_to_screen(entry.key, entry.value.ptr(), entry.value.size());
		}
	}
}

void RendererViewport::set_vsync_mode(DisplayServerEnums::VSyncMode p_mode, int p_window) {
	DisplayServer::get_singleton()->window_set_vsync_mode(p_mode, p_window);
}

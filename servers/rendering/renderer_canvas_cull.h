#pragma once

// RendererCanvasCull: the 2D side of the rendering server: canvases, canvas
// items, 2D lights and occluders, their per-frame update, transform
// interpolation and the visibility notifiers that the 2D drawing marks.
// This form owns no canvas objects yet: free() answers false.

#include "core/math/color.h"
#include "core/templates/rid.h"
#include "core/templates/self_list.h"
#include "core/variant/callable.h"

#include <cstdint>

class RendererCanvasCull {
	static inline RendererCanvasCull *singleton = nullptr;

	float debug_redraw_time = 1.0f;
	Color debug_redraw_color = Color(1.0f, 0.2f, 0.2f, 0.5f);

public:
	// A 2D visibility notifier as the frame drawing processes it: the 2D
	// drawing sets enter (and visible_in_frame) when the notifier shows.
	struct VisibilityNotifier {
		bool enter = false;
		Callable enter_callable;
		Callable exit_callable;
		uint64_t visible_in_frame = 0;
		SelfList<VisibilityNotifier> visible_element;

		VisibilityNotifier() :
				visible_element(this) {}
	};

	// Notifiers seen recently, in the order the 2D drawing found them.
	SelfList<VisibilityNotifier>::List visibility_notifier_list;

	bool interpolation_enabled = false;

	static RendererCanvasCull *get_singleton() { return singleton; }

	// Frees a canvas object; false when none of the canvas owners has it.
	bool free(RID p_rid) { return false; }
	// The per-frame update of the canvas items changed since the last frame.
	void update_dirty_items() {}
	void set_physics_interpolation_enabled(bool p_enabled) { interpolation_enabled = p_enabled; }
	// The interpolation tick after each physics step.
	void update_interpolation_tick(bool p_process = true) {}

	float get_debug_redraw_time() const { return debug_redraw_time; }
	Color get_debug_redraw_color() const { return debug_redraw_color; }

	RendererCanvasCull();
	~RendererCanvasCull();
};

#include "servers/rendering/renderer_canvas_cull.h"

#include "core/config/project_settings.h"

RendererCanvasCull::RendererCanvasCull() {
	singleton = this;
	debug_redraw_time = float(double(ProjectSettings::define_setting("debug/canvas_items/debug_redraw_time", 1.0)));
	if (ProjectSettings::get_singleton()) {
		ProjectSettings::get_singleton()->set_custom_property_info(PropertyInfo(Variant::FLOAT, "debug/canvas_items/debug_redraw_time", PROPERTY_HINT_RANGE, "0.1,2,0.001,or_greater"));
	}
	debug_redraw_color = Color(ProjectSettings::define_setting("debug/canvas_items/debug_redraw_color", Color(1.0f, 0.2f, 0.2f, 0.5f)));
}

RendererCanvasCull::~RendererCanvasCull() {
	singleton = nullptr;
}

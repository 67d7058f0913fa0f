#pragma once

// RasterizerDummy: the renderer that accepts every rendering call and draws
// nothing. Display servers without a display select it.

#include "core/os/memory.h"
#include "servers/rendering/renderer_compositor.h"

class RasterizerDummy : public RendererCompositor {
public:
	static RendererCompositor *create_current() { return memnew(RasterizerDummy); }

	// Selects this renderer for the rendering server to create.
	static void make_current() {
		factory = &create_current;
		low_end_mode = false;
	}
};

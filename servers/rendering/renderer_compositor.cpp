#include "servers/rendering/renderer_compositor.h"

RendererCompositor::FactoryFunction RendererCompositor::factory = nullptr;
bool RendererCompositor::low_end_mode = false;

RendererCompositor *RendererCompositor::create() {
	return factory ? factory() : nullptr;
}

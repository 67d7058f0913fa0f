#pragma once

// RendererCompositor: the renderer the rendering server drives. The display
// server chosen at start-up selects it before the rendering server exists,
// by setting the class-wide factory and the low-end flag.

class RendererCompositor {
public:
	using FactoryFunction = RendererCompositor *(*)();

	// Called by the rendering server when it is set up, to create its renderer.
	static FactoryFunction factory;
	// Whether the selected renderer is the low-end (compatibility) one.
	static bool low_end_mode;

	// The renderer of the selected factory, or null when none is selected.
	static RendererCompositor *create();
	static bool is_low_end() { return low_end_mode; }

	virtual ~RendererCompositor() = default;
};

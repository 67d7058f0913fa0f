#pragma once

// RendererCanvasRender: the 2D renderer. The frame drawing runs its
// per-frame update; the rendering information reads its pipeline
// compilation counts. The base draws nothing and compiles nothing.

#include <cstdint>

class RendererCanvasRender {
public:
	virtual void frame_update() {}
	virtual uint64_t get_pipeline_compilations(int p_source) const { return 0; }
	virtual ~RendererCanvasRender() = default;
};

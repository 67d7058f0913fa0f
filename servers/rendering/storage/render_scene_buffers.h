#pragma once

// RenderSceneBuffers: a viewport's 3D render buffers. The scene culler hands
// them to the scene renderer unchanged; the renderer's own buffers derive
// from this class.

#include "core/object/ref_counted.h"

class RenderSceneBuffers : public RefCounted {
	KXCLASS(RenderSceneBuffers, RefCounted);

public:
	RenderSceneBuffers() = default;
};

#pragma once

// RendererLightStorage: lights, shadow atlases, reflection probes and lightmaps. The base owns nothing; the renderer's
// storage overrides the operations it provides.

class RendererLightStorage {
public:
	virtual ~RendererLightStorage() = default;
};

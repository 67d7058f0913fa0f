#pragma once

// RendererGI and RendererFog: global illumination volumes and fog volumes.
// The bases own nothing.

class RendererGI {
public:
	virtual ~RendererGI() = default;
};

class RendererFog {
public:
	virtual ~RendererFog() = default;
};

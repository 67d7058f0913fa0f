#pragma once

// RendererMaterialStorage: shaders, materials and global shader parameters. The base owns nothing; the renderer's
// storage overrides the operations it provides.

class RendererMaterialStorage {
public:
	virtual ~RendererMaterialStorage() = default;
};

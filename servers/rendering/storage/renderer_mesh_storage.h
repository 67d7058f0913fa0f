#pragma once

// RendererMeshStorage: meshes, multimeshes and skeletons. The base owns nothing; the renderer's
// storage overrides the operations it provides.

class RendererMeshStorage {
public:
	virtual ~RendererMeshStorage() = default;
};

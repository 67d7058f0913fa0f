#pragma once

// RenderingServerGlobals (RSG): process-wide pointers to the renderer
// components, filled once on the server thread when the rendering server
// sets itself up and cleared when it tears down. The wrappers, the frame
// drawing and the components reach each other through them.

class RendererCanvasCull;
class RendererViewport;
class RenderingMethod;
class RendererCameraAttributes;
class RendererCompositor;
class RendererUtilities;
class RendererLightStorage;
class RendererMaterialStorage;
class RendererMeshStorage;
class RendererParticlesStorage;
class RendererTextureStorage;
class RendererGI;
class RendererFog;
class RendererCanvasRender;

class RenderingServerGlobals {
public:
	static inline bool threaded = false;

	static inline RendererCanvasCull *canvas = nullptr;
	static inline RendererViewport *viewport = nullptr;
	static inline RenderingMethod *scene = nullptr;
	static inline RendererCameraAttributes *camera_attributes = nullptr;
	static inline RendererCompositor *compositor = nullptr;
	static inline RendererUtilities *utilities = nullptr;
	static inline RendererLightStorage *light_storage = nullptr;
	static inline RendererMaterialStorage *material_storage = nullptr;
	static inline RendererMeshStorage *mesh_storage = nullptr;
	static inline RendererParticlesStorage *particles_storage = nullptr;
	static inline RendererTextureStorage *texture_storage = nullptr;
	static inline RendererGI *gi = nullptr;
	static inline RendererFog *fog = nullptr;
	static inline RendererCanvasRender *canvas_render = nullptr;
};

#define RSG RenderingServerGlobals

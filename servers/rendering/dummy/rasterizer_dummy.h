#pragma once

// RasterizerDummy: the renderer that accepts every rendering call and draws
// nothing. Display servers without a display select it. Meshes keep their
// surfaces (and the utilities free them); the other storages and renderers
// are the neutral bases: they own nothing and answer empty values.

#include "core/os/memory.h"
#include "servers/rendering/dummy/storage/mesh_storage.h"
#include "servers/rendering/dummy/storage/utilities.h"
#include "servers/rendering/renderer_compositor.h"
#include "servers/rendering/renderer_scene_render.h"
#include "servers/rendering/storage/renderer_canvas_render.h"
#include "servers/rendering/storage/renderer_gi.h"
#include "servers/rendering/storage/renderer_light_storage.h"
#include "servers/rendering/storage/renderer_material_storage.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"
#include "servers/rendering/storage/renderer_particles_storage.h"
#include "servers/rendering/storage/renderer_texture_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"

class RasterizerDummy : public RendererCompositor {
	RendererCanvasRender canvas;
	RendererSceneRender scene;
	RendererFog fog;
	RendererGI gi;
	RendererLightStorage light_storage;
	RendererMaterialStorage material_storage;
	RendererDummy::MeshStorage mesh_storage;
	RendererParticlesStorage particles_storage;
	RendererTextureStorage texture_storage;
	RendererDummy::Utilities utilities;

public:
	static RendererCompositor *create_current() { return memnew(RasterizerDummy); }

	// Selects this renderer for the rendering server to create.
	static void make_current() {
		factory = &create_current;
		low_end_mode = false;
	}

	RendererCanvasRender *get_canvas() override { return &canvas; }
	RendererSceneRender *get_scene() override { return &scene; }
	RendererFog *get_fog() override { return &fog; }
	RendererGI *get_gi() override { return &gi; }
	RendererLightStorage *get_light_storage() override { return &light_storage; }
	RendererMaterialStorage *get_material_storage() override { return &material_storage; }
	RendererMeshStorage *get_mesh_storage() override { return &mesh_storage; }
	RendererParticlesStorage *get_particles_storage() override { return &particles_storage; }
	RendererTextureStorage *get_texture_storage() override { return &texture_storage; }
	RendererUtilities *get_utilities() override { return &utilities; }
};

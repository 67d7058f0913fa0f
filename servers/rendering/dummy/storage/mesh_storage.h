#pragma once

// The dummy renderer's mesh storage: meshes keep their surface records, so
// what was added can be read back; nothing is uploaded or drawn.

#include "core/templates/rid_owner.h"
#include "core/templates/vector.h"
#include "servers/rendering/rendering_server_types.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"

namespace RendererDummy {

class MeshStorage : public RendererMeshStorage {
	static inline MeshStorage *singleton = nullptr;

	struct DummyMesh {
		Vector<RenderingServerTypes::SurfaceData> surfaces;
	};

	mutable RID_Alloc<DummyMesh, true> mesh_owner;

public:
	static MeshStorage *get_singleton() { return singleton; }

	bool owns_mesh(RID p_rid) const { return mesh_owner.owns(p_rid); }

	RID mesh_allocate() override;
	void mesh_initialize(RID p_mesh) override;
	void mesh_free(RID p_mesh) override;
	void mesh_add_surface(RID p_mesh, const RenderingServerTypes::SurfaceData &p_surface) override;
	void mesh_surface_set_material(RID p_mesh, int p_surface, RID p_material) override;
	RID mesh_surface_get_material(RID p_mesh, int p_surface) const override;
	RenderingServerTypes::SurfaceData mesh_get_surface(RID p_mesh, int p_surface) const override;
	int mesh_get_surface_count(RID p_mesh) const override;

	MeshStorage();
	~MeshStorage() override;
};

} // namespace RendererDummy

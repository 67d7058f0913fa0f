#include "servers/rendering/dummy/storage/mesh_storage.h"

#include "core/reporting/error_macros.h"

namespace RendererDummy {

MeshStorage::MeshStorage() {
	mesh_owner.set_description("DummyMesh");
	singleton = this;
}

MeshStorage::~MeshStorage() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

RID MeshStorage::mesh_allocate() {
	return mesh_owner._allocate_rid();
}

void MeshStorage::mesh_initialize(RID p_mesh) {
	mesh_owner.initialize_rid(p_mesh, DummyMesh());
}

void MeshStorage::mesh_free(RID p_mesh) {
	DummyMesh *mesh = mesh_owner.get_or_null(p_mesh);
	ERR_FAIL_NULL(mesh);
	mesh_owner.free(p_mesh);
}

void MeshStorage::mesh_add_surface(RID p_mesh, const RenderingServerTypes::SurfaceData &p_surface) {
	DummyMesh *m = mesh_owner.get_or_null(p_mesh);
	ERR_FAIL_NULL(m);
	m->surfaces.push_back(p_surface);
}

void MeshStorage::mesh_surface_set_material(RID p_mesh, int p_surface, RID p_material) {
	DummyMesh *m = mesh_owner.get_or_null(p_mesh);
	ERR_FAIL_NULL(m);
	ERR_FAIL_INDEX(p_surface, m->surfaces.size());
	m->surfaces.write[p_surface].material = p_material;
}

RID MeshStorage::mesh_surface_get_material(RID p_mesh, int p_surface) const {
	DummyMesh *m = mesh_owner.get_or_null(p_mesh);
	ERR_FAIL_NULL_V(m, RID());
	ERR_FAIL_INDEX_V(p_surface, m->surfaces.size(), RID());
	return m->surfaces[p_surface].material;
}

RenderingServerTypes::SurfaceData MeshStorage::mesh_get_surface(RID p_mesh, int p_surface) const {
	DummyMesh *m = mesh_owner.get_or_null(p_mesh);
	ERR_FAIL_NULL_V(m, RenderingServerTypes::SurfaceData());
	ERR_FAIL_INDEX_V(p_surface, m->surfaces.size(), RenderingServerTypes::SurfaceData());
	return m->surfaces[p_surface];
}

int MeshStorage::mesh_get_surface_count(RID p_mesh) const {
	DummyMesh *m = mesh_owner.get_or_null(p_mesh);
	ERR_FAIL_NULL_V(m, 0);
	return int(m->surfaces.size());
}

} // namespace RendererDummy

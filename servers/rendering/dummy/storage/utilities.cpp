#include "servers/rendering/dummy/storage/utilities.h"

#include "servers/rendering/dummy/storage/mesh_storage.h"

namespace RendererDummy {

bool Utilities::free(RID p_rid) {
	MeshStorage *meshes = MeshStorage::get_singleton();
	if (meshes && meshes->owns_mesh(p_rid)) {
		meshes->mesh_free(p_rid);
		return true;
	}
	return false;
}

} // namespace RendererDummy

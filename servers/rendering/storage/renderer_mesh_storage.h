#pragma once

// RendererMeshStorage: meshes, multimeshes and skeletons. The base owns no
// mesh: every mesh has no surfaces.

#include "core/math/aabb.h"
#include "core/templates/rid.h"

class RendererMeshStorage {
public:
	virtual int mesh_get_surface_count(RID p_mesh) const { return 0; }
	virtual void mesh_instance_free(RID p_mesh_instance) {}
	virtual void mesh_instance_queue_update(RID p_mesh_instance) {}
	virtual void flush_mesh_instance_updates() {}
	virtual AABB mesh_get_aabb(RID p_mesh, RID p_skeleton) { return AABB(); }
	virtual AABB multimesh_get_aabb(RID p_multimesh) { return AABB(); }

	virtual ~RendererMeshStorage() = default;
};

#pragma once

// RendererMeshStorage: meshes, multimeshes and skeletons. The base owns no
// mesh: every mesh has no surfaces.

#include "core/math/aabb.h"
#include "core/templates/rid.h"
#include "servers/rendering/rendering_server_types.h"

class DependencyTracker;

class RendererMeshStorage {
public:
	// A mesh's handle is reserved on any thread; the mesh exists once the
	// server thread has initialised it.
	virtual RID mesh_allocate() { return RID(); }
	virtual void mesh_initialize(RID p_mesh) {}
	virtual void mesh_free(RID p_mesh) {}
	// Appends a copy of the surface record.
	virtual void mesh_add_surface(RID p_mesh, const RenderingServerTypes::SurfaceData &p_surface) {}
	virtual void mesh_surface_set_material(RID p_mesh, int p_surface, RID p_material) {}
	virtual RenderingServerTypes::SurfaceData mesh_get_surface(RID p_mesh, int p_surface) const { return RenderingServerTypes::SurfaceData(); }
	virtual int mesh_get_surface_count(RID p_mesh) const { return 0; }
	virtual RID mesh_surface_get_material(RID p_mesh, int p_surface) const { return RID(); }
	// Whether the mesh needs a per-instance mesh (blend shapes, or a
	// skeleton when the instance has one).
	virtual bool mesh_needs_instance(RID p_mesh, bool p_has_skeleton) { return false; }
	virtual RID mesh_instance_create(RID p_mesh) { return RID(); }
	virtual void mesh_instance_free(RID p_mesh_instance) {}
	virtual void mesh_instance_queue_update(RID p_mesh_instance) {}
	virtual void flush_mesh_instance_updates() {}
	virtual void mesh_instance_set_skeleton(RID p_mesh_instance, RID p_skeleton) {}
	virtual void mesh_instance_set_blend_shape_weight(RID p_mesh_instance, int p_shape, float p_weight) {}
	virtual RID multimesh_get_mesh(RID p_multimesh) const { return RID(); }
	virtual void skeleton_update_dependency(RID p_skeleton, DependencyTracker *p_instance) {}
	virtual AABB mesh_get_aabb(RID p_mesh, RID p_skeleton) { return AABB(); }
	virtual AABB multimesh_get_aabb(RID p_multimesh) { return AABB(); }

	virtual ~RendererMeshStorage() = default;
};

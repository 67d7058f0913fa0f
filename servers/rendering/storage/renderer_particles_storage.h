#pragma once

// RendererParticlesStorage: particle systems and their colliders; the frame
// drawing runs their per-frame update. The base has none.

#include "core/math/aabb.h"
#include "core/math/transform_3d.h"
#include "core/math/vector3.h"
#include "core/templates/rid.h"

class RendererParticlesStorage {
public:
	virtual void process_particles() {}
	virtual RID particles_collision_instance_create(RID p_collision) { return RID(); }
	virtual void particles_collision_instance_set_active(RID p_collision_instance, bool p_active) {}
	virtual AABB particles_get_aabb(RID p_particles) { return AABB(); }
	virtual bool particles_is_inactive(RID p_particles) const { return false; }
	// Asks for a simulation step of the system this frame.
	virtual void particles_request_process(RID p_particles) {}
	virtual void particles_set_view_axis(RID p_particles, const Vector3 &p_axis, const Vector3 &p_up_axis) {}
	virtual RID particles_get_process_material(RID p_particles) const { return RID(); }
	virtual void particles_set_process_material(RID p_particles, RID p_material) {}
	virtual int particles_get_draw_passes(RID p_particles) const { return 0; }
	virtual RID particles_get_draw_pass_mesh(RID p_particles, int p_pass) const { return RID(); }
	virtual void particles_set_emission_transform(RID p_particles, const Transform3D &p_transform) {}
	virtual void particles_collision_instance_set_transform(RID p_collision_instance, const Transform3D &p_transform) {}
	virtual AABB particles_collision_get_aabb(RID p_collision) const { return AABB(); }
	virtual bool particles_collision_is_heightfield(RID p_collision) const { return false; }
	virtual uint32_t particles_collision_get_cull_mask(RID p_collision) const { return 0xFFFFFFFF; }
	virtual void particles_add_collision(RID p_particles, RID p_collision_instance) {}
	virtual void particles_remove_collision(RID p_particles, RID p_collision_instance) {}
	virtual ~RendererParticlesStorage() = default;
};

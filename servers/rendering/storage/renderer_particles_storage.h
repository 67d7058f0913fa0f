#pragma once

// RendererParticlesStorage: particle systems and their colliders; the frame
// drawing runs their per-frame update. The base has none.

#include "core/templates/rid.h"

class RendererParticlesStorage {
public:
	virtual void process_particles() {}
	virtual RID particles_collision_instance_create(RID p_collision) { return RID(); }
	virtual void particles_collision_instance_set_active(RID p_collision_instance, bool p_active) {}
	virtual ~RendererParticlesStorage() = default;
};

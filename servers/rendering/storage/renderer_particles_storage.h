#pragma once

// RendererParticlesStorage: particle systems; the frame drawing runs their
// per-frame update. The base has none.

class RendererParticlesStorage {
public:
	virtual void process_particles() {}
	virtual ~RendererParticlesStorage() = default;
};

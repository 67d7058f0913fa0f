#pragma once

// RendererGI and RendererFog: global illumination volumes and fog volumes.
// The bases own nothing: every volume is an empty box at the origin.

#include "core/math/aabb.h"
#include "core/templates/rid.h"

class RendererGI {
public:
	virtual AABB voxel_gi_get_bounds(RID p_voxel_gi) const { return AABB(); }
	virtual ~RendererGI() = default;
};

class RendererFog {
public:
	virtual AABB fog_volume_get_aabb(RID p_fog_volume) const { return AABB(); }
	virtual ~RendererFog() = default;
};

#pragma once

// The working state of one camera view's cull: the frustum test of the cull
// records, the lists a cull fills (one set for the frame and one per worker
// thread), and the directional shadows and SDFGI regions of the view.

#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/os/mutex.h"
#include "core/templates/local_vector.h"
#include "core/templates/paged_array.h"
#include "core/templates/rid.h"
#include "core/templates/vector.h"
#include "servers/rendering/renderer_scene_cull_records.h"

#include <cstdint>
#include <utility>

class RenderGeometryInstance;

namespace scene_cull {

constexpr uint32_t MAX_DIRECTIONAL_LIGHTS = 8;
constexpr uint32_t MAX_DIRECTIONAL_LIGHT_CASCADES = 4;
constexpr uint32_t SDFGI_MAX_REGIONS = 24;
constexpr uint32_t SDFGI_MAX_CASCADES = 8;
constexpr uint32_t MAX_SHADOW_RECORDS = 512;
// Probes, decals and voxel GI volumes sent to one geometry instance.
constexpr uint32_t MAX_INSTANCE_PAIRS = 32;

// Planes with, per plane, the indices into a cull bounds record (min x, y,
// z at 0 to 2, max at 3 to 5) of the corner nearest the plane's back side.
struct CullFrustum {
	struct PlaneBoundIndices {
		uint32_t bounds[3] = {};
	};

	Vector<Plane> planes;
	Vector<PlaneBoundIndices> plane_bound_indices;
	const Plane *planes_ptr = nullptr;
	const PlaneBoundIndices *plane_bound_indices_ptr = nullptr;
	int32_t plane_count = 0;

	CullFrustum() = default;
	explicit CullFrustum(const Vector<Plane> &p_planes);
	CullFrustum(const CullFrustum &p_other) { *this = p_other; }
	CullFrustum &operator=(const CullFrustum &p_other);

	// Outside when the box's nearest corner is on or over some plane.
	_FORCE_INLINE_ bool is_outside(const InstanceCullBounds &p_bounds) const {
		const float b[6] = { p_bounds.min[0], p_bounds.min[1], p_bounds.min[2], p_bounds.max[0], p_bounds.max[1], p_bounds.max[2] };
		for (int32_t i = 0; i < plane_count; i++) {
			const Plane &p = planes_ptr[i];
			const uint32_t *idx = plane_bound_indices_ptr[i].bounds;
			const real_t dist = p.normal.x * b[idx[0]] + p.normal.y * b[idx[1]] + p.normal.z * b[idx[2]] - p.d;
			if (dist >= 0) {
				return true;
			}
		}
		return false;
	}

private:
	void _update_pointers();
};

struct ShadowCascade {
	CullFrustum caster_frustum;
	Projection shadow_projection;
	Transform3D shadow_transform;
	float depth_range = 0.0f;
	float split_far = 0.0f;
	float texel_size = 0.0f;
	float bias_range = 0.0f;
	float camera_depth = 0.0f;
	Vector2 atlas_uv_scale;
};

struct DirectionalShadow {
	RID light_instance;
	uint32_t caster_mask = 0xFFFFFFFF;
	ShadowCascade cascades[MAX_DIRECTIONAL_LIGHT_CASCADES];
	uint32_t cascade_count = 0;
};

// The cull state of one call, shared by every cull thread of it.
struct FrameCull {
	DirectionalShadow directional_shadows[MAX_DIRECTIONAL_LIGHTS];
	uint32_t directional_shadow_count = 0;
	AABB sdfgi_region_bounds[SDFGI_MAX_REGIONS];
	uint32_t sdfgi_region_cascade[SDFGI_MAX_REGIONS] = {};
	uint32_t sdfgi_region_count = 0;
	uint32_t sdfgi_light_cascades[SDFGI_MAX_CASCADES] = {};
	uint32_t sdfgi_light_cascade_count = 0;
	// Guards the culler's lists and renderer calls shared by the threads.
	BinaryMutex lock;
	CullFrustum view_frustum;
};

// The pools the result lists draw their pages from.
struct CullResultPools {
	PagedArrayPool<RenderGeometryInstance *> geometry_instances;
	PagedArrayPool<Instance *> instances;
	PagedArrayPool<RID> rids;
};

// What one cull (of a whole scenario or of one thread's range) found.
struct SceneCullResult {
	PagedArray<RenderGeometryInstance *> geometry_instances;
	PagedArray<Instance *> lights;
	PagedArray<RID> light_instances;
	PagedArray<RID> lightmaps;
	PagedArray<RID> reflections;
	PagedArray<RID> decals;
	PagedArray<RID> voxel_gi_instances;
	PagedArray<RID> mesh_instances;
	PagedArray<RID> fog_volumes;
	PagedArray<RenderGeometryInstance *> directional_shadow_casters[MAX_DIRECTIONAL_LIGHTS][MAX_DIRECTIONAL_LIGHT_CASCADES];
	PagedArray<RenderGeometryInstance *> sdfgi_region_geometry[SDFGI_MAX_REGIONS];
	PagedArray<RID> sdfgi_cascade_lights[SDFGI_MAX_CASCADES];

	// Scratch of the light refresh of the thread that fills this result:
	// (metric, slot) of the kept omni, spot and area lights.
	LocalVector<std::pair<float, uint32_t>> light_scratch[3];

	void init(CullResultPools &p_pools);
	// Empties every list, returning the pages to their pools.
	void clear();
	// Moves every element of p_other's lists into these lists.
	void merge(SceneCullResult &p_other);
};

} // namespace scene_cull

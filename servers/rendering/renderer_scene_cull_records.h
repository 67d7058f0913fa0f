#pragma once

// The scene culler's records: cameras, scenarios and instances, the per-kind
// records of instances, and the compact cull records that a scenario keeps
// in paged arrays so the cull can walk them without touching the instances.

#include "core/math/aabb.h"
#include "core/math/dynamic_bvh.h"
#include "core/math/projection.h"
#include "core/math/rect2.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/object/object_id.h"
#include "core/templates/bin_sorted_array.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/list.h"
#include "core/templates/local_vector.h"
#include "core/templates/paged_array.h"
#include "core/templates/rid.h"
#include "core/templates/self_list.h"
#include "core/templates/vector.h"
#include "servers/rendering/instance_uniforms.h"
#include "servers/rendering/render_geometry_instance.h"
#include "servers/rendering/storage/dependency_tracker.h"

#include <cstdint>

namespace scene_cull {

struct RIDHasher {
	static _FORCE_INLINE_ uint32_t hash(const RID &p_rid) { return hash_one_uint64(p_rid.get_id()); }
};

struct Instance;

// The instance kinds: the rendering server's instance types of the bases.
enum InstanceKind : uint32_t {
	INSTANCE_NONE,
	INSTANCE_MESH,
	INSTANCE_MULTIMESH,
	INSTANCE_PARTICLES,
	INSTANCE_PARTICLES_COLLISION,
	INSTANCE_LIGHT,
	INSTANCE_REFLECTION_PROBE,
	INSTANCE_DECAL,
	INSTANCE_VOXEL_GI,
	INSTANCE_LIGHTMAP,
	INSTANCE_OCCLUDER,
	INSTANCE_VISIBLITY_NOTIFIER,
	INSTANCE_FOG_VOLUME,
	INSTANCE_MAX,
};

// Kinds 1 to 3: drawn, with a geometry instance, in the geometry index.
constexpr uint32_t INSTANCE_GEOMETRY_MASK = (1 << INSTANCE_MESH) | (1 << INSTANCE_MULTIMESH) | (1 << INSTANCE_PARTICLES);

struct Camera {
	enum Type : uint32_t {
		PERSPECTIVE,
		ORTHOGONAL,
		FRUSTUM,
		EXPLICIT,
	};
	uint32_t type = PERSPECTIVE;
	float fov = 75.0f;
	float znear = 0.05f;
	float zfar = 4000.0f;
	float size = 1.0f;
	Vector2 offset;
	uint32_t cull_mask = 0xFFFFFFFF;
	bool vertical_aspect = false;
	RID environment;
	RID camera_attributes;
	RID compositor;
	Transform3D transform;
	LocalVector<Transform3D> view_offsets;
	LocalVector<Projection> view_projections;
};

// One indexed instance's cull data.
struct InstanceCullRecord {
	uint32_t flags = 0; // Bits 0-7 the kind; the CULL_* bits above.
	uint32_t layer_mask = 0;
	RID base;
	uint64_t kind_handle = 0;
	Instance *instance = nullptr;
	int32_t parent_array_index = -1;
	int32_t visibility_index = -1;
	uint64_t occlusion_timeout = 0;
};

// One indexed instance's world bounds.
struct InstanceCullBounds {
	float min[3] = {};
	float max[3] = {};

	InstanceCullBounds() = default;
	explicit InstanceCullBounds(const AABB &p_box) {
		const Vector3 end = p_box.position + p_box.size;
		min[0] = p_box.position.x;
		min[1] = p_box.position.y;
		min[2] = p_box.position.z;
		max[0] = end.x;
		max[1] = end.y;
		max[2] = end.z;
	}
};

// One visibility-range record.
struct InstanceVisibilityData {
	uint64_t viewport_state = 0;
	int32_t array_index = -1;
	uint32_t fade_mode = 0;
	Vector3 position;
	Instance *instance = nullptr;
	float range_begin = 0;
	float range_end = 0;
	float range_begin_margin = 0;
	float range_end_margin = 0;
	float children_fade_alpha = 1.0f;
};

// The visibility records, binned by the depth of the instance's visibility
// dependants; every move writes the new index back to the instance and its
// cull record.
class VisibilityArray : public BinSortedArray<InstanceVisibilityData> {
protected:
	void _update_idx(InstanceVisibilityData &p_element, uint64_t p_idx) override;
};

struct InstanceBaseData {
	virtual ~InstanceBaseData() = default;
};

// A pairing of two instances, linked into both instances' pair lists.
struct InstancePairRecord {
	Instance *a = nullptr;
	Instance *b = nullptr;
	SelfList<InstancePairRecord> list_a;
	SelfList<InstancePairRecord> list_b;

	InstancePairRecord() :
			list_a(this), list_b(this) {}
};

struct Scenario {
	DynamicBVH indexers[2];
	RID self;
	List<Instance *> directional_lights;
	RID environment;
	RID fallback_environment;
	RID camera_attributes;
	RID compositor;
	RID reflection_probe_shadow_atlas;
	RID reflection_atlas;
	uint64_t used_viewport_visibility_bits = 0;
	HashMap<RID, uint64_t, RIDHasher> viewport_visibility_masks;
	// Viewports holding each bit: beyond 64 viewports the last bit is
	// shared, and it is freed only when its last holder goes.
	uint32_t viewport_visibility_bit_users[64] = {};
	SelfList<Instance>::List instances;
	LocalVector<RID> dynamic_lights;
	PagedArray<InstanceCullBounds> instance_aabbs;
	PagedArray<InstanceCullRecord> instance_data;
	VisibilityArray instance_visibility;

	enum IndexerType {
		INDEXER_GEOMETRY,
		INDEXER_VOLUMES,
	};

	Scenario() {
		indexers[INDEXER_GEOMETRY].set_index(INDEXER_GEOMETRY);
		indexers[INDEXER_VOLUMES].set_index(INDEXER_VOLUMES);
	}
};

struct Instance {
	uint32_t base_type = INSTANCE_NONE;
	RID base;
	RID skeleton;
	RID material_override;
	RID material_overlay;
	RID mesh_instance;
	Transform3D transform;
	bool teleported = false;
	float lod_bias = 1.0f;
	bool ignore_occlusion_culling = false;
	bool ignore_all_culling = false;
	Vector<RID> materials;
	uint32_t cast_shadows = 1;
	uint32_t layer_mask = 1;
	bool visible : 1 = true;
	bool baked_light : 1 = true;
	bool dynamic_gi : 1 = false;
	bool redraw_if_visible : 1 = false;
	Instance *lightmap = nullptr;
	Rect2 lightmap_uv_scale;
	int32_t lightmap_slice_index = 0;
	Vector<Color> lightmap_sh;
	AABB aabb;
	AABB transformed_aabb;
	AABB prev_transformed_aabb;
	InstanceUniforms instance_uniforms;
	RID self;
	DynamicBVH::ID index_id;
	int32_t array_index = -1;
	int32_t visibility_index = -1;
	float visibility_range_begin = 0;
	float visibility_range_end = 0;
	float visibility_range_begin_margin = 0;
	float visibility_range_end_margin = 0;
	uint32_t visibility_range_fade_mode = 0;
	Instance *visibility_parent = nullptr;
	HashSet<Instance *> visibility_dependencies;
	uint32_t visibility_dependencies_depth = 0;
	float transparency = 0;
	Scenario *scenario = nullptr;
	SelfList<Instance> scenario_item;
	bool update_aabb = false;
	bool update_dependencies = false;
	SelfList<Instance> update_item;
	AABB *custom_aabb = nullptr;
	float extra_margin = 0;
	ObjectID object_id;
	float sorting_offset = 0;
	bool use_aabb_center = true;
	Vector<Color> lightmap_target_sh;
	uint64_t last_frame_pass = 0;
	uint64_t version = 1;
	InstanceBaseData *base_data = nullptr;
	SelfList<InstancePairRecord>::List pairs;
	uint64_t pair_check = 0;
	// Lets the storages of the base, materials and skeleton notify this
	// instance; the culler installs its callbacks.
	DependencyTracker dependency_tracker;

	Instance() :
			scenario_item(this), update_item(this) {
		dependency_tracker.userdata = this;
	}
	~Instance() {
		if (custom_aabb) {
			memdelete(custom_aabb);
		}
		if (base_data) {
			memdelete(base_data);
		}
	}
};

// The per-kind records, one per instance with a base of that kind.
struct InstanceGeometryData : public InstanceBaseData {
	RenderGeometryInstance *geometry_instance = nullptr;
	HashSet<Instance *> lights;
	bool can_cast_shadows = true;
	bool material_is_animated = true;
	uint32_t projector_count = 0;
	uint32_t softshadow_count = 0;
	HashSet<Instance *> decals;
	HashSet<Instance *> reflection_probes;
	HashSet<Instance *> voxel_gi_instances;
	HashSet<Instance *> lightmap_captures;
};

struct InstanceParticlesCollisionData : public InstanceBaseData {
	RID instance;
	uint32_t cull_mask = 0xFFFFFFFF;
};

struct InstanceLightData : public InstanceBaseData {
	RID instance;
	uint64_t shadow_version = 0;
	List<Instance *>::Element *directional_element = nullptr;
	bool uses_projector = false;
	bool uses_softshadow = false;
	HashSet<Instance *> geometries;
	Instance *baked_light = nullptr;
	uint32_t bake_mode = 0;
	uint32_t max_sdfgi_cascade = 2;
	uint32_t cull_mask = 0xFFFFFFFF;
	int32_t shadow_dirty_frames = 1;
	uint32_t last_seen_frame = 0xFFFFFFFF;
	bool full_shadow_update = false;
	uint32_t full_shadow_update_until_frame = 0xFFFFFFFF;
};

struct InstanceReflectionProbeData : public InstanceBaseData {
	Instance *owner = nullptr;
	HashSet<Instance *> geometries;
	RID instance;
	SelfList<InstanceReflectionProbeData> update_list;
	int32_t render_step = -1;

	InstanceReflectionProbeData() :
			update_list(this) {}
};

struct InstanceDecalData : public InstanceBaseData {
	Instance *owner = nullptr;
	RID instance;
	uint32_t cull_mask = 0xFFFFFFFF;
	HashSet<Instance *> geometries;
};

struct InstanceVoxelGIData : public InstanceBaseData {
	Instance *owner = nullptr;
	HashSet<Instance *> geometries;
	HashSet<Instance *> dynamic_geometries;
	HashSet<Instance *> lights;
	RID probe_instance;
	bool invalid = true;
	uint32_t base_version = 0;
	SelfList<InstanceVoxelGIData> update_element;

	InstanceVoxelGIData() :
			update_element(this) {}
};

struct InstanceLightmapData : public InstanceBaseData {
	RID instance;
	HashSet<Instance *> geometries;
	HashSet<Instance *> users;
};

struct InstanceVisibilityNotifierData : public InstanceBaseData {
	bool just_visible = false;
	uint64_t visible_in_frame = 0;
	RID base;
	SelfList<InstanceVisibilityNotifierData> list_element;

	InstanceVisibilityNotifierData() :
			list_element(this) {}
};

struct InstanceFogVolumeData : public InstanceBaseData {
	RID instance;
};

} // namespace scene_cull

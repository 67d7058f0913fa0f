#pragma once

// RendererSceneCull: the rendering server's 3D scene culler, the one
// RenderingMethod. It keeps cameras, scenarios (3D worlds) and instances
// (placed meshes, lights, probes, decals, volumes and notifiers), each
// behind an RID of a thread-safe owner: allocated on any thread, built and
// used on the server thread.

#include "core/math/aabb.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/object/object_id.h"
#include "core/templates/hash_set.h"
#include "core/templates/paged_allocator.h"
#include "core/templates/rid_owner.h"
#include "core/variant/array.h"
#include "servers/rendering/renderer_scene_cull_records.h"
#include "servers/rendering/renderer_scene_occlusion_cull.h"
#include "servers/rendering/rendering_method.h"

#include <atomic>
#include <cstdint>

class RendererSceneRender;

class RendererSceneCull : public RenderingMethod {
	static inline RendererSceneCull *singleton = nullptr;

public:
	using Camera = scene_cull::Camera;
	using Scenario = scene_cull::Scenario;
	using Instance = scene_cull::Instance;
	using InstanceCullRecord = scene_cull::InstanceCullRecord;
	using InstanceCullBounds = scene_cull::InstanceCullBounds;
	using InstanceVisibilityData = scene_cull::InstanceVisibilityData;
	using InstancePairRecord = scene_cull::InstancePairRecord;

	// Cull-record flag bits above the kind (bits 0-7).
	enum CullFlags : uint32_t {
		CULL_IGNORE_ALL = 1 << 24,
	};

private:
	RendererSceneRender *scene_render = nullptr;
	uint64_t render_pass = 1;
	RendererSceneOcclusionCull occlusion_cull;

	PagedArrayPool<InstanceCullBounds> instance_aabb_page_pool;
	PagedArrayPool<InstanceCullRecord> instance_data_page_pool;
	PagedArrayPool<InstanceVisibilityData> instance_visibility_data_page_pool;
	int32_t indexer_update_iterations = 0;
	PagedAllocator<InstancePairRecord> pair_allocator;
	SelfList<Instance>::List instance_update_list;
	SelfList<scene_cull::InstanceReflectionProbeData>::List reflection_probe_render_list;
	SelfList<scene_cull::InstanceVoxelGIData>::List voxel_gi_update_list;
	HashSet<Instance *> particle_colliders_to_update;
	uint32_t thread_cull_threshold = 200;
	uint32_t geometry_instance_pair_mask = 0;
	std::atomic<bool> unhandled_base_reported{ false };

	void _instance_queue_update(Instance *p_instance, bool p_update_aabb, bool p_update_dependencies);
	void _detach_base(Instance *p_instance);
	// Builds the per-kind record and renderer object; false (reported) when
	// the renderer cannot make the geometry instance.
	bool _attach_base(Instance *p_instance, RID p_base);
	void _erase_pair_member(Instance *p_from, Instance *p_member);
	void _free_scenario(RID p_rid);
	void _free_instance(RID p_rid);

public:
	// Owners, chunks of 65,536 bytes; at most 262,144 cameras and scenarios
	// and 4,194,304 instances.
	mutable RID_Alloc<Camera, true> camera_owner{ 65536, 262144 };
	mutable RID_Alloc<Scenario, true> scenario_owner{ 65536, 262144 };
	mutable RID_Alloc<Instance, true> instance_owner{ 65536, 4194304 };

	static RendererSceneCull *get_singleton() { return singleton; }

	void set_scene_render(RendererSceneRender *p_scene_render);
	RendererSceneRender *get_scene_render() const { return scene_render; }
	uint32_t get_geometry_instance_pair_mask() const { return geometry_instance_pair_mask; }
	void set_indexer_update_iterations(int32_t p_iterations) { indexer_update_iterations = p_iterations; }
	int32_t get_indexer_update_iterations() const { return indexer_update_iterations; }
	void set_thread_cull_threshold(uint32_t p_threshold) { thread_cull_threshold = p_threshold; }
	uint32_t get_thread_cull_threshold() const { return thread_cull_threshold; }
	// The instances waiting for the update step, most recently queued first.
	const SelfList<Instance>::List &get_instance_update_list() const { return instance_update_list; }

	// Cameras.
	RID camera_allocate();
	void camera_initialize(RID p_rid);
	void camera_set_perspective(RID p_camera, float p_fovy_degrees, float p_z_near, float p_z_far);
	void camera_set_orthogonal(RID p_camera, float p_size, float p_z_near, float p_z_far);
	void camera_set_frustum(RID p_camera, float p_size, Vector2 p_offset, float p_z_near, float p_z_far);
	void camera_set_xr_projections(RID p_camera, const Array &p_projections, const Array &p_offsets);
	void camera_set_transform(RID p_camera, const Transform3D &p_transform);
	void camera_set_cull_mask(RID p_camera, uint32_t p_layers);
	void camera_set_environment(RID p_camera, RID p_env);
	void camera_set_camera_attributes(RID p_camera, RID p_attributes);
	void camera_set_compositor(RID p_camera, RID p_compositor);
	void camera_set_use_vertical_aspect(RID p_camera, bool p_enable);
	bool is_camera(RID p_camera) const;

	// Scenarios.
	RID scenario_allocate();
	void scenario_initialize(RID p_rid);
	void scenario_set_environment(RID p_scenario, RID p_environment);
	void scenario_set_camera_attributes(RID p_scenario, RID p_camera_attributes);
	void scenario_set_fallback_environment(RID p_scenario, RID p_environment);
	void scenario_set_compositor(RID p_scenario, RID p_compositor);
	void scenario_set_reflection_atlas_size(RID p_scenario, int p_reflection_size, int p_reflection_count);
	bool is_scenario(RID p_scenario) const;
	RID scenario_get_environment(RID p_scenario);
	void scenario_add_viewport_visibility_mask(RID p_scenario, RID p_viewport);
	void scenario_remove_viewport_visibility_mask(RID p_scenario, RID p_viewport);

	// Instances.
	RID instance_allocate();
	void instance_initialize(RID p_rid);
	void instance_set_base(RID p_instance, RID p_base);
	void instance_set_scenario(RID p_instance, RID p_scenario);
	void instance_set_layer_mask(RID p_instance, uint32_t p_mask);
	void instance_set_pivot_data(RID p_instance, float p_sorting_offset, bool p_use_aabb_center);
	void instance_set_transform(RID p_instance, const Transform3D &p_transform);
	void instance_attach_object_instance_id(RID p_instance, ObjectID p_id);
	void instance_set_surface_override_material(RID p_instance, int p_surface, RID p_material);
	void instance_set_visible(RID p_instance, bool p_visible);
	void instance_geometry_set_transparency(RID p_instance, float p_transparency);
	void instance_teleport(RID p_instance);
	void instance_set_custom_aabb(RID p_instance, AABB p_aabb);
	void instance_set_extra_visibility_margin(RID p_instance, real_t p_margin);
	void instance_set_visibility_parent(RID p_instance, RID p_parent_instance);
	void instance_set_ignore_culling(RID p_instance, bool p_enabled);

	// Recomputes the dependant depths from the instance up its visibility
	// parents; true when the walk meets an instance twice (a cycle).
	bool _update_visibility_depth(Instance *p_instance);
	// Takes an indexed instance out of its index, its pairs and the cull
	// arrays.
	void _unpair_instance(Instance *p_instance);

	void update() override;
	void render_probes() override {}
	void update_visibility_notifiers() override {}
	void set_scene_debug_draw(int p_debug_draw) override;
	bool free(RID p_rid) override;
	uint64_t get_pipeline_compilations(int p_source) override;
	void gi_set_use_half_resolution(bool p_enable) override;
	void gi_set_debug_probe_select(const Vector3 &p_position, const Vector3 &p_dir) override {}

	void set_physics_interpolation_enabled(bool p_enabled) override {}
	void tick() override {}
	void prepare_draw(bool p_will_draw) override {}

	RendererSceneCull();
	~RendererSceneCull() override;
};

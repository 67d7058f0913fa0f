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
#include "core/os/spin_lock.h"
#include "core/templates/rid_owner.h"
#include "core/variant/array.h"
#include "servers/rendering/render_camera_data.h"
#include "servers/rendering/renderer_scene_cull_records.h"
#include "servers/rendering/renderer_scene_cull_results.h"
#include "servers/rendering/renderer_scene_occlusion_cull.h"
#include "servers/rendering/renderer_scene_render.h"
#include "servers/rendering/rendering_light_culler.h"
#include "servers/rendering/rendering_method.h"
#include "servers/rendering/storage/render_scene_buffers.h"

#include <atomic>
#include <cstdint>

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
	using CullFrustum = scene_cull::CullFrustum;
	using FrameCull = scene_cull::FrameCull;
	using SceneCullResult = scene_cull::SceneCullResult;
	using DirectionalShadow = scene_cull::DirectionalShadow;
	using RenderShadowRecord = RendererSceneRender::RenderShadowRecord;
	using RenderSDFGIRecord = RendererSceneRender::RenderSDFGIRecord;
	using SDFGIUpdateRecord = RendererSceneRender::SDFGIUpdateRecord;

	// Cull-record flag bits above the kind (bits 0-7).
	enum CullFlags : uint32_t {
		CULL_CASTS_SHADOWS = 1 << 8,
		CULL_SHADOWS_ONLY = 1 << 9,
		CULL_REDRAW_IF_VISIBLE = 1 << 10,
		CULL_LIGHTING_DIRTY = 1 << 11,
		CULL_REFLECTION_DIRTY = 1 << 12,
		CULL_DECAL_DIRTY = 1 << 13,
		CULL_VOXEL_GI_DIRTY = 1 << 14,
		CULL_LIGHTMAP_CAPTURE = 1 << 15,
		CULL_USES_BAKED_LIGHT = 1 << 16,
		CULL_USES_MESH_INSTANCE = 1 << 17,
		CULL_PROBE_DIRTY = 1 << 18,
		CULL_IGNORE_OCCLUSION = 1 << 19,
		CULL_VIS_HIDDEN_CLOSE = 1 << 20,
		CULL_VIS_HIDDEN = 2 << 20,
		CULL_VIS_NEEDS_CHECK = 3 << 20,
		CULL_VIS_FADE_CHILDREN = 1 << 22,
		CULL_PROJECTOR_SOFTSHADOW_DIRTY = 1 << 23,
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
	LocalVector<Scenario *> scenarios;
	uint64_t pair_pass = 1;

	// Visibility notifiers seen recently; cull threads add under the lock.
	SpinLock visible_notifier_list_lock;
	SelfList<scene_cull::InstanceVisibilityNotifierData>::List visible_notifier_list;

	// The working state of a view's cull and rendering. The pools come
	// before every list that draws from them.
	scene_cull::CullResultPools cull_result_pools;
	SceneCullResult scene_cull_result;
	SceneCullResult *scene_cull_result_threads = nullptr;
	uint32_t scene_cull_result_thread_count = 0;
	FrameCull frame_cull;
	RenderShadowRecord render_shadow_data[scene_cull::MAX_SHADOW_RECORDS];
	uint32_t render_shadow_data_count = 0;
	RenderSDFGIRecord render_sdfgi_data[scene_cull::SDFGI_MAX_REGIONS];
	SDFGIUpdateRecord sdfgi_update_data;
	RenderingLightCuller light_culler;
	// The directional lights of the last camera render, for SDFGI updates.
	LocalVector<RID> sdfgi_directional_lights;
	LocalVector<Vector2> camera_jitter_array;

	void _instance_queue_update(Instance *p_instance, bool p_update_aabb, bool p_update_dependencies);
	void _detach_base(Instance *p_instance);
	// Builds the per-kind record and renderer object; false (reported) when
	// the renderer cannot make the geometry instance.
	bool _attach_base(Instance *p_instance, RID p_base);
	void _update_dirty_instance(Instance *p_instance);
	void _update_instance_aabb(Instance *p_instance);
	void _update_instance(Instance *p_instance);
	uint64_t _kind_handle(const Instance *p_instance) const;
	void _update_instance_visibility_dependencies(Instance *p_instance);
	// The dependency pass of a dirty instance: resource dependencies, the
	// surface materials and the material-derived state of geometry.
	// False (reported) when a geometry has no geometry instance.
	bool _update_instance_dependencies(Instance *p_instance);
	void _update_geometry_materials(Instance *p_instance);
	// Creates or frees a mesh instance's per-instance mesh as the mesh asks.
	void _instance_update_mesh_instance(Instance *p_instance);
	// Blends the light captured by the lightmaps around a geometry.
	void _update_instance_lightmap_captures(Instance *p_instance);
	static void _instance_dependency_changed(uint32_t p_code, DependencyTracker *p_tracker);
	static void _instance_dependency_deleted(const RID &p_dependency, DependencyTracker *p_tracker);
	void _pair_instance(Instance *p_instance);
	void _instance_pair(Instance *p_x, Instance *p_y);
	void _instance_unpair(Instance *p_x, Instance *p_y);
	// The range test of one visibility record for a viewport: 0 (shown,
	// the viewport's bit set) or a hidden state (the bit cleared).
	static int _visibility_range_check(InstanceVisibilityData &r_data, const Vector3 &p_camera_position, uint64_t p_viewport_mask);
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
	void instance_set_blend_shape_weight(RID p_instance, int p_shape, float p_weight);
	void instance_set_surface_override_material(RID p_instance, int p_surface, RID p_material);
	void instance_set_visible(RID p_instance, bool p_visible);
	void instance_geometry_set_transparency(RID p_instance, float p_transparency);
	void instance_teleport(RID p_instance);
	void instance_set_custom_aabb(RID p_instance, AABB p_aabb);
	void instance_attach_skeleton(RID p_instance, RID p_skeleton);
	void instance_set_extra_visibility_margin(RID p_instance, real_t p_margin);
	void instance_set_visibility_parent(RID p_instance, RID p_parent_instance);
	void instance_set_ignore_culling(RID p_instance, bool p_enabled);

	// Geometry materials and instance shader parameters.
	void instance_geometry_set_material_override(RID p_instance, RID p_material);
	void instance_geometry_set_material_overlay(RID p_instance, RID p_material);
	void instance_geometry_set_shader_parameter(RID p_instance, const StringName &p_parameter, const Variant &p_value);
	void instance_geometry_get_shader_parameter_list(RID p_instance, List<PropertyInfo> *p_parameters);
	Variant instance_geometry_get_shader_parameter(RID p_instance, const StringName &p_parameter) const;
	Variant instance_geometry_get_shader_parameter_default_value(RID p_instance, const StringName &p_parameter) const;

	// Recomputes the dependant depths from the instance up its visibility
	// parents; true when the walk meets an instance twice (a cycle).
	bool _update_visibility_depth(Instance *p_instance);
	// Takes an indexed instance out of its index, its pairs and the cull
	// arrays.
	void _unpair_instance(Instance *p_instance);

	// One camera view's visibility-range pass over a range of a scenario's
	// visibility records.
	struct VisibilityCullData {
		uint64_t viewport_bit = 0;
		Scenario *scenario = nullptr;
		Vector3 view_position;
		uint64_t range_start = 0;
		uint64_t range_count = 0;
	};
	void _visibility_cull(const VisibilityCullData &p_data, uint64_t p_from, uint64_t p_to);
	// Thread t's share of the range of p_data, for a group task.
	void _visibility_cull_threaded(uint32_t p_thread, VisibilityCullData *p_data);

	// One camera view's scene cull, as every cull call of it sees it.
	struct CullData {
		FrameCull *frame_cull = nullptr;
		Scenario *scenario = nullptr;
		RID shadow_atlas;
		Transform3D view_transform;
		uint32_t visible_layers = 0xFFFFFFFF;
		Instance *probe_instance = nullptr;
		const void *occlusion_buffer = nullptr;
		const Projection *view_projection = nullptr;
		uint64_t viewport_bit = 0;
	};
	// Sorts the cull records [p_from, p_to) of the scenario into the lists
	// of p_result: seen by the camera, casting into a directional cascade or
	// inside an SDFGI region; refreshes the dirty pairings of visible
	// geometry on the way.
	void _scene_cull(CullData &p_data, SceneCullResult &p_result, uint64_t p_from, uint64_t p_to);
	// Thread t's share of the scenario's cull records, into its own result.
	void _scene_cull_threaded(uint32_t p_thread, CullData *p_data);

private:
	// The steps of a visible geometry record: redraw and particle requests,
	// fade, dirty pairings, lightmap capture; true when its mesh was seen.
	bool _cull_visible_geometry(CullData &p_data, SceneCullResult &p_result, InstanceCullRecord &r_record, RenderGeometryInstance *p_geometry_instance, uint64_t p_frame_number, float p_blend, uint32_t p_max_examined, uint32_t p_max_kept);
	// Pairs the geometry with its nearest lights of each type, each light
	// keeping its slot while it stays among the nearest.
	// Sends the dirty probe, decal and voxel GI pairings, at most 32 each.
	void _pair_volumes(InstanceCullRecord &r_record, RenderGeometryInstance *p_geometry_instance);
	void _pair_nearest_lights(SceneCullResult &p_result, Instance *p_instance, uint32_t p_layer_mask, RenderGeometryInstance *p_geometry_instance, uint32_t p_max_examined, uint32_t p_max_kept);

public:
	// Moves a list of casters into the next shadow record; false (the
	// casters left where they are) once all 512 records are taken.
	bool _add_shadow_record(RID p_light_instance, int32_t p_pass, PagedArray<RenderGeometryInstance *> &p_casters);

	// Turns one view of one scenario into one call of the scene renderer.
	void _render_scene(const RenderCameraData *p_camera_data, const Ref<RenderSceneBuffers> &p_render_buffers, RID p_environment, RID p_force_camera_attributes, RID p_compositor, uint32_t p_visible_layers, RID p_scenario, RID p_viewport, RID p_shadow_atlas, RID p_reflection_probe, int p_reflection_probe_pass, float p_screen_mesh_lod_threshold, float p_second_float, RenderInfo *r_render_info = nullptr);
	// Draws a scenario without a camera: its environment with nothing in it.
	void render_empty_scene(const Ref<RenderSceneBuffers> &p_render_buffers, RID p_scenario, RID p_shadow_atlas, float p_second_float);
	// Describes a camera of a viewport and renders the scenario through it.
	void render_camera(const Ref<RenderSceneBuffers> &p_render_buffers, RID p_camera, RID p_scenario, RID p_viewport, Vector2 p_viewport_size, uint32_t p_jitter_phase_count, float p_screen_mesh_lod_threshold, float p_second_float, RID p_shadow_atlas, RenderInfo *r_render_info = nullptr);

	// The shadow setup of the lights (directional cascades, positional
	// shadow passes). These answer neutrally here: a directional light
	// gets its entry without cascades, a positional light draws no shadow.
	virtual void _light_instance_setup_directional_shadow(int p_shadow_index, Instance *p_instance, const Transform3D &p_cam_transform, const Projection &p_cam_projection, bool p_cam_orthogonal);
	virtual void _update_positional_light_shadow(uint32_t p_light_index, Instance *p_instance, const RenderCameraData &p_camera_data, RID p_shadow_atlas, Scenario *p_scenario, uint32_t p_visible_layers);

	FrameCull &get_frame_cull() { return frame_cull; }
	SceneCullResult &get_scene_cull_result() { return scene_cull_result; }
	uint32_t get_render_shadow_count() const { return render_shadow_data_count; }
	const RenderShadowRecord &get_render_shadow(uint32_t p_index) const { return render_shadow_data[p_index]; }
	uint64_t get_render_pass() const { return render_pass; }
	RenderingLightCuller &get_light_culler() { return light_culler; }
	const SelfList<scene_cull::InstanceVisibilityNotifierData>::List &get_visible_notifier_list() const { return visible_notifier_list; }

	// Drains the dirty-instance list, most recently queued first.
	void update_dirty_instances();
	// Draws again the height fields of the colliders that moved or changed.
	void render_particle_colliders();
	// World bounds of a local box: per world axis, the origin plus the sum
	// of the smaller (min) or larger (max) of the basis products.
	static AABB transform_aabb(const Transform3D &p_transform, const AABB &p_box);
	// The index box of a moving instance, snapped to a power-of-two grid so
	// that small motions leave the tree unchanged.
	static AABB quantized_index_box(const AABB &p_box, const AABB &p_previous);

	void update() override;
	void render_probes() override {}
	// Tells the notifiers that came into view or left it since the last
	// frame; once per frame, after every viewport was drawn.
	void update_visibility_notifiers() override;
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

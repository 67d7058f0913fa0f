#pragma once

// RendererSceneRender: the 3D scene renderer that the scene culler drives.
// The base draws nothing: it makes no geometry instances, pairs nothing,
// reports no SDFGI regions and allows no lights.

#include "core/math/aabb.h"
#include "core/math/transform_3d.h"
#include "core/math/vector3.h"
#include "core/object/ref_counted.h"
#include "core/templates/local_vector.h"
#include "core/templates/paged_array.h"
#include "core/templates/rid.h"
#include "servers/rendering/render_camera_data.h"
#include "servers/rendering/rendering_method.h"
#include "servers/rendering/storage/render_scene_buffers.h"

#include <cstdint>

class RenderGeometryInstance;

class RendererSceneRender {
	int32_t debug_draw = 0;

public:
	// One shadow map to draw: a light instance, its pass (cascade, cube side
	// or paraboloid half) and the casters.
	struct RenderShadowRecord {
		RID light;
		int32_t pass = 0;
		PagedArray<RenderGeometryInstance *> instances;
	};
	// One SDFGI region to re-voxelise and the baked-light geometry in it.
	struct RenderSDFGIRecord {
		int32_t region = 0;
		PagedArray<RenderGeometryInstance *> instances;
	};
	// The light data of an SDFGI update.
	struct SDFGIUpdateRecord {
		bool static_update = false;
		uint32_t cascade_count = 0;
		const uint32_t *cascades = nullptr;
		const PagedArray<RID> *cascade_light_lists = nullptr;
		const LocalVector<RID> *directional_light_list = nullptr;
		const RID *dynamic_light_instances = nullptr;
		uint32_t dynamic_light_count = 0;
	};

	// The per-frame update (dirty skies and the like).
	virtual void update() {}
	virtual void set_scene_debug_draw(int32_t p_debug_draw) { debug_draw = p_debug_draw; }
	int32_t get_scene_debug_draw() const { return debug_draw; }
	virtual uint64_t get_pipeline_compilations(int p_source) { return 0; }
	virtual void gi_set_use_half_resolution(bool p_enable) {}
	// The instance kinds (one bit each) that geometry instances pair with.
	virtual uint32_t geometry_instance_get_pair_mask() { return 0; }

	// The renderer's object of a drawn instance; null when it has none.
	virtual RenderGeometryInstance *geometry_instance_create(RID p_base) { return nullptr; }
	virtual void geometry_instance_free(RenderGeometryInstance *p_geometry_instance) {}
	virtual RID voxel_gi_instance_create(RID p_voxel_gi) { return RID(); }
	virtual RID fog_volume_instance_create(RID p_fog_volume) { return RID(); }
	virtual void fog_volume_instance_set_active(RID p_fog_volume_instance, bool p_active) {}
	virtual void voxel_gi_instance_set_transform(RID p_voxel_gi_instance, const Transform3D &p_transform) {}
	virtual void fog_volume_instance_set_transform(RID p_fog_volume_instance, const Transform3D &p_transform) {}
	// Draws a height-field particle collider from the geometry inside its
	// box, seen from above by its transform.
	virtual void render_particle_collider_heightfield(RID p_collider, const Transform3D &p_transform, const LocalVector<RenderGeometryInstance *> &p_instances) {}
	// Frees a renderer object (environment, sky, probe or volume instance);
	// false when it owns none of that RID.
	virtual bool free(RID p_rid) { return false; }
	virtual bool is_environment(RID p_rid) const { return false; }
	virtual bool is_compositor(RID p_rid) const { return false; }

	// Light limits of the cull: lights of one type examined per object, and
	// lights of one type kept per object.
	virtual uint32_t get_max_renderable_lights() const { return 0; }
	virtual uint32_t get_max_lights_per_object() const { return 0; }

	// Per view.
	virtual void set_render_pass(uint64_t p_pass) {}
	virtual void sdfgi_camera_update(const Ref<RenderSceneBuffers> &p_render_buffers, RID p_environment, const Vector3 &p_camera_position) {}
	virtual int sdfgi_dirty_region_count(const Ref<RenderSceneBuffers> &p_render_buffers) const { return 0; }
	virtual AABB sdfgi_dirty_region_aabb(const Ref<RenderSceneBuffers> &p_render_buffers, int p_region) const { return AABB(); }
	virtual uint32_t sdfgi_dirty_region_cascade(const Ref<RenderSceneBuffers> &p_render_buffers, int p_region) const { return 0; }
	// Draws one view with everything the cull collected.
	virtual void render_scene(const Ref<RenderSceneBuffers> &p_render_buffers, const RenderCameraData *p_camera_data, const RenderCameraData *p_prev_camera_data, const PagedArray<RenderGeometryInstance *> &p_instances, const PagedArray<RID> &p_lights, const PagedArray<RID> &p_reflection_probes, const PagedArray<RID> &p_voxel_gi_instances, const PagedArray<RID> &p_decals, const PagedArray<RID> &p_lightmaps, const PagedArray<RID> &p_fog_volumes, RID p_environment, RID p_camera_attributes, RID p_compositor, RID p_shadow_atlas, RID p_occluder_debug_texture, RID p_reflection_atlas, RID p_reflection_probe, int p_reflection_probe_pass, float p_screen_mesh_lod_threshold, float p_second_float, const RenderShadowRecord *p_render_shadows, int p_render_shadow_count, const RenderSDFGIRecord *p_render_sdfgi_regions, int p_render_sdfgi_region_count, const SDFGIUpdateRecord *p_sdfgi_update_data, RenderingMethod::RenderInfo *r_render_info) {}

	virtual ~RendererSceneRender() = default;
};

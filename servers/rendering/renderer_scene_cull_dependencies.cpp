// The scene culler's dependency pass: which resources an instance reads
// (base, materials, skeleton, particle process material), the surface
// materials of its mesh and what its materials decide (shadow casting,
// animation, instance shader parameters), its per-instance mesh, and the
// callbacks through which the storages report changes and deletions.

#include "servers/rendering/renderer_scene_cull.h"

#include "core/math/math_funcs.h"
#include "servers/rendering/renderer_scene_cull_helpers.h"
#include "servers/rendering/rendering_server_enums.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_material_storage.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"
#include "servers/rendering/storage/renderer_particles_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"

using namespace scene_cull;

namespace {

// Change codes of the storages' notifications, as the culler sorts them.
constexpr uint32_t CHANGED_AABB = 0;
constexpr uint32_t CHANGED_MATERIAL = 1;
constexpr uint32_t CHANGED_MULTIMESH_VISIBLE_INSTANCES = 4;
constexpr uint32_t CHANGED_PARTICLES_INSTANCES = 6;
constexpr uint32_t CHANGED_SKELETON_DATA = 8;
constexpr uint32_t CHANGED_SKELETON_BONES = 9;
constexpr uint32_t CHANGED_LIGHT_SOFT_SHADOW_AND_PROJECTOR = 11;
constexpr uint32_t CHANGED_REFLECTION_PROBE = 12;
constexpr uint32_t CHANGED_DECAL = 13;

// What the surface materials of a geometry decide, gathered in order.
struct MaterialScan {
	bool some_surface_casts = false;
	bool is_animated = false;
	InstanceUniforms *uniforms = nullptr;
	DependencyTracker *tracker = nullptr;

	void surface(RID p_material) {
		if (p_material.is_null()) {
			some_surface_casts = true; // The default material casts.
			return;
		}
		some_surface_casts |= RSG::material_storage->material_casts_shadows(p_material);
		is_animated |= RSG::material_storage->material_is_animated(p_material);
		uniforms->materials_append(p_material);
		RSG::material_storage->material_update_dependency(p_material, tracker);
	}
	void mesh_surfaces(RID p_mesh) {
		const int count = RSG::mesh_storage->mesh_get_surface_count(p_mesh);
		for (int i = 0; i < count; i++) {
			surface(RSG::mesh_storage->mesh_surface_get_material(p_mesh, i));
		}
	}
};

} // namespace

bool RendererSceneCull::_update_instance_dependencies(Instance *p_instance) {
	DependencyTracker &tracker = p_instance->dependency_tracker;
	tracker.update_begin();
	if (p_instance->base.is_valid()) {
		RSG::utilities->base_update_dependency(p_instance->base, &tracker);
	}
	if (p_instance->material_override.is_valid()) {
		RSG::material_storage->material_update_dependency(p_instance->material_override, &tracker);
	}
	if (p_instance->material_overlay.is_valid()) {
		RSG::material_storage->material_update_dependency(p_instance->material_overlay, &tracker);
	}
	if (p_instance->base_type == INSTANCE_MESH) {
		// One slot per surface; slots keep their materials.
		const int surfaces = Math::min(RSG::mesh_storage->mesh_get_surface_count(p_instance->base), RenderingServerEnums::MAX_MESH_SURFACES);
		if (p_instance->materials.size() != surfaces) {
			p_instance->materials.resize(Math::max(surfaces, 0));
		}
		_instance_update_mesh_instance(p_instance);
	} else if (p_instance->base_type == INSTANCE_PARTICLES) {
		const RID process_material = RSG::particles_storage->particles_get_process_material(p_instance->base);
		if (process_material.is_valid()) {
			RSG::material_storage->material_update_dependency(process_material, &tracker);
		}
	}
	const bool geometry = is_geometry(p_instance->base_type) && p_instance->base_data;
	if (geometry) {
		_update_geometry_materials(p_instance);
	}
	if (p_instance->skeleton.is_valid()) {
		RSG::mesh_storage->skeleton_update_dependency(p_instance->skeleton, &tracker);
	}
	tracker.update_end();

	if (geometry) {
		InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(p_instance->base_data);
		ERR_FAIL_NULL_V(geom->geometry_instance, false);
		geom->geometry_instance->set_surface_materials(p_instance->materials);
	}
	return true;
}

void RendererSceneCull::_update_geometry_materials(Instance *p_instance) {
	InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(p_instance->base_data);
	InstanceUniforms &uniforms = p_instance->instance_uniforms;
	uniforms.materials_start();

	bool can_cast_shadows = p_instance->cast_shadows != SHADOW_CASTING_OFF;
	bool is_animated = false;
	if (p_instance->material_override.is_valid()) {
		// The override hides the surface materials.
		if (!RSG::material_storage->material_casts_shadows(p_instance->material_override)) {
			can_cast_shadows = false;
		}
		is_animated = RSG::material_storage->material_is_animated(p_instance->material_override);
		uniforms.materials_append(p_instance->material_override);
	} else {
		MaterialScan scan{ false, false, &uniforms, &p_instance->dependency_tracker };
		bool scanned = true;
		switch (p_instance->base_type) {
			case INSTANCE_MESH:
				if (p_instance->base.is_valid()) {
					for (int i = 0; i < p_instance->materials.size(); i++) {
						const RID own = p_instance->materials[i];
						scan.surface(own.is_valid() ? own : RSG::mesh_storage->mesh_surface_get_material(p_instance->base, i));
					}
				}
				break;
			case INSTANCE_MULTIMESH: {
				const RID mesh = RSG::mesh_storage->multimesh_get_mesh(p_instance->base);
				if (mesh.is_valid()) {
					scan.mesh_surfaces(mesh);
					RSG::utilities->base_update_dependency(mesh, &p_instance->dependency_tracker);
				} else {
					scanned = false; // No mesh: the setting stands.
				}
			} break;
			case INSTANCE_PARTICLES: {
				const int passes = RSG::particles_storage->particles_get_draw_passes(p_instance->base);
				for (int pass = 0; pass < passes; pass++) {
					const RID mesh = RSG::particles_storage->particles_get_draw_pass_mesh(p_instance->base, pass);
					if (mesh.is_valid()) {
						scan.mesh_surfaces(mesh);
					}
				}
			} break;
			default:
				break;
		}
		if (scanned && !scan.some_surface_casts) {
			can_cast_shadows = false;
		}
		is_animated = scan.is_animated;
	}
	if (p_instance->material_overlay.is_valid()) {
		can_cast_shadows = can_cast_shadows && RSG::material_storage->material_casts_shadows(p_instance->material_overlay);
		is_animated = is_animated || RSG::material_storage->material_is_animated(p_instance->material_overlay);
		uniforms.materials_append(p_instance->material_overlay);
	}

	if (can_cast_shadows != geom->can_cast_shadows) {
		for (Instance *light : geom->lights) {
			mark_shadow_dirty(light);
		}
		geom->can_cast_shadows = can_cast_shadows;
	}
	geom->material_is_animated = is_animated;

	if (uniforms.materials_finish(p_instance->self)) {
		ERR_FAIL_NULL(geom->geometry_instance);
		geom->geometry_instance->set_instance_shader_uniforms_offset(uniforms.get_location());
	}
}

void RendererSceneCull::_instance_update_mesh_instance(Instance *p_instance) {
	const bool needed = RSG::mesh_storage->mesh_needs_instance(p_instance->base, p_instance->skeleton.is_valid());
	if (needed != p_instance->mesh_instance.is_valid()) {
		if (needed) {
			p_instance->mesh_instance = RSG::mesh_storage->mesh_instance_create(p_instance->base);
		} else {
			RSG::mesh_storage->mesh_instance_free(p_instance->mesh_instance);
			p_instance->mesh_instance = RID();
		}
		InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(p_instance->base_data);
		if (geom) {
			ERR_FAIL_NULL(geom->geometry_instance);
			geom->geometry_instance->set_mesh_instance(p_instance->mesh_instance);
		}
		set_cull_flag(p_instance, CULL_USES_MESH_INSTANCE, p_instance->mesh_instance.is_valid());
	}
	if (p_instance->mesh_instance.is_valid()) {
		RSG::mesh_storage->mesh_instance_set_skeleton(p_instance->mesh_instance, p_instance->skeleton);
	}
}

void RendererSceneCull::_instance_dependency_changed(uint32_t p_code, DependencyTracker *p_tracker) {
	Instance *instance = static_cast<Instance *>(p_tracker->userdata);
	bool update_aabb = true;
	bool update_dependencies = true;
	switch (p_code) {
		case CHANGED_AABB:
		case CHANGED_SKELETON_DATA:
		case CHANGED_SKELETON_BONES:
			update_dependencies = false;
			break;
		case CHANGED_MATERIAL:
		case CHANGED_MULTIMESH_VISIBLE_INSTANCES:
			update_aabb = false;
			break;
		case CHANGED_PARTICLES_INSTANCES:
			return;
		case CHANGED_LIGHT_SOFT_SHADOW_AND_PROJECTOR:
		case CHANGED_REFLECTION_PROBE:
		case CHANGED_DECAL:
			// The pairs depend on what changed: re-pair from scratch.
			singleton->_unpair_instance(instance);
			break;
		default:
			break;
	}
	singleton->_instance_queue_update(instance, update_aabb, update_dependencies);
}

void RendererSceneCull::_instance_dependency_deleted(const RID &p_dependency, DependencyTracker *p_tracker) {
	Instance *instance = static_cast<Instance *>(p_tracker->userdata);
	RendererSceneCull *cull = singleton;
	if (p_dependency == instance->base) {
		cull->instance_set_base(instance->self, RID());
		return;
	}
	if (p_dependency == instance->skeleton) {
		cull->instance_attach_skeleton(instance->self, RID());
		return;
	}
	if (p_dependency == instance->material_override) {
		cull->instance_geometry_set_material_override(instance->self, RID());
	}
	if (p_dependency == instance->material_overlay) {
		cull->instance_geometry_set_material_overlay(instance->self, RID());
	}
	for (int i = 0; i < instance->materials.size(); i++) {
		if (instance->materials[i] == p_dependency) {
			cull->instance_set_surface_override_material(instance->self, i, RID());
		}
	}
	if (instance->base_type == INSTANCE_PARTICLES && RSG::particles_storage->particles_get_process_material(instance->base) == p_dependency) {
		RSG::particles_storage->particles_set_process_material(instance->base, RID());
	}
}

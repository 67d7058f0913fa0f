// Geometry materials and instance shader parameters of the scene culler's
// instances. The material setters queue a dependency pass, which re-reads
// what the materials decide; the parameters live in the instance's
// InstanceUniforms.

#include "servers/rendering/renderer_scene_cull.h"

#include "servers/rendering/renderer_scene_cull_helpers.h"

using namespace scene_cull;

void RendererSceneCull::instance_geometry_set_material_override(RID p_instance, RID p_material) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	instance->material_override = p_material;
	_instance_queue_update(instance, false, true);
	if (is_geometry(instance->base_type) && instance->base_data) {
		InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(instance->base_data);
		ERR_FAIL_NULL(geom->geometry_instance);
		geom->geometry_instance->set_material_override(p_material);
	}
}

void RendererSceneCull::instance_geometry_set_material_overlay(RID p_instance, RID p_material) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	instance->material_overlay = p_material;
	_instance_queue_update(instance, false, true);
	if (is_geometry(instance->base_type) && instance->base_data) {
		InstanceGeometryData *geom = static_cast<InstanceGeometryData *>(instance->base_data);
		ERR_FAIL_NULL(geom->geometry_instance);
		geom->geometry_instance->set_material_overlay(p_material);
	}
}

void RendererSceneCull::instance_geometry_set_shader_parameter(RID p_instance, const StringName &p_parameter, const Variant &p_value) {
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	instance->instance_uniforms.set(instance->self, p_parameter, p_value);
}

void RendererSceneCull::instance_geometry_get_shader_parameter_list(RID p_instance, List<PropertyInfo> *p_parameters) {
	ERR_FAIL_NULL(p_parameters);
	Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL(instance);
	// Pending material changes decide which parameters are declared.
	update_dirty_instances();
	instance->instance_uniforms.get_property_list(*p_parameters);
}

Variant RendererSceneCull::instance_geometry_get_shader_parameter(RID p_instance, const StringName &p_parameter) const {
	const Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL_V(instance, Variant());
	return instance->instance_uniforms.get(p_parameter);
}

Variant RendererSceneCull::instance_geometry_get_shader_parameter_default_value(RID p_instance, const StringName &p_parameter) const {
	const Instance *instance = instance_owner.get_or_null(p_instance);
	ERR_FAIL_NULL_V(instance, Variant());
	return instance->instance_uniforms.get_default(p_parameter);
}

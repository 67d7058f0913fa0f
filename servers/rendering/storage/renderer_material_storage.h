#pragma once

// RendererMaterialStorage: shaders, materials and global shader parameters.
// The base owns nothing: no material casts shadows, is animated or declares
// instance parameters, and no per-instance parameter block is handed out.
// The renderer's storage overrides the operations it provides.

#include "core/object/property_info.h"
#include "core/templates/list.h"
#include "core/templates/rid.h"
#include "core/variant/variant.h"

#include <cstdint>

class DependencyTracker;

class RendererMaterialStorage {
public:
	// One per-instance parameter a material's shader declares: its place in
	// the instance's block, its property data and its default value (Nil
	// when the shader gives none).
	struct InstanceShaderParam {
		PropertyInfo info;
		int32_t index = -1;
		Variant default_value;
	};

	// Registers the tracker with the material (and its shader).
	virtual void material_update_dependency(RID p_material, DependencyTracker *p_instance) {}
	virtual bool material_casts_shadows(RID p_material) { return false; }
	virtual bool material_is_animated(RID p_material) { return false; }
	virtual void material_get_instance_shader_parameters(RID p_material, List<InstanceShaderParam> *r_parameters) {}

	// The per-instance global parameter buffer: a block per owner, -1 when
	// none could be given.
	virtual int32_t global_shader_parameters_instance_allocate(RID p_instance) { return -1; }
	virtual void global_shader_parameters_instance_free(RID p_instance) {}
	virtual void global_shader_parameters_instance_update(RID p_instance, int p_index, const Variant &p_value, int p_flags_count = 0) {}

	virtual ~RendererMaterialStorage() = default;
};

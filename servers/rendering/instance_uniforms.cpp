#include "servers/rendering/instance_uniforms.h"

#include "core/reporting/error_macros.h"
#include "core/templates/local_vector.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_material_storage.h"

#include <algorithm>

void InstanceUniforms::_fill(Item &r_item, const PropertyInfo &p_info, int32_t p_index, const Variant &p_default) {
	r_item.index = p_index;
	r_item.info = p_info;
	if (p_default.get_type() == Variant::NIL) {
		Callable::CallError error;
		Variant::construct(p_info.type, r_item.default_value, nullptr, 0, error);
	} else {
		r_item.default_value = p_default;
	}
	// A flags parameter of two to four flags packs its extra flags into
	// as many more boolean components.
	r_item.flags = 0;
	if (p_info.hint == PROPERTY_HINT_FLAGS) {
		const int length = p_info.hint_string.length() + 1; // With its terminator.
		if (length == 4 || length == 6 || length == 8) {
			r_item.flags = (length - 2) / 2;
		}
	}
}

void InstanceUniforms::materials_start() {
	for (KeyValue<StringName, Item> &entry : params) {
		entry.value.index = -1;
	}
}

void InstanceUniforms::materials_append(RID p_material) {
	ERR_FAIL_COND(p_material.is_null());
	List<RendererMaterialStorage::InstanceShaderParam> declared;
	RSG::material_storage->material_get_instance_shader_parameters(p_material, &declared);
	for (const RendererMaterialStorage::InstanceShaderParam &param : declared) {
		const StringName name = param.info.name;
		Item *item = params.getptr(name);
		if (!item) {
			Item fresh;
			_fill(fresh, param.info, param.index, param.default_value);
			fresh.value = fresh.default_value;
			params.insert(name, fresh);
		} else if (item->index == -1) {
			// Declared again after a rebuild, or set before any material
			// declared it: the value stays.
			_fill(*item, param.info, param.index, param.default_value);
		} else if (item->index != param.index) {
			WARN_PRINT("More than one material in instance export the same instance shader uniform '" + String(name) + "', but they do it with different indices. Only the first one (in order) will display correctly.");
		} else if (item->info.type != param.info.type) {
			WARN_PRINT("More than one material in instance export the same instance shader uniform '" + String(name) + "', but they do it with different data types. Only the first one (in order) will display correctly.");
		}
	}
}

bool InstanceUniforms::materials_finish(RID p_self) {
	ERR_FAIL_COND_V(p_self.is_null(), false);
	if (params.is_empty()) {
		if (location == -1) {
			return false;
		}
		RSG::material_storage->global_shader_parameters_instance_free(p_self);
		location = -1;
		return true;
	}
	const int32_t previous = location;
	if (location == -1) {
		location = RSG::material_storage->global_shader_parameters_instance_allocate(p_self);
	}
	for (const KeyValue<StringName, Item> &entry : params) {
		if (entry.value.index != -1) {
			RSG::material_storage->global_shader_parameters_instance_update(p_self, entry.value.index, entry.value.value, entry.value.flags);
		}
	}
	return location != previous;
}

void InstanceUniforms::set(RID p_self, const StringName &p_name, const Variant &p_value) {
	ERR_FAIL_COND(p_self.is_null());
	ERR_FAIL_COND(p_value.get_type() == Variant::OBJECT);
	Item *item = params.getptr(p_name);
	if (item) {
		item->value = p_value;
		if (item->index != -1) {
			RSG::material_storage->global_shader_parameters_instance_update(p_self, item->index, p_value, item->flags);
		}
		return;
	}
	// Not declared yet: kept until a material declares the name.
	Item fresh;
	fresh.value = p_value;
	fresh.info = PropertyInfo(Variant::NIL, String(p_name), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT);
	params.insert(p_name, fresh);
}

Variant InstanceUniforms::get(const StringName &p_name) const {
	const Item *item = params.getptr(p_name);
	return item ? item->value : Variant();
}

Variant InstanceUniforms::get_default(const StringName &p_name) const {
	const Item *item = params.getptr(p_name);
	return item ? item->default_value : Variant();
}

void InstanceUniforms::get_property_list(List<PropertyInfo> &r_parameters) const {
	LocalVector<const Item *> declared;
	for (const KeyValue<StringName, Item> &entry : params) {
		if (entry.value.index != -1) {
			declared.push_back(&entry.value);
		}
	}
	std::sort(declared.begin(), declared.end(), [](const Item *p_a, const Item *p_b) { return p_a->info.name < p_b->info.name; });
	for (const Item *item : declared) {
		r_parameters.push_back(item->info);
	}
}

void InstanceUniforms::free(RID p_self) {
	ERR_FAIL_COND(p_self.is_null());
	if (location != -1) {
		RSG::material_storage->global_shader_parameters_instance_free(p_self);
		location = -1;
	}
	for (KeyValue<StringName, Item> &entry : params) {
		entry.value.index = -1;
	}
}

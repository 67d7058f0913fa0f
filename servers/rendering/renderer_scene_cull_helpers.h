#pragma once

// Small helpers shared by the scene culler's source files: kind tests, the
// cull record of an indexed instance and light shadow upkeep.

#include "servers/rendering/renderer_scene_cull_records.h"

#include <cstdint>

namespace scene_cull {

// The server's light types, light parameters, bake modes and shadow casting
// settings that the culler reads, by their values.
constexpr uint32_t LIGHT_DIRECTIONAL = 0;
constexpr uint32_t LIGHT_AREA = 3;
constexpr uint32_t LIGHT_PARAM_ENERGY = 0;
constexpr uint32_t LIGHT_PARAM_RANGE = 4;
constexpr uint32_t LIGHT_PARAM_SIZE = 5;
constexpr uint32_t LIGHT_BAKE_STATIC = 1;
constexpr uint32_t LIGHT_BAKE_DYNAMIC = 2;
constexpr uint32_t SHADOW_CASTING_OFF = 0;
constexpr uint32_t SHADOW_CASTING_SHADOWS_ONLY = 3;

// Whether an instance kind is drawn geometry; kinds past the mask's width
// are not.
inline bool is_geometry(uint32_t p_kind) {
	return p_kind < 32 && ((1u << p_kind) & INSTANCE_GEOMETRY_MASK);
}

// The cull record of an indexed instance, or null.
inline InstanceCullRecord *cull_record(Instance *p_instance) {
	if (p_instance->scenario && p_instance->array_index >= 0) {
		return &p_instance->scenario->instance_data[p_instance->array_index];
	}
	return nullptr;
}

inline void set_cull_flag(Instance *p_instance, uint32_t p_flag, bool p_set = true) {
	if (InstanceCullRecord *record = cull_record(p_instance)) {
		if (p_set) {
			record->flags |= p_flag;
		} else {
			record->flags &= ~p_flag;
		}
	}
}

// The light's shadow is drawn again in the next frame (two frames unless
// it updates its full shadow every frame).
inline void mark_shadow_dirty(Instance *p_light) {
	InstanceLightData *light = static_cast<InstanceLightData *>(p_light->base_data);
	light->shadow_dirty_frames = light->full_shadow_update ? 1 : 2;
}

inline void erase_first(LocalVector<RID> &p_list, RID p_rid) {
	for (uint32_t i = 0; i < p_list.size(); i++) {
		if (p_list[i] == p_rid) {
			p_list.remove_at(i);
			return;
		}
	}
}

} // namespace scene_cull

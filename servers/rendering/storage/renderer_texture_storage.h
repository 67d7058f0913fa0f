#pragma once

// RendererTextureStorage: textures and render targets as the rendering
// server's frame drawing and viewports use them. The base answers neutrally:
// render targets are plain handles that are never marked used.

#include "core/math/aabb.h"
#include "core/math/color.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2i.h"
#include "core/templates/rid.h"

class RendererTextureStorage {
	Color default_clear_color = Color(0, 0, 0, 1);

public:
	Color get_default_clear_color() const { return default_clear_color; }
	void set_default_clear_color(const Color &p_color) { default_clear_color = p_color; }

	virtual RID render_target_create() { return RID(); }
	virtual void render_target_free(RID p_render_target) {}
	virtual void render_target_set_size(RID p_render_target, int p_width, int p_height, uint32_t p_view_count) {}
	// Whether the target was read (for example as a texture) since it was
	// last cleared.
	virtual bool render_target_was_used(RID p_render_target) const { return false; }
	virtual void render_target_clear_used(RID p_render_target) {}

	virtual RID decal_instance_create(RID p_decal) { return RID(); }
	virtual void decal_instance_free(RID p_decal_instance) {}
	virtual void decal_instance_set_sorting_offset(RID p_decal_instance, float p_sorting_offset) {}
	virtual void decal_instance_set_transform(RID p_decal_instance, const Transform3D &p_transform) {}
	virtual AABB decal_get_aabb(RID p_decal) const { return AABB(); }
	virtual uint32_t decal_get_cull_mask(RID p_decal) const { return 0xFFFFFFFF; }

	virtual ~RendererTextureStorage() = default;
};

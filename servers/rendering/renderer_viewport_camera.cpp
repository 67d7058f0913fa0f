// What a viewport keeps for the scene culler's rendering: the camera of its
// previous frame and the occlusion culler's debug picture.

#include "servers/rendering/renderer_viewport.h"

#include "core/reporting/error_macros.h"
#include "servers/rendering/renderer_compositor.h"
#include "servers/rendering/renderer_scene_occlusion_cull.h"
#include "servers/rendering/rendering_server_globals.h"

namespace {

constexpr int32_t DEBUG_DRAW_OCCLUDERS = 24;

} // namespace

RID RendererViewport::viewport_get_occluder_debug_texture(RID p_viewport) const {
	const Viewport *viewport = viewport_owner.get_or_null(p_viewport);
	ERR_FAIL_NULL_V(viewport, RID());
	RendererSceneOcclusionCull *occlusion = RendererSceneOcclusionCull::get_singleton();
	if (viewport->use_occlusion_culling && viewport->debug_draw == DEBUG_DRAW_OCCLUDERS && occlusion) {
		return occlusion->get_viewport_debug_texture(p_viewport);
	}
	return RID();
}

const RenderCameraData *RendererViewport::viewport_get_prev_camera_data(RID p_viewport) const {
	const Viewport *viewport = viewport_owner.get_or_null(p_viewport);
	ERR_FAIL_NULL_V(viewport, nullptr);
	return &viewport->prev_camera_data;
}

void RendererViewport::viewport_set_prev_camera_data(RID p_viewport, const RenderCameraData *p_camera_data) {
	Viewport *viewport = viewport_owner.get_or_null(p_viewport);
	ERR_FAIL_NULL(viewport);
	const uint64_t frame = RSG::compositor ? RSG::compositor->get_frame_number() : 0;
	if (viewport->prev_camera_data_frame != frame) {
		viewport->prev_camera_data = *p_camera_data;
		viewport->prev_camera_data_frame = frame;
	}
}

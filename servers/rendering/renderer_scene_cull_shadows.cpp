// The light shadow setup as the scene rendering calls it. The cascade
// fitting of directional lights and the shadow passes of positional lights
// are not built yet: a directional light takes its entry with no cascades,
// a positional light draws no shadow.

#include "servers/rendering/renderer_scene_cull.h"

using namespace scene_cull;

void RendererSceneCull::_light_instance_setup_directional_shadow(int p_shadow_index, Instance *p_instance, const Transform3D &p_cam_transform, const Projection &p_cam_projection, bool p_cam_orthogonal) {
	ERR_FAIL_INDEX(p_shadow_index, int(MAX_DIRECTIONAL_LIGHTS));
	DirectionalShadow &shadow = frame_cull.directional_shadows[p_shadow_index];
	shadow.light_instance = static_cast<InstanceLightData *>(p_instance->base_data)->instance;
	shadow.cascade_count = 0;
	frame_cull.directional_shadow_count = uint32_t(p_shadow_index) + 1;
}

void RendererSceneCull::_update_positional_light_shadow(uint32_t p_light_index, Instance *p_instance, const RenderCameraData &p_camera_data, RID p_shadow_atlas, Scenario *p_scenario, uint32_t p_visible_layers) {
}

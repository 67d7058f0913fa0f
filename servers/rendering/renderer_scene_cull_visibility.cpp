// The visibility-range pass of a camera view: for each visibility record,
// whether its instance is hidden by its range or its visibility parent, and
// how much it fades its dependants.

#include "servers/rendering/renderer_scene_cull.h"

#include "core/math/math_funcs.h"

using namespace scene_cull;

namespace {

constexpr uint32_t FADE_DISABLED = 0;
constexpr uint32_t FADE_DEPENDENCIES = 2;
constexpr uint32_t STATE_MASK = RendererSceneCull::CULL_VIS_NEEDS_CHECK | RendererSceneCull::CULL_VIS_FADE_CHILDREN;

} // namespace

int RendererSceneCull::_visibility_range_check(InstanceVisibilityData &r_data, const Vector3 &p_camera_position, uint64_t p_viewport_mask) {
	const float distance = p_camera_position.distance_to(r_data.position);
	float begin_offset = -r_data.range_begin_margin;
	float end_offset = r_data.range_end_margin;
	// Without fading the boundary is sticky: a shown instance hides only
	// past the margin, a hidden one shows again only inside it.
	if (r_data.fade_mode == FADE_DISABLED && !(r_data.viewport_state & p_viewport_mask)) {
		begin_offset = -begin_offset;
		end_offset = -end_offset;
	}
	if (r_data.range_end > 0 && distance > r_data.range_end + end_offset) {
		r_data.viewport_state &= ~p_viewport_mask;
		return CULL_VIS_HIDDEN;
	}
	if (r_data.range_begin > 0 && distance < r_data.range_begin + begin_offset) {
		r_data.viewport_state &= ~p_viewport_mask;
		return CULL_VIS_HIDDEN_CLOSE;
	}
	r_data.viewport_state |= p_viewport_mask;
	return 0;
}

void RendererSceneCull::_visibility_cull(const VisibilityCullData &p_data, uint64_t p_from, uint64_t p_to) {
	Scenario *scenario = p_data.scenario;
	for (uint64_t i = p_from; i < p_to; i++) {
		InstanceVisibilityData &element = scenario->instance_visibility[i];
		InstanceCullRecord &record = scenario->instance_data[element.array_index];
		uint32_t state = 0;
		if (record.parent_array_index >= 0) {
			const uint32_t parent_flags = scenario->instance_data[record.parent_array_index].flags;
			if ((parent_flags & CULL_VIS_HIDDEN) || !(parent_flags & (CULL_VIS_HIDDEN_CLOSE | CULL_VIS_FADE_CHILDREN))) {
				record.flags = (record.flags & ~STATE_MASK) | CULL_VIS_HIDDEN;
				continue;
			}
		}
		state = uint32_t(_visibility_range_check(element, p_data.view_position, p_data.viewport_bit));
		if (state == 0 && element.fade_mode != FADE_DISABLED) {
			const float distance = p_data.view_position.distance_to(element.position);
			const float begin_offset = -element.range_begin_margin;
			const float end_offset = element.range_end_margin;
			float fade = 0;
			bool fading = true;
			element.children_fade_alpha = 1.0f;
			if (element.range_end > 0 && distance > element.range_end - end_offset) {
				fade = Math::min(1.0f, (distance - (element.range_end - end_offset)) / (2 * element.range_end_margin));
			} else if (element.range_begin > 0 && distance < element.range_begin - begin_offset) {
				fade = float(Math::min(1.0, 1.0 - double(distance - (element.range_begin + begin_offset)) / (2.0 * double(element.range_begin_margin))));
			} else {
				fading = false;
			}
			if (fading) {
				if (element.fade_mode == FADE_DEPENDENCIES) {
					element.children_fade_alpha = fade;
				}
				state = CULL_VIS_FADE_CHILDREN;
			}
		}
		record.flags = (record.flags & ~STATE_MASK) | state;
	}
}

// The scene cull of a camera view: what lands in which list, the light
// limits with their stable slots, the caps on paired probes and decals, and
// the split between the calling thread and the worker threads.

#include "servers/rendering/renderer_scene_cull.h"

#include "scene_cull_render_support.h"
#include "support/report_text.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace scene_render_test {

TEST_F(SceneCullRenderTest, TheCullSortsWhatTheCameraSeesIntoItsLists) {
	RID seen = place(MESH, Vector3(0, 0, -10));
	RID behind = place(MESH, Vector3(0, 0, 10));
	RID other_layer = place(MESH, Vector3(0, 0, -10), 2);
	RID shadows_only = place(MESH, Vector3(0, 0, -12));
	instance_of(shadows_only)->cast_shadows = 3;
	cull->instance_set_visible(shadows_only, false); // Re-indexed with its new flags.
	cull->instance_set_visible(shadows_only, true);
	RID ignoring = place(MESH, Vector3(0, 0, 10), 4);
	cull->instance_set_ignore_culling(ignoring, true);
	RID light = place(OMNI, Vector3(0, 0, -20));
	RID notifier = place(NOTIFIER, Vector3(0, 0, -5));
	cull->update();

	{
		RendererSceneCull::SceneCullResult &result = cull_all();
		// Ignoring culling passes the layer and frustum tests.
		EXPECT_EQ(as_set(result.geometry_instances), (std::set<RenderGeometryInstance *>{ geometry_of(seen), geometry_of(ignoring) }));
		ASSERT_EQ(result.lights.size(), 1u);
		EXPECT_EQ(result.lights[0], instance_of(light));
		EXPECT_EQ(result.light_instances[0], light_instance_of(light));
		auto *notifier_data = static_cast<scene_cull::InstanceVisibilityNotifierData *>(instance_of(notifier)->base_data);
		EXPECT_TRUE(notifier_data->just_visible);
		EXPECT_EQ(notifier_data->visible_in_frame, 7u);
		EXPECT_EQ(cull->get_visible_notifier_list().first(), &notifier_data->list_element);
	}

	// A hidden visibility state wins over ignoring culling.
	flags_of(ignoring) |= RendererSceneCull::CULL_VIS_HIDDEN;
	EXPECT_EQ(as_set(cull_all().geometry_instances), (std::set<RenderGeometryInstance *>{ geometry_of(seen) }));
	(void)behind;
	(void)other_layer;
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullRenderTest, LightLimitsKeepTheNearestLightsInStableSlots) {
	RID mesh = place(MESH, Vector3(0, 0, -10));
	// Lights of ranges 1 to 5 on the mesh: metric = distance / range, so the
	// larger the range the nearer the light counts.
	std::map<uint64_t, float> metric;
	for (uint64_t i = 0; i < 5; i++) {
		RID light = place(OMNI_RANGED + i, Vector3(0.5f, 0, -10));
		metric[light_instance_of(light).get_id()] = 0.5f / float(i + 1);
	}
	cull->update();
	// Examined in set order: the last of five is never looked at with a
	// limit of four; two are kept.
	std::vector<uint64_t> order;
	for (Instance *light : static_cast<scene_cull::InstanceGeometryData *>(instance_of(mesh)->base_data)->lights) {
		order.push_back(static_cast<scene_cull::InstanceLightData *>(light->base_data)->instance.get_id());
	}
	ASSERT_EQ(order.size(), 5u);
	scene_render.max_renderable = 4;
	scene_render.max_per_object = 2;
	cull_all();
	PairingGeometryInstance *gi = geometry_of(mesh);
	EXPECT_EQ(gi->clears, 1);
	std::map<uint32_t, uint64_t> slots;
	std::map<uint64_t, uint32_t> slot_of;
	for (const auto &[light, slot] : gi->light_pairs) {
		EXPECT_NE(light, order[4]);
		// A light never moves to another slot.
		EXPECT_TRUE(!slot_of.count(light) || slot_of[light] == slot);
		slot_of[light] = slot;
		slots[slot] = light;
	}
	std::vector<uint64_t> examined(order.begin(), order.begin() + 4);
	std::sort(examined.begin(), examined.end(), [&](uint64_t a, uint64_t b) { return metric[a] < metric[b]; });
	ASSERT_EQ(slots.size(), 2u);
	EXPECT_EQ((std::set<uint64_t>{ slots[0], slots[1] }), (std::set<uint64_t>{ examined[0], examined[1] }));
	EXPECT_FALSE(flags_of(mesh) & RendererSceneCull::CULL_LIGHTING_DIRTY);

	// Clean records are not re-sent; a limit of 0 clears and pairs nothing.
	cull_all();
	EXPECT_EQ(gi->clears, 1);
	scene_render.max_per_object = 0;
	flags_of(mesh) |= RendererSceneCull::CULL_LIGHTING_DIRTY;
	cull_all();
	EXPECT_EQ(gi->clears, 2);
	EXPECT_TRUE(gi->light_pairs.empty());
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullRenderTest, AtMost32DecalsArePairedWithOneGeometry) {
	RID mesh = place(MESH, Vector3(0, 0, -10));
	for (int i = 0; i < 40; i++) {
		place(DECAL, Vector3(0, 0.01f * float(i), -10));
	}
	cull->update();
	EXPECT_EQ(static_cast<scene_cull::InstanceGeometryData *>(instance_of(mesh)->base_data)->decals.size(), 40u);
	cull_all();
	EXPECT_EQ(geometry_of(mesh)->decal_count, 32u);
	EXPECT_FALSE(flags_of(mesh) & RendererSceneCull::CULL_DECAL_DIRTY);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullRenderTest, AVisibilityChildIsShownWhileItsParentHidesCloseOrFades) {
	RID parent = place(MESH, Vector3(0, 0, -10));
	RID child = place(MESH, Vector3(0, 0, -10));
	cull->instance_set_visibility_parent(child, parent);
	cull->update();
	ASSERT_EQ(s()->instance_data[instance_of(child)->array_index].parent_array_index, instance_of(parent)->array_index);
	const uint32_t state_mask = RendererSceneCull::CULL_VIS_NEEDS_CHECK | RendererSceneCull::CULL_VIS_FADE_CHILDREN;
	struct Case {
		uint32_t parent_state;
		bool child_shown;
	} cases[] = {
		{ 0, false },
		{ RendererSceneCull::CULL_VIS_HIDDEN_CLOSE, true },
		{ RendererSceneCull::CULL_VIS_FADE_CHILDREN, true },
		{ RendererSceneCull::CULL_VIS_HIDDEN, false },
	};
	for (const Case &c : cases) {
		flags_of(parent) = (flags_of(parent) & ~state_mask) | c.parent_state;
		const bool shown = as_set(cull_all().geometry_instances).count(geometry_of(child)) > 0;
		EXPECT_EQ(shown, c.child_shown) << c.parent_state;
	}
	cull->instance_set_visibility_parent(child, RID());
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullRenderTest, AGeometryWithoutItsRendererObjectIsSkippedAlone) {
	RID broken = place(MESH, Vector3(0, 0, -10));
	RID fine = place(MESH, Vector3(0, 0, -11));
	cull->update();
	// A record written while the instance had no renderer object.
	uint64_t &handle = s()->instance_data[instance_of(broken)->array_index].kind_handle;
	const uint64_t saved = handle;
	handle = 0;
	RendererSceneCull::SceneCullResult &result = cull_all();
	EXPECT_EQ(as_set(result.geometry_instances), (std::set<RenderGeometryInstance *>{ geometry_of(fine) }));
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Parameter \"geom->geometry_instance\" is null." }));
	handle = saved;
}

} // namespace scene_render_test

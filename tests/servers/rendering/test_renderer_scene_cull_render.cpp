// Scene rendering: the refusals before anything is drawn, the directional
// light selection, the shadow records, the previous camera of a viewport,
// and the cull on the calling thread up to the threshold.

#include "servers/rendering/renderer_scene_cull.h"

#include "core/object/class_db.h"
#include "scene_cull_render_support.h"
#include "support/report_text.h"

#include <set>
#include <vector>

namespace scene_render_test {

class SceneRenderTest : public SceneCullRenderTest {
protected:
	Ref<RenderSceneBuffers> buffers;

	void SetUp() override {
		SceneCullRenderTest::SetUp();
		buffers.instantiate();
	}
	void TearDown() override {
		buffers.unref();
		SceneCullRenderTest::TearDown();
	}
	void render(const RenderCameraData &p_camera, RID p_shadow_atlas = RID(), RID p_viewport = RID(), uint32_t p_layers = 1) {
		cull->_render_scene(&p_camera, buffers, RID(), RID(), RID(), p_layers, scenario, p_viewport, p_shadow_atlas, RID(), -1, 0.0f, 1.0f);
	}
};

TEST_F(SceneRenderTest, NullBuffersAndUnknownScenariosDrawNothing) {
	const RenderCameraData camera = camera_data();
	const uint64_t pass = cull->get_render_pass();
	cull->_render_scene(&camera, Ref<RenderSceneBuffers>(), RID(), RID(), RID(), 1, scenario, RID(), RID(), RID(), -1, 0.0f, 1.0f);
	EXPECT_EQ(single_report(take_err(), "_render_scene", "servers/rendering/renderer_scene_cull_render.cpp"), "ERROR: Condition \"p_render_buffers.is_null()\" is true.");
	cull->_render_scene(&camera, buffers, RID(), RID(), RID(), 1, RID::from_uint64(12345), RID(), RID(), RID(), -1, 0.0f, 1.0f);
	EXPECT_EQ(report_heads(take_err()).back(), "ERROR: Parameter \"scenario\" is null.");
	EXPECT_EQ(cull->get_render_pass(), pass);
	EXPECT_EQ(scene_render.renders, 0);

	render(camera);
	EXPECT_EQ(scene_render.passes, (std::vector<uint64_t>{ pass + 1 }));
	EXPECT_EQ(scene_render.renders, 1);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneRenderTest, AtMostEightDirectionalLightsAndShadowsOnlyWithAnAtlas) {
	std::vector<RID> suns;
	// Behind the camera: listed as directional lights only.
	for (int i = 0; i < 9; i++) {
		suns.push_back(place(SUN, Vector3(0, 0, 50)));
	}
	RID off_layer = place(SUN, Vector3(0, 0, 50), 2);
	light_storage.shadowed.insert(SUN);
	cull->update();
	std::vector<uint64_t> expected;
	for (int i = 0; i < 8; i++) {
		expected.push_back(light_instance_of(suns[i]).get_id());
	}
	for (RID atlas : { RID::from_uint64(77), RID() }) {
		render(camera_data(), atlas);
		EXPECT_EQ(scene_render.light_instances, expected);
		EXPECT_EQ(light_storage.directional_shadow_count, atlas.is_valid() ? 8 : 0);
		EXPECT_EQ(cull->get_frame_cull().directional_shadow_count, atlas.is_valid() ? 8u : 0u);
	}
	(void)off_layer;
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneRenderTest, SDFGIRegionsTakeBakedGeometryAndStaticLightsHiddenOrNot) {
	const AABB around(Vector3(-5, -5, -15), Vector3(10, 10, 10));
	scene_render.dirty_regions = { { around, 0 }, { around, 1 }, { AABB(Vector3(100, 100, 100), Vector3(1, 1, 1)), 1 } };
	RID mesh = place(MESH, Vector3(0, 0, -10));
	RID light = place(STATIC_OMNI, Vector3(0, 0, -10));
	cull->update();
	// Hidden by its visibility range, with a mesh instance.
	flags_of(mesh) |= RendererSceneCull::CULL_VIS_HIDDEN | RendererSceneCull::CULL_USES_MESH_INSTANCE;
	instance_of(mesh)->mesh_instance = RID::from_uint64(4444);
	render(camera_data());
	EXPECT_TRUE(scene_render.geometry.empty());
	EXPECT_EQ(scene_render.sdfgi_region_sizes, (std::vector<uint64_t>{ 1, 1, 0 }));
	// Cascades 0 and 1, one static light each.
	EXPECT_TRUE(scene_render.static_update);
	EXPECT_EQ(scene_render.cascade_light_sizes, (std::vector<uint64_t>{ 1, 1 }));
	// Seen by two regions, its mesh instance is updated once.
	EXPECT_EQ(mesh_storage.queued, (std::vector<uint64_t>{ 4444 }));
	EXPECT_EQ(mesh_storage.flushes, 1);

	// A renderer reporting more regions than there are records gets 24.
	scene_render.reported_regions = 30;
	render(camera_data());
	EXPECT_EQ(scene_render.sdfgi_region_sizes.size(), 24u);
	(void)light;
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneRenderTest, VisibilityParentsAreSettledBeforeTheirDependantsAreCulled) {
	RID parent = place(MESH, Vector3(0, 0, -10));
	instance_of(parent)->visibility_range_begin = 15;
	RID child = place(MESH, Vector3(0, 0, -10));
	cull->instance_set_visibility_parent(child, parent);
	cull->update();
	ASSERT_NE(instance_of(parent)->visibility_index, -1);
	// Near the pair: the parent hides at close range and lets its child show.
	RenderCameraData camera = camera_data();
	render(camera);
	EXPECT_EQ(scene_render.geometry, (std::vector<RenderGeometryInstance *>{ geometry_of(child) }));
	// Far away: the parent shows, the child hides.
	camera.camera_transform.origin = Vector3(0, 0, 20);
	render(camera);
	EXPECT_EQ(scene_render.geometry, (std::vector<RenderGeometryInstance *>{ geometry_of(parent) }));
	cull->instance_set_visibility_parent(child, RID());
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneRenderTest, AReflectionProbeIsNeverListedInItsOwnPass) {
	RID probe = place(PROBE, Vector3(0, 0, -10));
	cull->update();
	const RID probe_instance = static_cast<scene_cull::InstanceReflectionProbeData *>(instance_of(probe)->base_data)->instance;
	render(camera_data());
	EXPECT_EQ(scene_render.reflections, (std::vector<uint64_t>{ probe_instance.get_id() }));
	// Queued for its re-render, which then culls without it.
	EXPECT_FALSE(flags_of(probe) & RendererSceneCull::CULL_PROBE_DIRTY);
	const RenderCameraData camera = camera_data();
	cull->_render_scene(&camera, buffers, RID(), RID(), RID(), 1, scenario, RID(), RID(), probe_instance, 0, 0.0f, 1.0f);
	EXPECT_TRUE(scene_render.reflections.empty());
	EXPECT_EQ(scene_render.prev_camera_data, &camera);
	EXPECT_EQ(take_err(), "");
}

// Gives every directional light four cascades that see the whole world.
class CascadingSceneCull : public RendererSceneCull {
public:
	void _light_instance_setup_directional_shadow(int p_shadow_index, Instance *p_instance, const Transform3D &, const Projection &, bool) override {
		DirectionalShadow &shadow = get_frame_cull().directional_shadows[p_shadow_index];
		shadow.light_instance = static_cast<scene_cull::InstanceLightData *>(p_instance->base_data)->instance;
		shadow.caster_mask = 1;
		shadow.cascade_count = 4;
		for (scene_cull::ShadowCascade &cascade : shadow.cascades) {
			cascade.caster_frustum = scene_cull::CullFrustum();
		}
		get_frame_cull().directional_shadow_count = uint32_t(p_shadow_index) + 1;
	}
};

TEST_F(SceneRenderTest, EachCascadeIsOneShadowRecordOfItsCasters) {
	free_culler();
	cull = memnew(CascadingSceneCull);
	cull->set_scene_render(&scene_render);
	scenario = cull->scenario_allocate();
	cull->scenario_initialize(scenario);
	RID sun = place(SUN, Vector3());
	RID caster = place(MESH, Vector3(0, 0, 50)); // Behind the camera.
	RID other_layer = place(MESH, Vector3(0, 0, 50), 2); // Not in the caster mask.
	light_storage.shadowed.insert(SUN);
	cull->update();

	render(camera_data(), RID::from_uint64(77), RID(), 3);
	const std::string light = std::to_string(light_instance_of(sun).get_id());
	EXPECT_EQ(light_storage.shadow_transforms, (std::vector<std::string>{ light + ":0", light + ":1", light + ":2", light + ":3" }));
	EXPECT_EQ(scene_render.shadow_records, 4);
	const std::vector<RenderGeometryInstance *> casters{ geometry_of(caster) };
	EXPECT_EQ(scene_render.shadow_casters, (std::vector<std::vector<RenderGeometryInstance *>>(4, casters)));
	// The records are reset after the render; the casters were moved in.
	EXPECT_EQ(cull->get_render_shadow_count(), 0u);
	(void)other_layer;
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneRenderTest, ShadowRecordsStopAt512) {
	PagedArray<RenderGeometryInstance *> &casters = cull->get_scene_cull_result().geometry_instances;
	RenderGeometryInstance *any = reinterpret_cast<RenderGeometryInstance *>(uintptr_t(16));
	for (int i = 0; i < 512; i++) {
		EXPECT_TRUE(cull->_add_shadow_record(RID::from_uint64(1), i, casters));
	}
	casters.push_back(any);
	EXPECT_FALSE(cull->_add_shadow_record(RID::from_uint64(1), 512, casters));
	EXPECT_EQ(cull->get_render_shadow_count(), 512u);
	EXPECT_EQ(cull->get_render_shadow(511).pass, 511);
	EXPECT_EQ(casters.size(), 1u); // Left where it was.
	casters.reset();
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneRenderTest, AViewportKeepsTheCameraOfItsFirstRenderInAFrame) {
	RendererViewport viewports;
	RSG::viewport = &viewports;
	RID viewport = viewports.viewport_allocate();
	viewports.viewport_initialize(viewport);
	RenderCameraData first = camera_data();
	RenderCameraData second = camera_data();
	second.camera_transform.origin = Vector3(1, 2, 3);
	render(first, RID(), viewport);
	render(second, RID(), viewport);
	const RenderCameraData *kept = viewports.viewport_get_prev_camera_data(viewport);
	EXPECT_EQ(kept->camera_transform.origin, Vector3());
	EXPECT_EQ(scene_render.prev_camera_data, kept);
	compositor->frame_number++;
	render(second, RID(), viewport);
	EXPECT_EQ(kept->camera_transform.origin, Vector3(1, 2, 3));
	// Without a viewport the current camera is the previous one too.
	render(first);
	EXPECT_EQ(scene_render.prev_camera_data, &first);

	viewports.free_viewport(viewport);
	viewports.viewport_get_prev_camera_data(viewport);
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Parameter \"viewport\" is null." }));
	RSG::viewport = nullptr;
}

TEST_F(SceneRenderTest, TheCullLeavesTheCallingThreadOnlyPastTheThreshold) {
	if (!ClassDB::class_exists("WorkerThreadPool")) {
		ClassDB::register_class<WorkerThreadPool>();
	}
	WorkerThreadPool *pool = memnew(WorkerThreadPool);
	pool->init(2);
	free_culler();
	make_culler(); // One cull result per pool thread.
	cull->set_thread_cull_threshold(4);
	std::vector<RID> lights;
	for (int i = 0; i < 4; i++) {
		lights.push_back(place(OMNI, Vector3(float(i) * 3, 0, -10)));
	}
	cull->update();
	auto render_and_take_threads = [&]() {
		light_storage.query_threads.clear();
		render(camera_data(), RID::from_uint64(77));
		return std::set<int32_t>(light_storage.query_threads.begin(), light_storage.query_threads.end());
	};
	EXPECT_EQ(render_and_take_threads(), (std::set<int32_t>{ -1 }));
	EXPECT_EQ(scene_render.light_instances.size(), 4u);

	lights.push_back(place(OMNI, Vector3(-3, 0, -10)));
	cull->update();
	const std::set<int32_t> threads = render_and_take_threads();
	EXPECT_EQ(threads.count(-1), 0u);
	EXPECT_FALSE(threads.empty());
	// Every thread's share is merged.
	std::set<uint64_t> expected;
	for (RID light : lights) {
		expected.insert(light_instance_of(light).get_id());
	}
	EXPECT_EQ(std::set<uint64_t>(scene_render.light_instances.begin(), scene_render.light_instances.end()), expected);

	// Geometry refreshing its pairings and notifiers joining the shared
	// list, spread over the threads.
	std::set<RenderGeometryInstance *> meshes;
	for (int i = 0; i < 24; i++) {
		meshes.insert(geometry_of(place(MESH, Vector3(float(i % 5) * 3 - 6, 0, -10 - float(i)))));
		place(NOTIFIER, Vector3(float(i % 5) - 2, 0, -10 - float(i)));
	}
	cull->update();
	render_and_take_threads();
	EXPECT_EQ(std::set<RenderGeometryInstance *>(scene_render.geometry.begin(), scene_render.geometry.end()), meshes);
	int notifiers = 0;
	for (auto *item = cull->get_visible_notifier_list().first(); item; item = item->next()) {
		notifiers++;
	}
	EXPECT_EQ(notifiers, 24);

	// A parent refreshing its lights on one thread while its child, on
	// another, reads the parent's flags for its visibility.
	RID parent = place(MESH, Vector3(0, 0, -10));
	for (int i = 0; i < 60; i++) {
		place(MESH, Vector3(0, 0, 50 + float(i))); // Behind the camera.
	}
	RID child = place(MESH, Vector3(4, 0, -10));
	cull->instance_set_visibility_parent(child, parent);
	cull->update();
	flags_of(parent) |= RendererSceneCull::CULL_LIGHTING_DIRTY;
	render_and_take_threads();
	EXPECT_FALSE(flags_of(parent) & RendererSceneCull::CULL_LIGHTING_DIRTY);
	cull->instance_set_visibility_parent(child, RID());
	free_culler();
	memdelete(pool);
	make_culler();
	EXPECT_EQ(take_err(), "");
}

} // namespace scene_render_test

// Rendering a camera: its projection per kind, the views it supports, the
// temporal jitter of the frame, the combined frustum of a stereo pair and
// the environment it draws with.

#include "servers/rendering/renderer_scene_cull.h"

#include "scene_cull_render_support.h"
#include "support/report_text.h"

#include <vector>

namespace scene_render_test {

template <typename... T>
Array array_of(const T &...p_values) {
	Array array;
	(array.push_back(Variant(p_values)), ...);
	return array;
}

class CameraRenderTest : public SceneCullRenderTest {
protected:
	Ref<RenderSceneBuffers> buffers;
	RID camera;

	void SetUp() override {
		SceneCullRenderTest::SetUp();
		buffers.instantiate();
		camera = cull->camera_allocate();
		cull->camera_initialize(camera);
	}
	void TearDown() override {
		cull->free(camera);
		buffers.unref();
		SceneCullRenderTest::TearDown();
	}
	void render(Vector2 p_size, uint32_t p_jitter_phases = 0) {
		cull->render_camera(buffers, camera, scenario, RID(), p_size, p_jitter_phases, 0.0f, 1.0f, RID());
	}
	RendererSceneCull::Camera *cam() { return cull->camera_owner.get_or_null(camera); }
};

TEST_F(CameraRenderTest, TheJitterFollowsTheHaltonSequenceOverThePhases) {
	compositor->frame_number = 33;
	render(Vector2(1920, 1080), 16);
	// Phase 33 mod 16 = 1: (2 H(1, 2) - 1, 2 H(1, 3) - 1) = (0, -1/3).
	EXPECT_EQ(scene_render.camera.taa_jitter, Vector2(0.0f, (2.0f * (1.0f / 3.0f) - 1.0f) / 1080.0f));
	EXPECT_EQ(scene_render.camera.taa_frame_count, 1.0f);
	render(Vector2(1920, 1080), 1);
	EXPECT_EQ(scene_render.camera.taa_jitter, Vector2(-1.0f / 1920.0f, -1.0f / 1080.0f));
	EXPECT_EQ(scene_render.camera.taa_frame_count, 0.0f);
	render(Vector2(1920, 1080), 0);
	EXPECT_EQ(scene_render.camera.taa_jitter, Vector2());
	EXPECT_EQ(scene_render.camera.view_count, 1u);
	EXPECT_EQ(take_err(), "");
}

TEST_F(CameraRenderTest, EachCameraKindBuildsItsProjection) {
	cull->camera_set_frustum(camera, 2, Vector2(0.5f, 0), 0.1f, 50);
	render(Vector2(200, 100));
	Projection expected;
	expected.set_frustum(-1.5f, 2.5f, -1, 1, 0.1f, 50);
	EXPECT_EQ(scene_render.camera.camera_projection, expected);
	EXPECT_FALSE(scene_render.camera.orthogonal);
	EXPECT_EQ(cam()->view_projections.size(), 1u);

	cull->camera_set_orthogonal(camera, 4, 0.1f, 50);
	render(Vector2(200, 100));
	EXPECT_TRUE(scene_render.camera.orthogonal);

	// Explicit views: one orthogonal projection makes the render orthogonal.
	Projection ortho;
	ortho.set_orthogonal(-1, 1, -1, 1, 0.1f, 10);
	cull->camera_set_xr_projections(camera, array_of(ortho), Array());
	render(Vector2(200, 100));
	EXPECT_TRUE(scene_render.camera.orthogonal);
	EXPECT_EQ(scene_render.camera.camera_projection, ortho);

	const int renders = scene_render.renders;
	cull->camera_set_xr_projections(camera, array_of(ortho, ortho, ortho), Array());
	render(Vector2(200, 100));
	EXPECT_EQ(single_report(take_err(), "render_camera", "servers/rendering/renderer_scene_cull_camera_render.cpp"), "ERROR: Unsupported camera setup.");
	EXPECT_EQ(scene_render.renders, renders);

	cull->render_camera(buffers, RID::from_uint64(424242), scenario, RID(), Vector2(200, 100), 0, 0.0f, 1.0f, RID());
	EXPECT_EQ(report_heads(take_err()).back(), "ERROR: Parameter \"camera\" is null.");
	EXPECT_EQ(scene_render.renders, renders);
}

TEST_F(CameraRenderTest, AStereoPairCullsWithOneFrustumHoldingBothEyes) {
	Projection eye;
	eye.set_perspective(90, 1, 0.1f, 100);
	const Projection projections[2] = { eye, eye };
	const Transform3D offsets[2] = { Transform3D(Basis(), Vector3(-0.05f, 0, 0)), Transform3D(Basis(), Vector3(0.05f, 0, 0)) };
	const Projection combined = RenderCameraData::create_combined_projection(projections, offsets);
	EXPECT_EQ(take_err(), "");
	EXPECT_NE(combined, Projection());
	// Symmetric eyes give a frustum centred on the midline.
	EXPECT_NEAR(combined.columns[2][0], 0.0f, 1e-6f);
	// Every corner of each eye's frustum lies inside the combined one.
	const Vector<Plane> planes = combined.get_projection_planes(Transform3D());
	static const int corners[8][3] = { { 1, 2, 3 }, { 1, 2, 5 }, { 1, 4, 3 }, { 1, 4, 5 }, { 0, 2, 3 }, { 0, 2, 5 }, { 0, 4, 3 }, { 0, 4, 5 } };
	for (const Transform3D &offset : offsets) {
		const Vector<Plane> eye_planes = eye.get_projection_planes(offset);
		for (const auto &corner : corners) {
			Vector3 point;
			ASSERT_TRUE(eye_planes[corner[0]].intersect_3(eye_planes[corner[1]], eye_planes[corner[2]], &point));
			for (int p = 2; p < 6; p++) { // The side planes.
				EXPECT_LE(planes[p].distance_to(point), 1e-3f) << p;
			}
		}
	}

	// Rendered: two views, each projecting from camera space.
	cull->camera_set_xr_projections(camera, array_of(eye, eye), array_of(offsets[0], offsets[1]));
	render(Vector2(100, 100));
	EXPECT_EQ(scene_render.camera.view_count, 2u);
	EXPECT_EQ(scene_render.camera.camera_projection, combined);
	EXPECT_EQ(scene_render.camera.view_projection[1], eye * Projection(Transform3D(Basis(), Vector3(-0.05f, 0, 0))));
	EXPECT_EQ(take_err(), "");
}

TEST_F(CameraRenderTest, TheEnvironmentFallsBackFromCameraToScenario) {
	const RID camera_env = RID::from_uint64(801);
	const RID scenario_env = RID::from_uint64(802);
	const RID fallback_env = RID::from_uint64(803);
	cull->camera_set_environment(camera, camera_env);
	cull->scenario_set_environment(scenario, scenario_env);
	cull->scenario_set_fallback_environment(scenario, fallback_env);
	struct Case {
		std::set<uint64_t> environments;
		RID expected;
	} cases[] = {
		{ { 801, 802, 803 }, camera_env },
		{ { 802, 803 }, scenario_env },
		{ { 803 }, fallback_env },
		{ {}, RID() },
	};
	for (const Case &c : cases) {
		scene_render.environments = c.environments;
		render(Vector2(100, 100));
		EXPECT_EQ(scene_render.environment, c.expected);
	}
	cull->camera_set_compositor(camera, RID::from_uint64(901));
	cull->scenario_set_compositor(scenario, RID::from_uint64(902));
	scene_render.compositors = { 902 };
	render(Vector2(100, 100));
	EXPECT_EQ(scene_render.compositor, RID::from_uint64(902));
	EXPECT_EQ(take_err(), "");
}

TEST_F(CameraRenderTest, AnEmptySceneDrawsTheScenarioEnvironmentAlone) {
	place(MESH, Vector3(0, 0, -5));
	cull->update();
	cull->scenario_set_fallback_environment(scenario, RID::from_uint64(803));
	cull->scenario_set_compositor(scenario, RID::from_uint64(902));
	utilities.capturing_timestamps = true;
	cull->render_empty_scene(buffers, scenario, RID(), 1.0f);
	EXPECT_EQ(scene_render.renders, 1);
	// No check that the handles name an environment or a compositor.
	EXPECT_EQ(scene_render.environment, RID::from_uint64(803));
	EXPECT_EQ(scene_render.compositor, RID::from_uint64(902));
	EXPECT_TRUE(scene_render.geometry.empty());
	EXPECT_EQ(scene_render.shadow_records, 0);
	EXPECT_EQ(scene_render.camera.view_count, 1u);
	EXPECT_TRUE(scene_render.camera.orthogonal);
	EXPECT_EQ(scene_render.camera.visible_layers, 0xFFFFFFFFu);
	EXPECT_EQ(scene_render.camera.camera_projection, Projection());
	EXPECT_EQ(utilities.timestamps, std::vector<std::string>{ "Render Empty 3D Scene" });

	cull->scenario_set_environment(scenario, RID::from_uint64(802));
	cull->render_empty_scene(buffers, scenario, RID(), 1.0f);
	EXPECT_EQ(scene_render.environment, RID::from_uint64(802));
	EXPECT_EQ(take_err(), "");

	cull->render_empty_scene(buffers, RID::from_uint64(424242), RID(), 1.0f);
	EXPECT_EQ(single_report(take_err(), "render_empty_scene", "servers/rendering/renderer_scene_cull_camera_render.cpp"), "ERROR: Parameter \"scenario\" is null.");
	EXPECT_EQ(scene_render.renders, 2);
}

TEST_F(CameraRenderTest, NotifiersAreToldOnceWhenTheyEnterAndWhenTheyLeave) {
	RSG::threaded = false; // Rendering on the calling thread: callbacks at once.
	const RID notifier = place(NOTIFIER, Vector3(0, 0, -5));
	cull->update();
	cull_all(); // Seen in frame 7.
	cull->update_visibility_notifiers();
	using Call = std::tuple<uint64_t, bool, bool>;
	EXPECT_EQ(utilities.notifier_calls, std::vector<Call>{ Call(NOTIFIER, true, false) });

	// Still seen in this frame: nothing.
	cull->update_visibility_notifiers();
	compositor->frame_number = 8;
	cull_all();
	cull->update_visibility_notifiers();
	EXPECT_EQ(utilities.notifier_calls.size(), 1u);

	// Not seen in frame 9: told once, and it leaves the list.
	compositor->frame_number = 9;
	RSG::threaded = true;
	cull->update_visibility_notifiers();
	cull->update_visibility_notifiers();
	RSG::threaded = false;
	EXPECT_EQ(utilities.notifier_calls, (std::vector<Call>{ Call(NOTIFIER, true, false), Call(NOTIFIER, false, true) }));
	EXPECT_EQ(cull->get_visible_notifier_list().first(), nullptr);
	(void)notifier;
	EXPECT_EQ(take_err(), "");
}

} // namespace scene_render_test

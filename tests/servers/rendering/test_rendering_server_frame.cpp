// Drawing a frame: the order of its steps, the viewport pass (order, update
// modes, blits), the frame-drawn callbacks and signals, and the GPU profile.

#include "rendering_server_test_support.h"

#include "servers/rendering/renderer_viewport.h"
#include "support/test_os.h"

#include <thread>

namespace rendering_test {

class RenderingFrameTest : public RenderingServerTest {
protected:
	// An active viewport of the given size and mode; answers its render
	// target's number.
	RID add_viewport(int p_width, int p_height, RendererViewport::UpdateMode p_mode, RID p_parent = RID()) {
		RID viewport = RSG::viewport->viewport_allocate();
		RSG::viewport->viewport_initialize(viewport);
		RSG::viewport->viewport_set_size(viewport, p_width, p_height);
		RSG::viewport->viewport_set_update_mode(viewport, p_mode);
		RSG::viewport->viewport_set_parent_viewport(viewport, p_parent);
		RSG::viewport->viewport_set_active(viewport, true);
		return viewport;
	}
	uint64_t target_of(RID p_viewport) { return RSG::viewport->viewport_owner.get_or_null(p_viewport)->render_target.get_id(); }
	std::string drawn(RID p_viewport) { return "draw " + std::to_string(target_of(p_viewport)); }
	std::vector<std::string> frame() {
		calls.clear();
		server->force_draw(true, 0.016);
		std::vector<std::string> draws;
		for (const std::string &entry : calls) {
			if (entry.rfind("draw ", 0) == 0) {
				draws.push_back(entry);
			}
		}
		return draws;
	}
};

TEST_F(RenderingFrameTest, FrameStepsRunInOrderWithSignalsAroundThem) {
	start();
	server->connect("frame_pre_draw", make_callable([&]() { note("pre_draw"); }));
	server->connect("frame_post_draw", make_callable([&]() { note("post_draw"); }));
	server->get_video_adapter_name();
	EXPECT_TRUE(server->has_changed());
	calls.clear();
	server->force_draw(true, 0.016);
	EXPECT_FALSE(server->has_changed());
	EXPECT_EQ(calls, (std::vector<std::string>{ "pre_draw", "start_frame", "close_frame", "post_draw", "memory info" }));

	// Off the main thread: refused, nothing drawn, the counter kept.
	server->get_video_adapter_name();
	calls.clear();
	std::thread worker([&]() { server->force_draw(true, 0.016); });
	worker.join();
	EXPECT_EQ(report_heads(), (std::vector<std::string>{ "ERROR: Manually triggering the draw function from the RenderingServer can only be done on the main thread. Call this function from the main thread or use call_deferred()." }));
	EXPECT_TRUE(calls.empty());
	EXPECT_TRUE(server->has_changed());
}

TEST_F(RenderingFrameTest, ViewportsDrawChildrenFirstAndFollowTheirUpdateModes) {
	start();
	RID root = add_viewport(64, 64, RendererViewport::UPDATE_ALWAYS);
	RID child = add_viewport(32, 32, RendererViewport::UPDATE_WHEN_PARENT_VISIBLE, root);
	RID grandchild = add_viewport(16, 16, RendererViewport::UPDATE_ALWAYS, child);
	RID once = add_viewport(8, 8, RendererViewport::UPDATE_ONCE);
	RID thin = add_viewport(1, 100, RendererViewport::UPDATE_ALWAYS);
	RID orphan = add_viewport(8, 8, RendererViewport::UPDATE_ALWAYS, RID::from_uint64(0xDEAD));
	RID when_used = add_viewport(8, 8, RendererViewport::UPDATE_WHEN_VISIBLE);
	(void)orphan;

	// Deeper levels first, the top level last in activation order; the
	// orphan and the 1 x 100 viewport never draw.
	EXPECT_EQ(frame(), (std::vector<std::string>{ drawn(grandchild), drawn(child), drawn(root), drawn(once) }));
	EXPECT_EQ(RSG::viewport->viewport_get_update_mode(once), RendererViewport::UPDATE_DISABLED);

	// Used since the last frame: drawn once.
	compositor()->texture_storage.used.insert(target_of(when_used));
	EXPECT_EQ(frame(), (std::vector<std::string>{ drawn(grandchild), drawn(child), drawn(root), drawn(when_used) }));
	EXPECT_EQ(frame(), (std::vector<std::string>{ drawn(grandchild), drawn(child), drawn(root) }));

	// A child shown with its parent only: the parent off hides it.
	RSG::viewport->viewport_set_update_mode(root, RendererViewport::UPDATE_DISABLED);
	EXPECT_EQ(frame(), (std::vector<std::string>{ drawn(grandchild) }));
	(void)thin;
	EXPECT_EQ(take_err(), "");
}

TEST_F(RenderingFrameTest, ScreensGetOneBlitListOrImmediateCopies) {
	start();
	RID a = add_viewport(64, 32, RendererViewport::UPDATE_ALWAYS);
	RID b = add_viewport(16, 16, RendererViewport::UPDATE_ALWAYS);
	RID c = add_viewport(10, 10, RendererViewport::UPDATE_ALWAYS);
	RSG::viewport->viewport_attach_to_screen(a, Rect2(), 0);
	RSG::viewport->viewport_attach_to_screen(b, Rect2(1.7f, 2.2f, 30.9f, 40.0f), 1);
	RSG::viewport->viewport_attach_to_screen(c, Rect2(5, 5, 10, 10), 0);
	const std::string ta = std::to_string(target_of(a));
	const std::string tb = std::to_string(target_of(b));
	const std::string tc = std::to_string(target_of(c));
	frame();
	std::vector<std::string> blits;
	for (const std::string &entry : calls) {
		if (entry.rfind("blit", 0) == 0 || entry == "finish_screen_output") {
			blits.push_back(entry);
		}
	}
	EXPECT_EQ(blits, (std::vector<std::string>{ "blit 0: " + ta + "@0,0,64,32 " + tc + "@5,5,10,10", "blit 1: " + tb + "@1,2,30,40" }));

	ScriptedCompositor::immediate_blit = true;
	frame();
	blits.clear();
	for (const std::string &entry : calls) {
		if (entry.rfind("blit", 0) == 0 || entry == "finish_screen_output") {
			blits.push_back(entry);
		}
	}
	EXPECT_EQ(blits, (std::vector<std::string>{ "blit 0: " + ta + "@0,0,64,32", "finish_screen_output", "blit 1: " + tb + "@1,2,30,40", "finish_screen_output", "blit 0: " + tc + "@5,5,10,10", "finish_screen_output" }));
}

TEST_F(RenderingFrameTest, FrameDrawnCallbacksRunOnceAndNewRequestsWaitForTheNextFrame) {
	start();
	std::vector<std::string> order;
	server->connect("frame_post_draw", make_callable([&]() { order.push_back("post_draw"); }));
	server->request_frame_drawn_callback(make_callable([&]() {
		order.push_back("first");
		server->request_frame_drawn_callback(make_callable([&]() { order.push_back("requested during"); }));
	}));
	server->request_frame_drawn_callback(make_callable([] {}, true));
	server->request_frame_drawn_callback(make_callable([&]() { order.push_back("third"); }));
	server->force_draw(true, 0.016);
	EXPECT_EQ(order, (std::vector<std::string>{ "first", "third", "post_draw" }));
	EXPECT_EQ(report_heads(), (std::vector<std::string>{ "ERROR: Error calling frame drawn function: 'test_function': Method expected 1 argument(s), but called with 0" }));

	order.clear();
	server->force_draw(true, 0.016);
	EXPECT_EQ(order, (std::vector<std::string>{ "requested during", "post_draw" }));
	order.clear();
	server->force_draw(true, 0.016);
	EXPECT_EQ(order, (std::vector<std::string>{ "post_draw" }));

	// Requests are taken from the main thread only.
	std::thread worker([&]() { server->request_frame_drawn_callback(make_callable([&]() { order.push_back("worker"); })); });
	worker.join();
	EXPECT_EQ(report_heads(), (std::vector<std::string>{ "ERROR: Frame drawn callbacks can only be requested from the main thread." }));
}

TEST_F(RenderingFrameTest, TheGpuProfilePrintsOncePerSecondOfAveragesAboveAHundredthOfAMillisecond) {
	start();
	TestOS *test_os = static_cast<TestOS *>(os);
	ScriptedUtilities &utilities = compositor()->utilities;
	server->set_print_gpu_profile(true);
	utilities.frame = 7;
	// GPU times in nanoseconds: "Scene" takes 2 ms, "Tiny" 0.005 ms, the
	// marker entries are skipped.
	utilities.timestamps = {
		{ "> Frame", 10, 1000000 },
		{ "Scene", 20, 1000000 },
		{ "Tiny", 30, 3000000 },
		{ "< Frame", 40, 3005000 },
	};
	server->force_draw(true, 0.016);
	EXPECT_EQ(server->get_frame_profile_frame(), 7u);
	Vector<RenderingServerDefault::FrameProfileEntry> profile = server->get_frame_profile();
	ASSERT_EQ(profile.size(), 4);
	EXPECT_EQ(profile[2].name, String("Tiny"));
	EXPECT_DOUBLE_EQ(profile[2].gpu_msec, 2.0);
	EXPECT_DOUBLE_EQ(profile[2].cpu_msec, 0.02);
	EXPECT_EQ(take_out(), ""); // Nothing during the first second.

	test_os->ticks_usec += 1000001;
	server->force_draw(true, 0.016);
	EXPECT_EQ(take_out(), "GPU PROFILE (total 2.005ms): \n\t-Scene: 2.0ms\n");
	test_os->ticks_usec += 500000;
	server->force_draw(true, 0.016);
	EXPECT_EQ(take_out(), "");
}

} // namespace rendering_test

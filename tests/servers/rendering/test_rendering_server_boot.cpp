// Server-level operations that reach the screen: the frame signals the
// server declares, the boot image (waited for from other threads) and a
// window's vertical sync (set where the rendering context lives).

#include "rendering_server_test_support.h"

#include "core/object/worker_thread_pool.h"
#include "servers/display/display_server_headless.h"

#include <thread>

namespace rendering_test {

namespace {

// Notes what the rendering server asks of the window and on which thread.
class VsyncDisplayServer : public DisplayServerHeadless {
public:
	void window_make_gl_current(int p_window) override { note("make current " + std::to_string(p_window) + (Thread::is_main_thread() ? " on main" : " off main")); }
	void release_rendering_thread() override { note(std::string("release") + (Thread::is_main_thread() ? " on main" : " off main")); }
	void window_set_vsync_mode(VSyncMode p_vsync_mode, int p_window) override {
		note("vsync " + std::to_string(p_vsync_mode) + " window " + std::to_string(p_window) + (Thread::is_main_thread() ? " on main" : " off main"));
	}
};

} // namespace

class RenderingServerBootTest : public RenderingServerTest {
protected:
	VsyncDisplayServer *display = nullptr;
	WorkerThreadPool *pool = nullptr;

	void SetUp() override {
		RenderingServerTest::SetUp();
		display = memnew(VsyncDisplayServer);
	}
	void TearDown() override {
		if (server) {
			server->finish();
			memdelete(server);
			server = nullptr;
		}
		if (pool) {
			memdelete(pool);
		}
		memdelete(display);
		RenderingServerTest::TearDown();
	}
	void start_threaded() {
		if (!ClassDB::class_exists("WorkerThreadPool")) {
			ClassDB::register_class<WorkerThreadPool>();
		}
		pool = memnew(WorkerThreadPool);
		pool->init(2);
		start(true);
	}
};

TEST_F(RenderingServerBootTest, TheServerDeclaresTheFrameSignals) {
	start();
	EXPECT_TRUE(server->has_signal("frame_pre_draw"));
	EXPECT_TRUE(server->has_signal("frame_post_draw"));
	List<MethodInfo> signals;
	ClassDB::get_signal_list("RenderingServer", &signals, true);
	std::vector<std::string> names;
	for (const MethodInfo &signal : signals) {
		names.push_back(String(signal.name).utf8().get_data());
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "frame_pre_draw", "frame_post_draw" }));
}

TEST_F(RenderingServerBootTest, TheBootImageAndVsyncRunAtOnceOnTheServerThread) {
	start();
	calls.clear();
	server->set_boot_image_with_stretch(Image::create_empty(4, 2, false, Image::FORMAT_RGBA8), Color(0, 0, 0, 1), RenderingServerEnums::SPLASH_STRETCH_MODE_COVER, false);
	server->set_window_vsync_mode(DisplayServerEnums::VSYNC_ADAPTIVE, 0);
	EXPECT_EQ(calls, (std::vector<std::string>{ "boot image 4 (0.0, 0.0, 0.0, 1.0) 4 on main", "vsync 2 window 0 on main" }));
	EXPECT_TRUE(server->has_changed());
	EXPECT_EQ(take_err(), "");
}

TEST_F(RenderingServerBootTest, TheRenderLoopHoldsTheMainWindowsContextWhileItRuns) {
	start_threaded();
	// The main thread gives the context up; the loop takes it, then the
	// components are built on the render thread.
	EXPECT_EQ(calls, (std::vector<std::string>{ "release on main", "make current 0 off main", "initialize" }));
	calls.clear();
	server->finish();
	EXPECT_EQ(calls, (std::vector<std::string>{ "release off main" }));
	memdelete(server);
	server = nullptr;
	EXPECT_EQ(take_err(), "");
}

TEST_F(RenderingServerBootTest, WithARenderThreadTheBootImageIsWaitedForAndVsyncQueued) {
	start_threaded();
	calls.clear();
	server->set_boot_image_with_stretch(Ref<Image>(), Color(1, 1, 1, 1), RenderingServerEnums::SPLASH_STRETCH_MODE_KEEP, true);
	// Shown on the render thread before the call returned.
	EXPECT_EQ(calls, (std::vector<std::string>{ "boot image 0 (1.0, 1.0, 1.0, 1.0) 1 filter off main" }));
	server->set_window_vsync_mode(DisplayServerEnums::VSYNC_DISABLED, 3);
	server->force_sync();
	EXPECT_EQ(calls.back(), "vsync 0 window 3 off main");
	EXPECT_EQ(take_err(), "");
}

} // namespace rendering_test

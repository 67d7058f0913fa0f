// The rendering server core: start-up with and without a render thread,
// the server thread, freeing, running code there and synchronising.

#include "rendering_server_test_support.h"

#include "core/object/worker_thread_pool.h"
#include "servers/rendering/renderer_canvas_cull.h"
#include "servers/rendering/renderer_scene_cull.h"
#include "servers/rendering/renderer_viewport.h"

#include <thread>

namespace rendering_test {

TEST_F(RenderingServerTest, InitWithoutARenderThreadCreatesTheComponentsOnTheCaller) {
	start();
	EXPECT_FALSE(RSG::threaded);
	ASSERT_NE(RSG::canvas, nullptr);
	ASSERT_NE(RSG::viewport, nullptr);
	ASSERT_NE(RSG::scene, nullptr);
	ASSERT_NE(RSG::camera_attributes, nullptr);
	EXPECT_EQ(RSG::texture_storage, &compositor()->texture_storage);
	EXPECT_EQ(RSG::utilities, &compositor()->utilities);
	EXPECT_EQ(RSG::canvas_render, compositor()->get_canvas());
	EXPECT_EQ(static_cast<RendererSceneCull *>(RSG::scene)->get_scene_render(), compositor()->get_scene());
	EXPECT_EQ(calls, std::vector<std::string>{ "initialize" });
	EXPECT_TRUE(server->is_on_render_thread());
	// The threshold is the setting, at least the pool's thread count.
	EXPECT_EQ(static_cast<RendererSceneCull *>(RSG::scene)->get_thread_cull_threshold(), uint32_t(int(settings->get_setting("rendering/limits/spatial_indexer/threaded_cull_minimum_instances"))));
	EXPECT_EQ(settings->get_setting("debug/canvas_items/debug_redraw_time"), Variant(1.0));

	EXPECT_FALSE(server->has_feature(0));
	EXPECT_EQ(server->get_video_adapter_name(), String("Scripted Adapter"));
	EXPECT_TRUE(server->has_changed()); // The adapter query counted a change.
}

TEST_F(RenderingServerTest, TighterShadowCasterCullingSwitchesTheLightCuller) {
	start();
	EXPECT_EQ(settings->get_setting("rendering/lights_and_shadows/tighter_shadow_caster_culling"), Variant(true));
	EXPECT_TRUE(static_cast<RendererSceneCull *>(RSG::scene)->get_light_culler().is_active());
	EXPECT_TRUE(static_cast<RendererSceneCull *>(RSG::scene)->get_light_culler().is_caster_culling_active());
	server->finish();
	memdelete(server);
	server = nullptr;

	// A project value wins over the default: both switches off.
	settings->set_setting("rendering/lights_and_shadows/tighter_shadow_caster_culling", false);
	start();
	EXPECT_FALSE(static_cast<RendererSceneCull *>(RSG::scene)->get_light_culler().is_active());
	EXPECT_FALSE(static_cast<RendererSceneCull *>(RSG::scene)->get_light_culler().is_caster_culling_active());
	EXPECT_EQ(take_err(), "");
}

TEST_F(RenderingServerTest, CallsFromOtherThreadsRunAtTheNextSyncInPushOrder) {
	start();
	std::vector<std::string> order;
	server->free_rid(RID()); // On the server thread: nothing to free.
	std::thread other([&]() {
		server->call_on_render_thread(make_callable([&]() { order.push_back("first"); }));
		server->free_rid(RID());
		server->call_on_render_thread(make_callable([&]() { order.push_back("second"); }));
	});
	other.join();
	EXPECT_TRUE(order.empty());
	// On the server thread the queued calls run first.
	server->call_on_render_thread(make_callable([&]() { order.push_back("direct"); }));
	EXPECT_EQ(order, (std::vector<std::string>{ "first", "second", "direct" }));

	std::thread later([&]() { server->call_on_render_thread(make_callable([&]() { order.push_back("synced"); })); });
	later.join();
	server->force_sync();
	EXPECT_EQ(order.back(), "synced");
	EXPECT_EQ(take_err(), "");
}

TEST_F(RenderingServerTest, FreeRidTriesTheViewportsThenTheScene) {
	start();
	RID viewport = RSG::viewport->viewport_allocate();
	RSG::viewport->viewport_initialize(viewport);
	EXPECT_TRUE(RSG::viewport->owns_viewport(viewport));
	server->free_rid(viewport);
	EXPECT_FALSE(RSG::viewport->owns_viewport(viewport));
	EXPECT_EQ(take_err(), "");
}

TEST_F(RenderingServerTest, ARenderThreadOwnsTheComponentsAndRunsCallsInOrder) {
	if (!ClassDB::class_exists("WorkerThreadPool")) {
		ClassDB::register_class<WorkerThreadPool>();
	}
	WorkerThreadPool *pool = memnew(WorkerThreadPool);
	pool->init(2);
	start(true);
	// init returned only after the render thread built every component.
	EXPECT_TRUE(RSG::threaded);
	EXPECT_NE(RSG::scene, nullptr);
	EXPECT_NE(RSG::texture_storage, nullptr);
	EXPECT_FALSE(server->is_on_render_thread());

	std::atomic<int> ran{ 0 };
	std::atomic<bool> on_render_thread{ false };
	server->call_on_render_thread(make_callable([&]() {
		on_render_thread = server->is_on_render_thread();
		ran++;
	}));
	server->force_sync();
	EXPECT_EQ(ran.load(), 1);
	EXPECT_TRUE(on_render_thread.load());
	EXPECT_EQ(server->get_video_adapter_name(), String("Scripted Adapter"));

	server->finish();
	EXPECT_TRUE(server->is_on_render_thread()); // The main thread again.
	EXPECT_EQ(RSG::scene, nullptr);
	memdelete(server);
	server = nullptr;
	memdelete(pool);
	EXPECT_EQ(take_err(), "");
}

} // namespace rendering_test

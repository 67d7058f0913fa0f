// The display driver registry: "headless" from the start and always last.

#include "servers/display/display_server.h"
#include "servers/display/display_server_headless.h"
#include "servers/rendering/renderer_compositor.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

namespace {

DisplayServer *create_nothing(const String &, DisplayServer::WindowMode, DisplayServer::VSyncMode, uint32_t, const Vector2i *, const Vector2i &, int, int, int64_t, Error &r_error) {
	r_error = ERR_UNAVAILABLE;
	return nullptr;
}

Vector<String> no_drivers() {
	return Vector<String>();
}

DisplayServer *create_index(int p_index, Error &r_error) {
	return DisplayServer::create(p_index, "dummy", DisplayServerEnums::WINDOW_MODE_WINDOWED, DisplayServerEnums::VSYNC_ENABLED, 0, nullptr, Vector2i(640, 480), DisplayServerEnums::SCREEN_PRIMARY, 2, 0, r_error);
}

class DisplayServerRegistryTest : public CaptureTest {};

} // namespace

TEST_F(DisplayServerRegistryTest, HeadlessIsTheOnlyEntryAtFirst) {
	EXPECT_EQ(DisplayServer::get_create_function_count(), 1);
	EXPECT_STREQ(DisplayServer::get_create_function_name(0), "headless");
	const Vector<String> drivers = DisplayServer::get_create_function_rendering_drivers(0);
	ASSERT_EQ(drivers.size(), 1);
	EXPECT_EQ(drivers[0], "dummy");
	EXPECT_EQ(take_err(), "");
}

TEST_F(DisplayServerRegistryTest, BadIndicesReportAndAnswerNothing) {
	for (int index : { -1, 1 }) {
		EXPECT_EQ(DisplayServer::get_create_function_name(index), nullptr);
		EXPECT_EQ(single_report(take_err(), "get_create_function_name", "servers/display/display_server.cpp"),
				"ERROR: Index p_index = " + std::to_string(index) + " is out of bounds (server_create_count = 1).");
		EXPECT_TRUE(DisplayServer::get_create_function_rendering_drivers(index).is_empty());
		EXPECT_EQ(single_report(take_err(), "get_create_function_rendering_drivers", "servers/display/display_server.cpp"),
				"ERROR: Index p_index = " + std::to_string(index) + " is out of bounds (server_create_count = 1).");
		// The error output is left as it was.
		Error err = ERR_BUG;
		EXPECT_EQ(create_index(index, err), nullptr);
		EXPECT_EQ(err, ERR_BUG);
		EXPECT_EQ(single_report(take_err(), "create", "servers/display/display_server.cpp"),
				"ERROR: Index p_index = " + std::to_string(index) + " is out of bounds (server_create_count = 1).");
	}
}

TEST_F(DisplayServerRegistryTest, CreatingHeadlessSelectsTheDummyRenderer) {
	RendererCompositor::factory = nullptr;
	RendererCompositor::low_end_mode = true;
	Error err = ERR_BUG;
	DisplayServer *server = create_index(0, err);
	ASSERT_NE(server, nullptr);
	EXPECT_EQ(err, OK);
	EXPECT_EQ(DisplayServer::get_singleton(), server);
	EXPECT_EQ(server->get_name(), "headless");
	EXPECT_NE(Object::cast_to<DisplayServerHeadless>(server), nullptr);
	EXPECT_EQ(server->get_class(), "DisplayServer");
	EXPECT_NE(RendererCompositor::factory, nullptr);
	EXPECT_FALSE(RendererCompositor::low_end_mode);
	RendererCompositor *renderer = RendererCompositor::create();
	EXPECT_NE(renderer, nullptr);
	memdelete(renderer);
	memdelete(server);
	EXPECT_EQ(DisplayServer::get_singleton(), nullptr);
	EXPECT_EQ(take_err(), "");
}

// Registration changes the process-wide table, so it runs in a child process.
TEST_F(DisplayServerRegistryTest, RegistrationKeepsHeadlessLastUpToTheLimit) {
	EXPECT_EXIT(
			{
				DisplayServer::register_create_function("macos", &create_nothing, &no_drivers);
				bool ok = DisplayServer::get_create_function_count() == 2;
				ok = ok && String(DisplayServer::get_create_function_name(0)) == "macos";
				ok = ok && String(DisplayServer::get_create_function_name(1)) == "headless";
				while (DisplayServer::get_create_function_count() < DisplayServer::MAX_SERVERS) {
					DisplayServer::register_create_function("other", &create_nothing, &no_drivers);
				}
				ok = ok && take_err().empty();
				DisplayServer::register_create_function("one too many", &create_nothing, &no_drivers);
				ok = ok && single_report(take_err(), "register_create_function", "servers/display/display_server.cpp") == "ERROR: Condition \"server_create_count == MAX_SERVERS\" is true.";
				ok = ok && DisplayServer::get_create_function_count() == 64;
				ok = ok && String(DisplayServer::get_create_function_name(63)) == "headless";
				ok = ok && String(DisplayServer::get_create_function_name(62)) == "other";
				_exit(ok ? 0 : 1);
			},
			::testing::ExitedWithCode(0), "");
}

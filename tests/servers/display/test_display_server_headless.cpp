// The headless display server: no screens or windows, a minimised focused
// main window, nothing drawn, dialogs refused, one input callback.

#include "core/input/input.h"
#include "core/input/input_event_key.h"
#include "display_test_support.h"
#include "scene/resources/texture.h"
#include "servers/display/display_server_headless.h"
#include "servers/display/input_bridge.h"
#include "servers/display/native_menu.h"

using namespace display_test;

namespace {

class DisplayServerHeadlessTest : public ReportTest {
protected:
	// Made before the server, as at start-up, so the server can install its
	// input hook.
	Input *input = nullptr;
	DisplayServer *server = nullptr;

	void SetUp() override {
		ReportTest::SetUp();
		input = memnew(Input);
		Error err = ERR_BUG;
		server = DisplayServerHeadless::create_func("dummy", DisplayServerEnums::WINDOW_MODE_WINDOWED, DisplayServerEnums::VSYNC_ENABLED, 0, nullptr, Vector2i(), -1, 2, 0, err);
		EXPECT_EQ(err, OK);
	}
	void TearDown() override {
		if (server) {
			memdelete(server);
		}
		memdelete(input);
		ReportTest::TearDown();
	}
};

} // namespace

TEST_F(DisplayServerHeadlessTest, NoScreensYetNeutralScreenAnswers) {
	EXPECT_EQ(server->get_screen_count(), 0);
	EXPECT_EQ(server->get_primary_screen(), 0);
	for (int screen : { -4, -1, 0, 3 }) {
		EXPECT_EQ(server->screen_get_dpi(screen), 96);
		EXPECT_EQ(server->screen_get_scale(screen), 1.0f);
		EXPECT_EQ(server->screen_get_refresh_rate(screen), -1.0f);
		EXPECT_EQ(server->screen_get_position(screen), Vector2i());
		EXPECT_EQ(server->screen_get_size(screen), Vector2i());
		EXPECT_EQ(server->screen_get_usable_rect(screen), Rect2i());
	}
	EXPECT_EQ(server->screen_get_max_scale(), 1.0f);
	EXPECT_EQ(server->get_screen_from_rect(Rect2(0, 0, 100, 100)), -1);
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(DisplayServerHeadlessTest, NoWindowsYetAMinimisedFocusedMainWindow) {
	EXPECT_EQ(server->get_name(), "headless");
	EXPECT_TRUE(server->get_window_list().is_empty());
	EXPECT_EQ(server->window_get_mode(DisplayServerEnums::MAIN_WINDOW_ID), DisplayServerEnums::WINDOW_MODE_MINIMIZED);
	EXPECT_TRUE(server->window_is_focused());
	EXPECT_EQ(server->window_get_vsync_mode(), DisplayServerEnums::VSYNC_ENABLED);
	EXPECT_EQ(server->create_sub_window(DisplayServerEnums::WINDOW_MODE_WINDOWED, DisplayServerEnums::VSYNC_ENABLED, 0), 0);
	EXPECT_TRUE(server->get_window_list().is_empty());
	EXPECT_EQ(server->get_window_at_screen_position(Vector2i(5, 5)), 0);
	EXPECT_EQ(server->window_get_current_screen(), -1);
	EXPECT_EQ(server->window_get_size(), Vector2i());
	EXPECT_FALSE(server->window_get_attached_instance_id().is_valid());
	EXPECT_FALSE(server->window_can_draw());
	EXPECT_FALSE(server->any_window_can_draw());
	EXPECT_FALSE(server->window_get_flag(DisplayServerEnums::WINDOW_FLAG_BORDERLESS));
	EXPECT_EQ(server->mouse_get_position(), Vector2i());
	EXPECT_EQ(server->window_get_native_handle(DisplayServerEnums::WINDOW_HANDLE), 0);
	for (int feature = 0; feature <= DisplayServerEnums::FEATURE_PIP_MODE; feature++) {
		EXPECT_FALSE(server->has_feature(DisplayServerEnums::Feature(feature)));
	}
	EXPECT_FALSE(server->tts_is_speaking());
	EXPECT_EQ(server->tts_get_voices().get_typed_builtin(), uint32_t(Variant::DICTIONARY));
	// The silent overrides.
	server->release_rendering_thread();
	server->swap_buffers();
	server->window_make_gl_current(0);
	server->mouse_set_mode(DisplayServerEnums::MOUSE_MODE_CAPTURED);
	server->cursor_set_shape(DisplayServerEnums::CURSOR_BUSY);
	server->clipboard_set("text");
	server->window_set_title("title");
	server->delete_sub_window(1);
	server->tts_speak("hello", "voice");
	EXPECT_TRUE(take_reports().empty());
	const Vector<String> drivers = DisplayServerHeadless::get_rendering_drivers_func();
	ASSERT_EQ(drivers.size(), 1);
	EXPECT_EQ(drivers[0], "dummy");
}

TEST_F(DisplayServerHeadlessTest, DialogsAreRefusedSilentlyAndNeverCallBack) {
	std::vector<Array> calls;
	EXPECT_EQ(server->dialog_show("t", "d", Vector<String>(), recording(&calls)), ERR_UNAVAILABLE);
	EXPECT_EQ(server->dialog_input_text("t", "d", "x", recording(&calls)), ERR_UNAVAILABLE);
	EXPECT_EQ(server->file_dialog_show("t", "/", "f", false, DisplayServerEnums::FILE_DIALOG_MODE_SAVE_FILE, Vector<String>(), recording(&calls)), ERR_UNAVAILABLE);
	EXPECT_EQ(server->file_dialog_with_options_show("t", "/", "/", "f", false, DisplayServerEnums::FILE_DIALOG_MODE_OPEN_DIR, Vector<String>(), Array(), recording(&calls)), ERR_UNAVAILABLE);
	EXPECT_EQ(server->create_status_indicator(Ref<Texture2D>(), "tip", recording(&calls)), -1);
	EXPECT_TRUE(calls.empty());
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(DisplayServerHeadlessTest, BaseBehaviourRemainsWhereNotOverridden) {
	EXPECT_EQ(server->clipboard_get(), "");
	Report report = take_single();
	EXPECT_EQ(report.function, "clipboard_get");
	EXPECT_EQ(report.detail, "Clipboard is not supported by this display server.");
	// Menus reach the plain native menu the server owns.
	ASSERT_NE(NativeMenu::get_singleton(), nullptr);
	EXPECT_EQ(server->global_menu_add_item("_main", "Quit"), -1);
	const std::vector<Report> reports = take_reports();
	ASSERT_EQ(reports.size(), 2u);
	EXPECT_EQ(reports[0].function, "get_system_menu");
	EXPECT_EQ(reports[1].function, "add_item");
	memdelete(server);
	server = nullptr;
	EXPECT_EQ(NativeMenu::get_singleton(), nullptr);
	EXPECT_EQ(DisplayServer::get_singleton(), nullptr);
}

TEST_F(DisplayServerHeadlessTest, ProcessEventsDeliversBufferedEventsToOneCallbackForEveryWindow) {
	EXPECT_EQ(input->get_dispatch_callback(), &DisplayServerHeadless::dispatch_input_event);
	EXPECT_EQ(input_get_event_dispatch_hook(), &DisplayServerHeadless::dispatch_input_event);
	Ref<InputEventKey> first_key = InputEventKey::create_reference(KEY_A);
	Ref<InputEventKey> second_key = InputEventKey::create_reference(KEY_B);
	second_key->set_pressed(true);
	// Without a callback, events are dropped silently.
	input->parse_input_event(first_key);
	server->process_events();

	std::vector<Array> first, second;
	server->window_set_input_event_callback(recording(&first), 5);
	server->window_set_input_event_callback(recording(&second), 0);
	input->parse_input_event(first_key);
	input->parse_input_event(second_key);
	EXPECT_TRUE(second.empty()) << "buffered until the frame's events are processed";
	server->process_events();
	EXPECT_TRUE(first.empty());
	ASSERT_EQ(second.size(), 2u);
	ASSERT_EQ(second[0].size(), 1);
	EXPECT_EQ(Object::cast_to<InputEvent>(second[0][0].operator Object *()), first_key.ptr());
	EXPECT_EQ(Object::cast_to<InputEvent>(second[1][0].operator Object *()), second_key.ptr());
	EXPECT_TRUE(input->is_key_pressed(KEY_B));

	// Touch is reported available exactly while Input turns mouse into touch.
	EXPECT_FALSE(server->is_touchscreen_available());
	input->set_emulate_touch_from_mouse(true);
	EXPECT_TRUE(server->is_touchscreen_available());

	// The server removes its hook, and a late event finds no server.
	memdelete(server);
	server = nullptr;
	EXPECT_EQ(input->get_dispatch_callback(), nullptr);
	input->parse_input_event(first_key);
	input->flush_buffered_events();
	DisplayServerHeadless::dispatch_input_event(first_key);
	EXPECT_EQ(second.size(), 2u);
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(DisplayServerHeadlessTest, ARemovedHookOfAnotherServerIsKept) {
	auto other_hook = [](const Ref<InputEvent> &) {};
	input->set_dispatch_callback(other_hook);
	memdelete(server);
	server = nullptr;
	EXPECT_EQ(input->get_dispatch_callback(), +other_hook);
}

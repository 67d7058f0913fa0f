// What a display server that overrides nothing optional answers: warnings,
// errors and neutral values, each with its exact text.

#include "core/io/image.h"
#include "display_test_support.h"
#include "scene/resources/texture.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace display_test;
using DSE = DisplayServer;

namespace {

class DisplayServerBaseTest : public ReportTest {
protected:
	MinimalDisplayServer *server = nullptr;

	void SetUp() override {
		ReportTest::SetUp();
		server = memnew(MinimalDisplayServer);
	}
	void TearDown() override {
		memdelete(server);
		ReportTest::TearDown();
	}
};

struct ReportCase {
	const char *function;
	std::function<void(DisplayServer *)> call;
	ErrorType type;
	const char *message;
	const char *detail;
};

const char *const METHOD_FAILED = "Method/function failed.";

} // namespace

TEST_F(DisplayServerBaseTest, UnsupportedOperationsReportOnce) {
	const ReportCase cases[] = {
		{ "set_native_icon", [](DisplayServer *s) { s->set_native_icon("icon.icns"); }, ERROR_TYPE_WARNING, "Native icon not supported by this display server.", "" },
		{ "set_icon", [](DisplayServer *s) { s->set_icon(Ref<Image>()); }, ERROR_TYPE_WARNING, "Icon not supported by this display server.", "" },
		{ "release_rendering_thread", [](DisplayServer *s) { s->release_rendering_thread(); }, ERROR_TYPE_WARNING, "Rendering thread not supported by this display server.", "" },
		{ "swap_buffers", [](DisplayServer *s) { s->swap_buffers(); }, ERROR_TYPE_WARNING, "Swap buffers not supported by this display server.", "" },
		{ "help_set_search_callbacks", [](DisplayServer *s) { s->help_set_search_callbacks(); }, ERROR_TYPE_WARNING, "Native help is not supported by this display server.", "" },
		{ "tts_speak", [](DisplayServer *s) { s->tts_speak("hi", "voice"); }, ERROR_TYPE_WARNING, "TTS is not supported by this display server.", "" },
		{ "tts_stop", [](DisplayServer *s) { s->tts_stop(); }, ERROR_TYPE_WARNING, "TTS is not supported by this display server.", "" },
		{ "tts_is_speaking", [](DisplayServer *s) { EXPECT_FALSE(s->tts_is_speaking()); }, ERROR_TYPE_WARNING, "TTS is not supported by this display server.", "" },
		{ "mouse_set_mode", [](DisplayServer *s) { s->mouse_set_mode(DisplayServerEnums::MOUSE_MODE_CAPTURED); }, ERROR_TYPE_WARNING, "Mouse is not supported by this display server.", "" },
		{ "mouse_set_mode_override_enabled", [](DisplayServer *s) { s->mouse_set_mode_override_enabled(true); }, ERROR_TYPE_WARNING, "Mouse is not supported by this display server.", "" },
		{ "mouse_get_position", [](DisplayServer *s) { EXPECT_EQ(s->mouse_get_position(), Vector2i()); }, ERROR_TYPE_ERROR, "Method/function failed. Returning: Point2i()", "Mouse is not supported by this display server." },
		{ "mouse_get_button_state", [](DisplayServer *s) { EXPECT_EQ(s->mouse_get_button_state(), MouseButtonMask::NONE); }, ERROR_TYPE_ERROR, "Method/function failed. Returning: MouseButtonMask::NONE", "Mouse is not supported by this display server." },
		{ "cursor_set_shape", [](DisplayServer *s) { s->cursor_set_shape(DisplayServerEnums::CURSOR_IBEAM); }, ERROR_TYPE_WARNING, "Cursor shape not supported by this display server.", "" },
		{ "cursor_set_custom_image", [](DisplayServer *s) { s->cursor_set_custom_image(Ref<Resource>()); }, ERROR_TYPE_WARNING, "Custom cursor shape not supported by this display server.", "" },
		{ "ime_get_selection", [](DisplayServer *s) { EXPECT_EQ(s->ime_get_selection(), Vector2i()); }, ERROR_TYPE_ERROR, "Method/function failed. Returning: Point2i()", "IME or NOTIFICATION_WM_IME_UPDATE not supported by this display server." },
		{ "ime_get_text", [](DisplayServer *s) { EXPECT_EQ(s->ime_get_text(), ""); }, ERROR_TYPE_ERROR, "Method/function failed. Returning: String()", "IME or NOTIFICATION_WM_IME_UPDATE not supported by this display server." },
		{ "virtual_keyboard_get_height", [](DisplayServer *s) { EXPECT_EQ(s->virtual_keyboard_get_height(), 0); }, ERROR_TYPE_WARNING, "Virtual keyboard not supported by this display server.", "" },
		{ "keyboard_get_keycode_from_physical", [](DisplayServer *s) { EXPECT_EQ(s->keyboard_get_keycode_from_physical(KEY_ESCAPE), KEY_ESCAPE); }, ERROR_TYPE_ERROR, "Method/function failed. Returning: p_keycode", "Not supported by this display server." },
		{ "keyboard_get_label_from_physical", [](DisplayServer *s) { EXPECT_EQ(s->keyboard_get_label_from_physical(KEY_TAB), KEY_TAB); }, ERROR_TYPE_ERROR, "Method/function failed. Returning: p_keycode", "Not supported by this display server." },
		{ "clipboard_set", [](DisplayServer *s) { s->clipboard_set("x"); }, ERROR_TYPE_WARNING, "Clipboard is not supported by this display server.", "" },
		// The queries report the getter's error.
		{ "clipboard_get", [](DisplayServer *s) { EXPECT_FALSE(s->clipboard_has()); }, ERROR_TYPE_ERROR, "Method/function failed. Returning: String()", "Clipboard is not supported by this display server." },
		{ "clipboard_get_image", [](DisplayServer *s) { EXPECT_FALSE(s->clipboard_has_image()); }, ERROR_TYPE_ERROR, "Method/function failed. Returning: Ref<Image>()", "Clipboard is not supported by this display server." },
		{ "clipboard_set_primary", [](DisplayServer *s) { s->clipboard_set_primary("x"); }, ERROR_TYPE_WARNING, "Primary clipboard is not supported by this display server.", "" },
		{ "clipboard_get_primary", [](DisplayServer *s) { EXPECT_EQ(s->clipboard_get_primary(), ""); }, ERROR_TYPE_ERROR, "Method/function failed. Returning: String()", "Primary clipboard is not supported by this display server." },
		{ "screen_set_orientation", [](DisplayServer *s) { s->screen_set_orientation(DisplayServerEnums::SCREEN_PORTRAIT); }, ERROR_TYPE_WARNING, "Orientation not supported by this display server.", "" },
		{ "screen_set_keep_on", [](DisplayServer *s) { s->screen_set_keep_on(true); }, ERROR_TYPE_WARNING, "Keeping screen on not supported by this display server.", "" },
		{ "create_sub_window", [](DisplayServer *s) { EXPECT_EQ(s->create_sub_window(DisplayServerEnums::WINDOW_MODE_WINDOWED, DisplayServerEnums::VSYNC_ENABLED, 0), -1); }, ERROR_TYPE_ERROR, "Method/function failed. Returning: DisplayServerEnums::INVALID_WINDOW_ID", "Sub-windows not supported by this display server." },
		{ "show_window", [](DisplayServer *s) { s->show_window(1); }, ERROR_TYPE_ERROR, METHOD_FAILED, "Sub-windows not supported by this display server." },
		{ "delete_sub_window", [](DisplayServer *s) { s->delete_sub_window(1); }, ERROR_TYPE_ERROR, METHOD_FAILED, "Sub-windows not supported by this display server." },
		{ "window_get_native_handle", [](DisplayServer *s) { EXPECT_EQ(s->window_get_native_handle(DisplayServerEnums::WINDOW_HANDLE), 0); }, ERROR_TYPE_WARNING, "Native handle not supported by this display server.", "" },
		{ "window_set_mouse_passthrough", [](DisplayServer *s) { s->window_set_mouse_passthrough(Vector<Vector2>()); }, ERROR_TYPE_ERROR, METHOD_FAILED, "Mouse passthrough not supported by this display server." },
		{ "window_set_vsync_mode", [](DisplayServer *s) { s->window_set_vsync_mode(DisplayServerEnums::VSYNC_DISABLED); }, ERROR_TYPE_WARNING, "Changing the V-Sync mode is not supported by this display server.", "" },
		{ "window_get_vsync_mode", [](DisplayServer *s) { EXPECT_EQ(s->window_get_vsync_mode(), DisplayServerEnums::VSYNC_ENABLED); }, ERROR_TYPE_WARNING, "Changing the V-Sync mode is not supported by this display server.", "" },
		{ "window_request_hdr_output", [](DisplayServer *s) { s->window_request_hdr_output(true); }, ERROR_TYPE_WARNING, "HDR output requested, but it is not supported by this display server.", "" },
		{ "window_set_hdr_output_reference_luminance", [](DisplayServer *s) { s->window_set_hdr_output_reference_luminance(100.0f); }, ERROR_TYPE_WARNING, "Attempting to set reference luminance, but HDR output is not supported by this display server.", "" },
		{ "window_set_hdr_output_max_luminance", [](DisplayServer *s) { s->window_set_hdr_output_max_luminance(100.0f); }, ERROR_TYPE_WARNING, "Attempting to set max luminance, but HDR output is not supported by this display server.", "" },
		{ "window_set_ime_active", [](DisplayServer *s) { s->window_set_ime_active(true); }, ERROR_TYPE_WARNING, "IME not supported by this display server.", "" },
		{ "window_set_ime_position", [](DisplayServer *s) { s->window_set_ime_position(Vector2i(1, 1)); }, ERROR_TYPE_WARNING, "IME not supported by this display server.", "" },
		{ "embed_process", [](DisplayServer *s) { EXPECT_EQ(s->embed_process(0, 42, Rect2i(), true, true), ERR_UNAVAILABLE); }, ERROR_TYPE_WARNING, "Embedded process not supported by this display server.", "" },
		{ "get_focused_process_id", [](DisplayServer *s) { EXPECT_EQ(s->get_focused_process_id(), 0); }, ERROR_TYPE_WARNING, "Embedded process not supported by this display server.", "" },
		{ "dialog_show", [](DisplayServer *s) { EXPECT_EQ(s->dialog_show("t", "d", Vector<String>(), Callable()), ERR_UNAVAILABLE); }, ERROR_TYPE_WARNING, "Native dialogs not supported by this display server.", "" },
		{ "create_status_indicator", [](DisplayServer *s) { EXPECT_EQ(s->create_status_indicator(Ref<Texture2D>(), "tip", Callable()), -1); }, ERROR_TYPE_WARNING, "Status indicator not supported by this display server.", "" },
		{ "status_indicator_set_menu", [](DisplayServer *s) { s->status_indicator_set_menu(1, RID()); }, ERROR_TYPE_WARNING, "Status indicator not supported by this display server.", "" },
		{ "status_indicator_get_rect", [](DisplayServer *s) { EXPECT_EQ(s->status_indicator_get_rect(1), Rect2()); }, ERROR_TYPE_WARNING, "Status indicator not supported by this display server.", "" },
	};
	for (const ReportCase &c : cases) {
		SCOPED_TRACE(c.function);
		c.call(server);
		const Report report = take_single();
		EXPECT_EQ(report.function, c.function);
		EXPECT_EQ(report.file, "servers/display/display_server.cpp");
		EXPECT_EQ(report.type, c.type);
		EXPECT_EQ(report.message, c.message);
		EXPECT_EQ(report.detail, c.detail);
	}
}

TEST_F(DisplayServerBaseTest, NeutralAnswersNeedNoMessage) {
	EXPECT_EQ(server->mouse_get_mode(), DisplayServerEnums::MOUSE_MODE_VISIBLE);
	EXPECT_EQ(server->cursor_get_shape(), DisplayServerEnums::CURSOR_ARROW);
	EXPECT_EQ(server->keyboard_get_layout_name(3), "Not supported");
	EXPECT_EQ(server->keyboard_get_layout_language(3), "");
	EXPECT_EQ(server->keyboard_get_layout_count(), 0);
	EXPECT_EQ(server->keyboard_get_current_layout(), -1);
	EXPECT_TRUE(server->has_hardware_keyboard());
	EXPECT_EQ(server->tablet_get_driver_count(), 1);
	EXPECT_EQ(server->tablet_get_driver_name(5), "default");
	EXPECT_EQ(server->tablet_get_current_driver(), "default");
	EXPECT_EQ(server->get_accent_color(), Color(0, 0, 0, 0));
	EXPECT_EQ(server->get_base_color(), Color(0, 0, 0, 0));
	EXPECT_EQ(server->screen_get_pixel(Vector2i(3, 4)), Color(0, 0, 0, 1));
	EXPECT_TRUE(server->screen_get_image().is_null());
	EXPECT_EQ(server->screen_get_orientation(), DisplayServerEnums::SCREEN_LANDSCAPE);
	EXPECT_EQ(server->get_display_safe_area(), Rect2i(1, 2, 3, 4));
	EXPECT_EQ(server->get_keyboard_focus_screen(), 0);
	EXPECT_TRUE(server->get_display_cutouts().is_typed());
	EXPECT_EQ(server->get_display_cutouts().get_typed_builtin(), uint32_t(Variant::RECT2));
	EXPECT_EQ(server->window_get_active_popup(), -1);
	EXPECT_EQ(server->get_focused_window_id(), 0);
	EXPECT_EQ(server->window_get_hdr_output_reference_luminance(), -1.0f);
	EXPECT_EQ(server->window_get_output_max_linear_value(), 1.0f);
	server->window_request_hdr_output(false);
	EXPECT_EQ(server->send_toast_notification("a", "b", Ref<Texture2D>(), Callable()), -1);
	EXPECT_FALSE(server->is_in_pip_mode());
	EXPECT_EQ(server->accessibility_should_increase_contrast(), -1);
	EXPECT_EQ(server->accessibility_should_reduce_animation(), -1);
	EXPECT_EQ(server->accessibility_should_reduce_transparency(), -1);
	EXPECT_EQ(server->accessibility_screen_reader_active(), -1);
	EXPECT_FALSE(server->is_touchscreen_available());
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(DisplayServerBaseTest, FileDialogRefusesWithoutCallingBack) {
	std::vector<Array> calls;
	EXPECT_EQ(server->file_dialog_show("Open", "/", "a.txt", false, DisplayServerEnums::FILE_DIALOG_MODE_OPEN_FILE, Vector<String>(), recording(&calls)), ERR_UNAVAILABLE);
	EXPECT_EQ(take_single().message, "Native dialogs not supported by this display server.");
	EXPECT_TRUE(calls.empty());
}

namespace {

class VoicesServer : public MinimalDisplayServer {
public:
	Array voices;
	Array tts_get_voices() const override { return voices; }
};

Dictionary voice(const char *p_id, const char *p_language) {
	Dictionary entry;
	if (p_id) {
		entry["id"] = p_id;
	}
	if (p_language) {
		entry["language"] = p_language;
	}
	return entry;
}

} // namespace

TEST_F(DisplayServerBaseTest, VoicesForLanguageFilterByPrefixInOrder) {
	memdelete(server);
	VoicesServer *voices = memnew(VoicesServer);
	server = voices;
	voices->voices.push_back(voice("a", "en_US"));
	voices->voices.push_back(voice("b", "de_DE"));
	voices->voices.push_back(voice(nullptr, "en"));
	voices->voices.push_back(voice("c", nullptr));
	voices->voices.push_back(voice("d", "en"));
	const Vector<String> ids = server->tts_get_voices_for_language("en");
	ASSERT_EQ(ids.size(), 2);
	EXPECT_EQ(ids[0], "a");
	EXPECT_EQ(ids[1], "d");
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(DisplayServerBaseTest, VoicesOfTheBaseWarnOnceAndAreTypedEmpty) {
	EXPECT_TRUE(server->tts_get_voices_for_language("en").is_empty());
	EXPECT_EQ(take_single().function, "tts_get_voices");
	const Array voices = server->tts_get_voices();
	EXPECT_TRUE(voices.is_empty());
	EXPECT_EQ(voices.get_typed_builtin(), uint32_t(Variant::DICTIONARY));
	take_reports();
}

TEST_F(DisplayServerBaseTest, ScreenFromRectTakesTheLargestTruncatedOverlap) {
	server->screens = { { Vector2i(0, 0), Vector2i(100, 100) }, { Vector2i(100, 0), Vector2i(100, 100) } };
	const real_t inf = std::numeric_limits<real_t>::infinity();
	const real_t nan = std::numeric_limits<real_t>::quiet_NaN();
	struct Case {
		Rect2 rect;
		int screen;
	} cases[] = {
		{ Rect2(90, 0, 20, 10), 0 }, // Equal parts: the lower index.
		{ Rect2(80, 0, 30, 10), 0 },
		{ Rect2(95, 0, 30, 10), 1 },
		{ Rect2(200, 0, 10, 10), -1 }, // Touches the right edge only.
		{ Rect2(-10, 0, 10, 10), -1 }, // Touches the left edge only.
		{ Rect2(0.9f, 0, 0.9f, 10), -1 }, // Truncated to x 0 and width 0.
		{ Rect2(10.7f, 10.7f, 1.9f, 1.9f), 0 },
		{ Rect2(500, 500, 10, 10), -1 },
		// Hostile values saturate; NaN counts as 0.
		{ Rect2(-inf, -inf, inf, inf), -1 },
		{ Rect2(-1e30f, 0, inf, 10), -1 }, // Ends at -1.
		{ Rect2(-10, 0, inf, 10), 0 },
		{ Rect2(150, 0, 1e30f, 1e30f), 1 },
		{ Rect2(nan, nan, 50, 50), 0 },
		{ Rect2(10, 10, nan, nan), -1 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.rect.operator String().utf8().get_data());
		EXPECT_EQ(server->get_screen_from_rect(c.rect), c.screen);
	}
	server->screens.clear();
	EXPECT_EQ(server->get_screen_from_rect(Rect2(0, 0, 10, 10)), -1);
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(DisplayServerBaseTest, MaxScaleIsAtLeastOneAndIgnoresNaN) {
	EXPECT_EQ(server->screen_get_max_scale(), 1.0f);
	server->screens = { { Vector2i(), Vector2i(1, 1), 0.5f }, { Vector2i(), Vector2i(1, 1), 0.75f } };
	EXPECT_EQ(server->screen_get_max_scale(), 1.0f);
	server->screens.push_back({ Vector2i(), Vector2i(1, 1), std::numeric_limits<float>::quiet_NaN() });
	server->screens.push_back({ Vector2i(), Vector2i(1, 1), 2.5f });
	EXPECT_EQ(server->screen_get_max_scale(), 2.5f);
	EXPECT_EQ(server->window_get_screen_scale(0), 0.5f);
}

TEST_F(DisplayServerBaseTest, AdditionalOutputsAreKeptOnceInOrder) {
	Object *first = memnew(Object);
	Object *second = memnew(Object);
	EXPECT_FALSE(server->has_additional_outputs());
	server->register_additional_output(first);
	server->register_additional_output(first);
	server->register_additional_output(second);
	EXPECT_TRUE(server->has_additional_outputs());
	server->unregister_additional_output(first);
	EXPECT_TRUE(server->has_additional_outputs());
	server->unregister_additional_output(second);
	EXPECT_FALSE(server->has_additional_outputs());
	memdelete(first);
	memdelete(second);
}

TEST_F(DisplayServerBaseTest, SingletonIsSetAndCleared) {
	EXPECT_EQ(DisplayServer::get_singleton(), server);
	memdelete(server);
	EXPECT_EQ(DisplayServer::get_singleton(), nullptr);
	server = memnew(MinimalDisplayServer);
}

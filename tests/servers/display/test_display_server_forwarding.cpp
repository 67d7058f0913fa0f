// Global menus reach the native menu by root name; speech events reach their
// callbacks later, through the message queue; accessibility calls reach the
// accessibility server, or nothing without one.

#include "core/object/message_queue.h"
#include "display_test_support.h"
#include "servers/display/accessibility_server_dummy.h"
#include "servers/display/native_menu.h"

using namespace display_test;

namespace {

constexpr uint64_t SYSTEM_BASE = 100;
constexpr uint64_t CUSTOM_BASE = 1000;

// A native menu that has every system menu and records what it is asked.
class RecordingMenu : public NativeMenu {
public:
	mutable std::vector<std::string> log;
	uint64_t next_menu = CUSTOM_BASE;
	bool with_system_menus = true;
	RID item_submenu;

	static std::string name(const RID &p_rid) { return std::to_string(p_rid.get_id()); }

	bool has_system_menu(SystemMenus p_id) const override { return with_system_menus; }
	RID get_system_menu(SystemMenus p_id) const override { return RID::from_uint64(SYSTEM_BASE + p_id); }
	bool is_system_menu(const RID &p_rid) const override { return p_rid.get_id() >= SYSTEM_BASE && p_rid.get_id() < SYSTEM_BASE + 6; }
	RID create_menu() override {
		log.push_back("create " + std::to_string(next_menu));
		return RID::from_uint64(next_menu++);
	}
	void free_menu(const RID &p_rid) override { log.push_back("free " + name(p_rid)); }
	void clear(const RID &p_rid) override { log.push_back("clear " + name(p_rid)); }
	int get_item_count(const RID &p_rid) const override {
		log.push_back("count " + name(p_rid));
		return 3;
	}
	RID get_item_submenu(const RID &p_rid, int p_idx) const override { return item_submenu; }
	int add_submenu_item(const RID &p_rid, const String &p_label, const RID &p_submenu, const Variant &p_tag, int p_index) override {
		log.push_back("submenu " + name(p_rid) + " " + name(p_submenu) + " " + std::to_string(p_tag.get_type()) + " " + std::to_string(p_index));
		return 4;
	}
	void set_popup_open_callback(const RID &p_rid, const Callable &p_callback) override { log.push_back("open " + name(p_rid) + " " + std::string(String(p_callback).utf8().get_data())); }
	void set_popup_close_callback(const RID &p_rid, const Callable &p_callback) override { log.push_back("close " + name(p_rid) + " " + std::string(String(p_callback).utf8().get_data())); }
};

class NamedCallable : public RecordingCallable {
public:
	String text;
	String get_as_text() const override { return text; }
};

Callable named(const char *p_text) {
	NamedCallable *custom = memnew(NamedCallable);
	custom->text = p_text;
	return Callable(custom);
}

class DisplayServerForwardingTest : public ReportTest {
protected:
	MinimalDisplayServer *server = nullptr;
	RecordingMenu *menu = nullptr;

	void SetUp() override {
		ReportTest::SetUp();
		server = memnew(MinimalDisplayServer);
		menu = memnew(RecordingMenu);
	}
	void TearDown() override {
		if (menu) {
			memdelete(menu);
		}
		memdelete(server);
		ReportTest::TearDown();
	}
	std::vector<std::string> take_log() {
		std::vector<std::string> taken = std::move(menu->log);
		menu->log.clear();
		return taken;
	}
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(DisplayServerForwardingTest, SystemRootsGoToSystemMenus) {
	const struct {
		const char *root;
		NativeMenu::SystemMenus id;
	} roots[] = {
		{ "_main", NativeMenu::MAIN_MENU_ID },
		{ "_apple", NativeMenu::APPLICATION_MENU_ID },
		{ "_dock", NativeMenu::DOCK_MENU_ID },
		{ "_help", NativeMenu::HELP_MENU_ID },
		{ "_window", NativeMenu::WINDOW_MENU_ID },
	};
	for (const auto &root : roots) {
		EXPECT_EQ(server->global_menu_get_item_count(root.root), 3);
		EXPECT_EQ(take_log(), Log({ "count " + std::to_string(SYSTEM_BASE + root.id) }));
	}
}

TEST_F(DisplayServerForwardingTest, CustomRootsAreCreatedOnceByExactName) {
	server->global_menu_get_item_count("File");
	server->global_menu_get_item_count("File");
	server->global_menu_get_item_count("file");
	server->global_menu_get_item_count("");
	EXPECT_EQ(take_log(), Log({ "create 1000", "count 1000", "count 1000", "create 1001", "count 1001", "create 1002", "count 1002" }));

	// Clearing a custom root frees and forgets it; a system root is only cleared.
	server->global_menu_clear("File");
	server->global_menu_clear("_help");
	server->global_menu_get_item_count("File");
	EXPECT_EQ(take_log(), Log({ "clear 1000", "free 1000", "clear 104", "create 1003", "count 1003" }));
}

TEST_F(DisplayServerForwardingTest, NullMenusAreCachedToo) {
	memdelete(menu);
	menu = nullptr;
	NativeMenu *plain = memnew(NativeMenu);
	server->global_menu_get_item_count("File");
	server->global_menu_get_item_count("File");
	std::vector<Report> reports = take_reports();
	// create_menu warns once; each count warns.
	ASSERT_EQ(reports.size(), 3u);
	EXPECT_EQ(reports[0].function, "create_menu");
	EXPECT_EQ(reports[0].message, "Global menus are not supported on this platform.");
	EXPECT_EQ(reports[0].file, "servers/display/native_menu.cpp");
	EXPECT_EQ(reports[1].function, "get_item_count");
	EXPECT_EQ(reports[2].function, "get_item_count");
	EXPECT_TRUE(server->global_menu_get_system_menu_roots().is_empty());
	memdelete(plain);
}

TEST_F(DisplayServerForwardingTest, SubmenusResolveLikeRootsAndAreNamedBack) {
	EXPECT_EQ(server->global_menu_add_submenu_item("_main", "Recent", "Recent", 2), 4);
	EXPECT_EQ(take_log(), Log({ "create 1000", "submenu 101 1000 0 2" }));
	menu->item_submenu = RID::from_uint64(1000);
	EXPECT_EQ(server->global_menu_get_item_submenu("_main", 0), "Recent");
	menu->item_submenu = RID::from_uint64(SYSTEM_BASE + NativeMenu::HELP_MENU_ID);
	EXPECT_EQ(server->global_menu_get_item_submenu("_main", 0), "");
	menu->item_submenu = RID::from_uint64(5555);
	EXPECT_EQ(server->global_menu_get_item_submenu("_main", 0), "");
}

TEST_F(DisplayServerForwardingTest, PopupCallbacksGoOpenThenClose) {
	server->global_menu_set_popup_callbacks("_dock", named("opening"), named("closing"));
	EXPECT_EQ(take_log(), Log({ "open 105 opening", "close 105 closing" }));
}

TEST_F(DisplayServerForwardingTest, SystemMenuRootsInTheirOrder) {
	const Dictionary roots = server->global_menu_get_system_menu_roots();
	const Array keys = roots.keys();
	ASSERT_EQ(keys.size(), 4);
	const char *expected[][2] = { { "_dock", "@Dock" }, { "_apple", "@Apple" }, { "_window", "Window" }, { "_help", "Help" } };
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(String(keys[i]), expected[i][0]);
		EXPECT_EQ(String(roots[keys[i]]), expected[i][1]);
	}
}

TEST_F(DisplayServerForwardingTest, WithoutANativeMenuEveryCallReportsAndAnswersNeutrally) {
	memdelete(menu);
	menu = nullptr;
	EXPECT_EQ(server->global_menu_add_item("File", "Open"), -1);
	EXPECT_EQ(server->global_menu_get_item_count("File"), 0);
	EXPECT_EQ(server->global_menu_get_item_indentation_level("File", 0), 0);
	EXPECT_EQ(server->global_menu_get_item_text("File", 0), "");
	EXPECT_EQ(server->global_menu_get_item_accelerator("File", 0), KEY_NONE);
	EXPECT_TRUE(server->global_menu_get_system_menu_roots().is_empty());
	server->global_menu_clear("File");
	const char *functions[] = { "global_menu_add_item", "global_menu_get_item_count", "global_menu_get_item_indentation_level", "global_menu_get_item_text", "global_menu_get_item_accelerator", "global_menu_get_system_menu_roots", "global_menu_clear" };
	const std::vector<Report> reports = take_reports();
	ASSERT_EQ(reports.size(), std::size(functions));
	for (size_t i = 0; i < reports.size(); i++) {
		EXPECT_EQ(reports[i].function, functions[i]);
		EXPECT_EQ(reports[i].file, "servers/display/display_server.cpp");
		EXPECT_EQ(reports[i].message, "Parameter \"nmenu\" is null.");
	}
}

TEST_F(DisplayServerForwardingTest, UtteranceCallbacksRunDeferredWithTheirArguments) {
	MessageQueue *queue = memnew(MessageQueue);
	std::vector<Array> started, ended, boundary;
	server->tts_set_utterance_callback(DisplayServerEnums::TTS_UTTERANCE_STARTED, recording(&started));
	server->tts_set_utterance_callback(DisplayServerEnums::TTS_UTTERANCE_ENDED, recording(&ended));
	server->tts_set_utterance_callback(DisplayServerEnums::TTS_UTTERANCE_BOUNDARY, recording(&boundary));
	server->_tts_post_utterance_event(DisplayServerEnums::TTS_UTTERANCE_BOUNDARY, 7, 12);
	server->_tts_post_utterance_event(DisplayServerEnums::TTS_UTTERANCE_ENDED, 7, 0);
	server->_tts_post_utterance_event(DisplayServerEnums::TTS_UTTERANCE_CANCELED, 7, 0); // No callback: dropped.
	EXPECT_TRUE(boundary.empty());
	EXPECT_TRUE(ended.empty());
	queue->flush();
	ASSERT_EQ(boundary.size(), 1u);
	ASSERT_EQ(boundary[0].size(), 2);
	EXPECT_EQ(int64_t(boundary[0][0]), 12);
	EXPECT_EQ(int64_t(boundary[0][1]), 7);
	ASSERT_EQ(ended.size(), 1u);
	ASSERT_EQ(ended[0].size(), 1);
	EXPECT_EQ(int64_t(ended[0][0]), 7);
	EXPECT_TRUE(started.empty());
	EXPECT_TRUE(take_reports().empty());
	memdelete(queue);
}

TEST_F(DisplayServerForwardingTest, UtteranceEventsOutOfRangeReportTheIndexError) {
	std::vector<Array> calls;
	for (int event : { 4, -1 }) {
		SCOPED_TRACE(event);
		server->tts_set_utterance_callback(DisplayServerEnums::TTSUtteranceEvent(event), recording(&calls));
		Report report = take_single();
		EXPECT_EQ(report.function, "tts_set_utterance_callback");
		EXPECT_EQ(report.message, "Index p_event = " + std::to_string(event) + " is out of bounds (DisplayServerEnums::TTS_UTTERANCE_MAX = 4).");
		server->_tts_post_utterance_event(DisplayServerEnums::TTSUtteranceEvent(event), 1, 0);
		report = take_single();
		EXPECT_EQ(report.function, "tts_post_utterance_event");
		EXPECT_EQ(report.file, "servers/display/display_server.cpp");
		EXPECT_EQ(report.message, "Index p_event = " + std::to_string(event) + " is out of bounds (DisplayServerEnums::TTS_UTTERANCE_MAX = 4).");
	}
	EXPECT_TRUE(calls.empty());
}

TEST_F(DisplayServerForwardingTest, AccessibilityWithoutAServerIsSilentAndNeutral) {
	ASSERT_EQ(AccessibilityServer::get_singleton(), nullptr);
	const RID some = RID::from_uint64(9);
	EXPECT_FALSE(server->accessibility_create_element(0, DisplayServerEnums::ROLE_BUTTON).is_valid());
	EXPECT_FALSE(server->accessibility_create_sub_element(some, DisplayServerEnums::ROLE_BUTTON).is_valid());
	EXPECT_FALSE(server->accessibility_create_sub_text_edit_elements(some, some, 1.0f).is_valid());
	EXPECT_FALSE(server->accessibility_get_window_root(0).is_valid());
	EXPECT_FALSE(server->accessibility_has_element(some));
	EXPECT_EQ(server->accessibility_element_get_meta(some).get_type(), Variant::NIL);
	server->accessibility_update_set_name(some, "name");
	server->accessibility_update_set_text_decorations(some, true, false, true);
	EXPECT_TRUE(take_reports().empty());

	AccessibilityServer *accessibility = memnew(AccessibilityServerDummy);
	server->accessibility_update_set_flag(some, DisplayServerEnums::FLAG_HIDDEN, true);
	EXPECT_FALSE(server->accessibility_has_element(some));
	memdelete(accessibility);
	EXPECT_TRUE(take_reports().empty());
}

// The plain native menu: one warning per unsupported call, neutral answers,
// names of the system menus, and the submenu search on top of the others.

#include "display_test_support.h"
#include "scene/resources/texture.h"
#include "servers/display/native_menu.h"

using namespace display_test;

namespace {

class NativeMenuTest : public ReportTest {
protected:
	NativeMenu *menu = nullptr;

	void SetUp() override {
		ReportTest::SetUp();
		menu = memnew(NativeMenu);
	}
	void TearDown() override {
		if (menu) {
			memdelete(menu);
		}
		ReportTest::TearDown();
	}
};

const RID A_MENU = RID::from_uint64(5);

} // namespace

TEST_F(NativeMenuTest, SystemMenuNamesAlwaysAnswer) {
	const struct {
		int id;
		const char *name;
	} cases[] = {
		{ NativeMenu::INVALID_MENU_ID, "Invalid" },
		{ NativeMenu::MAIN_MENU_ID, "Main menu" },
		{ NativeMenu::APPLICATION_MENU_ID, "Application menu" },
		{ NativeMenu::WINDOW_MENU_ID, "Window menu" },
		{ NativeMenu::HELP_MENU_ID, "Help menu" },
		{ NativeMenu::DOCK_MENU_ID, "Dock menu" },
		{ 6, "Invalid" },
		{ -1, "Invalid" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(menu->get_system_menu_name(NativeMenu::SystemMenus(c.id)), c.name);
	}
	for (int feature = 0; feature <= NativeMenu::FEATURE_KEY_CALLBACK; feature++) {
		EXPECT_FALSE(menu->has_feature(NativeMenu::Feature(feature)));
	}
	EXPECT_FALSE(menu->has_system_menu(NativeMenu::MAIN_MENU_ID));
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(NativeMenuTest, EveryMenuCallWarnsOnceWithItsNeutralAnswer) {
	EXPECT_EQ(menu->add_item(A_MENU, "Open"), -1);
	Report report = take_single();
	EXPECT_EQ(report.function, "add_item");
	EXPECT_EQ(report.file, "servers/display/native_menu.cpp");
	EXPECT_EQ(report.type, ERROR_TYPE_WARNING);
	EXPECT_EQ(report.message, "Global menus are not supported on this platform.");

	EXPECT_EQ(menu->get_item_state(A_MENU, 0), -1);
	EXPECT_EQ(menu->get_item_max_states(A_MENU, 0), -1);
	EXPECT_EQ(menu->get_item_count(A_MENU), 0);
	EXPECT_EQ(menu->get_item_indentation_level(A_MENU, 0), 0);
	EXPECT_EQ(menu->set_item_index(A_MENU, 0, 1), -1);
	EXPECT_FALSE(menu->create_menu().is_valid());
	EXPECT_FALSE(menu->get_system_menu(NativeMenu::MAIN_MENU_ID).is_valid());
	EXPECT_EQ(menu->get_item_accelerator(A_MENU, 0), KEY_NONE);
	EXPECT_TRUE(menu->get_item_icon(A_MENU, 0).is_null());
	EXPECT_EQ(menu->get_item_tag(A_MENU, 0).get_type(), Variant::NIL);
	EXPECT_EQ(menu->get_minimum_width(A_MENU), 0.0f);
	EXPECT_EQ(menu->get_size(A_MENU), Vector2());
	menu->set_item_text(A_MENU, 0, "x");
	menu->clear(A_MENU);
	const char *functions[] = { "get_item_state", "get_item_max_states", "get_item_count", "get_item_indentation_level", "set_item_index", "create_menu", "get_system_menu", "get_item_accelerator", "get_item_icon", "get_item_tag", "get_minimum_width", "get_size", "set_item_text", "clear" };
	const std::vector<Report> reports = take_reports();
	ASSERT_EQ(reports.size(), std::size(functions));
	for (size_t i = 0; i < reports.size(); i++) {
		EXPECT_EQ(reports[i].function, functions[i]);
		EXPECT_EQ(reports[i].message, "Global menus are not supported on this platform.");
	}
	// The base search stops at the first has_menu.
	EXPECT_EQ(menu->find_item_index_with_submenu(A_MENU, A_MENU), -1);
	EXPECT_EQ(take_single().function, "has_menu");
}

namespace {

// Menus 1 and 2 exist; menu 1's items have the submenus of `items`.
class ListMenu : public NativeMenu {
public:
	std::vector<uint64_t> items;
	bool has_menu(const RID &p_rid) const override { return p_rid.get_id() == 1 || p_rid.get_id() == 2; }
	int get_item_count(const RID &p_rid) const override { return p_rid.get_id() == 1 ? int(items.size()) : 0; }
	RID get_item_submenu(const RID &p_rid, int p_idx) const override { return RID::from_uint64(items[p_idx]); }
};

} // namespace

TEST_F(NativeMenuTest, SubmenuSearchFindsTheLowestIndex) {
	memdelete(menu);
	ListMenu *list = memnew(ListMenu);
	menu = list;
	const RID one = RID::from_uint64(1), two = RID::from_uint64(2), none = RID::from_uint64(3);
	list->items = { 7, 2, 2 };
	EXPECT_EQ(menu->find_item_index_with_submenu(one, two), 1);
	EXPECT_EQ(menu->find_item_index_with_submenu(one, none), -1);
	EXPECT_EQ(menu->find_item_index_with_submenu(none, two), -1);
	EXPECT_EQ(menu->find_item_index_with_submenu(two, one), -1);
	list->items = {};
	EXPECT_EQ(menu->find_item_index_with_submenu(one, two), -1);
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(NativeMenuTest, DeletingAnyMenuClearsTheInstance) {
	EXPECT_EQ(NativeMenu::get_singleton(), menu);
	NativeMenu *second = memnew(NativeMenu);
	EXPECT_EQ(NativeMenu::get_singleton(), second);
	memdelete(menu);
	menu = nullptr;
	EXPECT_EQ(NativeMenu::get_singleton(), nullptr);
	memdelete(second);
	EXPECT_EQ(NativeMenu::get_singleton(), nullptr);
}

// The accessibility driver registry, start-up's choice of driver and the
// dummy driver's answers.

#include "display_test_support.h"
#include "servers/display/accessibility_server_dummy.h"

using namespace display_test;

namespace {

class AccessibilityServerTest : public ReportTest {};

} // namespace

TEST_F(AccessibilityServerTest, RegistryHoldsOnlyDummy) {
	EXPECT_EQ(AccessibilityServer::get_create_function_count(), 1);
	EXPECT_STREQ(AccessibilityServer::get_create_function_name(0), "dummy");
	EXPECT_EQ(AccessibilityServer::get_create_function_name(-1), nullptr);
	const Report report = take_single();
	EXPECT_EQ(report.function, "get_create_function_name");
	EXPECT_EQ(report.file, "servers/display/accessibility_server.cpp");
	EXPECT_EQ(report.message, "Index p_index = -1 is out of bounds (server_create_count = 1).");
}

TEST_F(AccessibilityServerTest, DriverChoice) {
	const struct {
		const char *driver;
		const char *display;
		const char *mode;
	} cases[] = {
		{ "", "", "" },
		{ "default", "x11", "" },
		{ "dummy", "", "" },
		{ "no such driver", "", "" },
		{ "no such driver", "headless", "" },
		{ "no such driver", "embedded", "" },
		{ "no such driver", "", "disabled" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(AccessibilityServer::choose_driver_index(c.driver, c.display, c.mode), 0);
	}
	AccessibilityServer *server = AccessibilityServer::create_chosen("no such driver", "", "disabled");
	ASSERT_NE(server, nullptr);
	EXPECT_EQ(AccessibilityServer::get_singleton(), server);
	EXPECT_NE(Object::cast_to<AccessibilityServerDummy>(server), nullptr);
	EXPECT_EQ(server->get_class(), "AccessibilityServer");
	memdelete(server);
	EXPECT_EQ(AccessibilityServer::get_singleton(), nullptr);
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(AccessibilityServerTest, DummyKeepsNothing) {
	Error err = ERR_BUG;
	AccessibilityServer *server = AccessibilityServer::create(0, err);
	ASSERT_NE(server, nullptr);
	EXPECT_EQ(err, OK);
	EXPECT_FALSE(server->is_supported());
	EXPECT_TRUE(server->create_window_adapter(0, nullptr));
	const RID element = server->create_element(0, AccessibilityServerEnums::ROLE_WINDOW);
	EXPECT_FALSE(element.is_valid());
	EXPECT_FALSE(server->has_element(RID::from_uint64(1)));
	server->element_set_meta(RID::from_uint64(1), 5);
	EXPECT_EQ(server->element_get_meta(RID::from_uint64(1)).get_type(), Variant::NIL);
	EXPECT_FALSE(server->get_window_root(0).is_valid());
	std::vector<Array> calls;
	server->_update_if_active(recording(&calls));
	EXPECT_TRUE(calls.empty());
	EXPECT_FALSE(server->reserved_query_a());
	EXPECT_EQ(server->reserved_query_b(), 0);
	EXPECT_EQ(server->reserved_query_c(), nullptr);
	memdelete(server);
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(AccessibilityServerTest, EnumerationsShareValuesWithTheDisplayServer) {
	EXPECT_EQ(AccessibilityServerEnums::ROLE_UNKNOWN, 0);
	EXPECT_EQ(AccessibilityServerEnums::ROLE_DIALOG, 44);
	EXPECT_EQ(AccessibilityServerEnums::ROLE_TEXT_RUN, 47);
	EXPECT_EQ(DisplayServerEnums::ROLE_DIALOG, 44);
	EXPECT_EQ(AccessibilityServerEnums::FLAG_CLIPS_CHILDREN, 9);
	EXPECT_EQ(AccessibilityServerEnums::ACTION_CUSTOM, 22);
	EXPECT_EQ(AccessibilityServerEnums::LIVE_POLITE, 1);
	EXPECT_EQ(AccessibilityServerEnums::SCROLL_HINT_RIGHT_EDGE, 5);
	EXPECT_EQ(AccessibilityServerEnums::POPUP_DIALOG, 3);
	const DisplayServerEnums::AccessibilityRole role = AccessibilityServerEnums::ROLE_TAB;
	EXPECT_EQ(role, 34);
}

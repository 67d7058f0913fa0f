// Input's pointer requests reach the current display server, and do nothing
// while there is none.

#include "core/input/input.h"
#include "display_test_support.h"

#include <utility>
#include <vector>

using namespace display_test;

namespace {

// Keeps what the pointer requests asked of it.
class PointerServer : public MinimalDisplayServer {
public:
	MouseMode mode = DisplayServerEnums::MOUSE_MODE_VISIBLE;
	std::vector<Vector2i> warps;
	std::vector<std::pair<CursorShape, Vector2>> custom_cursors;

	void mouse_set_mode(MouseMode p_mode) override { mode = p_mode; }
	MouseMode mouse_get_mode() const override { return mode; }
	void warp_mouse(const Vector2i &p_position) override { warps.push_back(p_position); }
	CursorShape cursor_get_shape() const override { return DisplayServerEnums::CURSOR_WAIT; }
	void cursor_set_custom_image(const Ref<Resource> &p_cursor, CursorShape p_shape, const Vector2 &p_hotspot) override { custom_cursors.push_back({ p_shape, p_hotspot }); }
};

class InputBridgeTest : public ReportTest {
protected:
	Input *input = nullptr;

	void SetUp() override {
		ReportTest::SetUp();
		input = memnew(Input);
	}
	void TearDown() override {
		memdelete(input);
		ReportTest::TearDown();
	}
};

} // namespace

TEST_F(InputBridgeTest, PointerRequestsReachTheCurrentServerOnly) {
	PointerServer *server = memnew(PointerServer);
	input->set_mouse_mode(Input::MOUSE_MODE_CAPTURED);
	EXPECT_EQ(server->mode, DisplayServerEnums::MOUSE_MODE_CAPTURED);
	EXPECT_EQ(input->get_mouse_mode(), Input::MOUSE_MODE_CAPTURED);
	input->warp_mouse(Vector2(10.9f, -3.7f));
	ASSERT_EQ(server->warps.size(), 1u);
	EXPECT_EQ(server->warps[0], Vector2i(10, -3));
	EXPECT_EQ(input->get_current_cursor_shape(), Input::CURSOR_WAIT);
	input->set_custom_mouse_cursor(Ref<Resource>(), Input::CURSOR_BUSY, Vector2(1, 2));
	ASSERT_EQ(server->custom_cursors.size(), 1u);
	EXPECT_EQ(server->custom_cursors[0].first, DisplayServerEnums::CURSOR_BUSY);
	EXPECT_EQ(server->custom_cursors[0].second, Vector2(1, 2));
	EXPECT_TRUE(take_reports().empty());

	// Out-of-range values stop at Input with its index errors.
	input->set_mouse_mode(Input::MouseMode(5));
	input->set_custom_mouse_cursor(Ref<Resource>(), Input::CursorShape(17));
	const std::vector<Report> reports = take_reports();
	ASSERT_EQ(reports.size(), 2u);
	EXPECT_EQ(reports[0].message, "Index p_mode = 5 is out of bounds (MouseMode::MOUSE_MODE_MAX = 5).");
	EXPECT_EQ(reports[1].message, "Index p_shape = 17 is out of bounds (CursorShape::CURSOR_MAX = 17).");
	EXPECT_EQ(server->mode, DisplayServerEnums::MOUSE_MODE_CAPTURED);
	EXPECT_EQ(server->custom_cursors.size(), 1u);

	// Without a server the requests do nothing and the queries answer the
	// defaults.
	memdelete(server);
	input->set_mouse_mode(Input::MOUSE_MODE_HIDDEN);
	input->warp_mouse(Vector2(1, 1));
	input->set_custom_mouse_cursor(Ref<Resource>(), Input::CURSOR_BUSY);
	EXPECT_EQ(input->get_mouse_mode(), Input::MOUSE_MODE_VISIBLE);
	EXPECT_EQ(input->get_current_cursor_shape(), Input::CURSOR_ARROW);
	EXPECT_TRUE(take_reports().empty());
}

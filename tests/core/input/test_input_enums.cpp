#include "core/input/input_enums.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

class InputEnumsTest : public CaptureTest {};

TEST_F(InputEnumsTest, MouseButtonMaskBitIsButtonMinusOne) {
	const std::pair<MouseButton, int64_t> cases[] = {
		{ MouseButton::LEFT, 1 },
		{ MouseButton::RIGHT, 2 },
		{ MouseButton::MIDDLE, 4 },
		{ MouseButton::WHEEL_UP, 8 },
		{ MouseButton::XBUTTON1, 128 },
		{ MouseButton::XBUTTON2, 256 },
	};
	for (const auto &[button, bit] : cases) {
		EXPECT_EQ(int64_t(mouse_button_to_mask(button)), bit);
	}
	EXPECT_EQ(mouse_button_to_mask(MouseButton::XBUTTON1), MouseButtonMask::MB_XBUTTON1);
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(mouse_button_to_mask(MouseButton::NONE), MouseButtonMask::NONE);
	EXPECT_EQ(single_report(take_err(), "mouse_button_to_mask", "core/input/input_enums.h"), "ERROR: Condition \"p_button == MouseButton::NONE\" is true. Returning: MouseButtonMask::NONE");
}

TEST(InputEnums, MaskOperators) {
	MouseButtonMask mask = MouseButtonMask::LEFT | MouseButtonMask::MB_XBUTTON2;
	EXPECT_EQ(int64_t(mask), 257);
	mask &= ~MouseButtonMask::LEFT;
	EXPECT_EQ(mask, MouseButtonMask::MB_XBUTTON2);
	mask |= MouseButtonMask::MIDDLE;
	EXPECT_EQ(int64_t(mask), 260);
}

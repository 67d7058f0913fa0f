#include "core/math/half_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(HalfFloat, EncodesByTruncationWithoutSubnormals) {
	const struct {
		float value;
		uint16_t half;
	} cases[] = {
		{ 1.0f, 0x3C00 },
		{ -2.0f, 0xC000 },
		{ 0.5f, 0x3800 },
		{ 1e-6f, 0x0000 }, // below the smallest normal half
		{ -1e-6f, 0x0000 }, // the sign is dropped too
		{ 65504.0f, 0x7BFF },
		{ 65519.0f, 0x7BFF }, // truncated, not rounded up to infinity
		{ 65535.0f, 0x7BFF },
		{ 65536.0f, 0x7C00 },
		{ 70000.0f, 0x7C00 },
		{ -std::numeric_limits<float>::infinity(), 0xFC00 },
		{ std::numeric_limits<float>::quiet_NaN(), 0x7FFF },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(Math::make_half_float(c.value), c.half) << c.value;
	}
}

TEST(HalfFloat, DecodesExactly) {
	EXPECT_EQ(Math::half_to_float(0x3C00), 1.0f);
	EXPECT_EQ(Math::half_to_float(0x0001), std::ldexp(1.0f, -24));
	EXPECT_EQ(Math::half_to_float(0x7BFF), 65504.0f);
	EXPECT_TRUE(std::signbit(Math::half_to_float(0x8000)));
	EXPECT_TRUE(std::isinf(Math::half_to_float(0x7C00)));
	EXPECT_TRUE(std::isnan(Math::half_to_float(0x7E00)));
	// Every finite half survives a round trip.
	for (uint32_t h = 0; h < 0x10000; h++) {
		if (((h >> 10) & 0x1F) == 31 || (h & 0x7FFF) < 0x0400) {
			continue; // infinities, NaNs and subnormals/zeros encode differently
		}
		ASSERT_EQ(Math::make_half_float(Math::half_to_float(uint16_t(h))), h);
	}
}

#pragma once

// IEEE 754 binary16 ("half") conversions shared by the file readers and
// writers, packed byte arrays and images.
//
// Reading is exact: zero keeps its sign, subnormals become normal floats and
// infinity or NaN keeps its mantissa bits. Writing truncates toward zero:
// magnitudes of 65536 and more (and infinity) become infinity, NaN becomes
// the quiet pattern 0x7FFF (with its sign), and magnitudes below 2^-14 become
// +0, so no subnormal is ever produced.

#include <cstdint>
#include <cstring>

namespace Math {

inline float half_to_float(uint16_t p_half) {
	const uint32_t sign = uint32_t(p_half & 0x8000) << 16;
	const uint32_t exponent = (p_half >> 10) & 0x1F;
	const uint32_t mantissa = p_half & 0x3FF;
	uint32_t bits;
	if (exponent == 31) {
		bits = sign | 0x7F800000 | (mantissa << 13);
	} else if (exponent == 0) {
		// Zero or a subnormal: mantissa x 2^-24, exact in a float.
		const float magnitude = float(mantissa) * (1.0f / 16777216.0f);
		return sign ? -magnitude : magnitude;
	} else {
		bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
	}
	float value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

inline uint16_t make_half_float(float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	const uint32_t sign = (bits >> 16) & 0x8000;
	const uint32_t exponent = (bits >> 23) & 0xFF;
	const uint32_t mantissa = bits & 0x7FFFFF;
	if (exponent >= 143) {
		const bool is_nan = exponent == 255 && mantissa != 0;
		return uint16_t(sign | 0x7C00 | (is_nan ? 0x3FF : 0));
	}
	if (exponent <= 112) {
		return 0;
	}
	return uint16_t(sign | ((exponent - 112) << 10) | (mantissa >> 13));
}

} // namespace Math

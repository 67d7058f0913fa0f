#pragma once

// The read and write rule of every uncompressed pixel format: what the stored
// bits of a pixel mean as a Color, and how a Color is stored. Pixel access,
// conversion and mipmap generation all go through these. Compressed formats
// are refused by the callers before they get here; for them reads give the
// default colour and writes do nothing.

#include "core/io/image.h"
#include "core/math/half_float.h"

#include <cmath>
#include <cstring>

namespace image_pixel {

// Quantiser of an n-level channel: round half up, saturate, NaN stores 0.
inline uint32_t quantize(float p_channel, uint32_t p_levels) {
	const float x = p_channel * float(p_levels) + 0.5f;
	if (!(x > 0.0f)) {
		return 0;
	}
	if (x > float(p_levels)) {
		return p_levels;
	}
	return uint32_t(x);
}

// Normalised reads divide in double precision and round to single.
inline float unquantize(uint32_t p_value, uint32_t p_levels) {
	return float(double(p_value) / double(p_levels));
}

inline uint16_t load_u16(const uint8_t *p_src) {
	return uint16_t(p_src[0] | (p_src[1] << 8));
}

inline void store_u16(uint8_t *p_dst, uint32_t p_value) {
	p_dst[0] = uint8_t(p_value & 0xFF);
	p_dst[1] = uint8_t((p_value >> 8) & 0xFF);
}

inline uint32_t load_u32(const uint8_t *p_src) {
	return uint32_t(p_src[0]) | (uint32_t(p_src[1]) << 8) | (uint32_t(p_src[2]) << 16) | (uint32_t(p_src[3]) << 24);
}

inline void store_u32(uint8_t *p_dst, uint32_t p_value) {
	for (int i = 0; i < 4; i++) {
		p_dst[i] = uint8_t((p_value >> (8 * i)) & 0xFF);
	}
}

inline float load_f32(const uint8_t *p_src) {
	float value;
	memcpy(&value, p_src, sizeof(value));
	return value;
}

inline void store_f32(uint8_t *p_dst, float p_value) {
	memcpy(p_dst, &p_value, sizeof(p_value));
}

inline uint32_t float_bits(float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	return bits;
}

inline float bits_float(uint32_t p_bits) {
	float value;
	memcpy(&value, &p_bits, sizeof(value));
	return value;
}

// 16-bit integer formats: clamp to the range, then truncate (no rounding).
inline uint32_t clamp_u16_int(float p_channel) {
	if (!(p_channel > 0.0f)) {
		return 0;
	}
	if (p_channel > 65535.0f) {
		return 65535;
	}
	return uint32_t(p_channel);
}

// Shared-exponent RGB: three 9-bit mantissas, a 5-bit exponent with bias 15.
inline Color rgbe9995_to_color(uint32_t p_word) {
	const float scale = std::ldexp(1.0f, int(p_word >> 27) - 24);
	return Color(float(p_word & 0x1FF) * scale, float((p_word >> 9) & 0x1FF) * scale, float((p_word >> 18) & 0x1FF) * scale, 1.0f);
}

inline uint32_t color_to_rgbe9995(const Color &p_color) {
	const float max_value = 65408.0f; // 511 x 2^7
	auto clamp_channel = [max_value](float p_c) {
		if (!(p_c > 0.0f)) {
			return 0.0f;
		}
		return p_c > max_value ? max_value : p_c;
	};
	const float r = clamp_channel(p_color.r);
	const float g = clamp_channel(p_color.g);
	const float b = clamp_channel(p_color.b);
	float m = r > g ? r : g;
	m = m > b ? m : b;
	const float floor_value = 1.0f / 65536.0f;
	m = m > floor_value ? m : floor_value;
	const uint32_t exp_bits = (float_bits(m) + 0x07804000u) & 0x7F800000u;
	const float shared = bits_float(exp_bits);
	const uint32_t rb = float_bits(shared + r);
	const uint32_t gb = float_bits(shared + g);
	const uint32_t bb = float_bits(shared + b);
	return ((exp_bits << 4) + 0x10000000u) | (bb << 18) | (gb << 9) | (rb & 0x1FFu);
}

// Reads pixel p_ofs of a buffer laid out in p_format.
inline Color read(Image::Format p_format, const uint8_t *p_ptr, uint32_t p_ofs) {
	const uint8_t *s = p_ptr + size_t(p_ofs) * size_t(Image::get_format_pixel_size(p_format));
	switch (p_format) {
		case Image::FORMAT_L8: {
			const float l = unquantize(s[0], 255);
			return Color(l, l, l, 1.0f);
		}
		case Image::FORMAT_LA8: {
			const float l = unquantize(s[0], 255);
			return Color(l, l, l, unquantize(s[1], 255));
		}
		case Image::FORMAT_R8:
			return Color(unquantize(s[0], 255), 0.0f, 0.0f, 1.0f);
		case Image::FORMAT_RG8:
			return Color(unquantize(s[0], 255), unquantize(s[1], 255), 0.0f, 1.0f);
		case Image::FORMAT_RGB8:
			return Color(unquantize(s[0], 255), unquantize(s[1], 255), unquantize(s[2], 255), 1.0f);
		case Image::FORMAT_RGBA8:
			return Color(unquantize(s[0], 255), unquantize(s[1], 255), unquantize(s[2], 255), unquantize(s[3], 255));
		case Image::FORMAT_RGBA4444: {
			const uint32_t w = load_u16(s);
			return Color(unquantize(w >> 12, 15), unquantize((w >> 8) & 15, 15), unquantize((w >> 4) & 15, 15), unquantize(w & 15, 15));
		}
		case Image::FORMAT_RGB565: {
			const uint32_t w = load_u16(s);
			return Color(unquantize(w >> 11, 31), unquantize((w >> 5) & 63, 63), unquantize(w & 31, 31), 1.0f);
		}
		case Image::FORMAT_RF:
			return Color(load_f32(s), 0.0f, 0.0f, 1.0f);
		case Image::FORMAT_RGF:
			return Color(load_f32(s), load_f32(s + 4), 0.0f, 1.0f);
		case Image::FORMAT_RGBF:
			return Color(load_f32(s), load_f32(s + 4), load_f32(s + 8), 1.0f);
		case Image::FORMAT_RGBAF:
			return Color(load_f32(s), load_f32(s + 4), load_f32(s + 8), load_f32(s + 12));
		case Image::FORMAT_RH:
			return Color(Math::half_to_float(load_u16(s)), 0.0f, 0.0f, 1.0f);
		case Image::FORMAT_RGH:
			return Color(Math::half_to_float(load_u16(s)), Math::half_to_float(load_u16(s + 2)), 0.0f, 1.0f);
		case Image::FORMAT_RGBH:
			return Color(Math::half_to_float(load_u16(s)), Math::half_to_float(load_u16(s + 2)), Math::half_to_float(load_u16(s + 4)), 1.0f);
		case Image::FORMAT_RGBAH:
			return Color(Math::half_to_float(load_u16(s)), Math::half_to_float(load_u16(s + 2)), Math::half_to_float(load_u16(s + 4)), Math::half_to_float(load_u16(s + 6)));
		case Image::FORMAT_RGBE9995:
			return rgbe9995_to_color(load_u32(s));
		case Image::FORMAT_R16:
			return Color(float(load_u16(s)) / 65535.0f, 0.0f, 0.0f, 1.0f);
		case Image::FORMAT_RG16:
			return Color(float(load_u16(s)) / 65535.0f, float(load_u16(s + 2)) / 65535.0f, 0.0f, 1.0f);
		case Image::FORMAT_RGB16:
			return Color(float(load_u16(s)) / 65535.0f, float(load_u16(s + 2)) / 65535.0f, float(load_u16(s + 4)) / 65535.0f, 1.0f);
		case Image::FORMAT_RGBA16:
			return Color(float(load_u16(s)) / 65535.0f, float(load_u16(s + 2)) / 65535.0f, float(load_u16(s + 4)) / 65535.0f, float(load_u16(s + 6)) / 65535.0f);
		case Image::FORMAT_R16I:
			return Color(float(load_u16(s)), 0.0f, 0.0f, 1.0f);
		case Image::FORMAT_RG16I:
			return Color(float(load_u16(s)), float(load_u16(s + 2)), 0.0f, 1.0f);
		case Image::FORMAT_RGB16I:
			return Color(float(load_u16(s)), float(load_u16(s + 2)), float(load_u16(s + 4)), 1.0f);
		case Image::FORMAT_RGBA16I:
			return Color(float(load_u16(s)), float(load_u16(s + 2)), float(load_u16(s + 4)), float(load_u16(s + 6)));
		default:
			return Color();
	}
}

// Writes pixel p_ofs of a buffer laid out in p_format; only its own bytes.
inline void write(Image::Format p_format, uint8_t *p_ptr, uint32_t p_ofs, const Color &p_color) {
	uint8_t *d = p_ptr + size_t(p_ofs) * size_t(Image::get_format_pixel_size(p_format));
	const Color &c = p_color;
	auto largest = [&c]() {
		float m = c.r > c.g ? c.r : c.g;
		return m > c.b ? m : c.b;
	};
	switch (p_format) {
		case Image::FORMAT_L8:
			d[0] = uint8_t(quantize(largest(), 255));
			break;
		case Image::FORMAT_LA8:
			d[0] = uint8_t(quantize(largest(), 255));
			d[1] = uint8_t(quantize(c.a, 255));
			break;
		case Image::FORMAT_R8:
			d[0] = uint8_t(quantize(c.r, 255));
			break;
		case Image::FORMAT_RG8:
			d[0] = uint8_t(quantize(c.r, 255));
			d[1] = uint8_t(quantize(c.g, 255));
			break;
		case Image::FORMAT_RGB8:
			d[0] = uint8_t(quantize(c.r, 255));
			d[1] = uint8_t(quantize(c.g, 255));
			d[2] = uint8_t(quantize(c.b, 255));
			break;
		case Image::FORMAT_RGBA8:
			for (int i = 0; i < 4; i++) {
				d[i] = uint8_t(quantize(c[i], 255));
			}
			break;
		case Image::FORMAT_RGBA4444:
			store_u16(d, (quantize(c.r, 15) << 12) | (quantize(c.g, 15) << 8) | (quantize(c.b, 15) << 4) | quantize(c.a, 15));
			break;
		case Image::FORMAT_RGB565:
			store_u16(d, (quantize(c.r, 31) << 11) | (quantize(c.g, 63) << 5) | quantize(c.b, 31));
			break;
		case Image::FORMAT_RF:
		case Image::FORMAT_RGF:
		case Image::FORMAT_RGBF:
		case Image::FORMAT_RGBAF: {
			const int channels = 1 + (p_format - Image::FORMAT_RF);
			for (int i = 0; i < channels; i++) {
				store_f32(d + 4 * i, c[i]);
			}
		} break;
		case Image::FORMAT_RH:
		case Image::FORMAT_RGH:
		case Image::FORMAT_RGBH:
		case Image::FORMAT_RGBAH: {
			const int channels = 1 + (p_format - Image::FORMAT_RH);
			for (int i = 0; i < channels; i++) {
				store_u16(d + 2 * i, Math::make_half_float(c[i]));
			}
		} break;
		case Image::FORMAT_RGBE9995:
			store_u32(d, color_to_rgbe9995(c));
			break;
		case Image::FORMAT_R16:
		case Image::FORMAT_RG16:
		case Image::FORMAT_RGB16:
		case Image::FORMAT_RGBA16: {
			const int channels = 1 + (p_format - Image::FORMAT_R16);
			for (int i = 0; i < channels; i++) {
				store_u16(d + 2 * i, quantize(c[i], 65535));
			}
		} break;
		case Image::FORMAT_R16I:
		case Image::FORMAT_RG16I:
		case Image::FORMAT_RGB16I:
		case Image::FORMAT_RGBA16I: {
			const int channels = 1 + (p_format - Image::FORMAT_R16I);
			for (int i = 0; i < channels; i++) {
				store_u16(d + 2 * i, clamp_u16_int(c[i]));
			}
		} break;
		default:
			break;
	}
}

} // namespace image_pixel

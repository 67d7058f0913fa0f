#pragma once

// RGBA colour: four binary32 channels r, g, b, a in that order. Channels are
// nominally 0..1 but nothing limits them (HDR values and negatives are carried
// through arithmetic); only the operations that say so clamp. The default is
// opaque black, which every failed parse returns.

#include "core/math/math_funcs.h"

class String;

struct [[nodiscard]] Color {
	union {
		struct {
			float r;
			float g;
			float b;
			float a;
		};
		float components[4];
	};

	_FORCE_INLINE_ float &operator[](int p_idx) { return components[p_idx]; }
	_FORCE_INLINE_ const float &operator[](int p_idx) const { return components[p_idx]; }

	// Packed integers: each channel times 255 (or 65535), rounded half away
	// from zero, most significant channel first. Channels are not clamped: one
	// outside 0..1 keeps only the low 8 (or 16) bits of its integer, and a NaN
	// channel packs as 0.
	uint32_t to_rgba32() const;
	uint32_t to_argb32() const;
	uint32_t to_abgr32() const;
	uint64_t to_rgba64() const;
	uint64_t to_argb64() const;
	uint64_t to_abgr64() const;
	static Color hex(uint32_t p_hex);
	static Color hex64(uint64_t p_hex);
	static Color from_rgba8(int64_t p_r8, int64_t p_g8, int64_t p_b8, int64_t p_a8 = 255);
	static Color from_rgbe9995(uint32_t p_rgbe);

	// 8-bit views of the channels.
	int32_t get_r8() const { return (int32_t)Math::clamp(Math::round(r * 255.0f), 0.0f, 255.0f); }
	int32_t get_g8() const { return (int32_t)Math::clamp(Math::round(g * 255.0f), 0.0f, 255.0f); }
	int32_t get_b8() const { return (int32_t)Math::clamp(Math::round(b * 255.0f), 0.0f, 255.0f); }
	int32_t get_a8() const { return (int32_t)Math::clamp(Math::round(a * 255.0f), 0.0f, 255.0f); }
	void set_r8(int32_t p_r8) { r = Math::clamp(p_r8, 0, 255) / 255.0f; }
	void set_g8(int32_t p_g8) { g = Math::clamp(p_g8, 0, 255) / 255.0f; }
	void set_b8(int32_t p_b8) { b = Math::clamp(p_b8, 0, 255) / 255.0f; }
	void set_a8(int32_t p_a8) { a = Math::clamp(p_a8, 0, 255) / 255.0f; }

	// HSV, each component 0..1.
	float get_h() const;
	float get_s() const;
	float get_v() const;
	void set_hsv(float p_h, float p_s, float p_v, float p_alpha = 1.0f);
	void set_h(float p_h) { set_hsv(p_h, get_s(), get_v(), a); }
	void set_s(float p_s) { set_hsv(get_h(), p_s, get_v(), a); }
	void set_v(float p_v) { set_hsv(get_h(), get_s(), p_v, a); }
	static Color from_hsv(float p_h, float p_s, float p_v, float p_alpha = 1.0f);

	// OK HSL: hue in turns, saturation and lightness 0..1. The getters clamp
	// to 0..1 and read NaN as 0; the setters clamp all four channels.
	float get_ok_hsl_h() const;
	float get_ok_hsl_s() const;
	float get_ok_hsl_l() const;
	void set_ok_hsl(float p_h, float p_s, float p_l, float p_alpha = 1.0f);
	void set_ok_hsl_h(float p_h) { set_ok_hsl(p_h, get_ok_hsl_s(), get_ok_hsl_l(), a); }
	void set_ok_hsl_s(float p_s) { set_ok_hsl(get_ok_hsl_h(), p_s, get_ok_hsl_l(), a); }
	void set_ok_hsl_l(float p_l) { set_ok_hsl(get_ok_hsl_h(), get_ok_hsl_s(), p_l, a); }
	static Color from_ok_hsl(float p_h, float p_s, float p_l, float p_alpha = 1.0f);
	// Unclamped (h, s, l) of this colour in x, y, z.
	void to_ok_hsl(float &r_h, float &r_s, float &r_l) const;

	Color clamp(const Color &p_min = Color(0, 0, 0, 0), const Color &p_max = Color(1, 1, 1, 1)) const;
	Color inverted() const { return Color(1.0f - r, 1.0f - g, 1.0f - b, a); }
	Color lerp(const Color &p_to, float p_weight) const {
		return Color(Math::lerp(r, p_to.r, p_weight), Math::lerp(g, p_to.g, p_weight), Math::lerp(b, p_to.b, p_weight), Math::lerp(a, p_to.a, p_weight));
	}
	Color lightened(float p_amount) const {
		return Color(r + (1.0f - r) * p_amount, g + (1.0f - g) * p_amount, b + (1.0f - b) * p_amount, a);
	}
	Color darkened(float p_amount) const { return Color(r * (1.0f - p_amount), g * (1.0f - p_amount), b * (1.0f - p_amount), a); }
	// p_over composited on this colour.
	Color blend(const Color &p_over) const;
	float get_luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
	Color srgb_to_linear() const;
	Color linear_to_srgb() const;

	bool is_equal_approx(const Color &p_color) const;
	// Exact equality in which NaN is the same as NaN.
	bool is_identical(const Color &p_color) const;

	// HTML codes: 3, 4, 6 or 8 hex digits after an optional '#', alpha last.
	String to_html(bool p_alpha = true) const;
	static Color html(const String &p_rgba);
	static bool html_is_valid(const String &p_color);
	// Named colours: spaces, '-', '_', '\'' and '.' are ignored, case too.
	static int named_color_index(const String &p_name);
	static Color named(const String &p_name);
	static Color from_string(const String &p_string, const Color &p_default);
	static int get_named_color_count();
	static const char *get_named_color_name(int p_idx);
	static Color get_named_color(int p_idx);

	_FORCE_INLINE_ Color operator+(const Color &p_color) const { return Color(r + p_color.r, g + p_color.g, b + p_color.b, a + p_color.a); }
	_FORCE_INLINE_ Color operator-(const Color &p_color) const { return Color(r - p_color.r, g - p_color.g, b - p_color.b, a - p_color.a); }
	_FORCE_INLINE_ Color operator*(const Color &p_color) const { return Color(r * p_color.r, g * p_color.g, b * p_color.b, a * p_color.a); }
	_FORCE_INLINE_ Color operator/(const Color &p_color) const { return Color(r / p_color.r, g / p_color.g, b / p_color.b, a / p_color.a); }
	_FORCE_INLINE_ Color operator*(float p_s) const { return Color(r * p_s, g * p_s, b * p_s, a * p_s); }
	_FORCE_INLINE_ Color operator/(float p_s) const { return Color(r / p_s, g / p_s, b / p_s, a / p_s); }
	_FORCE_INLINE_ bool operator==(const Color &p_color) const { return r == p_color.r && g == p_color.g && b == p_color.b && a == p_color.a; }
	_FORCE_INLINE_ bool operator!=(const Color &p_color) const { return !(*this == p_color); }

	constexpr Color() :
			components{ 0, 0, 0, 1 } {}
	constexpr Color(float p_r, float p_g, float p_b, float p_a = 1.0f) :
			components{ p_r, p_g, p_b, p_a } {}
	constexpr Color(const Color &p_c, float p_a) :
			components{ p_c.r, p_c.g, p_c.b, p_a } {}
};

_FORCE_INLINE_ Color operator*(float p_s, const Color &p_color) { return p_color * p_s; }

static_assert(sizeof(Color) == 16);

#include "core/math/color.h"

#include "core/math/color_okhsl.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"

namespace ColorPacking {

// Channel times the scale, rounded half away from zero, as a 32-bit integer
// whose low bits the caller keeps. Nothing is clamped, so a channel outside
// 0..1 wraps within its field (2.0 packs as 254 in 8 bits); a NaN channel, or
// one scaled beyond the 32-bit range, packs as 0.
_FORCE_INLINE_ uint64_t channel(float p_value, float p_scale, uint32_t p_mask) {
	const float scaled = Math::round(p_value * p_scale);
	if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) {
		return 0;
	}
	return (uint64_t)((uint32_t)(int32_t)scaled & p_mask);
}

_FORCE_INLINE_ uint32_t pack8(float p_a, float p_b, float p_c, float p_d) {
	return (uint32_t)((channel(p_a, 255.0f, 0xFF) << 24) | (channel(p_b, 255.0f, 0xFF) << 16) | (channel(p_c, 255.0f, 0xFF) << 8) | channel(p_d, 255.0f, 0xFF));
}

_FORCE_INLINE_ uint64_t pack16(float p_a, float p_b, float p_c, float p_d) {
	return (channel(p_a, 65535.0f, 0xFFFF) << 48) | (channel(p_b, 65535.0f, 0xFFFF) << 32) | (channel(p_c, 65535.0f, 0xFFFF) << 16) | channel(p_d, 65535.0f, 0xFFFF);
}

} // namespace ColorPacking

uint32_t Color::to_rgba32() const {
	return ColorPacking::pack8(r, g, b, a);
}

uint32_t Color::to_argb32() const {
	return ColorPacking::pack8(a, r, g, b);
}

uint32_t Color::to_abgr32() const {
	return ColorPacking::pack8(a, b, g, r);
}

uint64_t Color::to_rgba64() const {
	return ColorPacking::pack16(r, g, b, a);
}

uint64_t Color::to_argb64() const {
	return ColorPacking::pack16(a, r, g, b);
}

uint64_t Color::to_abgr64() const {
	return ColorPacking::pack16(a, b, g, r);
}

Color Color::hex(uint32_t p_hex) {
	float a = (p_hex & 0xFF) / 255.0f;
	p_hex >>= 8;
	float b = (p_hex & 0xFF) / 255.0f;
	p_hex >>= 8;
	float g = (p_hex & 0xFF) / 255.0f;
	p_hex >>= 8;
	float r = (p_hex & 0xFF) / 255.0f;
	return Color(r, g, b, a);
}

Color Color::hex64(uint64_t p_hex) {
	float a = (p_hex & 0xFFFF) / 65535.0f;
	p_hex >>= 16;
	float b = (p_hex & 0xFFFF) / 65535.0f;
	p_hex >>= 16;
	float g = (p_hex & 0xFFFF) / 65535.0f;
	p_hex >>= 16;
	float r = (p_hex & 0xFFFF) / 65535.0f;
	return Color(r, g, b, a);
}

Color Color::from_rgba8(int64_t p_r8, int64_t p_g8, int64_t p_b8, int64_t p_a8) {
	return Color((float)p_r8 / 255.0f, (float)p_g8 / 255.0f, (float)p_b8 / 255.0f, (float)p_a8 / 255.0f);
}

Color Color::from_rgbe9995(uint32_t p_rgbe) {
	// Nine-bit mantissas for red, green and blue, a shared five-bit exponent.
	float rd = (float)(p_rgbe & 0x1FF);
	float gd = (float)((p_rgbe >> 9) & 0x1FF);
	float bd = (float)((p_rgbe >> 18) & 0x1FF);
	float ed = (float)(p_rgbe >> 27);
	float m = Math::pow(2.0f, ed - 15.0f - 9.0f);
	return Color(rd * m, gd * m, bd * m, 1.0f);
}

float Color::get_h() const {
	float min = Math::min(r, Math::min(g, b));
	float max = Math::max(r, Math::max(g, b));
	float delta = max - min;
	if (delta == 0.0f) {
		return 0.0f;
	}
	float h;
	if (r == max) {
		h = (g - b) / delta; // Between yellow and magenta.
	} else if (g == max) {
		h = 2 + (b - r) / delta; // Between cyan and yellow.
	} else {
		h = 4 + (r - g) / delta; // Between magenta and cyan.
	}
	h /= 6.0f;
	if (h < 0.0f) {
		h += 1.0f;
	}
	return h;
}

float Color::get_s() const {
	float min = Math::min(r, Math::min(g, b));
	float max = Math::max(r, Math::max(g, b));
	float delta = max - min;
	return (max != 0.0f) ? (delta / max) : 0.0f;
}

float Color::get_v() const {
	return Math::max(r, Math::max(g, b));
}

void Color::set_hsv(float p_h, float p_s, float p_v, float p_alpha) {
	a = p_alpha;
	if (p_s == 0.0f) {
		r = g = b = p_v; // Achromatic.
		return;
	}
	p_h *= 6.0f;
	p_h = Math::fmod(p_h, 6.0f);
	int i = (int)Math::floor(p_h);
	float f = p_h - i;
	float p = p_v * (1.0f - p_s);
	float q = p_v * (1.0f - p_s * f);
	float t = p_v * (1.0f - p_s * (1.0f - f));
	switch (i) {
		case 0: // Red is the dominant colour.
			r = p_v;
			g = t;
			b = p;
			break;
		case 1: // Green.
			r = q;
			g = p_v;
			b = p;
			break;
		case 2:
			r = p;
			g = p_v;
			b = t;
			break;
		case 3: // Blue.
			r = p;
			g = q;
			b = p_v;
			break;
		case 4:
			r = t;
			g = p;
			b = p_v;
			break;
		default: // Sector 5 and negative hues: red again.
			r = p_v;
			g = p;
			b = q;
			break;
	}
}

Color Color::from_hsv(float p_h, float p_s, float p_v, float p_alpha) {
	Color c;
	c.set_hsv(p_h, p_s, p_v, p_alpha);
	return c;
}

void Color::to_ok_hsl(float &r_h, float &r_s, float &r_l) const {
	OkColor::HSL hsl = OkColor::srgb_to_okhsl({ r, g, b });
	r_h = hsl.h;
	r_s = hsl.s;
	r_l = hsl.l;
}

namespace ColorOkHsl {

float clamp_component(float p_value) {
	return Math::is_nan(p_value) ? 0.0f : Math::clamp(p_value, 0.0f, 1.0f);
}

} // namespace ColorOkHsl

float Color::get_ok_hsl_h() const {
	float h, s, l;
	to_ok_hsl(h, s, l);
	return ColorOkHsl::clamp_component(h);
}

float Color::get_ok_hsl_s() const {
	float h, s, l;
	to_ok_hsl(h, s, l);
	return ColorOkHsl::clamp_component(s);
}

float Color::get_ok_hsl_l() const {
	float h, s, l;
	to_ok_hsl(h, s, l);
	return ColorOkHsl::clamp_component(l);
}

void Color::set_ok_hsl(float p_h, float p_s, float p_l, float p_alpha) {
	OkColor::RGB rgb = OkColor::okhsl_to_srgb({ p_h, p_s, p_l });
	*this = Color(rgb.r, rgb.g, rgb.b, p_alpha).clamp();
}

Color Color::from_ok_hsl(float p_h, float p_s, float p_l, float p_alpha) {
	Color c;
	c.set_ok_hsl(p_h, p_s, p_l, p_alpha);
	return c;
}

Color Color::clamp(const Color &p_min, const Color &p_max) const {
	return Color(
			Math::clamp(r, p_min.r, p_max.r),
			Math::clamp(g, p_min.g, p_max.g),
			Math::clamp(b, p_min.b, p_max.b),
			Math::clamp(a, p_min.a, p_max.a));
}

Color Color::blend(const Color &p_over) const {
	const float over_alpha = p_over.a;
	const float under_alpha = a;
	Color res;
	res.a = under_alpha * (1.0f - over_alpha) + over_alpha;
	if (res.a == 0) {
		return Color(0, 0, 0, 0);
	}
	res.r = (p_over.r * over_alpha + r * under_alpha * (1.0f - over_alpha)) / res.a;
	res.g = (p_over.g * over_alpha + g * under_alpha * (1.0f - over_alpha)) / res.a;
	res.b = (p_over.b * over_alpha + b * under_alpha * (1.0f - over_alpha)) / res.a;
	return res;
}

namespace ColorTransfer {

float to_linear(float p_x) {
	return p_x < 0.04045f ? p_x * (1.0f / 12.92f) : Math::pow((float)(((double)p_x + 0.055) * (1.0 / 1.055)), 2.4f);
}

float to_srgb(float p_x) {
	return p_x < 0.0031308f ? 12.92f * p_x : (float)(1.055 * (double)Math::pow(p_x, 1.0f / 2.4f) - 0.055);
}

} // namespace ColorTransfer

Color Color::srgb_to_linear() const {
	return Color(ColorTransfer::to_linear(r), ColorTransfer::to_linear(g), ColorTransfer::to_linear(b), a);
}

Color Color::linear_to_srgb() const {
	return Color(ColorTransfer::to_srgb(r), ColorTransfer::to_srgb(g), ColorTransfer::to_srgb(b), a);
}

bool Color::is_equal_approx(const Color &p_color) const {
	return Math::is_equal_approx(r, p_color.r) && Math::is_equal_approx(g, p_color.g) && Math::is_equal_approx(b, p_color.b) && Math::is_equal_approx(a, p_color.a);
}

bool Color::is_identical(const Color &p_color) const {
	return Math::is_same(r, p_color.r) && Math::is_same(g, p_color.g) && Math::is_same(b, p_color.b) && Math::is_same(a, p_color.a);
}

// HTML codes ------------------------------------------------------------------

namespace ColorHtml {

// 0..15 for a hex digit, -1 otherwise.
int hex_digit(char32_t p_c) {
	if (p_c >= '0' && p_c <= '9') {
		return (int)(p_c - '0');
	} else if (p_c >= 'a' && p_c <= 'f') {
		return (int)(p_c - 'a') + 10;
	} else if (p_c >= 'A' && p_c <= 'F') {
		return (int)(p_c - 'A') + 10;
	}
	return -1;
}

// One-digit channel at p_ofs: 0..15, or -1 when not a digit.
int parse_col4(const char32_t *p_str, int p_ofs) {
	return hex_digit(p_str[p_ofs]);
}

// Two-digit channel at 2 * p_ofs: 0..255, or -1 when either is not a digit.
int parse_col8(const char32_t *p_str, int p_ofs) {
	int high = hex_digit(p_str[p_ofs * 2]);
	int low = hex_digit(p_str[p_ofs * 2 + 1]);
	if (high < 0 || low < 0) {
		return -1;
	}
	return high * 16 + low;
}

void append_channel(String &r_str, float p_channel) {
	static const char digits[] = "0123456789abcdef";
	int v = (int)Math::clamp(Math::round(p_channel * 255.0f), 0.0f, 255.0f);
	r_str += (char32_t)digits[v >> 4];
	r_str += (char32_t)digits[v & 0xF];
}

} // namespace ColorHtml

String Color::to_html(bool p_alpha) const {
	String txt;
	ColorHtml::append_channel(txt, r);
	ColorHtml::append_channel(txt, g);
	ColorHtml::append_channel(txt, b);
	if (p_alpha) {
		ColorHtml::append_channel(txt, a);
	}
	return txt;
}

Color Color::html(const String &p_rgba) {
	if (p_rgba.length() == 0) {
		return Color();
	}
	const char32_t *color = p_rgba.get_data();
	int length = p_rgba.length();
	if (color[0] == '#') {
		color++;
		length--;
	}

	bool alpha;
	if (length == 8 || length == 4) {
		alpha = true;
	} else if (length == 6 || length == 3) {
		alpha = false;
	} else {
		ERR_FAIL_V_MSG(Color(), "Invalid color code: " + p_rgba + ".");
	}

	// Shorthand codes use one hex digit per channel.
	const bool is_shorthand = length < 5;
	float r, g, b, a = 1.0f;
	if (is_shorthand) {
		r = ColorHtml::parse_col4(color, 0) / 15.0f;
		g = ColorHtml::parse_col4(color, 1) / 15.0f;
		b = ColorHtml::parse_col4(color, 2) / 15.0f;
		if (alpha) {
			a = ColorHtml::parse_col4(color, 3) / 15.0f;
		}
	} else {
		r = ColorHtml::parse_col8(color, 0) / 255.0f;
		g = ColorHtml::parse_col8(color, 1) / 255.0f;
		b = ColorHtml::parse_col8(color, 2) / 255.0f;
		if (alpha) {
			a = ColorHtml::parse_col8(color, 3) / 255.0f;
		}
	}
	ERR_FAIL_COND_V_MSG(r < 0.0f, Color(), "Invalid color code: " + p_rgba + ".");
	ERR_FAIL_COND_V_MSG(g < 0.0f, Color(), "Invalid color code: " + p_rgba + ".");
	ERR_FAIL_COND_V_MSG(b < 0.0f, Color(), "Invalid color code: " + p_rgba + ".");
	ERR_FAIL_COND_V_MSG(a < 0.0f, Color(), "Invalid color code: " + p_rgba + ".");
	return Color(r, g, b, a);
}

bool Color::html_is_valid(const String &p_color) {
	if (p_color.length() == 0) {
		return false;
	}
	const char32_t *color = p_color.get_data();
	int length = p_color.length();
	if (color[0] == '#') {
		color++;
		length--;
	}
	if (length != 3 && length != 4 && length != 6 && length != 8) {
		return false;
	}
	for (int i = 0; i < length; i++) {
		if (ColorHtml::hex_digit(color[i]) < 0) {
			return false;
		}
	}
	return true;
}

Color Color::named(const String &p_name) {
	int idx = named_color_index(p_name);
	if (idx == -1) {
		ERR_FAIL_V_MSG(Color(), "Invalid color name: " + p_name + ".");
	}
	return get_named_color(idx);
}

Color Color::from_string(const String &p_string, const Color &p_default) {
	if (html_is_valid(p_string)) {
		return html(p_string);
	}
	int idx = named_color_index(p_string);
	return idx == -1 ? p_default : get_named_color(idx);
}

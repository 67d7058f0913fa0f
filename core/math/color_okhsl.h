#pragma once

// The Okhsl colour space on top of Oklab (Bjorn Ottosson's published
// definitions): conversions between gamma-encoded sRGB and (hue in turns,
// saturation, lightness). Used by Color.

namespace OkColor {

struct RGB {
	float r, g, b;
};

struct HSL {
	float h, s, l;
};

// Lightness exactly 1 gives white and 0 black, whatever the hue.
RGB okhsl_to_srgb(const HSL &p_hsl);
// Black gives (0, 0, 0); a grey (zero chroma) gets hue 0 and saturation 0.
HSL srgb_to_okhsl(const RGB &p_rgb);

} // namespace OkColor

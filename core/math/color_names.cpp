#include "core/math/color.h"

#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"

// The named-colour table, in index order. Values are 8-bit sRGB; they are the
// CSS colours under these names except GRAY, GREEN, MAROON and PURPLE, which
// carry the X11 values (the CSS ones are the WEB_ names).
namespace ColorNames {

struct NamedColor {
	const char *name;
	uint32_t rgb;
};

const NamedColor named_colors[] = {
	{ "ALICE_BLUE", 0xF0F8FF },
	{ "ANTIQUE_WHITE", 0xFAEBD7 },
	{ "AQUA", 0x00FFFF },
	{ "AQUAMARINE", 0x7FFFD4 },
	{ "AZURE", 0xF0FFFF },
	{ "BEIGE", 0xF5F5DC },
	{ "BISQUE", 0xFFE4C4 },
	{ "BLACK", 0x000000 },
	{ "BLANCHED_ALMOND", 0xFFEBCD },
	{ "BLUE", 0x0000FF },
	{ "BLUE_VIOLET", 0x8A2BE2 },
	{ "BROWN", 0xA52A2A },
	{ "BURLYWOOD", 0xDEB887 },
	{ "CADET_BLUE", 0x5F9EA0 },
	{ "CHARTREUSE", 0x7FFF00 },
	{ "CHOCOLATE", 0xD2691E },
	{ "CORAL", 0xFF7F50 },
	{ "CORNFLOWER_BLUE", 0x6495ED },
	{ "CORNSILK", 0xFFF8DC },
	{ "CRIMSON", 0xDC143C },
	{ "CYAN", 0x00FFFF },
	{ "DARK_BLUE", 0x00008B },
	{ "DARK_CYAN", 0x008B8B },
	{ "DARK_GOLDENROD", 0xB8860B },
	{ "DARK_GRAY", 0xA9A9A9 },
	{ "DARK_GREEN", 0x006400 },
	{ "DARK_KHAKI", 0xBDB76B },
	{ "DARK_MAGENTA", 0x8B008B },
	{ "DARK_OLIVE_GREEN", 0x556B2F },
	{ "DARK_ORANGE", 0xFF8C00 },
	{ "DARK_ORCHID", 0x9932CC },
	{ "DARK_RED", 0x8B0000 },
	{ "DARK_SALMON", 0xE9967A },
	{ "DARK_SEA_GREEN", 0x8FBC8F },
	{ "DARK_SLATE_BLUE", 0x483D8B },
	{ "DARK_SLATE_GRAY", 0x2F4F4F },
	{ "DARK_TURQUOISE", 0x00CED1 },
	{ "DARK_VIOLET", 0x9400D3 },
	{ "DEEP_PINK", 0xFF1493 },
	{ "DEEP_SKY_BLUE", 0x00BFFF },
	{ "DIM_GRAY", 0x696969 },
	{ "DODGER_BLUE", 0x1E90FF },
	{ "FIREBRICK", 0xB22222 },
	{ "FLORAL_WHITE", 0xFFFAF0 },
	{ "FOREST_GREEN", 0x228B22 },
	{ "FUCHSIA", 0xFF00FF },
	{ "GAINSBORO", 0xDCDCDC },
	{ "GHOST_WHITE", 0xF8F8FF },
	{ "GOLD", 0xFFD700 },
	{ "GOLDENROD", 0xDAA520 },
	{ "GRAY", 0xBEBEBE },
	{ "GREEN", 0x00FF00 },
	{ "GREEN_YELLOW", 0xADFF2F },
	{ "HONEYDEW", 0xF0FFF0 },
	{ "HOT_PINK", 0xFF69B4 },
	{ "INDIAN_RED", 0xCD5C5C },
	{ "INDIGO", 0x4B0082 },
	{ "IVORY", 0xFFFFF0 },
	{ "KHAKI", 0xF0E68C },
	{ "LAVENDER", 0xE6E6FA },
	{ "LAVENDER_BLUSH", 0xFFF0F5 },
	{ "LAWN_GREEN", 0x7CFC00 },
	{ "LEMON_CHIFFON", 0xFFFACD },
	{ "LIGHT_BLUE", 0xADD8E6 },
	{ "LIGHT_CORAL", 0xF08080 },
	{ "LIGHT_CYAN", 0xE0FFFF },
	{ "LIGHT_GOLDENROD", 0xFAFAD2 },
	{ "LIGHT_GRAY", 0xD3D3D3 },
	{ "LIGHT_GREEN", 0x90EE90 },
	{ "LIGHT_PINK", 0xFFB6C1 },
	{ "LIGHT_SALMON", 0xFFA07A },
	{ "LIGHT_SEA_GREEN", 0x20B2AA },
	{ "LIGHT_SKY_BLUE", 0x87CEFA },
	{ "LIGHT_SLATE_GRAY", 0x778899 },
	{ "LIGHT_STEEL_BLUE", 0xB0C4DE },
	{ "LIGHT_YELLOW", 0xFFFFE0 },
	{ "LIME", 0x00FF00 },
	{ "LIME_GREEN", 0x32CD32 },
	{ "LINEN", 0xFAF0E6 },
	{ "MAGENTA", 0xFF00FF },
	{ "MAROON", 0xB03060 },
	{ "MEDIUM_AQUAMARINE", 0x66CDAA },
	{ "MEDIUM_BLUE", 0x0000CD },
	{ "MEDIUM_ORCHID", 0xBA55D3 },
	{ "MEDIUM_PURPLE", 0x9370DB },
	{ "MEDIUM_SEA_GREEN", 0x3CB371 },
	{ "MEDIUM_SLATE_BLUE", 0x7B68EE },
	{ "MEDIUM_SPRING_GREEN", 0x00FA9A },
	{ "MEDIUM_TURQUOISE", 0x48D1CC },
	{ "MEDIUM_VIOLET_RED", 0xC71585 },
	{ "MIDNIGHT_BLUE", 0x191970 },
	{ "MINT_CREAM", 0xF5FFFA },
	{ "MISTY_ROSE", 0xFFE4E1 },
	{ "MOCCASIN", 0xFFE4B5 },
	{ "NAVAJO_WHITE", 0xFFDEAD },
	{ "NAVY_BLUE", 0x000080 },
	{ "OLD_LACE", 0xFDF5E6 },
	{ "OLIVE", 0x808000 },
	{ "OLIVE_DRAB", 0x6B8E23 },
	{ "ORANGE", 0xFFA500 },
	{ "ORANGE_RED", 0xFF4500 },
	{ "ORCHID", 0xDA70D6 },
	{ "PALE_GOLDENROD", 0xEEE8AA },
	{ "PALE_GREEN", 0x98FB98 },
	{ "PALE_TURQUOISE", 0xAFEEEE },
	{ "PALE_VIOLET_RED", 0xDB7093 },
	{ "PAPAYA_WHIP", 0xFFEFD5 },
	{ "PEACH_PUFF", 0xFFDAB9 },
	{ "PERU", 0xCD853F },
	{ "PINK", 0xFFC0CB },
	{ "PLUM", 0xDDA0DD },
	{ "POWDER_BLUE", 0xB0E0E6 },
	{ "PURPLE", 0xA020F0 },
	{ "REBECCA_PURPLE", 0x663399 },
	{ "RED", 0xFF0000 },
	{ "ROSY_BROWN", 0xBC8F8F },
	{ "ROYAL_BLUE", 0x4169E1 },
	{ "SADDLE_BROWN", 0x8B4513 },
	{ "SALMON", 0xFA8072 },
	{ "SANDY_BROWN", 0xF4A460 },
	{ "SEA_GREEN", 0x2E8B57 },
	{ "SEASHELL", 0xFFF5EE },
	{ "SIENNA", 0xA0522D },
	{ "SILVER", 0xC0C0C0 },
	{ "SKY_BLUE", 0x87CEEB },
	{ "SLATE_BLUE", 0x6A5ACD },
	{ "SLATE_GRAY", 0x708090 },
	{ "SNOW", 0xFFFAFA },
	{ "SPRING_GREEN", 0x00FF7F },
	{ "STEEL_BLUE", 0x4682B4 },
	{ "TAN", 0xD2B48C },
	{ "TEAL", 0x008080 },
	{ "THISTLE", 0xD8BFD8 },
	{ "TOMATO", 0xFF6347 },
	{ "TRANSPARENT", 0xFFFFFF }, // Alpha 0, see get_named_color.
	{ "TURQUOISE", 0x40E0D0 },
	{ "VIOLET", 0xEE82EE },
	{ "WEB_GRAY", 0x808080 },
	{ "WEB_GREEN", 0x008000 },
	{ "WEB_MAROON", 0x800000 },
	{ "WEB_PURPLE", 0x800080 },
	{ "WHEAT", 0xF5DEB3 },
	{ "WHITE", 0xFFFFFF },
	{ "WHITE_SMOKE", 0xF5F5F5 },
	{ "YELLOW", 0xFFFF00 },
	{ "YELLOW_GREEN", 0x9ACD32 },
};

const int named_color_count = (int)KV_ARRAY_SIZE(named_colors);
const int transparent_index = 134;
static_assert(KV_ARRAY_SIZE(named_colors) == 146);

// The table names without '_', built once (a thread-safe static) and kept for
// the life of the process.
const HashMap<String, int> &name_index() {
	static const HashMap<String, int> index = []() {
		HashMap<String, int> map;
		for (int i = 0; i < named_color_count; i++) {
			String key;
			for (const char *c = named_colors[i].name; *c; c++) {
				if (*c != '_') {
					key += (char32_t)*c;
				}
			}
			map.insert(key, i);
		}
		return map;
	}();
	return index;
}

} // namespace ColorNames

int Color::get_named_color_count() {
	return ColorNames::named_color_count;
}

const char *Color::get_named_color_name(int p_idx) {
	ERR_FAIL_INDEX_V(p_idx, ColorNames::named_color_count, "");
	return ColorNames::named_colors[p_idx].name;
}

Color Color::get_named_color(int p_idx) {
	ERR_FAIL_INDEX_V(p_idx, ColorNames::named_color_count, Color());
	const uint32_t rgb = ColorNames::named_colors[p_idx].rgb;
	return Color(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
			p_idx == ColorNames::transparent_index ? 0.0f : 1.0f);
}

int Color::named_color_index(const String &p_name) {
	// Ignore spaces, '-', '_', '\'' and '.', then compare upper-cased.
	String stripped;
	for (char32_t c : p_name) {
		if (c != ' ' && c != '-' && c != '_' && c != '\'' && c != '.') {
			stripped += c;
		}
	}
	const int *idx = ColorNames::name_index().getptr(stripped.to_upper());
	return idx ? *idx : -1;
}

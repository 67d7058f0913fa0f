// The printing utility functions, and the rich-text printer that turns markup
// tags into terminal escape sequences.
#include "core/math/color.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/variant/variant_utility_bind.h"

// The text forms of the arguments with a separator between neighbours.
String variant_utility_join(const Variant **p_args, int p_argcount, const char *p_separator) {
	String text;
	for (int i = 0; i < p_argcount; i++) {
		if (i > 0 && p_separator) {
			text += p_separator;
		}
		text += p_args[i]->stringify();
	}
	return text;
}

namespace variant_utility_print {

struct RichTextTag {
	const char *tag;
	const char *replacement;
};

// The tags matched exactly, with what they append; url and /url are handled
// apart because of the hyperlink flag.
const RichTextTag fixed_tags[] = {
	{ "b", "\x1b[1m" },
	{ "/b", "\x1b[22m" },
	{ "i", "\x1b[3m" },
	{ "/i", "\x1b[23m" },
	{ "u", "\x1b[4m" },
	{ "/u", "\x1b[24m" },
	{ "s", "\x1b[9m" },
	{ "/s", "\x1b[29m" },
	{ "indent", "    " },
	{ "/indent", "" },
	{ "code", "\x1b[2m" },
	{ "/code", "\x1b[22m" },
	{ "center", "\n\t\t\t" },
	{ "/center", "" },
	{ "right", "\n\t\t\t\t\t\t" },
	{ "/right", "" },
	{ "/color", "\x1b[39m" },
	{ "/bgcolor", "\x1b[49m" },
	{ "/fgcolor", "\x1b[39;49m" },
};

// The listed colours: the foreground, background, and both, after ESC "[".
struct RichTextColor {
	const char *name;
	const char *foreground;
	const char *background;
	const char *both;
};

const RichTextColor colors[] = {
	{ "black", "30m", "40m", "30;40m" },
	{ "red", "91m", "101m", "91;101m" },
	{ "green", "92m", "102m", "92;102m" },
	{ "lime", "92m", "102m", "92;102m" },
	{ "yellow", "93m", "103m", "93;103m" },
	{ "blue", "94m", "104m", "94;104m" },
	{ "magenta", "95m", "105m", "95;105m" },
	{ "pink", "38;5;218m", "48;5;218m", "38;5;218;48;5;218m" },
	{ "purple", "38;5;98m", "48;5;98m", "38;5;98;48;5;98m" },
	{ "cyan", "96m", "106m", "96;106m" },
	{ "white", "97m", "107m", "97;107m" },
	{ "orange", "38;5;208m", "48;5;208m", "38;5;208;48;5;208m" },
	{ "gray", "90m", "100m", "90;100m" },
};

enum ColorLayer {
	LAYER_FOREGROUND,
	LAYER_BACKGROUND,
	LAYER_BOTH,
};

// The escape sequence of a colour name: a listed colour, else 24-bit colour
// from an HTML code or a named colour (opaque black for anything else).
String color_sequence(const String &p_name, ColorLayer p_layer) {
	for (const RichTextColor &color : colors) {
		if (p_name == color.name) {
			const char *code = p_layer == LAYER_FOREGROUND ? color.foreground : (p_layer == LAYER_BACKGROUND ? color.background : color.both);
			return String("\x1b[") + code;
		}
	}
	const Color color = Color::from_string(p_name, Color(0, 0, 0, 1));
	const float r = color.r * 255.0f;
	const float g = color.g * 255.0f;
	const float b = color.b * 255.0f;
	switch (p_layer) {
		case LAYER_FOREGROUND:
			return vformat("\x1b[38;2;%d;%d;%dm", r, g, b);
		case LAYER_BACKGROUND:
			return vformat("\x1b[48;2;%d;%d;%dm", r, g, b);
		default:
			return vformat("\x1b[38;2;%d;%d;%d;48;2;%d;%d;%dm", r, g, b, r, g, b);
	}
}

// Appends the replacement of a tag; false for an unknown tag.
bool append_tag(const String &p_tag, String &r_output, bool &r_in_url) {
	for (const RichTextTag &entry : fixed_tags) {
		if (p_tag == entry.tag) {
			r_output += entry.replacement;
			return true;
		}
	}
	if (p_tag.begins_with("url=")) {
		r_output += vformat("\x1b]8;;%s\x1b\\", p_tag.substr(4));
		r_in_url = true;
		return true;
	}
	if (p_tag == "url") {
		return true;
	}
	if (p_tag == "/url") {
		if (r_in_url) {
			r_output += "\x1b]8;;\x1b\\";
		}
		r_in_url = false;
		return true;
	}
	if (p_tag.begins_with("color=")) {
		r_output += color_sequence(p_tag.substr(6), LAYER_FOREGROUND);
		return true;
	}
	if (p_tag.begins_with("bgcolor=")) {
		r_output += color_sequence(p_tag.substr(8), LAYER_BACKGROUND);
		return true;
	}
	if (p_tag.begins_with("fgcolor=")) {
		r_output += color_sequence(p_tag.substr(8), LAYER_BOTH);
		return true;
	}
	return false;
}

} // namespace variant_utility_print

String rich_text_to_ansi(const String &p_string) {
	String output;
	const int length = p_string.length();
	bool in_url = false;
	int pos = 0;
	while (pos <= length) {
		int open = p_string.find_char('[', pos);
		if (open < 0) {
			open = length;
		}
		const String plain = open > pos ? p_string.substr(pos, open - pos) : String();
		if (open == length) {
			output += plain;
			break;
		}
		const int close = p_string.find_char(']', open + 1);
		if (close < 0) {
			output += plain;
			output += p_string.substr(open);
			break;
		}
		output += plain;
		pos = close + 1;
		if (!variant_utility_print::append_tag(p_string.substr(open + 1, close - open - 1), output, in_url)) {
			// Not a tag: the "[" is text, and what follows is scanned again.
			output += "[";
			pos = open + 1;
		}
	}
	// Tags are not balanced, so every attribute is reset at the end; an open
	// hyperlink stays open.
	output += "\x1b[0m";
	return output;
}

void print_rich_line(const String &p_string) {
	if (!print_line_enabled) {
		return;
	}
	print_rich_text_line(rich_text_to_ansi(p_string));
}

struct VariantUtilityPrint {
	using CallError = Callable::CallError;

	static void print(const Variant **p_args, int p_argcount, CallError &) {
		print_line_string(variant_utility_join(p_args, p_argcount, nullptr));
	}
	static void print_rich(const Variant **p_args, int p_argcount, CallError &) {
		print_rich_line(variant_utility_join(p_args, p_argcount, nullptr));
	}
	static void printerr(const Variant **p_args, int p_argcount, CallError &) {
		print_error_line(variant_utility_join(p_args, p_argcount, nullptr));
	}
	static void printt(const Variant **p_args, int p_argcount, CallError &) {
		print_line_string(variant_utility_join(p_args, p_argcount, "\t"));
	}
	static void prints(const Variant **p_args, int p_argcount, CallError &) {
		print_line_string(variant_utility_join(p_args, p_argcount, " "));
	}
	static void printraw(const Variant **p_args, int p_argcount, CallError &) {
		print_raw(variant_utility_join(p_args, p_argcount, nullptr));
	}
	// The arguments are not even turned into text unless verbose.
	static void print_verbose(const Variant **p_args, int p_argcount, CallError &) {
		const OS *os = OS::get_singleton();
		if (os && os->is_stdout_verbose()) {
			print_line_string(variant_utility_join(p_args, p_argcount, nullptr));
		}
	}
	static void push_error(const Variant **p_args, int p_argcount, CallError &r_error) {
		if (p_argcount < 1) {
			r_error.error = CallError::CALL_ERROR_TOO_FEW_ARGS;
			r_error.expected = 1;
			return;
		}
		print_error_string(__FUNCTION__, UTILITY_FUNCTION_SOURCE, __LINE__, variant_utility_join(p_args, p_argcount, nullptr), false, ERROR_TYPE_ERROR);
	}
	static void push_warning(const Variant **p_args, int p_argcount, CallError &r_error) {
		if (p_argcount < 1) {
			r_error.error = CallError::CALL_ERROR_TOO_FEW_ARGS;
			r_error.expected = 1;
			return;
		}
		print_error_string(__FUNCTION__, UTILITY_FUNCTION_SOURCE, __LINE__, variant_utility_join(p_args, p_argcount, nullptr), false, ERROR_TYPE_WARNING);
	}
};

#define KX_PRINT(m_number, m_func) KX_UTILITY_VARARG(r_stage, m_number, VariantUtilityPrint, m_func, UTILITY_CATEGORY_GENERAL, 1)

void variant_utility_bind_print(UtilityFunctionStage &r_stage) {
	KX_PRINT(93, print);
	KX_PRINT(94, print_rich);
	KX_PRINT(95, printerr);
	KX_PRINT(96, printt);
	KX_PRINT(97, prints);
	KX_PRINT(98, printraw);
	KX_PRINT(99, print_verbose);
	KX_PRINT(100, push_error);
	KX_PRINT(101, push_warning);
}

#undef KX_PRINT

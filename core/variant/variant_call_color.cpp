#include "core/math/color.h"
#include "core/string/ustring.h"
#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of Color, in the order scripts list them: seventeen const
// methods on a colour, then nine static ones called on the type.

void register_builtin_methods_color() {
	bind_builtin_method<&Color::to_argb32>("to_argb32");
	bind_builtin_method<&Color::to_abgr32>("to_abgr32");
	bind_builtin_method<&Color::to_rgba32>("to_rgba32");
	bind_builtin_method<&Color::to_argb64>("to_argb64");
	bind_builtin_method<&Color::to_abgr64>("to_abgr64");
	bind_builtin_method<&Color::to_rgba64>("to_rgba64");
	bind_builtin_method<&Color::to_html>("to_html", { true });
	bind_builtin_method<&Color::clamp>("clamp", { Color(0, 0, 0, 0), Color(1, 1, 1, 1) });
	bind_builtin_method<&Color::inverted>("inverted");
	bind_builtin_method<&Color::lerp>("lerp");
	bind_builtin_method<&Color::lightened>("lightened");
	bind_builtin_method<&Color::darkened>("darkened");
	bind_builtin_method<&Color::blend>("blend");
	bind_builtin_method<&Color::get_luminance>("get_luminance");
	bind_builtin_method<&Color::srgb_to_linear>("srgb_to_linear");
	bind_builtin_method<&Color::linear_to_srgb>("linear_to_srgb");
	bind_builtin_method<&Color::is_equal_approx>("is_equal_approx");

	bind_builtin_static_method<&Color::hex, Color>("hex");
	bind_builtin_static_method<&Color::hex64, Color>("hex64");
	bind_builtin_static_method<&Color::html, Color>("html");
	bind_builtin_static_method<&Color::html_is_valid, Color>("html_is_valid");
	bind_builtin_static_method<&Color::from_string, Color>("from_string");
	bind_builtin_static_method<&Color::from_hsv, Color>("from_hsv", { 1.0 });
	bind_builtin_static_method<&Color::from_ok_hsl, Color>("from_ok_hsl", { 1.0 });
	bind_builtin_static_method<&Color::from_rgbe9995, Color>("from_rgbe9995");
	bind_builtin_static_method<&Color::from_rgba8, Color>("from_rgba8", { 255 });
}

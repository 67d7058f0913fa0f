#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of Rect2 and Rect2i, in the order scripts list them. Every one
// is const and leaves the rectangle unchanged.

void register_builtin_methods_rect2() {
	// Rect2.
	bind_builtin_method<&Rect2::get_center>("get_center");
	bind_builtin_method<&Rect2::get_area>("get_area");
	bind_builtin_method<&Rect2::has_area>("has_area");
	bind_builtin_method<&Rect2::has_point>("has_point");
	bind_builtin_method<&Rect2::is_equal_approx>("is_equal_approx");
	bind_builtin_method<&Rect2::is_finite>("is_finite");
	bind_builtin_method<&Rect2::intersects>("intersects", { false });
	bind_builtin_method<&Rect2::encloses>("encloses");
	bind_builtin_method<&Rect2::intersection>("intersection");
	bind_builtin_method<&Rect2::merge>("merge");
	bind_builtin_method<&Rect2::expand>("expand");
	bind_builtin_method<&Rect2::get_support>("get_support");
	bind_builtin_method<&Rect2::grow>("grow");
	bind_builtin_method<&Rect2::grow_side>("grow_side");
	bind_builtin_method<&Rect2::grow_individual>("grow_individual");
	bind_builtin_method<&Rect2::abs>("abs");

	// Rect2i.
	bind_builtin_method<&Rect2i::get_center>("get_center");
	bind_builtin_method<&Rect2i::get_area>("get_area");
	bind_builtin_method<&Rect2i::has_area>("has_area");
	bind_builtin_method<&Rect2i::has_point>("has_point");
	bind_builtin_method<&Rect2i::intersects>("intersects");
	bind_builtin_method<&Rect2i::encloses>("encloses");
	bind_builtin_method<&Rect2i::intersection>("intersection");
	bind_builtin_method<&Rect2i::merge>("merge");
	bind_builtin_method<&Rect2i::expand>("expand");
	bind_builtin_method<&Rect2i::grow>("grow");
	bind_builtin_method<&Rect2i::grow_side>("grow_side");
	bind_builtin_method<&Rect2i::grow_individual>("grow_individual");
	bind_builtin_method<&Rect2i::abs>("abs");
}

#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of Rect2 and Rect2i.

void register_builtin_methods_rect2() {
}

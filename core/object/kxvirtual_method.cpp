#include "core/object/kxvirtual_method.h"

#include "core/object/kxtype.h"

void kxvirtual_report_missing(const Object *p_object, KXVirtualMethod &p_method, const char *p_function, const char *p_file, int p_line) {
	if (p_method.reported.exchange(true, std::memory_order_relaxed)) {
		return;
	}
	const String message = "Required virtual method " + String(p_object->get_class_name()) + "::" + String(p_method.name) + " must be overridden before calling.";
	print_error(p_function, p_file, p_line, message, false, ERROR_TYPE_ERROR);
}

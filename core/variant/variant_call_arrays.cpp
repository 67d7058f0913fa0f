#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

#include "core/variant/container_type_validate.h"

// The methods of Array and the packed arrays, with the older signatures kept
// for compatibility (register_builtin_compat_method).

// ---------------------------------------------------------------------------
// Array helpers. Their names are part of the error reports ("at:" lines), so
// get and set keep the func_Array_ prefix.

// The index keeps all 64 bits: a negative index or one past the end is an
// error, not a wrap-around.
Variant func_Array_get(const Array *p_instance, int64_t p_index) {
	ERR_FAIL_INDEX_V(p_index, p_instance->size(), Variant());
	return p_instance->get(int(p_index));
}

void func_Array_set(Array *p_instance, int64_t p_index, const Variant &p_value) {
	ERR_FAIL_INDEX(p_index, p_instance->size());
	p_instance->set(int(p_index), p_value);
}

// The unsigned 32-bit hash, widened without sign.
int64_t array_method_hash(const Array &p_self) {
	return int64_t(p_self.recursive_hash(0));
}

// A deep copy that hands the resource duplication mode (0 none, 1 internal,
// 2 all) on to the nested values.
Array array_method_duplicate_deep(const Array &p_self, int p_deep_subresources_mode) {
	return p_self.recursive_duplicate(true, p_deep_subresources_mode, 0);
}

int64_t array_method_get_typed_builtin(const Array &p_self) {
	return int64_t(p_self.get_typed_builtin());
}

// The element script as an Object value, null when there is none.
Variant array_method_get_typed_script(const Array &p_self) {
	return p_self.get_typing().script;
}

void register_builtin_methods_array_type() {
	bind_builtin_method<&Array::size>("size");
	bind_builtin_method<&Array::is_empty>("is_empty");
	bind_builtin_method<&Array::clear>("clear");
	bind_builtin_method<&array_method_hash>("hash");
	bind_builtin_method<&Array::assign>("assign");
	bind_builtin_method<&func_Array_get>("get");
	bind_builtin_method<&func_Array_set>("set");
	bind_builtin_method<&Array::push_back>("push_back");
	bind_builtin_method<&Array::push_front>("push_front");
	bind_builtin_method<&Array::append>("append");
	bind_builtin_method<&Array::append_array>("append_array");
	bind_builtin_method<&Array::resize>("resize");
	bind_builtin_method<&Array::insert>("insert");
	bind_builtin_method<&Array::remove_at>("remove_at");
	bind_builtin_method<&Array::fill>("fill");
	bind_builtin_method<&Array::erase>("erase");
	bind_builtin_method<&Array::front>("front");
	bind_builtin_method<&Array::back>("back");
	bind_builtin_method<&Array::pick_random>("pick_random");
	bind_builtin_method<&Array::find>("find", { 0 });
	bind_builtin_method<&Array::find_custom>("find_custom", { 0 });
	bind_builtin_method<&Array::rfind>("rfind", { -1 });
	bind_builtin_method<&Array::rfind_custom>("rfind_custom", { -1 });
	bind_builtin_method<&Array::count>("count");
	bind_builtin_method<&Array::has>("has");
	bind_builtin_method<&Array::pop_back>("pop_back");
	bind_builtin_method<&Array::pop_front>("pop_front");
	bind_builtin_method<&Array::pop_at>("pop_at");
	bind_builtin_method<&Array::sort>("sort");
	bind_builtin_method<&Array::sort_custom>("sort_custom");
	bind_builtin_method<&Array::shuffle>("shuffle");
	bind_builtin_method<&Array::bsearch>("bsearch", { true });
	bind_builtin_method<&Array::bsearch_custom>("bsearch_custom", { true });
	bind_builtin_method<&Array::reverse>("reverse");
	bind_builtin_method<&Array::duplicate>("duplicate", { false });
	bind_builtin_method<&array_method_duplicate_deep>("duplicate_deep", { 1 });
	bind_builtin_method<&Array::slice>("slice", { 2147483647, 1, false });
	bind_builtin_method<&Array::filter>("filter");
	bind_builtin_method<&Array::map>("map");
	bind_builtin_method<&Array::reduce>("reduce", { Variant() });
	bind_builtin_method<&Array::any>("any");
	bind_builtin_method<&Array::all>("all");
	bind_builtin_method<&Array::max>("max");
	bind_builtin_method<&Array::min>("min");
	bind_builtin_method<&Array::is_typed>("is_typed");
	bind_builtin_method<&Array::is_same_typed>("is_same_typed");
	bind_builtin_method<&array_method_get_typed_builtin>("get_typed_builtin");
	bind_builtin_method<&Array::get_typed_class_name>("get_typed_class_name");
	bind_builtin_method<&array_method_get_typed_script>("get_typed_script");
	bind_builtin_method<&Array::make_read_only>("make_read_only");
	bind_builtin_method<&Array::is_read_only>("is_read_only");
}

// ---------------------------------------------------------------------------

void Variant::register_builtin_methods_arrays() {
	register_builtin_methods_array_type();
	register_builtin_methods_packed_arrays();
}

#include "core/variant/variant_callable.h"

#include "core/templates/hashfuncs.h"

VariantCallable::VariantCallable(const Variant &p_variant, const StringName &p_method) :
		variant(p_variant), method(p_method) {
	// A missing method reports here and mixes in 0. The signature hash goes
	// in as a 64-bit word, low half first.
	const uint32_t method_hash = Variant::get_builtin_method_hash(p_variant.get_type(), p_method);
	h = hash_murmur3_one_32(method_hash, p_variant.recursive_hash(0));
	h = hash_murmur3_one_32(0, h);
}

bool VariantCallable::compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	// Equal hashes alone are not enough: two methods of one signature (or a
	// hash collision) would make different callables equal.
	const VariantCallable *a = static_cast<const VariantCallable *>(p_a);
	const VariantCallable *b = static_cast<const VariantCallable *>(p_b);
	return a->h == b->h && a->method == b->method && a->variant.get_type() == b->variant.get_type() && a->variant.deep_equal(b->variant);
}

bool VariantCallable::compare_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	// By hash; callables of one hash that are not equal are ordered by method
	// and then by value, so the order stays consistent with equality.
	const VariantCallable *a = static_cast<const VariantCallable *>(p_a);
	const VariantCallable *b = static_cast<const VariantCallable *>(p_b);
	if (a->h != b->h) {
		return a->h < b->h;
	}
	if (a->method != b->method) {
		return a->method < b->method;
	}
	return a->variant < b->variant;
}

String VariantCallable::get_as_text() const {
	return vformat("%s::%s", Variant::get_type_name(variant.get_type()), method);
}

bool VariantCallable::is_valid() const {
	return Variant::has_builtin_method(variant.get_type(), method);
}

void VariantCallable::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	// The stored value never changes: a method that changes its value works on
	// a copy (which shares a container's data, as any copy does).
	Variant v = variant;
	v.callp(method, p_arguments, p_argcount, r_return_value, r_call_error);
}

int VariantCallable::get_argument_count(bool &r_is_valid) const {
	if (!Variant::has_builtin_method(variant.get_type(), method)) {
		r_is_valid = false;
		return 0;
	}
	r_is_valid = true;
	return Variant::get_builtin_method_argument_count(variant.get_type(), method);
}

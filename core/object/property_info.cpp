#include "core/object/property_info.h"

#include "core/templates/hashfuncs.h"

PropertyInfo::PropertyInfo(Variant::Type p_type, const String &p_name, PropertyHint p_hint, const String &p_hint_string, uint32_t p_usage, const StringName &p_class_name) :
		type(p_type), name(p_name), hint(p_hint), hint_string(p_hint_string), usage(p_usage) {
	if (hint == PROPERTY_HINT_RESOURCE_TYPE) {
		class_name = StringName(hint_string);
	} else {
		class_name = p_class_name;
	}
}

PropertyInfo::PropertyInfo(const StringName &p_class_name) :
		type(Variant::OBJECT), class_name(p_class_name) {}

bool PropertyInfo::operator==(const PropertyInfo &p_info) const {
	return type == p_info.type && name == p_info.name && class_name == p_info.class_name && hint == p_info.hint && hint_string == p_info.hint_string && usage == p_info.usage;
}

namespace property_info_hash {

// The hash of a default value. Values hash by kind and by their text form
// until Variant has its own hash.
uint32_t default_value_hash(const Variant &p_value) {
	uint32_t h = hash_murmur3_one_32(uint32_t(p_value.get_type()));
	return hash_murmur3_one_32(p_value.stringify().hash(), h);
}

} // namespace property_info_hash

uint32_t MethodInfo::get_compatibility_hash() const {
	const bool has_return = return_val.type != Variant::NIL || (return_val.usage & PROPERTY_USAGE_NIL_IS_VARIANT);
	uint32_t h = hash_murmur3_one_32(has_return ? 1 : 0, HASH_MURMUR3_SEED);
	h = hash_murmur3_one_32(uint32_t(arguments.size()), h);
	if (has_return) {
		h = hash_murmur3_one_32(uint32_t(return_val.type), h);
		if (!return_val.class_name.is_empty()) {
			h = hash_murmur3_one_32(return_val.class_name.hash(), h);
		}
	}
	for (const PropertyInfo &arg : arguments) {
		h = hash_murmur3_one_32(uint32_t(arg.type), h);
		if (!arg.class_name.is_empty()) {
			h = hash_murmur3_one_32(arg.class_name.hash(), h);
		}
	}
	h = hash_murmur3_one_32(uint32_t(default_arguments.size()), h);
	for (const Variant &value : default_arguments) {
		h = hash_murmur3_one_32(property_info_hash::default_value_hash(value), h);
	}
	h = hash_murmur3_one_32((flags & METHOD_FLAG_CONST) ? 1 : 0, h);
	h = hash_murmur3_one_32((flags & METHOD_FLAG_VARARG) ? 1 : 0, h);
	return hash_fmix32(h);
}

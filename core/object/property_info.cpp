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

PropertyInfo::operator Dictionary() const {
	Dictionary d;
	d["name"] = name;
	d["class_name"] = class_name;
	d["type"] = int64_t(type);
	d["hint"] = int64_t(hint);
	d["hint_string"] = hint_string;
	d["usage"] = int64_t(usage);
	return d;
}

PropertyInfo PropertyInfo::from_dict(const Dictionary &p_dict) {
	PropertyInfo info;
	if (p_dict.has("type")) {
		info.type = Variant::Type(int64_t(p_dict["type"]));
	}
	if (p_dict.has("name")) {
		info.name = String(p_dict["name"]);
	}
	if (p_dict.has("class_name")) {
		info.class_name = StringName(p_dict["class_name"]);
	}
	if (p_dict.has("hint")) {
		info.hint = PropertyHint(int64_t(p_dict["hint"]));
	}
	if (p_dict.has("hint_string")) {
		info.hint_string = String(p_dict["hint_string"]);
	}
	if (p_dict.has("usage")) {
		info.usage = uint32_t(int64_t(p_dict["usage"]));
	}
	return info;
}

MethodInfo::operator Dictionary() const {
	Dictionary d;
	d["name"] = name;
	Array args;
	for (const PropertyInfo &arg : arguments) {
		args.push_back(Dictionary(arg));
	}
	d["args"] = args;
	Array defaults;
	for (const Variant &value : default_arguments) {
		defaults.push_back(value);
	}
	d["default_args"] = defaults;
	d["flags"] = int64_t(flags);
	d["id"] = int64_t(id);
	d["return"] = Dictionary(return_val);
	return d;
}

MethodInfo MethodInfo::from_dict(const Dictionary &p_dict) {
	MethodInfo info;
	if (p_dict.has("name")) {
		info.name = String(p_dict["name"]);
	}
	if (p_dict.has("args")) {
		const Array args = p_dict["args"];
		for (int i = 0; i < args.size(); i++) {
			info.arguments.push_back(PropertyInfo::from_dict(Dictionary(args[i])));
		}
	}
	if (p_dict.has("default_args")) {
		const Array defaults = p_dict["default_args"];
		for (int i = 0; i < defaults.size(); i++) {
			info.default_arguments.push_back(defaults[i]);
		}
	}
	if (p_dict.has("return")) {
		info.return_val = PropertyInfo::from_dict(Dictionary(p_dict["return"]));
	}
	if (p_dict.has("flags")) {
		info.flags = uint32_t(int64_t(p_dict["flags"]));
	}
	return info;
}

namespace property_info_lists {

template <typename T>
Array convert(const List<T> &p_list) {
	Array out;
	out.set_typed(Variant::DICTIONARY, StringName(), Variant());
	for (const T &entry : p_list) {
		out.push_back(Dictionary(entry));
	}
	return out;
}

} // namespace property_info_lists

Array convert_property_list(const List<PropertyInfo> &p_list) {
	return property_info_lists::convert(p_list);
}

Array convert_method_list(const List<MethodInfo> &p_list) {
	return property_info_lists::convert(p_list);
}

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
		h = hash_murmur3_one_32(value.recursive_hash(0), h);
	}
	h = hash_murmur3_one_32((flags & METHOD_FLAG_CONST) ? 1 : 0, h);
	h = hash_murmur3_one_32((flags & METHOD_FLAG_VARARG) ? 1 : 0, h);
	return hash_fmix32(h);
}

String enum_qualified_name(const String &p_qualified_name) {
	const Vector<String> parts = p_qualified_name.split("::");
	if (parts.size() >= 3) {
		return parts[parts.size() - 2] + "." + parts[parts.size() - 1];
	}
	return String(".").join(parts);
}

PropertyInfo make_enum_property_info(const char *p_qualified_name, bool p_bitfield) {
	const uint32_t kind = p_bitfield ? PROPERTY_USAGE_CLASS_IS_BITFIELD : PROPERTY_USAGE_CLASS_IS_ENUM;
	return PropertyInfo(Variant::INT, String(), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | kind, StringName(enum_qualified_name(String(p_qualified_name))));
}

PropertyInfo make_property_info_error_enum() {
	return make_enum_property_info("Error", false);
}

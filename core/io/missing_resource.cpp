#include "core/io/missing_resource.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"

bool MissingResource::_set(const StringName &p_name, const Variant &p_value) {
	if (recording_properties) {
		properties[p_name] = p_value;
		return true;
	}
	Variant *existing = properties.getptr(p_name);
	if (existing == nullptr) {
		return false;
	}
	*existing = p_value;
	return true;
}

bool MissingResource::_get(const StringName &p_name, Variant &r_ret) const {
	const Variant *existing = properties.getptr(p_name);
	if (existing == nullptr) {
		return false;
	}
	r_ret = *existing;
	return true;
}

void MissingResource::_get_property_list(List<PropertyInfo> *p_list) const {
	for (const KeyValue<StringName, Variant> &E : properties) {
		p_list->push_back(PropertyInfo(E.value.get_type(), E.key));
	}
}

void MissingResource::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_original_class", "name"), &MissingResource::set_original_class);
	ClassDB::bind_method(D_METHOD("get_original_class"), &MissingResource::get_original_class);
	ClassDB::bind_method(D_METHOD("set_recording_properties", "enable"), &MissingResource::set_recording_properties);
	ClassDB::bind_method(D_METHOD("is_recording_properties"), &MissingResource::is_recording_properties);

	ADD_PROPERTY(PropertyInfo(Variant::STRING, "original_class", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_NONE), "set_original_class", "get_original_class");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "recording_properties", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_NONE), "set_recording_properties", "is_recording_properties");
}

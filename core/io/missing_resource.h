#pragma once

// MissingResource: stands in for a resource whose class is not available.
// While recording, every property set on it is kept (in insertion order);
// it lists them as stored properties and is saved under the class it stands
// for, so loading and saving such a file keeps its class and properties.

#include "core/io/resource.h"

class MissingResource : public Resource {
	KXCLASS(MissingResource, Resource);

	HashMap<StringName, Variant> properties;
	String original_class;
	bool recording_properties = false;

protected:
	bool _set(const StringName &p_name, const Variant &p_value);
	bool _get(const StringName &p_name, Variant &r_ret) const;
	void _get_property_list(List<PropertyInfo> *p_list) const;

	static void _bind_methods();

public:
	void set_original_class(const String &p_name) { original_class = p_name; }
	String get_original_class() const { return original_class; }
	void set_recording_properties(bool p_enable) { recording_properties = p_enable; }
	bool is_recording_properties() const { return recording_properties; }

	String get_save_class() const override { return original_class; }
};

#pragma once

// InstanceUniforms: one instance's per-instance shader parameters. Each
// parameter keeps its value, its default, its property data and its index
// in the instance's block of the material storage's per-instance parameter
// buffer (-1 while no material of the instance declares it). The update
// step rebuilds the indexes from the instance's materials; values set by
// scripts survive the rebuild.

#include "core/object/property_info.h"
#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/templates/rid.h"
#include "core/variant/variant.h"

#include <cstdint>

class InstanceUniforms {
public:
	struct Item {
		int32_t index = -1;
		// Extra boolean components of a flags parameter (1 to 3).
		int32_t flags = 0;
		Variant value;
		Variant default_value;
		PropertyInfo info;
	};

private:
	int32_t location = -1;
	HashMap<StringName, Item> params;

	void _fill(Item &r_item, const PropertyInfo &p_info, int32_t p_index, const Variant &p_default);

public:
	int32_t get_location() const { return location; }
	bool is_empty() const { return params.is_empty(); }
	const Item *get_item(const StringName &p_name) const { return params.getptr(p_name); }

	// Starts a rebuild from the materials: every parameter loses its index.
	void materials_start();
	// Takes the instance parameters one material declares; the first
	// declaration of a name decides its index, type and default.
	void materials_append(RID p_material);
	// Gives the owner its block (or frees it when nothing is declared) and
	// writes the declared values; true when the block location changed.
	bool materials_finish(RID p_self);

	void set(RID p_self, const StringName &p_name, const Variant &p_value);
	Variant get(const StringName &p_name) const;
	Variant get_default(const StringName &p_name) const;
	// The declared parameters (index not -1), sorted by name.
	void get_property_list(List<PropertyInfo> &r_parameters) const;
	void free(RID p_self);
};

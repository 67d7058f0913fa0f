#include "core/core_constants.h"

#include "core/input/input_enums.h"
#include "core/math/math_defs.h"
#include "core/object/property_info.h"
#include "core/os/keyboard.h"
#include "core/reporting/error_list.h"
#include "core/reporting/error_macros.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

#include <cstdint>
#include <utility>

namespace {

// One enumeration of the generated table: its qualified name and whether its
// members are combinable bits.
struct CoreConstantFamily {
	const char *qualified_name;
	bool bitfield;
};

struct CoreConstantEntry {
	int family; // Index into core_constant_families; -1 for no enumeration.
	const char *name;
	int64_t value;
};

#include "core/core_constants.gen.inc"

// One registered constant. The name points at the static text of the table.
struct GlobalConstant {
	StringName enum_name;
	const char *name = nullptr;
	int64_t value = 0;
};

Vector<GlobalConstant> _global_constants;
HashMap<StringName, int> _global_constants_map;
HashMap<StringName, Vector<GlobalConstant>> _global_enums;

void register_constant(const StringName &p_enum_name, const char *p_name, int64_t p_value) {
	_global_constants.push_back(GlobalConstant{ p_enum_name, p_name, p_value });
	_global_constants_map[StringName(p_name)] = int(_global_constants.size() - 1);
	if (!p_enum_name.is_empty()) {
		_global_enums[p_enum_name].push_back(std::as_const(_global_constants)[_global_constants.size() - 1]);
	}
}

} // namespace

void register_global_constants() {
	for (const CoreConstantEntry &entry : core_constant_entries) {
		StringName enum_name;
		if (entry.family >= 0) {
			// The name comes from the enumeration's type description, so it is
			// exactly the class name bound methods report for that type.
			const CoreConstantFamily &family = core_constant_families[entry.family];
			enum_name = make_enum_property_info(family.qualified_name, family.bitfield).class_name;
		}
		register_constant(enum_name, entry.name, entry.value);
	}
}

void unregister_global_constants() {
	_global_constants.clear();
	_global_constants_map.clear();
	_global_enums.clear();
}

int CoreConstants::get_global_constant_count() {
	return _global_constants.size();
}

StringName CoreConstants::get_global_constant_enum(int p_index) {
	return std::as_const(_global_constants)[p_index].enum_name;
}

const char *CoreConstants::get_global_constant_name(int p_index) {
	return std::as_const(_global_constants)[p_index].name;
}

int64_t CoreConstants::get_global_constant_value(int p_index) {
	return std::as_const(_global_constants)[p_index].value;
}

int CoreConstants::get_global_constant_index(const StringName &p_name) {
	ERR_FAIL_COND_V_MSG(!_global_constants_map.has(p_name), -1, "Trying to get index of non-existing constant.");
	return *_global_constants_map.getptr(p_name);
}

bool CoreConstants::is_global_constant(const StringName &p_name) {
	return _global_constants_map.has(p_name);
}

bool CoreConstants::is_global_enum(const StringName &p_enum) {
	return _global_enums.has(p_enum);
}

void CoreConstants::get_enum_values(const StringName &p_enum, HashMap<StringName, int64_t> *r_values) {
	ERR_FAIL_NULL(r_values);
	ERR_FAIL_COND_MSG(!_global_enums.has(p_enum), "Trying to get values of non-existing enum.");
	// Read-only access: the member list is neither copied nor changed.
	const Vector<GlobalConstant> &members = *std::as_const(_global_enums).getptr(p_enum);
	for (const GlobalConstant &constant : members) {
		(*r_values)[StringName(constant.name)] = constant.value;
	}
}

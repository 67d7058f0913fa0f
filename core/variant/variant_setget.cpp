// The named-member registry: lookups by type and name, reading and writing a
// member, Dictionary entry or Object property by name, and the property list
// of a value.

#include "core/variant/variant_setget.h"

#include "core/object/object.h"
#include "core/object/property_info.h"
#include "core/templates/list.h"
#include "core/variant/variant_callable.h"

namespace VariantSetGet {

LocalVector<MemberAccessor> member_accessors[Variant::VARIANT_MAX];
LocalVector<StringName> member_names[Variant::VARIANT_MAX];

int find_member(Variant::Type p_type, const StringName &p_member) {
	// Names are interned: comparing them compares the entries.
	const LocalVector<StringName> &names = member_names[p_type];
	for (uint32_t i = 0; i < names.size(); i++) {
		if (names[i] == p_member) {
			return int(i);
		}
	}
	return -1;
}

void register_member(Variant::Type p_type, const char *p_name, const MemberAccessor &p_accessor) {
	const StringName name(p_name);
	member_accessors[p_type].push_back(p_accessor);
	member_names[p_type].push_back(name);
}

// The record of a member, or null when the type has none of that name.
static const MemberAccessor *member_record(Variant::Type p_type, const StringName &p_member) {
	const int index = find_member(p_type, p_member);
	return index < 0 ? nullptr : &member_accessors[p_type][index];
}

} // namespace VariantSetGet

void Variant::unregister_named_members() {
	for (int i = 0; i < VARIANT_MAX; i++) {
		// Count to zero, storage kept; the names are released.
		VariantSetGet::member_accessors[i].clear();
		VariantSetGet::member_names[i].clear();
	}
}

bool Variant::has_member(Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return VariantSetGet::find_member(p_type, p_member) >= 0;
}

Variant::Type Variant::get_member_type(Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	const MemberAccessor *record = VariantSetGet::member_record(p_type, p_member);
	return record ? record->member_type : NIL;
}

void Variant::get_member_list(Type p_type, List<StringName, DefaultAllocator> *r_members) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	for (const StringName &name : VariantSetGet::member_names[p_type]) {
		r_members->push_back(name);
	}
}

Variant::ValidatedSetter Variant::get_member_validated_setter(Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const MemberAccessor *record = VariantSetGet::member_record(p_type, p_member);
	return record ? record->validated_setter : nullptr;
}

Variant::ValidatedGetter Variant::get_member_validated_getter(Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const MemberAccessor *record = VariantSetGet::member_record(p_type, p_member);
	return record ? record->validated_getter : nullptr;
}

Variant::PTRSetter Variant::get_member_ptr_setter(Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const MemberAccessor *record = VariantSetGet::member_record(p_type, p_member);
	return record ? record->ptr_setter : nullptr;
}

Variant::PTRGetter Variant::get_member_ptr_getter(Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const MemberAccessor *record = VariantSetGet::member_record(p_type, p_member);
	return record ? record->ptr_getter : nullptr;
}

void Variant::set_named(const StringName &p_member, const Variant &p_value, bool &r_valid) {
	if (!VariantSetGet::member_accessors[type].is_empty()) {
		// A type with members takes no other path.
		const MemberAccessor *record = VariantSetGet::member_record(type, p_member);
		if (record) {
			record->setter(this, &p_value, r_valid);
		} else {
			r_valid = false;
		}
		return;
	}
	if (type == DICTIONARY) {
		r_valid = VariantInternal::get_ptr<Dictionary>(this)->set(Variant(p_member), p_value);
		return;
	}
	if (type == OBJECT) {
		Object *object = get_validated_object();
		if (object) {
			object->set(p_member, p_value, &r_valid);
		} else {
			r_valid = false;
		}
		return;
	}
	r_valid = false;
}

Variant Variant::get_named(const StringName &p_member, bool &r_valid) const {
	Variant result;
	const MemberAccessor *record = VariantSetGet::member_record(type, p_member);
	if (record) {
		record->getter(this, &result);
		r_valid = true;
		return result;
	}
	if (type == DICTIONARY) {
		const Variant *found = VariantInternal::get_ptr<Dictionary>(this)->getptr(Variant(p_member));
		r_valid = found != nullptr;
		if (found) {
			result = *found;
		}
		return result;
	}
	if (type == OBJECT) {
		Object *object = get_validated_object();
		if (!object) {
			r_valid = false;
			return String("Instance base is null.");
		}
		return object->get(p_member, &r_valid);
	}
	// A built-in method of the value's type reads as a callable over a copy
	// of the value taken now.
	r_valid = has_builtin_method(type, p_member);
	if (r_valid) {
		result = Callable(memnew(VariantCallable(*this, p_member)));
	}
	return result;
}

void Variant::get_property_list(List<PropertyInfo, DefaultAllocator> *r_list) const {
	if (type == OBJECT) {
		Object *obj = get_validated_object();
		ERR_FAIL_NULL(obj);
		obj->get_property_list(r_list);
		return;
	}
	if (type == DICTIONARY) {
		const Dictionary &dictionary = *VariantInternal::get_ptr<Dictionary>(this);
		for (const Variant *key = dictionary.next(); key; key = dictionary.next(key)) {
			if (key->get_type() == STRING || key->get_type() == STRING_NAME) {
				r_list->push_back(PropertyInfo(dictionary.get_valid(*key).get_type(), key->stringify()));
			}
		}
		return;
	}
	for (const StringName &name : VariantSetGet::member_names[type]) {
		r_list->push_back(PropertyInfo(get_member_type(type, name), name));
	}
}

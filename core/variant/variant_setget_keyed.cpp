// Access by key value: the keyed accessors of Dictionary and Object, their
// table and lookups, and the generic subscript (Variant::set and
// Variant::get) that picks keyed, indexed or named access.

#include "core/variant/variant_setget.h"

#include "core/object/object.h"

namespace VariantSetGet {

KeyedAccessRecord keyed_access_table[Variant::VARIANT_MAX] = {};

struct DictionaryKeyed {
	static void setter(Variant *p_base, const Variant *p_key, const Variant *p_value, bool *r_valid) {
		*r_valid = VariantInternal::get_ptr<Dictionary>(p_base)->set(*p_key, *p_value);
	}
	static void getter(const Variant *p_base, const Variant *p_key, Variant *r_value, bool *r_valid) {
		const Variant *found = VariantInternal::get_ptr<Dictionary>(p_base)->getptr(*p_key);
		*r_valid = found != nullptr;
		if (found) {
			// Copied first: the result may be the Variant that holds the Dictionary.
			const Variant value = *found;
			*r_value = value;
		}
	}
	static bool checker(const Variant *p_base, const Variant *p_key, bool *r_valid) {
		*r_valid = true;
		return VariantInternal::get_ptr<Dictionary>(p_base)->has(*p_key);
	}
	static void ptr_setter(void *p_base, const void *p_key, const void *p_value) {
		static_cast<Dictionary *>(p_base)->set(*static_cast<const Variant *>(p_key), *static_cast<const Variant *>(p_value));
	}
	static void ptr_getter(const void *p_base, const void *p_key, void *r_value) {
		// A missing key (outside the caller's promise) reads as Nil.
		*static_cast<Variant *>(r_value) = static_cast<const Dictionary *>(p_base)->get_valid(*static_cast<const Variant *>(p_key));
	}
	static uint32_t ptr_checker(const void *p_base, const void *p_key) {
		return static_cast<const Dictionary *>(p_base)->has(*static_cast<const Variant *>(p_key)) ? 1 : 0;
	}
};

// Object: through the object's keyed property access. The Variant forms
// resolve the object by its id, so a freed object is never touched.
struct ObjectKeyed {
	static void setter(Variant *p_base, const Variant *p_key, const Variant *p_value, bool *r_valid) {
		Object *object = p_base->get_validated_object();
		if (!object) {
			*r_valid = false;
			return;
		}
		object->set_by_key(*p_key, *p_value, r_valid);
	}
	static void getter(const Variant *p_base, const Variant *p_key, Variant *r_value, bool *r_valid) {
		Object *object = p_base->get_validated_object();
		if (!object) {
			*r_valid = false;
			*r_value = Variant();
			return;
		}
		*r_value = object->get_by_key(*p_key, r_valid);
	}
	static bool checker(const Variant *p_base, const Variant *p_key, bool *r_valid) {
		Object *object = p_base->get_validated_object();
		if (!object) {
			*r_valid = false;
			return false;
		}
		*r_valid = true;
		bool found = false;
		object->get_by_key(*p_key, &found);
		return found;
	}
	// The pointer forms get a pointer to the object pointer; a null one is
	// reported and nothing is done.
	static void ptr_setter(void *p_base, const void *p_key, const void *p_value) {
		Object *obj = p_base ? *static_cast<Object **>(p_base) : nullptr;
		ERR_FAIL_NULL(obj);
		obj->set_by_key(*static_cast<const Variant *>(p_key), *static_cast<const Variant *>(p_value));
	}
	static void ptr_getter(const void *p_base, const void *p_key, void *r_value) {
		const Object *obj = p_base ? *static_cast<const Object *const *>(p_base) : nullptr;
		ERR_FAIL_NULL(obj);
		*static_cast<Variant *>(r_value) = obj->get_by_key(*static_cast<const Variant *>(p_key));
	}
	static uint32_t ptr_checker(const void *p_base, const void *p_key) {
		const Object *obj = p_base ? *static_cast<const Object *const *>(p_base) : nullptr;
		ERR_FAIL_NULL_V(obj, 0);
		bool found = false;
		obj->get_by_key(*static_cast<const Variant *>(p_key), &found);
		return found ? 1 : 0;
	}
};

template <typename Hand>
KeyedAccessRecord keyed_record() {
	return KeyedAccessRecord{ Hand::setter, Hand::getter, Hand::checker, Hand::ptr_setter, Hand::ptr_getter, Hand::ptr_checker, true };
}

void register_keyed_access() {
	keyed_access_table[Variant::DICTIONARY] = keyed_record<DictionaryKeyed>();
	keyed_access_table[Variant::OBJECT] = keyed_record<ObjectKeyed>();
}

} // namespace VariantSetGet

void Variant::set_keyed(const Variant &p_key, const Variant &p_value, bool &r_valid) {
	const VariantSetGet::KeyedAccessRecord &record = VariantSetGet::keyed_access_table[type];
	if (!record.registered) {
		r_valid = false;
		return;
	}
	record.setter(this, &p_key, &p_value, &r_valid);
}

Variant Variant::get_keyed(const Variant &p_key, bool &r_valid) const {
	Variant result;
	const VariantSetGet::KeyedAccessRecord &record = VariantSetGet::keyed_access_table[type];
	if (!record.registered) {
		r_valid = false;
		return result;
	}
	record.getter(this, &p_key, &result, &r_valid);
	return result;
}

bool Variant::has_key(const Variant &p_key, bool &r_valid) const {
	const VariantSetGet::KeyedAccessRecord &record = VariantSetGet::keyed_access_table[type];
	if (!record.registered) {
		r_valid = false;
		return false;
	}
	return record.checker(this, &p_key, &r_valid);
}

Variant::ValidatedKeyedSetter Variant::get_member_validated_keyed_setter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return VariantSetGet::keyed_access_table[p_type].setter;
}

Variant::ValidatedKeyedGetter Variant::get_member_validated_keyed_getter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return VariantSetGet::keyed_access_table[p_type].getter;
}

Variant::PTRKeyedSetter Variant::get_member_ptr_keyed_setter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return VariantSetGet::keyed_access_table[p_type].ptr_setter;
}

Variant::PTRKeyedGetter Variant::get_member_ptr_keyed_getter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return VariantSetGet::keyed_access_table[p_type].ptr_getter;
}

Variant::PTRKeyedChecker Variant::get_member_ptr_keyed_checker(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return VariantSetGet::keyed_access_table[p_type].ptr_checker;
}

// ---------------------------------------------------------------------------
// The generic subscript.

void Variant::set(const Variant &p_key, const Variant &p_value, bool *r_valid) {
	bool valid = false;
	if (type == DICTIONARY || type == OBJECT) {
		set_keyed(p_key, p_value, valid);
	} else if (p_key.type == INT || p_key.type == FLOAT) {
		bool oob = false;
		set_indexed(int64_t(p_key), p_value, valid, oob);
		valid = valid && !oob;
	} else if (p_key.type == STRING) {
		set_named(StringName(*p_key._as<String>()), p_value, valid);
	} else if (p_key.type == STRING_NAME) {
		set_named(*p_key._as<StringName>(), p_value, valid);
	}
	if (r_valid) {
		*r_valid = valid;
	}
}

Variant Variant::get(const Variant &p_key, bool *r_valid) const {
	Variant result;
	bool valid = false;
	if (type == DICTIONARY || type == OBJECT) {
		result = get_keyed(p_key, valid);
	} else if (p_key.type == INT || p_key.type == FLOAT) {
		bool oob = false;
		result = get_indexed(int64_t(p_key), valid, oob);
	} else if (p_key.type == STRING) {
		result = get_named(StringName(*p_key._as<String>()), valid);
	} else if (p_key.type == STRING_NAME) {
		result = get_named(*p_key._as<StringName>(), valid);
	}
	if (r_valid) {
		*r_valid = valid;
	}
	return result;
}

#include "core/object/class_db.h"

#include "core/object/method_bind.h"
#include "core/object/ref_counted.h"
#include "core/os/rw_lock.h"
#include "core/templates/local_vector.h"

HashMap<StringName, ClassDB::ClassInfo> ClassDB::classes;
HashMap<StringName, StringName> ClassDB::compat_classes;
HashMap<StringName, StringName> ClassDB::resource_base_extensions;
HashMap<StringName, ClassDB::NativeStruct> ClassDB::native_structs;
HashMap<StringName, HashMap<StringName, Variant>> ClassDB::default_values;
HashSet<StringName> ClassDB::default_values_cached;
ClassDB::APIType ClassDB::current_api = ClassDB::API_CORE;

namespace class_db_lock {

RWLock lock;
// 0: this thread holds no registry lock; 1: the read lock; 2: the write lock.
thread_local uint32_t lock_state = 0;

} // namespace class_db_lock

// ---------------------------------------------------------------------------
// Lock

ClassDB::Lock::Lock() {
	switch (class_db_lock::lock_state) {
		case 0:
			class_db_lock::lock_state = 2;
			class_db_lock::lock.write_lock();
			mode = 2;
			break;
		case 2:
			mode = 0;
			break;
		default:
			mode = 0;
			CRASH_NOW_MSG("Lock can't be upgraded from read to write.");
	}
}

ClassDB::Lock::~Lock() {
	unlock(mode);
}

ClassDB::ReadLock::ReadLock() {
	if (class_db_lock::lock_state == 0) {
		class_db_lock::lock_state = 1;
		class_db_lock::lock.read_lock();
		mode = 1;
	} else {
		mode = 0;
	}
}

ClassDB::ReadLock::~ReadLock() {
	unlock(mode);
}

void ClassDB::unlock(uint32_t p_mode) {
	if (p_mode == 2) {
		class_db_lock::lock.write_unlock();
		class_db_lock::lock_state = 0;
	} else if (p_mode == 1) {
		class_db_lock::lock.read_unlock();
		class_db_lock::lock_state = 0;
	}
}

bool ClassDB::is_locked_by_current_thread() {
	return class_db_lock::lock_state != 0;
}

// ---------------------------------------------------------------------------
// Classes

void ClassDB::_add_class(KXType &p_type, const KXType *p_parent) {
	Lock lock;
	const StringName &name = p_type.get_name();
	ERR_FAIL_COND_MSG(classes.has(name), vformat("Class '%s' already exists.", String(name)));
	ClassInfo info;
	info.kxtype = &p_type;
	info.api = current_api;
	ClassInfo &ti = classes.insert(name, info)->value;
	if (p_parent) {
		ClassInfo *parent = classes.getptr(ti.kxtype->get_super_type_name());
		ERR_FAIL_COND(!classes.has(ti.kxtype->get_super_type_name()));
		ti.parent_info = parent;
	}
}

void ClassDB::_register(const char *p_function, const StringName &p_name, void *p_tag, Object *(*p_creator)(bool), bool p_exposed, int p_virtual) {
	Lock lock;
	ClassInfo *t = classes.getptr(p_name);
	if (unlikely(t == nullptr)) {
		print_error(p_function, __FILE__, __LINE__, "Parameter \"t\" is null.");
		return;
	}
	t->creation_func = p_creator;
	t->exposed = p_exposed;
	t->class_tag = p_tag;
	t->api = current_api;
	if (p_virtual >= 0) {
		t->is_virtual = p_virtual == 1;
	}
}

bool ClassDB::class_exists(const StringName &p_class) {
	ReadLock lock;
	return classes.has(p_class);
}

bool ClassDB::is_parent_class(const StringName &p_class, const StringName &p_inherits) {
	ReadLock lock;
	const ClassInfo *ti = classes.getptr(p_class);
	if (ti == nullptr) {
		return false;
	}
	for (const StringName &name : ti->kxtype->get_name_hierarchy()) {
		if (name == p_inherits) {
			return true;
		}
	}
	return false;
}

namespace class_db_queries {

// The reports of the class queries name the function they came from.
const ClassDB::ClassInfo *report_missing(const ClassDB::ClassInfo *p_info, const char *p_function, const StringName &p_class) {
	if (unlikely(p_info == nullptr)) {
		print_error_full(p_function, __FILE__, __LINE__, "Parameter \"ti\" is null.", vformat("Cannot get class '%s'.", String(p_class)));
	}
	return p_info;
}

} // namespace class_db_queries

StringName ClassDB::get_parent_class(const StringName &p_class) {
	ReadLock lock;
	const ClassInfo *ti = class_db_queries::report_missing(classes.getptr(p_class), "_get_parent_class", p_class);
	return ti ? ti->kxtype->get_super_type_name() : StringName();
}

StringName ClassDB::get_parent_class_nocheck(const StringName &p_class) {
	ReadLock lock;
	const ClassInfo *ti = classes.getptr(p_class);
	return ti ? ti->kxtype->get_super_type_name() : StringName();
}

void ClassDB::get_class_list(LocalVector<StringName> &p_classes) {
	ReadLock lock;
	const uint32_t first = p_classes.size();
	p_classes.reserve(first + classes.size());
	for (const KeyValue<StringName, ClassInfo> &kv : classes) {
		p_classes.push_back(kv.key);
	}
	// Only the appended names are sorted, by their text.
	StringName::TextComparator compare;
	for (uint32_t i = first + 1; i < p_classes.size(); i++) {
		for (uint32_t j = i; j > first && compare(p_classes[j], p_classes[j - 1]); j--) {
			SWAP(p_classes[j], p_classes[j - 1]);
		}
	}
}

ClassDB::APIType ClassDB::get_api_type(const StringName &p_class) {
	ReadLock lock;
	const ClassInfo *ti = class_db_queries::report_missing(classes.getptr(p_class), __FUNCTION__, p_class);
	return ti ? ti->api : API_NONE;
}

void ClassDB::set_current_api(APIType p_api) {
	current_api = p_api;
}

ClassDB::APIType ClassDB::get_current_api() {
	return current_api;
}

bool ClassDB::is_class_exposed(const StringName &p_class) {
	ReadLock lock;
	const ClassInfo *ti = class_db_queries::report_missing(classes.getptr(p_class), __FUNCTION__, p_class);
	return ti ? ti->exposed : false;
}

bool ClassDB::is_virtual(const StringName &p_class) {
	ReadLock lock;
	const ClassInfo *ti = class_db_queries::report_missing(classes.getptr(p_class), __FUNCTION__, p_class);
	return ti ? (_record_can_instantiate(ti) && ti->is_virtual) : false;
}

bool ClassDB::_record_can_instantiate(const ClassInfo *p_info) {
	return p_info != nullptr && p_info->exposed && !p_info->disabled && p_info->creation_func != nullptr;
}

bool ClassDB::can_instantiate(const StringName &p_class) {
	ReadLock lock;
	const ClassInfo *ti = class_db_queries::report_missing(classes.getptr(p_class), __FUNCTION__, p_class);
	return _record_can_instantiate(ti);
}

void ClassDB::set_class_disabled(const StringName &p_class, bool p_disabled) {
	Lock lock;
	ClassInfo *ti = classes.getptr(p_class);
	ERR_FAIL_NULL(ti);
	ti->disabled = p_disabled;
}

Object *ClassDB::_instantiate_internal(const StringName &p_class, bool p_notify_postinitialize, bool p_take_first_reference) {
	Object *(*creation_func)(bool) = nullptr;
	{
		ReadLock lock;
		const ClassInfo *ti = classes.getptr(p_class);
		if (!_record_can_instantiate(ti)) {
			const StringName *mapped = compat_classes.getptr(p_class);
			if (mapped) {
				ti = classes.getptr(*mapped);
			}
		}
		ERR_FAIL_NULL_V_MSG(ti, nullptr, vformat("Cannot get class '%s'.", String(p_class)));
		ERR_FAIL_COND_V_MSG(ti->disabled, nullptr, vformat("Class '%s' is disabled.", String(p_class)));
		ERR_FAIL_COND_V_MSG(!ti->exposed, nullptr, vformat("Class '%s' isn't exposed.", String(p_class)));
		ERR_FAIL_NULL_V_MSG(ti->creation_func, nullptr, vformat("Class '%s' or its base class cannot be instantiated.", String(p_class)));
		creation_func = ti->creation_func;
	}
	// Created without the lock: setting the class up may need the write lock.
	Object *object = creation_func(p_notify_postinitialize);
	if (p_take_first_reference && object && object->is_ref_counted()) {
		static_cast<RefCounted *>(object)->init_ref();
	}
	return object;
}

void ClassDB::set_class_kxextension(const StringName &p_class, ObjectKXExtension *p_extension) {
	Lock lock;
	ClassInfo *ti = classes.getptr(p_class);
	ERR_FAIL_NULL(ti);
	ti->kxextension = p_extension;
}

void ClassDB::add_compatibility_class(const StringName &p_class, const StringName &p_fallback) {
	Lock lock;
	compat_classes[p_class] = p_fallback;
}

StringName ClassDB::get_compatibility_remapped_class(const StringName &p_class) {
	if (classes.has(p_class)) {
		return p_class;
	}
	const StringName *mapped = compat_classes.getptr(p_class);
	return mapped ? *mapped : p_class;
}

void ClassDB::add_resource_base_extension(const StringName &p_extension, const StringName &p_class) {
	if (!resource_base_extensions.has(p_extension)) {
		resource_base_extensions.insert(p_extension, p_class);
	}
}

void ClassDB::register_native_struct(const StringName &p_name, const String &p_code, uint64_t p_current_size) {
	NativeStruct entry;
	entry.declaration = p_code;
	entry.size = p_current_size;
	native_structs[p_name] = entry;
}

StringName ClassDB::get_resource_base_extension_class(const StringName &p_extension) {
	const StringName *found = resource_base_extensions.getptr(p_extension);
	return found ? *found : StringName();
}

void ClassDB::get_resource_base_extensions(List<String> *p_extensions) {
	for (const KeyValue<StringName, StringName> &entry : resource_base_extensions) {
		p_extensions->push_back(entry.key);
	}
}

uint64_t ClassDB::get_native_struct_size(const StringName &p_name) {
	const NativeStruct *entry = native_structs.getptr(p_name);
	ERR_FAIL_NULL_V_MSG(entry, 0, vformat("Unknown native struct '%s'.", String(p_name)));
	return entry->size;
}

// ---------------------------------------------------------------------------
// Methods

MethodBind *ClassDB::_bind_method_with_defaults(MethodBind *p_bind, const char *p_name, const Variant *p_defaults, int p_count, bool p_compatibility) {
	const Variant *defs[16];
	const Variant **defptrs = defs;
	if (p_count > 16) {
		defptrs = (const Variant **)Memory::alloc_static(sizeof(Variant *) * p_count);
	}
	for (int i = 0; i < p_count; i++) {
		defptrs[i] = &p_defaults[i];
	}
	MethodBind *bind = bind_methodfi(METHOD_FLAGS_DEFAULT, p_bind, p_compatibility, p_name, defptrs, p_count);
	if (defptrs != defs) {
		Memory::free_static(defptrs);
	}
	return bind;
}

MethodBind *ClassDB::bind_methodfi(uint32_t p_flags, MethodBind *p_bind, bool p_compatibility, const char *p_name, const Variant **p_defs, int p_defcount) {
	const StringName method_name(p_name);
	Lock lock;
	ERR_FAIL_NULL_V(p_bind, nullptr);
	p_bind->set_name(method_name);
	const StringName instance_type = p_bind->get_instance_class();
	ClassInfo *type = classes.getptr(instance_type);
	if (unlikely(type == nullptr)) {
		memdelete(p_bind);
		ERR_FAIL_V_MSG(nullptr, vformat("Couldn't bind method '%s' for instance '%s'.", String(method_name), String(instance_type)));
	}
	// A refused binding is destroyed by the type record.
	const bool accepted = p_compatibility ? type->kxtype->bind_compatibility_method(p_bind) : type->kxtype->bind_method(p_bind);
	if (!accepted) {
		return nullptr;
	}
	Vector<Variant> defvals;
	defvals.resize(p_defcount);
	for (int i = 0; i < p_defcount; i++) {
		defvals.write[i] = *p_defs[i];
	}
	p_bind->set_default_arguments(defvals);
	p_bind->set_hint_flags(p_flags);
	return p_bind;
}

MethodBind *ClassDB::_bind_vararg_method(MethodBind *p_bind, const StringName &p_name, const Vector<Variant> &p_default_args, bool p_compatibility) {
	p_bind->set_name(p_name);
	p_bind->set_default_arguments(p_default_args);
	ClassInfo *type = classes.getptr(p_bind->get_instance_class());
	if (unlikely(type == nullptr)) {
		memdelete(p_bind);
		ERR_FAIL_NULL_V(type, nullptr);
	}
	if (!type->kxtype->bind_method(p_bind)) {
		return nullptr;
	}
	return p_bind;
}

void ClassDB::set_method_flags(const StringName &p_class, const StringName &p_method, uint32_t p_flags) {
	Lock lock;
	ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL(type);
	type->kxtype->set_method_flags(p_method, p_flags);
}

MethodBind *ClassDB::get_method(const StringName &p_class, const StringName &p_name) {
	ReadLock lock;
	const ClassInfo *type = classes.getptr(p_class);
	if (type == nullptr) {
		return nullptr;
	}
	const KXType::Member *member = type->kxtype->get_member(p_name);
	return (member && member->type == KXType::Member::Type::METHOD) ? member->method : nullptr;
}

namespace class_db_members {

// The member of a class, in its own members or in all of them.
const KXType::Member *find(const ClassDB::ClassInfo *p_type, const StringName &p_name, bool p_no_inheritance) {
	if (p_type == nullptr) {
		return nullptr;
	}
	return p_no_inheritance ? p_type->kxtype->get_own_members().getptr(p_name) : p_type->kxtype->get_members().getptr(p_name);
}

} // namespace class_db_members

bool ClassDB::has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance) {
	const KXType::Member *member = class_db_members::find(classes.getptr(p_class), p_method, p_no_inheritance);
	return member && member->type == KXType::Member::Type::METHOD;
}

int ClassDB::get_method_argument_count(const StringName &p_class, const StringName &p_method, bool *r_is_valid, bool p_no_inheritance) {
	ReadLock lock;
	const KXType::Member *member = class_db_members::find(classes.getptr(p_class), p_method, p_no_inheritance);
	const bool found = member && member->type == KXType::Member::Type::METHOD;
	if (r_is_valid) {
		*r_is_valid = found;
	}
	return found ? member->method->get_argument_count() : 0;
}

MethodBind *ClassDB::get_method_with_compatibility(const StringName &p_class, const StringName &p_name, uint32_t p_hash, bool *r_method_exists) {
	ReadLock lock;
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->parent_info) {
		const KXType::Member *member = type->kxtype->get_own_members().getptr(p_name);
		if (member && member->type == KXType::Member::Type::METHOD) {
			if (r_method_exists) {
				*r_method_exists = true;
			}
			if (member->method->get_hash() == p_hash) {
				return member->method;
			}
		}
		const LocalVector<MethodBind *> *compat = type->kxtype->get_compatibility_methods().getptr(p_name);
		if (compat) {
			if (r_method_exists) {
				*r_method_exists = true;
			}
			for (MethodBind *bind : *compat) {
				if (bind->get_hash() == p_hash) {
					return bind;
				}
			}
		}
	}
	return nullptr;
}

MethodInfo ClassDB::describe_bound_method(const MethodBind *p_bind) {
	MethodInfo info;
	info.name = p_bind->get_name();
	info.id = p_bind->get_method_id();
	info.return_val = p_bind->get_return_info();
	info.flags = p_bind->get_hint_flags();
	if (p_bind->is_const()) {
		info.flags |= METHOD_FLAG_CONST;
	}
	if (p_bind->is_vararg()) {
		info.flags |= METHOD_FLAG_VARARG;
	}
	if (p_bind->is_static()) {
		info.flags |= METHOD_FLAG_STATIC;
	}
	for (int i = 0; i < p_bind->get_argument_count(); i++) {
		info.arguments.push_back(p_bind->get_argument_info(i));
		if (p_bind->has_default_argument(i)) {
			info.default_arguments.push_back(p_bind->get_default_argument(i));
		}
	}
	return info;
}

void ClassDB::get_method_list(const StringName &p_class, List<MethodInfo> *p_methods, bool p_no_inheritance) {
	ReadLock lock;
	const ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL(type);
	for (; type; type = type->parent_info) {
		if (!type->disabled) {
			for (const KeyValue<StringName, KXType::Member> &kv : type->kxtype->get_own_members()) {
				if (kv.value.type == KXType::Member::Type::METHOD) {
					p_methods->push_back(describe_bound_method(kv.value.method));
				}
			}
		}
		if (p_no_inheritance) {
			break;
		}
	}
}

bool ClassDB::lookup_method_info(const StringName &p_class, const StringName &p_method, MethodInfo *r_info) {
	ReadLock lock;
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->parent_info) {
		if (type->disabled) {
			continue;
		}
		const KXType::Member *member = type->kxtype->get_own_members().getptr(p_method);
		if (member && member->type == KXType::Member::Type::METHOD) {
			*r_info = describe_bound_method(member->method);
			return true;
		}
	}
	return false;
}

void ClassDB::add_virtual_method(const StringName &p_class, const MethodInfo &p_method) {
	ERR_FAIL_COND_MSG(!classes.has(p_class), vformat("Request for nonexistent class '%s'.", String(p_class)));
	Lock lock; // The registry keeps no descriptions of virtual methods.
}

void ClassDB::add_virtual_compatibility_method(const StringName &p_class, const MethodInfo &p_method) {
	ERR_FAIL_COND_MSG(!classes.has(p_class), vformat("Request for nonexistent class '%s'.", String(p_class)));
	Lock lock;
	ClassInfo &info = classes[p_class];
	const StringName name = p_method.name;
	if (!info.virtual_compat_hashes.has(name)) {
		info.virtual_compat_hashes.insert(name, Vector<uint32_t>());
	}
	info.virtual_compat_hashes[name].push_back(p_method.get_compatibility_hash());
}

const Vector<uint32_t> *ClassDB::get_virtual_compatibility_hashes(const StringName &p_class, const StringName &p_method) {
	ReadLock lock;
	const ClassInfo *info = classes.getptr(p_class);
	return info ? info->virtual_compat_hashes.getptr(p_method) : nullptr;
}

// ---------------------------------------------------------------------------
// Properties

namespace class_db_properties {

KXType *find_type(const StringName &p_class, const char *p_function) {
	ClassDB::ReadLock lock;
	const ClassDB::ClassInfo *type = ClassDB::get_class_info_unlocked(p_class);
	if (unlikely(type == nullptr)) {
		print_error_full(p_function, __FILE__, __LINE__, "Parameter \"type\" is null.", vformat("Cannot get class \"%s\".", String(p_class)));
		return nullptr;
	}
	return type->kxtype;
}

} // namespace class_db_properties

const ClassDB::ClassInfo *ClassDB::get_class_info_unlocked(const StringName &p_class) {
	return classes.getptr(p_class);
}

void ClassDB::add_property(const StringName &p_class, const PropertyInfo &p_pinfo, const StringName &p_setter, const StringName &p_getter, int p_index) {
	ReadLock lock;
	KXType *type = class_db_properties::find_type(p_class, __FUNCTION__);
	if (type) {
		type->add_property(p_pinfo, p_setter, p_getter, p_index);
	}
}

void ClassDB::add_property_group(const StringName &p_class, const String &p_name, const String &p_prefix) {
	ReadLock lock;
	KXType *type = class_db_properties::find_type(p_class, __FUNCTION__);
	if (type) {
		type->add_to_ordered_properties(PropertyInfo(Variant::NIL, p_name, PROPERTY_HINT_NONE, p_prefix, PROPERTY_USAGE_GROUP));
	}
}

void ClassDB::add_property_subgroup(const StringName &p_class, const String &p_name, const String &p_prefix, int p_depth) {
	ReadLock lock;
	KXType *type = class_db_properties::find_type(p_class, __FUNCTION__);
	if (type) {
		const String hint = p_depth == 0 ? p_prefix : vformat("%s,%d", p_prefix, p_depth);
		type->add_to_ordered_properties(PropertyInfo(Variant::NIL, p_name, PROPERTY_HINT_NONE, hint, PROPERTY_USAGE_SUBGROUP));
	}
}

void ClassDB::add_property_array(const StringName &p_class, const StringName &p_path, const String &p_array_element_prefix) {
	ReadLock lock;
	KXType *type = class_db_properties::find_type(p_class, __FUNCTION__);
	if (type) {
		type->add_to_ordered_properties(PropertyInfo(Variant::NIL, p_path, PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_EDITOR | PROPERTY_USAGE_ARRAY, StringName(p_array_element_prefix)));
	}
}

void ClassDB::add_property_array_count(const StringName &p_class, const String &p_label, const StringName &p_count_property, const StringName &p_count_setter, const StringName &p_count_getter, const String &p_array_element_prefix) {
	add_property(p_class, PropertyInfo(Variant::INT, p_count_property, PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_ARRAY, StringName(vformat("%s,%s", p_label, p_array_element_prefix))), p_count_setter, p_count_getter);
}

void ClassDB::get_property_list(const StringName &p_class, List<PropertyInfo> *p_list, bool p_no_inheritance, const Object *p_validator) {
	ReadLock lock;
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->parent_info) {
		for (const PropertyInfo *info : type->kxtype->get_ordered_properties()) {
			if (p_validator) {
				PropertyInfo validated = *info;
				p_validator->_validate_propertyv(validated);
				p_list->push_back(validated);
			} else {
				p_list->push_back(*info);
			}
		}
		if (p_no_inheritance) {
			break;
		}
	}
}

bool ClassDB::has_property(const StringName &p_class, const StringName &p_property) {
	const KXType::Member *member = class_db_members::find(classes.getptr(p_class), p_property, false);
	return member && member->type == KXType::Member::Type::PROPERTY;
}

StringName ClassDB::get_property_setter(const StringName &p_class, const StringName &p_property) {
	const KXType::Member *member = class_db_members::find(classes.getptr(p_class), p_property, false);
	return (member && member->type == KXType::Member::Type::PROPERTY && member->setter) ? member->setter->get_name() : StringName();
}

StringName ClassDB::get_property_getter(const StringName &p_class, const StringName &p_property) {
	const KXType::Member *member = class_db_members::find(classes.getptr(p_class), p_property, false);
	return (member && member->type == KXType::Member::Type::PROPERTY && member->getter) ? member->getter->get_name() : StringName();
}

bool ClassDB::set_property(Object *p_object, const StringName &p_property, const Variant &p_value, bool *r_valid) {
	ERR_FAIL_NULL_V(p_object, false);
	const KXType::Member *member = p_object->get_type_record().get_member(p_property);
	if (member == nullptr) {
		return false;
	}
	bool valid = false;
	if (member->type == KXType::Member::Type::PROPERTY && member->setter) {
		Callable::CallError error;
		if (member->index >= 0) {
			const Variant index = member->index;
			const Variant *args[2] = { &index, &p_value };
			member->setter->call(p_object, args, 2, error);
		} else {
			const Variant *args[1] = { &p_value };
			member->setter->call(p_object, args, 1, error);
		}
		valid = error.error == Callable::CallError::CALL_OK;
	}
	if (r_valid) {
		*r_valid = valid;
	}
	return true;
}

bool ClassDB::get_property(Object *p_object, const StringName &p_property, Variant &r_value, bool *r_valid) {
	ERR_FAIL_NULL_V(p_object, false);
	const KXType::Member *member = p_object->get_type_record().get_member(p_property);
	bool valid = true;
	if (member == nullptr) {
		// "free" is no member but reads as a method.
		if (p_property != StringName("free")) { // Interned: compared by entry.
			if (r_valid) {
				*r_valid = false;
			}
			return false;
		}
		r_value = Callable(uint64_t(p_object->get_instance_id()), p_property);
	} else {
		switch (member->type) {
			case KXType::Member::Type::PROPERTY:
				if (member->getter == nullptr) {
					r_value = Variant();
				} else {
					Callable::CallError error;
					if (member->index >= 0) {
						const Variant index = member->index;
						const Variant *args[1] = { &index };
						r_value = member->getter->call(p_object, args, 1, error);
					} else {
						r_value = member->getter->call(p_object, nullptr, 0, error);
					}
					if (error.error != Callable::CallError::CALL_OK) {
						r_value = Variant();
						valid = false;
					}
				}
				break;
			case KXType::Member::Type::CONSTANT:
				r_value = member->constant_value;
				break;
			case KXType::Member::Type::ENUM:
				r_value = Variant();
				valid = false;
				break;
			case KXType::Member::Type::METHOD:
				r_value = Callable(uint64_t(p_object->get_instance_id()), p_property);
				break;
			case KXType::Member::Type::SIGNAL:
				r_value = Signal(uint64_t(p_object->get_instance_id()), p_property);
				break;
		}
	}
	if (r_valid) {
		*r_valid = valid;
	}
	return true;
}

// ---------------------------------------------------------------------------
// Signals, constants, enums

bool ClassDB::has_signal(const StringName &p_class, const StringName &p_signal) {
	ReadLock lock;
	const KXType::Member *member = class_db_members::find(classes.getptr(p_class), p_signal, false);
	return member && member->type == KXType::Member::Type::SIGNAL;
}

bool ClassDB::lookup_signal(const StringName &p_class, const StringName &p_signal, MethodInfo *r_signal) {
	ReadLock lock;
	const KXType::Member *member = class_db_members::find(classes.getptr(p_class), p_signal, false);
	if (member && member->type == KXType::Member::Type::SIGNAL) {
		if (r_signal) {
			*r_signal = *member->signal;
		}
		return true;
	}
	return false;
}

void ClassDB::get_signal_list(const StringName &p_class, List<MethodInfo> *p_signals, bool p_no_inheritance) {
	ReadLock lock;
	const KXType *type = class_db_properties::find_type(p_class, __FUNCTION__);
	if (type == nullptr) {
		return;
	}
	for (const KeyValue<StringName, KXType::Member> &kv : p_no_inheritance ? type->get_own_members() : type->get_members()) {
		if (kv.value.type == KXType::Member::Type::SIGNAL) {
			p_signals->push_back(*kv.value.signal);
		}
	}
}

int64_t ClassDB::get_integer_constant(const StringName &p_class, const StringName &p_name, bool *p_success) {
	ReadLock lock;
	const KXType::Member *member = class_db_members::find(classes.getptr(p_class), p_name, false);
	const bool found = member && member->type == KXType::Member::Type::CONSTANT;
	if (p_success) {
		*p_success = found;
	}
	return found ? member->constant_value : 0;
}

StringName ClassDB::get_integer_constant_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	ReadLock lock;
	const ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL_V(type, StringName());
	const KXType::Member *member = class_db_members::find(type, p_name, p_no_inheritance);
	if (member && member->type == KXType::Member::Type::CONSTANT && member->constant_enum) {
		return member->constant_enum->name;
	}
	return StringName();
}

void ClassDB::get_enum_constants(const StringName &p_class, const StringName &p_enum, List<StringName> *p_constants, bool p_no_inheritance) {
	ReadLock lock;
	const KXType *kxtype = class_db_properties::find_type(p_class, __FUNCTION__);
	if (kxtype == nullptr) {
		return;
	}
	const KXType::Member *member = p_no_inheritance ? kxtype->get_own_members().getptr(p_enum) : kxtype->get_members().getptr(p_enum);
	ERR_FAIL_NULL(member);
	ERR_FAIL_COND(member->type != KXType::Member::Type::ENUM);
	for (const KeyValue<StringName, int64_t> &kv : member->enum_info->values) {
		p_constants->push_back(kv.key);
	}
}

bool ClassDB::has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	ReadLock lock;
	const ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL_V(type, false);
	const KXType::Member *member = class_db_members::find(type, p_name, p_no_inheritance);
	return member && member->type == KXType::Member::Type::ENUM;
}

// ---------------------------------------------------------------------------
// Default values

void ClassDB::set_property_default_value(const StringName &p_class, const StringName &p_name, const Variant &p_default) {
	if (!default_values.has(p_class)) {
		default_values.insert(p_class, HashMap<StringName, Variant>());
	}
	default_values[p_class][p_name] = p_default;
}

Variant ClassDB::class_get_property_default_value(const StringName &p_class, const StringName &p_property, bool *r_valid) {
	Lock lock; // Held throughout, including the instance made below.
	if (!default_values_cached.has(p_class)) {
		if (!default_values.has(p_class)) {
			default_values.insert(p_class, HashMap<StringName, Variant>());
		}
		Object *source = nullptr;
		if (can_instantiate(p_class) && !is_virtual(p_class)) {
			source = _instantiate_internal(p_class, true, false);
		}
		if (source) {
			List<PropertyInfo> properties;
			source->get_property_list(&properties);
			HashMap<StringName, Variant> &defaults = default_values[p_class];
			for (const PropertyInfo &info : properties) {
				if (!(info.usage & (PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR))) {
					continue;
				}
				const StringName name = info.name;
				if (!defaults.has(name)) {
					defaults.insert(name, source->get(name));
				}
			}
			memdelete(source); // Nobody took a reference to it.
		}
		default_values_cached.insert(p_class);
	}
	const HashMap<StringName, Variant> *defaults = default_values.getptr(p_class);
	const Variant *value = defaults ? defaults->getptr(p_property) : nullptr;
	if (r_valid) {
		*r_valid = value != nullptr;
	}
	return value ? *value : Variant();
}

void ClassDB::cleanup_defaults() {
	default_values.clear();
	default_values_cached.clear();
}

void ClassDB::cleanup() {
	LocalVector<KXType *> extension_types;
	for (const KeyValue<StringName, ClassInfo> &kv : classes) {
		if (kv.value.kxextension) {
			WARN_PRINT(vformat("Extension class '%s' is still registered at exit; its KXExtension did not unregister it.", String(kv.key)));
			extension_types.push_back(kv.value.kxtype);
		}
	}
	classes.clear();
	compat_classes.clear();
	resource_base_extensions.clear();
	native_structs.clear();
	KXType::cleanup();
	for (KXType *type : extension_types) {
		memdelete(type);
	}
}

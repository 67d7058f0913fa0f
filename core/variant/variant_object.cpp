// The OBJECT kind of Variant: taking and dropping references on
// reference-counted objects, resolving ids through the object database, the
// object conversions and the texts that name objects (object values,
// callables, signals and call errors).
//
// A plain (not reference-counted) object may be freed while a Variant still
// names it: every read that needs the object resolves the id first, so a freed
// object is never dereferenced.

#include "core/variant/variant.h"

#include "core/variant/variant_internal.h"

#include "core/object/object.h"
#include "core/object/object_db.h"
#include "core/object/ref_counted.h"
#include "core/object/script_language.h"
#include "core/variant/variant_object_release.h"

namespace variant_object {

constexpr uint64_t REF_COUNTED_ID_BIT = uint64_t(1) << 63;

// The live object of an id, or null for 0 and stale ids.
Object *resolve(uint64_t p_id) {
	if (p_id == 0) {
		return nullptr;
	}
	return ObjectDB::get_instance(ObjectID(p_id));
}

// The script attached to a live object, or null.
const Script *attached_script(Object *p_object) {
	const Variant script = p_object->get_script();
	return Object::cast_to<Script>(script.get_validated_object());
}

// "(" + the file name of the script's path + ")" when that path is a
// resource file ("res://" without "::"), else empty.
String script_file_text(const Script *p_script) {
	if (p_script == nullptr) {
		return String();
	}
	const String path = p_script->get_path();
	return path.is_resource_file() ? "(" + path.get_file() + ")" : String();
}

// The class name of a live object, with its script's file when the script
// is a resource file (call errors and signals).
String class_text(Object *p_object) {
	return p_object->get_class() + script_file_text(attached_script(p_object));
}

// The class name of a live object for a callable's text: its script's
// global class name when it has one, else as class_text.
String callable_class_text(Object *p_object) {
	const Script *script = attached_script(p_object);
	if (script != nullptr) {
		const StringName global_name = script->get_global_name();
		if (global_name != StringName()) {
			return p_object->get_class() + "(" + String(global_name) + ")";
		}
	}
	return p_object->get_class() + script_file_text(script);
}

} // namespace variant_object

void Variant::object_unref() {
	if (type != OBJECT) {
		return;
	}
	ObjData &data = _get_obj();
	const ObjData old = data;
	data.id = 0;
	data.obj = nullptr;
	variant_object::release(old);
}

void Variant::object_ref(const ObjData &p_from) {
	ObjData &data = _get_obj();
	if (data.id == p_from.id) {
		return;
	}
	const ObjData old = data;
	data = p_from;
	if ((data.id & variant_object::REF_COUNTED_ID_BIT) && data.obj) {
		if (!static_cast<RefCounted *>(data.obj)->reference()) {
			data.id = 0;
			data.obj = nullptr;
		}
	}
	variant_object::release(old);
}

void Variant::object_ref_pointer(Object *p_object) {
	ObjData &data = _get_obj();
	if (data.obj == p_object) {
		return;
	}
	const ObjData old = data;
	data.id = 0;
	data.obj = nullptr;
	if (p_object) {
		data.id = (uint64_t)p_object->get_instance_id();
		data.obj = p_object;
		if (p_object->is_ref_counted() && !static_cast<RefCounted *>(p_object)->init_ref()) {
			data.id = 0;
			data.obj = nullptr;
		}
	}
	variant_object::release(old);
}

Variant::Variant(const Object *p_object) :
		type(OBJECT) {
	// The payload's braces set only its first byte: clear the whole record,
	// or the reference change below would release whatever the rest held.
	_get_obj() = ObjData{ 0, nullptr };
	object_ref_pointer(const_cast<Object *>(p_object));
}

Object *Variant::get_validated_object() const {
	if (type != OBJECT) {
		return nullptr;
	}
	return variant_object::resolve(_get_obj().id);
}

Object *Variant::get_validated_object_with_check(bool &r_previously_freed) const {
	if (type != OBJECT) {
		r_previously_freed = false;
		return nullptr;
	}
	Object *object = variant_object::resolve(_get_obj().id);
	r_previously_freed = object == nullptr && _get_obj().id != 0;
	return object;
}

Variant::operator Object *() const {
	// Resolved through the id, so a freed plain object gives null rather
	// than a dangling pointer.
	return get_validated_object();
}

::RID VariantInternal::object_rid(const Variant &p_value) {
	Object *object = p_value.get_validated_object();
	if (object == nullptr) {
		return ::RID();
	}
	static const StringName get_rid_name("get_rid");
	Callable::CallError error;
	const Variant result = object->call_method(get_rid_name, nullptr, 0, error);
	if (error.error == Callable::CallError::CALL_OK && result.get_type() == Variant::RID) {
		return ::RID::from_uint64((uint64_t)result._data._int);
	}
	return ::RID();
}

Variant::operator Node *() const {
	// Resolved through the id, so a freed object is never read.
	Object *object = get_validated_object();
	if (object && (object->get_object_flags() & Object::FLAG_NODE)) {
		return reinterpret_cast<Node *>(object);
	}
	return nullptr;
}

String VariantInternal::object_text(const Variant &p_value) {
	const Variant::ObjData &data = p_value._get_obj();
	if (data.obj == nullptr) {
		return "<Object#null>";
	}
	// A reference-counted object is kept alive by the value; any other is
	// looked up first.
	Object *object = (data.id & variant_object::REF_COUNTED_ID_BIT) ? data.obj : variant_object::resolve(data.id);
	if (object == nullptr) {
		return "<Freed Object>";
	}
	return object->to_string();
}

Signal::operator String() const {
	Object *target = variant_object::resolve(object);
	if (target == nullptr) {
		return "null::[signal]" + String(name);
	}
	return variant_object::class_text(target) + "::[signal]" + String(name);
}

String Variant::get_call_error_text(Object *p_base, const StringName &p_method, const Variant **p_argptrs, int p_argcount, const Callable::CallError &p_error) {
	String error_text;
	switch (p_error.error) {
		case Callable::CallError::CALL_OK:
			return "Call OK";
		case Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND:
			error_text = "Method not found";
			break;
		case Callable::CallError::CALL_ERROR_ARGUMENT_TYPE:
			error_text = "Cannot convert argument " + String::num_int64(p_error.arg_index + 1) + " from ";
			if (p_argptrs != nullptr) {
				error_text += get_type_name(p_argptrs[p_error.arg_index]->get_type());
			} else {
				error_text += "[missing argptr, type unknown]";
			}
			error_text += " to " + get_type_name(Type(p_error.expected));
			break;
		case Callable::CallError::CALL_ERROR_TOO_MANY_ARGS:
		case Callable::CallError::CALL_ERROR_TOO_FEW_ARGS:
			error_text = "Method expected " + String::num_int64(p_error.expected) + " argument(s), but called with " + String::num_int64(p_argcount);
			break;
		case Callable::CallError::CALL_ERROR_NULL_INSTANCE:
			error_text = "Instance is null";
			break;
		case Callable::CallError::CALL_ERROR_CONST_INSTANCE:
			error_text = "Method not const in const instance";
			break;
		default:
			break;
	}
	String base_text;
	if (p_base != nullptr) {
		base_text = variant_object::class_text(p_base) + "::";
	}
	return "'" + base_text + String(p_method) + "': " + error_text;
}

String Variant::get_callable_error_text(const Callable &p_callable, const Variant **p_argptrs, int p_argcount, const Callable::CallError &p_error) {
	const int unbound = p_callable.get_unbound_arguments_count();
	if (p_argcount - unbound < 0) {
		return "Callable unbinds " + String::num_int64(unbound) + " arguments, but called with " + String::num_int64(p_argcount);
	}
	// The arguments the target received: the caller's, less the unbound ones.
	// Method callables bind nothing.
	return get_call_error_text(variant_object::resolve(p_callable.get_object_id()), p_callable.get_method(), p_argptrs, p_argcount - unbound, p_error);
}

#include "modules/kxscript/kxscript_native_class.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"

bool KXScriptNativeClass::_get(const StringName &p_name, Variant &r_ret) const {
	// Constants first: a constant and a static method of one name read as
	// the constant.
	bool ok = false;
	const int64_t value = ClassDB::get_integer_constant(name, p_name, &ok);
	if (ok) {
		r_ret = value;
		return true;
	}
	MethodBind *method = ClassDB::get_method(name, p_name);
	if (method && method->is_static()) {
		// Static methods only; instance methods need an object.
		r_ret = Callable(this, p_name);
		return true;
	}
	return false;
}

Variant KXScriptNativeClass::call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	// Never destroyed: the name table may be taken down before statics are.
	static const StringName *new_name = memnew(StringName("new", true));
	if (p_method == *new_name) {
		// Reaches the bound "new", never a static method of that name.
		return Object::call_method(p_method, p_args, p_argcount, r_error);
	}
	MethodBind *method = ClassDB::get_method(name, p_method);
	if (method && method->is_static()) {
		return method->call(nullptr, p_args, p_argcount, r_error);
	}
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	return Variant();
}

Variant KXScriptNativeClass::_new() {
	Object *o = ClassDB::instantiate(name);
	ERR_FAIL_NULL_V_MSG(o, Variant(), "Class type: '" + String(name) + "' is not instantiable.");

	RefCounted *rc = Object::cast_to<RefCounted>(o);
	if (rc) {
		return Ref<RefCounted>(rc);
	}
	return o;
}

void KXScriptNativeClass::_bind_methods() {
	ClassDB::bind_method(D_METHOD("new"), &KXScriptNativeClass::_new);
}

KXScriptNativeClass::KXScriptNativeClass(const StringName &p_name) {
	name = p_name;
}

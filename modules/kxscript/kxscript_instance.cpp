#include "modules/kxscript/kxscript.h"

#include "modules/kxscript/kxscript_function_state.h"
#include "modules/kxscript/kxscript_language.h"
#include "modules/kxscript/kxscript_vm_runtime.h"

#include "core/object/class_db.h"
#include "core/object/object_db.h"

// Creation ---------------------------------------------------------------

const KXScript *KXScript::_get_root_class() const {
	const KXScript *root = this;
	while (root->base.is_valid()) {
		root = root->base.ptr();
	}
	return root;
}

void KXScript::_super_implicit_constructor(KXScript *p_script, KXScriptInstance *p_instance, Callable::CallError &r_error) {
	if (p_script->base.is_valid()) {
		_super_implicit_constructor(p_script->base.ptr(), p_instance, r_error);
		if (r_error.error != Callable::CallError::CALL_OK) {
			return;
		}
	}
	ERR_FAIL_NULL(p_script->implicit_initializer);
	if (p_script->valid) {
		p_script->implicit_initializer->execute(p_instance, nullptr, 0, r_error);
	} else {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	}
}

// Whether the instance is still its owner's after a callback ran: the
// callback may have freed the owner or removed its script, and then
// neither this instance nor its owner may be touched again.
static bool still_attached(const KXScriptInstance *p_instance, ObjectID p_owner_id) {
	const Object *owner = ObjectDB::get_instance(p_owner_id);
	return owner != nullptr && owner->get_script_instance() == p_instance;
}

KXScriptInstance *KXScript::_create_instance(const Variant **p_args, int p_argcount, Object *p_owner, Callable::CallError &r_error) {
	KXScriptInstance *instance = memnew(KXScriptInstance);
	instance->members.resize(member_indices.size());
	instance->script = Ref<KXScript>(this);
	instance->owner = p_owner;
	instance->owner_id = p_owner->get_instance_id();
	p_owner->set_script_instance(instance);

	{
		MutexLock lock(KXScriptLanguage::get_singleton()->mutex);
		instances.add(&instance->instance_list_entry);
	}

	// A member initialiser or "_init" may free the owner or remove the
	// script: the creation then ends there, with nothing left to undo.
	const ObjectID owner_id = instance->owner_id;
	String failure;
	_super_implicit_constructor(this, instance, r_error);
	if (!still_attached(instance, owner_id)) {
		r_error = Callable::CallError();
		return nullptr;
	}
	if (r_error.error != Callable::CallError::CALL_OK) {
		failure = Variant::get_call_error_text(instance->owner, "@implicit_new", nullptr, 0, r_error);
	} else if (p_argcount >= 0) {
		KXScript *initializer_script = this;
		while (initializer_script != nullptr && !(initializer_script->valid && initializer_script->initializer)) {
			initializer_script = initializer_script->base.ptr();
		}
		if (initializer_script != nullptr) {
			initializer_script->initializer->execute(instance, p_args, p_argcount, r_error);
			if (!still_attached(instance, owner_id)) {
				r_error = Callable::CallError();
				return nullptr;
			}
			if (r_error.error != Callable::CallError::CALL_OK) {
				failure = Variant::get_call_error_text(instance->owner, "_init", p_args, p_argcount, r_error);
			}
		}
	}

	if (r_error.error != Callable::CallError::CALL_OK) {
		// Undo the creation completely: the owner keeps no instance.
		instance->script = Ref<KXScript>();
		p_owner->set_script_instance(nullptr);
		ERR_FAIL_V_MSG(nullptr, "Error constructing a KXScriptInstance: " + failure);
	}
	return instance;
}

ScriptInstance *KXScript::instance_create(Object *p_this) {
	ERR_FAIL_COND_V_MSG(!valid, nullptr, "Script is invalid!");
	ERR_FAIL_COND_V_MSG(_is_abstract, nullptr, "Can't instantiate an abstract class.");

	const KXScript *top = _get_root_class();
	if (top->native.is_valid() && !p_this->is_class(top->native->get_name())) {
		ERR_FAIL_V_MSG(nullptr, "Script inherits from native type '" + String(top->native->get_name()) + "', so it can't be assigned to an object of type '" + p_this->get_class() + "'" + ".");
	}

	Callable::CallError unchecked_error;
	return _create_instance(nullptr, 0, p_this, unchecked_error);
}

Variant KXScript::_new(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	if (!valid) {
		return Variant();
	}
	if (_is_abstract) {
		return "Can't instantiate an abstract class.";
	}

	const KXScript *_baseptr = _get_root_class();
	ERR_FAIL_COND_V(_baseptr->native.is_null(), Variant());

	Object *owner = ClassDB::instantiate(_baseptr->native->get_name());
	if (owner == nullptr) {
		return "Can't inherit from a virtual class.";
	}

	Ref<RefCounted> held;
	RefCounted *counted = Object::cast_to<RefCounted>(owner);
	if (counted != nullptr) {
		held = Ref<RefCounted>(counted);
	}

	const ObjectID owner_id = owner->get_instance_id();
	KXScriptInstance *instance = _create_instance(p_args, p_argcount, owner, r_error);
	if (instance == nullptr && r_error.error == Callable::CallError::CALL_OK) {
		// Cut short by its own code: the object freed (nothing to give) or
		// left without the script (given as it is).
		if (ObjectDB::get_instance(owner_id) == nullptr) {
			return Variant();
		}
		if (held.is_valid()) {
			return held;
		}
		return owner;
	}
	if (instance == nullptr) {
		if (held.is_null()) {
			// Not counted, or the reference could not be taken.
			memdelete(owner);
		}
		return Variant();
	}
	r_error.error = Callable::CallError::CALL_OK;
	if (held.is_valid()) {
		return held;
	}
	return owner;
}

// Instance ---------------------------------------------------------------

// The reference hooks do nothing for a KXScript instance, so its owner's
// references are taken and dropped without them.
const char KXScriptInstance::LANGUAGE_MARK = 0;

KXScriptInstance::KXScriptInstance() :
		ScriptInstance(false, &LANGUAGE_MARK),
		instance_list_entry(this) {
}

KXScriptInstance::~KXScriptInstance() {
	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	if (language != nullptr) {
		MutexLock lock(language->mutex);
		while (SelfList<KXScriptFunctionState> *E = pending_func_states.first()) {
			Ref<KXScriptFunctionState> state = E->self();
			state->clear();
			if (E == pending_func_states.first()) {
				pending_func_states.remove(E);
			}
		}
		if (instance_list_entry.in_list()) {
			instance_list_entry.root()->remove(&instance_list_entry);
		}
	} else if (instance_list_entry.in_list()) {
		instance_list_entry.root()->remove(&instance_list_entry);
	}
	kxscript_vm_detach_instance_members(this, members);
	members.clear();
	script = Ref<KXScript>();
}

static const KXScriptLanguage::Strings &language_strings() {
	return KXScriptLanguage::get_singleton()->strings;
}

// The function of a name in a valid class, or null.
static KXScriptFunction *find_valid_function(const KXScript *p_script, const StringName &p_name) {
	if (!p_script->valid) {
		return nullptr;
	}
	KXScriptFunction *const *function = p_script->member_functions.getptr(p_name);
	return function ? *function : nullptr;
}

bool KXScriptInstance::_call_setter(const StringName &p_setter, const Variant &p_value) {
	const Variant *args = &p_value;
	Callable::CallError err;
	callp(p_setter, &args, 1, err);
	return err.error == Callable::CallError::CALL_OK;
}

bool KXScriptInstance::set(const StringName &p_name, const Variant &p_value) {
	const KXScript::MemberInfo *member = script->member_indices.getptr(p_name);
	const auto call_setter = [this](const StringName &p_setter, const Variant &p_converted) { return _call_setter(p_setter, p_converted); };
	if (member != nullptr) {
		return KXScript::_write_variable(*member, script->valid, p_value, members, call_setter);
	}

	for (KXScript *sptr = script.ptr(); sptr != nullptr; sptr = sptr->base.ptr()) {
		const KXScript::MemberInfo *static_variable = sptr->static_variable_indices.getptr(p_name);
		if (static_variable != nullptr) {
			return KXScript::_write_variable(*static_variable, sptr->valid, p_value, sptr->static_variables, call_setter);
		}

		KXScriptFunction *set_function = find_valid_function(sptr, language_strings()._set);
		if (set_function != nullptr) {
			const Variant name = p_name;
			const Variant *args[2] = { &name, &p_value };
			Callable::CallError err;
			const ObjectID id = owner_id;
			const Variant ret = set_function->execute(this, args, 2, err);
			if (!still_attached(this, id)) {
				// Handled: the write goes no further.
				return true;
			}
			if (err.error == Callable::CallError::CALL_OK && ret.get_type() == Variant::BOOL && ret.operator bool()) {
				return true;
			}
		}
	}
	return false;
}

bool KXScriptInstance::get(const StringName &p_name, Variant &r_ret) const {
	const KXScript::MemberInfo *member = script->member_indices.getptr(p_name);
	if (member != nullptr) {
		if (script->valid && !member->getter.is_empty()) {
			Callable::CallError err;
			const Variant value = const_cast<KXScriptInstance *>(this)->callp(member->getter, nullptr, 0, err);
			r_ret = err.error == Callable::CallError::CALL_OK ? value : Variant();
		} else {
			ERR_FAIL_INDEX_V(member->index, members.size(), false);
			r_ret = members[member->index];
		}
		return true;
	}

	for (const KXScript *sptr = script.ptr(); sptr != nullptr; sptr = sptr->base.ptr()) {
		const Variant *constant = sptr->constants.getptr(p_name);
		if (constant != nullptr) {
			r_ret = *constant;
			return true;
		}

		const KXScript::MemberInfo *static_variable = sptr->static_variable_indices.getptr(p_name);
		if (static_variable != nullptr) {
			if (sptr->valid && !static_variable->getter.is_empty()) {
				Callable::CallError err;
				const Variant value = const_cast<KXScript *>(sptr)->call_method(static_variable->getter, nullptr, 0, err);
				r_ret = err.error == Callable::CallError::CALL_OK ? value : Variant();
			} else {
				r_ret = sptr->static_variables[static_variable->index];
			}
			return true;
		}

		if (sptr->signals.has(p_name)) {
			r_ret = Signal(owner, p_name);
			return true;
		}

		if (find_valid_function(sptr, p_name) != nullptr) {
			r_ret = Callable(owner, p_name);
			return true;
		}

		const Ref<KXScript> *inner = sptr->subclasses.getptr(p_name);
		if (inner != nullptr) {
			r_ret = *inner;
			return true;
		}

		KXScriptFunction *get_function = find_valid_function(sptr, language_strings()._get);
		if (get_function != nullptr) {
			const Variant name = p_name;
			const Variant *args[1] = { &name };
			Callable::CallError err;
			const ObjectID id = owner_id;
			const Variant ret = get_function->execute(const_cast<KXScriptInstance *>(this), args, 1, err);
			if (!still_attached(this, id)) {
				// Handled: the read goes no further.
				r_ret = err.error == Callable::CallError::CALL_OK ? ret : Variant();
				return true;
			}
			if (err.error == Callable::CallError::CALL_OK && ret.get_type() != Variant::NIL) {
				r_ret = ret;
				return true;
			}
		}
	}
	return false;
}

Variant::Type KXScriptInstance::get_property_type(const StringName &p_name, bool *r_is_valid) const {
	const KXScript::MemberInfo *member = script->member_indices.getptr(p_name);
	if (member != nullptr) {
		if (r_is_valid) {
			*r_is_valid = true;
		}
		return member->property_info.type;
	}
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return Variant::NIL;
}

void KXScriptInstance::validate_property(PropertyInfo &p_property) const {
	for (const KXScript *sptr = script.ptr(); sptr != nullptr; sptr = sptr->base.ptr()) {
		KXScriptFunction *function = find_valid_function(sptr, language_strings()._validate_property);
		if (function == nullptr) {
			continue;
		}
		const Variant property = Dictionary(p_property);
		const Variant *args[1] = { &property };
		Callable::CallError err;
		function->execute(const_cast<KXScriptInstance *>(this), args, 1, err);
		if (err.error == Callable::CallError::CALL_OK) {
			// The function changed the dictionary in place.
			p_property = PropertyInfo::from_dict(property);
			return;
		}
	}
}

void KXScriptInstance::get_property_list(List<PropertyInfo> *p_properties) const {
	for (const KXScript *sptr = script.ptr(); sptr != nullptr; sptr = sptr->base.ptr()) {
		List<PropertyInfo> listed;

		KXScriptFunction *function = find_valid_function(sptr, language_strings()._get_property_list);
		if (function != nullptr) {
			Callable::CallError err;
			const Variant ret = function->execute(const_cast<KXScriptInstance *>(this), nullptr, 0, err);
			if (err.error == Callable::CallError::CALL_OK) {
				ERR_FAIL_COND_MSG(ret.get_type() != Variant::ARRAY, "Wrong type for \"_get_property_list()\", must be an array of dictionaries.");
				const Array arr = ret;
				for (int i = 0; i < arr.size(); i++) {
					const Dictionary d = arr[i];
					ERR_CONTINUE(!d.has("name"));
					ERR_CONTINUE(!d.has("type"));
					PropertyInfo pinfo;
					pinfo.name = d["name"];
					pinfo.type = Variant::Type(d["type"].operator int());
					if (d.has("hint")) {
						pinfo.hint = PropertyHint(d["hint"].operator int());
					}
					if (d.has("hint_string")) {
						pinfo.hint_string = d["hint_string"];
					}
					if (d.has("usage")) {
						pinfo.usage = d["usage"];
					}
					if (d.has("class_name")) {
						pinfo.class_name = d["class_name"];
					}
					ERR_CONTINUE(pinfo.name.is_empty() && (pinfo.usage & PROPERTY_USAGE_STORAGE));
					ERR_CONTINUE(pinfo.type < 0 || pinfo.type >= Variant::VARIANT_MAX);
					listed.push_back(pinfo);
				}
			}
		}

		// This class's own members, by index, in front of what it listed.
		List<PropertyInfo> props;
		Vector<const PropertyInfo *> by_index;
		int count = 0;
		for (const KeyValue<StringName, KXScript::MemberInfo> &E : sptr->member_indices) {
			count = count > E.value.index + 1 ? count : E.value.index + 1;
		}
		by_index.resize(count);
		// Inherited members hold indices of their own but are listed by
		// their own class.
		by_index.fill(nullptr);
		for (const KeyValue<StringName, KXScript::MemberInfo> &E : sptr->member_indices) {
			if (sptr->members.has(E.key) && E.value.index >= 0) {
				by_index.write[E.value.index] = &E.value.property_info;
			}
		}
		for (const PropertyInfo *info : by_index) {
			if (info != nullptr) {
				props.push_back(*info);
			}
		}
		for (const PropertyInfo &info : listed) {
			props.push_back(info);
		}

		for (PropertyInfo &prop : props) {
			validate_property(prop);
			p_properties->push_back(prop);
		}
	}
}

bool KXScriptInstance::property_can_revert(const StringName &p_name) const {
	for (const KXScript *sptr = script.ptr(); sptr != nullptr; sptr = sptr->base.ptr()) {
		KXScriptFunction *function = find_valid_function(sptr, language_strings()._property_can_revert);
		if (function == nullptr) {
			continue;
		}
		const Variant name = p_name;
		const Variant *args[1] = { &name };
		Callable::CallError err;
		const Variant ret = function->execute(const_cast<KXScriptInstance *>(this), args, 1, err);
		if (err.error == Callable::CallError::CALL_OK && ret.get_type() == Variant::BOOL && ret.operator bool()) {
			return true;
		}
	}
	return false;
}

bool KXScriptInstance::property_get_revert(const StringName &p_name, Variant &r_ret) const {
	for (const KXScript *sptr = script.ptr(); sptr != nullptr; sptr = sptr->base.ptr()) {
		KXScriptFunction *function = find_valid_function(sptr, language_strings()._property_get_revert);
		if (function == nullptr) {
			continue;
		}
		const Variant name = p_name;
		const Variant *args[1] = { &name };
		Callable::CallError err;
		const Variant ret = function->execute(const_cast<KXScriptInstance *>(this), args, 1, err);
		if (err.error == Callable::CallError::CALL_OK && ret.get_type() != Variant::NIL) {
			r_ret = ret;
			return true;
		}
	}
	return false;
}

void KXScriptInstance::get_method_list(List<MethodInfo> *p_list) const {
	for (const KXScript *sptr = script.ptr(); sptr != nullptr; sptr = sptr->base.ptr()) {
		for (const KeyValue<StringName, KXScriptFunction *> &E : sptr->member_functions) {
			p_list->push_back(E.value->method_info);
		}
	}
}

bool KXScriptInstance::has_method(const StringName &p_method) const {
	for (const KXScript *sptr = script.ptr(); sptr != nullptr; sptr = sptr->base.ptr()) {
		if (sptr->member_functions.has(p_method)) {
			return true;
		}
	}
	return false;
}

int KXScriptInstance::get_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	for (const KXScript *sptr = script.ptr(); sptr != nullptr; sptr = sptr->base.ptr()) {
		KXScriptFunction *const *function = sptr->member_functions.getptr(p_method);
		if (function != nullptr) {
			if (r_is_valid) {
				*r_is_valid = true;
			}
			return (*function)->argument_count;
		}
	}
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

// Runs the implicit-ready functions from the root-most base down.
static void call_implicit_ready_recursively(KXScript *p_script, KXScriptInstance *p_instance) {
	if (p_script->base.is_valid()) {
		call_implicit_ready_recursively(p_script->base.ptr(), p_instance);
	}
	if (p_script->valid && p_script->implicit_ready) {
		Callable::CallError err;
		p_script->implicit_ready->execute(p_instance, nullptr, 0, err);
	}
}

Variant KXScriptInstance::callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	// Never destroyed: the name table may be taken down before statics are.
	static const StringName *ready_name = memnew(StringName("_ready", true));
	if (p_method == *ready_name) {
		call_implicit_ready_recursively(script.ptr(), this);
	}
	for (KXScript *sptr = script.ptr(); sptr != nullptr; sptr = sptr->base.ptr()) {
		KXScriptFunction *function = find_valid_function(sptr, p_method);
		if (function != nullptr) {
			return function->execute(this, p_args, p_argcount, r_error);
		}
	}
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	return Variant();
}

void KXScriptInstance::notification(int p_notification, bool p_reversed) {
	if (!script->valid) {
		return;
	}
	LocalVector<KXScript *> chain;
	for (KXScript *sptr = script.ptr(); sptr != nullptr; sptr = sptr->base.ptr()) {
		chain.push_back(sptr);
	}
	const Variant what = p_notification;
	const Variant *args[1] = { &what };
	const StringName &name = language_strings()._notification;
	const int count = int(chain.size());
	for (int i = 0; i < count; i++) {
		KXScript *sptr = chain[p_reversed ? i : count - 1 - i];
		KXScriptFunction *function = find_valid_function(sptr, name);
		if (function != nullptr) {
			Callable::CallError err;
			function->execute(this, args, 1, err);
		}
	}
}

String KXScriptInstance::to_string(bool *r_valid) {
	// Never destroyed: the name table may be taken down before statics are.
	static const StringName *to_string_name = memnew(StringName("_to_string", true));
	if (has_method(*to_string_name)) {
		Callable::CallError ce;
		const Variant ret = callp(*to_string_name, nullptr, 0, ce);
		if (ce.error == Callable::CallError::CALL_OK) {
			if (ret.get_type() != Variant::STRING) {
				if (r_valid) {
					*r_valid = false;
				}
				ERR_FAIL_V_MSG(String(), "Wrong type for " + String(*to_string_name) + ", must be a String.");
			}
			if (r_valid) {
				*r_valid = true;
			}
			return ret.operator String();
		}
	}
	if (r_valid) {
		*r_valid = false;
	}
	return String();
}

Ref<Script> KXScriptInstance::get_script() const {
	return Ref<Script>(script.ptr());
}

Variant KXScriptInstance::get_rpc_config() const {
	return script->get_rpc_config();
}

ScriptLanguage *KXScriptInstance::get_language() {
	return KXScriptLanguage::get_singleton();
}

#include "core/object/object.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/object/object_db.h"
#include "core/object/ref_counted.h"
#include "core/object/script_instance.h"
#include "core/string/translation_server.h"

void postinitialize_handler(Object *p_object) {
	p_object->_initialize_object(true);
}

bool predelete_handler(Object *p_object) {
	return p_object->_predelete();
}

namespace object_names {

// Names made once and never destroyed: the name table may be taken down
// before statics are.
// Inline: every call by name compares its method with it first.
_FORCE_INLINE_ const StringName &free_name() {
	static const StringName *name = memnew(StringName("free", true));
	return *name;
}

const StringName &script_name() {
	static const StringName *name = memnew(StringName("script", true));
	return *name;
}

const StringName &script_changed_name() {
	static const StringName *name = memnew(StringName("script_changed", true));
	return *name;
}

} // namespace object_names

// ---------------------------------------------------------------------------
// Class set-up

const StringName &Object::get_class_static() {
	static const StringName *name = memnew(StringName("Object", true));
	return *name;
}

KXType &Object::get_kxtype_static() {
	static KXTypeHolder holder;
	return holder.get(nullptr, "Object");
}

void Object::initialize_class() {
	static ClassSetupState state;
	if (likely(state.done.load(std::memory_order_acquire))) {
		return;
	}
	_run_class_setup(state, nullptr, &get_kxtype_static, nullptr, &Object::_bind_methods, nullptr);
}

void Object::_run_class_setup(ClassSetupState &p_state, void (*p_parent_setup)(), KXType &(*p_type)(), KXType &(*p_parent_type)(), void (*p_bind)(), void (*p_bind_compat)()) {
	MutexLock lock(p_state.mutex);
	if (p_state.done.load(std::memory_order_relaxed)) {
		return;
	}
	if (p_parent_setup) {
		p_parent_setup();
	}
	KXType &type = p_type();
	ClassDB::_add_class(type, p_parent_type ? &p_parent_type() : nullptr);
	type.initialize();
	if (p_bind) {
		p_bind();
	}
	if (p_bind_compat) {
		p_bind_compat();
	}
	p_state.done.store(true, std::memory_order_release);
}

// ---------------------------------------------------------------------------
// Life cycle

void Object::_construct_object(bool p_reference) {
	object_flags = (object_flags & ~uint32_t((1 << 20) - 1)) | FLAG_MESSAGE_TRANSLATION;
	if (p_reference) {
		object_flags |= FLAG_REF_COUNTED;
	}
	instance_id = ObjectDB::add_instance(this);
}

Object::Object(bool p_reference) {
	_construct_object(p_reference);
}

Object::Object() {
	_construct_object(false);
}

void Object::_initialize_object(bool p_notify) {
	type_cache = &get_class_kxtype();
	_initialize_classv();
	if (p_notify) {
		_postinitialize();
	}
}

void Object::_postinitialize() {
	if (wants_signal_lock()) {
		signal_lock = memnew(Mutex);
	}
	notification(NOTIFICATION_POSTINITIALIZE);
}

bool Object::_predelete() {
	object_flags |= FLAG_DELETION_ALLOWED;
	notification(NOTIFICATION_PREDELETE, true);
	if (!(object_flags & FLAG_DELETION_ALLOWED)) {
		return false; // A handler cancelled the deletion.
	}
	type_cache = nullptr;
	notification(NOTIFICATION_PREDELETE_CLEANUP, true);
	if (script_instance) {
		memdelete(script_instance);
		script_instance = nullptr;
	}
	return true;
}

Object::~Object() {
	if (emitting_call.load(std::memory_order_relaxed)) {
		ERR_PRINT(vformat("Object '%s' was freed or unreferenced while a signal is being emitted from it. Try connecting to the signal using 'CONNECT_DEFERRED' flag, or use queue_free() to free the object (if this object is a Node) to avoid this error and potential crashes.", to_string()));
	}
	// Only an object destroyed without the pre-delete step still has one.
	if (script_instance) {
		memdelete(script_instance);
		script_instance = nullptr;
	}
	// Connections first: undoing them finds this object through its id.
	_clear_connections();
	if (instance_id.is_valid()) {
		ObjectDB::remove_instance(instance_id);
		instance_id = ObjectID();
	}
	if (signal_lock) {
		memdelete(signal_lock);
		signal_lock = nullptr;
	}
}

// ---------------------------------------------------------------------------
// Class queries

const KXType &Object::get_type_record() const {
	return type_cache ? *type_cache : get_class_kxtype();
}

StringName Object::get_class_name() const {
	return get_type_record().get_name();
}

bool Object::is_class(const StringName &p_class) const {
	for (const StringName &name : get_type_record().get_name_hierarchy()) {
		if (name == p_class) {
			return true;
		}
	}
	return false;
}

bool Object::_is_class_text(const String &p_class) const {
	for (const StringName &name : get_type_record().get_name_hierarchy()) {
		if (String(name) == p_class) {
			return true;
		}
	}
	return false;
}

// ---------------------------------------------------------------------------
// Properties

namespace object_meta {

constexpr const char *PREFIX = "metadata/";
constexpr int PREFIX_LENGTH = 9;

// The key of a "metadata/<key>" name, or false.
bool key_of(const StringName &p_name, StringName &r_key) {
	const String text = p_name;
	if (!text.begins_with(PREFIX)) {
		return false;
	}
	r_key = text.substr(PREFIX_LENGTH);
	return true;
}

} // namespace object_meta

void Object::set(const StringName &p_name, const Variant &p_value, bool *r_valid) {
	bool valid = false;
	if (script_instance && script_instance->set(p_name, p_value)) {
		if (r_valid) {
			*r_valid = true;
		}
		return;
	}
	if (ClassDB::set_property(this, p_name, p_value, &valid)) {
		if (r_valid) {
			*r_valid = valid;
		}
		return;
	}
	StringName key;
	if (p_name == object_names::script_name()) {
		set_script(p_value);
		valid = true;
	} else if (object_meta::key_of(p_name, key)) {
		set_meta(key, p_value);
		valid = true;
	} else {
		valid = _setv(p_name, p_value);
		if (!valid && script_instance) {
			// A placeholder may keep values its script does not declare.
			script_instance->property_set_fallback(p_name, p_value, &valid);
		}
	}
	if (r_valid) {
		*r_valid = valid;
	}
}

Variant Object::get(const StringName &p_name, bool *r_valid) const {
	Variant value;
	bool valid = false;
	if (script_instance && script_instance->get(p_name, value)) {
		if (r_valid) {
			*r_valid = true;
		}
		return value;
	}
	if (ClassDB::get_property(const_cast<Object *>(this), p_name, value, &valid)) {
		if (r_valid) {
			*r_valid = valid;
		}
		return value;
	}
	StringName key;
	if (p_name == object_names::script_name()) {
		value = get_script();
		valid = true;
	} else if (object_meta::key_of(p_name, key)) {
		const Variant *entry = metadata.getptr(key);
		valid = entry != nullptr;
		if (entry) {
			value = *entry;
		}
	} else {
		valid = _getv(p_name, value);
		if (!valid && script_instance) {
			value = script_instance->property_get_fallback(p_name, &valid);
		}
		if (!valid) {
			value = Variant();
		}
	}
	if (r_valid) {
		*r_valid = valid;
	}
	return value;
}

void Object::set_indexed(const Vector<StringName> &p_names, const Variant &p_value) {
	if (p_names.is_empty()) {
		return;
	}
	if (p_names.size() == 1) {
		set(p_names[0], p_value);
		return;
	}
	// The chain of values, outermost first, then the new innermost value.
	LocalVector<Variant> chain;
	bool valid = false;
	chain.push_back(get(p_names[0], &valid));
	if (!valid) {
		return;
	}
	for (int i = 1; i < p_names.size() - 1; i++) {
		chain.push_back(chain[chain.size() - 1].get_named(p_names[i], valid));
		if (!valid) {
			return;
		}
	}
	chain.push_back(p_value);
	for (int i = p_names.size() - 1; i > 0; i--) {
		chain[i - 1].set_named(p_names[i], chain[i], valid);
		if (!valid) {
			return;
		}
	}
	set(p_names[0], chain[0]);
}

Variant Object::get_indexed(const Vector<StringName> &p_names, bool *r_valid) const {
	bool valid = false;
	Variant value;
	if (!p_names.is_empty()) {
		value = get(p_names[0], &valid);
		for (int i = 1; valid && i < p_names.size(); i++) {
			value = value.get_named(p_names[i], valid);
		}
	}
	if (r_valid) {
		*r_valid = valid;
	}
	return valid ? value : Variant();
}

namespace object_keys {

bool is_name(const Variant &p_key) {
	return p_key.get_type() == Variant::STRING || p_key.get_type() == Variant::STRING_NAME;
}

} // namespace object_keys

Variant Object::get_by_key(const Variant &p_key, bool *r_valid) const {
	if (object_keys::is_name(p_key)) {
		return get(StringName(p_key), r_valid);
	}
	if (r_valid) {
		*r_valid = false;
	}
	return Variant();
}

void Object::set_by_key(const Variant &p_key, const Variant &p_value, bool *r_valid) {
	if (object_keys::is_name(p_key)) {
		set(StringName(p_key), p_value, r_valid);
		return;
	}
	if (r_valid) {
		*r_valid = false;
	}
}

Variant Object::_set_bind(const StringName &p_name, const Variant &p_value) {
	set(p_name, p_value);
	return Variant();
}

void Object::_class_property_list(const StringName &p_class, List<PropertyInfo> *p_list) const {
	p_list->push_back(PropertyInfo(Variant::NIL, p_class, PROPERTY_HINT_NONE, p_class, PROPERTY_USAGE_CATEGORY));
	ClassDB::get_property_list(p_class, p_list, true, this);
}

void Object::_get_property_listv(List<PropertyInfo> *p_list, bool p_reversed) const {
	// Object itself contributes nothing: a class list starts with the first
	// class below it.
}

void Object::get_property_list(List<PropertyInfo> *p_list, bool p_reversed) const {
	_get_property_listv(p_list, p_reversed);
	uint32_t script_usage = PROPERTY_USAGE_NEVER_DUPLICATE | PROPERTY_USAGE_INTERNAL | PROPERTY_USAGE_STORAGE;
	if (!(object_flags & FLAG_SCRIPT)) {
		script_usage |= PROPERTY_USAGE_EDITOR;
	}
	p_list->push_back(PropertyInfo(Variant::OBJECT, "script", PROPERTY_HINT_RESOURCE_TYPE, "Script", script_usage));
	if (script_instance) {
		script_instance->get_property_list(p_list);
	}
	for (const KeyValue<StringName, Variant> &kv : metadata) {
		PropertyInfo info(kv.value.get_type(), String(object_meta::PREFIX) + String(kv.key));
		if (kv.value.get_type() == Variant::OBJECT) {
			info.hint = PROPERTY_HINT_RESOURCE_TYPE;
			info.hint_string = "Resource";
			Object *object = kv.value.get_validated_object();
			if (object && (object->get_object_flags() & FLAG_SCRIPT)) {
				info.hint_string = "Script";
				info.usage |= PROPERTY_USAGE_NEVER_DUPLICATE;
			}
		}
		p_list->push_back(info);
	}
}

bool Object::property_can_revert(const StringName &p_name) const {
	if (script_instance && script_instance->property_can_revert(p_name)) {
		return true;
	}
	return _property_can_revertv(p_name);
}

Variant Object::property_get_revert(const StringName &p_name) const {
	Variant value;
	if (script_instance && script_instance->property_get_revert(p_name, value)) {
		return value;
	}
	if (_property_get_revertv(p_name, value)) {
		return value;
	}
	return Variant();
}

// ---------------------------------------------------------------------------
// Notifications

void Object::notification(int p_what, bool p_reversed) {
	if (p_reversed) {
		if (script_instance) {
			script_instance->notification(p_what, true);
		}
		_notification_backwardv(p_what);
	} else {
		_notification_forwardv(p_what);
		if (script_instance) {
			script_instance->notification(p_what, false);
		}
	}
}

// ---------------------------------------------------------------------------
// Scripts

void Object::set_script(const Variant &p_script) {
	if (get_script().deep_equal(p_script)) {
		return;
	}
	Ref<Script> script;
	if (p_script.get_type() != Variant::NIL) {
		script = Ref<Script>(p_script);
		ERR_FAIL_COND_MSG(script.is_null(), "Cannot set object script. Parameter should be null or a reference to a valid script.");
		ERR_FAIL_COND_MSG(script->is_abstract(), vformat("Cannot set object script. Script '%s' should not be abstract.", script->get_path()));
	}
	if (script_instance) {
		ScriptInstance *old = script_instance;
		script_instance = nullptr;
		memdelete(old);
	}
	if (script.is_valid() && script->can_instantiate()) {
		script_instance = script->instance_create(this);
	}
	notify_property_list_changed();
	emit_signalp(object_names::script_changed_name(), nullptr, 0);
}

Variant Object::get_script() const {
	return script_instance ? Variant(script_instance->get_script()) : Variant();
}

void Object::set_script_instance(ScriptInstance *p_instance) {
	if (script_instance == p_instance) {
		return;
	}
	ScriptInstance *old = script_instance;
	script_instance = p_instance;
	if (old) {
		memdelete(old);
	}
}

// ---------------------------------------------------------------------------
// Metadata

void Object::set_meta(const StringName &p_name, const Variant &p_value) {
	const bool quiet = String(p_name).begins_with("_");
	if (p_value.get_type() == Variant::NIL) {
		if (metadata.erase(p_name) && !quiet) {
			notify_property_list_changed();
		}
		return;
	}
	Variant *entry = metadata.getptr(p_name);
	if (entry) {
		*entry = p_value;
		return;
	}
	ERR_FAIL_COND_MSG(!String(p_name).is_valid_unicode_identifier(), vformat("Invalid metadata identifier: '%s'.", String(p_name)));
	metadata.insert(p_name, p_value);
	if (!quiet) {
		notify_property_list_changed();
	}
}

Variant Object::get_meta(const StringName &p_name, const Variant &p_default) const {
	const Variant *entry = metadata.getptr(p_name);
	if (entry) {
		return *entry;
	}
	ERR_FAIL_COND_V_MSG(p_default.get_type() == Variant::NIL, Variant(), vformat("The object does not have any 'meta' values with the key '%s'.", String(p_name)));
	return p_default;
}

void Object::get_meta_list(List<StringName> *p_list) const {
	for (const KeyValue<StringName, Variant> &kv : metadata) {
		p_list->push_back(kv.key);
	}
}

Array Object::_get_meta_list_bind() const {
	Array names;
	for (const KeyValue<StringName, Variant> &kv : metadata) {
		names.push_back(kv.key);
	}
	return names;
}

void Object::copy_metadata_from(const Object *p_object) {
	for (const KeyValue<StringName, Variant> &kv : p_object->metadata) {
		set_meta(kv.key, kv.value);
	}
}

// ---------------------------------------------------------------------------
// Calls by name

Variant Object::call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_method == object_names::free_name()) {
		// Freeing a reference-counted object under its holders would leave
		// them dangling: only one that nobody has taken over may go.
		if (is_ref_counted() && static_cast<RefCounted *>(this)->is_owned()) {
			r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
			ERR_FAIL_V_MSG(Variant(), "Can't free a RefCounted object while references to it are held.");
		}
		memdelete(this);
		return Variant();
	}
	if (script_instance) {
		Variant ret = script_instance->callp(p_method, p_args, p_argcount, r_error);
		if (r_error.error != Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND && r_error.error != Callable::CallError::CALL_ERROR_NULL_INSTANCE) {
			return ret;
		}
		r_error.error = Callable::CallError::CALL_OK;
	}
	const KXType::Member *member = get_type_record().get_member(p_method);
	if (member && member->type == KXType::Member::Type::METHOD) {
		return member->method->call(this, p_args, p_argcount, r_error);
	}
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	return Variant();
}

MethodBind *Object::_get_direct_method(const StringName &p_method) const {
	// The same steps as call_method, less the script, which is checked at
	// each call.
	if (!_calls_by_name_as_object || type_cache == nullptr || p_method == object_names::free_name()) {
		return nullptr;
	}
	const KXType::Member *member = type_cache->get_member(p_method);
	return (member && member->type == KXType::Member::Type::METHOD) ? member->method : nullptr;
}

Variant Object::call_method_const(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_method == object_names::free_name()) {
		r_error.error = Callable::CallError::CALL_ERROR_CONST_INSTANCE;
		return Variant();
	}
	if (script_instance) {
		Variant ret = script_instance->call_const(p_method, p_args, p_argcount, r_error);
		if (r_error.error != Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND && r_error.error != Callable::CallError::CALL_ERROR_NULL_INSTANCE && r_error.error != Callable::CallError::CALL_ERROR_CONST_INSTANCE) {
			return ret;
		}
		r_error.error = Callable::CallError::CALL_OK;
	}
	const KXType::Member *member = get_type_record().get_member(p_method);
	if (member && member->type == KXType::Member::Type::METHOD) {
		if (!member->method->is_const()) {
			r_error.error = Callable::CallError::CALL_ERROR_CONST_INSTANCE;
			return Variant();
		}
		return member->method->call(this, p_args, p_argcount, r_error);
	}
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	return Variant();
}

Variant Object::callv(const StringName &p_method, const Array &p_args) {
	const int argcount = p_args.size();
	LocalVector<const Variant *> argptrs;
	argptrs.resize(argcount);
	for (int i = 0; i < argcount; i++) {
		argptrs[i] = &p_args[i];
	}
	Callable::CallError error;
	const Variant **args = argcount ? argptrs.ptr() : nullptr;
	Variant ret = call_method(p_method, args, argcount, error);
	ERR_FAIL_COND_V_MSG(error.error != Callable::CallError::CALL_OK, Variant(), vformat("Error calling method from 'callv': %s.", Variant::get_call_error_text(this, p_method, args, argcount, error)));
	return ret;
}

bool Object::_check_name_argument(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (p_argcount < 1) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
		r_error.expected = 1;
		return false;
	}
	const Variant::Type type = p_args[0]->get_type();
	if (type != Variant::STRING_NAME && type != Variant::STRING) {
		r_error.error = Callable::CallError::CALL_ERROR_ARGUMENT_TYPE;
		r_error.arg_index = 0;
		r_error.expected = Variant::STRING_NAME;
		return false;
	}
	r_error.error = Callable::CallError::CALL_OK;
	return true;
}

Variant Object::_call_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (!_check_name_argument(p_args, p_argcount, r_error)) {
		return Variant();
	}
	const StringName method = *p_args[0];
	return call_method(method, p_args + 1, p_argcount - 1, r_error);
}

bool Object::has_method(const StringName &p_method) const {
	if (p_method == object_names::free_name()) {
		return true;
	}
	if (script_instance && script_instance->has_method(p_method)) {
		return true;
	}
	const KXType::Member *member = get_type_record().get_member(p_method);
	if (member && member->type == KXType::Member::Type::METHOD) {
		return true;
	}
	const Script *script = Object::cast_to<Script>(this);
	return script && script->has_static_method(p_method);
}

int Object::get_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	int count = 0;
	bool valid = false;
	if (p_method == object_names::free_name()) {
		valid = true;
	} else {
		if (script_instance) {
			count = script_instance->get_method_argument_count(p_method, &valid);
		}
		const KXType::Member *member = valid ? nullptr : get_type_record().get_member(p_method);
		if (member && member->type == KXType::Member::Type::METHOD) {
			count = member->method->get_argument_count();
			valid = true;
		}
		// A script object also answers for its own methods, up its bases.
		const Script *script = valid ? nullptr : Object::cast_to<Script>(this);
		Ref<Script> base;
		while (script && !valid) {
			count = script->get_script_method_argument_count(p_method, &valid);
			base = script->get_base_script();
			script = base.ptr();
		}
		if (!valid) {
			count = 0;
		}
	}
	if (r_is_valid) {
		*r_is_valid = valid;
	}
	return count;
}

void Object::get_method_list(List<MethodInfo> *p_list) const {
	ClassDB::get_method_list(get_class_name(), p_list);
	if (script_instance) {
		script_instance->get_method_list(p_list);
	}
}

Array Object::_get_property_list_bind() const {
	List<PropertyInfo> list;
	get_property_list(&list);
	return convert_property_list(list);
}

Array Object::_get_method_list_bind() const {
	List<MethodInfo> list;
	get_method_list(&list);
	return convert_method_list(list);
}


// ---------------------------------------------------------------------------
// Translation and text

void Object::set_message_translation(bool p_enable) {
	if (p_enable) {
		object_flags |= FLAG_MESSAGE_TRANSLATION;
	} else {
		object_flags &= ~FLAG_MESSAGE_TRANSLATION;
	}
}

// The domain an object's messages are translated through, or null when
// they stay as they are (translation switched off, or no server).
static Ref<TranslationDomain> object_translation_domain(const Object *p_object) {
	TranslationServer *server = TranslationServer::get_singleton();
	if (!p_object->can_translate_messages() || server == nullptr) {
		return Ref<TranslationDomain>();
	}
	return server->get_or_add_domain(p_object->get_translation_domain());
}

String Object::tr(const StringName &p_message, const StringName &p_context) const {
	const Ref<TranslationDomain> domain = object_translation_domain(this);
	if (domain.is_null()) {
		return p_message;
	}
	return domain->translate(p_message, p_context);
}

String Object::tr_n(const StringName &p_message, const StringName &p_plural, int p_n, const StringName &p_context) const {
	const Ref<TranslationDomain> domain = object_translation_domain(this);
	if (domain.is_null()) {
		return p_n == 1 ? String(p_message) : String(p_plural);
	}
	return domain->translate_plural(p_message, p_plural, p_n, p_context);
}

String Object::get_translation_locale() const {
	TranslationServer *server = TranslationServer::get_singleton();
	if (server == nullptr) {
		return String();
	}
	const StringName domain_name = get_translation_domain();
	if (domain_name.is_empty() || server->has_domain(domain_name)) {
		const String locale = server->get_or_add_domain(domain_name)->get_locale_override();
		if (!locale.is_empty()) {
			return locale;
		}
	}
	return server->get_locale();
}

String Object::_to_string() {
	return "<" + get_class() + "#" + String::num_int64(int64_t(instance_id)) + ">";
}

String Object::to_string() {
	if (script_instance) {
		bool valid = false;
		String text = script_instance->to_string(&valid);
		if (valid) {
			return text;
		}
	}
	return _to_string();
}

// ---------------------------------------------------------------------------
// Registration

void Object::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_class"), &Object::get_class);
	ClassDB::bind_method(D_METHOD("is_class", "class"), &Object::is_class);
	ClassDB::bind_compatibility_method(D_METHOD("is_class", "class"), &Object::_is_class_text);
	ClassDB::bind_method(D_METHOD("set", "property", "value"), &Object::_set_bind);
	ClassDB::bind_method(D_METHOD("get", "property"), &Object::_get_bind);
	ClassDB::bind_method(D_METHOD("set_indexed", "property_path", "value"), &Object::_set_indexed_bind);
	ClassDB::bind_method(D_METHOD("get_indexed", "property_path"), &Object::_get_indexed_bind);
	ClassDB::bind_method(D_METHOD("get_property_list"), &Object::_get_property_list_bind);
	ClassDB::bind_method(D_METHOD("get_method_list"), &Object::_get_method_list_bind);
	ClassDB::bind_method(D_METHOD("add_user_signal", "signal", "arguments"), &Object::_add_user_signal, DEFVAL(Array()));
	ClassDB::bind_method(D_METHOD("has_user_signal", "signal"), &Object::has_user_signal);
	ClassDB::bind_method(D_METHOD("remove_user_signal", "signal"), &Object::_remove_user_signal);
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, StringName("emit_signal"), &Object::_emit_signal, MethodInfo("emit_signal", PropertyInfo(Variant::STRING_NAME, "signal")), Vector<Variant>(), false);
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, StringName("call_deferred"), &Object::_call_deferred_bind, MethodInfo("call_deferred", PropertyInfo(Variant::STRING_NAME, "method")));
	ClassDB::bind_method(D_METHOD("set_deferred", "property", "value"), &Object::set_deferred);
	ClassDB::bind_method(D_METHOD("has_signal", "signal"), &Object::has_signal);
	ClassDB::bind_method(D_METHOD("get_signal_list"), &Object::_get_signal_list_bind);
	ClassDB::bind_method(D_METHOD("get_signal_connection_list", "signal"), &Object::_get_signal_connection_list_bind);
	ClassDB::bind_method(D_METHOD("get_incoming_connections"), &Object::_get_incoming_connections_bind);
	ClassDB::bind_method(D_METHOD("connect", "signal", "callable", "flags"), &Object::connect, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("disconnect", "signal", "callable"), &Object::disconnect);
	ClassDB::bind_method(D_METHOD("is_connected", "signal", "callable"), &Object::is_connected);
	ClassDB::bind_method(D_METHOD("has_connections", "signal"), &Object::has_connections);
	ClassDB::bind_method(D_METHOD("set_block_signals", "enable"), &Object::set_block_signals);
	ClassDB::bind_method(D_METHOD("is_blocking_signals"), &Object::is_blocking_signals);
	ClassDB::bind_method(D_METHOD("property_can_revert", "property"), &Object::property_can_revert);
	ClassDB::bind_method(D_METHOD("property_get_revert", "property"), &Object::property_get_revert);
	ClassDB::bind_method(D_METHOD("notification", "what", "reversed"), &Object::_notification_bind, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("to_string"), &Object::to_string);
	ClassDB::bind_method(D_METHOD("get_instance_id"), &Object::get_instance_id);
	ClassDB::bind_method(D_METHOD("set_script", "script"), &Object::set_script);
	ClassDB::bind_method(D_METHOD("get_script"), &Object::get_script);
	ClassDB::bind_method(D_METHOD("set_meta", "name", "value"), &Object::set_meta);
	ClassDB::bind_method(D_METHOD("remove_meta", "name"), &Object::remove_meta);
	ClassDB::bind_method(D_METHOD("get_meta", "name", "default"), &Object::_get_meta_bind, DEFVAL(Variant()));
	ClassDB::bind_method(D_METHOD("has_meta", "name"), &Object::has_meta);
	ClassDB::bind_method(D_METHOD("get_meta_list"), &Object::_get_meta_list_bind);
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, StringName("call"), &Object::_call_bind, MethodInfo("call", PropertyInfo(Variant::STRING_NAME, "method")));
	ClassDB::bind_method(D_METHOD("callv", "method", "arg_array"), &Object::callv);
	ClassDB::bind_method(D_METHOD("has_method", "method"), &Object::has_method);
	ClassDB::bind_method(D_METHOD("get_method_argument_count", "method"), &Object::_get_method_argument_count_bind);
	ClassDB::bind_method(D_METHOD("notify_property_list_changed"), &Object::notify_property_list_changed);
	ClassDB::bind_method(D_METHOD("set_message_translation", "enable"), &Object::set_message_translation);
	ClassDB::bind_method(D_METHOD("can_translate_messages"), &Object::can_translate_messages);
	ClassDB::bind_method(D_METHOD("tr", "message", "context"), &Object::_tr_bind, DEFVAL(StringName()));
	ClassDB::bind_method(D_METHOD("tr_n", "message", "plural_message", "n", "context"), &Object::_tr_n_bind, DEFVAL(StringName()));
	ClassDB::bind_method(D_METHOD("get_translation_domain"), &Object::get_translation_domain);
	ClassDB::bind_method(D_METHOD("set_translation_domain", "domain"), &Object::set_translation_domain);
	ClassDB::bind_method(D_METHOD("is_queued_for_deletion"), &Object::is_queued_for_deletion);
	ClassDB::bind_method(D_METHOD("cancel_free"), &Object::cancel_free);

	ADD_SIGNAL(MethodInfo("script_changed"));
	ADD_SIGNAL(MethodInfo("property_list_changed"));

	ClassDB::add_virtual_method(get_class_static(), MethodInfo("_init"));
	ClassDB::add_virtual_method(get_class_static(), MethodInfo(PropertyInfo(Variant::STRING, ""), "_to_string"));
	ClassDB::add_virtual_method(get_class_static(), MethodInfo("_notification", PropertyInfo(Variant::INT, "what")));

	BIND_CONSTANT(NOTIFICATION_POSTINITIALIZE);
	BIND_CONSTANT(NOTIFICATION_PREDELETE);
	BIND_CONSTANT(NOTIFICATION_EXTENSION_RELOADED);

	BIND_BITFIELD_FLAG(ConnectFlags, CONNECT_DEFERRED);
	BIND_BITFIELD_FLAG(ConnectFlags, CONNECT_PERSIST);
	BIND_BITFIELD_FLAG(ConnectFlags, CONNECT_ONE_SHOT);
	BIND_BITFIELD_FLAG(ConnectFlags, CONNECT_REFERENCE_COUNTED);
	BIND_BITFIELD_FLAG(ConnectFlags, CONNECT_APPEND_SOURCE_OBJECT);
}

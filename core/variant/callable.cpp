#include "core/variant/callable.h"

#include "core/object/message_queue.h"
#include "core/object/object.h"
#include "core/object/object_db.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/array.h"
#include "core/variant/callable_bind.h"
#include "core/variant/variant.h"
#include "core/variant/variant_callable.h"
#include "core/variant/variant_internal.h"

#include <alloca.h>

namespace variant_object {
Object *resolve(uint64_t p_id);
String callable_class_text(Object *p_object);
} // namespace variant_object

namespace callable_detail {

// Takes one more reference on a custom unless its count already reached
// zero (it is being destroyed and must not be revived).
bool custom_ref(CallableCustom *p_custom, std::atomic<uint32_t> &p_count) {
	uint32_t count = p_count.load(std::memory_order_relaxed);
	while (count != 0) {
		if (p_count.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) {
			return true;
		}
	}
	return false;
}

const StringName &rpc_id_name() {
	static const StringName name("rpc_id", true);
	return name;
}

} // namespace callable_detail

// ---------------------------------------------------------------------------
// CallableCustom defaults

bool CallableCustom::is_valid() const {
	return ObjectDB::get_instance(get_object()) != nullptr;
}

StringName CallableCustom::get_method() const {
	ERR_FAIL_V_MSG(StringName(), vformat("Can't get method on CallableCustom \"%s\".", get_as_text()));
}

Error CallableCustom::rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const {
	(void)p_peer_id;
	(void)p_arguments;
	(void)p_argcount;
	r_call_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	r_call_error.arg_index = 0;
	r_call_error.expected = 0;
	return ERR_UNCONFIGURED;
}

int CallableCustom::get_argument_count(bool &r_is_valid) const {
	r_is_valid = false;
	return 0;
}

void CallableCustom::get_bound_arguments(Vector<Variant> &r_arguments) const {
	r_arguments.clear();
}

// ---------------------------------------------------------------------------
// Construction and ownership

void Callable::_release() {
	if (is_custom()) {
		if (custom->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
			memdelete(custom);
		}
	}
	method = StringName();
	object = 0;
}

void Callable::_take(const Callable &p_from) {
	if (p_from.is_custom()) {
		method = StringName();
		object = 0;
		if (callable_detail::custom_ref(p_from.custom, p_from.custom->refcount)) {
			custom = p_from.custom;
		}
		return;
	}
	method = p_from.method;
	object = p_from.object;
}

Callable::Callable(const Callable &p_other) {
	_take(p_other);
}

void Callable::operator=(const Callable &p_other) {
	if (is_custom() && p_other.is_custom() && custom == p_other.custom) {
		return;
	}
	if (this == &p_other) {
		return;
	}
	// Take the new content first: p_other may be owned by what we release.
	Callable old;
	old.method = method;
	old.object = object;
	method = StringName();
	object = 0;
	_take(p_other);
	old._release();
}

Callable::~Callable() {
	_release();
}

Callable::Callable(const Object *p_object, const StringName &p_method) {
	if (p_method.is_empty()) {
		ERR_FAIL_MSG("Method argument to Callable constructor must be a non-empty string.");
	}
	if (p_object == nullptr) {
		ERR_FAIL_MSG("Object argument to Callable constructor must be non-null.");
	}
	object = uint64_t(p_object->get_instance_id());
	method = p_method;
}

Callable::Callable(ObjectID p_object, const StringName &p_method) {
	if (p_method.is_empty()) {
		ERR_FAIL_MSG("Method argument to Callable constructor must be a non-empty string.");
	}
	object = uint64_t(p_object);
	method = p_method;
}

Callable::Callable(CallableCustom *p_custom) {
	if (p_custom->referenced) {
		ERR_FAIL_MSG("Callable custom is already referenced.");
	}
	p_custom->referenced = true;
	custom = p_custom;
}

Callable Callable::create(const Variant &p_variant, const StringName &p_method) {
	ERR_FAIL_COND_V_MSG(p_method == StringName(), Callable(), "Method argument to Callable::create method must be a non-empty string.");
	switch (p_variant.get_type()) {
		case Variant::NIL:
			return Callable(ObjectID(), p_method);
		case Variant::OBJECT:
			return Callable(ObjectID(VariantInternal::get_object_data(p_variant).id), p_method);
		default:
			return Callable(memnew(VariantCallable(p_variant, p_method)));
	}
}

// ---------------------------------------------------------------------------
// Queries

ObjectID Callable::get_object_id() const {
	if (is_custom()) {
		return custom->get_object();
	}
	return ObjectID(object);
}

Object *Callable::get_object() const {
	if (is_null()) {
		return nullptr;
	}
	const ObjectID id = get_object_id();
	return id.is_null() ? nullptr : ObjectDB::get_instance(id);
}

StringName Callable::get_method() const {
	if (is_custom()) {
		return custom->get_method();
	}
	return method;
}

CallableCustom *Callable::get_custom() const {
	ERR_FAIL_COND_V_MSG(!is_custom(), nullptr, vformat("Can't get custom on non-CallableCustom \"%s\".", String(*this)));
	return custom;
}

bool Callable::is_valid() const {
	if (is_custom()) {
		return custom->is_valid();
	}
	const Object *target = get_object();
	return target != nullptr && target->has_method(method);
}

int Callable::get_argument_count(bool *r_is_valid) const {
	if (is_custom()) {
		bool valid = false;
		return custom->get_argument_count(r_is_valid ? *r_is_valid : valid);
	}
	if (is_valid()) {
		return get_object()->get_method_argument_count(method, r_is_valid);
	}
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

int Callable::get_bound_arguments_count() const {
	return is_custom() ? custom->get_bound_arguments_count() : 0;
}

int Callable::get_unbound_arguments_count() const {
	return is_custom() ? custom->get_unbound_arguments_count() : 0;
}

void Callable::collect_bound_arguments(Vector<Variant> &r_arguments) const {
	if (is_custom()) {
		custom->get_bound_arguments(r_arguments);
	} else {
		r_arguments.clear();
	}
}

Array Callable::get_bound_arguments() const {
	Vector<Variant> values;
	collect_bound_arguments(values);
	Array result;
	result.resize(values.size());
	for (int i = 0; i < values.size(); i++) {
		result[i] = values[i];
	}
	return result;
}

const Callable *Callable::get_base_comparator() const {
	const Callable *base = is_custom() ? custom->get_base_comparator() : nullptr;
	return base ? base : this;
}

// ---------------------------------------------------------------------------
// Calls

void Callable::callp(const Variant **p_arguments, int p_argcount, Variant &r_return_value, CallError &r_call_error) const {
	if (is_standard()) {
		Object *target = object == 0 ? nullptr : ObjectDB::get_instance(ObjectID(object));
		if (target != nullptr) {
			Variant ret = target->call_method(method, p_arguments, p_argcount, r_call_error);
			// Nothing to move when both are Nil (a method without a result
			// called into a fresh value, the common case).
			if (ret.get_type() != Variant::NIL || r_return_value.get_type() != Variant::NIL) {
				r_return_value = std::move(ret);
			}
			return;
		}
	} else if (is_custom() && custom->is_valid()) {
		custom->call(p_arguments, p_argcount, r_return_value, r_call_error);
		return;
	}
	r_call_error.error = CallError::CALL_ERROR_NULL_INSTANCE;
	r_call_error.arg_index = 0;
	r_call_error.expected = 0;
	r_return_value = Variant();
}

Variant Callable::callv(const Array &p_arguments) const {
	const int argcount = p_arguments.size();
	const Variant **argptrs = argcount > 0 ? (const Variant **)alloca(sizeof(Variant *) * argcount) : nullptr;
	for (int i = 0; i < argcount; i++) {
		argptrs[i] = &p_arguments[i];
	}
	CallError error;
	Variant ret;
	callp(argptrs, argcount, ret, error);
	return ret;
}

void Callable::call_deferredp(const Variant **p_arguments, int p_argcount) const {
	CallQueue *queue = MessageQueue::get_singleton();
	ERR_FAIL_NULL_MSG(queue, "No message queue exists to defer the work to.");
	queue->push_callablep(*this, p_arguments, p_argcount, true);
}

Error Callable::rpcp(int p_id, const Variant **p_arguments, int p_argcount, CallError &r_call_error) const {
	if (is_custom()) {
		return custom->rpc(p_id, p_arguments, p_argcount, r_call_error);
	}
	Object *target = is_null() ? nullptr : get_object();
	if (target == nullptr) {
		r_call_error.error = CallError::CALL_ERROR_NULL_INSTANCE;
		r_call_error.arg_index = 0;
		r_call_error.expected = 0;
		return ERR_UNCONFIGURED;
	}
	const Variant **argptrs = (const Variant **)alloca(sizeof(Variant *) * (p_argcount + 2));
	const Variant peer = p_id;
	const Variant name = method;
	argptrs[0] = &peer;
	argptrs[1] = &name;
	for (int i = 0; i < p_argcount; i++) {
		argptrs[i + 2] = p_arguments[i];
	}
	CallError inner_error;
	const Variant ret = target->call_method(callable_detail::rpc_id_name(), argptrs, p_argcount + 2, inner_error);
	r_call_error.error = CallError::CALL_OK;
	return Error(int64_t(ret));
}

// ---------------------------------------------------------------------------
// Comparison, hashing, text

uint32_t Callable::hash() const {
	if (is_custom()) {
		return custom->hash();
	}
	uint32_t h = method.hash();
	h = hash_murmur3_one_32((uint32_t)object, h);
	h = hash_murmur3_one_32((uint32_t)(object >> 32), h);
	return hash_fmix32(h);
}

bool Callable::operator==(const Callable &p_other) const {
	const bool custom_a = is_custom();
	const bool custom_b = p_other.is_custom();
	if (custom_a != custom_b) {
		return false;
	}
	if (custom_a) {
		if (custom == p_other.custom) {
			return true;
		}
		CallableCustom::CompareEqualFunc equal = custom->get_equal_function();
		return equal == p_other.custom->get_equal_function() && equal(custom, p_other.custom);
	}
	return object == p_other.object && method == p_other.method;
}

bool Callable::operator<(const Callable &p_other) const {
	const bool custom_a = is_custom();
	const bool custom_b = p_other.is_custom();
	if (custom_a != custom_b) {
		return custom_b; // A non-custom callable orders first.
	}
	if (custom_a) {
		if (custom == p_other.custom) {
			return false;
		}
		CallableCustom::CompareLessFunc less_a = custom->get_less_function();
		CallableCustom::CompareLessFunc less_b = p_other.custom->get_less_function();
		if (less_a == less_b) {
			return less_a(custom, p_other.custom);
		}
		return uintptr_t(less_a) < uintptr_t(less_b);
	}
	if (object == p_other.object) {
		return method < p_other.method;
	}
	return object < p_other.object;
}

Callable::operator String() const {
	if (is_custom()) {
		return custom->get_as_text();
	}
	if (is_null()) {
		return "null::null";
	}
	Object *target = variant_object::resolve(object);
	if (target == nullptr) {
		return "null::" + String(method);
	}
	return variant_object::callable_class_text(target) + "::" + String(method);
}

// ---------------------------------------------------------------------------
// Signal

Signal::Signal(const Object *p_object, const StringName &p_name) {
	ERR_FAIL_NULL_MSG(p_object, "Object argument to Signal constructor must be non-null.");
	object = uint64_t(p_object->get_instance_id());
	name = p_name;
}

Object *Signal::get_object() const {
	return variant_object::resolve(object);
}

void Signal::emit(const Variant **p_arguments, int p_argcount) const {
	Object *obj = get_object();
	if (obj) {
		obj->emit_signalp(name, p_arguments, p_argcount);
	}
}

Error Signal::connect(const Callable &p_callable, int p_flags) {
	Object *obj = get_object();
	ERR_FAIL_NULL_V(obj, ERR_UNCONFIGURED);
	return obj->connect(name, p_callable, uint32_t(p_flags));
}

void Signal::disconnect(const Callable &p_callable) {
	Object *obj = get_object();
	ERR_FAIL_NULL(obj);
	obj->disconnect(name, p_callable);
}

bool Signal::is_connected(const Callable &p_callable) const {
	Object *obj = get_object();
	ERR_FAIL_NULL_V(obj, false);
	return obj->is_connected(name, p_callable);
}

bool Signal::has_connections() const {
	Object *obj = get_object();
	ERR_FAIL_NULL_V(obj, false);
	return obj->has_connections(name);
}

Array Signal::get_connections() const {
	Array result;
	Object *obj = get_object();
	if (obj == nullptr) {
		return result;
	}
	List<Object::Connection> connections;
	obj->get_signal_connection_list(name, &connections);
	for (const Object::Connection &connection : connections) {
		result.push_back(connection);
	}
	return result;
}

// ---------------------------------------------------------------------------
// Sorting predicate

bool CallableSortPredicate::operator()(const Variant &p_l, const Variant &p_r) const {
	const Variant *args[2] = { &p_l, &p_r };
	Callable::CallError err;
	Variant res;
	func.callp(args, 2, res, err);
	ERR_FAIL_COND_V_MSG(err.error != Callable::CallError::CALL_OK, false, "Error calling compare method: " + Variant::get_callable_error_text(func, args, 2, err));
	return bool(res);
}

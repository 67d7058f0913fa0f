// Object: signals, connections and deferred work.
//
// Every access to `signal_map`, the slot maps and `incoming_connections`
// happens under ObjectPairLock over the object (and the callable's target
// when one is involved). Emission takes a shared snapshot of the connections
// under the lock and calls them after releasing it, so a handler may connect,
// disconnect or emit on the same object; the snapshot is rebuilt only after
// the connections change, and gives it back without taking the lock again.

#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/method_bind.h"
#include "core/object/object.h"
#include "core/object/script_instance.h"
#include "core/object/signal_holds.h"
#include "core/object/object_db.h"
#include "core/object/ref_counted.h"
#include "core/templates/local_vector.h"

#include <alloca.h>
#include <atomic>

class Object::ObjectPairLock {
	Mutex *first = nullptr;
	Mutex *second = nullptr;

public:
	explicit ObjectPairLock(const Object *p_a, const Object *p_b = nullptr) {
		if (p_b && p_b < p_a) {
			SWAP(p_a, p_b);
		}
		first = p_a ? p_a->signal_lock : nullptr;
		second = p_b ? p_b->signal_lock : nullptr;
		if (second == first) {
			second = nullptr;
		}
		if (first) {
			first->lock();
		}
		if (second) {
			second->lock();
		}
	}
	~ObjectPairLock() {
		if (second) {
			second->unlock();
		}
		if (first) {
			first->unlock();
		}
	}
	ObjectPairLock(const ObjectPairLock &) = delete;
	ObjectPairLock &operator=(const ObjectPairLock &) = delete;
};

namespace object_signals {

const StringName &property_list_changed_name() {
	static const StringName *name = memnew(StringName("property_list_changed", true));
	return *name;
}

// The queue deferred work goes to; null (reported) before one exists.
CallQueue *deferred_queue() {
	CallQueue *queue = MessageQueue::get_singleton();
	ERR_FAIL_NULL_V_MSG(queue, nullptr, "No message queue exists to defer the work to.");
	return queue;
}

// One running emission on this thread. Frames nest (a handler may emit
// again); the destructor of an object that is emitting marks its frames.
struct EmissionFrame {
	static thread_local EmissionFrame *top;

	const Object *source;
	bool source_freed = false;
	EmissionFrame *previous;

	explicit EmissionFrame(const Object *p_source) :
			source(p_source), previous(top) { top = this; }
	~EmissionFrame() { top = previous; }
	EmissionFrame(const EmissionFrame &) = delete;
	EmissionFrame &operator=(const EmissionFrame &) = delete;

	static void mark_freed(const Object *p_source) {
		for (EmissionFrame *frame = top; frame; frame = frame->previous) {
			if (frame->source == p_source) {
				frame->source_freed = true;
			}
		}
	}
};

thread_local EmissionFrame *EmissionFrame::top = nullptr;

struct EmittedConnection {
	Callable callable;
	uint32_t flags = 0;
	// For a method callable whose target calls by name as Object does: the
	// target's id and class record when the snapshot was built, and the
	// binding a call by name runs for them (see Object::_get_direct_method).
	ObjectID target;
	const KXType *direct_type = nullptr;
	MethodBind *direct_method = nullptr;
};

} // namespace object_signals

struct Object::SignalSnapshot {
	// Emissions holding it by count, those nested on their thread deeper than
	// its hold slots reach (see signal_holds.h), and whether the signal has
	// let go of it; both under the signal lock (or, with the source gone, by
	// the emissions left on its thread).
	uint32_t users = 0;
	bool dropped = false;
	// Connections that need more than a direct call with the given arguments.
	bool appends_source = false;
	bool has_one_shot = false;
	bool has_deferred = false;
	// None of the three above: every connection is a call with the given
	// arguments.
	bool calls_only = true;
	LocalVector<object_signals::EmittedConnection> connections;

	static void free(void *p_snapshot) { memdelete(static_cast<SignalSnapshot *>(p_snapshot)); }

	// One emission holding it by count done with it.
	void release() {
		users--;
		if (users == 0 && dropped) {
			signal_holds::free_when_unheld(this, &free);
		}
	}
	// The signal lets go of it.
	void drop() {
		dropped = true;
		if (users == 0) {
			signal_holds::free_when_unheld(this, &free);
		}
	}
};

void Object::SignalSnapshotHolder::hold(SignalSnapshot *p_snapshot) {
	reset();
	snapshot = p_snapshot;
}

void Object::SignalSnapshotHolder::reset() {
	if (snapshot) {
		snapshot->drop();
		snapshot = nullptr;
	}
}

// ---------------------------------------------------------------------------
// Connections as values

bool Object::Connection::operator<(const Connection &p_other) const {
	if (signal.get_object_id() != p_other.signal.get_object_id()) {
		return signal.get_object_id() < p_other.signal.get_object_id();
	}
	if (signal.get_name() != p_other.signal.get_name()) {
		return signal.get_name() < p_other.signal.get_name();
	}
	return callable < p_other.callable;
}

Object::Connection::operator Variant() const {
	Dictionary d;
	d["signal"] = signal;
	d["callable"] = callable;
	d["flags"] = flags;
	return d;
}

// ---------------------------------------------------------------------------
// Connecting and disconnecting

bool Object::_is_class_signal(const StringName &p_name) const {
	const KXType::Member *member = get_type_record().get_member(p_name);
	return member && member->type == KXType::Member::Type::SIGNAL;
}

bool Object::_is_valid_signal(const StringName &p_name) const {
	if (_is_class_signal(p_name)) {
		return true;
	}
	if (script_instance) {
		Ref<Script> script = script_instance->get_script();
		return script.is_valid() && script->has_script_signal(p_name);
	}
	return false;
}

Error Object::connect(const StringName &p_signal, const Callable &p_callable, uint32_t p_flags) {
	ERR_FAIL_COND_V_MSG(p_callable.is_null(), ERR_INVALID_PARAMETER, vformat("Cannot connect to '%s': the provided callable is null.", p_signal));

	Object *target = p_callable.get_object();
	ObjectPairLock lock(this, target);
	if (p_callable.is_standard()) {
		ERR_FAIL_NULL_V_MSG(target, ERR_INVALID_PARAMETER, vformat("Cannot connect to '%s' to callable '%s': the callable object is null.", p_signal, p_callable));
	} else {
		ERR_FAIL_COND_V_MSG(!p_callable.is_valid(), ERR_INVALID_PARAMETER, vformat("Cannot connect to '%s': the provided callable is not valid: '%s'.", p_signal, p_callable));
	}

	SignalData *signal = signal_map.getptr(p_signal);
	if (signal == nullptr) {
		ERR_FAIL_COND_V_MSG(!_is_valid_signal(p_signal), ERR_INVALID_PARAMETER, vformat("In Object of type '%s': Attempt to connect nonexistent signal '%s' to callable '%s'.", get_class(), p_signal, p_callable));
		signal = &signal_map[p_signal];
	}

	// A wrapper and its base count as the same connection.
	const Callable &key = *p_callable.get_base_comparator();
	SignalData::Slot *existing = signal->slot_map.getptr(key);
	if (existing) {
		if (p_flags & CONNECT_REFERENCE_COUNTED) {
			existing->connect_count++;
			return OK;
		}
		ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, vformat("Signal '%s' is already connected to given callable '%s' in that object.", p_signal, p_callable));
	}

	SignalData::Slot slot;
	slot.connection.signal = ::Signal(this, p_signal);
	slot.connection.callable = p_callable;
	slot.connection.flags = p_flags;
	if (target) {
		slot.incoming_element = target->incoming_connections.push_back(slot.connection);
	}
	slot.connect_count = (p_flags & CONNECT_REFERENCE_COUNTED) ? 1 : 0;
	signal->slot_map.insert(key, slot);
	signal->snapshot.reset();
	return OK;
}

bool Object::_disconnect(const StringName &p_signal, const Callable &p_callable, bool p_force) {
	ERR_FAIL_COND_V_MSG(p_callable.is_null(), false, vformat("Cannot disconnect from '%s': the provided callable is null.", p_signal));

	Object *target = p_callable.get_object();
	ObjectPairLock lock(this, target);
	SignalData *signal = signal_map.getptr(p_signal);
	if (signal == nullptr) {
		if (_is_valid_signal(p_signal)) {
			ERR_FAIL_V_MSG(false, vformat("Attempt to disconnect a nonexistent connection from '%s'. Signal: '%s', callable: '%s'.", to_string(), p_signal, p_callable));
		}
		ERR_FAIL_V_MSG(false, vformat("Disconnecting nonexistent signal '%s' in '%s'.", p_signal, to_string()));
	}

	const Callable &key = *p_callable.get_base_comparator();
	SignalData::Slot *slot = signal->slot_map.getptr(key);
	ERR_FAIL_NULL_V_MSG(slot, false, vformat("Attempt to disconnect a nonexistent connection from '%s'. Signal: '%s', callable: '%s'.", to_string(), p_signal, p_callable));

	if (!p_force) {
		// Counts down a reference-counted connection (0 for the others).
		slot->connect_count--;
		if (slot->connect_count > 0) {
			return false;
		}
	}

	if (target && slot->incoming_element) {
		target->incoming_connections.erase(slot->incoming_element);
	}
	signal->slot_map.erase(key);
	signal->snapshot.reset();
	if (signal->slot_map.is_empty() && _is_class_signal(p_signal)) {
		// A class signal keeps an entry only while it has connections.
		signal_map.erase(p_signal);
	}
	return true;
}

bool Object::is_connected(const StringName &p_signal, const Callable &p_callable) const {
	ERR_FAIL_COND_V_MSG(p_callable.is_null(), false, vformat("Cannot determine if connected to '%s': the provided callable is null.", p_signal));
	ObjectPairLock lock(this);
	const SignalData *signal = signal_map.getptr(p_signal);
	if (signal == nullptr) {
		ERR_FAIL_COND_V_MSG(!_is_valid_signal(p_signal), false, vformat("Nonexistent signal: '%s'.", p_signal));
		return false;
	}
	return signal->slot_map.has(*p_callable.get_base_comparator());
}

bool Object::has_connections(const StringName &p_signal) const {
	ObjectPairLock lock(this);
	const SignalData *signal = signal_map.getptr(p_signal);
	if (signal == nullptr) {
		ERR_FAIL_COND_V_MSG(!_is_valid_signal(p_signal), false, vformat("Nonexistent signal: '%s'.", p_signal));
		return false;
	}
	return !signal->slot_map.is_empty();
}

void Object::_clear_connections() {
	// Freed by a handler: the emissions from it running on this thread stop
	// touching it.
	object_signals::EmissionFrame::mark_freed(this);
	// Outgoing: each connection leaves its target's incoming list.
	while (!signal_map.is_empty()) {
		const StringName name = signal_map.begin()->key;
		for (const KeyValue<Callable, SignalData::Slot> &kv : signal_map.begin()->value.slot_map) {
			Object *target = kv.value.connection.callable.get_object();
			if (target && kv.value.incoming_element) {
				ObjectPairLock lock(this, target);
				target->incoming_connections.erase(kv.value.incoming_element);
			}
		}
		signal_map.erase(name);
	}
	// Incoming: each source disconnects (which also removes the element here).
	while (incoming_connections.front()) {
		const Connection connection = incoming_connections.front()->get();
		Object *source = ObjectDB::get_instance(ObjectID(connection.signal.get_object_id()));
		const bool removed = source && source->_disconnect(connection.signal.get_name(), connection.callable, true);
		if (!removed && incoming_connections.front()) {
			// Never loop on a connection the source would not remove.
			incoming_connections.erase(incoming_connections.front());
		}
	}
}

// ---------------------------------------------------------------------------
// Emission

Object::SignalSnapshot *Object::_build_signal_snapshot(SignalData &p_signal) {
	SignalSnapshot *built = memnew(SignalSnapshot);
	built->connections.reserve(p_signal.slot_map.size());
	for (const KeyValue<Callable, SignalData::Slot> &kv : p_signal.slot_map) {
		const Callable &callable = kv.value.connection.callable;
		const uint32_t flags = kv.value.connection.flags;
		object_signals::EmittedConnection connection = { callable, flags };
		Object *target = callable.is_standard() ? callable.get_object() : nullptr;
		if (target != nullptr) {
			connection.target = target->get_instance_id();
			connection.direct_method = target->_get_direct_method(callable.get_method());
			connection.direct_type = connection.direct_method ? target->type_cache : nullptr;
		}
		built->connections.push_back(connection);
		built->appends_source = built->appends_source || (flags & CONNECT_APPEND_SOURCE_OBJECT);
		built->has_one_shot = built->has_one_shot || (flags & CONNECT_ONE_SHOT);
		built->has_deferred = built->has_deferred || (flags & CONNECT_DEFERRED);
	}
	built->calls_only = !built->appends_source && !built->has_one_shot && !built->has_deferred;
	p_signal.snapshot.hold(built);
	return built;
}

namespace object_signals {

// The arguments of a connection with CONNECT_APPEND_SOURCE_OBJECT: the source
// goes before the trailing arguments the callable drops, when there are that
// many. r_args has room for p_argcount + 1 entries.
int append_source(const Callable &p_callable, const Variant **p_args, int p_argcount, const Variant *p_source, const Variant **r_args) {
	const int unbound = p_callable.get_unbound_arguments_count();
	if (p_argcount < unbound) {
		for (int j = 0; j < p_argcount; j++) {
			r_args[j] = p_args[j];
		}
		return p_argcount;
	}
	const int kept = p_argcount - unbound;
	for (int j = 0; j < kept; j++) {
		r_args[j] = p_args[j];
	}
	r_args[kept] = p_source;
	for (int j = kept; j < p_argcount; j++) {
		r_args[j + 1] = p_args[j];
	}
	return p_argcount + 1;
}

// Whether a failed call from an emission is reported. A callable whose target
// went away or lacks the method is skipped quietly (checked only after a
// failed call, so the common path looks the target up once), and so is a
// missing method of a target whose class the registry does not know (a
// script class answers for itself).
bool is_reported_failure(const Callable &p_callable, const Callable::CallError &p_error) {
	if ((p_error.error == Callable::CallError::CALL_ERROR_NULL_INSTANCE || p_error.error == Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND) && !p_callable.is_valid()) {
		return false;
	}
	const Object *target = p_callable.get_object();
	return !(p_error.error == Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND && target && !ClassDB::class_exists(target->get_class_name()));
}

// Reports a failed call from an emission when it is to be reported (as the
// emission's own report); the emission's result then becomes
// ERR_METHOD_NOT_FOUND. Kept out of the calling loop, which only tests the
// call error.
__attribute__((noinline)) void report_failed_call(const StringName &p_name, const Callable &p_callable, const Variant **p_args, int p_argcount, const Callable::CallError &p_error, Error &r_err) {
	if (is_reported_failure(p_callable, p_error)) {
		print_error("emit_signalp", __FILE__, __LINE__, vformat("Error calling from signal '%s' to callable: %s.", p_name, Variant::get_callable_error_text(p_callable, p_args, p_argcount, p_error)));
		r_err = ERR_METHOD_NOT_FOUND;
	}
}

} // namespace object_signals

// A method connection whose target still has the class it had when the
// snapshot was built, and no script, runs the binding a call by name would
// find, without finding it again; any other goes through its callable. The
// source is marked around the call. A call already marked (a nested emission
// from inside another call) leaves the mark to the outer call, which is still
// running; a source freed by the call is not touched again (static, so
// that nothing is called on a freed source).
_FORCE_INLINE_ void Object::_emit_call(Object *p_source, const object_signals::EmittedConnection &p_connection, const StringName &p_name, const Variant **p_args, int p_argcount, const object_signals::EmissionFrame &p_frame, Error &r_err) {
	const bool mark = !p_frame.source_freed;
	bool outer_mark = false;
	if (likely(mark)) {
		outer_mark = p_source->emitting_call.load(std::memory_order_relaxed);
		p_source->emitting_call.store(true, std::memory_order_relaxed);
	}
	Callable::CallError ce;
	Object *target = p_connection.direct_method ? ObjectDB::get_instance(p_connection.target) : nullptr;
	if (target != nullptr && target->_can_call_directly(p_connection.direct_type)) {
		p_connection.direct_method->call(target, p_args, p_argcount, ce);
	} else {
		Variant ret;
		p_connection.callable.callp(p_args, p_argcount, ret, ce);
	}
	if (likely(mark) && !outer_mark && !p_frame.source_freed) {
		p_source->emitting_call.store(false, std::memory_order_relaxed);
	}
	if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
		object_signals::report_failed_call(p_name, p_connection.callable, p_args, p_argcount, ce, r_err);
	}
}

// Gives the snapshot back after the calls: the hold slot, or the count under
// the lock while the source lives; the destructor of a source freed meanwhile
// let go of the snapshot already and no lock is left.
_FORCE_INLINE_ void Object::_emit_finish(Object *p_source, SignalSnapshot *p_snapshot, bool p_counted, const object_signals::EmissionFrame &p_frame) {
	if (likely(!p_counted)) {
		signal_holds::release();
		return;
	}
	if (unlikely(p_frame.source_freed)) {
		p_snapshot->release();
		return;
	}
	ObjectPairLock lock(p_source);
	p_snapshot->release();
}

Error Object::emit_signalp(const StringName &p_name, const Variant **p_args, int p_argcount) {
	// Read atomically: other threads may change other bits of the word.
	std::atomic_ref<uint32_t> flags_ref(object_flags);
	const uint32_t flags = flags_ref.load(std::memory_order_relaxed);
	if (flags & FLAG_SIGNALS_BLOCKED) {
		return ERR_CANT_ACQUIRE_RESOURCE;
	}

	// Looked up and taken under the lock: held in this thread's slot, or
	// counted when the thread's emissions nest too deep.
	SignalSnapshot *snapshot = nullptr;
	bool counted = false;
	{
		ObjectPairLock lock(this);
		SignalData *signal = signal_map.getptr(p_name);
		if (signal == nullptr) {
			return ERR_UNAVAILABLE;
		}
		snapshot = signal->snapshot.get();
		if (unlikely(snapshot == nullptr)) {
			snapshot = _build_signal_snapshot(*signal);
		}
		if (snapshot->connections.is_empty()) {
			return OK;
		}
		if (unlikely(!signal_holds::hold(snapshot))) {
			snapshot->users++;
			counted = true;
		}
	}
	if (unlikely(!snapshot->calls_only || (flags & FLAG_REF_COUNTED))) {
		return _emit_snapshot(p_name, p_args, p_argcount, snapshot, counted);
	}

	// Only direct calls with the given arguments, from a plain source.
	// Tells this emission when a handler freed the source: from then on the
	// source is not touched again.
	object_signals::EmissionFrame frame(this);
	Error err = OK;
	for (const object_signals::EmittedConnection &connection : snapshot->connections) {
		_emit_call(this, connection, p_name, p_args, p_argcount, frame, err);
	}
	_emit_finish(this, snapshot, counted, frame);
	return err;
}

Error Object::_emit_snapshot(const StringName &p_name, const Variant **p_args, int p_argcount, SignalSnapshot *p_snapshot, bool p_counted) {
	const SignalSnapshot &emitted = *p_snapshot;

	// All one-shot connections go before the first call.
	if (emitted.has_one_shot) {
		for (const object_signals::EmittedConnection &connection : emitted.connections) {
			if (connection.flags & CONNECT_ONE_SHOT) {
				_disconnect(p_name, connection.callable, false);
			}
		}
	}

	// A reference-counted source outlives its own emission. The reference is
	// taken without adopting the birth reference, so an object nobody owns yet
	// is not freed when the emission ends.
	const bool ref_counted = (std::atomic_ref<uint32_t>(object_flags).load(std::memory_order_relaxed) & FLAG_REF_COUNTED) != 0;
	if (ref_counted) {
		static_cast<RefCounted *>(this)->reference();
	}
	object_signals::EmissionFrame frame(this);

	Error err = OK;
	{
		Variant source;
		const Variant **appended = nullptr;
		if (emitted.appends_source) {
			source = Variant(this);
			appended = (const Variant **)alloca(sizeof(Variant *) * (p_argcount + 1));
		}
		for (const object_signals::EmittedConnection &connection : emitted.connections) {
			const Variant **args = p_args;
			int argcount = p_argcount;
			if (connection.flags & CONNECT_APPEND_SOURCE_OBJECT) {
				argcount = object_signals::append_source(connection.callable, p_args, p_argcount, &source, appended);
				args = appended;
			}
			if (connection.flags & CONNECT_DEFERRED) {
				if (connection.callable.is_valid()) {
					CallQueue *queue = object_signals::deferred_queue();
					if (queue) {
						queue->push_callablep(connection.callable, args, argcount, true);
					}
				}
				continue;
			}
			_emit_call(this, connection, p_name, args, argcount, frame, err);
		}
	}

	const bool source_freed = frame.source_freed;
	_emit_finish(this, p_snapshot, p_counted, frame);
	if (!source_freed && ref_counted && static_cast<RefCounted *>(this)->unreference()) {
		// Every other reference went during the emission.
		memdelete(this);
	}
	return err;
}

Error Object::_emit_signal(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (unlikely(!_check_name_argument(p_args, p_argcount, r_error))) {
		ERR_FAIL_V(Error::ERR_INVALID_PARAMETER);
	}
	const StringName signal = *p_args[0];
	return emit_signalp(signal, p_argcount > 1 ? p_args + 1 : nullptr, p_argcount - 1);
}

void Object::notify_property_list_changed() {
	emit_signalp(object_signals::property_list_changed_name(), nullptr, 0);
}

void Object::set_block_signals(bool p_block) {
	if (p_block) {
		object_flags |= FLAG_SIGNALS_BLOCKED;
	} else {
		object_flags &= ~FLAG_SIGNALS_BLOCKED;
	}
}

// ---------------------------------------------------------------------------
// User signals

void Object::add_user_signal(const MethodInfo &p_signal) {
	ERR_FAIL_COND_MSG(p_signal.name.is_empty(), "Signal name cannot be empty.");
	ERR_FAIL_COND_MSG(get_type_record().get_member(p_signal.name) != nullptr, vformat("User signal's name conflicts with a built-in member of '%s'.", get_class_name()));
	ObjectPairLock lock(this);
	ERR_FAIL_COND_MSG(signal_map.has(p_signal.name), vformat("Trying to add already existing signal '%s'.", p_signal.name));
	SignalData signal;
	signal.user_info = p_signal;
	signal_map.insert(p_signal.name, signal);
}

void Object::_add_user_signal(const String &p_name, const Array &p_arguments) {
	ObjectPairLock lock(this);
	MethodInfo info;
	info.name = p_name;
	for (int i = 0; i < p_arguments.size(); i++) {
		const Dictionary d = p_arguments[i];
		PropertyInfo param;
		if (d.has("name")) {
			param.name = String(d["name"]);
		}
		if (d.has("type")) {
			param.type = Variant::Type(int(d["type"]));
		}
		param.usage = PROPERTY_USAGE_DEFAULT;
		info.arguments.push_back(param);
	}
	add_user_signal(info);
	SignalData *signal = signal_map.getptr(StringName(p_name));
	if (signal) {
		signal->removable = true;
	}
}

void Object::_remove_user_signal(const StringName &p_name) {
	LocalVector<SignalData::Slot> taken;
	{
		ObjectPairLock lock(this);
		SignalData *signal = signal_map.getptr(p_name);
		ERR_FAIL_NULL_MSG(signal, "Provided signal does not exist.");
		ERR_FAIL_COND_MSG(!signal->removable, "Signal is not removable (not added with add_user_signal).");
		for (const KeyValue<Callable, SignalData::Slot> &kv : signal->slot_map) {
			taken.push_back(kv.value);
		}
		signal_map.erase(p_name);
	}
	for (const SignalData::Slot &slot : taken) {
		Object *target = slot.connection.callable.get_object();
		if (target && slot.incoming_element) {
			ObjectPairLock lock(target);
			target->incoming_connections.erase(slot.incoming_element);
		}
	}
}

bool Object::has_user_signal(const StringName &p_name) const {
	ObjectPairLock lock(this);
	const SignalData *signal = signal_map.getptr(p_name);
	return signal && !signal->user_info.name.is_empty();
}

bool Object::has_signal(const StringName &p_name) const {
	return _is_valid_signal(p_name) || has_user_signal(p_name);
}

// ---------------------------------------------------------------------------
// Queries

void Object::get_signal_list(List<MethodInfo> *p_signals) const {
	if (script_instance) {
		Ref<Script> script = script_instance->get_script();
		if (script.is_valid()) {
			script->get_script_signal_list(p_signals);
		}
	}
	ClassDB::get_signal_list(get_class_name(), p_signals);
	ObjectPairLock lock(this);
	for (const KeyValue<StringName, SignalData> &kv : signal_map) {
		if (!kv.value.user_info.name.is_empty()) {
			p_signals->push_back(kv.value.user_info);
		}
	}
}

void Object::get_signal_connection_list(const StringName &p_signal, List<Connection> *p_connections) const {
	ObjectPairLock lock(this);
	const SignalData *signal = signal_map.getptr(p_signal);
	if (signal == nullptr) {
		return;
	}
	for (const KeyValue<Callable, SignalData::Slot> &kv : signal->slot_map) {
		p_connections->push_back(kv.value.connection);
	}
}

void Object::get_all_signal_connections(List<Connection> *p_connections) const {
	ObjectPairLock lock(this);
	for (const KeyValue<StringName, SignalData> &signal : signal_map) {
		for (const KeyValue<Callable, SignalData::Slot> &kv : signal.value.slot_map) {
			p_connections->push_back(kv.value.connection);
		}
	}
}

void Object::get_incoming_connection_list(List<Connection> *p_connections) const {
	ObjectPairLock lock(this);
	for (const Connection &connection : incoming_connections) {
		p_connections->push_back(connection);
	}
}

Array Object::_get_signal_list_bind() const {
	List<MethodInfo> list;
	get_signal_list(&list);
	return convert_method_list(list);
}

namespace object_signals {

Array connection_array(const List<Object::Connection> &p_connections) {
	Array result;
	for (const Object::Connection &connection : p_connections) {
		result.push_back(connection);
	}
	return result;
}

} // namespace object_signals

Array Object::_get_signal_connection_list_bind(const StringName &p_signal) const {
	List<Connection> list;
	get_signal_connection_list(p_signal, &list);
	return object_signals::connection_array(list);
}

Array Object::_get_incoming_connections_bind() const {
	List<Connection> list;
	get_incoming_connection_list(&list);
	return object_signals::connection_array(list);
}

// ---------------------------------------------------------------------------
// Deferred work

void Object::call_deferredp(const StringName &p_method, const Variant **p_args, int p_argcount) {
	CallQueue *queue = object_signals::deferred_queue();
	if (queue) {
		queue->push_callp(get_instance_id(), p_method, p_args, p_argcount, true);
	}
}

void Object::set_deferred(const StringName &p_property, const Variant &p_value) {
	CallQueue *queue = object_signals::deferred_queue();
	if (queue) {
		queue->push_set(get_instance_id(), p_property, p_value);
	}
}

Variant Object::_call_deferred_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (!_check_name_argument(p_args, p_argcount, r_error)) {
		return Variant();
	}
	const StringName method = *p_args[0];
	call_deferredp(method, p_argcount > 1 ? p_args + 1 : nullptr, p_argcount - 1);
	return Variant();
}

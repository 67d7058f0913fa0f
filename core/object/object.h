#pragma once

// Object: the base of every engine class. Each object has an instance id in
// the object database, a cached type record, metadata, and is reached by name
// (properties, methods, notifications) through its class's registered members
// and its classes' own handlers.
//
// Every class declares itself with KXCLASS(Class, Parent), which generates its
// type-record accessor, its one-time set-up and the virtual dispatchers that
// chain the class's own `_set`, `_get`, `_notification`, ... to its parent's.
// Those handlers, when a class has them, are non-virtual protected members
// with the signatures of Object's; a class defines only the ones it needs.

#include "core/object/kxtype_holder.h"
#include "core/object/object_id.h"
#include "core/object/property_info.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"

#include <atomic>
#include <type_traits>

class KXType;
class MethodBind;
namespace object_signals {
struct EmissionFrame;
struct EmittedConnection;
} // namespace object_signals
class ScriptInstance;
struct ObjectKXExtension;

// Whether m_class declares its own handler m_method (of type m_signature,
// written as a pointer to a member of m_class) rather than inheriting one.
#define KX_HAS_OWN(m_class, m_method, m_signature) (std::is_same_v<decltype(&m_class::m_method), m_signature>)

#define KXCLASS(m_class, m_inherits)                                                                           \
private:                                                                                                       \
	friend class ::ClassDB;                                                                                    \
                                                                                                               \
public:                                                                                                        \
	using self_type = m_class;                                                                                 \
	using super_type = m_inherits;                                                                             \
	static const StringName &get_class_static() {                                                              \
		/* Never destroyed: the name table may be taken down before statics are. */                            \
		static const StringName *name = memnew(StringName(#m_class, true));                                    \
		return *name;                                                                                          \
	}                                                                                                          \
	static void *get_class_ptr_static() {                                                                      \
		static int tag;                                                                                        \
		return &tag;                                                                                           \
	}                                                                                                          \
	static KXType &get_kxtype_static() {                                                                       \
		static KXTypeHolder holder;                                                                            \
		return holder.get(&m_inherits::get_kxtype_static, #m_class);                                           \
	}                                                                                                          \
	const KXType &get_class_kxtype() const override { return get_kxtype_static(); }                            \
	bool is_class_ptr(void *p_ptr) const override {                                                            \
		return p_ptr == get_class_ptr_static() || m_inherits::is_class_ptr(p_ptr);                             \
	}                                                                                                          \
	static void initialize_class() {                                                                           \
		static ClassSetupState state;                                                                          \
		if (likely(state.done.load(std::memory_order_acquire))) {                                              \
			return;                                                                                            \
		}                                                                                                      \
		/* An inherited registration is the parent's: it has run already. */                                   \
		void (*bind)() = &m_class::_bind_methods;                                                              \
		if (bind == &m_inherits::_bind_methods) {                                                              \
			bind = nullptr;                                                                                    \
		}                                                                                                      \
		void (*bind_compat)() = &m_class::_bind_compatibility_methods;                                         \
		if (bind_compat == &m_inherits::_bind_compatibility_methods) {                                         \
			bind_compat = nullptr;                                                                             \
		}                                                                                                      \
		Object::_run_class_setup(state, &m_inherits::initialize_class, &get_kxtype_static, &m_inherits::get_kxtype_static, bind, bind_compat); \
	}                                                                                                          \
                                                                                                               \
protected:                                                                                                     \
	void _initialize_classv() override {                                                                       \
		initialize_class();                                                                                    \
		/* Whether every call by name of this class is Object's own. */                                        \
		_set_calls_by_name_as_object(std::is_same_v<decltype(&m_class::call_method), decltype(&Object::call_method)>); \
	}                                                                                                          \
	bool _setv(const StringName &p_name, const Variant &p_value) override {                                    \
		if (m_inherits::_setv(p_name, p_value)) {                                                              \
			return true;                                                                                       \
		}                                                                                                      \
		if constexpr (KX_HAS_OWN(m_class, _set, bool (m_class::*)(const StringName &, const Variant &))) {                                                 \
			return m_class::_set(p_name, p_value);                                                             \
		}                                                                                                      \
		return false;                                                                                          \
	}                                                                                                          \
	bool _getv(const StringName &p_name, Variant &r_ret) const override {                                      \
		if constexpr (KX_HAS_OWN(m_class, _get, bool (m_class::*)(const StringName &, Variant &) const)) {                                                 \
			if (m_class::_get(p_name, r_ret)) {                                                                \
				return true;                                                                                   \
			}                                                                                                  \
		}                                                                                                      \
		return m_inherits::_getv(p_name, r_ret);                                                               \
	}                                                                                                          \
	void _get_property_listv(List<PropertyInfo> *p_list, bool p_reversed) const override {                     \
		if (!p_reversed) {                                                                                     \
			m_inherits::_get_property_listv(p_list, p_reversed);                                               \
		}                                                                                                      \
		_class_property_list(get_class_static(), p_list);                                                      \
		if constexpr (KX_HAS_OWN(m_class, _get_property_list, void (m_class::*)(List<PropertyInfo> *) const)) {                                   \
			m_class::_get_property_list(p_list);                                                               \
		}                                                                                                      \
		if (p_reversed) {                                                                                      \
			m_inherits::_get_property_listv(p_list, p_reversed);                                               \
		}                                                                                                      \
	}                                                                                                          \
	void _validate_propertyv(PropertyInfo &p_property) const override {                                        \
		m_inherits::_validate_propertyv(p_property);                                                           \
		if constexpr (KX_HAS_OWN(m_class, _validate_property, void (m_class::*)(PropertyInfo &) const)) {                                   \
			m_class::_validate_property(p_property);                                                           \
		}                                                                                                      \
	}                                                                                                          \
	bool _property_can_revertv(const StringName &p_name) const override {                                      \
		if constexpr (KX_HAS_OWN(m_class, _property_can_revert, bool (m_class::*)(const StringName &) const)) {                                 \
			if (m_class::_property_can_revert(p_name)) {                                                       \
				return true;                                                                                   \
			}                                                                                                  \
		}                                                                                                      \
		return m_inherits::_property_can_revertv(p_name);                                                      \
	}                                                                                                          \
	bool _property_get_revertv(const StringName &p_name, Variant &r_ret) const override {                      \
		if constexpr (KX_HAS_OWN(m_class, _property_get_revert, bool (m_class::*)(const StringName &, Variant &) const)) {                                 \
			if (m_class::_property_get_revert(p_name, r_ret)) {                                                \
				return true;                                                                                   \
			}                                                                                                  \
		}                                                                                                      \
		return m_inherits::_property_get_revertv(p_name, r_ret);                                               \
	}                                                                                                          \
	void _notification_forwardv(int p_what) override {                                                         \
		m_inherits::_notification_forwardv(p_what);                                                            \
		if constexpr (KX_HAS_OWN(m_class, _notification, void (m_class::*)(int))) {                                        \
			m_class::_notification(p_what);                                                                    \
		}                                                                                                      \
	}                                                                                                          \
	void _notification_backwardv(int p_what) override {                                                        \
		if constexpr (KX_HAS_OWN(m_class, _notification, void (m_class::*)(int))) {                                        \
			m_class::_notification(p_what);                                                                    \
		}                                                                                                      \
		m_inherits::_notification_backwardv(p_what);                                                           \
	}                                                                                                          \
                                                                                                               \
private:

class ClassDB;

class Object {
	friend class ClassDB;
	friend class ObjectDB;
	friend void postinitialize_handler(Object *p_object);
	friend bool predelete_handler(Object *p_object);

public:
	enum {
		NOTIFICATION_POSTINITIALIZE = 0,
		NOTIFICATION_PREDELETE = 1,
		NOTIFICATION_EXTENSION_RELOADED = 2,
		NOTIFICATION_PREDELETE_CLEANUP = 3,
	};

	// Bits of `object_flags`. Bits 0-14 tell particular classes apart without
	// a registry lookup; each is set by the constructor of its class.
	enum ObjectFlag : uint32_t {
		FLAG_REF_COUNTED = 1 << 0,
		FLAG_NODE = 1 << 1,
		FLAG_RESOURCE = 1 << 2,
		FLAG_SCRIPT = 1 << 3,
		FLAG_SIGNALS_BLOCKED = 1 << 15,
		FLAG_MESSAGE_TRANSLATION = 1 << 16,
		// Set while emission runs a direct call of one of this object's
		// connections; the destructor reports an object freed meanwhile.
		FLAG_EMITTING_CALL = 1 << 17,
		FLAG_DELETION_ALLOWED = 1 << 18,
		FLAG_QUEUED_FOR_DELETION = 1 << 19,
	};

	// One-time set-up of a class: done flag and the mutex it is run under (a
	// mutex of its own, apart from the one that guards the type record).
	struct ClassSetupState {
		std::atomic<bool> done{ false };
		BinaryMutex mutex;
	};

	enum ConnectFlags {
		CONNECT_DEFERRED = 1,
		CONNECT_PERSIST = 2, // Kept for the readers of connections; no effect here.
		CONNECT_ONE_SHOT = 4,
		CONNECT_REFERENCE_COUNTED = 8,
		CONNECT_APPEND_SOURCE_OBJECT = 16,
	};

	// One connection of a signal of one object to a callable.
	struct Connection {
		::Signal signal;
		Callable callable;
		uint32_t flags = 0;

		// By source id, then signal name (interned entry), then callable.
		bool operator<(const Connection &p_other) const;
		// A Dictionary with "signal", "callable" and "flags".
		operator Variant() const;
	};

private:
	// The connections of one signal as its emissions see them: built on the
	// first emission after a change and shared by every emission until the
	// next change, so an emission copies no connection. An emission marks
	// its hold in a slot of its own thread (signal_holds.h), or, nested too
	// deep, in a count under the signal lock.
	struct SignalSnapshot;
	// A signal's hold on its snapshot, changed only under the signal lock. A
	// dropped snapshot still in use is freed by the last emission using it. A
	// copy starts empty: the snapshot is a cache, rebuilt from the slots.
	class SignalSnapshotHolder {
		SignalSnapshot *snapshot = nullptr;

	public:
		SignalSnapshot *get() const { return snapshot; }
		// Drops the current snapshot and holds p_snapshot.
		void hold(SignalSnapshot *p_snapshot);
		void reset();
		SignalSnapshotHolder() = default;
		SignalSnapshotHolder(const SignalSnapshotHolder &) {}
		SignalSnapshotHolder &operator=(const SignalSnapshotHolder &p_other) {
			if (this != &p_other) {
				reset();
			}
			return *this;
		}
		~SignalSnapshotHolder() { reset(); }
	};

	// The signals of this object that have connections or were added as user
	// signals. A class signal has an entry only while it has connections.
	struct SignalData {
		struct Slot {
			int32_t connect_count = 0; // Only for CONNECT_REFERENCE_COUNTED.
			Connection connection;
			// The copy in the target's incoming list; null without a target.
			List<Connection>::Element *incoming_element = nullptr;
		};
		MethodInfo user_info; // Empty name for class and script signals.
		// Keyed by the callable's base comparator, in connection order.
		HashMap<Callable, Slot> slot_map;
		// Dropped whenever slot_map changes.
		SignalSnapshotHolder snapshot;
		bool removable = false;
	};
	// Locks the signal mutexes of one or two objects, lower address first.
	class ObjectPairLock;

	Mutex *signal_lock = nullptr;
	HashMap<StringName, SignalData> signal_map;
	// Connections of other objects' signals whose target is this object.
	List<Connection> incoming_connections;
	ObjectID instance_id;
	uint32_t object_flags = 0;
	// Bit `FLAG_EMITTING_CALL` of the flags, kept in a word of its own:
	// emission sets and clears it around every call with plain stores, which
	// never rewrite the other bits that other threads may be changing.
	std::atomic<bool> emitting_call = false;
	// Set at initialisation when the object's class calls by name as Object
	// does (no class between declares its own `call_method`): emission may
	// then call a method binding it found earlier, after the same checks.
	bool _calls_by_name_as_object = false;
	// Owned; destroyed when the script changes or the object is pre-deleted.
	ScriptInstance *script_instance = nullptr;
	// The native extension class of the object and the extension's data for
	// it; null for engine classes.
	ObjectKXExtension *_extension = nullptr;
	void *_extension_instance = nullptr;
	HashMap<StringName, Variant> metadata;
	const KXType *type_cache = nullptr;
	StringName translation_domain;

	void _construct_object(bool p_reference);
	// Type record cached, class set up, then (when asked) _postinitialize.
	void _initialize_object(bool p_notify);
	void _postinitialize();
	bool _predelete();

	// Bound forms.
	// The first argument of "call", "call_deferred" and "emit_signal": a
	// String or StringName; else the call error says why not.
	static bool _check_name_argument(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Variant _call_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Variant _get_meta_bind(const StringName &p_name, const Variant &p_default) const { return get_meta(p_name, p_default); }
	Array _get_meta_list_bind() const;
	bool _is_class_text(const String &p_class) const;
	void _notification_bind(int p_what, bool p_reversed) { notification(p_what, p_reversed); }
	Variant _set_bind(const StringName &p_name, const Variant &p_value);
	Variant _get_bind(const StringName &p_name) const { return get(p_name); }
	void _set_indexed_bind(const NodePath &p_path, const Variant &p_value) { set_indexed(p_path.get_as_property_path().get_subnames(), p_value); }
	Variant _get_indexed_bind(const NodePath &p_path) const { return get_indexed(p_path.get_as_property_path().get_subnames()); }
	Array _get_property_list_bind() const;
	Array _get_method_list_bind() const;
	Array _get_signal_list_bind() const;
	Error _emit_signal(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Variant _call_deferred_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	void _add_user_signal(const String &p_name, const Array &p_arguments);
	void _remove_user_signal(const StringName &p_name);
	Array _get_signal_connection_list_bind(const StringName &p_signal) const;
	Array _get_incoming_connections_bind() const;
	// A class signal of the type record.
	bool _is_class_signal(const StringName &p_name) const;
	// A class signal, or a signal of the attached script.
	bool _is_valid_signal(const StringName &p_name) const;
	// Destructor steps: outgoing connections leave their targets' incoming
	// lists, incoming ones are disconnected from their sources.
	void _clear_connections();
	// Builds the snapshot of a signal's connections and lets the signal hold
	// it; under the signal lock.
	static SignalSnapshot *_build_signal_snapshot(SignalData &p_signal);
	// Parts of an emission (object_signals.cpp): one call of a connection,
	// giving the snapshot back (both static: a handler may free the source),
	// and the emission of a snapshot with more than plain calls or from a
	// reference-counted source.
	static void _emit_call(Object *p_source, const object_signals::EmittedConnection &p_connection, const StringName &p_name, const Variant **p_args, int p_argcount, const object_signals::EmissionFrame &p_frame, Error &r_err);
	static void _emit_finish(Object *p_source, SignalSnapshot *p_snapshot, bool p_counted, const object_signals::EmissionFrame &p_frame);
	Error _emit_snapshot(const StringName &p_name, const Variant **p_args, int p_argcount, SignalSnapshot *p_snapshot, bool p_counted);
	// The method binding a call by name of p_method runs on this object for
	// as long as it keeps its class and has no script, or null when the call
	// could go elsewhere ("free", a class with its own call by name, a name
	// that is not a bound method).
	MethodBind *_get_direct_method(const StringName &p_method) const;
	// Whether a binding _get_direct_method gave for type record p_type is
	// still what a call by name on this object runs.
	_FORCE_INLINE_ bool _can_call_directly(const KXType *p_type) const {
		return type_cache == p_type && script_instance == nullptr && _calls_by_name_as_object;
	}
	int _get_method_argument_count_bind(const StringName &p_method) const { return get_method_argument_count(p_method); }
	String _tr_bind(const StringName &p_message, const StringName &p_context) const { return tr(p_message, p_context); }
	String _tr_n_bind(const StringName &p_message, const StringName &p_plural, int p_n, const StringName &p_context) const { return tr_n(p_message, p_plural, p_n, p_context); }

protected:
	// Handlers of Object itself: none answers.
	static void _bind_methods();
	// Registers older signatures of a class's methods, after _bind_methods;
	// only classes that kept such forms define their own.
	static void _bind_compatibility_methods() {}
	bool _set(const StringName &p_name, const Variant &p_value) { return false; }
	bool _get(const StringName &p_name, Variant &r_ret) const { return false; }
	void _get_property_list(List<PropertyInfo> *p_list) const {}
	void _validate_property(PropertyInfo &p_property) const {}
	bool _property_can_revert(const StringName &p_name) const { return false; }
	bool _property_get_revert(const StringName &p_name, Variant &r_property) const { return false; }
	void _notification(int p_what) {}

	// Dispatchers generated per class by KXCLASS.
	virtual void _initialize_classv() {
		initialize_class();
		_set_calls_by_name_as_object(true);
	}
	void _set_calls_by_name_as_object(bool p_as_object) { _calls_by_name_as_object = p_as_object; }
	virtual bool _setv(const StringName &p_name, const Variant &p_value) { return false; }
	virtual bool _getv(const StringName &p_name, Variant &r_ret) const { return false; }
	virtual void _get_property_listv(List<PropertyInfo> *p_list, bool p_reversed) const;
	virtual void _validate_propertyv(PropertyInfo &p_property) const {}
	virtual bool _property_can_revertv(const StringName &p_name) const { return false; }
	virtual bool _property_get_revertv(const StringName &p_name, Variant &r_ret) const { return false; }
	virtual void _notification_forwardv(int p_what) {}
	virtual void _notification_backwardv(int p_what) {}
	virtual String _to_string();

	// A class's share of the property list: its category entry, then its
	// registered properties, each offered to this object's validation.
	void _class_property_list(const StringName &p_class, List<PropertyInfo> *p_list) const;

	// Sets class-identity bits; for the constructors of those classes.
	void _add_object_flags(uint32_t p_flags) { object_flags |= p_flags; }

	static void _run_class_setup(ClassSetupState &p_state, void (*p_parent_setup)(), KXType &(*p_type)(), KXType &(*p_parent_type)(), void (*p_bind)(), void (*p_bind_compat)());

	explicit Object(bool p_reference);

public:
	static const StringName &get_class_static();
	static void *get_class_ptr_static() {
		static int tag;
		return &tag;
	}
	static KXType &get_kxtype_static();
	static void initialize_class();

	virtual const KXType &get_class_kxtype() const { return get_kxtype_static(); }
	virtual bool is_class_ptr(void *p_ptr) const { return p_ptr == get_class_ptr_static(); }
	// Whether p_tag is the class tag (get_class_ptr_static) of this object's
	// class or of a class above it; compared by address only.
	bool is_class_tag(void *p_tag) const { return is_class_ptr(p_tag); }
	// Whether signal connections need their own lock (not for nodes).
	virtual bool wants_signal_lock() const { return true; }

	template <typename T>
	static T *cast_to(Object *p_object) {
		return (p_object && p_object->is_class_ptr(T::get_class_ptr_static())) ? static_cast<T *>(p_object) : nullptr;
	}
	template <typename T>
	static const T *cast_to(const Object *p_object) {
		return (p_object && p_object->is_class_ptr(T::get_class_ptr_static())) ? static_cast<const T *>(p_object) : nullptr;
	}

	_FORCE_INLINE_ ObjectID get_instance_id() const { return instance_id; }
	_FORCE_INLINE_ bool is_ref_counted() const { return (object_flags & FLAG_REF_COUNTED) != 0; }
	_FORCE_INLINE_ uint32_t get_object_flags() const {
		return object_flags | (emitting_call.load(std::memory_order_relaxed) ? uint32_t(FLAG_EMITTING_CALL) : 0u);
	}

	const KXType &get_type_record() const;
	StringName get_class_name() const;
	String get_class() const { return get_class_name(); }
	bool is_class(const StringName &p_class) const;

	void set(const StringName &p_name, const Variant &p_value, bool *r_valid = nullptr);
	Variant get(const StringName &p_name, bool *r_valid = nullptr) const;
	void get_property_list(List<PropertyInfo> *p_list, bool p_reversed = false) const;
	// Property paths: the first name is a property of this object, each
	// further name a named member of the value before it. A write reads the
	// chain, changes the innermost value and writes every value back; an
	// invalid read or write stops it.
	void set_indexed(const Vector<StringName> &p_names, const Variant &p_value);
	Variant get_indexed(const Vector<StringName> &p_names, bool *r_valid = nullptr) const;
	// A String or StringName key reads or writes that property; any other
	// key gives Nil (or no change) and invalid.
	virtual Variant get_by_key(const Variant &p_key, bool *r_valid = nullptr) const;
	virtual void set_by_key(const Variant &p_key, const Variant &p_value, bool *r_valid = nullptr);
	bool property_can_revert(const StringName &p_name) const;
	Variant property_get_revert(const StringName &p_name) const;

	void notification(int p_what, bool p_reversed = false);

	void set_meta(const StringName &p_name, const Variant &p_value);
	void remove_meta(const StringName &p_name) { set_meta(p_name, Variant()); }
	bool has_meta(const StringName &p_name) const { return metadata.has(p_name); }
	// Without an entry: the default; a Nil default also reports.
	Variant get_meta(const StringName &p_name, const Variant &p_default = Variant()) const;
	void get_meta_list(List<StringName> *p_list) const;
	void copy_metadata_from(const Object *p_object);

	virtual Variant call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	virtual Variant call_method_const(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	// Calls with the array's elements; a failure reports and gives Nil.
	Variant callv(const StringName &p_method, const Array &p_args);
	template <typename... VarArgs>
	Variant call(const StringName &p_method, VarArgs... p_args) {
		const Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		Callable::CallError error;
		return call_method(p_method, sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args), error);
	}
	bool has_method(const StringName &p_method) const;
	int get_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const;
	void get_method_list(List<MethodInfo> *p_list) const;

	void notify_property_list_changed();

	// Deferred work on the calling thread's message queue, else the main one.
	void call_deferredp(const StringName &p_method, const Variant **p_args, int p_argcount);
	template <typename... VarArgs>
	void call_deferred(const StringName &p_method, VarArgs... p_args) {
		const Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		call_deferredp(p_method, sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
	}
	void set_deferred(const StringName &p_property, const Variant &p_value);

	// Signals. Emission calls the connected callables in connection order;
	// blocked signals give ERR_CANT_ACQUIRE_RESOURCE and a signal without an
	// entry ERR_UNAVAILABLE, both silently.
	Error emit_signalp(const StringName &p_name, const Variant **p_args, int p_argcount);
	template <typename... VarArgs>
	Error emit_signal(const StringName &p_name, VarArgs... p_args) {
		const Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		return emit_signalp(p_name, sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
	}
	Error connect(const StringName &p_signal, const Callable &p_callable, uint32_t p_flags = 0);
	void disconnect(const StringName &p_signal, const Callable &p_callable) { _disconnect(p_signal, p_callable); }
	// Without force a reference-counted connection only counts down until its
	// last reference goes. True when the connection was removed.
	bool _disconnect(const StringName &p_signal, const Callable &p_callable, bool p_force = false);
	bool is_connected(const StringName &p_signal, const Callable &p_callable) const;
	bool has_connections(const StringName &p_signal) const;
	void add_user_signal(const MethodInfo &p_signal);
	bool has_user_signal(const StringName &p_name) const;
	bool has_signal(const StringName &p_name) const;
	// Class signals of the class and its ancestors, then user signals.
	void get_signal_list(List<MethodInfo> *p_signals) const;
	void get_signal_connection_list(const StringName &p_signal, List<Connection> *p_connections) const;
	void get_all_signal_connections(List<Connection> *p_connections) const;
	void get_incoming_connection_list(List<Connection> *p_connections) const;
	void set_block_signals(bool p_block);
	bool is_blocking_signals() const { return (object_flags & FLAG_SIGNALS_BLOCKED) != 0; }

	void set_message_translation(bool p_enable);
	bool can_translate_messages() const { return (object_flags & FLAG_MESSAGE_TRANSLATION) != 0; }
	// Translated through the object's translation domain (the empty name is
	// the server's main domain). With translation switched off or without a
	// translation server: the message, or for tr_n its plural unless n is 1.
	String tr(const StringName &p_message, const StringName &p_context = StringName()) const;
	String tr_n(const StringName &p_message, const StringName &p_plural, int p_n, const StringName &p_context = StringName()) const;
	// The locale the object's messages are translated to: its domain's locale
	// override when set, else the server's locale.
	String get_translation_locale() const;
	virtual StringName get_translation_domain() const { return translation_domain; }
	virtual void set_translation_domain(const StringName &p_domain) { translation_domain = p_domain; }

	// Scripts. Setting a script replaces the script instance (made by the
	// script when it can make instances); Nil removes it.
	void set_script(const Variant &p_script);
	// The attached script instance's script, or Nil.
	Variant get_script() const;
	// Takes ownership; the previous instance, if another, is destroyed.
	void set_script_instance(ScriptInstance *p_instance);
	_FORCE_INLINE_ ScriptInstance *get_script_instance() const { return script_instance; }

	// Native extension classes.
	_FORCE_INLINE_ ObjectKXExtension *get_extension() const { return _extension; }
	_FORCE_INLINE_ void *get_extension_instance() const { return _extension_instance; }
	void set_extension(ObjectKXExtension *p_extension, void *p_instance);
	// Looks up the extension class's implementation of an overridable method
	// by name and signature hash and stores it in *r_word, or all bits set
	// when there is none. Extensions that offer no hash-aware lookup are
	// asked by name.
	void get_extension_virtual_ptr(uint32_t p_hash, std::atomic<void *> *r_word, const StringName &p_name, bool p_no_compatibility) const;

	String to_string();
	void cancel_free() { object_flags &= ~FLAG_DELETION_ALLOWED; }
	bool is_queued_for_deletion() const { return (object_flags & FLAG_QUEUED_FOR_DELETION) != 0; }

	Object();
	virtual ~Object();
};

#pragma once

// Callable and Signal as values.
//
// A Callable is two words: a method name and the id of the object that has
// the method (a standard callable), or a null name and a pointer to a
// CallableCustom that carries its own target and call logic (a custom
// callable). Both words zero is the null callable. A callable never keeps its
// target alive: the id is looked up in the object database on every use.
//
// A Signal is the name of a signal and the id of the object that emits it.

#include "core/object/object_id.h"
#include "core/string/string_name.h"
#include "core/templates/vector.h"

#include <atomic>
#include <cstdint>

class Array;
class CallableCustom;
class Object;
class Variant;

class Callable {
	// The method name; null for a custom or a null callable.
	StringName method;
	union {
		// Target id of a standard callable (when `method` is set).
		uint64_t object = 0;
		// The custom of a custom callable (when `method` is null).
		CallableCustom *custom;
	};

	// Drops what this callable holds (a custom reference, the name).
	void _release();
	// Takes the content of p_from: the name and id, or a new reference on its
	// custom (none when the custom is already dying: this stays null).
	void _take(const Callable &p_from);

public:
	// The outcome record of every dynamic call.
	struct CallError {
		enum Error : int32_t {
			CALL_OK,
			CALL_ERROR_METHOD_NOT_FOUND,
			CALL_ERROR_ARGUMENT_TYPE, // `arg_index` cannot become type `expected`.
			CALL_ERROR_TOO_MANY_ARGS, // `expected`: the count the method takes.
			CALL_ERROR_TOO_FEW_ARGS, // `expected`: the count the method needs.
			CALL_ERROR_NULL_INSTANCE,
			CALL_ERROR_CONST_INSTANCE,
		};
		Error error = CALL_OK;
		int32_t arg_index = 0;
		int32_t expected = 0;
	};

	_FORCE_INLINE_ bool is_null() const { return method.is_empty() && object == 0; }
	_FORCE_INLINE_ bool is_custom() const { return method.is_empty() && custom != nullptr; }
	_FORCE_INLINE_ bool is_standard() const { return !method.is_empty(); }

	ObjectID get_object_id() const;
	Object *get_object() const;
	StringName get_method() const;
	CallableCustom *get_custom() const;
	bool is_valid() const;
	int get_argument_count(bool *r_is_valid = nullptr) const;
	int get_bound_arguments_count() const;
	int get_unbound_arguments_count() const;
	void collect_bound_arguments(Vector<Variant> &r_arguments) const;
	Array get_bound_arguments() const;
	// The callable connections are keyed by: the innermost callable of a
	// chain of wrappers, or this one.
	const Callable *get_base_comparator() const;

	// Calls the target. A null callable, a freed target or an invalid custom
	// gives CALL_ERROR_NULL_INSTANCE and Nil, without a report.
	void callp(const Variant **p_arguments, int p_argcount, Variant &r_return_value, CallError &r_call_error) const;
	// Calls with the array's elements; the call error is dropped.
	Variant callv(const Array &p_arguments) const;
	template <typename... VarArgs>
	Variant call(VarArgs... p_args) const;
	Error rpcp(int p_id, const Variant **p_arguments, int p_argcount, CallError &r_call_error) const;
	// Queues the call, with copies of the arguments, on the calling thread's
	// message queue, else the main one; a failed call is reported at the flush.
	void call_deferredp(const Variant **p_arguments, int p_argcount) const;
	template <typename... VarArgs>
	void call_deferred(VarArgs... p_args) const;

	// A wrapper that appends the values to every call.
	Callable bindp(const Variant **p_arguments, int p_argcount) const;
	Callable bindv(const Array &p_arguments) const;
	template <typename... VarArgs>
	Callable bind(VarArgs... p_args) const;
	// A wrapper that drops the last p_argcount arguments of every call.
	Callable unbind(int p_argcount) const;

	// The method name's hash as seed, the id's low and high words mixed in,
	// then finalised; a custom's own hash.
	uint32_t hash() const;
	bool operator==(const Callable &p_other) const;
	bool operator!=(const Callable &p_other) const { return !(*this == p_other); }
	bool operator<(const Callable &p_other) const;
	// "null::null", "null::" + method when the object is gone, else the
	// object's class, "::" and the method; a custom's own text.
	operator String() const;

	// A method of a value: of an object by its id (live or not), of Nil with
	// id 0, of any other value through a custom that holds the value.
	static Callable create(const Variant &p_variant, const StringName &p_method);

	void operator=(const Callable &p_other);

	Callable() {}
	Callable(const Callable &p_other);
	Callable(const Object *p_object, const StringName &p_method);
	Callable(ObjectID p_object, const StringName &p_method);
	Callable(uint64_t p_object_id, const StringName &p_method) :
			Callable(ObjectID(p_object_id), p_method) {}
	// Adopts the custom's initial reference. A custom is adopted only once.
	Callable(CallableCustom *p_custom);
	~Callable();
};

// The target and call logic of a custom callable. Owned jointly by the
// Callables that hold it; the release that takes the count to zero destroys
// it through the virtual destructor.
class CallableCustom {
	friend class Callable;

	// Starts at 1: the first Callable adopts it. An increment succeeds only
	// while the count is not zero.
	std::atomic<uint32_t> refcount{ 1 };
	// Set by the Callable that adopts this custom.
	bool referenced = false;

public:
	typedef bool (*CompareEqualFunc)(const CallableCustom *p_a, const CallableCustom *p_b);
	typedef bool (*CompareLessFunc)(const CallableCustom *p_a, const CallableCustom *p_b);

	virtual uint32_t hash() const = 0;
	virtual String get_as_text() const = 0;
	// Applied only to two customs that return the same function, so a custom
	// class compares only with its own kind.
	virtual CompareEqualFunc get_equal_function() const = 0;
	virtual CompareLessFunc get_less_function() const = 0;
	virtual bool is_valid() const;
	virtual StringName get_method() const;
	virtual ObjectID get_object() const = 0;
	virtual void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const = 0;
	virtual Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const;
	virtual const Callable *get_base_comparator() const { return nullptr; }
	virtual int get_argument_count(bool &r_is_valid) const;
	virtual int get_bound_arguments_count() const { return 0; }
	virtual void get_bound_arguments(Vector<Variant> &r_arguments) const;
	virtual int get_unbound_arguments_count() const { return 0; }

	CallableCustom() {}
	virtual ~CallableCustom() {}
};

// Every operation resolves the object and forwards to its own signal
// machinery; with the object gone, emit and get_connections do nothing
// silently and the others report.
class Signal {
	StringName name;
	uint64_t object = 0;

public:
	_FORCE_INLINE_ bool is_null() const { return name.is_empty() && object == 0; }
	_FORCE_INLINE_ const StringName &get_name() const { return name; }
	_FORCE_INLINE_ uint64_t get_object_id() const { return object; }
	Object *get_object() const;

	void emit(const Variant **p_arguments, int p_argcount) const;
	Error connect(const Callable &p_callable, int p_flags = 0);
	void disconnect(const Callable &p_callable);
	bool is_connected(const Callable &p_callable) const;
	bool has_connections() const;
	// The connections' dictionaries, in the object's connection order.
	Array get_connections() const;

	bool operator==(const Signal &p_other) const { return object == p_other.object && name == p_other.name; }
	bool operator!=(const Signal &p_other) const { return !(*this == p_other); }
	// The object's class, "::[signal]" and the name; "null::[signal]" and the
	// name when the object is gone.
	operator String() const;

	Signal() = default;
	Signal(const Object *p_object, const StringName &p_name);
	Signal(ObjectID p_object_id, const StringName &p_name) :
			name(p_name), object(uint64_t(p_object_id)) {}
	Signal(uint64_t p_object_id, const StringName &p_name) :
			name(p_name), object(p_object_id) {}
};

// The less-than predicate of custom sorting: the callable's result for
// (left, right); a failed call reports and answers false.
struct CallableSortPredicate {
	Callable func;
	bool operator()(const Variant &p_l, const Variant &p_r) const;
};

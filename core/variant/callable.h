#pragma once

// Callable and Signal as values: what a Variant stores, compares, hashes and
// prints of them. Each is two words: a name and the id of the object that has
// the method or the signal. Neither keeps its object alive; the id is looked
// up on every use.

#include "core/string/string_name.h"

#include <cstdint>

class Callable {
	// The method name; null for the null callable.
	StringName method;
	// The instance id of the target object; 0 for the null callable.
	uint64_t object = 0;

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
	_FORCE_INLINE_ bool is_standard() const { return !method.is_empty(); }
	_FORCE_INLINE_ const StringName &get_method() const { return method; }
	_FORCE_INLINE_ uint64_t get_object_id() const { return object; }
	// Arguments the callable binds, and the count it drops (none for a
	// method callable).
	int get_bound_arguments_count() const { return 0; }
	int get_unbound_arguments_count() const { return 0; }

	// The method name's hash as seed, the id's low and high words mixed in,
	// then finalised.
	uint32_t hash() const;
	bool operator==(const Callable &p_other) const { return object == p_other.object && method == p_other.method; }
	bool operator!=(const Callable &p_other) const { return !(*this == p_other); }
	bool operator<(const Callable &p_other) const;
	// "null::null", "null::" + method when the object is gone, else the
	// object's class, "::" and the method.
	operator String() const;

	Callable() = default;
	Callable(uint64_t p_object_id, const StringName &p_method) :
			method(p_method), object(p_object_id) {}
};

class Signal {
	StringName name;
	uint64_t object = 0;

public:
	_FORCE_INLINE_ bool is_null() const { return name.is_empty() && object == 0; }
	_FORCE_INLINE_ const StringName &get_name() const { return name; }
	_FORCE_INLINE_ uint64_t get_object_id() const { return object; }

	bool operator==(const Signal &p_other) const { return object == p_other.object && name == p_other.name; }
	bool operator!=(const Signal &p_other) const { return !(*this == p_other); }
	// The object's class, "::[signal]" and the name; "null::[signal]" and the
	// name when the object is gone.
	operator String() const;

	Signal() = default;
	Signal(uint64_t p_object_id, const StringName &p_name) :
			name(p_name), object(p_object_id) {}
};

#pragma once

// ContainerTypeValidate: the typing of an Array's elements or of a
// Dictionary's keys or values, and the check every storing, looking-up or
// comparing operation runs on a value first: accepted unchanged, accepted
// after conversion, or refused with a message.
//
// Invariants (kept by the containers' set_typed): a class name only with
// OBJECT; a script only together with a class name.

#include "core/variant/variant.h"

// The plain typing record that callers hand to the typed constructors and
// the one-record forms of set_typed.
struct ContainerType {
	uint32_t builtin_type = Variant::NIL;
	StringName class_name;
	Object *script = nullptr;
};

// The script of a typing as a Variant: an OBJECT value naming it, or Nil
// (also for a reference-counted script that is being freed).
Variant container_type_script(const ContainerType &p_type);

struct ContainerTypeValidate {
	Variant::Type type = Variant::NIL;
	StringName class_name;
	// The script objects must carry (an OBJECT value naming it), or Nil.
	Variant script;
	// The word naming the container in messages.
	const char *where = "container";

	// The value to store: the given one, or r_temporary holding its
	// conversion; null (after a report) when the value is refused.
	const Variant *validate(const Variant &p_variant, const char *p_operation, Variant &r_temporary) const;
	const Variant *_internal_convert_variant(const Variant &p_variant, Variant &r_temporary, const char *p_operation) const;
	bool _internal_validate_object(const Variant &p_variant, const char *p_operation) const;

	// Whether every value a container typed by p_other may hold is acceptable
	// here (both typings OBJECT).
	bool accepts_typing(const ContainerTypeValidate &p_other) const;

	// Equal typings: type, class name and script; the word takes no part.
	bool operator==(const ContainerTypeValidate &p_other) const;
	bool operator!=(const ContainerTypeValidate &p_other) const { return !(*this == p_other); }
};

#pragma once

// Helpers of the interpreter that stay out of its dispatch loop: the checks
// and messages of the failure paths, and the slower parts of a few
// instructions.

#include "core/variant/variant.h"

class Object;

namespace kxscript_vm {

// Whether a live object's script, or one of its base scripts, is p_script.
bool object_has_script(Object *p_object, const Object *p_script);

// Whether a container typing matches the three descriptor operands of a
// typed-container instruction: built-in type, native class name and script.
bool typing_matches(uint32_t p_builtin, const StringName &p_class_name, const Variant &p_script, int32_t p_type, const StringName &p_name, const Variant &p_script_constant);
bool array_matches(const Variant &p_value, int32_t p_type, const StringName &p_name, const Variant &p_script);
bool dictionary_matches(const Variant &p_value, int32_t p_key_type, const StringName &p_key_name, const Variant &p_key_script, int32_t p_value_type, const StringName &p_value_name, const Variant &p_value_script);

// Message texts of the run-time errors.
String type_text(const Variant &p_value);
// A failed keyed read (p_value null) or write: an integer key past either
// end of an array is reported as the range fault it is.
String keyed_error(const Variant &p_base, const Variant &p_key, const Variant *p_value);
String operator_error(Variant::Operator p_operator, const Variant &p_left, const Variant &p_right, const Variant &p_result);
String call_error(const Variant &p_base, const StringName &p_method, const Variant **p_args, int p_argcount, const Callable::CallError &p_error, const Variant &p_result = Variant());
String function_call_error(const String &p_kind, const StringName &p_name, const Variant **p_args, int p_argcount, const Callable::CallError &p_error, const Variant &p_result);
String construct_error(Variant::Type p_type, const Variant **p_args, int p_argcount);

// The name of a script-side native class wrapper (for typed assignments
// and returns of native classes); empty when it is none.
StringName native_class_name(const Variant &p_wrapper);

} // namespace kxscript_vm

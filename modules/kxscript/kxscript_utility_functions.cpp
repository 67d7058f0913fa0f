#include "modules/kxscript/kxscript_utility_functions.h"

#include "core/io/resource.h"
#include "core/io/resource_loader.h"
#include "core/math/color.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/script_instance.h"
#include "core/object/script_language.h"
#include "core/reporting/error_macros.h"
#include "core/string/print_string.h"
#include "core/templates/hash_map.h"
#include "core/variant/variant_internal.h"
#include "modules/kxscript/kxscript_instance_dictionaries.h"
#include "modules/kxscript/kxscript_vm_support.h"

namespace {

HashMap<StringName, KXScriptUtilityFunctions::FunctionInfo> &function_table() {
	static HashMap<StringName, KXScriptUtilityFunctions::FunctionInfo> table;
	return table;
}

List<StringName> &function_names() {
	static List<StringName> names;
	return names;
}

// Sets the too-few-arguments error of a fixed argument list.
#define CHECK_ARGUMENT_COUNT(m_required)                                      \
	if (unlikely(p_argcount < (m_required))) {                                 \
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;          \
		r_error.expected = (m_required);                                       \
		return;                                                                \
	}

void fail_argument(Variant *r_ret, Callable::CallError &r_error, int p_argument, Variant::Type p_expected, const String &p_message) {
	*r_ret = p_message;
	r_error.error = Callable::CallError::CALL_ERROR_ARGUMENT_TYPE;
	r_error.arg_index = p_argument;
	r_error.expected = p_expected;
}

void builtin_convert(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	CHECK_ARGUMENT_COUNT(2);
	Variant::construct(Variant::Type(int32_t(*p_args[1])), *r_ret, p_args, 1, r_error);
}

void builtin_type_exists(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	CHECK_ARGUMENT_COUNT(1);
	*r_ret = ClassDB::class_exists(*p_args[0]);
}

void builtin_char(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	CHECK_ARGUMENT_COUNT(1);
	const int64_t code = *p_args[0];
	if (code < 1 || code > 0x10FFFF || (uint32_t(code) & 0xFFFFF800u) == 0xD800u) {
		fail_argument(r_ret, r_error, 0, Variant::INT, vformat("%d is not a valid character code.", code));
		return;
	}
	*r_ret = char32_t(code) + String();
}

void builtin_ord(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	CHECK_ARGUMENT_COUNT(1);
	const String text = p_args[0]->stringify();
	if (text.length() != 1) {
		fail_argument(r_ret, r_error, 0, Variant::STRING, "Expected a string of length 1 (a character).");
		return;
	}
	*r_ret = int64_t(text[0]);
}

void range_too_big(Variant *r_ret, Callable::CallError &r_error) {
	*r_ret = "Range too big.";
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
}

void builtin_range(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	int64_t from = 0;
	int64_t step = 1;
	uint64_t count = 0;
	switch (p_argcount) {
		case 1: {
			const int64_t to = *p_args[0];
			if (to >= (int64_t(1) << 31)) {
				range_too_big(r_ret, r_error);
				return;
			}
			count = to > 0 ? uint64_t(to) : 0;
		} break;
		case 2: {
			from = *p_args[0];
			const int64_t to = *p_args[1];
			if (to > from) {
				count = uint64_t(to) - uint64_t(from);
			}
		} break;
		case 3: {
			from = *p_args[0];
			const int64_t to = *p_args[1];
			step = *p_args[2];
			if (step == 0) {
				fail_argument(r_ret, r_error, 2, Variant::INT, "Step argument is 0!");
				return;
			}
			// Exact counts in unsigned arithmetic: no overflow at the ends
			// of the 64-bit range.
			if (step > 0 && from < to) {
				const uint64_t distance = uint64_t(to) - uint64_t(from);
				count = distance / uint64_t(step) + (distance % uint64_t(step) != 0);
			} else if (step < 0 && from > to) {
				const uint64_t distance = uint64_t(from) - uint64_t(to);
				const uint64_t magnitude = uint64_t(0) - uint64_t(step);
				count = distance / magnitude + (distance % magnitude != 0);
			}
		} break;
		default:
			return;
	}
	if (count >= (uint64_t(1) << 31)) {
		range_too_big(r_ret, r_error);
		return;
	}
	Array array;
	if (array.resize(int(count)) != OK) {
		*r_ret = "Cannot resize array.";
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
		return;
	}
	for (uint64_t i = 0; i < count; i++) {
		array.set(int(i), int64_t(uint64_t(from) + i * uint64_t(step)));
	}
	*r_ret = array;
}

void builtin_load(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	CHECK_ARGUMENT_COUNT(1);
	Ref<Resource> resource = ResourceLoader::load(p_args[0]->stringify(), "", ResourceLoader::CACHE_MODE_REUSE);
	*r_ret = Variant(resource.ptr());
}

void builtin_color8(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	CHECK_ARGUMENT_COUNT(3);
	const int64_t alpha = p_argcount == 4 ? int64_t(*p_args[3]) : 255;
	*r_ret = Color(float(int64_t(*p_args[0])) / 255.0f, float(int64_t(*p_args[1])) / 255.0f, float(int64_t(*p_args[2])) / 255.0f, float(alpha) / 255.0f);
}

void builtin_len(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	CHECK_ARGUMENT_COUNT(1);
	const Variant &value = *p_args[0];
	switch (value.get_type()) {
		case Variant::STRING:
		case Variant::STRING_NAME:
			*r_ret = int64_t(value.stringify().length());
			return;
		case Variant::DICTIONARY:
			*r_ret = int64_t(Dictionary(value).size());
			return;
		case Variant::ARRAY:
			*r_ret = int64_t(Array(value).size());
			return;
		default:
			break;
	}
	if (value.get_type() >= Variant::PACKED_BYTE_ARRAY && value.get_type() <= Variant::PACKED_VECTOR4_ARRAY) {
		*r_ret = VariantInternal::packed_size(value);
		return;
	}
	fail_argument(r_ret, r_error, 0, Variant::NIL, vformat("Value of type '%s' can't provide a length.", Variant::get_type_name(value.get_type())));
}

void builtin_is_instance_of(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	CHECK_ARGUMENT_COUNT(2);
	const Variant &value = *p_args[0];
	const Variant &type = *p_args[1];
	if (type.get_type() == Variant::INT) {
		*r_ret = int32_t(value.get_type()) == int32_t(type);
		return;
	}
	bool type_freed = false;
	Object *type_object = type.get_validated_object_with_check(type_freed);
	if (type_freed) {
		fail_argument(r_ret, r_error, 1, Variant::NIL, "Type argument is a previously freed instance.");
		return;
	}
	const char *invalid_type = "Invalid type argument for is_instance_of(), should be a TYPE_* constant, a class, or a script.";
	if (!type_object) {
		fail_argument(r_ret, r_error, 1, Variant::NIL, invalid_type);
		return;
	}
	bool value_freed = false;
	Object *value_object = value.get_validated_object_with_check(value_freed);
	if (value_freed) {
		fail_argument(r_ret, r_error, 0, Variant::NIL, "Value argument is a previously freed instance.");
		return;
	}
	if (!value_object) {
		*r_ret = false;
		return;
	}
	StringName native = kxscript_vm::native_class_name(type);
	if (native != StringName()) {
		*r_ret = value_object->is_class(native);
		return;
	}
	if (type_object->get_object_flags() & Object::FLAG_SCRIPT) {
		*r_ret = kxscript_vm::object_has_script(value_object, type_object);
		return;
	}
	fail_argument(r_ret, r_error, 1, Variant::NIL, invalid_type);
}

// --- Call-stack built-ins ---------------------------------------------------------

void builtin_print_debug(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	String text;
	for (int i = 0; i < p_argcount; i++) {
		text += p_args[i]->stringify();
	}
	const KXScriptCallLevel *level = KXScriptFunction::get_call_stack();
	if (level) {
		text += "\n   At: " + String(level->function->get_source()) + ":" + String::num_int64(*level->line) + ":" + String(level->function->get_name()) + "()";
	}
	print_line(text);
	*r_ret = Variant();
}

void builtin_print_stack(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	int i = 0;
	for (const KXScriptCallLevel *level = KXScriptFunction::get_call_stack(); level; level = level->prev, i++) {
		print_line("Frame " + String::num_int64(i) + " - " + String(level->function->get_source()) + ":" + String::num_int64(*level->line) + " in function '" + String(level->function->get_name()) + "'");
	}
	*r_ret = Variant();
}

void builtin_get_stack(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	Array stack;
	stack.set_typed(Variant::DICTIONARY, StringName(), Variant());
	for (const KXScriptCallLevel *level = KXScriptFunction::get_call_stack(); level; level = level->prev) {
		Dictionary entry;
		entry["source"] = String(level->function->get_source());
		entry["function"] = String(level->function->get_name());
		entry["line"] = int64_t(*level->line);
		stack.push_back(entry);
	}
	*r_ret = stack;
}

// --- Instance dictionaries: through the script runtime -------------------------------

void builtin_inst_to_dict(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	CHECK_ARGUMENT_COUNT(1);
	kxscript_inst_to_dict(r_ret, *p_args[0], r_error);
}

void builtin_dict_to_inst(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	CHECK_ARGUMENT_COUNT(1);
	kxscript_dict_to_inst(r_ret, *p_args[0], r_error);
}

#undef CHECK_ARGUMENT_COUNT

PropertyInfo any_value(const char *p_name) {
	return PropertyInfo(Variant::NIL, p_name, PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT);
}

MethodInfo function_info(const char *p_name, const PropertyInfo &p_return, std::initializer_list<PropertyInfo> p_arguments, bool p_vararg = false) {
	MethodInfo info;
	info.name = p_name;
	info.return_val = p_return;
	for (const PropertyInfo &argument : p_arguments) {
		info.arguments.push_back(argument);
	}
	info.flags = uint32_t(METHOD_FLAG_NORMAL) | (p_vararg ? uint32_t(METHOD_FLAG_VARARG) : 0u);
	return info;
}

} // namespace

void KXScriptUtilityFunctions::_register_function(const StringName &p_name, const MethodInfo &p_info, FunctionPtr p_function, bool p_is_const) {
	HashMap<StringName, FunctionInfo> &utility_function_table = function_table();
	ERR_FAIL_COND(utility_function_table.has(p_name));
	FunctionInfo entry;
	entry.function = p_function;
	entry.info = p_info;
	entry.is_constant = p_is_const;
	utility_function_table.insert(p_name, entry);
	function_names().push_back(p_name);
}

void KXScriptUtilityFunctions::register_functions() {
	const PropertyInfo nothing(Variant::NIL, "");
	PropertyInfo convert_type(Variant::INT, "type", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_ENUM, "Variant.Type");
	PropertyInfo any_return = any_value("");
	PropertyInfo load_return(Variant::OBJECT, "", PROPERTY_HINT_RESOURCE_TYPE, "Resource");

	struct Entry {
		const char *source_name;
		MethodInfo info;
		FunctionPtr function;
		bool is_constant;
	};
	MethodInfo color8 = function_info("Color8", PropertyInfo(Variant::COLOR, ""), { PropertyInfo(Variant::INT, "r8"), PropertyInfo(Variant::INT, "g8"), PropertyInfo(Variant::INT, "b8"), PropertyInfo(Variant::INT, "a8") });
	color8.default_arguments.push_back(255);
	const Entry entries[] = {
		{ "convert", function_info("convert", any_return, { any_value("what"), convert_type }), builtin_convert, true },
		{ "type_exists", function_info("type_exists", PropertyInfo(Variant::BOOL, ""), { PropertyInfo(Variant::STRING_NAME, "type") }), builtin_type_exists, true },
		{ "_char", function_info("char", PropertyInfo(Variant::STRING, ""), { PropertyInfo(Variant::INT, "code") }), builtin_char, true },
		{ "ord", function_info("ord", PropertyInfo(Variant::INT, ""), { PropertyInfo(Variant::STRING, "char") }), builtin_ord, true },
		{ "range", function_info("range", PropertyInfo(Variant::ARRAY, ""), {}, true), builtin_range, false },
		{ "load", function_info("load", load_return, { PropertyInfo(Variant::STRING, "path") }), builtin_load, false },
		{ "inst_to_dict", function_info("inst_to_dict", PropertyInfo(Variant::DICTIONARY, ""), { PropertyInfo(Variant::OBJECT, "instance") }), builtin_inst_to_dict, false },
		{ "dict_to_inst", function_info("dict_to_inst", PropertyInfo(Variant::OBJECT, ""), { PropertyInfo(Variant::DICTIONARY, "dictionary") }), builtin_dict_to_inst, false },
		{ "Color8", color8, builtin_color8, true },
		{ "print_debug", function_info("print_debug", nothing, {}, true), builtin_print_debug, false },
		{ "print_stack", function_info("print_stack", nothing, {}), builtin_print_stack, false },
		{ "get_stack", function_info("get_stack", PropertyInfo(Variant::ARRAY, ""), {}), builtin_get_stack, false },
		{ "len", function_info("len", PropertyInfo(Variant::INT, ""), { any_value("var") }), builtin_len, true },
		{ "is_instance_of", function_info("is_instance_of", PropertyInfo(Variant::BOOL, ""), { any_value("value"), any_value("type") }), builtin_is_instance_of, true },
	};
	for (const Entry &entry : entries) {
		String name = entry.source_name;
		if (name.begins_with("_")) {
			name = name.substr(1);
		}
		_register_function(StringName(name), entry.info, entry.function, entry.is_constant);
	}
}

void KXScriptUtilityFunctions::unregister_functions() {
	function_table().clear();
	function_names().clear();
}

bool KXScriptUtilityFunctions::function_exists(const StringName &p_name) {
	return function_table().has(p_name);
}

KXScriptUtilityFunctions::FunctionPtr KXScriptUtilityFunctions::get_function(const StringName &p_name) {
	const FunctionInfo *info = function_table().getptr(p_name);
	ERR_FAIL_NULL_V(info, nullptr);
	return info->function;
}

MethodInfo KXScriptUtilityFunctions::get_function_info(const StringName &p_name) {
	const FunctionInfo *info = function_table().getptr(p_name);
	ERR_FAIL_NULL_V(info, MethodInfo());
	return info->info;
}

bool KXScriptUtilityFunctions::is_function_constant(const StringName &p_name) {
	const FunctionInfo *info = function_table().getptr(p_name);
	ERR_FAIL_NULL_V(info, false);
	return info->is_constant;
}

int KXScriptUtilityFunctions::get_function_argument_count(const StringName &p_name) {
	const FunctionInfo *info = function_table().getptr(p_name);
	ERR_FAIL_NULL_V(info, 0);
	return info->info.arguments.size();
}

void KXScriptUtilityFunctions::get_function_list(List<StringName> *r_functions) {
	for (const StringName &name : function_names()) {
		r_functions->push_back(name);
	}
}

StringName KXScriptUtilityFunctions::get_function_name(FunctionPtr p_function) {
	for (const KeyValue<StringName, FunctionInfo> &E : function_table()) {
		if (E.value.function == p_function) {
			return E.key;
		}
	}
	return StringName();
}

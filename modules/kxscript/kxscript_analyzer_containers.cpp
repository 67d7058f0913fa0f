// Compile-time container values and casts: empty typed arrays and
// dictionaries made from element data types, and the analysis-time values of
// Array(...)/Dictionary(...) calls and of casts. Every container made here as
// a constant is read-only, so a constant can never be changed through a
// reference to it.

#include "modules/kxscript/kxscript_analyzer.h"

#include "core/io/resource_uid.h"
#include "core/variant/container_type_validate.h"
#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"

bool KXScriptAnalyzer::element_description_of(const DataType &p_type, ContainerType &r_description, Variant &r_script) {
	r_description.builtin_type = p_type.builtin_type;
	r_description.class_name = StringName();
	r_script = Variant();
	if (p_type.builtin_type != Variant::OBJECT) {
		return true;
	}
	r_description.class_name = p_type.native_type;
	if (p_type.script_type.is_valid()) {
		r_script = p_type.script_type;
		return true;
	}
	if (p_type.kind == DataType::CLASS) {
		Error err = OK;
		Ref<KXScript> script = get_shallow_script_for_path(p_type.script_path, err);
		if (err != OK) {
			push_error(vformat(R"(Error while getting cache for script "%s".)", p_type.script_path));
			return false;
		}
		if (script.is_valid() && p_type.class_type != nullptr) {
			KXScript *class_script = script->find_class(p_type.class_type->fqcn);
			if (class_script != nullptr) {
				r_script = Variant(class_script);
			}
		}
	}
	return true;
}

Array KXScriptAnalyzer::typed_array_from_element_type(const DataType &p_element_type) {
	Array array;
	ContainerType element;
	Variant script;
	if (!element_description_of(p_element_type, element, script)) {
		return array;
	}
	array.set_typed(element.builtin_type, element.class_name, script);
	return array;
}

Dictionary KXScriptAnalyzer::typed_dictionary_from_element_types(const DataType &p_key_type, const DataType &p_value_type) {
	Dictionary dictionary;
	ContainerType key;
	Variant key_script;
	if (!element_description_of(p_key_type, key, key_script)) {
		return dictionary;
	}
	ContainerType value;
	Variant value_script;
	if (!element_description_of(p_value_type, value, value_script)) {
		return dictionary;
	}
	dictionary.set_typed(key.builtin_type, key.class_name, key_script, value.builtin_type, value.class_name, value_script);
	return dictionary;
}

Ref<KXScript> KXScriptAnalyzer::get_shallow_script_for_path(const String &p_path, Error &r_error) {
	if (KXScriptCache::get_singleton() == nullptr) {
		r_error = ERR_UNAVAILABLE;
		return Ref<KXScript>();
	}
	const String path = ResourceUID::ensure_path(p_path);
	if (path == parser->script_path) {
		// The script being analysed: its reload has cached it when it has a
		// path; a script made in memory has no entry and no file to read.
		return KXScriptCache::get_cached_script(path);
	}
	// Asking for the parser records the script as a dependency of this one.
	parser->get_dependency_parser(path);
	return KXScriptCache::get_shallow_script(path, r_error, parser->script_path);
}

Variant KXScriptAnalyzer::get_constant_call_value(CallNode *p_call, bool &r_is_reduced) {
	if (p_call->callee == nullptr || p_call->callee->type != Node::IDENTIFIER) {
		return Variant();
	}
	Variant::Type type = Variant::NIL;
	if (p_call->function_name == SNAME("Array")) {
		type = Variant::ARRAY;
	} else if (p_call->function_name == SNAME("Dictionary")) {
		type = Variant::DICTIONARY;
	} else {
		return Variant();
	}

	LocalVector<Variant> values;
	for (ExpressionNode *argument : p_call->arguments) {
		bool is_constant = false;
		const Variant value = get_constant_expression_value(argument, is_constant);
		if (!is_constant) {
			return Variant();
		}
		values.push_back(value);
	}
	LocalVector<const Variant *> arguments;
	for (const Variant &value : values) {
		arguments.push_back(&value);
	}

	Variant result;
	Callable::CallError call_error;
	Variant::construct(type, result, arguments.ptr(), (int)arguments.size(), call_error);
	if (call_error.error != Callable::CallError::CALL_OK) {
		return Variant();
	}
	if (type == Variant::ARRAY) {
		Array array = result;
		array.make_read_only();
	} else {
		Dictionary dictionary = result;
		dictionary.make_read_only();
	}
	r_is_reduced = true;
	return result;
}

Variant KXScriptAnalyzer::get_constant_cast_value(CastNode *p_cast, bool &r_is_reduced) {
	bool is_constant = false;
	const Variant operand = get_constant_expression_value(p_cast->operand, is_constant);
	if (!is_constant) {
		return Variant();
	}
	const DataType target = value_type_from_meta_type(resolve_datatype(p_cast->cast_type));
	switch (target.kind) {
		case DataType::VARIANT:
			r_is_reduced = true;
			return operand;
		case DataType::BUILTIN:
		case DataType::ENUM:
			break;
		default:
			// Unresolved types give nothing; object casts are left to run time.
			return Variant();
	}

	const Variant::Type builtin_type = target.kind == DataType::ENUM ? Variant::INT : target.builtin_type;
	const Variant *arguments[1] = { &operand };
	Variant result;
	Callable::CallError call_error;
	Variant::construct(builtin_type, result, arguments, 1, call_error);
	if (call_error.error != Callable::CallError::CALL_OK) {
		return Variant();
	}

	if (builtin_type == Variant::DICTIONARY) {
		Dictionary dictionary;
		if (target.has_container_element_types()) {
			dictionary = typed_dictionary_from_element_types(target.get_container_element_type(0), target.get_container_element_type_or_variant(1));
		}
		dictionary.assign(result);
		dictionary.make_read_only();
		result = dictionary;
	} else if (builtin_type == Variant::ARRAY) {
		Array array;
		if (target.has_container_element_type(0)) {
			array = typed_array_from_element_type(target.get_container_element_type(0));
		}
		array.assign(result);
		array.make_read_only();
		result = array;
	}
	r_is_reduced = true;
	return result;
}

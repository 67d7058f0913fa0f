// Runtime data types from the analyser's data types: which values get typed
// storage and checked instructions. A type the analyser only guessed stays
// untyped, so the code for it stays generic.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"

// Whether the class node lies in the tree of p_parser: its qualified name
// continues the head class's with an inner-class chain.
static bool parser_holds_class(const KXScriptParser *p_parser, const KXScriptParser::ClassNode *p_class) {
	const KXScriptParser::ClassNode *head = p_parser ? p_parser->get_tree() : nullptr;
	if (head == nullptr || p_class == nullptr) {
		return false;
	}
	if (p_class == head) {
		return true;
	}
	if (head->fqcn.is_empty()) {
		return false;
	}
	return p_class->fqcn.begins_with(head->fqcn + "::");
}

KXScriptDataType KXScriptCompiler::runtime_type_from_parser_type(const KXScriptParser::DataType &p_datatype, KXScript *p_owner, bool p_handle_metatype) {
	using ParserType = KXScriptParser::DataType;
	if (!p_datatype.is_set() || !p_datatype.is_hard_type() || p_datatype.is_coroutine) {
		return KXScriptDataType();
	}

	KXScriptDataType result;
	const bool as_value = p_handle_metatype && p_datatype.is_meta_type;
	switch (p_datatype.kind) {
		case ParserType::BUILTIN: {
			result.kind = KXScriptDataType::BUILTIN;
			result.builtin_type = p_datatype.builtin_type;
		} break;
		case ParserType::NATIVE: {
			result.kind = KXScriptDataType::NATIVE;
			if (as_value) {
				result.builtin_type = Variant::OBJECT;
				result.native_type = SNAME("Object");
			} else {
				result.builtin_type = p_datatype.builtin_type;
				result.native_type = p_datatype.native_type;
			}
		} break;
		case ParserType::SCRIPT: {
			if (!as_value) {
				result.kind = KXScriptDataType::SCRIPT;
				result.builtin_type = p_datatype.builtin_type;
				result.script_type_ref = p_datatype.script_type;
				result.script_type = p_datatype.script_type.ptr();
				result.native_type = p_datatype.native_type;
			} else {
				result.kind = KXScriptDataType::NATIVE;
				result.builtin_type = Variant::OBJECT;
				result.native_type = p_datatype.script_type.is_valid() ? p_datatype.script_type->get_class_name() : SNAME("Script");
			}
		} break;
		case ParserType::CLASS: {
			if (as_value) {
				result.kind = KXScriptDataType::NATIVE;
				result.builtin_type = Variant::OBJECT;
				result.native_type = SNAME("KXScript");
				break;
			}
			result.kind = KXScriptDataType::KXSCRIPT;
			result.builtin_type = p_datatype.builtin_type;
			result.native_type = p_datatype.native_type;

			const bool is_local = parser_holds_class(parser, p_datatype.class_type);
			Ref<KXScript> loaded;
			KXScript *start = main_script;
			if (!is_local) {
				Error error = OK;
				loaded = KXScriptCache::get_parsed_script(p_datatype.script_path, error, p_owner ? p_owner->path : String());
				if (error != OK) {
					record_error(vformat(R"(Could not find script "%s": %s)", p_datatype.script_path, error_name(error)), nullptr);
					return KXScriptDataType();
				}
				start = loaded.ptr();
			}
			const String class_name = p_datatype.class_type ? p_datatype.class_type->fqcn : String();
			KXScript *found = start ? start->find_class(class_name) : nullptr;
			if (found == nullptr) {
				record_error(vformat(R"(Could not find class "%s" in "%s".)", class_name, p_datatype.script_path), nullptr);
				return KXScriptDataType();
			}
			result.script_type = found;
			if (!is_local) {
				result.script_type_ref = Ref<KXScript>(found);
			}
		} break;
		case ParserType::ENUM: {
			result.kind = KXScriptDataType::BUILTIN;
			result.builtin_type = as_value ? Variant::DICTIONARY : p_datatype.builtin_type;
		} break;
		default: {
			return KXScriptDataType();
		}
	}

	for (int i = 0; i < p_datatype.container_element_types.size(); i++) {
		result.container_element_types.push_back(runtime_type_from_parser_type(p_datatype.container_element_types[i], p_owner, false));
	}
	return result;
}

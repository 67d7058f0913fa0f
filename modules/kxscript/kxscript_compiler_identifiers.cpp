// Identifier resolution: parameters and locals, members, constants, static
// variables and globals. The analyser's classification of the name picks the
// one place to look; a name not found there is an error.

#include "modules/kxscript/kxscript_compiler.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_language.h"

using Parser = KXScriptParser;
using Address = KXScriptCompiler::Address;

// The native class at the root of a script's inheritance: the native class
// of the root-most script along `base` that has one.
static KXScriptNativeClass *root_native_class(const KXScript *p_script) {
	KXScriptNativeClass *native = nullptr;
	for (const KXScript *script = p_script; script != nullptr; script = script->base.ptr()) {
		if (script->native.is_valid()) {
			native = script->native.ptr();
		}
	}
	return native;
}

// The resource type of a script class's file.
// NOT YET CONNECTED: the resource loader's type query is not built yet; until
// it is, the language's own file extensions answer "KXScript".
static String global_class_resource_type(const String &p_path) {
	const String extension = p_path.get_extension().to_lower();
	return extension == "kx" || extension == "kxc" ? String("KXScript") : String();
}

bool KXScriptCompiler::is_parameter_or_local(const CodeGenContext &p_context, const StringName &p_name) const {
	return p_context.parameters.has(p_name) || p_context.locals.has(p_name);
}

bool KXScriptCompiler::_is_class_member_property(CodeGenContext &p_context, const StringName &p_name) {
	if ((p_context.function_node && p_context.function_node->is_static) || is_parameter_or_local(p_context, p_name)) {
		return false;
	}
	KXScriptNativeClass *nc = root_native_class(p_context.script);
	ERR_FAIL_NULL_V(nc, false);
	return ClassDB::has_property(nc->get_name(), p_name);
}

Address KXScriptCompiler::_compile_identifier(CodeGenContext &p_context, Error &r_error, const KXScriptParser::IdentifierNode *p_identifier, bool p_initializer) {
	const StringName &name = p_identifier->name;
	KXScriptCodeGenerator *gen = p_context.generator;
	KXScript *script = p_context.script;

	switch (p_identifier->source) {
		case Parser::IdentifierNode::SOURCE_PARAMETER:
		case Parser::IdentifierNode::SOURCE_LOCAL_VARIABLE:
		case Parser::IdentifierNode::SOURCE_LOCAL_CONSTANT:
		case Parser::IdentifierNode::SOURCE_FOR_ITERATOR:
		case Parser::IdentifierNode::SOURCE_PATTERN_BIND: {
			if (const Address *parameter = p_context.parameters.getptr(name)) {
				return *parameter;
			}
			// A member's initial value is compiled outside any function body.
			if (!p_initializer) {
				if (const Address *local = p_context.locals.getptr(name)) {
					return *local;
				}
			}
		} break;

		case Parser::IdentifierNode::SOURCE_MEMBER_VARIABLE:
		case Parser::IdentifierNode::SOURCE_MEMBER_FUNCTION:
		case Parser::IdentifierNode::SOURCE_MEMBER_SIGNAL:
		case Parser::IdentifierNode::SOURCE_NATIVE_MEMBER: {
			if (_is_class_member_property(p_context, name)) {
				Address result = p_context.add_temporary(runtime_type_from_parser_type(p_identifier->datatype, script));
				gen->write_get_member(result, name);
				return result;
			}

			const bool in_static_function = p_context.function_node && p_context.function_node->is_static;
			if (!in_static_function && script->member_indices.has(name)) {
				const KXScript::MemberInfo &member = script->member_indices[name];
				if (!member.getter.is_empty() && member.getter != p_context.function_name) {
					Address result = p_context.add_temporary(member.data_type);
					gen->write_call_self(result, member.getter, Vector<Address>());
					return result;
				}
				return Address(Address::MEMBER, member.index, script->get_member_type(name));
			}

			// A method or signal of a class of the chain, used as a value.
			for (const Parser::ClassNode *class_node = p_context.class_node; class_node != nullptr; class_node = class_node->base_type.class_type) {
				if (!class_node->has_member(name)) {
					continue;
				}
				const Parser::ClassNode::Member &member = class_node->get_member(name);
				if (member.type != Parser::ClassNode::Member::FUNCTION && member.type != Parser::ClassNode::Member::SIGNAL) {
					continue;
				}
				const bool is_static = member.type == Parser::ClassNode::Member::FUNCTION && member.function->is_static;
				Address result = p_context.add_temporary();
				gen->write_get_named(result, name, Address(is_static ? Address::CLASS : Address::SELF));
				return result;
			}

			// "free" is no registered method, yet every object has it.
			KXScriptNativeClass *native = root_native_class(script);
			if (native != nullptr && (name == SNAME("free") || ClassDB::has_signal(native->get_name(), name) || ClassDB::has_method(native->get_name(), name))) {
				Address result = p_context.add_temporary();
				gen->write_get_named(result, name, Address(Address::SELF));
				return result;
			}
		} break;

		case Parser::IdentifierNode::SOURCE_MEMBER_CONSTANT:
		case Parser::IdentifierNode::SOURCE_MEMBER_CLASS: {
			for (KXScript *owner = script; owner != nullptr; owner = owner->outer_script) {
				KXScriptNativeClass *native = nullptr;
				for (KXScript *scope = owner; scope != nullptr; scope = scope->base.ptr()) {
					if (const Variant *constant = scope->constants.getptr(name)) {
						return p_context.add_constant(*constant);
					}
					if (scope->native.is_valid()) {
						native = scope->native.ptr();
					}
				}
				if (native != nullptr) {
					bool found = false;
					const int64_t value = ClassDB::get_integer_constant(native->get_name(), name, &found);
					if (found) {
						return p_context.add_constant(value);
					}
				}
			}
		} break;

		case Parser::IdentifierNode::SOURCE_STATIC_VARIABLE: {
			for (KXScript *scope = script; scope != nullptr; scope = scope->base.ptr()) {
				const KXScript::MemberInfo *variable = scope->static_variable_indices.getptr(name);
				if (variable == nullptr) {
					continue;
				}
				Address result = p_context.add_temporary(variable->data_type);
				if (!variable->getter.is_empty() && variable->getter != p_context.function_name) {
					gen->write_call(result, Address(Address::CLASS), variable->getter, Vector<Address>());
				} else {
					Address class_address = p_context.add_constant(Variant(scope));
					gen->write_get_static_variable(result, class_address, variable->index);
				}
				return result;
			}
		} break;

		case Parser::IdentifierNode::SOURCE_NONE:
		case Parser::IdentifierNode::SOURCE_NATIVE_CLASS: {
			KXScriptLanguage *language = KXScriptLanguage::get_singleton();
			const int *global_index = language ? language->get_global_map().getptr(name) : nullptr;
			if (global_index != nullptr) {
				ProjectSettings *settings = ProjectSettings::get_singleton();
				if (settings && settings->has_autoload(name) && settings->get_autoload(name).is_singleton) {
					// An autoload node exists only once the scene tree runs.
					Address result = p_context.add_temporary(runtime_type_from_parser_type(p_identifier->datatype, script));
					gen->write_store_global(result, *global_index);
					return result;
				}
				return p_context.add_constant(language->get_global_value(*global_index));
			}
			// The script's own class name names the script being compiled,
			// also when no global class registry lists it (the analyser
			// accepts it either way).
			const Parser::ClassNode *outermost = p_context.class_node;
			while (outermost && outermost->outer) {
				outermost = outermost->outer;
			}
			if (outermost && outermost->identifier && outermost->identifier->name == name) {
				return p_context.add_constant(Variant(main_script));
			}
			if (ScriptServer::is_global_class(name)) {
				const String path = ScriptServer::get_global_class_path(name);
				Ref<Resource> resource;
				if (global_class_resource_type(path) == "KXScript") {
					Error error = OK;
					resource = KXScriptCache::get_parsed_script(path, error, String());
					if (error != OK) {
						record_error("Can't load global class " + String(name), p_identifier);
						r_error = ERR_COMPILATION_FAILED;
						return Address();
					}
				} else {
					resource = ResourceLoader::load(path, "", ResourceLoader::CACHE_MODE_REUSE);
					if (resource.is_null()) {
						record_error("Can't load global class " + String(name) + ", cyclic reference?", p_identifier);
						r_error = ERR_COMPILATION_FAILED;
						return Address();
					}
				}
				return p_context.add_constant(resource);
			}
		} break;
	}

	record_error("Identifier not found: " + String(name), p_identifier);
	r_error = ERR_COMPILATION_FAILED;
	return Address();
}

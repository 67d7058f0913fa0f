// The expression compiler: one expression node becomes generator calls and
// the address of its value. Calls, assignments and identifiers have files of
// their own.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"

KXScriptCompiler::Address KXScriptCompiler::CodeGenContext::add_temporary(const KXScriptDataType &p_type) {
	uint32_t index = generator->acquire_temporary(p_type);
	return Address(Address::TEMPORARY, index, p_type);
}

KXScriptCompiler::Address KXScriptCompiler::CodeGenContext::add_constant(const Variant &p_constant) {
	KXScriptDataType type;
	type.kind = KXScriptDataType::BUILTIN;
	type.builtin_type = p_constant.get_type();
	if (type.builtin_type == Variant::OBJECT) {
		Object *object = p_constant;
		if (object == nullptr) {
			type.builtin_type = Variant::NIL;
		} else {
			type.kind = KXScriptDataType::NATIVE;
			type.native_type = object->get_class_name();
			Ref<Script> script = object->get_script();
			if (script.is_valid()) {
				type.script_type = script.ptr();
				type.kind = Object::cast_to<KXScript>(script.ptr()) ? KXScriptDataType::KXSCRIPT : KXScriptDataType::SCRIPT;
			}
		}
	}
	return Address(Address::CONSTANT, generator->intern_constant(p_constant), type);
}

void KXScriptCompiler::record_error(const String &p_message, const KXScriptParser::Node *p_node) {
	if (!error_message.is_empty()) {
		return;
	}
	error_message = p_message;
	error_line = p_node ? p_node->start_line : 0;
	error_column = p_node ? p_node->start_column : 0;
}

KXScriptCompiler::Address KXScriptCompiler::compile_expression(CodeGenContext &p_context, Error &r_error, const KXScriptParser::ExpressionNode *p_expression, bool p_root, bool p_initializer) {
	record_error("Compiler bug (please report): Unexpected node in parse tree while parsing expression.", p_expression);
	r_error = ERR_COMPILATION_FAILED;
	return Address();
}

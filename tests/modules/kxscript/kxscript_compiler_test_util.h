#pragma once

// Test support for the compiler: analysed syntax trees built by hand (the
// fields the analyser fills in, set directly), and a harness that compiles
// one expression into a function through the byte-code generator.

#include "kxscript_vm_test_util.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_compiler.h"
#include "modules/kxscript/kxscript_language.h"

#include <vector>

// Reaches the compiler's private state.
class KXScriptCompilerTestAccess {
public:
	static void set_script(KXScriptCompiler &p_compiler, KXScriptParser *p_parser, KXScript *p_script) {
		p_compiler.parser = p_parser;
		p_compiler.main_script = p_script;
	}
};

namespace kxcompiler_test {

using Parser = KXScriptParser;
using DataType = KXScriptParser::DataType;
using Address = KXScriptCodeGenerator::Address;

// A type the analyser is sure of.
inline DataType hard(Variant::Type p_type) {
	DataType type;
	type.kind = DataType::BUILTIN;
	type.type_source = DataType::ANNOTATED_EXPLICIT;
	type.builtin_type = p_type;
	return type;
}

// A type the analyser only guessed.
inline DataType inferred(Variant::Type p_type) {
	DataType type = hard(p_type);
	type.type_source = DataType::INFERRED;
	return type;
}

inline DataType hard_native(const StringName &p_class) {
	DataType type;
	type.kind = DataType::NATIVE;
	type.type_source = DataType::ANNOTATED_EXPLICIT;
	type.builtin_type = Variant::OBJECT;
	type.native_type = p_class;
	return type;
}

inline DataType typed_array_of(Variant::Type p_element) {
	DataType type = hard(Variant::ARRAY);
	type.set_container_element_type(0, hard(p_element));
	return type;
}

// Owns the nodes it makes.
class Tree {
	std::vector<Parser::Node *> nodes;

public:
	template <typename T>
	T *make() {
		T *node = memnew(T);
		node->start_line = 1;
		node->start_column = 1;
		nodes.push_back(node);
		return node;
	}
	~Tree() {
		for (Parser::Node *node : nodes) {
			memdelete(node);
		}
	}

	Parser::LiteralNode *literal(const Variant &p_value) {
		Parser::LiteralNode *node = make<Parser::LiteralNode>();
		node->value = p_value;
		node->reduced_value = p_value;
		node->is_constant = true;
		node->datatype = hard(p_value.get_type());
		return node;
	}
	// A literal the analyser left unfolded, so the literal kind compiles it.
	Parser::LiteralNode *plain_literal(const Variant &p_value) {
		Parser::LiteralNode *node = literal(p_value);
		node->is_constant = false;
		return node;
	}
	Parser::IdentifierNode *identifier(const char *p_name, Parser::IdentifierNode::Source p_source, const DataType &p_type = DataType()) {
		Parser::IdentifierNode *node = make<Parser::IdentifierNode>();
		node->name = p_name;
		node->source = p_source;
		node->datatype = p_type;
		return node;
	}
	Parser::SelfNode *self() {
		return make<Parser::SelfNode>();
	}
	Parser::BinaryOpNode *binary(Parser::BinaryOpNode::OpType p_operation, Variant::Operator p_operator, Parser::ExpressionNode *p_left, Parser::ExpressionNode *p_right, const DataType &p_type = DataType()) {
		Parser::BinaryOpNode *node = make<Parser::BinaryOpNode>();
		node->operation = p_operation;
		node->variant_op = p_operator;
		node->left_operand = p_left;
		node->right_operand = p_right;
		node->datatype = p_type;
		return node;
	}
	Parser::SubscriptNode *attribute(Parser::ExpressionNode *p_base, const char *p_name, const DataType &p_type = DataType()) {
		Parser::SubscriptNode *node = make<Parser::SubscriptNode>();
		node->base = p_base;
		node->is_attribute = true;
		node->attribute = identifier(p_name, Parser::IdentifierNode::SOURCE_NONE);
		node->datatype = p_type;
		return node;
	}
	Parser::SubscriptNode *index(Parser::ExpressionNode *p_base, Parser::ExpressionNode *p_index, const DataType &p_type = DataType()) {
		Parser::SubscriptNode *node = make<Parser::SubscriptNode>();
		node->base = p_base;
		node->index = p_index;
		node->datatype = p_type;
		return node;
	}
	Parser::CallNode *call(Parser::ExpressionNode *p_callee, const char *p_name, std::vector<Parser::ExpressionNode *> p_arguments = {}, const DataType &p_type = DataType()) {
		Parser::CallNode *node = make<Parser::CallNode>();
		node->callee = p_callee;
		node->function_name = p_name;
		for (Parser::ExpressionNode *argument : p_arguments) {
			node->arguments.push_back(argument);
		}
		node->datatype = p_type;
		return node;
	}
	// A call of a bare name.
	Parser::CallNode *call(const char *p_name, std::vector<Parser::ExpressionNode *> p_arguments = {}, const DataType &p_type = DataType()) {
		return call(identifier(p_name, Parser::IdentifierNode::SOURCE_NONE), p_name, p_arguments, p_type);
	}
	Parser::AssignmentNode *assign(Parser::ExpressionNode *p_assignee, Parser::ExpressionNode *p_value, Variant::Operator p_compound = Variant::OP_MAX, const DataType &p_type = DataType()) {
		Parser::AssignmentNode *node = make<Parser::AssignmentNode>();
		node->assignee = p_assignee;
		node->assigned_value = p_value;
		if (p_compound != Variant::OP_MAX) {
			node->operation = Parser::AssignmentNode::OP_ADDITION;
			node->variant_op = p_compound;
		}
		node->datatype = p_type;
		return node;
	}
};

// One function compiled by the compiler from expressions, beside a second
// generator the test drives by hand with the calls it expects.
class Harness {
public:
	KXScriptCompiler compiler;
	KXScriptByteCodeGenerator gen;
	KXScriptCompiler::CodeGenContext context;
	Error error = OK;
	KXScriptFunction *function = nullptr;

	explicit Harness(KXScript *p_script, Parser::FunctionNode *p_function_node = nullptr, const char *p_name = "f") {
		KXScriptCompilerTestAccess::set_script(compiler, nullptr, p_script);
		gen.begin_function(p_script, p_name, p_function_node && p_function_node->is_static, Variant(), KXScriptDataType());
		context.script = p_script;
		context.function_node = p_function_node;
		context.function_name = p_name;
		context.generator = &gen;
	}
	~Harness() {
		if (function) {
			memdelete(function);
		}
	}

	Address parameter(const char *p_name, const KXScriptDataType &p_type = KXScriptDataType()) {
		Address address(Address::FUNCTION_PARAMETER, gen.declare_parameter(p_name, false, p_type), p_type);
		context.parameters[p_name] = address;
		return address;
	}
	Address local(const char *p_name, const KXScriptDataType &p_type = KXScriptDataType()) {
		Address address(Address::LOCAL_VARIABLE, gen.declare_local(p_name, p_type), p_type);
		context.locals[p_name] = address;
		return address;
	}
	// Compiles the expression, then returns its value (statements return
	// nothing extra).
	Address compile(const Parser::ExpressionNode *p_expression, bool p_root = false) {
		Address result = compiler.compile_expression(context, error, p_expression, p_root);
		if (!p_root && error == OK) {
			gen.write_return(result, false);
		}
		return result;
	}
	KXScriptFunction *finish() {
		if (function == nullptr) {
			function = gen.finish_function();
		}
		return function;
	}
	std::vector<int32_t> code() {
		if (function == nullptr) {
			function = gen.finish_function();
		}
		return function ? std::vector<int32_t>(function->code_ptr, function->code_ptr + function->code_size) : std::vector<int32_t>();
	}
};

// The code of a function built by hand.
inline std::vector<int32_t> code_of(KXScriptByteCodeGenerator &p_gen) {
	KXScriptFunction *function = p_gen.finish_function();
	std::vector<int32_t> code(function->code_ptr, function->code_ptr + function->code_size);
	memdelete(function);
	return code;
}

} // namespace kxcompiler_test

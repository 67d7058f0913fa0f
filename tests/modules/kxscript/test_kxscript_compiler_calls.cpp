// Compiling calls: the call instruction chosen from the callee's shape and
// the runtime types of base and arguments, and when a method-bind call may
// skip its argument checks.

#include "kxscript_compiler_fixture.h"

#include "core/math/vector2i.h"
#include "core/object/method_bind.h"
#include "modules/kxscript/kxscript_opcodes.h"

#include <algorithm>
#include <functional>

using namespace kxcompiler_test;
using kxvm_test::builtin;
using kxvm_test::run;
using kxvm_test::text;

using Source = Parser::IdentifierNode;

namespace {

KXScriptDataType native_type(const char *p_class) {
	return KXScriptDataType::make_native(p_class);
}

// Where the first instruction after the type adjustments of result
// temporaries starts (each adjustment is two words).
size_t first_instruction(const std::vector<int32_t> &p_code) {
	size_t at = 0;
	while (at < p_code.size() && p_code[at] >= OPC_TYPE_ADJUST_BOOL && p_code[at] <= OPC_TYPE_ADJUST_PACKED_VECTOR4_ARRAY) {
		at += 2;
	}
	return at;
}

} // namespace

TEST_F(KXScriptCompilerTest, CallFormFollowsTheCallee) {
	KXScriptDataType int_type = builtin(Variant::INT);
	struct Case {
		const char *label;
		std::function<Parser::CallNode *()> make;
		bool root;
		bool in_static;
		int32_t opcode;
		int32_t base_word; // -1: not checked.
	};
	auto self_call = [&](const char *p_name, std::vector<Parser::ExpressionNode *> p_args = {}) {
		return tree.call(p_name, p_args);
	};
	Case cases[] = {
		{ "statement", [&] { return self_call("helper"); }, true, false, OPC_CALL, KXScriptFunction::ADDR_STACK_SELF },
		{ "value", [&] { return self_call("helper"); }, false, false, OPC_CALL_RETURN, KXScriptFunction::ADDR_STACK_SELF },
		{ "in a static function", [&] { return self_call("helper"); }, false, true, OPC_CALL_RETURN, KXScriptFunction::ADDR_STACK_CLASS },
		{ "new", [&] { return self_call("new"); }, false, false, OPC_CALL_RETURN, KXScriptFunction::ADDR_STACK_CLASS },
		{ "static flag", [&] { Parser::CallNode *c = self_call("helper"); c->is_static = true; return c; }, false, false, OPC_CALL_RETURN, KXScriptFunction::ADDR_STACK_CLASS },
		{ "super", [&] { Parser::CallNode *c = self_call("helper"); c->is_super = true; return c; }, false, false, OPC_CALL_SUPER, -1 },
		{ "construction", [&] { return self_call("Vector2i", { tree.literal(1), tree.literal(2) }); }, false, false, OPC_CONSTRUCT_VALIDATED, -1 },
		{ "engine utility", [&] { return self_call("absi", { tree.literal(-3) }); }, false, false, OPC_CALL_UTILITY_VALIDATED, -1 },
		{ "language built-in", [&] { return self_call("len", { tree.literal("abc") }); }, false, false, OPC_CALL_KXSCRIPT_UTILITY, -1 },
		{ "native method, exact types", [&] { return self_call("scale_by", { tree.literal(4) }); }, false, false, OPC_CALL_METHOD_BIND_VALIDATED_RETURN, -1 },
		{ "native method, default argument", [&] { return self_call("describe", { tree.literal("a") }); }, false, false, OPC_CALL_METHOD_BIND_RETURN, -1 },
		{ "native method, untyped argument", [&] { return self_call("scale_by", { tree.identifier("p", Source::SOURCE_PARAMETER) }); }, false, false, OPC_CALL_METHOD_BIND_RETURN, -1 },
		{ "static native method", [&] { return tree.call(tree.attribute(tree.identifier("KXCompilerOwner", Source::SOURCE_NATIVE_CLASS), "twice"), "twice", { tree.literal(3) }); }, false, false, OPC_CALL_NATIVE_STATIC_VALIDATED_RETURN, -1 },
		{ "static built-in method", [&] { return tree.call(tree.attribute(tree.identifier("Vector2", Source::SOURCE_NONE), "from_angle"), "from_angle", { tree.identifier("p", Source::SOURCE_PARAMETER) }); }, false, false, OPC_CALL_BUILTIN_STATIC, -1 },
		{ "method of an untyped value", [&] { return tree.call(tree.attribute(tree.identifier("p", Source::SOURCE_PARAMETER), "size"), "size"); }, false, false, OPC_CALL_RETURN, -1 },
		{ "method of a built-in value", [&] { return tree.call(tree.attribute(tree.identifier("text", Source::SOURCE_PARAMETER), "length"), "length"); }, false, false, OPC_CALL_BUILTIN_TYPE_VALIDATED, -1 },
		{ "method of an engine object", [&] { return tree.call(tree.attribute(tree.identifier("owner", Source::SOURCE_PARAMETER), "scale_by"), "scale_by", { tree.literal(2) }); }, false, false, OPC_CALL_METHOD_BIND_VALIDATED_RETURN, -1 },
		{ "script method of an engine object", [&] { return tree.call(tree.attribute(tree.identifier("owner", Source::SOURCE_PARAMETER), "helper"), "helper"); }, false, false, OPC_CALL_RETURN, -1 },
		{ "method of a script-typed value", [&] { return tree.call(tree.attribute(tree.identifier("scripted", Source::SOURCE_PARAMETER), "scale_by"), "scale_by", { tree.literal(2) }); }, false, false, OPC_CALL_METHOD_BIND_VALIDATED_RETURN, -1 },
	};
	// A script type without native type: the method is looked up in the
	// script's instance base type.
	KXScriptDataType scripted;
	scripted.kind = KXScriptDataType::KXSCRIPT;
	scripted.builtin_type = Variant::OBJECT;
	scripted.script_type = script.ptr();

	for (const Case &c : cases) {
		Harness h(script.ptr(), c.in_static ? static_function() : nullptr);
		h.parameter("p");
		h.parameter("text", builtin(Variant::STRING));
		h.parameter("owner", native_type("KXCompilerOwner"));
		h.parameter("scripted", scripted);
		Address result = h.compile(c.make(), c.root);
		ASSERT_EQ(h.error, OK) << c.label << ": " << text(h.compiler.get_error());
		EXPECT_EQ(result.mode, c.root ? Address::NIL : Address::TEMPORARY) << c.label;
		std::vector<int32_t> code = h.code();
		const size_t at = first_instruction(code);
		ASSERT_GE(code.size(), at + 3) << c.label;
		EXPECT_EQ(code[at], c.opcode) << c.label;
		if (c.base_word >= 0) {
			// Opcode, count, then the base address after the arguments.
			EXPECT_EQ(code[at + 2], c.base_word) << c.label;
		}
	}
	EXPECT_EQ(int_type.builtin_type, Variant::INT);
}

TEST_F(KXScriptCompilerTest, CompiledCallsRunToTheirResults) {
	struct Case {
		Parser::CallNode *call;
		Variant expected;
	} cases[] = {
		{ tree.call("Vector2i", { tree.literal(1), tree.literal(2) }), Vector2i(1, 2) },
		{ tree.call("absi", { tree.literal(-3) }), 3 },
		{ tree.call("len", { tree.literal("abcd") }), 4 },
		{ tree.call(tree.attribute(tree.identifier("KXCompilerOwner", Source::SOURCE_NATIVE_CLASS), "twice"), "twice", { tree.literal(21) }), 42 },
	};
	for (const Case &c : cases) {
		Harness h(script.ptr());
		h.compile(c.call);
		ASSERT_EQ(h.error, OK);
		EXPECT_EQ(run(h.finish(), {}), c.expected) << text(c.expected.stringify());
	}
}

TEST_F(KXScriptCompilerTest, AwaitedCallIsAsyncIntoAnUntypedResult) {
	Harness h(script.ptr());
	Parser::AwaitNode *await = tree.make<Parser::AwaitNode>();
	await->to_await = tree.call("helper", {}, hard(Variant::INT));
	h.compile(await);
	ASSERT_EQ(h.error, OK);
	std::vector<int32_t> code = h.code();
	ASSERT_FALSE(code.empty());
	EXPECT_EQ(code[first_instruction(code)], OPC_CALL_ASYNC);
	EXPECT_NE(std::find(code.begin(), code.end(), int32_t(OPC_AWAIT)), code.end());
}

TEST_F(KXScriptCompilerTest, CalleesThatAreNoFunctions) {
	struct Case {
		Parser::ExpressionNode *callee;
		const char *message;
	} cases[] = {
		{ tree.index(tree.identifier("p", Source::SOURCE_PARAMETER), tree.literal(0)), "Cannot call something that isn't a function." },
		{ tree.literal(5), "Compiler bug (please report): incorrect callee type in call node." },
	};
	for (const Case &c : cases) {
		Harness h(script.ptr());
		h.parameter("p");
		c.callee->start_line = 3;
		c.callee->start_column = 12;
		Address result = h.compiler.compile_expression(h.context, h.error, tree.call(c.callee, "", {}));
		EXPECT_EQ(result.mode, Address::NIL);
		EXPECT_EQ(h.error, ERR_COMPILATION_FAILED);
		EXPECT_EQ(text(h.compiler.get_error()), c.message);
		EXPECT_EQ(h.compiler.get_error_line(), 3);
		EXPECT_EQ(h.compiler.get_error_column(), 12);
	}
}

TEST_F(KXScriptCompilerTest, ValidatedCallsNeedExactArgumentTypes) {
	MethodBind *scale_by = ClassDB::get_method("KXCompilerOwner", "scale_by");
	MethodBind *describe = ClassDB::get_method("KXCompilerOwner", "describe");
	MethodBind *take = ClassDB::get_method("KXCompilerOwner", "take");
	ASSERT_TRUE(scale_by && describe && take);
	KXScriptDataType derived_script;
	derived_script.kind = KXScriptDataType::KXSCRIPT;
	derived_script.builtin_type = Variant::OBJECT;
	derived_script.script_type = script.ptr();

	auto arg = [](const KXScriptDataType &p_type) { return Address(Address::CONSTANT, 0, p_type); };
	struct Case {
		const char *label;
		MethodBind *method;
		Vector<Address> arguments;
		bool expected;
	} cases[] = {
		{ "exact int", scale_by, { arg(builtin(Variant::INT)) }, true },
		{ "float for int", scale_by, { arg(builtin(Variant::FLOAT)) }, false },
		{ "untyped", scale_by, { arg(KXScriptDataType()) }, false },
		{ "default left out", describe, { arg(builtin(Variant::STRING)) }, false },
		{ "all given", describe, { arg(builtin(Variant::STRING)), arg(builtin(Variant::FLOAT)) }, true },
		{ "object of the class", take, { arg(native_type("KXCompilerOwner")) }, true },
		{ "object of a derived script", take, { arg(derived_script) }, true },
		{ "object of a base class", take, { arg(native_type("Object")) }, false },
		{ "built-in for object", take, { arg(builtin(Variant::INT)) }, false },
	};
	KXScriptCompiler compiler;
	for (const Case &c : cases) {
		EXPECT_EQ(compiler.can_use_validated_call(c.method, c.arguments), c.expected) << c.label;
	}
}

// The expression compiler: folded constants, operators by the analysed
// types, containers, subscripts, type tests and casts, with their exact code
// words, the first-error rule, and the runtime types of analysed types.

#include "kxscript_compiler_fixture.h"

#include "modules/kxscript/kxscript_opcodes.h"

using namespace kxcompiler_test;
using kxvm_test::builtin;
using kxvm_test::run;
using kxvm_test::text;

using Op = Parser::BinaryOpNode;
using Source = Parser::IdentifierNode;

TEST_F(KXScriptCompilerTest, FoldedConstantIsOneConstantAndNoInstruction) {
	Harness h(script.ptr());
	// 2 * 3, folded by the analyser to 6.
	Parser::BinaryOpNode *product = tree.binary(Op::OP_MULTIPLICATION, Variant::OP_MULTIPLY, tree.literal(2), tree.literal(3), hard(Variant::INT));
	product->is_constant = true;
	product->reduced_value = 6;
	Address result = h.compile(product);
	EXPECT_EQ(result.mode, Address::CONSTANT);
	EXPECT_EQ(h.code(), (std::vector<int32_t>{ OPC_RETURN, 0x1000000, OPC_END }));
	ASSERT_EQ(h.function->constant_count, 1);
	EXPECT_EQ(h.function->constants_ptr[0], Variant(6));
}

// Typed operands get the validated operator, untyped ones the generic form.
TEST_F(KXScriptCompilerTest, OperatorFormFollowsTheOperandTypes) {
	struct Case {
		KXScriptDataType operand_type;
		DataType node_type;
		int32_t opcode;
	} cases[] = {
		{ builtin(Variant::INT), hard(Variant::INT), OPC_OPERATOR_VALIDATED },
		{ KXScriptDataType(), inferred(Variant::INT), OPC_OPERATOR },
	};
	for (const Case &c : cases) {
		Harness h(script.ptr());
		Address a = h.parameter("a", c.operand_type);
		Address b = h.parameter("b", c.operand_type);
		Address sum = h.compile(tree.binary(Op::OP_ADDITION, Variant::OP_ADD, tree.identifier("a", Source::SOURCE_PARAMETER), tree.identifier("b", Source::SOURCE_PARAMETER), c.node_type));
		ASSERT_EQ(h.error, OK);
		EXPECT_EQ(sum.mode, Address::TEMPORARY);
		EXPECT_EQ(sum.type.kind, c.node_type.is_hard_type() ? KXScriptDataType::BUILTIN : KXScriptDataType::VARIANT);
		std::vector<int32_t> code = h.code();
		ASSERT_FALSE(code.empty());
		EXPECT_EQ(code[0], c.opcode);
		EXPECT_EQ(code[1], int32_t(a.address));
		EXPECT_EQ(code[2], int32_t(b.address));
		EXPECT_EQ(run(h.finish(), { 20, 22 }), Variant(42));
	}
}

TEST_F(KXScriptCompilerTest, LogicalOperatorsShortCircuitIntoOneResult) {
	struct Case {
		Op::OpType operation;
		Variant left, right, expected;
	} cases[] = {
		{ Op::OP_LOGIC_AND, 1, 0, false },
		{ Op::OP_LOGIC_AND, "x", 2.5, true },
		{ Op::OP_LOGIC_OR, 0, Variant(), false },
		{ Op::OP_LOGIC_OR, 0, "y", true },
	};
	for (const Case &c : cases) {
		Harness h(script.ptr());
		h.parameter("l");
		h.parameter("r");
		h.compile(tree.binary(c.operation, Variant::OP_MAX, tree.identifier("l", Source::SOURCE_PARAMETER), tree.identifier("r", Source::SOURCE_PARAMETER), hard(Variant::BOOL)));
		ASSERT_EQ(h.error, OK);
		Variant result = run(h.finish(), { c.left, c.right });
		EXPECT_EQ(result.get_type(), Variant::BOOL);
		EXPECT_EQ(result, c.expected) << text(c.left.stringify()) << " " << text(c.right.stringify());
	}
}

TEST_F(KXScriptCompilerTest, SelfInStaticFunctionIsTheFirstErrorAndKeepsIt) {
	Harness h(script.ptr(), static_function());
	Parser::SelfNode *self = tree.self();
	self->start_line = 4;
	self->start_column = 9;
	Address result = h.compiler.compile_expression(h.context, h.error, self);
	EXPECT_EQ(result.mode, Address::NIL);
	EXPECT_EQ(h.error, ERR_COMPILATION_FAILED);

	// A later error leaves the first message and position.
	Error second = OK;
	Parser::IdentifierNode *missing = tree.identifier("nowhere", Source::SOURCE_NONE);
	missing->start_line = 8;
	h.compiler.compile_expression(h.context, second, missing);
	EXPECT_EQ(second, ERR_COMPILATION_FAILED);
	EXPECT_EQ(text(h.compiler.get_error()), "'self' not present in static function.");
	EXPECT_EQ(h.compiler.get_error_line(), 4);
	EXPECT_EQ(h.compiler.get_error_column(), 9);
}

TEST_F(KXScriptCompilerTest, UnknownNodesAndIdentifiersAreReported) {
	struct Case {
		Parser::ExpressionNode *node;
		const char *message;
	} cases[] = {
		{ tree.identifier("nowhere", Source::SOURCE_NONE), "Identifier not found: nowhere" },
		{ tree.make<Parser::ExpressionNode>(), "Compiler bug (please report): Unexpected node in parse tree while parsing expression." },
	};
	for (const Case &c : cases) {
		Harness h(script.ptr());
		Address result = h.compiler.compile_expression(h.context, h.error, c.node);
		EXPECT_EQ(result.mode, Address::NIL);
		EXPECT_EQ(h.error, ERR_COMPILATION_FAILED);
		EXPECT_EQ(text(h.compiler.get_error()), c.message);
	}
}

TEST_F(KXScriptCompilerTest, AttributeOfSelfIsTheMemberUnlessItHasAGetter) {
	add_member("plain", builtin(Variant::INT));
	add_member("computed", builtin(Variant::INT), "", "get_computed");
	{
		Harness h(script.ptr());
		Address result = h.compile(tree.attribute(tree.self(), "plain", hard(Variant::INT)));
		EXPECT_EQ(result.mode, Address::MEMBER);
		EXPECT_EQ(result.address, 0u);
		EXPECT_EQ(result.type.builtin_type, Variant::INT);
		EXPECT_EQ(h.code(), (std::vector<int32_t>{ OPC_RETURN, 0x2000000, OPC_END }));
	}
	{
		Harness h(script.ptr());
		Address result = h.compile(tree.attribute(tree.self(), "computed"));
		EXPECT_EQ(result.mode, Address::TEMPORARY);
		std::vector<int32_t> code = h.code();
		ASSERT_GE(code.size(), 4u);
		EXPECT_EQ(code[0], OPC_GET_NAMED);
		EXPECT_EQ(code[1], KXScriptFunction::ADDR_STACK_SELF);
		ASSERT_EQ(h.function->global_name_count, 1);
		EXPECT_EQ(h.function->global_names_ptr[0], StringName("computed"));
	}
}

TEST_F(KXScriptCompilerTest, ArrayAndDictionaryLiterals) {
	{
		Harness h(script.ptr());
		h.compile(tree.make<Parser::ArrayNode>());
		EXPECT_EQ(h.code()[0], OPC_CONSTRUCT_ARRAY);
	}
	{
		Harness h(script.ptr());
		Parser::ArrayNode *array = tree.make<Parser::ArrayNode>();
		array->datatype = typed_array_of(Variant::INT);
		array->elements.push_back(tree.literal(1));
		array->elements.push_back(tree.literal(2));
		h.compile(array);
		EXPECT_EQ(h.code()[0], OPC_CONSTRUCT_TYPED_ARRAY);
		Array value = run(h.finish(), {});
		EXPECT_EQ(value.get_typed_builtin(), uint32_t(Variant::INT));
		EXPECT_EQ(value.size(), 2);
	}
	{
		// { a = 1, "b": 2 }: the first key is the name a, the second a String.
		Harness h(script.ptr());
		Parser::DictionaryNode *dictionary = tree.make<Parser::DictionaryNode>();
		dictionary->style = Parser::DictionaryNode::KEY_EQUALS;
		dictionary->elements.push_back({ tree.literal("a"), tree.literal(1) });
		h.compile(dictionary);
		Dictionary value = run(h.finish(), {});
		ASSERT_EQ(value.size(), 1);
		EXPECT_EQ(value.keys()[0].get_type(), Variant::STRING_NAME);
	}
	{
		Harness h(script.ptr());
		Parser::DictionaryNode *dictionary = tree.make<Parser::DictionaryNode>();
		dictionary->elements.push_back({ tree.literal("b"), tree.literal(2) });
		h.compile(dictionary);
		Dictionary value = run(h.finish(), {});
		ASSERT_EQ(value.size(), 1);
		EXPECT_EQ(value.keys()[0].get_type(), Variant::STRING);
	}
}

TEST_F(KXScriptCompilerTest, SubscriptReadsByNameOnlyForConstantNames) {
	struct Case {
		Variant index;
		int32_t opcode;
	} cases[] = {
		{ StringName("x"), OPC_GET_NAMED },
		{ "x", OPC_GET_KEYED },
	};
	for (const Case &c : cases) {
		Harness h(script.ptr());
		h.parameter("v");
		h.compile(tree.index(tree.identifier("v", Source::SOURCE_PARAMETER), tree.literal(c.index)));
		ASSERT_EQ(h.error, OK);
		EXPECT_EQ(h.code()[0], c.opcode);
		Dictionary d;
		d[c.index] = 5;
		EXPECT_EQ(run(h.finish(), { d }), Variant(5));
	}
}

TEST_F(KXScriptCompilerTest, UntypedTypeTestIsTrueAndUntypedCastIsTheOperand) {
	{
		Harness h(script.ptr());
		h.parameter("v");
		Parser::TypeTestNode *test = tree.make<Parser::TypeTestNode>();
		test->operand = tree.identifier("v", Source::SOURCE_PARAMETER);
		test->test_datatype = inferred(Variant::INT);
		test->datatype = hard(Variant::BOOL);
		h.compile(test);
		EXPECT_EQ(h.code()[0], OPC_ASSIGN_TRUE);
	}
	{
		Harness h(script.ptr());
		Address v = h.parameter("v");
		Parser::CastNode *cast = tree.make<Parser::CastNode>();
		cast->operand = tree.identifier("v", Source::SOURCE_PARAMETER);
		Address result = h.compile(cast);
		EXPECT_EQ(result.mode, Address::FUNCTION_PARAMETER);
		EXPECT_EQ(result.address, v.address);
	}
	{
		Harness h(script.ptr());
		h.parameter("v");
		Parser::CastNode *cast = tree.make<Parser::CastNode>();
		cast->operand = tree.identifier("v", Source::SOURCE_PARAMETER);
		cast->datatype = hard(Variant::INT);
		h.compile(cast);
		EXPECT_EQ(h.code()[0], OPC_CAST_TO_BUILTIN);
		EXPECT_EQ(run(h.finish(), { 2.75 }), Variant(2));
	}
}

// ---- Runtime types from analysed types. ----

TEST_F(KXScriptCompilerTest, RuntimeTypesOfAnalysedTypes) {
	KXScriptCompiler compiler;
	KXScriptCompilerTestAccess::set_script(compiler, nullptr, script.ptr());

	DataType coroutine = hard(Variant::INT);
	coroutine.is_coroutine = true;
	DataType declared_inferred = inferred(Variant::INT);
	declared_inferred.type_source = DataType::ANNOTATED_INFERRED;
	DataType native_meta = hard_native("KXCompilerOwner");
	native_meta.is_meta_type = true;
	DataType enum_type;
	enum_type.kind = DataType::ENUM;
	enum_type.type_source = DataType::ANNOTATED_EXPLICIT;
	enum_type.builtin_type = Variant::INT;
	DataType enum_meta = enum_type;
	enum_meta.is_meta_type = true;
	DataType variant;
	variant.kind = DataType::VARIANT;
	variant.type_source = DataType::ANNOTATED_EXPLICIT;

	struct Case {
		const char *label;
		DataType type;
		bool handle_metatype;
		KXScriptDataType::Kind kind;
		Variant::Type builtin_type;
		const char *native_type;
	} cases[] = {
		{ "inferred", inferred(Variant::INT), true, KXScriptDataType::VARIANT, Variant::NIL, "" },
		{ "declared-inferred", declared_inferred, true, KXScriptDataType::BUILTIN, Variant::INT, "" },
		{ "coroutine", coroutine, true, KXScriptDataType::VARIANT, Variant::NIL, "" },
		{ "unresolved", DataType(), true, KXScriptDataType::VARIANT, Variant::NIL, "" },
		{ "variant", variant, true, KXScriptDataType::VARIANT, Variant::NIL, "" },
		{ "native", hard_native("KXCompilerOwner"), true, KXScriptDataType::NATIVE, Variant::OBJECT, "KXCompilerOwner" },
		{ "native as value", native_meta, true, KXScriptDataType::NATIVE, Variant::OBJECT, "Object" },
		{ "native named in a cast", native_meta, false, KXScriptDataType::NATIVE, Variant::OBJECT, "KXCompilerOwner" },
		{ "enum value", enum_type, true, KXScriptDataType::BUILTIN, Variant::INT, "" },
		{ "enum as value", enum_meta, true, KXScriptDataType::BUILTIN, Variant::DICTIONARY, "" },
	};
	for (const Case &c : cases) {
		KXScriptDataType result = compiler.runtime_type_from_parser_type(c.type, script.ptr(), c.handle_metatype);
		EXPECT_EQ(result.kind, c.kind) << c.label;
		EXPECT_EQ(result.builtin_type, c.builtin_type) << c.label;
		EXPECT_EQ(result.native_type, StringName(c.native_type)) << c.label;
	}

	// Element types convert as instance types, the untyped ones included.
	DataType array = typed_array_of(Variant::STRING);
	array.set_container_element_type(0, native_meta);
	KXScriptDataType result = compiler.runtime_type_from_parser_type(array, script.ptr());
	ASSERT_EQ(result.container_element_types.size(), 1);
	EXPECT_EQ(result.container_element_types[0].native_type, StringName("KXCompilerOwner"));
	EXPECT_TRUE(compiler.get_error().is_empty());
}

TEST_F(KXScriptCompilerTest, ClassTypesFindTheirScript) {
	KXScriptParser parser;
	ASSERT_EQ(parser.parse("class Inner:\n\tvar v\n", "res://compiled.kx"), OK);
	const Parser::ClassNode *inner = parser.get_tree()->get_member("Inner").m_class;
	Ref<KXScript> inner_script;
	inner_script.instantiate();
	inner_script->outer_script = script.ptr();
	script->subclasses["Inner"] = inner_script;

	KXScriptCompiler compiler;
	KXScriptCompilerTestAccess::set_script(compiler, &parser, script.ptr());
	DataType type;
	type.kind = DataType::CLASS;
	type.type_source = DataType::ANNOTATED_EXPLICIT;
	type.builtin_type = Variant::OBJECT;
	type.native_type = "KXCompilerOwner";
	type.class_type = const_cast<Parser::ClassNode *>(inner);
	type.script_path = "res://compiled.kx";

	// A class of the script being compiled is held without a reference.
	KXScriptDataType result = compiler.runtime_type_from_parser_type(type, script.ptr());
	EXPECT_EQ(result.kind, KXScriptDataType::KXSCRIPT);
	EXPECT_EQ(result.script_type, inner_script.ptr());
	EXPECT_TRUE(result.script_type_ref.is_null());

	type.is_meta_type = true;
	result = compiler.runtime_type_from_parser_type(type, script.ptr());
	EXPECT_EQ(result.kind, KXScriptDataType::NATIVE);
	EXPECT_EQ(result.native_type, StringName("KXScript"));

	// A class whose file cannot be read degrades to untyped, with the
	// engine's text of the failure.
	KXScriptParser other;
	ASSERT_EQ(other.parse("class Far:\n\tpass\n", "res://missing.kx"), OK);
	type.is_meta_type = false;
	type.class_type = const_cast<Parser::ClassNode *>(other.get_tree()->get_member("Far").m_class);
	type.script_path = "res://missing.kx";
	result = compiler.runtime_type_from_parser_type(type, script.ptr());
	EXPECT_EQ(result.kind, KXScriptDataType::VARIANT);
	EXPECT_TRUE(text(compiler.get_error()).starts_with("Could not find script \"res://missing.kx\": ")) << text(compiler.get_error());
	EXPECT_EQ(compiler.get_error_line(), 0);
	take_err();
	inner_script->outer_script = nullptr;
}

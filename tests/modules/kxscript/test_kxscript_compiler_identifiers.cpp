// Identifier resolution: parameters and locals, members and their getters,
// methods and signals used as values, constants through outer and base
// scripts, static variables and globals.

#include "kxscript_compiler_fixture.h"

#include "core/config/project_settings.h"
#include "core/object/message_queue.h"
#include "modules/kxscript/kxscript_opcodes.h"

#include <algorithm>

using namespace kxcompiler_test;
using kxvm_test::builtin;
using kxvm_test::run;
using kxvm_test::text;

using Source = Parser::IdentifierNode;

TEST_F(KXScriptCompilerTest, MemberInitialValuesSeeParametersButNoLocals) {
	Harness h(script.ptr());
	Address p = h.parameter("p");
	h.local("x");
	Address found = h.compiler.compile_expression(h.context, h.error, tree.identifier("p", Source::SOURCE_PARAMETER), false, true);
	EXPECT_EQ(found.mode, Address::FUNCTION_PARAMETER);
	EXPECT_EQ(found.address, p.address);
	EXPECT_EQ(h.error, OK);

	Address missing = h.compiler.compile_expression(h.context, h.error, tree.identifier("x", Source::SOURCE_LOCAL_VARIABLE), false, true);
	EXPECT_EQ(missing.mode, Address::NIL);
	EXPECT_EQ(text(h.compiler.get_error()), "Identifier not found: x");
}

TEST_F(KXScriptCompilerTest, MemberWithAGetterIsReadThroughItOutsideIt) {
	add_member("hp", builtin(Variant::INT), "", "get_hp");
	{
		Harness h(script.ptr());
		Address result = h.compile(tree.identifier("hp", Source::SOURCE_MEMBER_VARIABLE));
		EXPECT_EQ(result.mode, Address::TEMPORARY);
		EXPECT_EQ(result.type.builtin_type, Variant::INT);
		std::vector<int32_t> code = h.code();
		EXPECT_NE(std::find(code.begin(), code.end(), int32_t(OPC_CALL_RETURN)), code.end());
		ASSERT_EQ(h.function->global_name_count, 1);
		EXPECT_EQ(h.function->global_names_ptr[0], StringName("get_hp"));
	}
	{
		Harness h(script.ptr(), nullptr, "get_hp");
		Address result = h.compile(tree.identifier("hp", Source::SOURCE_MEMBER_VARIABLE));
		EXPECT_EQ(result.mode, Address::MEMBER);
		EXPECT_EQ(h.code(), (std::vector<int32_t>{ OPC_RETURN, 0x2000000, OPC_END }));
	}
}

// Methods and signals as values are read by name from self, or from the
// class for a static function; engine methods, signals and "free" too.
TEST_F(KXScriptCompilerTest, MethodsAndSignalsUsedAsValues) {
	Parser::ClassNode *class_node = tree.make<Parser::ClassNode>();
	Parser::FunctionNode *static_method = tree.make<Parser::FunctionNode>();
	static_method->identifier = tree.identifier("make", Source::SOURCE_NONE);
	static_method->is_static = true;
	Parser::FunctionNode *method = tree.make<Parser::FunctionNode>();
	method->identifier = tree.identifier("run", Source::SOURCE_NONE);
	class_node->add_member(static_method);
	class_node->add_member(method);
	add_member("hp");

	struct Case {
		const char *name;
		Source::Source source;
		int32_t opcode;
		int32_t base_word;
	} cases[] = {
		{ "make", Source::SOURCE_MEMBER_FUNCTION, OPC_GET_NAMED, KXScriptFunction::ADDR_STACK_CLASS },
		{ "run", Source::SOURCE_MEMBER_FUNCTION, OPC_GET_NAMED, KXScriptFunction::ADDR_STACK_SELF },
		{ "free", Source::SOURCE_MEMBER_FUNCTION, OPC_GET_NAMED, KXScriptFunction::ADDR_STACK_SELF },
		{ "moved", Source::SOURCE_MEMBER_SIGNAL, OPC_GET_NAMED, KXScriptFunction::ADDR_STACK_SELF },
		{ "scale_by", Source::SOURCE_MEMBER_FUNCTION, OPC_GET_NAMED, KXScriptFunction::ADDR_STACK_SELF },
		{ "position", Source::SOURCE_NATIVE_MEMBER, OPC_GET_MEMBER, -1 },
	};
	for (const Case &c : cases) {
		Harness h(script.ptr());
		h.context.class_node = class_node;
		h.compile(tree.identifier(c.name, c.source));
		ASSERT_EQ(h.error, OK) << c.name << ": " << text(h.compiler.get_error());
		std::vector<int32_t> code = h.code();
		EXPECT_EQ(code[0], c.opcode) << c.name;
		if (c.base_word >= 0) {
			EXPECT_EQ(code[1], c.base_word) << c.name;
		}
	}

	// In a static function an instance member variable is no member.
	Harness h(script.ptr(), static_function());
	h.context.class_node = class_node;
	h.compiler.compile_expression(h.context, h.error, tree.identifier("hp", Source::SOURCE_MEMBER_VARIABLE));
	EXPECT_EQ(text(h.compiler.get_error()), "Identifier not found: hp");
}

// An inner class sees its own constants, those of its outer class and of
// that class's base script, and the engine class's integer constants after
// the script constants of each level.
TEST_F(KXScriptCompilerTest, ConstantsThroughOuterAndBaseScripts) {
	Ref<KXScript> base;
	base.instantiate();
	base->constants["FROM_BASE"] = 2;
	base->constants["LIMIT"] = 99;
	script->base = base;
	script->constants["FROM_OUTER"] = 1;
	Ref<KXScript> inner;
	inner.instantiate();
	inner->outer_script = script.ptr();
	inner->native = script->native;
	inner->constants["OWN"] = 3;

	struct Case {
		const char *name;
		Variant expected;
	} cases[] = {
		{ "OWN", 3 },
		{ "FROM_OUTER", 1 },
		{ "FROM_BASE", 2 },
		// The inner class's native class answers before the outer scripts.
		{ "LIMIT", 7 },
	};
	for (const Case &c : cases) {
		Harness h(inner.ptr());
		Address result = h.compile(tree.identifier(c.name, Source::SOURCE_MEMBER_CONSTANT));
		ASSERT_EQ(h.error, OK) << c.name;
		EXPECT_EQ(result.mode, Address::CONSTANT) << c.name;
		EXPECT_EQ(run(h.finish(), {}), c.expected) << c.name;
	}
	inner->outer_script = nullptr;
	script->base = Ref<KXScript>();
}

TEST_F(KXScriptCompilerTest, StaticVariablesAreReadFromTheDeclaringScript) {
	Ref<KXScript> base;
	base.instantiate();
	add_static(base.ptr(), "plain", builtin(Variant::INT));
	add_static(base.ptr(), "guarded", builtin(Variant::INT));
	base->static_variable_indices["guarded"].getter = "get_guarded";
	base->static_variables.write[0] = 11;
	script->base = base;
	{
		Harness h(script.ptr());
		Address result = h.compile(tree.identifier("plain", Source::SOURCE_STATIC_VARIABLE));
		EXPECT_EQ(result.type.builtin_type, Variant::INT);
		EXPECT_EQ(h.code()[0], OPC_GET_STATIC_VARIABLE);
		EXPECT_EQ(run(h.finish(), {}), Variant(11));
	}
	{
		Harness h(script.ptr());
		h.compile(tree.identifier("guarded", Source::SOURCE_STATIC_VARIABLE));
		std::vector<int32_t> code = h.code();
		EXPECT_EQ(code[0], OPC_CALL_RETURN);
		EXPECT_EQ(code[2], KXScriptFunction::ADDR_STACK_CLASS);
	}
	script->base = Ref<KXScript>();
}

// A singleton autoload is loaded when the code runs; other globals are
// constants fixed when it compiles.
TEST_F(KXScriptCompilerTest, GlobalsAreConstantsExceptSingletonAutoloads) {
	ASSERT_EQ(ProjectSettings::get_singleton(), nullptr);
	if (!ClassDB::class_exists("ProjectSettings")) {
		ClassDB::register_class<ProjectSettings>();
	}
	MessageQueue *queue = memnew(MessageQueue);
	ProjectSettings *settings = memnew(ProjectSettings);
	language->add_global_constant("CompilerGame", 5);
	language->add_global_constant("CompilerTool", 6);
	ProjectSettings::AutoloadInfo game;
	game.name = "CompilerGame";
	game.path = "res://game.kx";
	game.is_singleton = true;
	settings->add_autoload(game);
	ProjectSettings::AutoloadInfo tool = game;
	tool.name = "CompilerTool";
	tool.is_singleton = false;
	settings->add_autoload(tool);

	struct Case {
		const char *name;
		Address::AddressMode mode;
		Variant value;
	} cases[] = {
		{ "CompilerGame", Address::TEMPORARY, 5 },
		{ "CompilerTool", Address::CONSTANT, 6 },
		{ "PI", Address::CONSTANT, 3.141592653589793 },
	};
	for (const Case &c : cases) {
		Harness h(script.ptr());
		Address result = h.compile(tree.identifier(c.name, Source::SOURCE_NONE));
		ASSERT_EQ(h.error, OK) << c.name;
		EXPECT_EQ(result.mode, c.mode) << c.name;
		if (c.mode == Address::TEMPORARY) {
			EXPECT_EQ(h.code()[0], OPC_STORE_GLOBAL);
		}
		EXPECT_EQ(run(h.finish(), {}), c.value) << c.name;
	}
	memdelete(settings);
	memdelete(queue);
}

TEST_F(KXScriptCompilerTest, GlobalClassesOfTheScriptAndOfOtherFiles) {
	ScriptServer::add_global_class("CompilerSelfClass", "Object", "KXScript", "res://compiled.kx", false, false);
	ScriptServer::add_global_class("CompilerDataClass", "Object", "Other", "res://missing_data.res", false, false);
	Parser::ClassNode *class_node = tree.make<Parser::ClassNode>();
	class_node->identifier = tree.identifier("CompilerSelfClass", Source::SOURCE_NONE);
	{
		// The script being compiled, without a cache lookup.
		Harness h(script.ptr());
		h.context.class_node = class_node;
		h.compile(tree.identifier("CompilerSelfClass", Source::SOURCE_NONE));
		ASSERT_EQ(h.error, OK);
		EXPECT_EQ(run(h.finish(), {}), Variant(script.ptr()));
	}
	{
		Harness h(script.ptr());
		h.context.class_node = class_node;
		Address result = h.compiler.compile_expression(h.context, h.error, tree.identifier("CompilerDataClass", Source::SOURCE_NONE));
		EXPECT_EQ(result.mode, Address::NIL);
		EXPECT_EQ(h.error, ERR_COMPILATION_FAILED);
		EXPECT_EQ(text(h.compiler.get_error()), "Can't load global class CompilerDataClass, cyclic reference?");
		take_err();
	}
}

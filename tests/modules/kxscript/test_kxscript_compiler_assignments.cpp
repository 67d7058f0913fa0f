// Compiling assignments: locals, members with and without setters, static
// variables of base scripts, native properties, and nested targets with
// their write-back. Each compiled form is compared with the code of the
// generator calls it must make; the nested forms also run.

#include "kxscript_compiler_fixture.h"

#include "modules/kxscript/kxscript_opcodes.h"

#include <vector>

using namespace kxcompiler_test;
using kxvm_test::builtin;
using kxvm_test::run;
using kxvm_test::text;

using Source = Parser::IdentifierNode;

namespace {

Address constant(KXScriptByteCodeGenerator *p_gen, const Variant &p_value) {
	return Address(Address::CONSTANT, p_gen->intern_constant(p_value), builtin(p_value.get_type()));
}

Vector<Address> one(const Address &p_address) {
	Vector<Address> list;
	list.push_back(p_address);
	return list;
}

} // namespace

TEST_F(KXScriptCompilerTest, CompoundAssignmentReadsTheLocalAgain) {
	Harness h(script.ptr());
	Address p = h.parameter("p", builtin(Variant::INT));
	h.compile(tree.assign(tree.identifier("p", Source::SOURCE_PARAMETER), tree.literal(2), Variant::OP_ADD, hard(Variant::INT)), true);
	ASSERT_EQ(h.error, OK);
	h.gen.write_return(p, false);

	KXScriptByteCodeGenerator *e = expect_gen();
	Address ep(Address::FUNCTION_PARAMETER, e->declare_parameter("p", false, builtin(Variant::INT)), builtin(Variant::INT));
	Address two = constant(e, 2);
	Address sum(Address::TEMPORARY, e->acquire_temporary(builtin(Variant::INT)), builtin(Variant::INT));
	e->write_binary_operator(sum, Variant::OP_ADD, ep, two);
	e->write_assign(ep, sum);
	e->pop_temporary();
	e->write_return(ep, false);
	EXPECT_EQ(h.code(), code_of(*e));
	EXPECT_EQ(run(h.finish(), { 40 }), Variant(42));
}

// A member with a setter is stored through it, except inside the setter.
TEST_F(KXScriptCompilerTest, MemberStoresGoThroughTheSetterOutsideIt) {
	add_member("health", builtin(Variant::INT), "set_health");
	for (const char *function_name : { "f", "set_health" }) {
		Harness h(script.ptr(), nullptr, function_name);
		h.compile(tree.assign(tree.identifier("health", Source::SOURCE_MEMBER_VARIABLE), tree.literal(5)), true);
		ASSERT_EQ(h.error, OK);

		KXScriptByteCodeGenerator *e = expect_gen();
		Address five = constant(e, 5);
		if (StringName(function_name) == StringName("set_health")) {
			e->write_assign(Address(Address::MEMBER, 0, builtin(Variant::INT)), five);
		} else {
			e->write_call(Address(), Address(Address::SELF), "set_health", one(five));
		}
		EXPECT_EQ(h.code(), code_of(*e)) << function_name;
	}
}

TEST_F(KXScriptCompilerTest, StaticVariableOfABaseScriptIsStoredThroughATemporary) {
	Ref<KXScript> base;
	base.instantiate();
	add_static(base.ptr(), "counter", builtin(Variant::INT));
	script->base = base;

	Harness h(script.ptr());
	Parser::AssignmentNode *assignment = tree.assign(tree.identifier("counter", Source::SOURCE_STATIC_VARIABLE), tree.literal(7.0));
	assignment->needs_conversion = true;
	h.compile(assignment, true);
	ASSERT_EQ(h.error, OK);

	KXScriptByteCodeGenerator *e = expect_gen();
	Address base_constant(Address::CONSTANT, e->intern_constant(Variant(base.ptr())));
	Address seven = constant(e, 7.0);
	Address temporary(Address::TEMPORARY, e->acquire_temporary(builtin(Variant::INT)), builtin(Variant::INT));
	e->write_assign_with_conversion(temporary, seven);
	e->write_set_static_variable(temporary, base_constant, 0);
	e->pop_temporary();
	EXPECT_EQ(h.code(), code_of(*e));

	run(h.finish(), {});
	EXPECT_EQ(base->static_variables[0], Variant(7));
	EXPECT_EQ(base->static_variables[0].get_type(), Variant::INT);
	script->base = Ref<KXScript>();
}

// pos.x = 1.5 on a member with a setter: read into a temporary, store the
// component, call the setter with the whole value.
TEST_F(KXScriptCompilerTest, ComponentOfAMemberWithASetterIsWrittenBackThroughIt) {
	KXScriptDataType vector2 = builtin(Variant::VECTOR2);
	add_member("pos", vector2, "set_pos");
	Harness h(script.ptr());
	h.compile(tree.assign(tree.attribute(tree.identifier("pos", Source::SOURCE_MEMBER_VARIABLE, hard(Variant::VECTOR2)), "x"), tree.literal(1.5)), true);
	ASSERT_EQ(h.error, OK);

	KXScriptByteCodeGenerator *e = expect_gen();
	Address member(Address::MEMBER, 0, vector2);
	Address copy(Address::TEMPORARY, e->acquire_temporary(vector2), vector2);
	e->write_assign(copy, member);
	e->write_set_named(copy, "x", constant(e, 1.5));
	e->write_call(Address(), Address(Address::SELF), "set_pos", one(copy));
	e->pop_temporary();
	EXPECT_EQ(h.code(), code_of(*e));
}

TEST_F(KXScriptCompilerTest, ComponentOfAPlainMemberIsStoredInPlaceAndAssignedBack) {
	KXScriptDataType vector2 = builtin(Variant::VECTOR2);
	add_member("pos", vector2);
	Harness h(script.ptr());
	h.compile(tree.assign(tree.attribute(tree.identifier("pos", Source::SOURCE_MEMBER_VARIABLE, hard(Variant::VECTOR2)), "x"), tree.literal(1.5)), true);
	ASSERT_EQ(h.error, OK);

	KXScriptByteCodeGenerator *e = expect_gen();
	Address member(Address::MEMBER, 0, vector2);
	e->write_set_named(member, "x", constant(e, 1.5));
	e->write_assign(member, member);
	EXPECT_EQ(h.code(), code_of(*e));

	Object *owner = instantiate();
	ASSERT_NE(owner, nullptr);
	instance_of(owner)->get_members().write[0] = Vector2(0, 4);
	Callable::CallError ce;
	h.finish()->execute(instance_of(owner), nullptr, 0, ce);
	EXPECT_EQ(instance_of(owner)->get_members()[0], Variant(Vector2(1.5, 4)));
	memdelete(owner);
}

// data["k"].x = 3.0 with untyped values: every write-back is skipped at run
// time for shared values, and runs for the Vector2 in the dictionary.
TEST_F(KXScriptCompilerTest, UntypedIntermediatesAreWrittenBackUnlessShared) {
	add_member("data");
	Harness h(script.ptr());
	Parser::SubscriptNode *element = tree.index(tree.identifier("data", Source::SOURCE_MEMBER_VARIABLE), tree.literal("k"));
	h.compile(tree.assign(tree.attribute(element, "x"), tree.literal(3.0)), true);
	ASSERT_EQ(h.error, OK);

	KXScriptByteCodeGenerator *e = expect_gen();
	Address data(Address::MEMBER, 0);
	Address value(Address::TEMPORARY, e->acquire_temporary());
	Address key = constant(e, "k");
	e->write_get_keyed(value, key, data);
	e->write_set_named(value, "x", constant(e, 3.0));
	e->write_jump_if_shared(value);
	e->write_set_keyed(data, key, value);
	e->end_jump_if_shared();
	e->pop_temporary();
	e->write_jump_if_shared(data);
	e->write_assign(data, data);
	e->end_jump_if_shared();
	EXPECT_EQ(h.code(), code_of(*e));

	Object *owner = instantiate();
	ASSERT_NE(owner, nullptr);
	Dictionary dictionary;
	dictionary["k"] = Vector2();
	instance_of(owner)->get_members().write[0] = dictionary;
	Callable::CallError ce;
	h.finish()->execute(instance_of(owner), nullptr, 0, ce);
	EXPECT_EQ(dictionary["k"], Variant(Vector2(3, 0)));
	memdelete(owner);
}

TEST_F(KXScriptCompilerTest, ComponentOfANativePropertyIsReadAndSetByName) {
	Harness h(script.ptr());
	Parser::IdentifierNode *position = tree.identifier("position", Source::SOURCE_NATIVE_MEMBER, hard(Variant::VECTOR2));
	h.compile(tree.assign(tree.attribute(position, "y"), tree.literal(2.5)), true);
	ASSERT_EQ(h.error, OK);

	KXScriptByteCodeGenerator *e = expect_gen();
	KXScriptDataType vector2 = builtin(Variant::VECTOR2);
	Address copy(Address::TEMPORARY, e->acquire_temporary(vector2), vector2);
	e->write_get_member(copy, "position");
	e->write_set_named(copy, "y", constant(e, 2.5));
	e->write_set_member(copy, "position");
	e->pop_temporary();
	EXPECT_EQ(h.code(), code_of(*e));

	Object *owner = instantiate();
	ASSERT_NE(owner, nullptr);
	Callable::CallError ce;
	h.finish()->execute(instance_of(owner), nullptr, 0, ce);
	EXPECT_EQ(static_cast<KXCompilerOwner *>(owner)->position, Vector2(0, 2.5));
	memdelete(owner);
}

TEST_F(KXScriptCompilerTest, ElementOfATypedArrayMemberIsStoredInPlace) {
	add_member("numbers", kxvm_test::typed_array(Variant::INT));
	Harness h(script.ptr());
	h.compile(tree.assign(tree.index(tree.identifier("numbers", Source::SOURCE_MEMBER_VARIABLE, typed_array_of(Variant::INT)), tree.literal(0)), tree.literal(5)), true);
	ASSERT_EQ(h.error, OK);

	KXScriptByteCodeGenerator *e = expect_gen();
	e->write_set_keyed(Address(Address::MEMBER, 0, kxvm_test::typed_array(Variant::INT)), constant(e, 0), constant(e, 5));
	EXPECT_EQ(h.code(), code_of(*e));
}

// The outermost index is compiled after the assigned value.
TEST_F(KXScriptCompilerTest, OutermostIndexFollowsTheAssignedValue) {
	Harness h(script.ptr());
	h.parameter("p");
	h.compile(tree.assign(tree.index(tree.identifier("p", Source::SOURCE_PARAMETER), tree.call("key")), tree.call("value")), true);
	ASSERT_EQ(h.error, OK);
	KXScriptFunction *function = h.finish();
	ASSERT_EQ(function->global_name_count, 2);
	EXPECT_EQ(function->global_names_ptr[0], StringName("value"));
	EXPECT_EQ(function->global_names_ptr[1], StringName("key"));
}

TEST_F(KXScriptCompilerTest, AssigneeMustBeAnIdentifierOrSubscript) {
	Harness h(script.ptr());
	Address result = h.compiler.compile_expression(h.context, h.error, tree.assign(tree.literal(1), tree.literal(2)), true);
	EXPECT_EQ(result.mode, Address::NIL);
	EXPECT_EQ(h.error, ERR_COMPILATION_FAILED);
	EXPECT_EQ(text(h.compiler.get_error()), "Compiler bug (please report): Expected the assignee to be an identifier here.");
}

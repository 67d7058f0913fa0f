// The byte-code generator: exact code words of the address encoding, the
// pools, temporaries, blocks, default arguments and the instruction layouts.

#include "kxscript_vm_test_util.h"

#include "core/math/math_defs.h"
#include "modules/kxscript/kxscript_opcodes.h"

#include <cmath>

using namespace kxvm_test;

class KXScriptByteCodegenTest : public kxvm_test::VMTest {};

TEST_F(KXScriptByteCodegenTest, AddressWordsOfEachSpace) {
	FunctionBuilder b;
	Address member(Address::MEMBER, 5);
	Address constant = b.constant(7);
	b.gen.write_assign(member, constant);
	b.gen.write_assign(Address(), Address(Address::SELF));
	b.gen.write_assign(Address(Address::CLASS), Address());
	ASSERT_NE(b.finish(), nullptr);
	std::vector<int32_t> expected = { OPC_ASSIGN, 0x2000005, 0x1000000, OPC_ASSIGN, 2, 0, OPC_ASSIGN, 1, 2, OPC_END };
	EXPECT_EQ(b.code(), expected);
	EXPECT_EQ(33554437, 0x2000005);
}

TEST_F(KXScriptByteCodegenTest, EmptyFunctionEndsWithEndAndHasNoPools) {
	FunctionBuilder b;
	b.param("p");
	KXScriptFunction *f = b.finish();
	EXPECT_EQ(b.code(), std::vector<int32_t>{ OPC_END });
	EXPECT_EQ(f->code_size, 1);
	EXPECT_EQ(f->stack_size, 4);
	EXPECT_EQ(f->instruction_args_size, 0);
	EXPECT_EQ(f->constant_count, 0);
	EXPECT_EQ(f->constants_ptr, nullptr);
	EXPECT_EQ(f->default_argument_count, 0);
	EXPECT_EQ(f->default_argument_ptr, nullptr);
	EXPECT_EQ(f->operator_evaluators_ptr, nullptr);
	EXPECT_EQ(f->global_names_ptr, nullptr);
	EXPECT_EQ(f->name, StringName("f"));
	EXPECT_EQ(f->rest_parameter_slot, -1);
}

TEST_F(KXScriptByteCodegenTest, TemporariesLandAfterThePeakOfLocals) {
	FunctionBuilder b;
	b.gen.open_block();
	Address a = b.local("a");
	b.local("b");
	b.gen.close_block();
	Address t0 = b.temp();
	Address t1 = b.temp();
	b.gen.write_assign(t1, a);
	// The placeholder word is -1 until the function is finished.
	EXPECT_EQ(b.gen.get_code_size(), 3);
	b.gen.pop_temporary();
	b.gen.pop_temporary();
	(void)t0;
	KXScriptFunction *f = b.finish();
	// 3 + two locals + temporary 1.
	EXPECT_EQ(b.code()[1], 6);
	EXPECT_EQ(f->stack_size, 7);
}

TEST_F(KXScriptByteCodegenTest, StackSizeCountsPeakLocalsAndTemporaries) {
	FunctionBuilder b;
	b.gen.open_block();
	b.local("a");
	b.local("b");
	b.gen.open_block();
	b.local("c");
	b.local("d");
	b.local("e");
	b.gen.close_block();
	b.gen.close_block();
	for (int i = 0; i < 4; i++) {
		b.temp();
	}
	for (int i = 0; i < 4; i++) {
		b.gen.pop_temporary();
	}
	EXPECT_EQ(b.finish()->stack_size, 12);
}

TEST_F(KXScriptByteCodegenTest, TemporaryPoolsReuseOldestReleasedFirst) {
	FunctionBuilder b;
	uint32_t t0 = b.gen.acquire_temporary(builtin(Variant::INT));
	uint32_t t1 = b.gen.acquire_temporary(builtin(Variant::INT));
	b.gen.pop_temporary();
	b.gen.pop_temporary();
	EXPECT_EQ(b.gen.acquire_temporary(builtin(Variant::INT)), t1);
	EXPECT_EQ(b.gen.acquire_temporary(builtin(Variant::INT)), t0);
	b.gen.pop_temporary();
	b.gen.pop_temporary();
	// Object and untyped requests share the untyped pool.
	uint32_t object = b.gen.acquire_temporary(builtin(Variant::OBJECT));
	b.gen.pop_temporary();
	EXPECT_EQ(b.gen.acquire_temporary(), object);
	b.gen.pop_temporary();
	b.gen.clear_pending_temporaries();
	KXScriptFunction *f = b.finish();
	// Only the untyped temporary is reset; the int ones are typed slots.
	std::vector<int32_t> expected = { OPC_ASSIGN_NULL, 3 + 2, OPC_END };
	EXPECT_EQ(b.code(), expected);
	ASSERT_EQ(f->typed_temporaries.size(), 2);
	EXPECT_EQ(f->typed_temporaries[0].first, 3);
	EXPECT_EQ(f->typed_temporaries[0].second, Variant::INT);
}

TEST_F(KXScriptByteCodegenTest, PopWithoutTemporaryReports) {
	FunctionBuilder b;
	b.gen.pop_temporary();
	EXPECT_EQ(single_report(take_err(), "pop_temporary", "modules/kxscript/kxscript_byte_codegen.cpp").find("Condition \"used_temporaries.is_empty()\" is true."), 7u);
}

TEST_F(KXScriptByteCodegenTest, ClosedBlockLeavesDirtyLocals) {
	FunctionBuilder b;
	b.gen.open_block();
	Address a = b.local("a");
	b.local("b");
	b.gen.close_block();
	Address c = b.local("c", builtin(Variant::INT));
	EXPECT_EQ(c.address, a.address);
	EXPECT_TRUE(b.gen.is_local_dirty(c));
	b.gen.write_reset_address(c);
	EXPECT_FALSE(b.gen.is_local_dirty(c));
	EXPECT_FALSE(b.gen.is_local_dirty(Address(Address::TEMPORARY, 0)));
	EXPECT_NE(take_err().find("Condition \"p_address.mode != Address::LOCAL_VARIABLE\" is true. Returning: false"), std::string::npos);
}

TEST_F(KXScriptByteCodegenTest, ConstantsAreKeptByTypeAndValue) {
	FunctionBuilder b;
	EXPECT_EQ(b.gen.intern_constant(1), 0u);
	EXPECT_EQ(b.gen.intern_constant(1.0), 1u);
	EXPECT_EQ(b.gen.intern_constant(NAN), 2u);
	EXPECT_EQ(b.gen.intern_constant(NAN), 2u);
	Array first = { 1, 2 };
	Array second = { 1, 2 };
	EXPECT_EQ(b.gen.intern_constant(first), 3u);
	EXPECT_EQ(b.gen.intern_constant(second), 3u);
	EXPECT_EQ(b.gen.intern_constant(String("1")), 4u);
	EXPECT_EQ(b.gen.intern_name("x"), 0u);
	EXPECT_EQ(b.gen.intern_name("x"), 0u);
	KXScriptFunction *f = b.finish();
	EXPECT_EQ(f->constant_count, 5);
	EXPECT_EQ(f->constants[1].get_type(), Variant::FLOAT);
	EXPECT_EQ(f->global_name_count, 1);
}

TEST_F(KXScriptByteCodegenTest, DefaultArgumentTable) {
	FunctionBuilder b;
	Address p = b.param("p");
	Address q = b.param("q", KXScriptDataType(), true);
	(void)p;
	b.gen.write_default_argument_jump();
	int32_t after_jump = b.gen.get_code_size();
	b.gen.write_assign_default_argument(q, b.constant(1), false);
	int32_t after_q = b.gen.get_code_size();
	b.gen.end_default_arguments();
	b.gen.write_return(q, false);
	KXScriptFunction *f = b.finish();
	ASSERT_EQ(f->default_arguments.size(), 2);
	EXPECT_EQ(f->default_arguments[0], after_q);
	EXPECT_EQ(f->default_arguments[1], after_jump);
	EXPECT_EQ(f->default_argument_count, 1);
	EXPECT_EQ(b.code()[0], OPC_JUMP_TO_DEFAULT_ARGUMENT);
	EXPECT_EQ(run(f, { 5 }), Variant(1));
	EXPECT_EQ(run(f, { 5, 9 }), Variant(9));
}

TEST_F(KXScriptByteCodegenTest, ThreeDefaultsGiveFourEntries) {
	FunctionBuilder b;
	b.param("p");
	Address q = b.param("q", KXScriptDataType(), true);
	Address r = b.param("r", KXScriptDataType(), true);
	b.gen.write_default_argument_jump();
	b.gen.write_assign_default_argument(q, b.constant(1), false);
	b.gen.write_assign_default_argument(r, b.constant(2), false);
	b.gen.end_default_arguments();
	Address result = b.local("result");
	b.gen.write_construct_array(result, { Address(Address::FUNCTION_PARAMETER, 3), q, r });
	b.gen.write_return(result, false);
	KXScriptFunction *f = b.finish();
	EXPECT_EQ(f->default_arguments.size(), 3);
	EXPECT_EQ(f->default_argument_count, 2);
	EXPECT_EQ(run(f, { 0 }), Variant(Array({ 0, 1, 2 })));
	EXPECT_EQ(run(f, { 0, 5 }), Variant(Array({ 0, 5, 2 })));
	EXPECT_EQ(run(f, { 0, 5, 6 }), Variant(Array({ 0, 5, 6 })));
	Callable::CallError error;
	run(f, {}, &error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(error.expected, 1);
}

TEST_F(KXScriptByteCodegenTest, TypeAdjustOpcodeIsTypePlus115) {
	FunctionBuilder b;
	Address t = b.temp();
	b.gen.write_type_adjust(t, Variant::NIL);
	EXPECT_EQ(b.gen.get_code_size(), 0);
	for (int type = 1; type < Variant::VARIANT_MAX; type++) {
		b.gen.write_type_adjust(t, Variant::Type(type));
	}
	b.gen.pop_temporary();
	b.finish();
	std::vector<int32_t> code = b.code();
	for (int type = 1; type < Variant::VARIANT_MAX; type++) {
		EXPECT_EQ(code[(type - 1) * 2], 115 + type);
	}
	EXPECT_EQ(code[(Variant::VECTOR4 - 1) * 2], 127);
	EXPECT_EQ(code[(Variant::VECTOR4I - 1) * 2], 128);
}

TEST_F(KXScriptByteCodegenTest, VariableLengthLayouts) {
	FunctionBuilder b;
	Address target = b.local("x");
	Address k = b.constant(1);
	Vector<Address> pairs = { k, k, k, k, k, k };
	b.gen.write_construct_dictionary(target, pairs);
	int32_t typed_start = b.gen.get_code_size();
	b.gen.write_construct_typed_dictionary(target, builtin(Variant::INT), builtin(Variant::INT), pairs);
	int32_t call_start = b.gen.get_code_size();
	b.gen.write_call(target, target, "size", {});
	int32_t discarded_start = b.gen.get_code_size();
	b.gen.write_call(Address(), target, "size", {});
	int32_t empty_start = b.gen.get_code_size();
	b.gen.write_construct_array(target, {});
	b.finish();
	std::vector<int32_t> code = b.code();
	EXPECT_EQ(code[0], OPC_CONSTRUCT_DICTIONARY);
	EXPECT_EQ(code[1], 7);
	EXPECT_EQ(typed_start, 10);
	EXPECT_EQ(code[typed_start], OPC_CONSTRUCT_TYPED_DICTIONARY);
	EXPECT_EQ(code[typed_start + 1], 9);
	EXPECT_EQ(call_start - typed_start, 16);
	EXPECT_EQ(code[call_start], OPC_CALL_RETURN);
	EXPECT_EQ(code[call_start + 1], 2);
	EXPECT_EQ(discarded_start - call_start, 6);
	EXPECT_EQ(code[discarded_start], OPC_CALL);
	EXPECT_EQ(code[discarded_start + 3], 2);
	std::vector<int32_t> empty_array(code.begin() + empty_start, code.begin() + empty_start + 4);
	EXPECT_EQ(empty_array, (std::vector<int32_t>{ OPC_CONSTRUCT_ARRAY, 1, 3, 0 }));
	EXPECT_EQ(b.function->instruction_args_size, 9);
}

TEST_F(KXScriptByteCodegenTest, OperatorForms) {
	FunctionBuilder b;
	Address i = b.local("i", builtin(Variant::INT));
	Address fl = b.local("f", builtin(Variant::FLOAT));
	Address v = b.local("v");
	Address t = b.temp(builtin(Variant::INT));
	int32_t p0 = b.gen.get_code_size();
	b.gen.write_binary_operator(t, Variant::OP_ADD, i, i);
	int32_t p1 = b.gen.get_code_size();
	b.gen.write_binary_operator(t, Variant::OP_ADD, v, v);
	int32_t p2 = b.gen.get_code_size();
	b.gen.write_binary_operator(t, Variant::OP_MODULE, i, fl);
	int32_t p3 = b.gen.get_code_size();
	b.gen.write_binary_operator(t, Variant::OP_DIVIDE, i, fl);
	int32_t p4 = b.gen.get_code_size();
	b.gen.pop_temporary();
	Address array_temp = b.temp();
	Address array = b.local("a", builtin(Variant::ARRAY));
	b.gen.write_binary_operator(array_temp, Variant::OP_ADD, array, array);
	b.gen.pop_temporary();
	b.finish();
	std::vector<int32_t> code = b.code();
	EXPECT_EQ(code[p0], OPC_OPERATOR_VALIDATED);
	EXPECT_EQ(p1 - p0, 5);
	EXPECT_EQ(code[p1], OPC_OPERATOR);
	EXPECT_EQ(p2 - p1, 9);
	EXPECT_EQ(code[p2], OPC_OPERATOR);
	// int / float writes a float: the int temporary is adjusted first.
	EXPECT_EQ(code[p3], OPC_TYPE_ADJUST_FLOAT);
	EXPECT_EQ(code[p3 + 2], OPC_OPERATOR_VALIDATED);
	EXPECT_EQ(code[p4], OPC_TYPE_ADJUST_ARRAY);
	EXPECT_EQ(code[p4], 143);
}

TEST_F(KXScriptByteCodegenTest, UnresolvedTypesReportCompilerBugs) {
	FunctionBuilder b;
	Address t = b.temp();
	b.gen.write_type_test(t, t, KXScriptDataType());
	EXPECT_EQ(single_report(take_err(), "write_type_test", "modules/kxscript/kxscript_byte_codegen_values.cpp"), "ERROR: Compiler bug: unresolved type in type test.");
	b.gen.write_assign_with_conversion(t, t);
	EXPECT_EQ(single_report(take_err(), "write_assign_with_conversion", "modules/kxscript/kxscript_byte_codegen_values.cpp"), "ERROR: Compiler bug: unresolved assign.");
	b.gen.write_return(t, true);
	EXPECT_EQ(single_report(take_err(), "write_return", "modules/kxscript/kxscript_byte_codegen_calls.cpp"), "ERROR: Compiler bug: Unresolved return.");
	b.gen.pop_temporary();
	b.finish();
	std::vector<int32_t> code = b.code();
	EXPECT_EQ(code[0], OPC_ASSIGN_FALSE);
	EXPECT_EQ(code[2], OPC_ASSIGN);
	EXPECT_EQ(code[5], OPC_RETURN);
}

TEST_F(KXScriptByteCodegenTest, ForwardJumpPatchedAtTheEnd) {
	FunctionBuilder b;
	Address c = b.local("c");
	b.gen.write_if(c);
	b.gen.write_endif();
	b.finish();
	EXPECT_EQ(b.code(), (std::vector<int32_t>{ OPC_JUMP_IF_NOT, 3, 3, OPC_END }));
}

TEST_F(KXScriptByteCodegenTest, LineTableRecordedWithoutTracking) {
	FunctionBuilder b;
	b.gen.write_newline(10);
	b.gen.write_assign_null(Address());
	b.gen.write_newline(12);
	b.gen.write_assign_null(Address());
	KXScriptFunction *f = b.finish();
	EXPECT_EQ(b.code(), (std::vector<int32_t>{ OPC_ASSIGN_NULL, 2, OPC_ASSIGN_NULL, 2, OPC_END }));
	EXPECT_EQ(f->get_line_for_position(0), 10);
	EXPECT_EQ(f->get_line_for_position(3), 12);
}

TEST_F(KXScriptByteCodegenTest, RefusesFunctionsBeyondTheAddressRange) {
	FunctionBuilder b;
	b.gen.write_assign(Address(Address::MEMBER, 1 << 24), Address());
	EXPECT_EQ(b.finish(), nullptr);
	EXPECT_EQ(text(b.gen.get_error()), "Function \"f\" needs 16777217 members, more than the 16777216 an address can reach.");
}

TEST_F(KXScriptByteCodegenTest, DestroyingTheGeneratorBeforeFinishDestroysTheRecord) {
	// Under the address sanitizer a leak of the half-built record would fail.
	KXScriptByteCodeGenerator *gen = new KXScriptByteCodeGenerator;
	gen->begin_function(nullptr, "g", false, Variant(), KXScriptDataType());
	gen->declare_parameter("p", false, builtin(Variant::INT));
	delete gen;
}

// Instruction families run through the interpreter: operators and their
// cache, type tests, access, assignments and casts, construction, calls,
// returns, conditions and loops.

#include "kxscript_vm_test_util.h"

#include "core/math/color.h"
#include "core/math/vector2i.h"
#include "core/math/vector3i.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/os/thread.h"
#include "modules/kxscript/kxscript_opcodes.h"
#include "modules/kxscript/kxscript_vm_runtime.h"

#include <algorithm>
#include <thread>

using namespace kxvm_test;

class KXScriptVMTest : public kxvm_test::VMTest {};

namespace {

// f(a, b) -> a <op> b, with the operand types given.
KXScriptFunction *binary_function(FunctionBuilder &b, Variant::Operator p_op, const KXScriptDataType &p_type, const KXScriptDataType &p_result = KXScriptDataType()) {
	Address a = b.param("a", p_type);
	Address c = b.param("b", p_type);
	Address t = b.temp(p_result);
	b.gen.write_binary_operator(t, p_op, a, c);
	b.gen.write_return(t, false);
	b.gen.pop_temporary();
	return b.finish();
}

} // namespace

TEST_F(KXScriptVMTest, ValidatedAndGenericOperators) {
	FunctionBuilder typed;
	KXScriptFunction *add_int = binary_function(typed, Variant::OP_ADD, builtin(Variant::INT), builtin(Variant::INT));
	EXPECT_EQ(typed.code()[0], OPC_OPERATOR_VALIDATED);
	EXPECT_EQ(run(add_int, { 2, 3 }), Variant(5));

	FunctionBuilder untyped;
	KXScriptFunction *add = binary_function(untyped, Variant::OP_ADD, KXScriptDataType());
	EXPECT_EQ(run(add, { 2, 3 }), Variant(5));
	// The first run on two ints caches their signature.
	EXPECT_EQ(add->code_ptr[5], (2 << 8) | 2);
	EXPECT_EQ(add->code_ptr[5], 514);
	Variant mixed = run(add, { 2, 0.5 });
	EXPECT_EQ(mixed.get_type(), Variant::FLOAT);
	EXPECT_EQ(mixed, Variant(2.5));
	EXPECT_EQ(add->code_ptr[5], 514);

	FunctionBuilder equal;
	KXScriptFunction *eq = binary_function(equal, Variant::OP_EQUAL, KXScriptDataType());
	EXPECT_EQ(run(eq, { Variant(), Variant() }), Variant(true));
	EXPECT_EQ(eq->code_ptr[5], 0);
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXScriptVMTest, IntegerDivisionNeverCachesAndReportsZero) {
	FunctionBuilder b;
	KXScriptFunction *divide = binary_function(b, Variant::OP_DIVIDE, KXScriptDataType());
	EXPECT_EQ(run(divide, { 7, 2 }), Variant(3));
	EXPECT_EQ(divide->code_ptr[5], 0);
	run(divide, { 7, 0 });
	EXPECT_EQ(script_error(take_err()).rfind("SCRIPT ERROR: Operator '/' failed: ", 0), 0u);
	FunctionBuilder invalid;
	KXScriptFunction *add = binary_function(invalid, Variant::OP_ADD, KXScriptDataType());
	run(add, { 1, String("x") });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Invalid operands 'int' and 'String' for operator '+'.");
}

TEST_F(KXScriptVMTest, OperatorCacheSharedByThreads) {
	FunctionBuilder b;
	KXScriptFunction *add = binary_function(b, Variant::OP_ADD, KXScriptDataType());
	std::thread first([&]() {
		for (int i = 0; i < 200; i++) {
			EXPECT_EQ(run(add, { i, 1 }), Variant(i + 1));
		}
	});
	std::thread second([&]() {
		for (int i = 0; i < 200; i++) {
			EXPECT_EQ(run(add, { i, 2 }), Variant(i + 2));
		}
	});
	first.join();
	second.join();
	EXPECT_EQ(add->code_ptr[5], 514);
}

TEST_F(KXScriptVMTest, TypeTests) {
	struct Case {
		Variant value;
		KXScriptDataType type;
		bool expected;
	};
	Array typed_ints;
	typed_ints.set_typed(Variant::INT, StringName(), Variant());
	Dictionary string_keys;
	string_keys.set_typed(Variant::STRING, StringName(), Variant(), Variant::NIL, StringName(), Variant());
	KXScriptDataType dictionary_of_strings = builtin(Variant::DICTIONARY);
	dictionary_of_strings.container_element_types.push_back(builtin(Variant::STRING));
	Object *object = memnew(Object);
	const Case cases[] = {
		{ Array(), builtin(Variant::ARRAY), true },
		{ 1, builtin(Variant::FLOAT), false },
		{ typed_ints, typed_array(Variant::INT), true },
		{ Array(), typed_array(Variant::INT), false },
		{ string_keys, dictionary_of_strings, true },
		{ Variant((Object *)nullptr), KXScriptDataType::make_native("Object"), false },
		{ Variant(object), KXScriptDataType::make_native("Object"), true },
		{ Variant(object), KXScriptDataType::make_native("RefCounted"), false },
	};
	for (const Case &c : cases) {
		FunctionBuilder b;
		Address value = b.param("value");
		Address t = b.temp(builtin(Variant::BOOL));
		b.gen.write_type_test(t, value, c.type);
		b.gen.write_return(t, false);
		b.gen.pop_temporary();
		EXPECT_EQ(run(b.finish(), { c.value }), Variant(c.expected)) << text(c.value.stringify());
	}
	// A freed object ends the function with an error.
	Variant freed(object);
	memdelete(object);
	FunctionBuilder b;
	Address value = b.param("value");
	Address t = b.temp(builtin(Variant::BOOL));
	b.gen.write_type_test(t, value, KXScriptDataType::make_native("Object"));
	b.gen.write_return(t, false);
	b.gen.pop_temporary();
	run(b.finish(), { freed });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Left operand of 'is' is a previously freed instance.");
}

TEST_F(KXScriptVMTest, KeyedIndexedAndNamedAccess) {
	FunctionBuilder b;
	Address array = b.param("array", builtin(Variant::PACKED_INT32_ARRAY));
	Address index = b.param("index", builtin(Variant::INT));
	Address t = b.temp(builtin(Variant::INT));
	b.gen.write_get_keyed(t, index, array);
	b.gen.write_return(t, false);
	b.gen.pop_temporary();
	KXScriptFunction *get = b.finish();
	EXPECT_EQ(b.code()[0], OPC_GET_INDEXED_VALIDATED);
	PackedInt32Array values;
	values.push_back(4);
	values.push_back(9);
	EXPECT_EQ(run(get, { values, -1 }), Variant(9));
	run(get, { values, 2 });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Index 2 is out of bounds of the PackedInt32Array being read.");

	FunctionBuilder g;
	Address base = g.param("base");
	Address key = g.param("key");
	g.gen.write_get_keyed(base, key, base);
	g.gen.write_return(base, false);
	KXScriptFunction *self_read = g.finish();
	EXPECT_EQ(g.code()[0], OPC_GET_KEYED);
	EXPECT_EQ(run(self_read, { Array({ 5, 6 }), 0 }), Variant(5));
	Dictionary dictionary;
	run(self_read, { dictionary, String("missing") });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Cannot read the element at key 'missing' of a value of type 'Dictionary'.");

	FunctionBuilder n;
	Address vector = n.param("v", builtin(Variant::VECTOR2));
	Address x = n.temp(builtin(Variant::FLOAT));
	n.gen.write_get_named(x, "x", vector);
	n.gen.write_return(x, false);
	n.gen.pop_temporary();
	KXScriptFunction *get_x = n.finish();
	EXPECT_EQ(n.code()[0], OPC_GET_NAMED_VALIDATED);
	EXPECT_EQ(run(get_x, { Vector2(1.5, 2) }), Variant(1.5));

	FunctionBuilder u;
	Address any = u.param("v");
	Address y = u.temp();
	u.gen.write_get_named(y, "nope", any);
	u.gen.write_return(y, false);
	u.gen.pop_temporary();
	run(u.finish(), { Vector2() });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Cannot read member 'nope' of a value of type 'Vector2'.");
}

TEST_F(KXScriptVMTest, AssignmentsAndCasts) {
	// float into an int target converts.
	FunctionBuilder b("f", builtin(Variant::INT));
	Address source = b.param("source", builtin(Variant::FLOAT));
	Address target = b.local("target", builtin(Variant::INT));
	b.gen.write_assign(target, source);
	b.gen.write_return(target, false);
	KXScriptFunction *f = b.finish();
	EXPECT_EQ(b.code()[0], OPC_ASSIGN_TYPED_BUILTIN);
	EXPECT_EQ(run(f, { 2.75 }), Variant(2));

	// A refused conversion is an error, not a silent keep of the old value.
	FunctionBuilder c("g", builtin(Variant::VECTOR2));
	Address any = c.param("any");
	Address vector = c.local("vector", builtin(Variant::VECTOR2));
	c.gen.write_assign_with_conversion(vector, any);
	c.gen.write_return(vector, false);
	KXScriptFunction *g = c.finish();
	EXPECT_EQ(run(g, { Vector2(1, 2) }), Variant(Vector2(1, 2)));
	EXPECT_EQ(run(g, { String("x") }), Variant(Vector2()));
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Cannot convert a value of type 'String' to 'Vector2'.");

	// Typed arrays are checked and shared, never converted.
	FunctionBuilder a;
	Address value = a.param("value");
	Address ints = a.local("ints", typed_array(Variant::INT));
	a.gen.write_assign(ints, value);
	a.gen.write_return(ints, false);
	KXScriptFunction *h = a.finish();
	Array typed;
	typed.set_typed(Variant::INT, StringName(), Variant());
	EXPECT_TRUE(Array(run(h, { typed })).is_same_instance(typed));
	run(h, { Array() });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Cannot assign a value of type 'Array' to a variable of a typed Array type.");

	// Casts to a native class: null stays null, an int passes unchanged.
	FunctionBuilder k;
	Address from = k.param("from");
	Address to = k.local("to");
	k.gen.write_cast(to, from, KXScriptDataType::make_native("Object"));
	k.gen.write_return(to, false);
	KXScriptFunction *cast = k.finish();
	EXPECT_EQ(run(cast, { 5 }), Variant(5));
	EXPECT_EQ(run(cast, { Variant((Object *)nullptr) }).get_type(), Variant::OBJECT);
}

namespace {

// A stand-in for the language's wrapper object of the class RefCounted.
Object *refcounted_wrapper = nullptr;

} // namespace

TEST_F(KXScriptVMTest, TypedNativeAssignmentChecksTheValue) {
	KXScriptRuntime &runtime = KXScriptRuntime::get();
	refcounted_wrapper = memnew(Object);
	runtime.native_class_global = [](const StringName &p_class) -> Variant { return Variant(refcounted_wrapper); };
	runtime.native_class_wrapper_name = [](Object *p_object) -> StringName { return p_object == refcounted_wrapper ? StringName("RefCounted") : StringName(); };
	FunctionBuilder b;
	Address value = b.param("value");
	Address target = b.local("target", KXScriptDataType::make_native("RefCounted"));
	b.gen.write_assign_with_conversion(target, value);
	b.gen.write_return(target, false);
	KXScriptFunction *f = b.finish();
	EXPECT_EQ(b.code()[0], OPC_ASSIGN_TYPED_NATIVE);
	Ref<RefCounted> counted;
	counted.instantiate();
	EXPECT_EQ(run(f, { Variant() }), Variant());
	EXPECT_EQ(run(f, { Variant(counted.ptr()) }), Variant(counted.ptr()));
	EXPECT_EQ(take_err(), "");
	Object *object = memnew(Object);
	run(f, { Variant(object) });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Cannot assign a value of type 'Object' to a variable of a class type it does not belong to.");
	run(f, { String("x") });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Cannot assign a value of type 'String' to a variable of a class type it does not belong to.");
	memdelete(object);
	runtime.native_class_global = nullptr;
	runtime.native_class_wrapper_name = nullptr;
	memdelete(refcounted_wrapper);
	refcounted_wrapper = nullptr;
}

TEST_F(KXScriptVMTest, Construction) {
	FunctionBuilder b;
	Address x = b.param("x", builtin(Variant::FLOAT));
	Address y = b.param("y");
	Address validated = b.local("validated");
	Address generic = b.local("generic");
	Address dictionary = b.local("dictionary");
	Address typed = b.local("typed");
	Address result = b.local("result");
	b.gen.write_construct(validated, Variant::VECTOR2, { x, x });
	b.gen.write_construct(generic, Variant::VECTOR2, { y, y });
	b.gen.write_construct_dictionary(dictionary, { b.constant(1), b.constant(2), b.constant(1), b.constant(3) });
	b.gen.write_construct_typed_array(typed, builtin(Variant::INT), { x, b.constant(String("no")) });
	b.gen.write_construct_array(result, { validated, generic, dictionary, typed });
	b.gen.write_return(result, false);
	KXScriptFunction *f = b.finish();
	EXPECT_EQ(b.code()[0], OPC_CONSTRUCT_VALIDATED);
	EXPECT_EQ(b.code()[7], OPC_CONSTRUCT);
	Array values = run(f, { 1.0, 2.0 });
	// The refused element keeps the element type's default; the container
	// reports it.
	EXPECT_NE(take_err(), "");
	EXPECT_EQ(values[0], Variant(Vector2(1, 1)));
	EXPECT_EQ(values[1], Variant(Vector2(2, 2)));
	Dictionary d = values[2];
	EXPECT_EQ(d.size(), 1);
	EXPECT_EQ(d[1], Variant(3));
	Array t = values[3];
	EXPECT_EQ(t.get_typed_builtin(), uint32_t(Variant::INT));
	EXPECT_EQ(t, Array({ 1, 0 }));

	run(f, { 1.0, String("x") });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: No constructor of 'Vector2' takes arguments of types (String, String).");
}

TEST_F(KXScriptVMTest, CallsAndBuiltinFunctions) {
	FunctionBuilder b;
	Address text_value = b.param("text", builtin(Variant::STRING));
	Address number = b.param("number", builtin(Variant::FLOAT));
	Address any = b.param("any");
	// Validated results go to temporaries that already hold their type.
	Address r0 = b.temp(builtin(Variant::STRING));
	Address r1 = b.temp(builtin(Variant::FLOAT));
	Address r2 = b.local("r2");
	Address r3 = b.local("r3");
	Address result = b.local("result");
	b.gen.write_call_builtin_type(r0, text_value, Variant::STRING, "to_upper", {});
	b.gen.write_call_utility(r1, "absf", { number });
	b.gen.write_call_utility(r2, "absf", { any });
	b.gen.write_call_kxscript_utility(r3, "len", { text_value });
	b.gen.write_construct_array(result, { r0, r1, r2, r3 });
	b.gen.write_return(result, false);
	b.gen.pop_temporary();
	b.gen.pop_temporary();
	KXScriptFunction *f = b.finish();
	std::vector<int32_t> code = b.code();
	EXPECT_EQ(code[0], OPC_CALL_BUILTIN_TYPE_VALIDATED);
	EXPECT_EQ(code[6], OPC_CALL_UTILITY_VALIDATED);
	EXPECT_EQ(code[12], OPC_CALL_UTILITY);
	EXPECT_EQ(code[18], OPC_CALL_KXSCRIPT_UTILITY);
	EXPECT_EQ(run(f, { String("ab"), -2.5, -1.5 }), Variant(Array({ "AB", 2.5, 1.5, 2 })));
	EXPECT_EQ(take_err(), "");

	FunctionBuilder m;
	Address base = m.param("base");
	Address t = m.temp();
	m.gen.write_call(t, base, "nonexistent", {});
	m.gen.write_return(t, false);
	m.gen.pop_temporary();
	run(m.finish(), { String("x") });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Invalid call on a value of type 'String': 'nonexistent': Method not found.");
}

TEST_F(KXScriptVMTest, LenOfAnIntegerIsAScriptError) {
	FunctionBuilder b;
	Address any = b.param("any");
	Address t = b.temp();
	b.gen.write_call_kxscript_utility(t, "len", { any });
	b.gen.write_return(t, false);
	b.gen.pop_temporary();
	KXScriptFunction *f = b.finish();
	EXPECT_EQ(run(f, { String("hello") }), Variant(5));
	EXPECT_EQ(run(f, { 5 }).get_type(), Variant::NIL);
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Invalid argument for built-in function \"len()\": Value of type 'int' can't provide a length.");
}

TEST_F(KXScriptVMTest, TypedReturns) {
	struct Case {
		KXScriptDataType type;
		Variant value;
		Variant expected;
		const char *error;
	};
	Array floats;
	floats.set_typed(Variant::FLOAT, StringName(), Variant());
	const Case cases[] = {
		{ builtin(Variant::FLOAT), 3, 3.0, "" },
		{ builtin(Variant::INT), Variant(), 0, "SCRIPT ERROR: Cannot return a value of type 'Nil' from a function declared to return 'int'." },
		{ builtin(Variant::FLOAT), String("x"), 0.0, "SCRIPT ERROR: Cannot return a value of type 'String' from a function declared to return 'float'." },
		{ typed_array(Variant::INT), floats, Variant(), "SCRIPT ERROR: Cannot return a value of type 'Array' from a function declared to return a typed Array." },
		{ KXScriptDataType::make_native("Object"), Variant(), Variant(), "" },
	};
	for (const Case &c : cases) {
		FunctionBuilder b("f", c.type);
		Address value = b.param("value");
		b.gen.write_return(value, true);
		Variant result = run(b.finish(), { c.value });
		if (c.expected.get_type() == Variant::NIL) {
			EXPECT_TRUE(result.get_type() == Variant::NIL || result.get_type() == Variant::ARRAY);
		} else {
			EXPECT_EQ(result, c.expected);
			EXPECT_EQ(result.get_type(), c.expected.get_type());
		}
		std::string report = take_err();
		EXPECT_EQ(report.empty() ? std::string() : script_error(report), c.error);
	}
}

TEST_F(KXScriptVMTest, LogicAndConditionalsGiveBools) {
	struct Case {
		Variant x;
		Variant y;
		bool and_result;
		bool or_result;
	};
	const Case cases[] = {
		{ 0, 1, false, true },
		{ 1, String(), false, true },
		{ Array({ 1 }), 2.5, true, true },
		{ String("s"), 0, false, true },
		{ Variant(), Variant(), false, false },
	};
	for (int op = 0; op < 2; op++) {
		FunctionBuilder b;
		Address x = b.param("x");
		Address y = b.param("y");
		Address t = b.temp(builtin(Variant::BOOL));
		if (op == 0) {
			b.gen.write_and_left_operand(x);
			b.gen.write_and_right_operand(y);
			b.gen.write_and_end(t);
		} else {
			b.gen.write_or_left_operand(x);
			b.gen.write_or_right_operand(y);
			b.gen.write_or_end(t);
		}
		b.gen.write_return(t, false);
		b.gen.pop_temporary();
		KXScriptFunction *f = b.finish();
		for (int32_t word : b.code()) {
			EXPECT_NE(word, 0);
		}
		for (const Case &c : cases) {
			Variant result = run(f, { c.x, c.y });
			EXPECT_EQ(result.get_type(), Variant::BOOL);
			EXPECT_EQ(result, Variant(op == 0 ? c.and_result : c.or_result));
		}
	}

	FunctionBuilder t;
	Address condition = t.param("condition");
	Address result = t.temp();
	t.gen.begin_ternary(result);
	t.gen.write_ternary_condition(condition);
	t.gen.write_ternary_true_expression(t.constant(1));
	t.gen.write_ternary_false_expression(t.constant(2));
	t.gen.end_ternary();
	t.gen.write_return(result, false);
	t.gen.pop_temporary();
	KXScriptFunction *ternary = t.finish();
	EXPECT_EQ(run(ternary, { Array() }), Variant(2));
	EXPECT_EQ(run(ternary, { true }), Variant(1));
}

TEST_F(KXScriptVMTest, JumpIfSharedLooksAtTheTypeOnly) {
	FunctionBuilder b;
	Address value = b.param("value");
	Address result = b.local("result");
	b.gen.write_assign_false(result);
	b.gen.write_jump_if_shared(value);
	b.gen.write_assign_true(result);
	b.gen.end_jump_if_shared();
	b.gen.write_return(result, false);
	KXScriptFunction *f = b.finish();
	Object *object = memnew(Object);
	Variant freed(object);
	memdelete(object);
	const Variant falls_through[] = { Vector2(), String("x"), Callable(), Variant() };
	const Variant jumps[] = { freed, Array(), Dictionary(), PackedByteArray() };
	for (const Variant &v : falls_through) {
		EXPECT_EQ(run(f, { v }), Variant(true)) << text(v.stringify());
	}
	for (const Variant &v : jumps) {
		EXPECT_EQ(run(f, { v }), Variant(false)) << text(v.stringify());
	}
}

namespace {

// for x in <iterated>: result.append(x); return result
KXScriptFunction *loop_function(FunctionBuilder &b, const KXScriptDataType &p_iterated, const KXScriptDataType &p_iterator) {
	Address iterated = b.param("iterated", p_iterated);
	Address result = b.local("result");
	b.gen.write_construct_array(result, {});
	b.gen.begin_for(p_iterator, p_iterated, false);
	b.gen.write_for_list_assignment(iterated);
	Address x = b.local("x", p_iterator);
	b.gen.write_for(x, false, false);
	b.gen.write_call(Address(), result, "append", { x });
	b.gen.write_endfor(false);
	b.gen.write_return(result, false);
	return b.finish();
}

// for x in range(from, to, step); with p_bounds, the end and the step are
// those constants instead of parameters.
KXScriptFunction *range_function(FunctionBuilder &b, const int64_t *p_bounds = nullptr) {
	KXScriptDataType int_type = builtin(Variant::INT);
	Address from = b.param("from", int_type);
	Address to = p_bounds ? b.constant(p_bounds[0]) : b.param("to", int_type);
	Address step = p_bounds ? b.constant(p_bounds[1]) : b.param("step", int_type);
	Address result = b.local("result");
	Address count = b.local("count", int_type);
	b.gen.write_construct_array(result, {});
	b.gen.write_assign(count, b.constant(0));
	b.gen.begin_for(int_type, int_type, true);
	b.gen.write_for_range_assignment(from, to, step);
	Address x = b.local("x", int_type);
	b.gen.write_for(x, false, true);
	// Only the first few values are kept; the count shows the length.
	Address small = b.temp(builtin(Variant::BOOL));
	b.gen.write_binary_operator(small, Variant::OP_LESS, count, b.constant(4));
	b.gen.write_if(small);
	b.gen.write_call(Address(), result, "append", { x });
	b.gen.write_endif();
	b.gen.pop_temporary();
	b.gen.write_binary_operator(count, Variant::OP_ADD, count, b.constant(1));
	b.gen.write_endfor(true);
	b.gen.write_call(Address(), result, "append", { count });
	b.gen.write_return(result, false);
	return b.finish();
}

} // namespace

TEST_F(KXScriptVMTest, LoopsOverEveryKind) {
	PackedByteArray bytes;
	bytes.push_back(255);
	bytes.push_back(1);
	Dictionary dictionary;
	dictionary["b"] = 1;
	dictionary["a"] = 2;
	PackedStringArray strings;
	strings.push_back("s");
	struct Case {
		KXScriptDataType type;
		KXScriptDataType iterator;
		Variant iterated;
		Array expected;
	};
	const Case cases[] = {
		{ builtin(Variant::INT), builtin(Variant::INT), 3, Array({ 0, 1, 2 }) },
		{ builtin(Variant::INT), builtin(Variant::INT), -2, Array() },
		{ builtin(Variant::FLOAT), builtin(Variant::FLOAT), 2.5, Array({ 0.0, 1.0, 2.0 }) },
		{ builtin(Variant::VECTOR2I), builtin(Variant::INT), Vector2i(2, 5), Array({ 2, 3, 4 }) },
		{ builtin(Variant::VECTOR2), builtin(Variant::FLOAT), Vector2(0.5, 2.0), Array({ 0.5, 1.5 }) },
		{ builtin(Variant::VECTOR3I), builtin(Variant::INT), Vector3i(10, 0, -3), Array({ 10, 7, 4, 1 }) },
		{ builtin(Variant::STRING), builtin(Variant::STRING), String("abc"), Array({ "a", "b", "c" }) },
		{ builtin(Variant::STRING), builtin(Variant::STRING), String(), Array() },
		{ builtin(Variant::DICTIONARY), KXScriptDataType(), dictionary, Array({ "b", "a" }) },
		{ builtin(Variant::ARRAY), KXScriptDataType(), Array({ 1, "x" }), Array({ 1, "x" }) },
		{ builtin(Variant::PACKED_BYTE_ARRAY), builtin(Variant::INT), bytes, Array({ 255, 1 }) },
		{ builtin(Variant::PACKED_STRING_ARRAY), builtin(Variant::STRING), strings, Array({ "s" }) },
		{ KXScriptDataType(), KXScriptDataType(), Array({ 7 }), Array({ 7 }) },
		{ KXScriptDataType(), KXScriptDataType(), 2, Array({ 0, 1 }) },
	};
	for (const Case &c : cases) {
		FunctionBuilder b;
		KXScriptFunction *f = loop_function(b, c.type, c.iterator);
		Array result = run(f, { c.iterated });
		EXPECT_EQ(result, c.expected) << text(c.iterated.stringify()) << " -> " << text(Variant(result).stringify());
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXScriptVMTest, RangeLoops) {
	FunctionBuilder b;
	KXScriptFunction *f = range_function(b);
	struct Case {
		int64_t from, to, step;
		Array expected;
	};
	const int64_t max = INT64_MAX;
	const int64_t min = INT64_MIN;
	const Case cases[] = {
		{ 5, 0, -2, Array({ 5, 3, 1, 3 }) },
		{ 0, 5, -1, Array({ 0 }) },
		{ 0, 5, 0, Array({ 0 }) },
		{ 2, 2, 1, Array({ 0 }) },
		// Near the ends of the 64-bit range the loop stops instead of wrapping.
		{ max - 3, max, 2, Array({ max - 3, max - 1, 2 }) },
		{ min + 3, min, -2, Array({ min + 3, min + 1, 2 }) },
		{ max - 1, max, max, Array({ max - 1, 1 }) },
		{ 0, min, min, Array({ 0, 1 }) },
		{ max, min, min, Array({ max, -1, 2 }) },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(Array(run(f, { c.from, c.to, c.step })), c.expected) << c.from << " " << c.to << " " << c.step;
	}
}

TEST_F(KXScriptVMTest, RangeLoopsWithConstantBounds) {
	struct Case {
		int64_t from;
		int64_t bounds[2];
		Array expected;
	};
	const Case cases[] = {
		{ 0, { 7, 3 }, Array({ 0, 3, 6, 3 }) },
		{ 5, { -1, -2 }, Array({ 5, 3, 1, 3 }) },
		{ 9, { 7, 1 }, Array({ 0 }) },
		{ INT64_MAX - 3, { INT64_MAX, 2 }, Array({ INT64_MAX - 3, INT64_MAX - 1, 2 }) },
	};
	for (const Case &c : cases) {
		FunctionBuilder b;
		KXScriptFunction *f = range_function(b, c.bounds);
		// The second run goes through the handler kept for each position.
		for (int run_index = 0; run_index < 2; run_index++) {
			EXPECT_EQ(Array(run(f, { c.from })), c.expected) << c.from << " " << c.bounds[0] << " " << c.bounds[1];
		}
	}
}

TEST_F(KXScriptVMTest, ArrayLoopRereadsTheSize) {
	FunctionBuilder b;
	KXScriptDataType array_type = builtin(Variant::ARRAY);
	Address iterated = b.param("iterated", array_type);
	b.gen.begin_for(KXScriptDataType(), array_type, false);
	b.gen.write_for_list_assignment(iterated);
	Address x = b.local("x");
	b.gen.write_for(x, false, false);
	Address small = b.temp(builtin(Variant::BOOL));
	b.gen.write_binary_operator(small, Variant::OP_LESS, x, b.constant(3));
	b.gen.write_if(small);
	Address next = b.temp();
	b.gen.write_binary_operator(next, Variant::OP_ADD, x, b.constant(1));
	b.gen.write_call(Address(), iterated, "append", { next });
	b.gen.pop_temporary();
	b.gen.write_endif();
	b.gen.pop_temporary();
	b.gen.write_endfor(false);
	b.gen.write_return(iterated, false);
	Array array = { 0 };
	EXPECT_EQ(Array(run(b.finish(), { array })), Array({ 0, 1, 2, 3 }));
}

TEST_F(KXScriptVMTest, WhileBreakAndContinue) {
	// i = 0; n = 0; while true: i += 1; if i == 3: continue; if i > 5: break; n += i
	FunctionBuilder b;
	KXScriptDataType int_type = builtin(Variant::INT);
	Address i = b.local("i", int_type);
	Address n = b.local("n", int_type);
	b.gen.write_assign(i, b.constant(0));
	b.gen.write_assign(n, b.constant(0));
	b.gen.begin_while_condition();
	b.gen.write_while(b.constant(true));
	b.gen.write_binary_operator(i, Variant::OP_ADD, i, b.constant(1));
	Address test = b.temp(builtin(Variant::BOOL));
	b.gen.write_binary_operator(test, Variant::OP_EQUAL, i, b.constant(3));
	b.gen.write_if(test);
	b.gen.write_continue();
	b.gen.write_endif();
	b.gen.write_binary_operator(test, Variant::OP_GREATER, i, b.constant(5));
	b.gen.write_if(test);
	b.gen.write_break();
	b.gen.write_endif();
	b.gen.pop_temporary();
	b.gen.write_binary_operator(n, Variant::OP_ADD, n, i);
	b.gen.write_endwhile();
	b.gen.write_return(n, false);
	EXPECT_EQ(run(b.finish(), {}), Variant(1 + 2 + 4 + 5));
}

TEST_F(KXScriptVMTest, ObjectIterationOverNullIsAnError) {
	FunctionBuilder b;
	KXScriptFunction *f = loop_function(b, KXScriptDataType::make_native("Object"), KXScriptDataType());
	std::vector<int32_t> code = b.code();
	EXPECT_NE(std::find(code.begin(), code.end(), int32_t(OPC_ITERATE_BEGIN_OBJECT)), code.end());
	// An object without the iteration methods runs zero times.
	Object *object = memnew(Object);
	EXPECT_EQ(Array(run(f, { Variant(object) })), Array());
	EXPECT_EQ(take_err(), "");
	memdelete(object);
	run(f, { Variant((Object *)nullptr) });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Cannot iterate over a null instance.");
}

TEST_F(KXScriptVMTest, ValidatedMethodBindRefusesANullBase) {
	MethodBind *get_class = ClassDB::get_method("Object", "get_class");
	ASSERT_NE(get_class, nullptr);
	FunctionBuilder b;
	Address base = b.param("base", KXScriptDataType::make_native("Object"));
	Address t = b.temp();
	b.gen.write_call_method_bind_validated(t, base, get_class, {});
	b.gen.write_return(t, false);
	b.gen.pop_temporary();
	KXScriptFunction *f = b.finish();
	Object *object = memnew(Object);
	EXPECT_EQ(run(f, { Variant(object) }), Variant("Object"));
	Variant freed(object);
	memdelete(object);
	run(f, { Variant((Object *)nullptr) });
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Cannot call method 'get_class' on a null instance.");
	// A freed argument never reaches the parameter.
	Callable::CallError error;
	run(f, { freed }, &error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
}

TEST_F(KXScriptVMTest, GlobalsWithoutTheLanguageAreErrors) {
	FunctionBuilder b;
	Address t = b.temp();
	b.gen.write_store_named_global(t, "Missing");
	b.gen.write_return(t, false);
	b.gen.pop_temporary();
	EXPECT_EQ(run(b.finish(), {}), Variant());
	EXPECT_EQ(script_error(take_err()), "SCRIPT ERROR: Global \"Missing\" does not exist.");
}

TEST_F(KXScriptVMTest, TypeAdjustGivesDefaultsAndFreshPackedArrays) {
	FunctionBuilder b;
	Address shared = b.param("shared");
	Address t = b.local("t");
	Address result = b.local("result");
	b.gen.write_assign(t, shared);
	b.gen.write_type_adjust(t, Variant::PACKED_INT32_ARRAY);
	Address color = b.local("color");
	b.gen.write_type_adjust(color, Variant::COLOR);
	b.gen.write_construct_array(result, { t, color });
	b.gen.write_return(result, false);
	PackedInt32Array values;
	values.push_back(1);
	Array adjusted = run(b.finish(), { values });
	EXPECT_EQ(PackedInt32Array(adjusted[0]).size(), 0);
	EXPECT_EQ(values.size(), 1);
	EXPECT_EQ(adjusted[1], Variant(Color(0, 0, 0, 1)));
}

TEST_F(KXScriptVMTest, TypedLoopSurvivesAReassignedVariable) {
	// for x in n: result.append(x); x = "s" -- the next pass writes an int again.
	FunctionBuilder b;
	KXScriptDataType int_type = builtin(Variant::INT);
	Address n = b.param("n", int_type);
	Address result = b.local("result");
	b.gen.write_construct_array(result, {});
	b.gen.begin_for(int_type, int_type, false);
	b.gen.write_for_list_assignment(n);
	Address x = b.local("x");
	b.gen.write_for(x, false, false);
	b.gen.write_call(Address(), result, "append", { x });
	b.gen.write_assign(x, b.constant(String("s")));
	b.gen.write_endfor(false);
	b.gen.write_return(result, false);
	EXPECT_EQ(Array(run(b.finish(), { 3 })), Array({ 0, 1, 2 }));
}

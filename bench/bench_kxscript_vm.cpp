// The interpreter against embedded Lua 5.4 and plain C++: a validated int
// add loop, a call of an empty function, and typed iteration over a packed
// array of floats. Functions are built through the byte-code generator.
//   build/release/bench/bench_kxscript_vm

#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "modules/kxscript/kxscript_byte_codegen.h"
#include "modules/kxscript/kxscript_function.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace {

using Address = KXScriptCodeGenerator::Address;

constexpr int64_t LOOP_COUNT = 1000000;
constexpr int64_t PACKED_COUNT = 10000000;

struct Setup {
	Setup() {
		StringName::setup();
		register_variant_type_system();
	}
	// Released in the reverse order at exit, after what was made later.
	~Setup() {
		unregister_variant_type_system();
		StringName::cleanup();
	}
};

void ensure_setup() {
	static Setup setup;
}

KXScriptDataType int_type() {
	return KXScriptDataType::make_builtin(Variant::INT);
}

// func f(n: int) -> int: var s := 0; for i in range(n): s += i; return s
KXScriptFunction *build_add_loop() {
	KXScriptByteCodeGenerator gen;
	gen.begin_function(nullptr, "add_loop", false, Variant(), int_type());
	Address n(Address::FUNCTION_PARAMETER, gen.declare_parameter("n", false, int_type()), int_type());
	Address s(Address::LOCAL_VARIABLE, gen.declare_local("s", int_type()), int_type());
	Address zero(Address::CONSTANT, gen.intern_constant(int64_t(0)), int_type());
	Address one(Address::CONSTANT, gen.intern_constant(int64_t(1)), int_type());
	gen.write_assign(s, zero);
	gen.begin_for(int_type(), int_type(), true);
	gen.write_for_range_assignment(zero, n, one);
	Address i(Address::LOCAL_VARIABLE, gen.declare_local("i", int_type()), int_type());
	gen.write_for(i, false, true);
	gen.write_binary_operator(s, Variant::OP_ADD, s, i);
	gen.write_endfor(true);
	gen.write_return(s, false);
	return gen.finish_function();
}

KXScriptFunction *build_empty() {
	KXScriptByteCodeGenerator gen;
	gen.begin_function(nullptr, "empty", false, Variant(), KXScriptDataType());
	return gen.finish_function();
}

// func f(values: PackedFloat64Array) -> float: var s := 0.0; for v in values: s += v; return s
KXScriptFunction *build_packed_sum() {
	KXScriptDataType float_type = KXScriptDataType::make_builtin(Variant::FLOAT);
	KXScriptDataType packed_type = KXScriptDataType::make_builtin(Variant::PACKED_FLOAT64_ARRAY);
	KXScriptByteCodeGenerator gen;
	gen.begin_function(nullptr, "packed_sum", false, Variant(), float_type);
	Address values(Address::FUNCTION_PARAMETER, gen.declare_parameter("values", false, packed_type), packed_type);
	Address s(Address::LOCAL_VARIABLE, gen.declare_local("s", float_type), float_type);
	gen.write_assign(s, Address(Address::CONSTANT, gen.intern_constant(0.0), float_type));
	gen.begin_for(float_type, packed_type, false);
	gen.write_for_list_assignment(values);
	Address v(Address::LOCAL_VARIABLE, gen.declare_local("v", float_type), float_type);
	gen.write_for(v, false, false);
	gen.write_binary_operator(s, Variant::OP_ADD, s, v);
	gen.write_endfor(false);
	gen.write_return(s, false);
	return gen.finish_function();
}

void BM_KXScriptIntAddLoop(benchmark::State &state) {
	ensure_setup();
	KXScriptFunction *f = build_add_loop();
	Variant n = LOOP_COUNT;
	const Variant *args[1] = { &n };
	Callable::CallError error;
	for (auto _ : state) {
		benchmark::DoNotOptimize(f->execute(nullptr, args, 1, error));
	}
	state.SetItemsProcessed(state.iterations() * LOOP_COUNT);
	memdelete(f);
}
BENCHMARK(BM_KXScriptIntAddLoop);

void BM_LuaIntAddLoop(benchmark::State &state) {
	lua_State *lua = luaL_newstate();
	luaL_dostring(lua, "function add_loop(n) local s = 0 for i = 0, n - 1 do s = s + i end return s end");
	for (auto _ : state) {
		lua_getglobal(lua, "add_loop");
		lua_pushinteger(lua, LOOP_COUNT);
		lua_call(lua, 1, 1);
		benchmark::DoNotOptimize(lua_tointeger(lua, -1));
		lua_pop(lua, 1);
	}
	state.SetItemsProcessed(state.iterations() * LOOP_COUNT);
	lua_close(lua);
}
BENCHMARK(BM_LuaIntAddLoop);

void BM_KXScriptEmptyCall(benchmark::State &state) {
	ensure_setup();
	KXScriptFunction *f = build_empty();
	Callable::CallError error;
	for (auto _ : state) {
		benchmark::DoNotOptimize(f->execute(nullptr, nullptr, 0, error));
	}
	memdelete(f);
}
BENCHMARK(BM_KXScriptEmptyCall);

void BM_LuaEmptyCall(benchmark::State &state) {
	lua_State *lua = luaL_newstate();
	luaL_dostring(lua, "function empty() end");
	lua_getglobal(lua, "empty");
	const int index = lua_gettop(lua);
	for (auto _ : state) {
		lua_pushvalue(lua, index);
		lua_call(lua, 0, 0);
	}
	lua_close(lua);
}
BENCHMARK(BM_LuaEmptyCall);

void BM_KXScriptPackedFloat64Sum(benchmark::State &state) {
	ensure_setup();
	KXScriptFunction *f = build_packed_sum();
	PackedFloat64Array values;
	values.resize(PACKED_COUNT);
	for (int64_t i = 0; i < PACKED_COUNT; i++) {
		values.write[i] = double(i % 100);
	}
	Variant argument = values;
	const Variant *args[1] = { &argument };
	Callable::CallError error;
	for (auto _ : state) {
		benchmark::DoNotOptimize(f->execute(nullptr, args, 1, error));
	}
	state.SetItemsProcessed(state.iterations() * PACKED_COUNT);
	memdelete(f);
}
BENCHMARK(BM_KXScriptPackedFloat64Sum)->Unit(benchmark::kMillisecond);

void BM_CppPackedFloat64Sum(benchmark::State &state) {
	PackedFloat64Array values;
	values.resize(PACKED_COUNT);
	for (int64_t i = 0; i < PACKED_COUNT; i++) {
		values.write[i] = double(i % 100);
	}
	for (auto _ : state) {
		double sum = 0;
		const double *data = values.ptr();
		for (int64_t i = 0; i < values.size(); i++) {
			sum += data[i];
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * PACKED_COUNT);
}
BENCHMARK(BM_CppPackedFloat64Sum)->Unit(benchmark::kMillisecond);

} // namespace

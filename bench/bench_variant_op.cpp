// Operator evaluation benchmarks: 1e7 operations per run through the checked
// evaluator (Variant::evaluate) and through a validated evaluator looked up
// once, as compiled scripts use it; compared with the same accumulation loop
// in Lua 5.4 (through its C API, in this process) and in CPython (the script
// bench_variant_op.py beside this file, run once as a child process).
//
// Every benchmark reports "per_op": the time of one operation.

#include "core/math/vector3.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_op.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench_variant_op {

constexpr int64_t OPS = 10000000;

// The operator tables are filled once for the whole program.
void ensure_operators() {
	static const bool registered = [] {
		register_variant_operators();
		return true;
	}();
	(void)registered;
}

void set_per_op(benchmark::State &p_state) {
	p_state.counters["per_op"] = benchmark::Counter((double)OPS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Runs OPS steps per iteration; a step reads values[i & 1] and writes the
// other one, because a result must differ from its operands.
template <typename F>
void run_ping_pong(benchmark::State &p_state, const Variant &p_start, F p_step) {
	ensure_operators();
	for (auto _ : p_state) {
		Variant values[2] = { p_start, p_start };
		for (int64_t i = 1; i <= OPS; i++) {
			p_step(i, values[i & 1], values[(i + 1) & 1]);
		}
		benchmark::DoNotOptimize(values[(OPS + 1) & 1]);
	}
	set_per_op(p_state);
}

// s = s + i for i in 1..1e7 (ints), or s = s + i as floats.
template <typename T>
void run_add(benchmark::State &p_state, bool p_validated) {
	ensure_operators();
	const Variant::Type type = Variant(T()).get_type();
	const Variant::ValidatedOperatorEvaluator add = Variant::get_validated_operator_evaluator(Variant::OP_ADD, type, type);
	Variant i_value = T();
	T *i_ptr = VariantInternal::get_ptr<T>(&i_value);
	bool valid = false;
	run_ping_pong(p_state, Variant(T()), [&](int64_t p_i, const Variant &p_sum, Variant &r_sum) {
		*i_ptr = (T)p_i;
		if (p_validated) {
			add(&p_sum, &i_value, &r_sum);
		} else {
			Variant::evaluate(Variant::OP_ADD, p_sum, i_value, r_sum, valid);
		}
	});
}
void BM_CheckedIntAdd(benchmark::State &p_state) {
	run_add<int64_t>(p_state, false);
}
BENCHMARK(BM_CheckedIntAdd)->Unit(benchmark::kMillisecond);
void BM_ValidatedIntAdd(benchmark::State &p_state) {
	run_add<int64_t>(p_state, true);
}
BENCHMARK(BM_ValidatedIntAdd)->Unit(benchmark::kMillisecond);
void BM_CheckedFloatAdd(benchmark::State &p_state) {
	run_add<double>(p_state, false);
}
BENCHMARK(BM_CheckedFloatAdd)->Unit(benchmark::kMillisecond);
void BM_ValidatedFloatAdd(benchmark::State &p_state) {
	run_add<double>(p_state, true);
}
BENCHMARK(BM_ValidatedFloatAdd)->Unit(benchmark::kMillisecond);

// v = v * f, a Vector3 scaled by a float.
void run_scale(benchmark::State &p_state, bool p_validated) {
	ensure_operators();
	const Variant::ValidatedOperatorEvaluator multiply = Variant::get_validated_operator_evaluator(Variant::OP_MULTIPLY, Variant::VECTOR3, Variant::FLOAT);
	const Variant factor = 1.0000001;
	bool valid = false;
	run_ping_pong(p_state, Vector3(1, 2, 3), [&](int64_t, const Variant &p_value, Variant &r_value) {
		if (p_validated) {
			multiply(&p_value, &factor, &r_value);
		} else {
			Variant::evaluate(Variant::OP_MULTIPLY, p_value, factor, r_value, valid);
		}
	});
}
void BM_CheckedVector3TimesFloat(benchmark::State &p_state) {
	run_scale(p_state, false);
}
BENCHMARK(BM_CheckedVector3TimesFloat)->Unit(benchmark::kMillisecond);
void BM_ValidatedVector3TimesFloat(benchmark::State &p_state) {
	run_scale(p_state, true);
}
BENCHMARK(BM_ValidatedVector3TimesFloat)->Unit(benchmark::kMillisecond);

// Two distinct 24-character strings with the same text.
void run_string_equal(benchmark::State &p_state, bool p_validated) {
	ensure_operators();
	const Variant::ValidatedOperatorEvaluator equal = Variant::get_validated_operator_evaluator(Variant::OP_EQUAL, Variant::STRING, Variant::STRING);
	const Variant a = String("variant operator bench 1");
	const Variant b = String("variant operator bench ") + String("1");
	bool valid = false;
	run_ping_pong(p_state, false, [&](int64_t, const Variant &, Variant &r_result) {
		if (p_validated) {
			equal(&a, &b, &r_result);
		} else {
			Variant::evaluate(Variant::OP_EQUAL, a, b, r_result, valid);
		}
	});
}
void BM_CheckedStringEqual(benchmark::State &p_state) {
	run_string_equal(p_state, false);
}
BENCHMARK(BM_CheckedStringEqual)->Unit(benchmark::kMillisecond);
void BM_ValidatedStringEqual(benchmark::State &p_state) {
	run_string_equal(p_state, true);
}
BENCHMARK(BM_ValidatedStringEqual)->Unit(benchmark::kMillisecond);

// Lua 5.4 running a compiled chunk of the loop; the global form is the loop
// as written, the local form keeps the sum in a register.
void run_lua(benchmark::State &p_state, const char *p_chunk) {
	lua_State *lua = luaL_newstate();
	luaL_openlibs(lua);
	if (luaL_loadstring(lua, p_chunk) != LUA_OK) {
		p_state.SkipWithError(lua_tostring(lua, -1));
		lua_close(lua);
		return;
	}
	for (auto _ : p_state) {
		lua_pushvalue(lua, -1);
		lua_call(lua, 0, 0);
	}
	lua_close(lua);
	set_per_op(p_state);
}
void BM_LuaGlobalIntAdd(benchmark::State &p_state) {
	run_lua(p_state, "s = 0 for i = 1, 1e7 do s = s + i end");
}
BENCHMARK(BM_LuaGlobalIntAdd)->Unit(benchmark::kMillisecond);
void BM_LuaLocalIntAdd(benchmark::State &p_state) {
	run_lua(p_state, "local s = 0 for i = 1, 1e7 do s = s + i end");
}
BENCHMARK(BM_LuaLocalIntAdd)->Unit(benchmark::kMillisecond);
void BM_LuaFloatAdd(benchmark::State &p_state) {
	run_lua(p_state, "local s = 0.0 for i = 1, 1e7 do s = s + 1.5 end");
}
BENCHMARK(BM_LuaFloatAdd)->Unit(benchmark::kMillisecond);

// CPython: the script times its own loop and prints seconds per operation.
void BM_PythonIntAdd(benchmark::State &p_state) {
	const std::string command = "python3 '" BENCH_VARIANT_OP_SCRIPT "'";
	for (auto _ : p_state) {
		FILE *pipe = popen(command.c_str(), "r");
		if (pipe == nullptr) {
			p_state.SkipWithError("python3 could not be started");
			return;
		}
		double per_op = 0;
		const int read = fscanf(pipe, "%lf", &per_op);
		pclose(pipe);
		if (read != 1 || per_op <= 0) {
			p_state.SkipWithError("no timing from the script");
			return;
		}
		p_state.SetIterationTime(per_op * (double)OPS);
	}
	set_per_op(p_state);
}
BENCHMARK(BM_PythonIntAdd)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace bench_variant_op

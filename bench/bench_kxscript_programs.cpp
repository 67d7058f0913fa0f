// Whole KXScript programs compiled from source against the same programs in
// embedded Lua 5.4: recursive fib(25) (calls between script functions) and a
// 1M-iteration for-loop sum (dispatch and int adds). Both sides are compiled
// once; each iteration is one call of the program's entry function. Then the
// instance side: a member read and write by name against the instance's
// member array, and creating an instance against a bare RefCounted.
//   build/release/bench/bench_kxscript_programs

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_language.h"
#include "modules/kxscript/kxscript_parser.h"
#include "modules/kxscript/kxscript_runtime_hooks.h"
#include "modules/kxscript/kxscript_utility_functions.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdlib>

namespace {

const char *const KXSCRIPT_SOURCE =
		"static func fib(n: int) -> int:\n"
		"\tif n < 2:\n"
		"\t\treturn n\n"
		"\treturn fib(n - 1) + fib(n - 2)\n"
		"static func fib25() -> int:\n"
		"\treturn fib(25)\n"
		"static func loop() -> int:\n"
		"\tvar s := 0\n"
		"\tfor i in range(1, 1000001):\n"
		"\t\ts += i\n"
		"\treturn s\n"
		"class Point:\n"
		"\tvar x := 1\n"
		"\tvar y := 2\n";

const char *const LUA_SOURCE =
		"local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
		"function fib25() return fib(25) end\n"
		"function loop() local s = 0 for i = 1, 1000000 do s = s + i end return s end\n";

KXScriptLanguage *language = nullptr;
KXScriptCache *cache = nullptr;
Ref<KXScript> compiled;

// Releases what set_up() made, in the reverse order.
void release() {
	if (compiled.is_valid()) {
		compiled->clear();
		compiled = Ref<KXScript>();
	}
	KXScriptCache::clear();
	memdelete(cache);
	kxscript_remove_runtime_hooks();
	language->finish();
	memdelete(language);
	KXScriptParser::cleanup();
	unregister_variant_type_system();
	StringName::cleanup();
}

// The language, its globals and one compiled script, made once per process.
// Each entry runs once before the exit handler is registered, so the fixed
// names the parser, analyzer, compiler and interpreter make on first use
// outlive the handler (it runs before their destructors, and the name table
// is gone by then).
void set_up() {
	StringName::setup();
	register_variant_type_system();
	ClassDB::register_class<Object>();
	ClassDB::register_class<RefCounted>();
	ClassDB::register_class<KXScript>();
	KXScriptUtilityFunctions::register_functions();
	language = memnew(KXScriptLanguage);
	language->init();
	cache = memnew(KXScriptCache);
	kxscript_install_runtime_hooks();
	compiled.instantiate();
	compiled->set_source_code(KXSCRIPT_SOURCE);
	if (compiled->reload() == OK) {
		Callable::CallError error;
		compiled->call_method("fib25", nullptr, 0, error);
		compiled->call_method("loop", nullptr, 0, error);
		Ref<KXScript> point = compiled->subclasses["Point"];
		const Variant instance = point->_new(nullptr, 0, error);
		Object *object = instance;
		object->set("x", object->get("y"));
	} else {
		compiled->clear();
		compiled = Ref<KXScript>();
	}
	std::atexit(release);
}

Ref<KXScript> program() {
	static const bool done = (set_up(), true);
	(void)done;
	return compiled;
}

void run_kxscript(benchmark::State &state, const char *p_function, int64_t p_expected) {
	Ref<KXScript> script = program();
	if (script.is_null()) {
		state.SkipWithError("the KXScript program did not compile");
		return;
	}
	const StringName function = p_function;
	Callable::CallError error;
	for (auto _ : state) {
		const Variant result = script->call_method(function, nullptr, 0, error);
		if (int64_t(result) != p_expected) {
			state.SkipWithError("wrong result");
			return;
		}
	}
}

void run_lua(benchmark::State &state, const char *p_function, int64_t p_expected) {
	lua_State *lua = luaL_newstate();
	luaL_dostring(lua, LUA_SOURCE);
	for (auto _ : state) {
		lua_getglobal(lua, p_function);
		lua_call(lua, 0, 1);
		const int64_t result = lua_tointeger(lua, -1);
		lua_pop(lua, 1);
		if (result != p_expected) {
			state.SkipWithError("wrong result");
			break;
		}
	}
	lua_close(lua);
}

constexpr int64_t FIB_25 = 75025;
constexpr int64_t LOOP_SUM = 500000500000;

void BM_KXScriptFib25(benchmark::State &state) {
	run_kxscript(state, "fib25", FIB_25);
}
BENCHMARK(BM_KXScriptFib25)->Unit(benchmark::kMillisecond);

void BM_LuaFib25(benchmark::State &state) {
	run_lua(state, "fib25", FIB_25);
}
BENCHMARK(BM_LuaFib25)->Unit(benchmark::kMillisecond);

void BM_KXScriptLoop1M(benchmark::State &state) {
	run_kxscript(state, "loop", LOOP_SUM);
}
BENCHMARK(BM_KXScriptLoop1M)->Unit(benchmark::kMillisecond);

void BM_LuaLoop1M(benchmark::State &state) {
	run_lua(state, "loop", LOOP_SUM);
}
BENCHMARK(BM_LuaLoop1M)->Unit(benchmark::kMillisecond);

// A new object of the inner class Point (the caller holds it).
Variant new_point() {
	Ref<KXScript> point = program()->subclasses["Point"];
	Callable::CallError error;
	return point->_new(nullptr, 0, error);
}

void BM_KXScriptMemberGetByName(benchmark::State &state) {
	if (program().is_null()) {
		state.SkipWithError("the KXScript program did not compile");
		return;
	}
	const Variant point = new_point();
	Object *object = point;
	const StringName x = "x";
	for (auto _ : state) {
		benchmark::DoNotOptimize(object->get(x));
	}
}
BENCHMARK(BM_KXScriptMemberGetByName);

void BM_KXScriptMemberSetByName(benchmark::State &state) {
	if (program().is_null()) {
		state.SkipWithError("the KXScript program did not compile");
		return;
	}
	const Variant point = new_point();
	Object *object = point;
	const StringName x = "x";
	const Variant value = 5;
	for (auto _ : state) {
		object->set(x, value);
	}
}
BENCHMARK(BM_KXScriptMemberSetByName);

void BM_KXScriptMemberArrayAccess(benchmark::State &state) {
	if (program().is_null()) {
		state.SkipWithError("the KXScript program did not compile");
		return;
	}
	const Variant point = new_point();
	Object *object = point;
	Vector<Variant> &members = static_cast<KXScriptInstance *>(object->get_script_instance())->get_members();
	const Variant value = 5;
	for (auto _ : state) {
		benchmark::DoNotOptimize(members[0]);
		members.write[0] = value;
	}
}
BENCHMARK(BM_KXScriptMemberArrayAccess);

void BM_KXScriptNew(benchmark::State &state) {
	if (program().is_null()) {
		state.SkipWithError("the KXScript program did not compile");
		return;
	}
	Ref<KXScript> point = program()->subclasses["Point"];
	Callable::CallError error;
	for (auto _ : state) {
		benchmark::DoNotOptimize(point->_new(nullptr, 0, error));
	}
}
BENCHMARK(BM_KXScriptNew);

void BM_RefCountedNew(benchmark::State &state) {
	program();
	for (auto _ : state) {
		Ref<RefCounted> object;
		object.instantiate();
		benchmark::DoNotOptimize(object.ptr());
	}
}
BENCHMARK(BM_RefCountedNew);

} // namespace

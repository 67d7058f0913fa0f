// Core start-up costs: registering and releasing every core type against
// opening a Lua state with its libraries, global constant lookups against a
// flat hash map, and creating objects by class name against direct creation.

#include "core/core_constants.h"
#include "core/object/class_db.h"
#include "core/os/memory.h"
#include "bench/bench_core_types.h"
#include "core/input/input_event_key.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

// The core types are registered once per process (class records remember
// their first registration), so each round trip runs in a fresh child and
// reports its own time. It runs first, before this process registers them.
static void BM_CoreTypesRegisterAndRelease(benchmark::State &state) {
	for (auto _ : state) {
		int fds[2];
		if (pipe(fds) != 0) {
			state.SkipWithError("pipe failed");
			break;
		}
		const pid_t child = fork();
		if (child == 0) {
			const auto start = std::chrono::steady_clock::now();
			bench_register_core_types();
			unregister_core_types();
			const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
			(void)!write(fds[1], &seconds, sizeof(seconds));
			_exit(0);
		}
		double seconds = 0;
		(void)!read(fds[0], &seconds, sizeof(seconds));
		close(fds[0]);
		close(fds[1]);
		waitpid(child, nullptr, 0);
		state.SetIterationTime(seconds);
	}
}
BENCHMARK(BM_CoreTypesRegisterAndRelease)->UseManualTime()->Unit(benchmark::kMillisecond);

// The other benchmarks share one registration, kept until the process ends.
static void ensure_core_types() {
	static bool registered = false;
	if (!registered) {
		bench_register_core_types();
		registered = true;
		atexit([]() { unregister_core_types(); });
	}
}

static void BM_LuaNewStateWithLibraries(benchmark::State &state) {
	for (auto _ : state) {
		lua_State *L = luaL_newstate();
		luaL_openlibs(L);
		lua_close(L);
	}
}
BENCHMARK(BM_LuaNewStateWithLibraries)->Unit(benchmark::kMicrosecond);

// Every registered constant's name, looked up in turn.
static void BM_GlobalConstantLookup(benchmark::State &state) {
	ensure_core_types();
	{
		std::vector<StringName> names;
		for (int i = 0; i < CoreConstants::get_global_constant_count(); i++) {
			names.push_back(CoreConstants::get_global_constant_name(i));
		}
		size_t i = 0;
		for (auto _ : state) {
			const StringName &name = names[i++ % names.size()];
			benchmark::DoNotOptimize(CoreConstants::is_global_constant(name) ? CoreConstants::get_global_constant_index(name) : -1);
		}
	}
}
BENCHMARK(BM_GlobalConstantLookup);

static void BM_GlobalConstantLookupAbslPeer(benchmark::State &state) {
	ensure_core_types();
	std::vector<std::string> names;
	absl::flat_hash_map<std::string, int> table;
	for (int i = 0; i < CoreConstants::get_global_constant_count(); i++) {
		names.push_back(String(CoreConstants::get_global_constant_name(i)).utf8().get_data());
		table.emplace(names.back(), i);
	}
	size_t i = 0;
	for (auto _ : state) {
		const auto found = table.find(names[i++ % names.size()]);
		benchmark::DoNotOptimize(found == table.end() ? -1 : found->second);
	}
}
BENCHMARK(BM_GlobalConstantLookupAbslPeer);

// Creation by class name goes through the class record and its creator;
// both forms hold the object by reference and release it at once.
static void BM_CreateByClassName(benchmark::State &state) {
	ensure_core_types();
	{
		const StringName name = "InputEventKey";
		for (auto _ : state) {
			Ref<RefCounted> object(Object::cast_to<RefCounted>(ClassDB::instantiate(name)));
			benchmark::DoNotOptimize(object.ptr());
		}
	}
}
BENCHMARK(BM_CreateByClassName);

static void BM_CreateDirectly(benchmark::State &state) {
	ensure_core_types();
	for (auto _ : state) {
		Ref<RefCounted> object(memnew(InputEventKey));
		benchmark::DoNotOptimize(object.ptr());
	}
}
BENCHMARK(BM_CreateDirectly);

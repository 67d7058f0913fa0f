// Reading a setting: the locked effective read with a tag-override list, the
// version-checked cached read that hot paths use, and a plain
// absl::flat_hash_map<std::string, Variant> lookup as the floor.

#include "core/config/project_settings.h"
#include "core/object/class_db.h"
#include "core/os/mutex.h"
#include "core/string/string_name.h"
#include "bench/bench_core_types.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

static ProjectSettings *bench_settings() {
	static ProjectSettings *settings = nullptr;
	if (settings == nullptr) {
		// At exit (in reverse order): the store goes, then the core.
		bench_register_core_types();
		std::atexit(unregister_core_types);
		settings = memnew(ProjectSettings);
		std::atexit([]() { memdelete(settings); });
		settings->set("bench/value", 42);
		// Overrides for tags the running system does not have.
		settings->set("bench/value.editor", 1);
		settings->set("bench/value.web", 2);
		settings->set("bench/value.android", 3);
	}
	return settings;
}

static void BM_GetSettingWithOverride(benchmark::State &state) {
	ProjectSettings *settings = bench_settings();
	const StringName name = "bench/value";
	for (auto _ : state) {
		benchmark::DoNotOptimize(settings->get_setting_with_override(name));
	}
}
BENCHMARK(BM_GetSettingWithOverride);

// A per-call-site cache: the value and the version it was read at.
struct CachedSetting {
	BinaryMutex lock;
	uint32_t version = 0;
	Variant value;

	Variant get(ProjectSettings *p_settings, const StringName &p_name) {
		MutexLock guard(lock);
		const uint32_t current = p_settings->get_settings_version();
		if (current != version) {
			value = p_settings->get_setting_with_override(p_name);
			version = current;
		}
		return value;
	}
};

static void BM_CachedSettingRead(benchmark::State &state) {
	ProjectSettings *settings = bench_settings();
	const StringName name = "bench/value";
	CachedSetting cache;
	for (auto _ : state) {
		benchmark::DoNotOptimize(cache.get(settings, name));
	}
}
BENCHMARK(BM_CachedSettingRead);

static void BM_AbslFlatHashMapFind(benchmark::State &state) {
	absl::flat_hash_map<std::string, Variant> map;
	for (int i = 0; i < 200; i++) {
		map["bench/other_" + std::to_string(i)] = i;
	}
	map["bench/value"] = 42;
	const std::string key = "bench/value";
	for (auto _ : state) {
		auto it = map.find(key);
		benchmark::DoNotOptimize(it->second);
	}
}
BENCHMARK(BM_AbslFlatHashMapFind);

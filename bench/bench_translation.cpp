// Message translation through the translation server with 1, 10 and 50
// translations loaded, against a bare HashMap lookup of the same message; and
// fuzzy search over 1e4 and 1e5 generated project paths.

#include "bench/bench_core_types.h"
#include "core/string/fuzzy_search.h"
#include "core/string/translation.h"
#include "core/string/translation_server.h"
#include "core/templates/hash_map.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <string>

namespace {

constexpr int BENCH_TRANSLATION_MESSAGES = 1000;

void bench_translation_setup() {
	static const bool done = [] {
		bench_register_core_types();
		// A first lookup makes the fixed names a translation uses before the
		// exit handler is registered, so the handler runs before their
		// destructors (the name table is gone by then).
		{
			Ref<Translation> warm_up;
			warm_up.instantiate();
			warm_up->get_message("warm-up");
		}
		// Released at exit, so the pools find nothing left in use.
		std::atexit(unregister_core_types);
		return true;
	}();
	(void)done;
}

StringName bench_translation_source(int p_index) {
	return StringName(String(("Message number " + std::to_string(p_index)).c_str()));
}

// p_count translations with BENCH_TRANSLATION_MESSAGES messages each, over a
// spread of locales; the last one is the current locale's.
void bench_translation_load(int p_count) {
	static const char *const locales[] = { "fr", "es", "it", "pt_BR", "ja", "ru", "de_AT", "zh_TW", "ko", "pl" };
	TranslationServer *server = TranslationServer::get_singleton();
	server->clear();
	for (int t = 0; t < p_count; t++) {
		Ref<Translation> translation;
		translation.instantiate();
		translation->set_locale(t == p_count - 1 ? "de" : locales[t % 10]);
		for (int i = 0; i < BENCH_TRANSLATION_MESSAGES; i++) {
			translation->add_message(bench_translation_source(i), String(("Nachricht " + std::to_string(i)).c_str()));
		}
		server->add_translation(translation);
	}
	server->set_locale("de");
}

void BM_TranslationServerTranslate(benchmark::State &state) {
	bench_translation_setup();
	bench_translation_load(int(state.range(0)));
	TranslationServer *server = TranslationServer::get_singleton();
	Vector<StringName> sources;
	for (int i = 0; i < 64; i++) {
		sources.push_back(bench_translation_source(i * 13 % BENCH_TRANSLATION_MESSAGES));
	}
	int i = 0;
	for (auto _ : state) {
		StringName text = server->translate(sources[i++ & 63]);
		benchmark::DoNotOptimize(text);
	}
	server->clear();
}

void BM_HashMapLookup(benchmark::State &state) {
	bench_translation_setup();
	HashMap<StringName, StringName> table;
	for (int i = 0; i < BENCH_TRANSLATION_MESSAGES; i++) {
		table.insert(bench_translation_source(i), StringName(String(("Nachricht " + std::to_string(i)).c_str())));
	}
	Vector<StringName> sources;
	for (int i = 0; i < 64; i++) {
		sources.push_back(bench_translation_source(i * 13 % BENCH_TRANSLATION_MESSAGES));
	}
	int i = 0;
	for (auto _ : state) {
		const StringName *text = table.getptr(sources[i++ & 63]);
		benchmark::DoNotOptimize(text);
	}
}

Vector<String> bench_fuzzy_paths(int p_count) {
	static const char *const dirs[] = { "scenes", "scripts", "assets/textures", "assets/sounds", "ui/themes", "levels/world_1", "addons/tools" };
	static const char *const names[] = { "player", "enemy_spawner", "main_menu", "inventory_slot", "boss_fight", "tile_set", "dialogue_box" };
	static const char *const extensions[] = { ".tscn", ".gd", ".png", ".ogg", ".tres" };
	Vector<String> paths;
	paths.resize(p_count);
	for (int i = 0; i < p_count; i++) {
		const std::string path = std::string("res://") + dirs[i % 7] + "/" + names[(i / 7) % 7] + "_" + std::to_string(i) + extensions[i % 5];
		paths.write[i] = String(path.c_str());
	}
	return paths;
}

void BM_FuzzySearchAll(benchmark::State &state) {
	bench_translation_setup();
	const Vector<String> paths = bench_fuzzy_paths(int(state.range(0)));
	Ref<FuzzySearch> search;
	search.instantiate();
	for (auto _ : state) {
		Vector<Ref<FuzzySearchMatch>> results = search->search_all("menu 42 tscn", paths);
		benchmark::DoNotOptimize(results.size());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_TranslationServerTranslate)->Arg(1)->Arg(10)->Arg(50);
BENCHMARK(BM_HashMapLookup);
BENCHMARK(BM_FuzzySearchAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// KXScript analyzer benchmarks on a generated script of about 2 MB (inner
// classes with typed and untyped members and functions, loops, lambdas,
// calls between classes): the parse alone, the parse followed by the
// analysis (so the analyzer's share is the difference), the whole load of a
// script (parse, analysis and compile, as a reload does), and Lua 5.4
// compiling a Lua source of the same shape with luaL_loadbuffer, for the
// load-time cost per source byte.

#include "core/core_constants.h"
#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_analyzer.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_language.h"
#include "modules/kxscript/kxscript_runtime_hooks.h"
#include "modules/kxscript/kxscript_utility_functions.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdlib>
#include <string>

namespace {

constexpr size_t TARGET_SIZE = 2 * 1024 * 1024;

KXScriptLanguage *language = nullptr;

std::string kxscript_source(size_t p_size);

void setup_once() {
	static bool done = false;
	if (done) {
		return;
	}
	StringName::setup();
	register_variant_type_system();
	ClassDB::register_class<Object>();
	ClassDB::register_class<RefCounted>();
	ClassDB::register_class<KXScript>();
	KXScriptUtilityFunctions::register_functions();
	register_global_constants();
	language = memnew(KXScriptLanguage);
	language->init();
	kxscript_install_runtime_hooks();
	// The fixed names the parser, analyzer and compiler make on first use
	// are made by a first load of a small script, before the exit handler
	// below is registered: the handler then runs before their destructors,
	// and the name table is gone by then.
	{
		KXScriptCache *cache = memnew(KXScriptCache);
		Ref<KXScript> warm_up;
		warm_up.instantiate();
		// One inner class and one function using it: every construct once.
		warm_up->set_source_code(String::from_utf8(kxscript_source(100).c_str()));
		warm_up->reload(false);
		warm_up->clear();
		warm_up = Ref<KXScript>();
		KXScriptCache::clear();
		memdelete(cache);
	}
	std::atexit([] {
		kxscript_remove_runtime_hooks();
		language->finish();
		memdelete(language);
		KXScriptParser::cleanup();
		unregister_global_constants();
		unregister_variant_type_system();
		StringName::cleanup();
	});
	done = true;
}

std::string kxscript_source(size_t p_size) {
	std::string text = "extends RefCounted\n\nconst SCALE := 3\nvar total := 0\n\n";
	for (int i = 0; text.size() < p_size; i++) {
		const std::string n = std::to_string(i);
		text += "class Item" + n + ":\n";
		text += "\tconst BASE = " + n + " * SCALE\n";
		text += "\tvar value: int = BASE\n";
		text += "\tvar data := [1, 2.5, \"x\"]\n";
		text += "\tvar table = {\"k\": " + n + ", \"v\": BASE + 1}\n";
		text += "\tfunc compute(a: int, b: float = 2.0) -> float:\n";
		text += "\t\tvar sum := 0.0\n";
		text += "\t\tfor i in range(a):\n";
		text += "\t\t\tif i % 2 == 0 and not b > 10.0:\n";
		text += "\t\t\t\tsum += (i * b + value) / 3.5\n";
		text += "\t\t\telse:\n";
		text += "\t\t\t\tsum -= data[0] * 2 - b ** 2\n";
		text += "\t\treturn sum + len(data) * value\n";
		text += "\tfunc grow(x, y):\n";
		text += "\t\tvar r = x\n";
		text += "\t\twhile r < y:\n";
		text += "\t\t\tr = r * 2 + table[\"k\"]\n";
		text += "\t\treturn r\n";
		text += "\tfunc scaled(list: Array) -> Array:\n";
		text += "\t\tvar k := value\n";
		text += "\t\treturn list.map(func(e): return e * k + 1)\n\n";
		text += "func use_" + n + "() -> int:\n";
		text += "\tvar item := Item" + n + ".new()\n";
		text += "\ttotal += item.value + int(item.compute(3)) + item.scaled([1, 2]).size()\n";
		text += "\treturn item.grow(1, 100)\n\n";
	}
	return text;
}

std::string lua_source() {
	std::string text = "local M = {}\nlocal SCALE = 3\nM.total = 0\n\n";
	for (int i = 0; text.size() < TARGET_SIZE; i++) {
		const std::string n = std::to_string(i);
		text += "do\n";
		text += "\tlocal Item = {}\n";
		text += "\tItem.__index = Item\n";
		text += "\tItem.BASE = " + n + " * SCALE\n";
		text += "\tfunction Item.new()\n";
		text += "\t\tlocal self = setmetatable({}, Item)\n";
		text += "\t\tself.value = Item.BASE\n";
		text += "\t\tself.data = {1, 2.5, \"x\"}\n";
		text += "\t\tself.table = {k = " + n + ", v = Item.BASE + 1}\n";
		text += "\t\treturn self\n";
		text += "\tend\n";
		text += "\tfunction Item:compute(a, b)\n";
		text += "\t\tb = b or 2.0\n";
		text += "\t\tlocal sum = 0.0\n";
		text += "\t\tfor i = 0, a - 1 do\n";
		text += "\t\t\tif i % 2 == 0 and not (b > 10.0) then\n";
		text += "\t\t\t\tsum = sum + (i * b + self.value) / 3.5\n";
		text += "\t\t\telse\n";
		text += "\t\t\t\tsum = sum - (self.data[1] * 2 - b ^ 2)\n";
		text += "\t\t\tend\n";
		text += "\t\tend\n";
		text += "\t\treturn sum + #self.data * self.value\n";
		text += "\tend\n";
		text += "\tfunction Item:grow(x, y)\n";
		text += "\t\tlocal r = x\n";
		text += "\t\twhile r < y do\n";
		text += "\t\t\tr = r * 2 + self.table[\"k\"]\n";
		text += "\t\tend\n";
		text += "\t\treturn r\n";
		text += "\tend\n";
		text += "\tfunction Item:scaled(list)\n";
		text += "\t\tlocal k = self.value\n";
		text += "\t\tlocal f = function(e) return e * k + 1 end\n";
		text += "\t\tlocal out = {}\n";
		text += "\t\tfor j, e in ipairs(list) do out[j] = f(e) end\n";
		text += "\t\treturn out\n";
		text += "\tend\n";
		text += "\tM.Item" + n + " = Item\n";
		text += "\tfunction M.use_" + n + "()\n";
		text += "\t\tlocal item = Item.new()\n";
		text += "\t\tM.total = M.total + item.value + math.floor(item:compute(3)) + #item:scaled({1, 2})\n";
		text += "\t\treturn item:grow(1, 100)\n";
		text += "\tend\n";
		text += "end\n\n";
	}
	return text + "return M\n";
}

const String &kxscript_text() {
	static const String text = String::from_utf8(kxscript_source(TARGET_SIZE).c_str());
	return text;
}

void BM_KXScriptParseOnly(benchmark::State &p_state) {
	setup_once();
	const String &text = kxscript_text();
	for (auto _ : p_state) {
		KXScriptParser parser;
		const Error error = parser.parse(text, "res://bench.kx");
		if (error != OK) {
			p_state.SkipWithError("the generated script does not parse");
			break;
		}
		benchmark::DoNotOptimize(parser.get_tree());
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * text.length());
}
BENCHMARK(BM_KXScriptParseOnly)->Unit(benchmark::kMillisecond);

void BM_KXScriptParseAndAnalyze(benchmark::State &p_state) {
	setup_once();
	const String &text = kxscript_text();
	// As during a reload, the script being analysed is the cache's shallow
	// script of its path (its inner classes are looked up there).
	KXScriptCache *cache = memnew(KXScriptCache);
	Ref<KXScript> script;
	script.instantiate();
	script->set_path_cache("res://bench.kx");
	KXScriptCache::add_shallow_script("res://bench.kx", script);
	for (auto _ : p_state) {
		KXScriptParser parser;
		parser.parse(text, "res://bench.kx");
		KXScriptAnalyzer analyzer(&parser);
		if (analyzer.analyze() != OK) {
			p_state.SkipWithError("the generated script does not analyse clean");
			break;
		}
	}
	script = Ref<KXScript>();
	KXScriptCache::clear();
	memdelete(cache);
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * text.length());
}
BENCHMARK(BM_KXScriptParseAndAnalyze)->Unit(benchmark::kMillisecond);

void BM_KXScriptLoad(benchmark::State &p_state) {
	setup_once();
	const String &text = kxscript_text();
	for (auto _ : p_state) {
		// Each load starts from an empty script cache, as a first load does.
		p_state.PauseTiming();
		KXScriptCache *cache = memnew(KXScriptCache);
		Ref<KXScript> script;
		script.instantiate();
		script->set_source_code(text);
		p_state.ResumeTiming();
		const Error error = script->reload(false);
		p_state.PauseTiming();
		script->clear();
		script = Ref<KXScript>();
		KXScriptCache::clear();
		memdelete(cache);
		p_state.ResumeTiming();
		if (error != OK) {
			p_state.SkipWithError("the generated script does not load");
			break;
		}
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * text.length());
}
BENCHMARK(BM_KXScriptLoad)->Unit(benchmark::kMillisecond);

void BM_LuaLoadBuffer(benchmark::State &p_state) {
	const std::string text = lua_source();
	lua_State *lua = luaL_newstate();
	for (auto _ : p_state) {
		const int status = luaL_loadbuffer(lua, text.data(), text.size(), "bench");
		if (status != LUA_OK) {
			p_state.SkipWithError(lua_tostring(lua, -1));
			break;
		}
		lua_pop(lua, 1);
	}
	lua_close(lua);
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LuaLoadBuffer)->Unit(benchmark::kMillisecond);

} // namespace

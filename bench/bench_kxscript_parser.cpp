// KXScript parser benchmarks on a generated script of about 5 MB (classes,
// functions, statements and expressions): the whole parse, the tokenizer
// alone over the same text (so the parser's own share is the difference),
// and Lua 5.4 compiling a Lua source of the same size and shape with
// luaL_loadbuffer. Counters: tokens/s and nodes/s.

#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "modules/kxscript/kxscript_parser.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdlib>
#include <string>

// Reads the parser's node chain for the node count.
class KXScriptParserTestAccess {
public:
	static int64_t count_nodes(const KXScriptParser &p_parser) {
		int64_t count = 0;
		for (const KXScriptParser::Node *node = p_parser.list; node != nullptr; node = node->next) {
			count++;
		}
		return count;
	}
};

namespace {

constexpr size_t TARGET_SIZE = 5 * 1024 * 1024;

void setup_once() {
	static bool done = false;
	if (!done) {
		StringName::setup();
		register_variant_type_system();
		// The parser's fixed names are made by a first parse, before the exit
		// handler below is registered, so they outlive it as in the engine.
		{
			KXScriptParser warm_up;
			warm_up.parse("extends Node\nvar p: int = 1\nfunc f(a):\n\treturn a\n", "res://warm_up.kx");
		}
		// Released at exit, so the pools find nothing left in use.
		std::atexit([] {
			KXScriptParser::cleanup();
			unregister_variant_type_system();
			StringName::cleanup();
		});
		done = true;
	}
}

std::string kxscript_source() {
	std::string text = "extends Node\nclass_name Bench\n\n";
	for (int i = 0; text.size() < TARGET_SIZE; i++) {
		const std::string n = std::to_string(i);
		text += "class Item" + n + ":\n";
		text += "\tvar value_" + n + ": int = " + n + "\n";
		text += "\tvar items := [1, 2, 3, {\"k\": " + n + "}]\n";
		text += "\tfunc compute_" + n + "(a: int, b: float = 2.0) -> float:\n";
		text += "\t\tvar total = 0.0\n";
		text += "\t\tfor i in range(a):\n";
		text += "\t\t\tif i % 2 == 0 and not b > 10.0:\n";
		text += "\t\t\t\ttotal += (i * b + value_" + n + ") / 3.5\n";
		text += "\t\t\telse:\n";
		text += "\t\t\t\ttotal -= items[0] * 2 - b ** 2\n";
		text += "\t\twhile total > 100.0:\n";
		text += "\t\t\ttotal = total / 2.0 if total > 1000.0 else total - 1.0\n";
		text += "\t\treturn total + len(items) * value_" + n + "\n\n";
	}
	return text;
}

std::string lua_source() {
	std::string text = "local Bench = {}\n\n";
	for (int i = 0; text.size() < TARGET_SIZE; i++) {
		const std::string n = std::to_string(i);
		text += "Item" + n + " = {}\n";
		text += "Item" + n + ".value_" + n + " = " + n + "\n";
		text += "Item" + n + ".items = {1, 2, 3, {k = " + n + "}}\n";
		text += "function Item" + n + ".compute_" + n + "(self, a, b)\n";
		text += "\tb = b or 2.0\n";
		text += "\tlocal total = 0.0\n";
		text += "\tfor i = 0, a - 1 do\n";
		text += "\t\tif i % 2 == 0 and not (b > 10.0) then\n";
		text += "\t\t\ttotal = total + (i * b + self.value_" + n + ") / 3.5\n";
		text += "\t\telse\n";
		text += "\t\t\ttotal = total - (self.items[1] * 2 - b ^ 2)\n";
		text += "\t\tend\n";
		text += "\tend\n";
		text += "\twhile total > 100.0 do\n";
		text += "\t\tif total > 1000.0 then total = total / 2.0 else total = total - 1.0 end\n";
		text += "\tend\n";
		text += "\treturn total + #self.items * self.value_" + n + "\n";
		text += "end\nBench[" + n + "] = Item" + n + "\n\n";
	}
	return text + "return Bench\n";
}

const String &kxscript_text() {
	static const String text = String::from_utf8(kxscript_source().c_str());
	return text;
}

int64_t count_tokens(const String &p_text) {
	KXScriptTokenizerText tokenizer;
	tokenizer.set_source_code(p_text);
	int64_t count = 0;
	while (tokenizer.scan().type != KXScriptTokenizer::Token::TK_EOF) {
		count++;
	}
	return count;
}

void BM_KXScriptParse(benchmark::State &p_state) {
	setup_once();
	const String &text = kxscript_text();
	const int64_t tokens = count_tokens(text);
	KXScriptParser parser;
	int64_t nodes = 0;
	for (auto _ : p_state) {
		const Error error = parser.parse(text, "res://bench.kx");
		benchmark::DoNotOptimize(error);
		nodes = KXScriptParserTestAccess::count_nodes(parser);
		if (error != OK) {
			p_state.SkipWithError("the generated script does not parse");
			break;
		}
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * text.length());
	p_state.counters["tokens/s"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsIterationInvariantRate);
	p_state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_KXScriptParse)->Unit(benchmark::kMillisecond);

void BM_KXScriptTokenizeOnly(benchmark::State &p_state) {
	setup_once();
	const String &text = kxscript_text();
	const int64_t tokens = count_tokens(text);
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(count_tokens(text));
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * text.length());
	p_state.counters["tokens/s"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_KXScriptTokenizeOnly)->Unit(benchmark::kMillisecond);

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

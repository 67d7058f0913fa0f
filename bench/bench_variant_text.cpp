// The Variant text form of a 5 MB nested document (an array of records, each
// a dictionary with text, numbers, a nested dictionary and a list of words)
// read by str_to_var and written by var_to_str, against RapidJSON's DOM
// parsing and writing the same data as JSON text. The process heap is set up
// as the engine's POSIX OS layer sets it at start-up; the parses report their
// page faults per document, and run a second time with the heap handed back
// to the kernel after every document, the cost when memory is fresh.
//
// Where a str_to_var goes, row by row: BM_TokenizeDocument reads the text
// alone, BM_DuplicateDocument makes and frees the same containers without any
// text, BM_FreeDocument frees a parsed document. Each parse row frees its
// document inside the timing, as a caller does when the value goes out of use.

#include "core/string/string_name.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "core/variant/variant_parser.h"
#include "core/variant/variant_type_system.h"
#include "drivers/unix/unix_heap.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int RECORDS = 30000; // About 5 MB of text.

Variant call_utility(const char *p_name, const Variant &p_arg) {
	const Variant *args[1] = { &p_arg };
	Variant result;
	Callable::CallError error;
	Variant::call_utility_function(StringName(p_name), &result, args, 1, error);
	return result;
}

struct Data {
	Variant value;
	String text;
	rapidjson::Document json;
	std::string json_text;

	Data() {
		// The heap limits the engine's OS layer sets at start-up.
		unix_heap::configure_process_heap();
		StringName::setup();
		register_variant_type_system();
		Array records;
		json.SetArray();
		rapidjson::Document::AllocatorType &a = json.GetAllocator();
		for (int i = 0; i < RECORDS; i++) {
			const std::string name = "record number " + std::to_string(i) + " with \"quoted\" words";
			Dictionary position;
			position["x"] = i * 0.5;
			position["y"] = -i;
			Dictionary d;
			d["name"] = String::from_utf8(name.c_str());
			d["id"] = i;
			d["score"] = i * 0.37;
			d["enabled"] = (i % 2) == 0;
			d["position"] = position;
			d["tags"] = Array({ "alpha", "beta", "gamma" });
			records.push_back(d);

			rapidjson::Value p(rapidjson::kObjectType);
			p.AddMember("x", i * 0.5, a);
			p.AddMember("y", -i, a);
			rapidjson::Value r(rapidjson::kObjectType);
			r.AddMember("name", rapidjson::Value(name.c_str(), a), a);
			r.AddMember("id", i, a);
			r.AddMember("score", i * 0.37, a);
			r.AddMember("enabled", (i % 2) == 0, a);
			r.AddMember("position", p, a);
			rapidjson::Value tags(rapidjson::kArrayType);
			tags.PushBack("alpha", a).PushBack("beta", a).PushBack("gamma", a);
			r.AddMember("tags", tags, a);
			json.PushBack(r, a);
		}
		value = records;
		text = call_utility("var_to_str", value);
		rapidjson::StringBuffer buffer;
		rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
		json.Accept(writer);
		json_text = buffer.GetString();
	}
};

Data *bench_data = nullptr;

Data &data() {
	if (!bench_data) {
		bench_data = new Data;
		// Released at exit, so the pools find nothing left in use.
		std::atexit([] {
			delete bench_data;
			unregister_variant_type_system();
			StringName::cleanup();
		});
	}
	return *bench_data;
}

void BM_VarToStr(benchmark::State &state) {
	const Variant &value = data().value;
	for (auto _ : state) {
		Variant text = call_utility("var_to_str", value);
		benchmark::DoNotOptimize(text);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data().text.utf8().length()));
}
BENCHMARK(BM_VarToStr)->Unit(benchmark::kMillisecond);

void BM_RapidJsonWrite(benchmark::State &state) {
	const rapidjson::Document &json = data().json;
	for (auto _ : state) {
		rapidjson::StringBuffer buffer;
		rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
		json.Accept(writer);
		benchmark::DoNotOptimize(buffer.GetString());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data().json_text.size()));
}
BENCHMARK(BM_RapidJsonWrite)->Unit(benchmark::kMillisecond);

// Minor page faults of the process so far: pages touched for the first time
// since the C library took them from the kernel (or gave them back).
int64_t page_faults() {
	struct rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	return usage.ru_minflt;
}

// Times p_parse (which parses and frees one document) and reports the page
// faults per document. With p_fresh_memory the C library hands its free heap
// back to the kernel after every document (outside the timing), so each parse
// faults all of its memory in anew.
template <typename Parse>
void run_parse(benchmark::State &state, int64_t p_text_bytes, bool p_fresh_memory, Parse p_parse) {
	if (!p_fresh_memory) {
		// The first document takes its memory from the kernel; a short run
		// would report that as the steady cost.
		p_parse();
	}
	const int64_t faults = page_faults();
	for (auto _ : state) {
		p_parse();
		if (p_fresh_memory) {
			state.PauseTiming();
			malloc_trim(0);
			state.ResumeTiming();
		}
	}
	state.counters["faults"] = benchmark::Counter(double(page_faults() - faults), benchmark::Counter::kAvgIterations);
	state.SetBytesProcessed(int64_t(state.iterations()) * p_text_bytes);
}

void str_to_var_benchmark(benchmark::State &state, bool p_fresh_memory) {
	const Variant text = data().text;
	run_parse(state, data().text.utf8().length(), p_fresh_memory, [&] {
		Variant value = call_utility("str_to_var", text);
		benchmark::DoNotOptimize(value);
	});
}

void rapidjson_parse_benchmark(benchmark::State &state, bool p_fresh_memory) {
	const std::string &text = data().json_text;
	run_parse(state, int64_t(text.size()), p_fresh_memory, [&] {
		rapidjson::Document doc;
		doc.Parse(text.c_str(), text.size());
		benchmark::DoNotOptimize(doc.IsArray());
	});
}

void BM_StrToVar(benchmark::State &state) {
	str_to_var_benchmark(state, false);
}
BENCHMARK(BM_StrToVar)->Unit(benchmark::kMillisecond);

void BM_RapidJsonParse(benchmark::State &state) {
	rapidjson_parse_benchmark(state, false);
}
BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMillisecond);

// What the document's containers cost without any text to read: a deep copy
// of the parsed value makes the same Dictionaries, Arrays, tables and entries
// (one allocation each, as the containers are laid out; the texts are shared
// with the original) and frees them again.
void BM_DuplicateDocument(benchmark::State &state) {
	const Variant &value = data().value;
	run_parse(state, data().text.utf8().length(), false, [&] {
		Variant copy = value.duplicate(true);
		benchmark::DoNotOptimize(copy);
	});
}
BENCHMARK(BM_DuplicateDocument)->Unit(benchmark::kMillisecond);

// The tokens of the document alone, read from the same string stream as
// str_to_var reads them and dropped one after the other: the share of the
// parse that reading the text takes.
void BM_TokenizeDocument(benchmark::State &state) {
	const String &text = data().text;
	for (auto _ : state) {
		VariantParser::StreamString stream;
		stream.s = text;
		VariantParser::Token token;
		int line = 1;
		String error;
		int64_t count = 0;
		while (VariantParser::get_token(&stream, token, line, error) == OK && token.type != VariantParser::TOKEN_EOF) {
			count++;
		}
		benchmark::DoNotOptimize(count);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data().text.utf8().length()));
}
BENCHMARK(BM_TokenizeDocument)->Unit(benchmark::kMillisecond);

// The release of a parsed document alone (its parse is not timed): every
// entry, table, block and text freed, one dictionary element list after the
// other, as when the value returned by str_to_var goes out of use. What is
// left of BM_StrToVar is the parse itself.
void BM_FreeDocument(benchmark::State &state) {
	const Variant text = data().text;
	for (auto _ : state) {
		state.PauseTiming();
		Variant value = call_utility("str_to_var", text);
		state.ResumeTiming();
		value = Variant();
		benchmark::DoNotOptimize(value);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data().text.utf8().length()));
}
BENCHMARK(BM_FreeDocument)->Unit(benchmark::kMillisecond);

// Both parses again with every document's memory faulted in fresh.
void BM_StrToVarFreshMemory(benchmark::State &state) {
	str_to_var_benchmark(state, true);
}
BENCHMARK(BM_StrToVarFreshMemory)->Unit(benchmark::kMillisecond);

void BM_RapidJsonParseFreshMemory(benchmark::State &state) {
	rapidjson_parse_benchmark(state, true);
}
BENCHMARK(BM_RapidJsonParseFreshMemory)->Unit(benchmark::kMillisecond);

} // namespace

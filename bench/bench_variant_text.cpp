// The Variant text form of a 5 MB nested document (an array of records, each
// a dictionary with text, numbers, a nested dictionary and a list of words)
// read by str_to_var and written by var_to_str, against RapidJSON's DOM
// parsing and writing the same data as JSON text.

#include "core/string/string_name.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "core/variant/variant_type_system.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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

void BM_StrToVar(benchmark::State &state) {
	const Variant text = data().text;
	for (auto _ : state) {
		Variant value = call_utility("str_to_var", text);
		benchmark::DoNotOptimize(value);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data().text.utf8().length()));
}
BENCHMARK(BM_StrToVar)->Unit(benchmark::kMillisecond);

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

void BM_RapidJsonParse(benchmark::State &state) {
	const std::string &text = data().json_text;
	for (auto _ : state) {
		rapidjson::Document doc;
		doc.Parse(text.c_str(), text.size());
		benchmark::DoNotOptimize(doc.IsArray());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMillisecond);

} // namespace

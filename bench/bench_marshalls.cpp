// The binary value encoding of a 10 MB nested value (an array of records,
// each a dictionary with text, numbers and a list of words) against
// RapidJSON writing and parsing the same data as JSON text.

#include "core/io/marshalls.h"
#include "core/string/string_name.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_type_system.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int RECORDS = 70000; // About 10 MB encoded.

struct Data {
	Variant value;
	std::vector<uint8_t> encoded;
	rapidjson::Document json;
	std::string json_text;

	Data() {
		Array records;
		json.SetArray();
		rapidjson::Document::AllocatorType &a = json.GetAllocator();
		for (int i = 0; i < RECORDS; i++) {
			const std::string name = "record number " + std::to_string(i);
			Dictionary d;
			d["name"] = String::from_utf8(name.c_str());
			d["id"] = i;
			d["score"] = i * 0.37;
			d["tags"] = Array({ "alpha", "beta", "gamma" });
			records.push_back(d);

			rapidjson::Value r(rapidjson::kObjectType);
			r.AddMember("name", rapidjson::Value(name.c_str(), a), a);
			r.AddMember("id", i, a);
			r.AddMember("score", i * 0.37, a);
			rapidjson::Value tags(rapidjson::kArrayType);
			tags.PushBack("alpha", a).PushBack("beta", a).PushBack("gamma", a);
			r.AddMember("tags", tags, a);
			json.PushBack(r, a);
		}
		value = records;
		int length = 0;
		encode_variant(value, nullptr, length);
		encoded.resize(length);
		encode_variant(value, encoded.data(), length);
		rapidjson::StringBuffer buffer;
		rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
		json.Accept(writer);
		json_text = buffer.GetString();
	}
};

// Made on first use with the tables it needs; at exit the data goes first,
// then the tables, so the pools find nothing left in use.
Data &data() {
	static Data *d = [] {
		StringName::setup();
		register_variant_type_system();
		Data *made = new Data;
		std::atexit([] {
			delete d;
			unregister_variant_type_system();
			StringName::cleanup();
		});
		return made;
	}();
	return *d;
}

void BM_EncodeVariant(benchmark::State &state) {
	const Variant &value = data().value;
	std::vector<uint8_t> out(data().encoded.size());
	for (auto _ : state) {
		// The first pass measures, the second writes, as callers do.
		int length = 0;
		encode_variant(value, nullptr, length);
		encode_variant(value, out.data(), length);
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_EncodeVariant)->Unit(benchmark::kMillisecond);

void BM_DecodeVariant(benchmark::State &state) {
	const std::vector<uint8_t> &encoded = data().encoded;
	for (auto _ : state) {
		Variant value;
		decode_variant(value, encoded.data(), int(encoded.size()));
		benchmark::DoNotOptimize(value);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(encoded.size()));
}
BENCHMARK(BM_DecodeVariant)->Unit(benchmark::kMillisecond);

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

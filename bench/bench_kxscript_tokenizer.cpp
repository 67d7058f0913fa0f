// KXScript tokenizers: the text tokenizer over a generated 5 MB script
// against a plain byte scan that only counts line feeds (the memory
// bandwidth floor), and loading a compressed token file against zstd
// decompressing the same body alone.

#include "modules/kxscript/kxscript_tokenizer.h"
#include "modules/kxscript/kxscript_tokenizer_buffer.h"
#include "tests/modules/kxscript/kxscript_token_writer.h"

#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"

#include <benchmark/benchmark.h>
#include <zstd.h>

namespace {

struct Setup {
	Setup() {
		StringName::setup();
		register_variant_type_system();
	}
	// Released in the reverse order at exit, after what was made later.
	~Setup() {
		unregister_variant_type_system();
		StringName::cleanup();
	}
};

const String &generated_script() {
	static Setup setup;
	static String text = []() {
		String block =
				"class_name Generated\n"
				"extends Node\n"
				"\n"
				"const LIMIT = 0x1F\n"
				"var speed: float = 1.5\n"
				"\n"
				"func step(delta: float) -> void:\n"
				"\t# Move along the path.\n"
				"\tif speed > 0 and delta < 1.0:\n"
				"\t\tposition += Vector2(speed * delta, -2) # inline\n"
				"\telse:\n"
				"\t\tprint(\"stopped at %s\" % [position], &\"name\", ^\"path/to\")\n"
				"\tfor i in range(LIMIT):\n"
				"\t\tspeed = min(speed * 1.01, 100)\n";
		String result;
		while (result.length() < 5 * 1024 * 1024) {
			result += block;
		}
		return result;
	}();
	return text;
}

void BM_TextTokenizer(benchmark::State &state) {
	const String &text = generated_script();
	int64_t tokens = 0;
	for (auto _ : state) {
		KXScriptTokenizerText tokenizer;
		tokenizer.set_source_code(text);
		while (tokenizer.scan().type != KXScriptTokenizer::Token::TK_EOF) {
			tokens++;
		}
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * text.length());
	state.counters["tokens/s"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextTokenizer)->Unit(benchmark::kMillisecond);

void BM_LineFeedCount(benchmark::State &state) {
	const String &text = generated_script();
	for (auto _ : state) {
		int64_t lines = 0;
		const char32_t *p = text.get_data();
		const int length = text.length();
		for (int i = 0; i < length; i++) {
			lines += p[i] == '\n';
		}
		benchmark::DoNotOptimize(lines);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * text.length());
}
BENCHMARK(BM_LineFeedCount)->Unit(benchmark::kMillisecond);

const std::vector<uint8_t> &token_content() {
	static std::vector<uint8_t> content = kxscript_test::content_from_source(generated_script()).bytes();
	return content;
}

void BM_TokenFileLoad(benchmark::State &state) {
	const Vector<uint8_t> file = kxscript_test::to_vector(kxscript_test::make_token_file(token_content(), true));
	for (auto _ : state) {
		KXScriptTokenizerBuffer buffer;
		benchmark::DoNotOptimize(buffer.set_code_buffer(file));
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(token_content().size()));
}
BENCHMARK(BM_TokenFileLoad)->Unit(benchmark::kMillisecond);

void BM_ZstdDecompressBody(benchmark::State &state) {
	const std::vector<uint8_t> file = kxscript_test::make_token_file(token_content(), true);
	std::vector<uint8_t> out(token_content().size());
	for (auto _ : state) {
		benchmark::DoNotOptimize(ZSTD_decompress(out.data(), out.size(), file.data() + 12, file.size() - 12));
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(token_content().size()));
}
BENCHMARK(BM_ZstdDecompressBody)->Unit(benchmark::kMillisecond);

} // namespace

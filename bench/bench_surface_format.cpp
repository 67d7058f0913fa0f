// The mesh surface format queries: 1e6 format words (drawn from 1024 random
// words over the meaningful bits) through the four stride queries and one
// offset query, against reading the same answers from a table precomputed
// per word, the floor of any query.

#include "bench/bench_core_types.h"
#include "servers/rendering/rendering_server.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

using namespace RenderingServerEnums;

namespace {

constexpr int WORDS = 1024;
constexpr int QUERIES = 1000000;
constexpr int VERTICES = 1000;

// Only the format queries are used; the mesh operations do nothing.
class FormatServer : public RenderingServer {
public:
	RID mesh_create() override { return RID(); }
	void mesh_add_surface(RID p_mesh, const SurfaceData &p_surface) override {}
	void mesh_surface_set_material(RID p_mesh, int p_surface, RID p_material) override {}
	int mesh_get_surface_count(RID p_mesh) const override { return 0; }
};

struct FormatBench {
	RenderingServer *server = nullptr;
	std::vector<uint64_t> words;
	std::vector<uint32_t> picks;

	FormatBench() {
		bench_register_core_types();
		server = memnew(FormatServer);
		std::mt19937_64 random(7);
		// Presence bits 0-11, the custom formats and the 2D, 8-weight and
		// compression flags.
		const uint64_t meaningful = 0xFFFull | (0xFFFull << ARRAY_FORMAT_CUSTOM_BASE) | ARRAY_FLAG_USE_2D_VERTICES | ARRAY_FLAG_USE_8_BONE_WEIGHTS | ARRAY_FLAG_COMPRESS_ATTRIBUTES;
		for (int i = 0; i < WORDS; i++) {
			words.push_back((random() & meaningful) | ARRAY_FORMAT_VERTEX);
		}
		for (int i = 0; i < QUERIES; i++) {
			picks.push_back(uint32_t(random() % WORDS));
		}
	}
};

FormatBench &format_bench() {
	static FormatBench *bench = nullptr;
	if (bench == nullptr) {
		bench = new FormatBench;
		std::atexit([]() {
			memdelete(bench->server);
			unregister_core_types();
		});
	}
	return *bench;
}

void BM_SurfaceFormatQueries(benchmark::State &state) {
	FormatBench &bench = format_bench();
	for (auto _ : state) {
		uint64_t sum = 0;
		for (uint32_t pick : bench.picks) {
			const uint64_t word = bench.words[pick];
			sum += bench.server->mesh_surface_get_format_vertex_stride(word, VERTICES);
			sum += bench.server->mesh_surface_get_format_normal_tangent_stride(word, VERTICES);
			sum += bench.server->mesh_surface_get_format_attribute_stride(word, VERTICES);
			sum += bench.server->mesh_surface_get_format_skin_stride(word, VERTICES);
			sum += bench.server->mesh_surface_get_format_offset(word, VERTICES, ARRAY_TEX_UV);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * QUERIES);
}
BENCHMARK(BM_SurfaceFormatQueries)->Unit(benchmark::kMillisecond);

void BM_SurfaceFormatLookupTable(benchmark::State &state) {
	FormatBench &bench = format_bench();
	struct Answers {
		uint32_t strides[4];
		uint32_t uv_offset;
	};
	std::vector<Answers> table;
	for (uint64_t word : bench.words) {
		Answers answers;
		uint32_t offsets[ARRAY_MAX];
		bench.server->mesh_surface_make_offsets_from_format(word, VERTICES, 0, offsets, answers.strides[0], answers.strides[1], answers.strides[2], answers.strides[3]);
		answers.uv_offset = offsets[ARRAY_TEX_UV];
		table.push_back(answers);
	}
	for (auto _ : state) {
		uint64_t sum = 0;
		for (uint32_t pick : bench.picks) {
			const Answers &answers = table[pick];
			sum += answers.strides[0] + answers.strides[1] + answers.strides[2] + answers.strides[3] + answers.uv_offset;
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * QUERIES);
}
BENCHMARK(BM_SurfaceFormatLookupTable)->Unit(benchmark::kMillisecond);

} // namespace

// Variant benchmarks: copying and destroying pooled math values against
// malloc/free of the same bytes; Dictionary insertion and lookup against
// std::unordered_map; Array push_back and sort against std::vector and
// std::sort; trees of small Arrays made and dropped (the binary-trees script
// pattern) against trees of std::vector.

#include "core/math/transform_3d.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

void BM_VariantCopyPooledTransform3D(benchmark::State &state) {
	const Variant source = Transform3D(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(1, 2, 3));
	for (auto _ : state) {
		Variant copy = source;
		benchmark::DoNotOptimize(copy);
	}
}
BENCHMARK(BM_VariantCopyPooledTransform3D);

void BM_MallocFreeTransform3D(benchmark::State &state) {
	const Transform3D source(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(1, 2, 3));
	for (auto _ : state) {
		void *block = malloc(sizeof(Transform3D));
		memcpy(block, &source, sizeof(Transform3D));
		benchmark::DoNotOptimize(block);
		free(block);
	}
}
BENCHMARK(BM_MallocFreeTransform3D);

void BM_VariantCopyInt(benchmark::State &state) {
	const Variant source = 42;
	for (auto _ : state) {
		Variant copy = source;
		benchmark::DoNotOptimize(copy);
	}
}
BENCHMARK(BM_VariantCopyInt);

constexpr int MAP_SIZE = 10000;

void BM_DictionaryInsertInt(benchmark::State &state) {
	for (auto _ : state) {
		Dictionary d;
		for (int i = 0; i < MAP_SIZE; i++) {
			d[i] = i;
		}
		benchmark::DoNotOptimize(d);
	}
	state.SetItemsProcessed(state.iterations() * MAP_SIZE);
}
BENCHMARK(BM_DictionaryInsertInt);

void BM_StdUnorderedMapInsertInt(benchmark::State &state) {
	for (auto _ : state) {
		std::unordered_map<int64_t, int64_t> m;
		for (int i = 0; i < MAP_SIZE; i++) {
			m[i] = i;
		}
		benchmark::DoNotOptimize(m);
	}
	state.SetItemsProcessed(state.iterations() * MAP_SIZE);
}
BENCHMARK(BM_StdUnorderedMapInsertInt);

void BM_DictionaryLookupInt(benchmark::State &state) {
	Dictionary d;
	for (int i = 0; i < MAP_SIZE; i++) {
		d[i] = i;
	}
	for (auto _ : state) {
		int64_t sum = 0;
		for (int i = 0; i < MAP_SIZE; i++) {
			sum += (int64_t)*d.getptr(i);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * MAP_SIZE);
}
BENCHMARK(BM_DictionaryLookupInt);

void BM_StdUnorderedMapLookupInt(benchmark::State &state) {
	std::unordered_map<int64_t, int64_t> m;
	for (int i = 0; i < MAP_SIZE; i++) {
		m[i] = i;
	}
	for (auto _ : state) {
		int64_t sum = 0;
		for (int i = 0; i < MAP_SIZE; i++) {
			sum += m.find(i)->second;
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * MAP_SIZE);
}
BENCHMARK(BM_StdUnorderedMapLookupInt);

std::vector<std::string> bench_keys() {
	std::vector<std::string> keys;
	for (int i = 0; i < MAP_SIZE; i++) {
		keys.push_back("key_" + std::to_string(i * 7919));
	}
	return keys;
}

void BM_DictionaryInsertString(benchmark::State &state) {
	const std::vector<std::string> raw = bench_keys();
	std::vector<Variant> keys;
	for (const std::string &k : raw) {
		keys.push_back(String(k.c_str()));
	}
	for (auto _ : state) {
		Dictionary d;
		for (int i = 0; i < MAP_SIZE; i++) {
			d[keys[i]] = i;
		}
		benchmark::DoNotOptimize(d);
	}
	state.SetItemsProcessed(state.iterations() * MAP_SIZE);
}
BENCHMARK(BM_DictionaryInsertString);

void BM_StdUnorderedMapInsertString(benchmark::State &state) {
	const std::vector<std::string> keys = bench_keys();
	for (auto _ : state) {
		std::unordered_map<std::string, int64_t> m;
		for (int i = 0; i < MAP_SIZE; i++) {
			m[keys[i]] = i;
		}
		benchmark::DoNotOptimize(m);
	}
	state.SetItemsProcessed(state.iterations() * MAP_SIZE);
}
BENCHMARK(BM_StdUnorderedMapInsertString);

void BM_DictionaryLookupString(benchmark::State &state) {
	const std::vector<std::string> raw = bench_keys();
	std::vector<Variant> keys;
	Dictionary d;
	for (int i = 0; i < MAP_SIZE; i++) {
		keys.push_back(String(raw[i].c_str()));
		d[keys.back()] = i;
	}
	for (auto _ : state) {
		int64_t sum = 0;
		for (int i = 0; i < MAP_SIZE; i++) {
			sum += (int64_t)*d.getptr(keys[i]);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * MAP_SIZE);
}
BENCHMARK(BM_DictionaryLookupString);

void BM_StdUnorderedMapLookupString(benchmark::State &state) {
	const std::vector<std::string> keys = bench_keys();
	std::unordered_map<std::string, int64_t> m;
	for (int i = 0; i < MAP_SIZE; i++) {
		m[keys[i]] = i;
	}
	for (auto _ : state) {
		int64_t sum = 0;
		for (int i = 0; i < MAP_SIZE; i++) {
			sum += m.find(keys[i])->second;
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * MAP_SIZE);
}
BENCHMARK(BM_StdUnorderedMapLookupString);

constexpr int ARRAY_SIZE = 10000;

void BM_ArrayPushBack(benchmark::State &state) {
	for (auto _ : state) {
		Array a;
		for (int i = 0; i < ARRAY_SIZE; i++) {
			a.push_back(i);
		}
		benchmark::DoNotOptimize(a);
	}
	state.SetItemsProcessed(state.iterations() * ARRAY_SIZE);
}
BENCHMARK(BM_ArrayPushBack);

void BM_StdVectorPushBack(benchmark::State &state) {
	for (auto _ : state) {
		std::vector<int64_t> v;
		for (int i = 0; i < ARRAY_SIZE; i++) {
			v.push_back(i);
		}
		benchmark::DoNotOptimize(v);
	}
	state.SetItemsProcessed(state.iterations() * ARRAY_SIZE);
}
BENCHMARK(BM_StdVectorPushBack);

std::vector<int64_t> shuffled_values() {
	std::vector<int64_t> values(ARRAY_SIZE);
	for (int i = 0; i < ARRAY_SIZE; i++) {
		values[i] = i;
	}
	std::mt19937 rng(7);
	std::shuffle(values.begin(), values.end(), rng);
	return values;
}

// A binary tree of Arrays as the binary-trees script builds it: a leaf is an
// empty Array, a node holds its two children.
Array make_array_tree(int p_depth) {
	if (p_depth == 0) {
		return Array();
	}
	Array node;
	node.resize(2);
	node.set(0, make_array_tree(p_depth - 1));
	node.set(1, make_array_tree(p_depth - 1));
	return node;
}

void BM_ArrayTreeMakeAndDrop(benchmark::State &state) {
	const int depth = int(state.range(0));
	for (auto _ : state) {
		Array tree = make_array_tree(depth);
		benchmark::DoNotOptimize(tree);
	}
	state.SetItemsProcessed(state.iterations() * ((int64_t(2) << depth) - 1));
}
BENCHMARK(BM_ArrayTreeMakeAndDrop)->Arg(4)->Arg(16);

// The same tree with each node a std::vector of its children.
struct VectorTreeNode {
	std::vector<VectorTreeNode> children;
};

VectorTreeNode make_vector_tree(int p_depth) {
	VectorTreeNode node;
	if (p_depth > 0) {
		node.children.reserve(2);
		node.children.push_back(make_vector_tree(p_depth - 1));
		node.children.push_back(make_vector_tree(p_depth - 1));
	}
	return node;
}

void BM_StdVectorTreeMakeAndDrop(benchmark::State &state) {
	const int depth = int(state.range(0));
	for (auto _ : state) {
		VectorTreeNode tree = make_vector_tree(depth);
		benchmark::DoNotOptimize(tree);
	}
	state.SetItemsProcessed(state.iterations() * ((int64_t(2) << depth) - 1));
}
BENCHMARK(BM_StdVectorTreeMakeAndDrop)->Arg(4)->Arg(16);

void BM_ArraySort(benchmark::State &state) {
	const std::vector<int64_t> values = shuffled_values();
	for (auto _ : state) {
		state.PauseTiming();
		Array a;
		a.resize(ARRAY_SIZE);
		for (int i = 0; i < ARRAY_SIZE; i++) {
			a[i] = values[i];
		}
		state.ResumeTiming();
		a.sort();
		benchmark::DoNotOptimize(a);
	}
	state.SetItemsProcessed(state.iterations() * ARRAY_SIZE);
}
BENCHMARK(BM_ArraySort);

void BM_StdSort(benchmark::State &state) {
	const std::vector<int64_t> values = shuffled_values();
	for (auto _ : state) {
		state.PauseTiming();
		std::vector<int64_t> v = values;
		state.ResumeTiming();
		std::sort(v.begin(), v.end());
		benchmark::DoNotOptimize(v);
	}
	state.SetItemsProcessed(state.iterations() * ARRAY_SIZE);
}
BENCHMARK(BM_StdSort);

} // namespace

// Deep duplication of a resource graph of 10,000 built-in sub-resources held
// in an Array, against constructing the same graph fresh.

#include "core/io/resource.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/string/string_name.h"
#include "core/variant/array.h"
#include "bench/bench_core_types.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

class BenchNode : public Resource {
	KXCLASS(BenchNode, Resource);

public:
	int64_t value = 0;
	Array children;

	void set_value(int64_t p_value) { value = p_value; }
	int64_t get_value() const { return value; }
	void set_children(const Array &p_children) { children = p_children; }
	Array get_children() const { return children; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_value", &BenchNode::set_value);
		ClassDB::bind_method("get_value", &BenchNode::get_value);
		ClassDB::bind_method("set_children", &BenchNode::set_children);
		ClassDB::bind_method("get_children", &BenchNode::get_children);
		ADD_PROPERTY(PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
		ADD_PROPERTY(PropertyInfo(Variant::ARRAY, "children"), "set_children", "get_children");
	}
};

static constexpr int BENCH_GRAPH_SIZE = 10000;

static void bench_setup() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	bench_register_core_types();
	ClassDB::register_class<BenchNode>();
	std::atexit(unregister_core_types);
}

static Ref<BenchNode> bench_build_graph() {
	Ref<BenchNode> root;
	root.instantiate();
	Array children;
	children.resize(BENCH_GRAPH_SIZE);
	for (int i = 0; i < BENCH_GRAPH_SIZE; i++) {
		Ref<BenchNode> child;
		child.instantiate();
		child->value = i;
		children[i] = child;
	}
	root->children = children;
	return root;
}

static void BM_ResourceDuplicateDeep(benchmark::State &state) {
	bench_setup();
	Ref<BenchNode> root = bench_build_graph();
	for (auto _ : state) {
		Ref<Resource> copy = root->duplicate(true);
		benchmark::DoNotOptimize(copy.ptr());
	}
}
BENCHMARK(BM_ResourceDuplicateDeep)->Unit(benchmark::kMillisecond);

static void BM_ResourceGraphFresh(benchmark::State &state) {
	bench_setup();
	for (auto _ : state) {
		Ref<BenchNode> root = bench_build_graph();
		benchmark::DoNotOptimize(root.ptr());
	}
}
BENCHMARK(BM_ResourceGraphFresh)->Unit(benchmark::kMillisecond);

// Member and element access benchmarks: a Vector3 component read by name,
// through the validated getter found once, through the generic subscript and
// directly from the native struct; an Array walked with the Variant iteration
// protocol against a plain index loop.

#include "core/math/vector3.h"
#include "core/string/string_name.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace bench_variant_setget {

// The name table and the member and accessor tables, once per program.
void ensure_tables() {
	static const bool registered = [] {
		StringName::setup();
		Variant::register_named_members();
		Variant::register_indexed_keyed_access();
		// Released at exit, so the name pool finds nothing left in use.
		std::atexit([] {
			Variant::unregister_named_members();
			StringName::cleanup();
		});
		return true;
	}();
	(void)registered;
}

void BM_MemberByName(benchmark::State &p_state) {
	ensure_tables();
	const Variant v = Vector3(1, 2, 3);
	const StringName y("y");
	for (auto _ : p_state) {
		bool valid;
		Variant r = v.get_named(y, valid);
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK(BM_MemberByName);

void BM_MemberValidatedGetter(benchmark::State &p_state) {
	ensure_tables();
	const Variant v = Vector3(1, 2, 3);
	const Variant::ValidatedGetter getter = Variant::get_member_validated_getter(Variant::VECTOR3, StringName("y"));
	Variant r = 0.0;
	for (auto _ : p_state) {
		getter(&v, &r);
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK(BM_MemberValidatedGetter);

void BM_MemberBySubscript(benchmark::State &p_state) {
	ensure_tables();
	const Variant v = Vector3(1, 2, 3);
	const Variant key = 1;
	for (auto _ : p_state) {
		Variant r = v.get(key);
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK(BM_MemberBySubscript);

void BM_MemberNative(benchmark::State &p_state) {
	Vector3 v(1, 2, 3);
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(v);
		double r = v.y;
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK(BM_MemberNative);

Array make_array() {
	Array array;
	for (int i = 0; i < 1000; i++) {
		array.push_back(i);
	}
	return array;
}

void BM_ArrayIterationProtocol(benchmark::State &p_state) {
	ensure_tables();
	const Variant v = make_array();
	for (auto _ : p_state) {
		int64_t sum = 0;
		Variant iter;
		bool valid;
		for (bool more = v.iter_init(iter, valid); more; more = v.iter_next(iter, valid)) {
			sum += int64_t(v.iter_get(iter, valid));
		}
		benchmark::DoNotOptimize(sum);
	}
}
BENCHMARK(BM_ArrayIterationProtocol);

void BM_ArrayIndexLoop(benchmark::State &p_state) {
	const Array array = make_array();
	for (auto _ : p_state) {
		int64_t sum = 0;
		for (int i = 0; i < array.size(); i++) {
			sum += int64_t(array[i]);
		}
		benchmark::DoNotOptimize(sum);
	}
}
BENCHMARK(BM_ArrayIndexLoop);

} // namespace bench_variant_setget

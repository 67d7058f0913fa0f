// A mixed loop of Vector3 built-in methods — dot, cross, normalized and
// length, one call of each per iteration — through Variant::callp by name,
// through the validated entries, through the pointer entries, and as direct
// C++ calls. Items per second count single method calls.
#include "core/math/vector3.h"
#include "bench/bench_core_types.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

static void bench_math_call_setup() {
	static const bool ready = []() {
		bench_register_core_types();
		std::atexit(unregister_core_types);
		return true;
	}();
	(void)ready;
}

static constexpr int METHODS_PER_ITERATION = 4;

static void BM_Vector3Mixed_Direct(benchmark::State &p_state) {
	bench_math_call_setup();
	Vector3 a(1.5f, 2.5f, -0.5f);
	Vector3 b(3.0f, -1.0f, 2.0f);
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(a);
		benchmark::DoNotOptimize(b);
		double dot = a.dot(b);
		benchmark::DoNotOptimize(dot);
		Vector3 cross = a.cross(b);
		benchmark::DoNotOptimize(cross);
		Vector3 normalized = a.normalized();
		benchmark::DoNotOptimize(normalized);
		double length = a.length();
		benchmark::DoNotOptimize(length);
	}
	p_state.SetItemsProcessed(p_state.iterations() * METHODS_PER_ITERATION);
}
BENCHMARK(BM_Vector3Mixed_Direct);

static void BM_Vector3Mixed_Callp(benchmark::State &p_state) {
	bench_math_call_setup();
	Variant a = Vector3(1.5f, 2.5f, -0.5f);
	const Variant b = Vector3(3.0f, -1.0f, 2.0f);
	const Variant *args[] = { &b };
	const StringName dot("dot"), cross("cross"), normalized("normalized"), length("length");
	Variant ret;
	for (auto _ : p_state) {
		Callable::CallError error;
		a.callp(dot, args, 1, ret, error);
		benchmark::DoNotOptimize(ret);
		a.callp(cross, args, 1, ret, error);
		benchmark::DoNotOptimize(ret);
		a.callp(normalized, nullptr, 0, ret, error);
		benchmark::DoNotOptimize(ret);
		a.callp(length, nullptr, 0, ret, error);
		benchmark::DoNotOptimize(ret);
	}
	p_state.SetItemsProcessed(p_state.iterations() * METHODS_PER_ITERATION);
}
BENCHMARK(BM_Vector3Mixed_Callp);

static void BM_Vector3Mixed_Validated(benchmark::State &p_state) {
	bench_math_call_setup();
	Variant a = Vector3(1.5f, 2.5f, -0.5f);
	const Variant b = Vector3(3.0f, -1.0f, 2.0f);
	const Variant *args[] = { &b };
	const Variant::ValidatedBuiltinMethod dot = Variant::get_validated_builtin_method(Variant::VECTOR3, StringName("dot"));
	const Variant::ValidatedBuiltinMethod cross = Variant::get_validated_builtin_method(Variant::VECTOR3, StringName("cross"));
	const Variant::ValidatedBuiltinMethod normalized = Variant::get_validated_builtin_method(Variant::VECTOR3, StringName("normalized"));
	const Variant::ValidatedBuiltinMethod length = Variant::get_validated_builtin_method(Variant::VECTOR3, StringName("length"));
	// Result slots of the return types, as compiled script code keeps them.
	Variant float_ret = 0.0;
	Variant vector_ret = Vector3();
	for (auto _ : p_state) {
		dot(&a, args, 1, &float_ret);
		benchmark::DoNotOptimize(float_ret);
		cross(&a, args, 1, &vector_ret);
		benchmark::DoNotOptimize(vector_ret);
		normalized(&a, nullptr, 0, &vector_ret);
		benchmark::DoNotOptimize(vector_ret);
		length(&a, nullptr, 0, &float_ret);
		benchmark::DoNotOptimize(float_ret);
	}
	p_state.SetItemsProcessed(p_state.iterations() * METHODS_PER_ITERATION);
}
BENCHMARK(BM_Vector3Mixed_Validated);

static Variant::PtrBuiltinMethod bench_vector3_ptr_method(const char *p_name) {
	const StringName name(p_name);
	return Variant::get_ptr_builtin_method_with_compatibility(Variant::VECTOR3, name, Variant::get_builtin_method_hash(Variant::VECTOR3, name));
}

static void BM_Vector3Mixed_Ptr(benchmark::State &p_state) {
	bench_math_call_setup();
	Vector3 a(1.5f, 2.5f, -0.5f);
	const Vector3 b(3.0f, -1.0f, 2.0f);
	const void *args[] = { &b };
	const Variant::PtrBuiltinMethod dot = bench_vector3_ptr_method("dot");
	const Variant::PtrBuiltinMethod cross = bench_vector3_ptr_method("cross");
	const Variant::PtrBuiltinMethod normalized = bench_vector3_ptr_method("normalized");
	const Variant::PtrBuiltinMethod length = bench_vector3_ptr_method("length");
	double float_ret = 0.0;
	Vector3 vector_ret;
	for (auto _ : p_state) {
		dot(&a, args, &float_ret, 1);
		benchmark::DoNotOptimize(float_ret);
		cross(&a, args, &vector_ret, 1);
		benchmark::DoNotOptimize(vector_ret);
		normalized(&a, nullptr, &vector_ret, 0);
		benchmark::DoNotOptimize(vector_ret);
		length(&a, nullptr, &float_ret, 0);
		benchmark::DoNotOptimize(float_ret);
	}
	p_state.SetItemsProcessed(p_state.iterations() * METHODS_PER_ITERATION);
}
BENCHMARK(BM_Vector3Mixed_Ptr);

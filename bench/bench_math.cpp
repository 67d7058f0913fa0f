// Hot math paths against Eigen doing the same arithmetic in single precision:
// transforming points by an affine 3D transform, inverting a 3x3 matrix and
// spherical interpolation of quaternions. Each iteration runs over a batch of
// inputs so the loop, not one call, is measured.
#include "core/math/random_pcg.h"
#include "core/math/transform_3d.h"

#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include <vector>

namespace bench_math {

constexpr int BATCH = 1024;

struct Inputs {
	std::vector<Transform3D> transforms;
	std::vector<Vector3> points;
	std::vector<Basis> bases;
	std::vector<Quaternion> from, to;
	std::vector<float> weights;

	Inputs() {
		RandomPCG rng(1234);
		auto r = [&rng]() { return rng.random_float_range(-2.0f, 2.0f); };
		for (int i = 0; i < BATCH; i++) {
			Basis b = Basis::from_euler(Vector3(r(), r(), r())) * Basis::from_scale(Vector3(1.5f + r() * 0.25f, 1.0f, 0.75f));
			transforms.push_back(Transform3D(b, Vector3(r(), r(), r())));
			points.push_back(Vector3(r(), r(), r()));
			bases.push_back(b);
			from.push_back(Quaternion::from_euler(Vector3(r(), r(), r())));
			to.push_back(Quaternion::from_euler(Vector3(r(), r(), r())));
			weights.push_back(rng.randf());
		}
	}
};

const Inputs &inputs() {
	static const Inputs in;
	return in;
}

Eigen::Affine3f to_eigen(const Transform3D &p_t) {
	Eigen::Affine3f a = Eigen::Affine3f::Identity();
	for (int r = 0; r < 3; r++) {
		for (int c = 0; c < 3; c++) {
			a.linear()(r, c) = p_t.basis.rows[r][c];
		}
		a.translation()(r) = p_t.origin[r];
	}
	return a;
}

Eigen::Matrix3f to_eigen(const Basis &p_b) {
	Eigen::Matrix3f m;
	for (int r = 0; r < 3; r++) {
		for (int c = 0; c < 3; c++) {
			m(r, c) = p_b.rows[r][c];
		}
	}
	return m;
}

Eigen::Quaternionf to_eigen(const Quaternion &p_q) {
	return Eigen::Quaternionf(p_q.w, p_q.x, p_q.y, p_q.z);
}

} // namespace bench_math

using namespace bench_math;

static void BM_Transform3DXform(benchmark::State &state) {
	const Inputs &in = inputs();
	std::vector<Vector3> out(BATCH);
	for (auto _ : state) {
		for (int i = 0; i < BATCH; i++) {
			out[i] = in.transforms[i].xform(in.points[i]);
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_Transform3DXform);

static void BM_EigenAffine3fXform(benchmark::State &state) {
	const Inputs &in = inputs();
	std::vector<Eigen::Affine3f, Eigen::aligned_allocator<Eigen::Affine3f>> transforms;
	std::vector<Eigen::Vector3f> points, out(BATCH);
	for (int i = 0; i < BATCH; i++) {
		transforms.push_back(to_eigen(in.transforms[i]));
		points.push_back(Eigen::Vector3f(in.points[i].x, in.points[i].y, in.points[i].z));
	}
	for (auto _ : state) {
		for (int i = 0; i < BATCH; i++) {
			out[i] = transforms[i] * points[i];
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_EigenAffine3fXform);

// The same unpadded 48-byte layout as Transform3D: a 3x3 matrix and a vector.
static void BM_EigenMatrix3fVector3fXform(benchmark::State &state) {
	const Inputs &in = inputs();
	std::vector<Eigen::Matrix3f> linear;
	std::vector<Eigen::Vector3f> translation, points, out(BATCH);
	for (int i = 0; i < BATCH; i++) {
		Eigen::Affine3f a = to_eigen(in.transforms[i]);
		linear.push_back(a.linear());
		translation.push_back(a.translation());
		points.push_back(Eigen::Vector3f(in.points[i].x, in.points[i].y, in.points[i].z));
	}
	for (auto _ : state) {
		for (int i = 0; i < BATCH; i++) {
			out[i] = linear[i] * points[i] + translation[i];
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_EigenMatrix3fVector3fXform);

static void BM_BasisInverse(benchmark::State &state) {
	const Inputs &in = inputs();
	std::vector<Basis> out(BATCH);
	for (auto _ : state) {
		for (int i = 0; i < BATCH; i++) {
			out[i] = in.bases[i].inverse();
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_BasisInverse);

static void BM_EigenMatrix3fInverse(benchmark::State &state) {
	const Inputs &in = inputs();
	std::vector<Eigen::Matrix3f> bases, out(BATCH);
	for (int i = 0; i < BATCH; i++) {
		bases.push_back(to_eigen(in.bases[i]));
	}
	for (auto _ : state) {
		for (int i = 0; i < BATCH; i++) {
			out[i] = bases[i].inverse();
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_EigenMatrix3fInverse);

static void BM_QuaternionSlerp(benchmark::State &state) {
	const Inputs &in = inputs();
	std::vector<Quaternion> out(BATCH);
	for (auto _ : state) {
		for (int i = 0; i < BATCH; i++) {
			out[i] = in.from[i].slerp(in.to[i], in.weights[i]);
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_QuaternionSlerp);

static void BM_EigenQuaternionfSlerp(benchmark::State &state) {
	const Inputs &in = inputs();
	std::vector<Eigen::Quaternionf, Eigen::aligned_allocator<Eigen::Quaternionf>> from, to, out(BATCH);
	for (int i = 0; i < BATCH; i++) {
		from.push_back(to_eigen(in.from[i]));
		to.push_back(to_eigen(in.to[i]));
	}
	for (auto _ : state) {
		for (int i = 0; i < BATCH; i++) {
			out[i] = from[i].slerp(in.weights[i], to[i]);
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_EigenQuaternionfSlerp);

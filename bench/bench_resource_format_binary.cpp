// Binary resource loading against its floors:
// - a resource holding a 64 MB PackedFloat32Array loaded through the binary
//   loader, against read() of the same file;
// - the same resource as a compressed ("RSCC") file, against one-shot libzstd
//   decompression of the same payload compressed as one frame;
// - 2,000 small resource files loaded by 8 worker-pool tasks and by one
//   thread, against 8 std::threads that fread the files.
// The files live under /tmp and are removed when the program ends.

#include "core/io/file_access_compressed.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/object/worker_thread_pool.h"
#include "bench/bench_core_types.h"
#include "drivers/unix/file_access_unix.h"
#include "tests/core/io/binary_resource_bytes.h"

#include <benchmark/benchmark.h>
#include <zstd.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

class FloatsResource : public Resource {
	KXCLASS(FloatsResource, Resource);

public:
	PackedFloat32Array values;
	void set_values(const PackedFloat32Array &p_values) { values = p_values; }
	PackedFloat32Array get_values() const { return values; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_values", &FloatsResource::set_values);
		ClassDB::bind_method("get_values", &FloatsResource::get_values);
		ADD_PROPERTY(PropertyInfo(Variant::PACKED_FLOAT32_ARRAY, "values"), "set_values", "get_values");
	}
};

constexpr uint32_t BIG_FLOATS = (64u << 20) / 4;
constexpr int SMALL_FILES = 2000;
constexpr int THREADS = 8;

// A FloatsResource file whose array holds p_count floats.
ResFile floats_file(uint32_t p_count) {
	ResFile f;
	f.type = "FloatsResource";
	f.strings = { "values" };
	f.blocks.push_back({ "main", "FloatsResource", [p_count](ResBytes &w) {
							w.u32(1).u32(0).u32(33).u32(p_count);
							for (uint32_t i = 0; i < p_count; i++) {
								w.f32(float(i) * 0.25f);
							}
						} });
	return f;
}

void write_file(const std::string &p_path, const std::vector<uint8_t> &p_bytes) {
	FILE *f = fopen(p_path.c_str(), "wb");
	fwrite(p_bytes.data(), 1, p_bytes.size(), f);
	fclose(f);
}

struct BenchFiles {
	std::string dir;
	std::string plain;
	std::string compressed;
	std::vector<uint8_t> payload;
	std::vector<uint8_t> payload_frame;
	std::vector<std::string> small;

	BenchFiles() {
		bench_register_core_types();
		std::atexit(unregister_core_types);
		FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_FILESYSTEM);
		ClassDB::register_class<FloatsResource>();
		WorkerThreadPool::get_singleton()->init(THREADS);

		char name[] = "/tmp/kelvo_bench_binary_XXXXXX";
		dir = mkdtemp(name);
		plain = dir + "/big.res";
		compressed = dir + "/big_compressed.res";
		write_file(plain, floats_file(BIG_FLOATS).bytes());

		ResFile payload_file = floats_file(BIG_FLOATS);
		payload_file.compressed_payload = true;
		payload = payload_file.bytes();
		Ref<FileAccessCompressed> writer;
		writer.instantiate();
		writer->configure("RSCC", Compression::MODE_ZSTD);
		writer->reopen(String::from_utf8(compressed.c_str()), FileAccess::WRITE);
		writer->store_buffer(payload.data(), payload.size());
		writer->close();
		payload_frame.resize(ZSTD_compressBound(payload.size()));
		payload_frame.resize(ZSTD_compress(payload_frame.data(), payload_frame.size(), payload.data(), payload.size(), 3));

		const std::vector<uint8_t> small_bytes = floats_file(64).bytes();
		for (int i = 0; i < SMALL_FILES; i++) {
			small.push_back(dir + "/small" + std::to_string(i) + ".res");
			write_file(small.back(), small_bytes);
		}
	}
	~BenchFiles() { std::filesystem::remove_all(dir); }
};

BenchFiles &files() {
	static BenchFiles f;
	return f;
}

Ref<Resource> load_ignoring_cache(const std::string &p_path) {
	return ResourceLoader::load(String::from_utf8(p_path.c_str()), "", ResourceLoader::CACHE_MODE_IGNORE);
}

void BM_LoadBigPlain(benchmark::State &state) {
	const std::string path = files().plain;
	for (auto _ : state) {
		Ref<Resource> res = load_ignoring_cache(path);
		benchmark::DoNotOptimize(res.ptr());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * (int64_t(BIG_FLOATS) * 4));
}
BENCHMARK(BM_LoadBigPlain)->Unit(benchmark::kMillisecond);

void BM_ReadBigFloor(benchmark::State &state) {
	const std::string path = files().plain;
	std::vector<uint8_t> buffer(std::filesystem::file_size(path));
	for (auto _ : state) {
		const int fd = ::open(path.c_str(), O_RDONLY);
		size_t done = 0;
		while (done < buffer.size()) {
			const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
			if (n <= 0) {
				break;
			}
			done += size_t(n);
		}
		::close(fd);
		benchmark::DoNotOptimize(buffer.data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * (int64_t(BIG_FLOATS) * 4));
}
BENCHMARK(BM_ReadBigFloor)->Unit(benchmark::kMillisecond);

void BM_LoadBigCompressed(benchmark::State &state) {
	const std::string path = files().compressed;
	for (auto _ : state) {
		Ref<Resource> res = load_ignoring_cache(path);
		benchmark::DoNotOptimize(res.ptr());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * (int64_t(BIG_FLOATS) * 4));
}
BENCHMARK(BM_LoadBigCompressed)->Unit(benchmark::kMillisecond);

void BM_ZstdOneShotFloor(benchmark::State &state) {
	const std::vector<uint8_t> &frame = files().payload_frame;
	std::vector<uint8_t> out(files().payload.size());
	for (auto _ : state) {
		const size_t n = ZSTD_decompress(out.data(), out.size(), frame.data(), frame.size());
		benchmark::DoNotOptimize(n);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * (int64_t(BIG_FLOATS) * 4));
}
BENCHMARK(BM_ZstdOneShotFloor)->Unit(benchmark::kMillisecond);

void load_small_range(void *p_userdata, uint32_t p_index) {
	const std::vector<std::string> &small = *static_cast<const std::vector<std::string> *>(p_userdata);
	for (size_t i = p_index; i < small.size(); i += THREADS) {
		Ref<Resource> res = load_ignoring_cache(small[i]);
		benchmark::DoNotOptimize(res.ptr());
	}
}

void BM_LoadSmallPool(benchmark::State &state) {
	std::vector<std::string> &small = files().small;
	WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	for (auto _ : state) {
		const WorkerThreadPool::GroupID group = pool->add_native_group_task(load_small_range, &small, THREADS, THREADS, true);
		pool->wait_for_group_task_completion(group);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * SMALL_FILES);
}
BENCHMARK(BM_LoadSmallPool)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSmallOneThread(benchmark::State &state) {
	const std::vector<std::string> &small = files().small;
	for (auto _ : state) {
		for (const std::string &path : small) {
			Ref<Resource> res = load_ignoring_cache(path);
			benchmark::DoNotOptimize(res.ptr());
		}
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * SMALL_FILES);
}
BENCHMARK(BM_LoadSmallOneThread)->Unit(benchmark::kMillisecond);

void BM_FreadSmallThreadsFloor(benchmark::State &state) {
	const std::vector<std::string> &small = files().small;
	for (auto _ : state) {
		std::vector<std::thread> threads;
		for (int t = 0; t < THREADS; t++) {
			threads.emplace_back([&small, t] {
				std::vector<uint8_t> buffer(4096);
				for (size_t i = t; i < small.size(); i += THREADS) {
					FILE *f = fopen(small[i].c_str(), "rb");
					benchmark::DoNotOptimize(fread(buffer.data(), 1, buffer.size(), f));
					fclose(f);
				}
			});
		}
		for (std::thread &thread : threads) {
			thread.join();
		}
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * SMALL_FILES);
}
BENCHMARK(BM_FreadSmallThreadsFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

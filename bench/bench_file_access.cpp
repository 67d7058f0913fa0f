// File access against the system calls beneath it:
// - sequential reads of a 256 MB file through FileAccessUnix, in 64 KiB
//   get_buffer calls and in get_32 calls, against raw read() and an mmap copy;
// - save-and-swap writes of 1 MB and 100 MB against a plain WRITE;
// - listing a 10,000-entry directory through DirAccessUnix against readdir.
// The files live under /tmp and are removed when the program ends.

#include "bench/bench_core_types.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t READ_FILE_SIZE = size_t(256) << 20;
constexpr size_t CHUNK = 64 * 1024;
constexpr int LISTING_ENTRIES = 10000;

int remove_entry(const char *p_path, const struct stat *, int, struct FTW *) {
	return ::remove(p_path);
}

// The fixture files, made once and removed at exit.
struct BenchFiles {
	std::string dir;
	std::string big;
	std::string listing;

	BenchFiles() {
		bench_register_core_types();
		std::atexit(unregister_core_types);
		FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_FILESYSTEM);
		DirAccess::make_default<DirAccessUnix>(DirAccess::ACCESS_FILESYSTEM);

		char name[] = "/tmp/kelvo_bench_files_XXXXXX";
		dir = mkdtemp(name);
		big = dir + "/big.bin";
		std::vector<uint8_t> block(CHUNK);
		for (size_t i = 0; i < CHUNK; i++) {
			block[i] = uint8_t(i * 31);
		}
		const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		for (size_t written = 0; written < READ_FILE_SIZE; written += CHUNK) {
			(void)!::write(fd, block.data(), CHUNK);
		}
		::close(fd);

		listing = dir + "/listing";
		mkdir(listing.c_str(), 0755);
		for (int i = 0; i < LISTING_ENTRIES; i++) {
			const std::string entry = listing + "/entry_" + std::to_string(i);
			::close(::open(entry.c_str(), O_WRONLY | O_CREAT, 0644));
		}
	}
	~BenchFiles() { nftw(dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); }
};

BenchFiles &files() {
	static BenchFiles instance;
	return instance;
}

String engine_path(const std::string &p_path) {
	return String::from_utf8(p_path.c_str());
}

void BM_FileAccessGetBuffer64K(benchmark::State &state) {
	std::vector<uint8_t> buffer(CHUNK);
	for (auto _ : state) {
		Ref<FileAccess> f = FileAccess::open(engine_path(files().big), FileAccess::READ);
		uint64_t total = 0;
		while (true) {
			const uint64_t got = f->get_buffer(buffer.data(), CHUNK);
			total += got;
			if (got < CHUNK) {
				break;
			}
		}
		benchmark::DoNotOptimize(total);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(READ_FILE_SIZE));
}
BENCHMARK(BM_FileAccessGetBuffer64K)->Unit(benchmark::kMillisecond);

void BM_FileAccessGet32(benchmark::State &state) {
	for (auto _ : state) {
		Ref<FileAccess> f = FileAccess::open(engine_path(files().big), FileAccess::READ);
		uint32_t sum = 0;
		for (size_t i = 0; i < READ_FILE_SIZE / 4; i++) {
			sum += f->get_32();
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(READ_FILE_SIZE));
}
BENCHMARK(BM_FileAccessGet32)->Unit(benchmark::kMillisecond);

void BM_RawRead64K(benchmark::State &state) {
	std::vector<uint8_t> buffer(CHUNK);
	for (auto _ : state) {
		const int fd = ::open(files().big.c_str(), O_RDONLY);
		uint64_t total = 0;
		ssize_t got;
		while ((got = ::read(fd, buffer.data(), CHUNK)) > 0) {
			total += uint64_t(got);
		}
		::close(fd);
		benchmark::DoNotOptimize(total);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(READ_FILE_SIZE));
}
BENCHMARK(BM_RawRead64K)->Unit(benchmark::kMillisecond);

void BM_MmapCopy64K(benchmark::State &state) {
	std::vector<uint8_t> buffer(CHUNK);
	for (auto _ : state) {
		const int fd = ::open(files().big.c_str(), O_RDONLY);
		const uint8_t *map = (const uint8_t *)mmap(nullptr, READ_FILE_SIZE, PROT_READ, MAP_PRIVATE, fd, 0);
		for (size_t offset = 0; offset < READ_FILE_SIZE; offset += CHUNK) {
			memcpy(buffer.data(), map + offset, CHUNK);
			benchmark::DoNotOptimize(buffer.data());
		}
		munmap((void *)map, READ_FILE_SIZE);
		::close(fd);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(READ_FILE_SIZE));
}
BENCHMARK(BM_MmapCopy64K)->Unit(benchmark::kMillisecond);

// Writes state.range(0) bytes in 64 KiB calls, with or without the swap.
void write_file(benchmark::State &state, bool p_swap) {
	const size_t size = size_t(state.range(0));
	std::vector<uint8_t> block(CHUNK, 0x5A);
	const String path = engine_path(files().dir + "/written.bin");
	FileAccess::save_and_swap_enabled = p_swap;
	for (auto _ : state) {
		Ref<FileAccess> f = FileAccess::open(path, FileAccess::WRITE);
		for (size_t written = 0; written < size; written += CHUNK) {
			f->store_buffer(block.data(), std::min(CHUNK, size - written));
		}
		f->close();
	}
	FileAccess::save_and_swap_enabled = false;
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_WritePlain(benchmark::State &state) {
	write_file(state, false);
}
BENCHMARK(BM_WritePlain)->Arg(1 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond);

void BM_WriteSaveAndSwap(benchmark::State &state) {
	write_file(state, true);
}
BENCHMARK(BM_WriteSaveAndSwap)->Arg(1 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond);

void BM_DirAccessListing(benchmark::State &state) {
	Ref<DirAccess> da = DirAccess::open(engine_path(files().listing));
	for (auto _ : state) {
		int count = 0;
		da->list_dir_begin();
		for (String name = da->get_next(); !name.is_empty(); name = da->get_next()) {
			count += da->current_is_dir() ? 0 : 1;
		}
		da->list_dir_end();
		benchmark::DoNotOptimize(count);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * LISTING_ENTRIES);
}
BENCHMARK(BM_DirAccessListing)->Unit(benchmark::kMillisecond);

void BM_RawReaddir(benchmark::State &state) {
	for (auto _ : state) {
		int count = 0;
		DIR *d = opendir(files().listing.c_str());
		while (struct dirent *e = readdir(d)) {
			count += e->d_type == DT_DIR ? 0 : 1;
		}
		closedir(d);
		benchmark::DoNotOptimize(count);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * LISTING_ENTRIES);
}
BENCHMARK(BM_RawReaddir)->Unit(benchmark::kMillisecond);

} // namespace

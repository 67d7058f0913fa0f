// Image work on 4096x4096 pictures against its floors:
// - convert RGBA8 to RGBAF, RGB8 to L8 and RGBAH to RGBA8, against a plain
//   loop doing the same arithmetic and memcpy of the source buffer;
// - generate_mipmaps of RGBA8, against memcpy of the bytes it reads;
// - decoding a PNG file through ImageLoader::load_image, against libpng's
//   simplified interface on the same file.

#include "core/io/image.h"
#include "core/io/image_loader.h"
#include "core/math/half_float.h"
#include "bench/bench_core_types.h"
#include "drivers/png/image_loader_png.h"
#include "drivers/unix/file_access_unix.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int SIDE = 4096;
constexpr size_t PIXELS = size_t(SIDE) * SIDE;

struct Pictures {
	std::string png_path;
	Vector<uint8_t> rgba8;
	Vector<uint8_t> rgb8;
	Vector<uint8_t> rgbah;

	Pictures() {
		bench_register_core_types();
		std::atexit(unregister_core_types);
		FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_FILESYSTEM);
		Ref<ImageLoaderPNG> png;
		png.instantiate();
		ImageLoader::add_image_format_loader(png);

		rgba8.resize(PIXELS * 4);
		rgb8.resize(PIXELS * 3);
		rgbah.resize(PIXELS * 8);
		uint8_t *w4 = rgba8.ptrw();
		uint8_t *w3 = rgb8.ptrw();
		uint16_t *wh = reinterpret_cast<uint16_t *>(rgbah.ptrw());
		for (size_t i = 0; i < PIXELS; i++) {
			for (int c = 0; c < 4; c++) {
				const uint8_t v = uint8_t((i * (c + 3)) ^ (i >> 12));
				w4[i * 4 + c] = v;
				if (c < 3) {
					w3[i * 3 + c] = v;
				}
				wh[i * 4 + c] = Math::make_half_float(float(v) / 255.0f);
			}
		}

		char name[] = "/tmp/kelvo_bench_image_XXXXXX.png";
		const int fd = mkstemps(name, 4);
		close(fd);
		png_path = name;
		png_image img = {};
		img.version = PNG_IMAGE_VERSION;
		img.width = SIDE;
		img.height = SIDE;
		img.format = PNG_FORMAT_RGBA;
		png_image_write_to_file(&img, png_path.c_str(), 0, rgba8.ptr(), 0, nullptr);
	}
	~Pictures() { std::filesystem::remove(png_path); }
};

Pictures &pictures() {
	static Pictures p;
	return p;
}

Ref<Image> image_of(Image::Format p_format, const Vector<uint8_t> &p_data) {
	return Image::create_from_data(SIDE, SIDE, false, p_format, p_data);
}

// Engine conversion: state.range(0) picks the case.
const struct {
	Image::Format from;
	Image::Format to;
	const Vector<uint8_t> &(*source)();
} conversions[] = {
	{ Image::FORMAT_RGBA8, Image::FORMAT_RGBAF, [] () -> const Vector<uint8_t> & { return pictures().rgba8; } },
	{ Image::FORMAT_RGB8, Image::FORMAT_L8, [] () -> const Vector<uint8_t> & { return pictures().rgb8; } },
	{ Image::FORMAT_RGBAH, Image::FORMAT_RGBA8, [] () -> const Vector<uint8_t> & { return pictures().rgbah; } },
};

void BM_Convert(benchmark::State &state) {
	const auto &c = conversions[state.range(0)];
	const Vector<uint8_t> &source = c.source();
	for (auto _ : state) {
		state.PauseTiming();
		Ref<Image> image = image_of(c.from, source);
		state.ResumeTiming();
		image->convert(c.to);
		benchmark::DoNotOptimize(image->get_data().ptr());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * source.size());
}
BENCHMARK(BM_Convert)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ConvertPlainLoop(benchmark::State &state) {
	const auto &c = conversions[state.range(0)];
	const Vector<uint8_t> &source = c.source();
	const uint8_t *s = source.ptr();
	std::vector<uint8_t> out(PIXELS * (state.range(0) == 0 ? 16 : state.range(0) == 1 ? 1 : 4));
	for (auto _ : state) {
		switch (state.range(0)) {
			case 0: {
				float *d = reinterpret_cast<float *>(out.data());
				for (size_t i = 0; i < PIXELS * 4; i++) {
					d[i] = float(s[i]) / 255.0f;
				}
			} break;
			case 1: {
				for (size_t i = 0; i < PIXELS; i++) {
					out[i] = uint8_t((13938u * s[i * 3] + 46869u * s[i * 3 + 1] + 4729u * s[i * 3 + 2] + 32768u) >> 16);
				}
			} break;
			default: {
				const uint16_t *h = reinterpret_cast<const uint16_t *>(s);
				for (size_t i = 0; i < PIXELS * 4; i++) {
					const float v = std::clamp(Math::half_to_float(h[i]), 0.0f, 1.0f);
					out[i] = uint8_t(std::lround(v * 255.0f));
				}
			} break;
		}
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * source.size());
}
BENCHMARK(BM_ConvertPlainLoop)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ConvertMemcpyFloor(benchmark::State &state) {
	const Vector<uint8_t> &source = conversions[state.range(0)].source();
	std::vector<uint8_t> out(source.size());
	for (auto _ : state) {
		memcpy(out.data(), source.ptr(), source.size());
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * source.size());
}
BENCHMARK(BM_ConvertMemcpyFloor)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_GenerateMipmaps(benchmark::State &state) {
	const Vector<uint8_t> &source = pictures().rgba8;
	for (auto _ : state) {
		state.PauseTiming();
		Ref<Image> image = image_of(Image::FORMAT_RGBA8, source);
		state.ResumeTiming();
		image->generate_mipmaps();
		benchmark::DoNotOptimize(image->get_data().ptr());
	}
}
BENCHMARK(BM_GenerateMipmaps)->Unit(benchmark::kMillisecond);

// Each level is read once to make the next: the base and every level but
// the last, about 4/3 of the base.
void BM_MipmapReadMemcpyFloor(benchmark::State &state) {
	size_t bytes = 0;
	for (size_t side = SIDE; side > 1; side /= 2) {
		bytes += side * side * 4;
	}
	std::vector<uint8_t> from(bytes);
	std::vector<uint8_t> to(bytes);
	for (auto _ : state) {
		memcpy(to.data(), from.data(), bytes);
		benchmark::DoNotOptimize(to.data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MipmapReadMemcpyFloor)->Unit(benchmark::kMillisecond);

void BM_LoadPngThroughImageLoader(benchmark::State &state) {
	const String path = String::from_utf8(pictures().png_path.c_str());
	for (auto _ : state) {
		Ref<Image> image;
		image.instantiate();
		const Error err = ImageLoader::load_image(path, image);
		benchmark::DoNotOptimize(err);
	}
}
BENCHMARK(BM_LoadPngThroughImageLoader)->Unit(benchmark::kMillisecond);

void BM_LoadPngLibpngDirect(benchmark::State &state) {
	const std::string &path = pictures().png_path;
	std::vector<uint8_t> pixels(PIXELS * 4);
	for (auto _ : state) {
		png_image img = {};
		img.version = PNG_IMAGE_VERSION;
		png_image_begin_read_from_file(&img, path.c_str());
		img.format = PNG_FORMAT_RGBA;
		png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr);
		png_image_free(&img);
		benchmark::DoNotOptimize(pixels.data());
	}
}
BENCHMARK(BM_LoadPngLibpngDirect)->Unit(benchmark::kMillisecond);

} // namespace

#include "core/io/image.h"
#include <algorithm>
#include "core/io/image_pixel_rules.h"

#include <cmath>

// Mipmap generation: each level is a 2 by 2 box filter of the level before
// it, with one specialised routine per component type and channel count so
// that the filter loop never tests the format.

namespace {

using namespace image_pixel;

// The float renormalisation: (r, g, b) stored as (n + 1) / 2 is pushed back
// to unit length; a zero or non-finite vector becomes 0.5 in all three.
void renormalize_float(float *p_rgb) {
	float n[3];
	for (int i = 0; i < 3; i++) {
		n[i] = 2.0f * p_rgb[i] - 1.0f;
	}
	const float sq = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
	if (!std::isfinite(n[0]) || !std::isfinite(n[1]) || !std::isfinite(n[2]) || sq == 0.0f) {
		p_rgb[0] = p_rgb[1] = p_rgb[2] = 0.5f;
		return;
	}
	const float length = std::sqrt(sq);
	for (int i = 0; i < 3; i++) {
		p_rgb[i] = (n[i] / length + 1.0f) * 0.5f;
	}
}

// Integer channels with p_max as 1.0: normalise, renormalise, round back.
template <typename T, uint32_t p_max>
void renormalize_int(T *p_rgb) {
	float c[3];
	for (int i = 0; i < 3; i++) {
		c[i] = float(double(p_rgb[i]) / double(p_max));
	}
	renormalize_float(c);
	for (int i = 0; i < 3; i++) {
		const float x = c[i] * float(p_max) + 0.49999997f;
		const int64_t v = int64_t(x);
		p_rgb[i] = T(v < 0 ? 0 : (v > int64_t(p_max) ? p_max : v));
	}
}

void renormalize_half(uint16_t *p_rgb) {
	float c[3];
	for (int i = 0; i < 3; i++) {
		c[i] = Math::half_to_float(p_rgb[i]);
	}
	renormalize_float(c);
	for (int i = 0; i < 3; i++) {
		p_rgb[i] = Math::make_half_float(c[i]);
	}
}

struct AverageInt {
	template <typename T>
	static T average(T p_tl, T p_tr, T p_bl, T p_br) {
		return T((uint32_t(p_tl) + p_tr + p_bl + p_br + 2) >> 2);
	}
};

struct AverageFloat {
	static float average(float p_tl, float p_tr, float p_bl, float p_br) {
		return (p_tl + p_tr + p_bl + p_br) * 0.25f;
	}
};

struct AverageHalf {
	static uint16_t average(uint16_t p_tl, uint16_t p_tr, uint16_t p_bl, uint16_t p_br) {
		return Math::make_half_float((Math::half_to_float(p_tl) + Math::half_to_float(p_tr) + Math::half_to_float(p_bl) + Math::half_to_float(p_br)) * 0.25f);
	}
};

enum Renorm {
	RENORM_NONE,
	RENORM_BYTE,
	RENORM_FLOAT,
	RENORM_HALF,
	RENORM_U16,
};

// One level from the previous one. T is the stored component, CC the
// channel count; the last odd row or column of the source is dropped, and
// a source of width (or height) 1 reads its one column (row) twice.
template <typename T, int CC, typename Avg, Renorm R>
void shrink_level(const uint8_t *p_src, uint8_t *p_dst, int p_width, int p_height, bool p_renormalize) {
	const T *src = reinterpret_cast<const T *>(p_src);
	T *dst = reinterpret_cast<T *>(p_dst);
	const int dst_w = std::max(1, p_width >> 1);
	const int dst_h = std::max(1, p_height >> 1);
	const int dx = p_width > 1 ? 1 : 0;
	const int dy = p_height > 1 ? 1 : 0;
	for (int y = 0; y < dst_h; y++) {
		const T *row_top = src + size_t(y * 2) * p_width * CC;
		const T *row_bottom = src + size_t(y * 2 + dy) * p_width * CC;
		T *out = dst + size_t(y) * dst_w * CC;
		for (int x = 0; x < dst_w; x++) {
			const int left = x * 2 * CC;
			const int right = (x * 2 + dx) * CC;
			for (int c = 0; c < CC; c++) {
				out[x * CC + c] = Avg::average(row_top[left + c], row_top[right + c], row_bottom[left + c], row_bottom[right + c]);
			}
			if constexpr (R != RENORM_NONE && CC >= 3) {
				if (p_renormalize) {
					T *px = out + x * CC;
					if constexpr (R == RENORM_BYTE) {
						renormalize_int<uint8_t, 255>(px);
					} else if constexpr (R == RENORM_U16) {
						renormalize_int<uint16_t, 65535>(px);
					} else if constexpr (R == RENORM_FLOAT) {
						renormalize_float(px);
					} else {
						renormalize_half(px);
					}
				}
			}
		}
	}
}

// The packed formats go through their colour rules; no renormalisation.
void shrink_level_packed(Image::Format p_format, const uint8_t *p_src, uint8_t *p_dst, int p_width, int p_height) {
	const int dst_w = std::max(1, p_width >> 1);
	const int dst_h = std::max(1, p_height >> 1);
	const int dx = p_width > 1 ? 1 : 0;
	const int dy = p_height > 1 ? 1 : 0;
	for (int y = 0; y < dst_h; y++) {
		for (int x = 0; x < dst_w; x++) {
			const uint32_t top = uint32_t(y * 2) * p_width;
			const uint32_t bottom = uint32_t(y * 2 + dy) * p_width;
			const Color tl = read(p_format, p_src, top + x * 2);
			const Color tr = read(p_format, p_src, top + x * 2 + dx);
			const Color bl = read(p_format, p_src, bottom + x * 2);
			const Color br = read(p_format, p_src, bottom + x * 2 + dx);
			Color avg;
			for (int c = 0; c < 4; c++) {
				avg[c] = (tl[c] + tr[c] + bl[c] + br[c]) * 0.25f;
			}
			write(p_format, p_dst, uint32_t(y) * dst_w + x, avg);
		}
	}
}

void shrink(Image::Format p_format, const uint8_t *p_src, uint8_t *p_dst, int p_width, int p_height, bool p_renormalize) {
	switch (p_format) {
		case Image::FORMAT_L8:
		case Image::FORMAT_R8:
			shrink_level<uint8_t, 1, AverageInt, RENORM_NONE>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_LA8:
		case Image::FORMAT_RG8:
			shrink_level<uint8_t, 2, AverageInt, RENORM_NONE>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGB8:
			shrink_level<uint8_t, 3, AverageInt, RENORM_BYTE>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGBA8:
			shrink_level<uint8_t, 4, AverageInt, RENORM_BYTE>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RF:
			shrink_level<float, 1, AverageFloat, RENORM_NONE>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGF:
			shrink_level<float, 2, AverageFloat, RENORM_NONE>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGBF:
			shrink_level<float, 3, AverageFloat, RENORM_FLOAT>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGBAF:
			shrink_level<float, 4, AverageFloat, RENORM_FLOAT>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RH:
			shrink_level<uint16_t, 1, AverageHalf, RENORM_NONE>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGH:
			shrink_level<uint16_t, 2, AverageHalf, RENORM_NONE>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGBH:
			shrink_level<uint16_t, 3, AverageHalf, RENORM_HALF>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGBAH:
			shrink_level<uint16_t, 4, AverageHalf, RENORM_HALF>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_R16:
		case Image::FORMAT_R16I:
			shrink_level<uint16_t, 1, AverageInt, RENORM_NONE>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RG16:
		case Image::FORMAT_RG16I:
			shrink_level<uint16_t, 2, AverageInt, RENORM_NONE>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGB16:
		case Image::FORMAT_RGB16I:
			shrink_level<uint16_t, 3, AverageInt, RENORM_U16>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGBA16:
		case Image::FORMAT_RGBA16I:
			shrink_level<uint16_t, 4, AverageInt, RENORM_U16>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGBA4444:
		case Image::FORMAT_RGB565:
		case Image::FORMAT_RGBE9995:
			shrink_level_packed(p_format, p_src, p_dst, p_width, p_height);
			break;
		default:
			break;
	}
}

// Share of a level whose bilinearly sampled alpha (times p_scale, clamped)
// lies above p_cutoff, measured over the quads between pixel centres.
float measure_alpha_coverage(Image::Format p_format, const uint8_t *p_level, int p_width, int p_height, float p_cutoff, float p_scale) {
	const int qw = std::max(p_width - 1, 1);
	const int qh = std::max(p_height - 1, 1);
	const int dx = p_width > 1 ? 1 : 0;
	const int dy = p_height > 1 ? 1 : 0;
	auto alpha = [&](int p_x, int p_y) {
		const float a = read(p_format, p_level, uint32_t(p_y) * p_width + p_x).a * p_scale;
		return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
	};
	float coverage = 0.0f;
	for (int y = 0; y < qh; y++) {
		for (int x = 0; x < qw; x++) {
			const float a00 = alpha(x, y);
			const float a10 = alpha(x + dx, y);
			const float a01 = alpha(x, y + dy);
			const float a11 = alpha(x + dx, y + dy);
			int count = 0;
			for (int j = 0; j < 4; j++) {
				const float fy = (j + 0.5f) * 0.25f;
				for (int i = 0; i < 4; i++) {
					const float fx = (i + 0.5f) * 0.25f;
					const float v = a00 * (1.0f - fx) * (1.0f - fy) + a10 * fx * (1.0f - fy) + a01 * (1.0f - fx) * fy + a11 * fx * fy;
					if (v > p_cutoff) {
						count++;
					}
				}
			}
			coverage += float(count) * 0.0625f;
		}
	}
	return coverage / float(qw * qh);
}

// Rescales a level's alpha so that its coverage comes as close as ten
// bisection steps allow to p_target.
void scale_alpha_to_coverage(Image::Format p_format, uint8_t *p_level, int p_width, int p_height, float p_cutoff, float p_target) {
	float lo = 0.0f;
	float hi = 4.0f;
	float scale = 1.0f;
	float best = 1.0f;
	float best_diff = 999999.9f;
	for (int step = 0; step < 10; step++) {
		const float c = measure_alpha_coverage(p_format, p_level, p_width, p_height, p_cutoff, scale);
		const float d = std::fabs(c - p_target);
		if (d < best_diff) {
			best = scale;
			best_diff = d;
		}
		if (p_target > c) {
			lo = scale;
		} else if (p_target < c) {
			hi = scale;
		} else {
			break;
		}
		scale = (lo + hi) * 0.5f;
	}
	const uint32_t pixels = uint32_t(p_width) * uint32_t(p_height);
	for (uint32_t i = 0; i < pixels; i++) {
		Color c = read(p_format, p_level, i);
		const float a = c.a * best;
		c.a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
		write(p_format, p_level, i, c);
	}
}

} // namespace

Error Image::generate_mipmaps(bool p_renormalize, bool p_preserve_alpha_coverage, float p_alpha_coverage_cutoff) {
	ERR_FAIL_COND_V_MSG(is_compressed(), ERR_UNAVAILABLE, "Cannot generate mipmaps from compressed image formats.");
	ERR_FAIL_COND_V_MSG(width == 0 || height == 0, ERR_UNCONFIGURED, "Cannot generate mipmaps with width or height equal to 0.");

	int count = 0;
	const int64_t size = get_image_data_size(width, height, format, count);
	ERR_FAIL_COND_V_MSG(data.resize(size) != OK, ERR_OUT_OF_MEMORY, "Cannot allocate the mipmap chain.");
	uint8_t *w = data.ptrw();

	float target = 0.0f;
	if (p_preserve_alpha_coverage) {
		target = measure_alpha_coverage(format, w, width, height, p_alpha_coverage_cutoff, 1.0f);
	}

	const int pixel_size = get_format_pixel_size(format);
	int64_t offset = 0;
	int lw = width;
	int lh = height;
	for (int level = 1; level <= count; level++) {
		const int64_t next = offset + int64_t(lw) * lh * pixel_size;
		shrink(format, w + offset, w + next, lw, lh, p_renormalize);
		offset = next;
		lw = std::max(1, lw >> 1);
		lh = std::max(1, lh >> 1);
		if (p_preserve_alpha_coverage) {
			scale_alpha_to_coverage(format, w + offset, lw, lh, p_alpha_coverage_cutoff, target);
		}
	}
	mipmaps = true;
	return OK;
}

#include "core/string/grisu2.h"

#include <cstdint>
#include <cstring>

// Grisu2 (F. Loitsch, "Printing Floating-Point Numbers Quickly and Accurately
// with Integers", 2010) over 64-bit significands, followed by the layout.

namespace grisu2_impl {

// A floating-point value without rounding: f × 2^e.
struct DiyFp {
	uint64_t f = 0;
	int e = 0;
};

DiyFp diy_sub(const DiyFp &p_x, const DiyFp &p_y) {
	return DiyFp{ p_x.f - p_y.f, p_x.e };
}

// The product rounded to the upper 64 bits of the 128-bit result.
DiyFp diy_mul(const DiyFp &p_x, const DiyFp &p_y) {
	const unsigned __int128 p = (unsigned __int128)p_x.f * p_y.f;
	uint64_t h = (uint64_t)(p >> 64);
	const uint64_t l = (uint64_t)p;
	h += l >> 63; // Round half up.
	return DiyFp{ h, p_x.e + p_y.e + 64 };
}

DiyFp diy_normalize(DiyFp p_x) {
	const int shift = __builtin_clzll(p_x.f);
	return DiyFp{ p_x.f << shift, p_x.e - shift };
}

DiyFp diy_normalize_to(const DiyFp &p_x, int p_target_e) {
	return DiyFp{ p_x.f << (p_x.e - p_target_e), p_target_e };
}

// The value and its two rounding boundaries, all normalised to the same exponent.
struct Boundaries {
	DiyFp w;
	DiyFp minus;
	DiyFp plus;
};

// `p_bits` is the IEEE pattern of a positive finite value with `p_mant_bits`
// explicit significand bits and the given exponent bias.
Boundaries compute_boundaries(uint64_t p_bits, int p_mant_bits, int p_bias) {
	const uint64_t hidden = uint64_t(1) << p_mant_bits;
	const uint64_t F = p_bits & (hidden - 1);
	const uint64_t E = p_bits >> p_mant_bits;
	const int min_e = 1 - p_bias - p_mant_bits;

	DiyFp v;
	if (E == 0) {
		v = DiyFp{ F, min_e };
	} else {
		v = DiyFp{ F | hidden, (int)E - p_bias - p_mant_bits };
	}

	// The gap below a power of two with a normal exponent above the lowest
	// is half the gap above it.
	const bool lower_closer = F == 0 && E > 1;
	const DiyFp m_plus{ 2 * v.f + 1, v.e - 1 };
	const DiyFp m_minus = lower_closer ? DiyFp{ 4 * v.f - 1, v.e - 2 } : DiyFp{ 2 * v.f - 1, v.e - 1 };

	const DiyFp w_plus = diy_normalize(m_plus);
	const DiyFp w_minus = diy_normalize_to(m_minus, w_plus.e);
	return Boundaries{ diy_normalize(v), w_minus, w_plus };
}

struct CachedPower {
	uint64_t f;
	int e;
	int k;
};

constexpr int ALPHA = -60;
constexpr int GAMMA = -32;
constexpr int CACHED_POWERS_MIN_DEC_EXP = -300;
constexpr int CACHED_POWERS_DEC_STEP = 8;

// 10^k for k = -300, -292, ..., 324: significand rounded to nearest, binary exponent.
constexpr CachedPower CACHED_POWERS[79] = {
	{ 0xAB70FE17C79AC6CA, -1060, -300 },
	{ 0xFF77B1FCBEBCDC4F, -1034, -292 },
	{ 0xBE5691EF416BD60C, -1007, -284 },
	{ 0x8DD01FAD907FFC3C, -980, -276 },
	{ 0xD3515C2831559A83, -954, -268 },
	{ 0x9D71AC8FADA6C9B5, -927, -260 },
	{ 0xEA9C227723EE8BCB, -901, -252 },
	{ 0xAECC49914078536D, -874, -244 },
	{ 0x823C12795DB6CE57, -847, -236 },
	{ 0xC21094364DFB5637, -821, -228 },
	{ 0x9096EA6F3848984F, -794, -220 },
	{ 0xD77485CB25823AC7, -768, -212 },
	{ 0xA086CFCD97BF97F4, -741, -204 },
	{ 0xEF340A98172AACE5, -715, -196 },
	{ 0xB23867FB2A35B28E, -688, -188 },
	{ 0x84C8D4DFD2C63F3B, -661, -180 },
	{ 0xC5DD44271AD3CDBA, -635, -172 },
	{ 0x936B9FCEBB25C996, -608, -164 },
	{ 0xDBAC6C247D62A584, -582, -156 },
	{ 0xA3AB66580D5FDAF6, -555, -148 },
	{ 0xF3E2F893DEC3F126, -529, -140 },
	{ 0xB5B5ADA8AAFF80B8, -502, -132 },
	{ 0x87625F056C7C4A8B, -475, -124 },
	{ 0xC9BCFF6034C13053, -449, -116 },
	{ 0x964E858C91BA2655, -422, -108 },
	{ 0xDFF9772470297EBD, -396, -100 },
	{ 0xA6DFBD9FB8E5B88F, -369, -92 },
	{ 0xF8A95FCF88747D94, -343, -84 },
	{ 0xB94470938FA89BCF, -316, -76 },
	{ 0x8A08F0F8BF0F156B, -289, -68 },
	{ 0xCDB02555653131B6, -263, -60 },
	{ 0x993FE2C6D07B7FAC, -236, -52 },
	{ 0xE45C10C42A2B3B06, -210, -44 },
	{ 0xAA242499697392D3, -183, -36 },
	{ 0xFD87B5F28300CA0E, -157, -28 },
	{ 0xBCE5086492111AEB, -130, -20 },
	{ 0x8CBCCC096F5088CC, -103, -12 },
	{ 0xD1B71758E219652C, -77, -4 },
	{ 0x9C40000000000000, -50, 4 },
	{ 0xE8D4A51000000000, -24, 12 },
	{ 0xAD78EBC5AC620000, 3, 20 },
	{ 0x813F3978F8940984, 30, 28 },
	{ 0xC097CE7BC90715B3, 56, 36 },
	{ 0x8F7E32CE7BEA5C70, 83, 44 },
	{ 0xD5D238A4ABE98068, 109, 52 },
	{ 0x9F4F2726179A2245, 136, 60 },
	{ 0xED63A231D4C4FB27, 162, 68 },
	{ 0xB0DE65388CC8ADA8, 189, 76 },
	{ 0x83C7088E1AAB65DB, 216, 84 },
	{ 0xC45D1DF942711D9A, 242, 92 },
	{ 0x924D692CA61BE758, 269, 100 },
	{ 0xDA01EE641A708DEA, 295, 108 },
	{ 0xA26DA3999AEF774A, 322, 116 },
	{ 0xF209787BB47D6B85, 348, 124 },
	{ 0xB454E4A179DD1877, 375, 132 },
	{ 0x865B86925B9BC5C2, 402, 140 },
	{ 0xC83553C5C8965D3D, 428, 148 },
	{ 0x952AB45CFA97A0B3, 455, 156 },
	{ 0xDE469FBD99A05FE3, 481, 164 },
	{ 0xA59BC234DB398C25, 508, 172 },
	{ 0xF6C69A72A3989F5C, 534, 180 },
	{ 0xB7DCBF5354E9BECE, 561, 188 },
	{ 0x88FCF317F22241E2, 588, 196 },
	{ 0xCC20CE9BD35C78A5, 614, 204 },
	{ 0x98165AF37B2153DF, 641, 212 },
	{ 0xE2A0B5DC971F303A, 667, 220 },
	{ 0xA8D9D1535CE3B396, 694, 228 },
	{ 0xFB9B7CD9A4A7443C, 720, 236 },
	{ 0xBB764C4CA7A44410, 747, 244 },
	{ 0x8BAB8EEFB6409C1A, 774, 252 },
	{ 0xD01FEF10A657842C, 800, 260 },
	{ 0x9B10A4E5E9913129, 827, 268 },
	{ 0xE7109BFBA19C0C9D, 853, 276 },
	{ 0xAC2820D9623BF429, 880, 284 },
	{ 0x80444B5E7AA7CF85, 907, 292 },
	{ 0xBF21E44003ACDD2D, 933, 300 },
	{ 0x8E679C2F5E44FF8F, 960, 308 },
	{ 0xD433179D9C8CB841, 986, 316 },
	{ 0x9E19DB92B4E31BA9, 1013, 324 },
};

// The cached power c = f × 2^e such that ALPHA <= e + p_e + 64 <= GAMMA.
CachedPower get_cached_power(int p_e) {
	const int f = ALPHA - p_e - 1;
	// ceil(f × log10(2)) with 78913 / 2^18 ≈ log10(2).
	const int k = (f * 78913) / (1 << 18) + (f > 0);
	const int index = (-CACHED_POWERS_MIN_DEC_EXP + k + (CACHED_POWERS_DEC_STEP - 1)) / CACHED_POWERS_DEC_STEP;
	return CACHED_POWERS[index];
}

// The number of decimal digits of `p_n` (< 10^10) and the largest power of ten not above it.
int find_largest_pow10(uint32_t p_n, uint32_t &r_pow10) {
	static constexpr uint32_t pows[10] = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000 };
	int digits = 10;
	while (digits > 1 && p_n < pows[digits - 1]) {
		digits--;
	}
	r_pow10 = pows[digits - 1];
	return digits;
}

// Divides by 10^(p_n - 1), leaving the remainder in r_value. Constant
// divisors let the compiler multiply instead of dividing.
inline __attribute__((always_inline)) uint32_t div_pow10(uint32_t &r_value, int p_n) {
	uint32_t d;
	switch (p_n) {
#define GRISU2_DIV_CASE(m_n, m_pow)      \
	case m_n:                            \
		d = r_value / m_pow;             \
		r_value %= m_pow;                \
		break;
		GRISU2_DIV_CASE(10, 1000000000u)
		GRISU2_DIV_CASE(9, 100000000u)
		GRISU2_DIV_CASE(8, 10000000u)
		GRISU2_DIV_CASE(7, 1000000u)
		GRISU2_DIV_CASE(6, 100000u)
		GRISU2_DIV_CASE(5, 10000u)
		GRISU2_DIV_CASE(4, 1000u)
		GRISU2_DIV_CASE(3, 100u)
		GRISU2_DIV_CASE(2, 10u)
#undef GRISU2_DIV_CASE
		default:
			d = r_value;
			r_value = 0;
			break;
	}
	return d;
}

// Moves the last digit down while that brings the result closer to the value
// and keeps it inside the rounding interval.
void round_last_digit(char *p_buf, int p_len, uint64_t p_dist, uint64_t p_delta, uint64_t p_rest, uint64_t p_ten_k) {
	while (p_rest < p_dist && p_delta - p_rest >= p_ten_k && (p_rest + p_ten_k < p_dist || p_dist - p_rest > p_rest + p_ten_k - p_dist)) {
		p_buf[p_len - 1]--;
		p_rest += p_ten_k;
	}
}

// Generates the digits of a value inside (M-, M+) closest to w; returns
// their count and moves r_exp to the exponent of the last one.
int generate_digits(char *r_buf, int &r_exp, DiyFp p_minus, DiyFp p_w, DiyFp p_plus) {
	int len = 0;
	uint64_t delta = diy_sub(p_plus, p_minus).f;
	uint64_t dist = diy_sub(p_plus, p_w).f;

	const int shift = -p_plus.e;
	const uint64_t one_f = uint64_t(1) << shift;

	uint32_t p1 = (uint32_t)(p_plus.f >> shift);
	uint64_t p2 = p_plus.f & (one_f - 1);

	uint32_t pow10 = 0;
	int n = find_largest_pow10(p1, pow10);
	while (n > 0) {
		const uint32_t d = div_pow10(p1, n);
		r_buf[len++] = (char)('0' + d);
		n--;
		const uint64_t rest = (uint64_t(p1) << shift) + p2;
		if (rest <= delta) {
			r_exp += n;
			round_last_digit(r_buf, len, dist, delta, rest, uint64_t(pow10) << shift);
			return len;
		}
		pow10 /= 10;
	}

	int m = 0;
	for (;;) {
		p2 *= 10;
		const uint64_t d = p2 >> shift;
		p2 &= one_f - 1;
		r_buf[len++] = (char)('0' + d);
		m++;
		delta *= 10;
		dist *= 10;
		if (p2 <= delta) {
			break;
		}
	}
	r_exp -= m;
	round_last_digit(r_buf, len, dist, delta, p2, one_f);
	return len;
}

// Shortest digits of a positive value: r_buf gets the digits, r_exp the
// decimal exponent of the last one.
int shortest_digits(const Boundaries &p_b, char *r_buf, int &r_exp) {
	const CachedPower cached = get_cached_power(p_b.plus.e);
	const DiyFp c{ cached.f, cached.e };
	const DiyFp w = diy_mul(p_b.w, c);
	const DiyFp w_minus = diy_mul(p_b.minus, c);
	const DiyFp w_plus = diy_mul(p_b.plus, c);
	// Narrow the interval by one unit at each end to cover the rounding of the products.
	const DiyFp m_minus{ w_minus.f + 1, w_minus.e };
	const DiyFp m_plus{ w_plus.f - 1, w_plus.e };
	r_exp = -cached.k;
	return generate_digits(r_buf, r_exp, m_minus, w, m_plus);
}

// Lays out `p_k` digits with decimal exponent `p_e` (value = digits × 10^e)
// after any sign already in r_out. Returns the new length.
int layout(char *r_out, int p_pos, const char *p_digits, int p_k, int p_e) {
	const int n = p_k + p_e;
	char *o = r_out + p_pos;
	if (p_e >= 0 && n <= 15) {
		memcpy(o, p_digits, p_k);
		memset(o + p_k, '0', p_e);
		return p_pos + n;
	}
	if (n >= 1 && n <= 15) {
		memcpy(o, p_digits, n);
		o[n] = '.';
		memcpy(o + n + 1, p_digits + n, p_k - n);
		return p_pos + p_k + 1;
	}
	if (n >= -3 && n <= 0) {
		o[0] = '0';
		o[1] = '.';
		memset(o + 2, '0', -n);
		memcpy(o + 2 - n, p_digits, p_k);
		return p_pos + 2 - n + p_k;
	}
	int len = 0;
	o[len++] = p_digits[0];
	if (p_k > 1) {
		o[len++] = '.';
		memcpy(o + len, p_digits + 1, p_k - 1);
		len += p_k - 1;
	}
	o[len++] = 'e';
	o[len++] = n <= 0 ? '-' : '+';
	int x = n - 1 < 0 ? 1 - n : n - 1;
	if (x >= 100) {
		o[len++] = (char)('0' + x / 100);
		x %= 100;
	}
	o[len++] = (char)('0' + x / 10);
	o[len++] = (char)('0' + x % 10);
	return p_pos + len;
}

int format(uint64_t p_bits, bool p_negative, bool p_zero, int p_mant_bits, int p_bias, char *r_buffer) {
	int pos = 0;
	if (p_negative) {
		r_buffer[pos++] = '-';
	}
	if (p_zero) {
		r_buffer[pos++] = '0';
		return pos;
	}
	char digits[20];
	int exp = 0;
	const int k = shortest_digits(compute_boundaries(p_bits, p_mant_bits, p_bias), digits, exp);
	return layout(r_buffer, pos, digits, k, exp);
}

} // namespace grisu2_impl

int grisu2_format_double(double p_value, char *r_buffer) {
	uint64_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	const bool negative = bits >> 63;
	bits &= ~(uint64_t(1) << 63);
	return grisu2_impl::format(bits, negative, bits == 0, 52, 1023, r_buffer);
}

int grisu2_format_float(float p_value, char *r_buffer) {
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	const bool negative = bits >> 31;
	bits &= ~(uint32_t(1) << 31);
	return grisu2_impl::format(bits, negative, bits == 0, 23, 127, r_buffer);
}

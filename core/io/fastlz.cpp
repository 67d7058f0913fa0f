#include "core/io/fastlz.h"

#include <cstring>

namespace fastlz_internal {

constexpr int HASH_LOG = 13;
constexpr int HASH_SIZE = 1 << HASH_LOG;
constexpr int64_t MAX_COPY = 32; // Longest literal run.
constexpr int64_t L1_MAX_LEN = 264; // 9 + 255.
constexpr int64_t L1_MAX_DISTANCE = 8192;
constexpr int64_t L2_NEAR_DISTANCE = 8191; // Distances from here on use the far form.
constexpr int64_t L2_MAX_DISTANCE = 65535 + 8192;

inline uint32_t read24(const uint8_t *p) {
	return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}

inline uint32_t hash24(uint32_t p_v) {
	return (p_v * 2654435769u) >> (32 - HASH_LOG);
}

// Writes p_count literals (any number) as runs of at most 32.
inline uint8_t *emit_literals(uint8_t *op, const uint8_t *p_src, int64_t p_count) {
	while (p_count > 0) {
		const int64_t run = p_count < MAX_COPY ? p_count : MAX_COPY;
		*op++ = uint8_t(run - 1);
		memcpy(op, p_src, size_t(run));
		op += run;
		p_src += run;
		p_count -= run;
	}
	return op;
}

// Level 1 match: p_len in 3..264, p_distance in 1..8192.
inline uint8_t *emit_match_l1(uint8_t *op, int64_t p_len, int64_t p_distance) {
	const int64_t d = p_distance - 1;
	if (p_len - 2 < 7) {
		*op++ = uint8_t(((p_len - 2) << 5) | (d >> 8));
	} else {
		*op++ = uint8_t((7 << 5) | (d >> 8));
		*op++ = uint8_t(p_len - 9);
	}
	*op++ = uint8_t(d & 255);
	return op;
}

// Level 2 match: any p_len >= 3, p_distance in 1..65535 + 8192.
inline uint8_t *emit_match_l2(uint8_t *op, int64_t p_len, int64_t p_distance) {
	const int64_t d = p_distance - 1;
	const bool far = d >= L2_NEAR_DISTANCE;
	const int high = far ? 31 : int(d >> 8);
	if (p_len - 2 < 7) {
		*op++ = uint8_t(((p_len - 2) << 5) | high);
	} else {
		*op++ = uint8_t((7 << 5) | high);
		int64_t rest = p_len - 9;
		while (rest >= 255) {
			*op++ = 255;
			rest -= 255;
		}
		*op++ = uint8_t(rest);
	}
	if (far) {
		const int64_t far_distance = d - L2_NEAR_DISTANCE;
		*op++ = 255;
		*op++ = uint8_t(far_distance >> 8);
		*op++ = uint8_t(far_distance & 255);
	} else {
		*op++ = uint8_t(d & 255);
	}
	return op;
}

} // namespace fastlz_internal

int64_t fastlz_compress_level(int p_level, const uint8_t *p_input, int64_t p_length, uint8_t *p_output) {
	using namespace fastlz_internal;
	if (p_length <= 0) {
		return 0;
	}
	const bool level2 = p_level == 2;
	const int64_t max_distance = level2 ? L2_MAX_DISTANCE : L1_MAX_DISTANCE;

	// Positions are stored plus one so that 0 means "no candidate".
	static thread_local uint32_t table[HASH_SIZE];
	memset(table, 0, sizeof(table));

	uint8_t *op = p_output;
	int64_t anchor = 0;
	int64_t ip = 0;
	// A match needs three bytes to hash; the tail is always literals.
	const int64_t limit = p_length - 3;
	while (ip <= limit) {
		const uint32_t seq = read24(p_input + ip);
		const uint32_t h = hash24(seq);
		const int64_t candidate = int64_t(table[h]) - 1;
		table[h] = uint32_t(ip + 1);
		const int64_t distance = ip - candidate;
		if (candidate < 0 || distance > max_distance || read24(p_input + candidate) != seq) {
			ip++;
			continue;
		}
		int64_t len = 3;
		const int64_t max_len = level2 ? p_length - ip : (p_length - ip < L1_MAX_LEN ? p_length - ip : L1_MAX_LEN);
		while (len < max_len && p_input[candidate + len] == p_input[ip + len]) {
			len++;
		}
		op = emit_literals(op, p_input + anchor, ip - anchor);
		op = level2 ? emit_match_l2(op, len, distance) : emit_match_l1(op, len, distance);
		ip += len;
		anchor = ip;
	}
	op = emit_literals(op, p_input + anchor, p_length - anchor);
	// The first instruction is a literal run (no match can start at 0); its
	// top bits carry the level.
	if (level2) {
		p_output[0] |= (1 << 5);
	}
	return op - p_output;
}

int64_t fastlz_compress(const uint8_t *p_input, int64_t p_length, uint8_t *p_output) {
	return fastlz_compress_level(p_length < 65536 ? 1 : 2, p_input, p_length, p_output);
}

int64_t fastlz_decompress(const uint8_t *p_input, int64_t p_length, uint8_t *p_output, int64_t p_max_output) {
	using namespace fastlz_internal;
	if (p_length <= 0) {
		return 0;
	}
	const int level = (p_input[0] >> 5) + 1;
	if (level != 1 && level != 2) {
		return -1;
	}
	const uint8_t *ip = p_input;
	const uint8_t *const ip_end = p_input + p_length;
	uint8_t *op = p_output;
	uint8_t *const op_end = p_output + p_max_output;
	uint32_t ctrl = *ip++ & 31;
	while (true) {
		if (ctrl >= 32) {
			int64_t len = int64_t(ctrl >> 5) - 1;
			int64_t distance = int64_t(ctrl & 31) << 8;
			if (len == 6) {
				if (level == 1) {
					if (ip >= ip_end) {
						return -1;
					}
					len += *ip++;
				} else {
					uint8_t code;
					do {
						if (ip >= ip_end) {
							return -1;
						}
						code = *ip++;
						len += code;
					} while (code == 255);
				}
			}
			if (ip >= ip_end) {
				return -1;
			}
			const uint8_t code = *ip++;
			distance += code;
			len += 3;
			if (level == 2 && code == 255 && (ctrl & 31) == 31) {
				if (ip_end - ip < 2) {
					return -1;
				}
				distance = ((int64_t(ip[0]) << 8) | ip[1]) + L2_NEAR_DISTANCE;
				ip += 2;
			}
			distance += 1;
			if (distance > op - p_output || len > op_end - op) {
				return -1;
			}
			// Byte by byte: the source may overlap the bytes being written.
			const uint8_t *ref = op - distance;
			for (int64_t i = 0; i < len; i++) {
				op[i] = ref[i];
			}
			op += len;
		} else {
			const int64_t run = int64_t(ctrl) + 1;
			if (run > ip_end - ip || run > op_end - op) {
				return -1;
			}
			memcpy(op, ip, size_t(run));
			ip += run;
			op += run;
		}
		if (ip >= ip_end) {
			break;
		}
		ctrl = *ip++;
	}
	return op - p_output;
}

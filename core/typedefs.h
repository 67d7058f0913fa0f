#pragma once

// Small definitions every part of the engine uses: inlining and branch hints,
// and integer helpers for sizes and capacities.

#include <cstddef>
#include <cstdint>

#define _FORCE_INLINE_ inline __attribute__((always_inline))
#define _NO_INLINE_ __attribute__((noinline))

#ifndef likely
#define likely(m_cond) __builtin_expect(!!(m_cond), 1)
#define unlikely(m_cond) __builtin_expect(!!(m_cond), 0)
#endif

#define KV_ARRAY_SIZE(m_array) (sizeof(m_array) / sizeof((m_array)[0]))

template <typename T>
_FORCE_INLINE_ void SWAP(T &p_a, T &p_b) {
	T tmp = static_cast<T &&>(p_a);
	p_a = static_cast<T &&>(p_b);
	p_b = static_cast<T &&>(tmp);
}

// The smallest power of two not below x; 0 stays 0.
constexpr uint64_t next_power_of_2(uint64_t x) {
	if (x == 0) {
		return 0;
	}
	--x;
	x |= x >> 1;
	x |= x >> 2;
	x |= x >> 4;
	x |= x >> 8;
	x |= x >> 16;
	x |= x >> 32;
	return ++x;
}

// The 32-bit form wraps to 0 above 2^31, like the 64-bit one above 2^63.
constexpr uint32_t next_power_of_2(uint32_t x) {
	return (uint32_t)next_power_of_2((uint64_t)x);
}

constexpr bool is_power_of_2(uint64_t x) {
	return x != 0 && (x & (x - 1)) == 0;
}

// The number of bits needed to hold x (0 for 0).
constexpr int nearest_shift(uint64_t x) {
	int i = 0;
	while (x) {
		x >>= 1;
		i++;
	}
	return i;
}

static_assert(next_power_of_2(uint32_t(0)) == 0 && next_power_of_2(uint32_t(5)) == 8 && next_power_of_2(uint32_t(1u << 31)) == (1u << 31) && next_power_of_2(uint32_t((1u << 31) + 1)) == 0);

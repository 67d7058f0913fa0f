#pragma once

// Hash functions of the engine and the default hasher and comparator of its
// hash containers.
//
// Composite values are hashed with the 32-bit MurmurHash3 (x86 variant), split
// into steps that callers chain: start from HASH_MURMUR3_SEED, mix words in
// with hash_murmur3_one_32 (or floats with hash_murmur3_one_float/double),
// finish with hash_fmix32. The containers turn a final 0 into 1, because 0
// marks an empty slot.
//
// This header also holds the prime capacity ladder of HashMap and HashSet and
// the division-free slot computation that goes with it.

#include "core/reporting/error_macros.h"
#include "core/typedefs.h"

#include <bit>
#include <concepts>
#include <type_traits>

inline constexpr uint32_t HASH_MURMUR3_SEED = 0x7F07C65;

// ---------------------------------------------------------------------------
// MurmurHash3 steps.

constexpr uint32_t hash_rotl32(uint32_t p_x, int p_r) {
	return (p_x << p_r) | (p_x >> (32 - p_r));
}

// The MurmurHash3 32-bit finaliser; also the hash of 32-bit integer keys.
// It is a bijection, so only 0 maps to 0.
constexpr uint32_t hash_fmix32(uint32_t p_h) {
	p_h ^= p_h >> 16;
	p_h *= 0x85ebca6b;
	p_h ^= p_h >> 13;
	p_h *= 0xc2b2ae35;
	p_h ^= p_h >> 16;
	return p_h;
}

// Scrambles one 32-bit word before it is mixed into the running hash.
constexpr uint32_t hash_murmur3_scramble(uint32_t p_k) {
	p_k *= 0xcc9e2d51;
	p_k = hash_rotl32(p_k, 15);
	p_k *= 0x1b873593;
	return p_k;
}

// Mixes one 32-bit word into a running hash (the MurmurHash3 body step). No
// finaliser: chain further steps and end with hash_fmix32.
constexpr uint32_t hash_murmur3_one_32(uint32_t p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	p_seed ^= hash_murmur3_scramble(p_in);
	p_seed = hash_rotl32(p_seed, 13);
	p_seed = p_seed * 5 + 0xe6546b64;
	return p_seed;
}

// Mixes a double in as its low and then its high 32 bits. Both zeros hash as
// +0.0 and every NaN as the canonical quiet NaN, so values that compare equal
// (and NaNs, which the default comparator treats as equal) hash alike.
constexpr uint32_t hash_murmur3_one_double(double p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	uint64_t bits;
	if (p_in == 0.0) {
		bits = 0;
	} else if (p_in != p_in) {
		bits = 0x7ff8000000000000;
	} else {
		bits = std::bit_cast<uint64_t>(p_in);
	}
	p_seed = hash_murmur3_one_32(uint32_t(bits), p_seed);
	return hash_murmur3_one_32(uint32_t(bits >> 32), p_seed);
}

// Mixes a float in as one word, with the same rules for zeros and NaNs (the
// canonical float NaN is 0x7fc00000).
constexpr uint32_t hash_murmur3_one_float(float p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	uint32_t bits;
	if (p_in == 0.0f) {
		bits = 0;
	} else if (p_in != p_in) {
		bits = 0x7fc00000;
	} else {
		bits = std::bit_cast<uint32_t>(p_in);
	}
	return hash_murmur3_one_32(bits, p_seed);
}

// The published MurmurHash3 x86 32-bit hash of a byte buffer, finalised.
// A negative length is refused (it would read outside the buffer).
inline uint32_t hash_murmur3_buffer(const void *p_key, int p_length, uint32_t p_seed = HASH_MURMUR3_SEED) {
	ERR_FAIL_COND_V(p_length < 0, 0);
	const uint8_t *data = (const uint8_t *)p_key;
	const int nblocks = p_length / 4;
	uint32_t h = p_seed;

	for (int i = 0; i < nblocks; i++) {
		const uint8_t *b = data + i * 4;
		const uint32_t k = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
		h = hash_murmur3_one_32(k, h);
	}

	const uint8_t *tail = data + nblocks * 4;
	uint32_t k = 0;
	switch (p_length & 3) {
		case 3:
			k ^= uint32_t(tail[2]) << 16;
			[[fallthrough]];
		case 2:
			k ^= uint32_t(tail[1]) << 8;
			[[fallthrough]];
		case 1:
			k ^= tail[0];
			h ^= hash_murmur3_scramble(k);
			break;
		default:
			break;
	}

	h ^= uint32_t(p_length);
	return hash_fmix32(h);
}

// ---------------------------------------------------------------------------
// Other key hashes.

// Thomas Wang's 64-bit to 32-bit integer hash: 64-bit integers and pointers.
constexpr uint32_t hash_one_uint64(uint64_t p_int) {
	uint64_t v = p_int;
	v = (~v) + (v << 18);
	v = v ^ (v >> 31);
	v = v * 21;
	v = v ^ (v >> 11);
	v = v + (v << 6);
	v = v ^ (v >> 22);
	return uint32_t(v);
}

// djb2 over the bytes of a C string, each as an unsigned 8-bit value:
// h = h * 33 + c from 5381. For ASCII text it equals the hash of the same text
// as a String, so either form finds the other's entries.
constexpr uint32_t hash_djb2(const char *p_cstr) {
	uint32_t h = 5381;
	for (const char *c = p_cstr; *c; c++) {
		h = h * 33 + uint8_t(*c);
	}
	return h;
}

// ---------------------------------------------------------------------------
// Default hasher and comparator of HashMap, HashSet and AHashMap.

// The key-hash rules:
// - a type with a `uint32_t hash() const` member (String, StringName, ...) uses it;
// - C strings (char pointers) hash their text with djb2;
// - other pointers hash their address bits as a 64-bit integer;
// - integers (and enums, through their underlying type) of up to 32 bits use
//   hash_fmix32, 64-bit ones hash_one_uint64;
// - floats and doubles go through the murmur3 float steps and hash_fmix32.
// The containers replace a resulting 0 with 1.
struct HashMapHasherDefault {
	template <typename T>
	static _FORCE_INLINE_ uint32_t hash(const T &p_key) {
		if constexpr (requires { { p_key.hash() } -> std::convertible_to<uint32_t>; }) {
			return p_key.hash();
		} else if constexpr (std::is_same_v<T, const char *> || std::is_same_v<T, char *>) {
			return hash_djb2(p_key);
		} else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
			return hash_one_uint64(uint64_t(uintptr_t(p_key)));
		} else if constexpr (std::is_enum_v<T>) {
			return hash(static_cast<std::underlying_type_t<T>>(p_key));
		} else if constexpr (std::is_same_v<T, float>) {
			return hash_fmix32(hash_murmur3_one_float(p_key));
		} else if constexpr (std::is_same_v<T, double>) {
			return hash_fmix32(hash_murmur3_one_double(p_key));
		} else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) {
			return hash_fmix32(uint32_t(p_key));
		} else if constexpr (std::is_integral_v<T> && sizeof(T) == 8) {
			return hash_one_uint64(uint64_t(p_key));
		} else {
			static_assert(sizeof(T) == 0, "No default hash for this key type: give it a `uint32_t hash() const` member or name a hasher.");
			return 0;
		}
	}
};

// Equality of keys: the type's ==, except that all NaNs are one key (they hash
// alike, and a key that never equals itself could not be found again) and that
// C strings compare by text.
template <typename T>
struct HashMapComparatorDefault {
	static _FORCE_INLINE_ bool compare(const T &p_lhs, const T &p_rhs) {
		if constexpr (std::is_floating_point_v<T>) {
			return p_lhs == p_rhs || (p_lhs != p_lhs && p_rhs != p_rhs);
		} else if constexpr (std::is_same_v<T, const char *> || std::is_same_v<T, char *>) {
			return __builtin_strcmp(p_lhs, p_rhs) == 0;
		} else {
			return p_lhs == p_rhs;
		}
	}
};

// ---------------------------------------------------------------------------
// The capacity ladder of HashMap and HashSet: 29 primes, each about twice the
// one before, and beside each prime p its reciprocal floor((2^64 - 1) / p) + 1
// for division-free slot computation.

inline constexpr uint32_t HASH_TABLE_SIZE_MAX = 29;

inline constexpr uint32_t hash_table_size_primes[HASH_TABLE_SIZE_MAX] = {
	5, 13, 23, 47, 97, 193, 389, 769, 1543, 3079,
	6151, 12289, 24593, 49157, 98317, 196613, 393241, 786433, 1572869, 3145739,
	6291469, 12582917, 25165843, 50331653, 100663319, 201326611, 402653189, 805306457, 1610612741
};

inline constexpr uint64_t hash_table_size_primes_inv[HASH_TABLE_SIZE_MAX] = {
	0x3333333333333334, 0x13b13b13b13b13b2, 0xb21642c8590b217, 0x572620ae4c415ca,
	0x2a3a0fd5c5f02a4, 0x15390948f40fead, 0xa87917088e262c, 0x5538ed06533998,
	0x2a791d5dbd4dd0, 0x1548eacc5e1e6f, 0xaa78f20ebbb3f, 0x55538e425e9e1,
	0x2aa31dc80f3d5, 0x1554c72025d46, 0xaaa4e3c04a29, 0x5554c71d5ed0,
	0x2aa9f8e672eb, 0x1555538e390a, 0xaaaa871c793, 0x555541c720f,
	0x2aaaa4e38f1, 0x155554c71c8, 0xaaaaa238e4, 0x555554c71d,
	0x2aaaaa071d, 0x155555338f, 0xaaaaaa872, 0x555554b72,
	0x2aaaaaa88
};

static_assert([] {
	for (uint32_t i = 0; i < HASH_TABLE_SIZE_MAX; i++) {
		if (hash_table_size_primes_inv[i] != UINT64_MAX / hash_table_size_primes[i] + 1) {
			return false;
		}
	}
	return true;
}());

// p_n mod p_d for a 32-bit p_n, given p_c = the reciprocal of p_d from the
// table above: one 64-bit and one high-half 64x64 multiplication.
_FORCE_INLINE_ uint32_t fastmod(uint32_t p_n, uint64_t p_c, uint32_t p_d) {
	const uint64_t lowbits = p_c * p_n;
	return uint32_t((static_cast<unsigned __int128>(lowbits) * p_d) >> 64);
}

// The slot after p_pos, wrapping to 0.
_FORCE_INLINE_ uint32_t hash_table_next_slot(uint32_t p_pos, uint32_t p_capacity) {
	p_pos++;
	return p_pos == p_capacity ? 0 : p_pos;
}

// How far slot p_pos lies from the home slot of the hash stored in it.
_FORCE_INLINE_ uint32_t hash_table_probe_length(uint32_t p_pos, uint32_t p_hash, uint32_t p_capacity, uint64_t p_capacity_inv) {
	const uint32_t home = fastmod(p_hash, p_capacity_inv, p_capacity);
	return p_pos >= home ? p_pos - home : p_pos + p_capacity - home;
}

#if defined(__SSE2__)
#include <emmintrin.h>

// Slots compared at once by the probe's fast path.
inline constexpr uint32_t HASH_TABLE_GROUP_SIZE = 8;

// Bit i of r_match is set when slot i of the group holds p_hash, bit i of
// r_empty when slot i is empty.
_FORCE_INLINE_ void hash_table_group_masks(const uint32_t *p_group, uint32_t p_hash, uint32_t &r_match, uint32_t &r_empty) {
	const __m128i needle = _mm_set1_epi32(int32_t(p_hash));
	const __m128i zero = _mm_setzero_si128();
	const __m128i lo = _mm_loadu_si128((const __m128i *)p_group);
	const __m128i hi = _mm_loadu_si128((const __m128i *)(p_group + 4));
	r_match = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(lo, needle)))) |
			(uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(hi, needle)))) << 4);
	r_empty = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(lo, zero)))) |
			(uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(hi, zero)))) << 4);
}
#endif

// The probe of a Robin Hood table over the ladder: finds the slot whose stored
// hash is p_hash and whose key p_matches(slot) accepts. The stored hash is
// compared before the key. The probe stops at an empty slot, or at a resident
// nearer its own home than the key would be at that slot: the key would have
// displaced it when inserted.
//
// p_slot_data(home) gives the address of the home slot's entry in the per-slot
// array through which p_matches reaches a key. The group fast path starts
// reading that line before its first key comparison: the branch into it
// follows the lookups before (taken on a run of hits, not on a run of misses),
// so the processor starts the read before the stored hashes arrive and the two
// reads overlap, while misses never touch the second array.
//
// With HOME_FIRST the home slot is tried on its own first: when the branch
// predictor guesses that the key sits there, its key is read while the stored
// hash is still on its way; when it guesses wrong, the work after the guess is
// thrown away. Without it every lookup takes the group path, whose branches
// follow the kind of lookup rather than where the key sits.
template <bool HOME_FIRST, typename Matches, typename SlotData>
_FORCE_INLINE_ bool hash_table_find_slot(const uint32_t *p_hashes, uint32_t p_capacity_idx, uint32_t p_hash, const Matches &p_matches, const SlotData &p_slot_data, uint32_t &r_pos) {
	const uint32_t capacity = hash_table_size_primes[p_capacity_idx];
	const uint64_t capacity_inv = hash_table_size_primes_inv[p_capacity_idx];
	uint32_t pos = fastmod(p_hash, capacity_inv, capacity);
	uint32_t distance = 0;

	if constexpr (HOME_FIRST) {
		if (p_hashes[pos] == p_hash && p_matches(pos)) {
			r_pos = pos;
			return true;
		}
	}
#if defined(__SSE2__)
	// The group of slots from home: the slots up to the first empty one hold
	// every key with this home slot, so comparing the stored hashes of a whole
	// group at once decides most lookups, hits and misses alike. The result is
	// that of the slot-by-slot probe.
	if (likely(pos + HASH_TABLE_GROUP_SIZE <= capacity)) {
		uint32_t match;
		uint32_t empty;
		hash_table_group_masks(p_hashes + pos, p_hash, match, empty);
		if constexpr (HOME_FIRST) {
			match &= ~1u; // The home slot is done.
		}
		match &= (empty & (0 - empty)) - 1; // Only slots before the first empty one.
		if (match) {
			__builtin_prefetch(p_slot_data(pos));
			do {
				const uint32_t slot = pos + uint32_t(__builtin_ctz(match));
				if (likely(p_matches(slot))) {
					r_pos = slot;
					return true;
				}
				match &= match - 1;
			} while (match);
		}
		if (empty) {
			return false;
		}
		// A full group: go on slot by slot after it.
		pos += HASH_TABLE_GROUP_SIZE - 1;
		distance = HASH_TABLE_GROUP_SIZE - 1;
	} else
#endif
	{
		const uint32_t home_hash = p_hashes[pos];
		if (home_hash == 0) {
			return false;
		}
		if (!HOME_FIRST && home_hash == p_hash && p_matches(pos)) {
			r_pos = pos;
			return true;
		}
	}
	while (true) {
		pos = hash_table_next_slot(pos, capacity);
		distance++;
		const uint32_t hash = p_hashes[pos];
		if (hash == 0) {
			return false;
		}
		if (hash == p_hash && p_matches(pos)) {
			r_pos = pos;
			return true;
		}
		if (distance > hash_table_probe_length(pos, hash, capacity, capacity_inv)) {
			return false;
		}
	}
}

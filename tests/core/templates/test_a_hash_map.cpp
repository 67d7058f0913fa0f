#include "core/templates/a_hash_map.h"

#include "hash_test_support.h"
#include "support/capture_logger.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace test_a_hash_map {

using hash_test_support::keys_of;

// The fields of an AHashMap, in their fixed order.
struct Layout {
	void *elements;
	uint64_t *metadata; // Each slot: hash in the low half, pair index in the high half.
	uint32_t capacity_mask;
	uint32_t size;
};

template <typename M>
Layout layout_of(const M &p_map) {
	return hash_test_support::layout_of<Layout>(p_map);
}

// A value that owns heap memory, moved as raw bytes by the map.
struct OwnedValue {
	int *value = nullptr;

	OwnedValue() :
			value(new int(-1)) {}
	explicit OwnedValue(int p_value) :
			value(new int(p_value)) {}
	OwnedValue(const OwnedValue &p_other) :
			value(new int(*p_other.value)) {}
	OwnedValue &operator=(const OwnedValue &p_other) {
		*value = *p_other.value;
		return *this;
	}
	~OwnedValue() { delete value; }
};

struct LowBitsHasher {
	// Low four bits clear: at capacity 16 every key but 0 (stored as hash 1) has home 0.
	static uint32_t hash(int p_key) { return uint32_t(p_key) * 16; }
};

// Checks the slot table: slot count, pair indices, stored hashes, Robin Hood
// order and every pair reachable from its home.
template <typename M, typename Hasher>
void check_table(const M &p_map) {
	const Layout l = layout_of(p_map);
	if (l.elements == nullptr) {
		return;
	}
	const uint32_t cap = l.capacity_mask + 1;
	const auto *pairs = &*p_map.begin();
	std::vector<uint32_t> seen;
	for (uint32_t s = 0; s < cap; s++) {
		const uint32_t hash = uint32_t(l.metadata[s]);
		if (hash == 0) {
			continue;
		}
		const uint32_t idx = uint32_t(l.metadata[s] >> 32);
		ASSERT_LT(idx, l.size);
		seen.push_back(idx);
		const uint32_t h = Hasher::hash(pairs[idx].key);
		ASSERT_EQ(hash, h == 0 ? 1u : h);
		const uint32_t home = hash & l.capacity_mask;
		for (uint32_t p = home; p != s; p = (p + 1) & l.capacity_mask) {
			ASSERT_NE(uint32_t(l.metadata[p]), 0u);
		}
		const uint32_t next = (s + 1) & l.capacity_mask;
		const uint32_t next_hash = uint32_t(l.metadata[next]);
		if (next_hash != 0) {
			ASSERT_LE((next - next_hash) & l.capacity_mask, ((s - home) & l.capacity_mask) + 1);
		}
	}
	std::sort(seen.begin(), seen.end());
	ASSERT_EQ(seen.size(), l.size);
	for (uint32_t i = 0; i < seen.size(); i++) {
		ASSERT_EQ(seen[i], i);
	}
}

TEST(AHashMapTest, LayoutAndLazyAllocation) {
	AHashMap<int, int> map;
	EXPECT_EQ(sizeof(map), 24u);
	Layout l = layout_of(map);
	EXPECT_EQ(l.elements, nullptr);
	EXPECT_EQ(l.metadata, nullptr);
	EXPECT_EQ(l.capacity_mask, 15u);
	EXPECT_EQ(l.size, 0u);

	EXPECT_FALSE(map.has(3));
	EXPECT_EQ(map.getptr(3), nullptr);
	EXPECT_FALSE(map.erase(3));
	map.clear();
	EXPECT_EQ(map.begin(), map.end());

	map.reserve(100);
	EXPECT_EQ(map.get_capacity(), 128u);
	EXPECT_EQ(layout_of(map).elements, nullptr);
	map.reserve(3);
	EXPECT_EQ(map.get_capacity(), 4u);
	map.reserve(17);
	EXPECT_EQ(map.get_capacity(), 32u);
	EXPECT_EQ(layout_of(map).metadata, nullptr);

	map[0] = 5; // Hashes to 0: stored as 1.
	l = layout_of(map);
	EXPECT_NE(l.elements, nullptr);
	EXPECT_EQ(l.metadata[1], 1u); // Home 1, pair 0.
	EXPECT_EQ(map.get_capacity(), 32u);
	EXPECT_EQ(map[0], 5);
}

TEST(AHashMapTest, GrowthDoublesWhenThePairArrayIsFull) {
	AHashMap<int, int> map;
	for (int i = 0; i < 12; i++) {
		map.insert(i, i * 10);
	}
	EXPECT_EQ(map.get_capacity(), 16u);
	map.insert(12, 120);
	EXPECT_EQ(map.get_capacity(), 32u);
	for (int i = 13; i < 24; i++) {
		map.insert(i, i * 10);
	}
	EXPECT_EQ(map.get_capacity(), 32u);
	map.insert(24, 240);
	EXPECT_EQ(map.get_capacity(), 64u);
	std::vector<int> expected;
	for (int i = 0; i < 25; i++) {
		expected.push_back(i);
		EXPECT_EQ(*map.getptr(i), i * 10);
	}
	EXPECT_EQ(keys_of(map), expected);
	check_table<AHashMap<int, int>, HashMapHasherDefault>(map);

	// A reserved capacity of 4 holds 3 pairs.
	AHashMap<int, int> small;
	small.reserve(4);
	for (int i = 0; i < 3; i++) {
		small[i] = i;
	}
	EXPECT_EQ(small.get_capacity(), 4u);
	small[3] = 3;
	EXPECT_EQ(small.get_capacity(), 8u);
	check_table<AHashMap<int, int>, HashMapHasherDefault>(small);
}

TEST(AHashMapTest, InsertIndexAndErase) {
	AHashMap<int, OwnedValue> map;
	map.insert(1, OwnedValue(100));
	map.insert(2, OwnedValue(200));
	auto it = map.insert(3, OwnedValue(300));
	EXPECT_EQ(it->key, 3);
	it = map.insert(1, OwnedValue(111)); // Existing: assigned in place.
	EXPECT_EQ(*it->value.value, 111);
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 1, 2, 3 }));

	EXPECT_EQ(*map[7].value, -1); // Inserted with a default value.
	EXPECT_EQ(map.size(), 4u);
	EXPECT_TRUE(map.erase(7));

	EXPECT_TRUE(map.erase(1));
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 3, 2 }));
	EXPECT_EQ(*map.getptr(3)->value, 300); // The moved pair keeps its value.
	EXPECT_EQ(*map.getptr(2)->value, 200);
	EXPECT_EQ(map.getptr(1), nullptr);
	EXPECT_FALSE(map.erase(1));
	check_table<AHashMap<int, OwnedValue>, HashMapHasherDefault>(map);

	AHashMap<int, OwnedValue> copy(map);
	EXPECT_EQ(keys_of(copy), keys_of(map));
	EXPECT_EQ(copy.get_capacity(), map.get_capacity());
	*copy.getptr(3)->value = 5;
	EXPECT_EQ(*map.getptr(3)->value, 300);

	AHashMap<int, OwnedValue> assigned;
	assigned[42] = OwnedValue(42);
	assigned = copy;
	EXPECT_FALSE(assigned.has(42));
	EXPECT_EQ(*assigned.getptr(3)->value, 5);
	AHashMap<int, OwnedValue> &same = assigned;
	assigned = same;
	EXPECT_EQ(assigned.size(), 2u);

	const Layout before = layout_of(map);
	map.clear();
	EXPECT_EQ(map.size(), 0u);
	EXPECT_FALSE(map.has(3));
	map[9] = OwnedValue(9);
	EXPECT_EQ(layout_of(map).elements, before.elements);
}

TEST(AHashMapTest, RandomOperationsMatchAReference) {
	std::mt19937 rng(9);
	AHashMap<int, int, LowBitsHasher> collide;
	AHashMap<int, int> spread;
	std::map<int, int> reference;
	std::vector<int> order;
	for (int step = 0; step < 4000; step++) {
		const int key = int(rng() % 300);
		if (rng() % 5 < 3) {
			collide.insert(key, step);
			spread[key] = step;
			if (!reference.count(key)) {
				order.push_back(key);
			}
			reference[key] = step;
		} else {
			const bool present = reference.erase(key) == 1;
			EXPECT_EQ(collide.erase(key), present);
			EXPECT_EQ(spread.erase(key), present);
			if (present) {
				auto it = std::find(order.begin(), order.end(), key);
				*it = order.back();
				order.pop_back();
			}
		}
		if (step % 89 == 0) {
			check_table<AHashMap<int, int, LowBitsHasher>, LowBitsHasher>(collide);
			check_table<AHashMap<int, int>, HashMapHasherDefault>(spread);
		}
	}
	EXPECT_EQ(keys_of(spread), order);
	EXPECT_EQ(keys_of(collide), order);
	for (int key = 0; key < 300; key++) {
		if (reference.count(key)) {
			ASSERT_NE(collide.getptr(key), nullptr) << key;
			EXPECT_EQ(*collide.getptr(key), reference[key]);
			EXPECT_EQ(*spread.getptr(key), reference[key]);
		} else {
			EXPECT_FALSE(collide.has(key)) << key;
			EXPECT_FALSE(spread.has(key)) << key;
		}
	}
}

using AHashMapErrorTest = CaptureTest;

TEST_F(AHashMapErrorTest, ReserveWarningsAndLimits) {
	AHashMap<int, int> map;
	for (int i = 0; i < 20; i++) {
		map[i] = i;
	}
	map.reserve(8);
	EXPECT_EQ(take_err(), "");
	os->set_verbose_stdout(true);
	map.reserve(8);
	const std::string err = take_err();
	EXPECT_EQ(err.substr(0, err.find('\n') + 1), "WARNING: reserve() called with a capacity smaller than the current size. This is likely a mistake.\n");
	EXPECT_NE(err.find("   at: reserve (core/templates/a_hash_map.h:"), std::string::npos);
	map.reserve(32); // Not below the size, and no growth: silent.
	EXPECT_EQ(take_err(), "");
	os->set_verbose_stdout(false);
	EXPECT_EQ(map.get_capacity(), 32u);

	map.reserve(100);
	EXPECT_EQ(map.get_capacity(), 128u);
	for (int i = 0; i < 20; i++) {
		EXPECT_EQ(map[i], i);
	}
	check_table<AHashMap<int, int>, HashMapHasherDefault>(map);

	// A capacity past 2^31 would overflow the 32-bit slot arithmetic.
	map.reserve(0x80000001u);
	EXPECT_EQ(take_err().substr(0, 58), "ERROR: Condition \"p_new_capacity > MAX_CAPACITY\" is true.\n");
	EXPECT_EQ(map.get_capacity(), 128u);
}

int a_hash_map_missing_const_index() {
	AHashMap<int, int> map;
	map[1] = 1;
	const AHashMap<int, int> &cmap = map;
	return cmap[2];
}

TEST(AHashMapDeathTest, MissingKeyIsFatal) {
	EXPECT_DEATH(a_hash_map_missing_const_index(), "ERROR: FATAL: Condition \"!exists\" is true\\.\n   at: operator\\[\\] \\(core/templates/a_hash_map\\.h:");
}

} // namespace test_a_hash_map

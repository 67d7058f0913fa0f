#include "core/templates/hash_set.h"

#include "hash_test_support.h"
#include "support/capture_logger.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace test_hash_set {

using hash_test_support::keys_of;

// The fields of a HashSet, in their fixed order.
struct Layout {
	void *keys;
	uint32_t *hash_to_key;
	uint32_t *key_to_hash;
	uint32_t *hashes;
	uint32_t capacity_idx;
	uint32_t size;
};

template <typename S>
Layout layout_of(const S &p_set) {
	return hash_test_support::layout_of<Layout>(p_set);
}

// A key that owns heap memory, moved as raw bytes by the set; leaks and double
// destruction show under the address sanitizer.
struct OwnedKey {
	int *value = nullptr;

	explicit OwnedKey(int p_value) :
			value(new int(p_value)) {}
	OwnedKey(const OwnedKey &p_other) :
			value(new int(*p_other.value)) {}
	OwnedKey &operator=(const OwnedKey &) = delete;
	~OwnedKey() { delete value; }

	bool operator==(const OwnedKey &p_other) const { return *value == *p_other.value; }
	uint32_t hash() const { return uint32_t(*value) % 5; } // Collides; 0 for multiples of 5.
};

// Checks the slot table: slot count, inverse index arrays, stored hashes,
// Robin Hood order and every key reachable from its home.
template <typename S, typename K>
void check_table(const S &p_set) {
	const Layout l = layout_of(p_set);
	if (l.keys == nullptr) {
		ASSERT_EQ(l.size, 0u);
		return;
	}
	const K *keys = (const K *)l.keys;
	const uint32_t cap = hash_table_size_primes[l.capacity_idx];
	uint32_t occupied = 0;
	for (uint32_t s = 0; s < cap; s++) {
		if (l.hashes[s] == 0) {
			continue;
		}
		occupied++;
		const uint32_t k = l.hash_to_key[s];
		ASSERT_LT(k, l.size);
		ASSERT_EQ(l.key_to_hash[k], s);
		const uint32_t h = HashMapHasherDefault::hash(keys[k]);
		ASSERT_EQ(l.hashes[s], h == 0 ? 1u : h);
		const uint32_t home = l.hashes[s] % cap;
		for (uint32_t p = home; p != s; p = (p + 1) % cap) {
			ASSERT_NE(l.hashes[p], 0u);
		}
		const uint32_t next = (s + 1) % cap;
		if (l.hashes[next] != 0) {
			const uint32_t dist = (s + cap - home) % cap;
			const uint32_t next_dist = (next + cap - l.hashes[next] % cap) % cap;
			ASSERT_LE(next_dist, dist + 1);
		}
	}
	ASSERT_EQ(occupied, l.size);
}

TEST(HashSetTest, LayoutAndLazyAllocation) {
	HashSet<int> set;
	EXPECT_EQ(sizeof(set), 40u);
	Layout l = layout_of(set);
	EXPECT_EQ(l.keys, nullptr);
	EXPECT_EQ(l.hash_to_key, nullptr);
	EXPECT_EQ(l.key_to_hash, nullptr);
	EXPECT_EQ(l.hashes, nullptr);
	EXPECT_EQ(l.capacity_idx, 2u);
	EXPECT_EQ(l.size, 0u);

	EXPECT_FALSE(set.has(0));
	EXPECT_FALSE(set.erase(0));
	EXPECT_EQ(set.find(0), set.end());
	set.clear();
	EXPECT_EQ(layout_of(set).keys, nullptr);
	EXPECT_EQ(set.begin(), set.end());

	auto it = set.insert(0); // Hashes to 0: stored as 1.
	EXPECT_EQ(*it, 0);
	l = layout_of(set);
	EXPECT_NE(l.keys, nullptr);
	EXPECT_EQ(l.hashes[l.key_to_hash[0]], 1u);
	EXPECT_TRUE(set.has(0));
}

TEST(HashSetTest, InsertReturnsTheKeyIndex) {
	HashSet<int> set;
	EXPECT_EQ(set.insert(10).index, 0);
	EXPECT_EQ(set.insert(20).index, 1);
	EXPECT_EQ(set.insert(10).index, 0); // Already present.
	EXPECT_EQ(set.size(), 2u);
	uint32_t pos = 99;
	EXPECT_TRUE(set.find_position(20, pos));
	EXPECT_EQ(pos, 1u);
	EXPECT_FALSE(set.find_position(30, pos));
}

TEST(HashSetTest, EraseMovesTheLastKeyIntoTheHole) {
	HashSet<int> set;
	set.insert(1);
	set.insert(2);
	set.insert(3);
	EXPECT_TRUE(set.erase(1));
	EXPECT_EQ(keys_of(set), (std::vector<int>{ 3, 2 }));
	EXPECT_TRUE(set.erase(2)); // The last key: nothing moves.
	EXPECT_EQ(keys_of(set), (std::vector<int>{ 3 }));
	EXPECT_FALSE(set.erase(2));
	check_table<HashSet<int>, int>(set);
}

TEST(HashSetTest, GrowthFollowsThePrimeLadder) {
	HashSet<int> set;
	for (int i = 0; i < 17; i++) {
		set.insert(i * 7);
	}
	EXPECT_EQ(set.get_capacity(), 23u);
	set.insert(1000);
	EXPECT_EQ(set.get_capacity(), 47u);
	for (int i = 0; i < 17; i++) {
		set.insert(-i - 1);
	}
	EXPECT_EQ(set.get_capacity(), 47u);
	set.insert(5000);
	EXPECT_EQ(set.get_capacity(), 97u);
	std::vector<int> expected;
	for (int i = 0; i < 17; i++) {
		expected.push_back(i * 7);
	}
	expected.push_back(1000);
	for (int i = 0; i < 17; i++) {
		expected.push_back(-i - 1);
	}
	expected.push_back(5000);
	EXPECT_EQ(keys_of(set), expected); // Growth keeps the key order.
	check_table<HashSet<int>, int>(set);
}

TEST(HashSetTest, ClearAndCopy) {
	HashSet<OwnedKey> set;
	for (int i = 0; i < 30; i++) {
		set.insert(OwnedKey(i));
	}
	set.erase(OwnedKey(4));
	const Layout source = layout_of(set);

	HashSet<OwnedKey> copy(set);
	const Layout l = layout_of(copy);
	const uint32_t cap = hash_table_size_primes[source.capacity_idx];
	EXPECT_EQ(l.capacity_idx, source.capacity_idx);
	EXPECT_EQ(l.size, source.size);
	EXPECT_EQ(memcmp(l.hashes, source.hashes, cap * 4), 0);
	EXPECT_EQ(memcmp(l.key_to_hash, source.key_to_hash, source.size * 4), 0);
	for (uint32_t s = 0; s < cap; s++) {
		if (source.hashes[s]) {
			EXPECT_EQ(l.hash_to_key[s], source.hash_to_key[s]);
		}
	}
	std::vector<int> a, b;
	for (const OwnedKey &k : set) {
		a.push_back(*k.value);
	}
	for (const OwnedKey &k : copy) {
		b.push_back(*k.value);
	}
	EXPECT_EQ(a, b);
	check_table<HashSet<OwnedKey>, OwnedKey>(copy);

	HashSet<OwnedKey> assigned;
	assigned.insert(OwnedKey(99));
	assigned = copy;
	EXPECT_FALSE(assigned.has(OwnedKey(99)));
	EXPECT_EQ(assigned.size(), 29u);
	HashSet<OwnedKey> &same = assigned;
	assigned = same;
	EXPECT_EQ(assigned.size(), 29u);

	copy.clear();
	EXPECT_EQ(copy.size(), 0u);
	EXPECT_EQ(layout_of(copy).keys, l.keys);
	EXPECT_FALSE(copy.has(OwnedKey(3)));
	copy.insert(OwnedKey(3));
	EXPECT_EQ(layout_of(copy).keys, l.keys); // Reuses the arrays.
	EXPECT_TRUE(copy.has(OwnedKey(3)));

	HashSet<OwnedKey> empty;
	HashSet<OwnedKey> empty_copy(empty);
	EXPECT_EQ(layout_of(empty_copy).keys, nullptr);
}

TEST(HashSetTest, RandomOperationsMatchAReference) {
	std::mt19937 rng(5);
	HashSet<OwnedKey> collide;
	HashSet<int> spread;
	std::set<int> reference;
	std::vector<int> order;
	for (int step = 0; step < 3000; step++) {
		const int key = int(rng() % 200);
		if (rng() % 3) {
			collide.insert(OwnedKey(key));
			spread.insert(key);
			if (reference.insert(key).second) {
				order.push_back(key);
			}
		} else {
			const bool present = reference.erase(key) == 1;
			EXPECT_EQ(collide.erase(OwnedKey(key)), present);
			EXPECT_EQ(spread.erase(key), present);
			if (present) {
				// The last key moves into the erased one's place.
				auto it = std::find(order.begin(), order.end(), key);
				*it = order.back();
				order.pop_back();
			}
		}
		if (step % 101 == 0) {
			check_table<HashSet<OwnedKey>, OwnedKey>(collide);
			check_table<HashSet<int>, int>(spread);
		}
	}
	EXPECT_EQ(keys_of(spread), order);
	for (int key = 0; key < 200; key++) {
		EXPECT_EQ(collide.has(OwnedKey(key)), reference.count(key) == 1) << key;
		EXPECT_EQ(spread.has(key), reference.count(key) == 1) << key;
	}
}

} // namespace test_hash_set

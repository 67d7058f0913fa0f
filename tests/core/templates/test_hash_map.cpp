#include "core/templates/hash_map.h"

#include "core/string/ustring.h"
#include "core/templates/paged_allocator.h"

#include "hash_test_support.h"
#include "support/capture_logger.h"

#include <cstddef>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace test_hash_map {

using hash_test_support::keys_of;

// The fields of a HashMap, in their fixed order.
struct Layout {
	void **elements;
	uint32_t *hashes;
	void *head;
	void *tail;
	uint32_t capacity_idx;
	uint32_t size;
};

template <typename M>
Layout layout_of(const M &p_map) {
	return hash_test_support::layout_of<Layout>(p_map);
}

// A hasher that collides a lot and maps every seventh key to 0.
struct ModHasher {
	static uint32_t hash(int p_key) { return uint32_t(p_key) % 7; }
};

// Checks the table against its invariants: slot count, Robin Hood order, each
// entry reachable from its home, stored hashes matching the keys, and the
// iteration list holding exactly the slotted elements.
template <typename M, typename Hasher>
void check_table(const M &p_map) {
	using E = typename M::Element;
	const Layout l = layout_of(p_map);
	if (l.elements == nullptr) {
		ASSERT_EQ(l.size, 0u);
		return;
	}
	const uint32_t cap = hash_table_size_primes[l.capacity_idx];
	uint32_t occupied = 0;
	std::vector<const void *> slotted;
	for (uint32_t s = 0; s < cap; s++) {
		if (l.hashes[s] == 0) {
			continue;
		}
		occupied++;
		const E *e = (const E *)l.elements[s];
		slotted.push_back(e);
		uint32_t h = Hasher::hash(e->data.key);
		ASSERT_EQ(l.hashes[s], h == 0 ? 1u : h);
		const uint32_t home = l.hashes[s] % cap;
		for (uint32_t p = home; p != s; p = (p + 1) % cap) {
			ASSERT_NE(l.hashes[p], 0u) << "gap between home " << home << " and slot " << s;
		}
		const uint32_t next = (s + 1) % cap;
		if (l.hashes[next] != 0) {
			const uint32_t dist = (s + cap - home) % cap;
			const uint32_t next_dist = (next + cap - l.hashes[next] % cap) % cap;
			ASSERT_LE(next_dist, dist + 1) << "Robin Hood order broken at slot " << next;
		}
	}
	ASSERT_EQ(occupied, l.size);
	std::vector<const void *> listed;
	for (const E *e = (const E *)l.head; e; e = e->next) {
		listed.push_back(e);
		if (e->next) {
			ASSERT_EQ(e->next->prev, e);
		} else {
			ASSERT_EQ((const void *)e, l.tail);
		}
	}
	std::sort(slotted.begin(), slotted.end());
	std::sort(listed.begin(), listed.end());
	ASSERT_EQ(slotted, listed);
}

TEST(HashMapTest, LayoutAndLazyAllocation) {
	HashMap<int, int> map;
	EXPECT_EQ(sizeof(map), 40u);
	using Element = HashMapElement<int, int>;
	EXPECT_EQ(offsetof(Element, data), 2 * sizeof(void *));
	Layout l = layout_of(map);
	EXPECT_EQ(l.elements, nullptr);
	EXPECT_EQ(l.hashes, nullptr);
	EXPECT_EQ(l.head, nullptr);
	EXPECT_EQ(l.tail, nullptr);
	EXPECT_EQ(l.capacity_idx, 2u);
	EXPECT_EQ(l.size, 0u);
	EXPECT_EQ(map.get_capacity(), 23u);

	// Reads, erasure, clearing and reserving allocate nothing.
	EXPECT_FALSE(map.has(1));
	EXPECT_EQ(map.getptr(1), nullptr);
	EXPECT_FALSE(map.find(1));
	EXPECT_FALSE(map.erase(1));
	map.clear();
	map.reserve(90);
	EXPECT_EQ(map.get_capacity(), 97u);
	EXPECT_EQ(layout_of(map).elements, nullptr);
	EXPECT_EQ(map.begin(), map.end());

	map.insert(5, 50);
	l = layout_of(map);
	EXPECT_NE(l.elements, nullptr);
	EXPECT_EQ(l.capacity_idx, 4u); // The first insertion used the reserved capacity.
	EXPECT_EQ(l.size, 1u);
	EXPECT_EQ(l.head, l.tail);
}

TEST(HashMapTest, KeyHashingToZeroIsStoredAsOne) {
	HashMap<int, int> map;
	map[0] = 10;
	map[1] = 11;
	EXPECT_EQ(map.get(0), 10);
	EXPECT_EQ(map.get(1), 11);
	const Layout l = layout_of(map);
	const uint32_t home = fastmod(1, hash_table_size_primes_inv[2], 23);
	EXPECT_EQ(l.hashes[home], 1u);
	EXPECT_EQ(((HashMapElement<int, int> *)l.elements[home])->data.key, 0);
	check_table<HashMap<int, int>, HashMapHasherDefault>(map);
}

TEST(HashMapTest, ExactRobinHoodPlacementAndBackwardShift) {
	struct IdentityHasher {
		static uint32_t hash(uint32_t p_key) { return p_key; }
	};
	HashMap<uint32_t, int, IdentityHasher> map;
	map.insert(1, 0); // Home 1.
	map.insert(24, 0); // Home 1: goes behind 1.
	map.insert(2, 0); // Home 2: behind 24, which sits farther from its home.
	map.insert(25, 0); // Home 2: behind 24 and 2.
	Layout l = layout_of(map);
	EXPECT_EQ(std::vector<uint32_t>(l.hashes, l.hashes + 6), (std::vector<uint32_t>{ 0, 1, 24, 2, 25, 0 }));

	map.insert(47, 0); // Home 1 again: 2 gives way (farther from 47's home than 2 from its own)
	l = layout_of(map); // and is carried on behind 25.
	EXPECT_EQ(std::vector<uint32_t>(l.hashes, l.hashes + 7), (std::vector<uint32_t>{ 0, 1, 24, 47, 25, 2, 0 }));

	EXPECT_TRUE(map.erase(24)); // Everything up to the next empty slot shifts back.
	l = layout_of(map);
	EXPECT_EQ(std::vector<uint32_t>(l.hashes, l.hashes + 7), (std::vector<uint32_t>{ 0, 1, 47, 25, 2, 0, 0 }));
	EXPECT_TRUE(map.erase(47));
	EXPECT_TRUE(map.erase(1)); // The shift stops at 25, which sits in its home slot.
	l = layout_of(map);
	EXPECT_EQ(std::vector<uint32_t>(l.hashes, l.hashes + 7), (std::vector<uint32_t>{ 0, 0, 25, 2, 0, 0, 0 }));

	// Wrapping past the last slot.
	map.insert(22, 0);
	map.insert(45, 0);
	l = layout_of(map);
	EXPECT_EQ(l.hashes[22], 22u);
	EXPECT_EQ(l.hashes[0], 45u);
	EXPECT_TRUE(map.has(45));
	EXPECT_FALSE(map.has(68)); // Home 22: the probe ends at the empty slot 1.
	EXPECT_EQ(keys_of(map), (std::vector<uint32_t>{ 2, 25, 22, 45 }));
}

TEST(HashMapTest, GrowthFollowsThePrimeLadder) {
	HashMap<int, int> map;
	std::vector<int *> addresses;
	for (int i = 0; i < 17; i++) {
		map[i] = i;
		addresses.push_back(&map[i]);
	}
	EXPECT_EQ(map.get_capacity(), 23u);
	map[17] = 17;
	EXPECT_EQ(map.get_capacity(), 47u);
	for (int i = 18; i < 35; i++) {
		map[i] = i;
	}
	EXPECT_EQ(map.get_capacity(), 47u);
	map[35] = 35;
	EXPECT_EQ(map.get_capacity(), 97u);
	EXPECT_EQ(map.size(), 36u);
	// Elements never move.
	for (int i = 0; i < 17; i++) {
		EXPECT_EQ(map.getptr(i), addresses[i]);
	}
	check_table<HashMap<int, int>, HashMapHasherDefault>(map);
}

TEST(HashMapTest, InsertionOrderAndFrontInsertion) {
	HashMap<int, std::string> map;
	map.insert(3, "c");
	map.insert(1, "a");
	map.insert(2, "b");
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 3, 1, 2 }));

	// An existing key keeps its place; insert replaces, operator[] does not.
	auto it = map.insert(1, "A");
	EXPECT_EQ(it->key, 1);
	EXPECT_EQ(it->value, "A");
	map[3];
	EXPECT_EQ(map[3], "c");
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 3, 1, 2 }));

	map.insert(9, "z", true);
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 9, 3, 1, 2 }));
	map.insert(2, "B", true); // Existing: only the value changes.
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 9, 3, 1, 2 }));
	EXPECT_EQ(map.get(2), "B");

	// The order survives growth, erasure and renaming.
	for (int i = 100; i < 200; i++) {
		map.insert(i, std::to_string(i));
	}
	for (int i = 100; i < 200; i++) {
		if (i % 3) {
			map.erase(i);
		}
	}
	EXPECT_TRUE(map.erase(3));
	EXPECT_TRUE(map.replace_key(1, 1000));
	EXPECT_TRUE(map.replace_key(2, -2));
	std::vector<int> expected = { 9, 1000, -2 };
	for (int i = 100; i < 200; i++) {
		if (i % 3 == 0) {
			expected.push_back(i);
		}
	}
	EXPECT_EQ(keys_of(map), expected);
	EXPECT_EQ(map.get(1000), "A");
	EXPECT_FALSE(map.has(1));

	// Erasing the head and the tail.
	map.erase(9);
	map.erase(198);
	expected.erase(expected.begin());
	expected.pop_back();
	EXPECT_EQ(keys_of(map), expected);

	map.insert(7, "first", true);
	EXPECT_EQ(keys_of(map).front(), 7);

	// Values can be changed through iteration.
	for (KeyValue<int, std::string> &kv : map) {
		kv.value += "!";
	}
	EXPECT_EQ(map.get(7), "first!");
}

using HashMapErrorTest = CaptureTest;

// The first line of an error report.
std::string first_line(const std::string &p_err) {
	return p_err.substr(0, p_err.find('\n') + 1);
}

TEST_F(HashMapErrorTest, ReplaceKeyFailures) {
	HashMap<int, int> map;
	EXPECT_FALSE(map.replace_key(1, 2));
	std::string err = take_err();
	EXPECT_EQ(first_line(err), "ERROR: Condition \"_elements == nullptr || _size == 0\" is true. Returning: false\n");
	EXPECT_NE(err.find("   at: replace_key (core/templates/hash_map.h:"), std::string::npos);

	map[1] = 10;
	map[2] = 20;
	EXPECT_FALSE(map.replace_key(1, 2));
	EXPECT_EQ(first_line(take_err()), "ERROR: Condition \"_lookup_idx_unchecked(p_new_key, new_hash, idx)\" is true. Returning: false\n");
	EXPECT_FALSE(map.replace_key(5, 6));
	EXPECT_EQ(first_line(take_err()), "ERROR: Condition \"!_lookup_idx(p_old_key, idx)\" is true. Returning: false\n");
	EXPECT_TRUE(map.replace_key(2, 2));
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(map.get(1), 10);
	EXPECT_EQ(map.get(2), 20);
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 1, 2 }));

	// Clearing leaves the arrays but no entries: still an error.
	map.clear();
	EXPECT_FALSE(map.replace_key(1, 3));
	EXPECT_EQ(first_line(take_err()), "ERROR: Condition \"_elements == nullptr || _size == 0\" is true. Returning: false\n");
}

TEST_F(HashMapErrorTest, Reserve) {
	HashMap<int, int> map;
	for (int i = 0; i < 30; i++) {
		map[i] = i;
	}
	EXPECT_EQ(map.get_capacity(), 47u);
	const Layout before = layout_of(map);
	map.reserve(10); // Smaller: nothing changes, nothing printed without verbose.
	map.reserve(47);
	EXPECT_EQ(layout_of(map).elements, before.elements);
	EXPECT_EQ(take_err(), "");

	os->set_verbose_stdout(true);
	map.reserve(10);
	std::string err = take_err();
	EXPECT_EQ(first_line(err), "WARNING: reserve() called with a capacity smaller than the current size. This is likely a mistake.\n");
	EXPECT_NE(err.find("   at: reserve (core/templates/hash_map.h:"), std::string::npos);
	map.reserve(40); // Not below the size: silent.
	EXPECT_EQ(take_err(), "");
	os->set_verbose_stdout(false);

	map.reserve(1610612742);
	err = take_err();
	EXPECT_EQ(first_line(err), "ERROR: Condition \"new_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX\" is true.\n");
	EXPECT_NE(err.find("   at: reserve (core/templates/hash_map.h:"), std::string::npos);
	EXPECT_EQ(map.get_capacity(), 47u);

	map.reserve(1000);
	EXPECT_EQ(map.get_capacity(), 1543u);
	for (int i = 0; i < 30; i++) {
		EXPECT_EQ(map.get(i), i);
	}
	EXPECT_EQ(keys_of(map).size(), 30u);
	check_table<HashMap<int, int>, HashMapHasherDefault>(map);
}

TEST(HashMapTest, ClearKeepsTheArrays) {
	HashMap<int, std::string> map;
	for (int i = 0; i < 40; i++) {
		map[i] = std::to_string(i);
	}
	const Layout before = layout_of(map);
	map.clear();
	Layout l = layout_of(map);
	EXPECT_EQ(l.elements, before.elements);
	EXPECT_EQ(l.hashes, before.hashes);
	EXPECT_EQ(l.capacity_idx, before.capacity_idx);
	EXPECT_EQ(l.head, nullptr);
	EXPECT_EQ(l.tail, nullptr);
	EXPECT_EQ(map.size(), 0u);
	EXPECT_FALSE(map.has(3));

	map[7] = "seven";
	l = layout_of(map);
	EXPECT_EQ(l.elements, before.elements);
	EXPECT_EQ(map.get(7), "seven");
	EXPECT_EQ(map.get_capacity(), 97u);
}

TEST(HashMapTest, CopyKeepsCapacityAndOrder) {
	HashMap<int, std::string> map;
	map.reserve(97);
	for (int i = 10; i > 0; i--) {
		map[i * 13] = std::to_string(i);
	}
	HashMap<int, std::string> copy(map);
	EXPECT_EQ(copy.get_capacity(), 97u);
	EXPECT_EQ(keys_of(copy), keys_of(map));
	EXPECT_EQ(copy.get(13), "1");
	copy[13] = "changed";
	EXPECT_EQ(map.get(13), "1");

	// Assignment: a larger target keeps its capacity; a map assigned to itself stays.
	HashMap<int, std::string> big;
	big.reserve(1000);
	big[1] = "x";
	big = map;
	EXPECT_EQ(big.get_capacity(), 1543u);
	EXPECT_EQ(keys_of(big), keys_of(map));
	EXPECT_FALSE(big.has(1));
	HashMap<int, std::string> &same = big;
	big = same;
	EXPECT_EQ(keys_of(big), keys_of(map));

	// An empty source gives an unallocated copy.
	HashMap<int, std::string> empty;
	HashMap<int, std::string> empty_copy(empty);
	EXPECT_EQ(layout_of(empty_copy).elements, nullptr);
	EXPECT_EQ(empty_copy.get_capacity(), 23u);
	check_table<HashMap<int, std::string>, HashMapHasherDefault>(big);
}

TEST(HashMapTest, KeyTypes) {
	HashMap<const char *, int> names;
	char buffer[] = "alpha";
	names["alpha"] = 1;
	names["beta"] = 2;
	EXPECT_EQ(names.get(buffer), 1); // Found by text, not by address.

	HashMap<double, int> reals;
	reals[0.0] = 1;
	reals[std::nan("")] = 2;
	EXPECT_EQ(reals.get(-0.0), 1);
	EXPECT_EQ(reals.get(-std::nan("3")), 2);
	EXPECT_EQ(reals.size(), 2u);

	int a = 0;
	int b = 0;
	HashMap<int *, int> pointers;
	pointers[&a] = 1;
	pointers[&b] = 2;
	EXPECT_EQ(pointers.get(&a), 1);
	EXPECT_EQ(pointers.get(&b), 2);
	EXPECT_FALSE(pointers.has(nullptr));
}

TEST(HashMapTest, StringKeys) {
	// This text hashes to 0 (djb2 over the code points), so it is stored as 1.
	const String zero_hash(U"gkkdr\U0010FFE8");
	ASSERT_EQ(zero_hash.hash(), 0u);

	HashMap<String, int> map;
	map[zero_hash] = 1;
	map["abc"] = 2;
	map[String()] = 3;
	EXPECT_EQ(map.get(String(U"gkkdr\U0010FFE8")), 1);
	EXPECT_EQ(map.get(String("abc")), 2);
	EXPECT_EQ(map.get(String("")), 3);
	EXPECT_FALSE(map.has(String("abd")));
	const Layout l = layout_of(map);
	const uint32_t home = fastmod(1, hash_table_size_primes_inv[2], 23);
	EXPECT_EQ(l.hashes[home], 1u);
	EXPECT_TRUE(map.replace_key(String("abc"), String("xyz")));
	EXPECT_EQ(keys_of(map), (std::vector<String>{ zero_hash, String("xyz"), String() }));
}

TEST(HashMapTest, RandomOperationsMatchAReference) {
	std::mt19937 rng(11);
	HashMap<int, int, ModHasher> collide;
	HashMap<int, int> spread;
	std::map<int, int> reference;
	std::vector<int> order; // Expected iteration order.
	for (int step = 0; step < 4000; step++) {
		const int key = int(rng() % 300);
		const int op = int(rng() % 10);
		if (op < 6) {
			collide.insert(key, step);
			spread.insert(key, step);
			if (!reference.count(key)) {
				order.push_back(key);
			}
			reference[key] = step;
		} else if (op < 9) {
			EXPECT_EQ(collide.erase(key), reference.erase(key) == 1);
			spread.erase(key);
			std::erase(order, key);
		} else if (!reference.count(key) && !reference.empty()) {
			const int old_key = order[rng() % order.size()];
			ASSERT_TRUE(collide.replace_key(old_key, key));
			ASSERT_TRUE(spread.replace_key(old_key, key));
			reference[key] = reference[old_key];
			reference.erase(old_key);
			*std::find(order.begin(), order.end(), old_key) = key;
		}
		if (step % 97 == 0) {
			check_table<HashMap<int, int, ModHasher>, ModHasher>(collide);
			check_table<HashMap<int, int>, HashMapHasherDefault>(spread);
		}
	}
	check_table<HashMap<int, int, ModHasher>, ModHasher>(collide);
	EXPECT_EQ(keys_of(spread), order);
	ASSERT_EQ(collide.size(), reference.size());
	for (int key = 0; key < 300; key++) {
		const int *value = collide.getptr(key);
		if (reference.count(key)) {
			ASSERT_NE(value, nullptr) << key;
			EXPECT_EQ(*value, reference[key]);
			EXPECT_EQ(spread.get(key), reference[key]);
		} else {
			EXPECT_EQ(value, nullptr) << key;
			EXPECT_FALSE(spread.has(key));
		}
	}
}

TEST(HashMapTest, ElementsOfErasedEntriesAreReused) {
	HashMap<int, std::string> map;
	for (int i = 0; i < 40; i++) {
		map[i] = std::to_string(i);
	}
	// The map hands an erased entry's place to the next new key.
	const std::string *erased = map.getptr(10);
	EXPECT_TRUE(map.erase(10));
	map[100] = "hundred";
	EXPECT_EQ(map.getptr(100), erased);
	EXPECT_EQ(map.get(100), "hundred");
	EXPECT_EQ(map.get(11), "11");

	// Erasing every entry gives the elements' memory back (the leak checker
	// watches); the map then starts over.
	for (int i = 0; i < 40; i++) {
		map.erase(i);
	}
	map.erase(100);
	EXPECT_TRUE(map.is_empty());
	map[7] = "seven";
	map.insert(8, "eight", true);
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 8, 7 }));
	check_table<HashMap<int, std::string>, HashMapHasherDefault>(map);
}

TEST(HashMapTest, AnotherElementAllocator) {
	using Paged = PagedAllocator<HashMapElement<int, std::string>>;
	HashMap<int, std::string, HashMapHasherDefault, HashMapComparatorDefault<int>, Paged> map;
	for (int i = 0; i < 100; i++) {
		map[i] = std::to_string(i);
	}
	for (int i = 0; i < 100; i += 2) {
		map.erase(i);
	}
	EXPECT_EQ(map.size(), 50u);
	EXPECT_EQ(map.get(51), "51");
	EXPECT_EQ(keys_of(map).front(), 1);
	auto copy = map;
	map.clear();
	EXPECT_EQ(copy.get(99), "99");
	EXPECT_FALSE(map.has(99));
}

int hash_map_missing_get() {
	HashMap<int, int> map;
	map[1] = 1;
	return map.get(2);
}

int hash_map_missing_const_index() {
	HashMap<int, int> map;
	map[1] = 1;
	const HashMap<int, int> &cmap = map;
	return cmap[2];
}

#ifdef ELEMENT_POOL_ASAN
// Reads an erased entry's value through a pointer kept from before; with
// p_erase_all, the map is emptied and its elements' memory given back.
int hash_map_read_after_erase(bool p_erase_all) {
	HashMap<int, int64_t> map;
	map[1] = 10;
	map[2] = 20;
	const int64_t *value = map.getptr(1);
	map.erase(1);
	if (p_erase_all) {
		map.erase(2);
	}
	return int(*(const volatile int64_t *)value);
}
#endif

TEST(HashMapDeathTest, AddressSanitizerSeesErasedElements) {
#ifdef ELEMENT_POOL_ASAN
	EXPECT_DEATH(hash_map_read_after_erase(false), "AddressSanitizer: use-after-poison");
	EXPECT_DEATH(hash_map_read_after_erase(true), "AddressSanitizer: heap-use-after-free");
#else
	GTEST_SKIP() << "Built without AddressSanitizer.";
#endif
}

TEST(HashMapDeathTest, MissingKeysAreFatal) {
	EXPECT_DEATH(hash_map_missing_get(), "ERROR: HashMap key not found\\.\n   at: get \\(core/templates/hash_map\\.h:");
	EXPECT_DEATH(hash_map_missing_const_index(), "ERROR: FATAL: Condition \"!exists\" is true\\.\n   at: operator\\[\\] \\(core/templates/hash_map\\.h:");
}

} // namespace test_hash_map

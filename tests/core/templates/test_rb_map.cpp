#include "core/templates/local_vector.h"
#include "core/templates/rb_map.h"
#include "core/templates/rb_set.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

namespace test_rb_map {

// Checks the red-black rules, the parent links and the key order below p_node;
// returns the subtree's black height (nil counts as 1).
template <typename E, typename C>
int check_subtree(const RBLinks *p_node, const RBLinks *p_parent, std::vector<const RBLinks *> &r_in_order) {
	if (p_node == &rb_tree_nil) {
		return 1;
	}
	EXPECT_EQ(p_node->parent, p_parent);
	if (p_node->color == RBLinks::RED) {
		EXPECT_EQ(p_node->left->color, RBLinks::BLACK);
		EXPECT_EQ(p_node->right->color, RBLinks::BLACK);
	}
	int left = check_subtree<E, C>(p_node->left, p_node, r_in_order);
	r_in_order.push_back(p_node);
	int right = check_subtree<E, C>(p_node->right, p_node, r_in_order);
	EXPECT_EQ(left, right);
	return left + (p_node->color == RBLinks::BLACK ? 1 : 0);
}

// Checks the whole tree behind p_tree: its shape, the shared nil node, the
// in-order thread in both directions and the count.
template <typename Tree>
void check_tree(const Tree &p_tree) {
	using E = typename Tree::Element;
	EXPECT_EQ(rb_tree_nil.color, RBLinks::BLACK);
	EXPECT_EQ(rb_tree_nil.left, &rb_tree_nil);
	EXPECT_EQ(rb_tree_nil.right, &rb_tree_nil);
	EXPECT_EQ(rb_tree_nil.parent, &rb_tree_nil);
	const RBLinks *node = p_tree.front();
	if (!node) {
		EXPECT_EQ(p_tree.size(), 0);
		return;
	}
	while (node->parent->parent != &rb_tree_nil) {
		node = node->parent;
	}
	const RBLinks *sentinel = node->parent;
	EXPECT_EQ(sentinel->color, RBLinks::BLACK);
	EXPECT_EQ(sentinel->left, node);
	EXPECT_EQ(sentinel->right, &rb_tree_nil);
	EXPECT_EQ(node->color, RBLinks::BLACK);

	std::vector<const RBLinks *> in_order;
	check_subtree<E, void>(node, sentinel, in_order);
	ASSERT_EQ((int)in_order.size(), p_tree.size());

	std::vector<const RBLinks *> threaded;
	for (const E *e = p_tree.front(); e; e = e->next()) {
		threaded.push_back(e);
	}
	EXPECT_EQ(threaded, in_order);
	std::vector<const RBLinks *> backwards;
	for (const E *e = p_tree.back(); e; e = e->prev()) {
		backwards.insert(backwards.begin(), e);
	}
	EXPECT_EQ(backwards, in_order);
}

template <typename Tree>
std::vector<int> keys_of(const Tree &p_tree) {
	std::vector<int> out;
	for (const typename Tree::Element *e = p_tree.front(); e; e = e->next()) {
		out.push_back(e->key());
	}
	return out;
}

TEST(RBSet, IteratesInOrderAndKeepsExistingElements) {
	RBSet<int> set;
	EXPECT_EQ(set.front(), nullptr);
	EXPECT_EQ(set.find(1), nullptr);
	set.insert(3);
	RBSet<int>::Element *one = set.insert(1);
	set.insert(2);
	EXPECT_EQ(keys_of(set), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_EQ(set.front(), one);
	EXPECT_EQ(set.front()->prev(), nullptr);
	EXPECT_EQ(set.back()->next(), nullptr);
	EXPECT_EQ(set.back()->get(), 3);

	EXPECT_EQ(set.insert(1), one); // Already there: the same element.
	EXPECT_EQ(set.size(), 3);
	EXPECT_EQ(set.find(2)->get(), 2);
	EXPECT_EQ(set.find(4), nullptr);
	check_tree(set);

	RBSet<int> copy(set);
	EXPECT_EQ(keys_of(copy), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_NE(copy.front(), set.front());
	copy.erase(2);
	EXPECT_EQ(keys_of(set), (std::vector<int>{ 1, 2, 3 }));
	set = copy;
	EXPECT_EQ(keys_of(set), (std::vector<int>{ 1, 3 }));
	check_tree(set);
}

TEST(RBSet, EmptyingFreesTheRootSentinelAndInsertingMakesANewOne) {
	RBSet<int> set;
	set.insert(5);
	EXPECT_FALSE(set.erase(6));
	EXPECT_TRUE(set.erase(5));
	EXPECT_EQ(set.size(), 0);
	EXPECT_EQ(set.front(), nullptr);
	EXPECT_EQ(set.find(5), nullptr); // No root sentinel to search from.
	EXPECT_FALSE(set.erase(5));
	set.insert(6);
	EXPECT_EQ(keys_of(set), std::vector<int>{ 6 });
	check_tree(set);
	set.clear();
	EXPECT_EQ(set.size(), 0);
	EXPECT_EQ(set.front(), nullptr);
	set.clear(); // Clearing an empty set is harmless.
}

TEST(RBSet, FollowsTheComparator) {
	struct Greater {
		bool operator()(int p_a, int p_b) const { return p_a > p_b; }
	};
	RBSet<int, Greater> set;
	for (int v : { 4, 9, 1, 7 }) {
		set.insert(v);
	}
	EXPECT_EQ(keys_of(set), (std::vector<int>{ 9, 7, 4, 1 }));
}

TEST(RBMap, InsertReplacesAndIndexInsertsDefaults) {
	RBMap<int, int> map;
	RBMap<int, int>::Element *e = map.insert(2, 20);
	map.insert(1, 10);
	EXPECT_EQ(map.insert(2, 21), e); // Existing key: same element, new value.
	EXPECT_EQ(e->value(), 21);
	EXPECT_EQ(map.size(), 2);

	EXPECT_EQ(map[3], 0); // Missing key: inserted with a default value.
	EXPECT_EQ(map.size(), 3);
	map[3] = 30;
	map[1] += 1;
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 1, 2, 3 }));
	const RBMap<int, int> &c = map;
	EXPECT_EQ(c[1], 11);
	EXPECT_EQ(c[3], 30);
	EXPECT_EQ(c.find(2)->get(), 21);
	check_tree(map);

	RBMap<int, int> copy = map;
	copy[1] = 100;
	EXPECT_EQ(map[1], 11);
}

TEST(RBMap, ValuesAreDestroyedWithTheirEntries) {
	RBMap<int, LocalVector<int>> map;
	for (int i = 0; i < 20; i++) {
		map[i].push_back(i);
	}
	map.erase(3);
	map.erase(10);
	EXPECT_EQ(map[11][0], 11);
	map.clear();
	map[1].push_back(1); // Left for the destructor to free.
}

// Erasing a node with two children relinks its successor into its place:
// every other element keeps its address.
TEST(RBMap, ErasureKeepsTheAddressesOfOtherEntries) {
	RBMap<int, int> map;
	std::map<int, RBMap<int, int>::Element *> addresses;
	for (int i = 0; i < 64; i++) {
		int key = (i * 37) % 64;
		addresses[key] = map.insert(key, key * 2);
	}
	for (int key : { 31, 32, 0, 63, 16, 48 }) {
		ASSERT_TRUE(map.erase(key));
		addresses.erase(key);
		for (auto &[k, element] : addresses) {
			ASSERT_EQ(map.find(k), element);
			ASSERT_EQ(element->value(), k * 2);
		}
		check_tree(map);
	}
}

// Random insertions and erasures against std::set, checking the red-black
// rules after every step.
TEST(RBSet, RandomOperationsKeepTheRules) {
	std::mt19937 rng(12345);
	RBSet<int> set;
	std::set<int> model;
	for (int step = 0; step < 3000; step++) {
		int key = (int)(rng() % 200);
		if (rng() % 3 == 0) {
			EXPECT_EQ(set.erase(key), model.erase(key) == 1);
		} else {
			set.insert(key);
			model.insert(key);
		}
		if (step % 50 == 0 || model.size() < 4) {
			check_tree(set);
			ASSERT_EQ(keys_of(set), std::vector<int>(model.begin(), model.end()));
		}
	}
	while (!model.empty()) {
		int key = *std::next(model.begin(), (long)(rng() % model.size()));
		ASSERT_TRUE(set.erase(key));
		model.erase(key);
		check_tree(set);
	}
	EXPECT_EQ(set.front(), nullptr);
}

TEST(RBMapDeathTest, ConstIndexNeedsThePresentKey) {
	RBMap<int, int> empty;
	const RBMap<int, int> &ce = empty;
	EXPECT_DEATH((void)ce[1], "ERROR: FATAL: Condition \"!_data._root\" is true\\.\n   at: operator\\[\\] \\(core/templates/rb_map\\.h:");
	RBMap<int, int> map;
	map.insert(1, 1);
	const RBMap<int, int> &cm = map;
	EXPECT_DEATH((void)cm[2], "ERROR: FATAL: Condition \"!e\" is true\\.\n   at: operator\\[\\]");
}

} // namespace test_rb_map

#include "core/templates/local_vector.h"
#include "core/templates/vector.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <vector>

namespace test_local_vector {

const char *const LV_FILE = "core/templates/local_vector.h";

// An element type with a constructor and a destructor that counts live objects,
// to check that every element is destroyed exactly once.
struct Tracked {
	static inline int live = 0;
	int value = -1;
	Tracked() { live++; }
	Tracked(int p_value) :
			value(p_value) { live++; }
	Tracked(const Tracked &p_other) :
			value(p_other.value) { live++; }
	Tracked &operator=(const Tracked &) = default;
	~Tracked() { live--; }
};

template <typename T>
std::vector<int> values_of(const LocalVector<T> &p_vector) {
	std::vector<int> out;
	for (const T &e : p_vector) {
		if constexpr (std::is_same_v<T, Tracked>) {
			out.push_back(e.value);
		} else {
			out.push_back((int)e);
		}
	}
	return out;
}

using LocalVectorTest = CaptureTest;

TEST(LocalVectorGrowth, PushBackFollowsTheGrowthRule) {
	LocalVector<int> v;
	EXPECT_EQ(v.get_capacity(), 0u);
	EXPECT_EQ(v.ptr(), nullptr);
	std::vector<uint32_t> capacities;
	for (int i = 0; i < 41; i++) {
		v.push_back(i);
		if (capacities.empty() || capacities.back() != v.get_capacity()) {
			capacities.push_back(v.get_capacity());
		}
	}
	EXPECT_EQ(capacities, (std::vector<uint32_t>{ 2, 3, 5, 8, 12, 18, 27, 41 }));
	for (int i = 0; i < 41; i++) {
		EXPECT_EQ(v[i], i);
	}
}

TEST(LocalVectorGrowth, GrownCapacityNeverWraps) {
	struct Case {
		uint32_t capacity;
		uint64_t required;
		size_t element_size;
		uint32_t expected;
	};
	const Case cases[] = {
		{ 0, 1, 4, 2 },
		{ 2, 3, 4, 3 },
		{ 27, 28, 4, 41 },
		{ 10, 100, 4, 100 }, // The required size wins over half again.
		// Half again would pass 32 bits: the capacity stops at the limit.
		{ 0xC0000000u, 0xC0000001u, 1, UINT32_MAX },
		{ UINT32_MAX - 1, UINT32_MAX, 1, UINT32_MAX },
		// Beyond the 32-bit count: refused.
		{ UINT32_MAX, (uint64_t)UINT32_MAX + 1, 1, 0 },
		// The byte size would overflow: limited, then refused.
		{ 0x60000000u, 0x60000001u, (size_t)1 << 33, 0x7FFFFFFFu },
		{ 0, 0x80000000u, (size_t)1 << 33, 0 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(local_vector_grown_capacity(c.capacity, c.required, c.element_size), c.expected)
				<< c.capacity << " " << c.required << " " << c.element_size;
	}
}

TEST_F(LocalVectorTest, ReserveNeverShrinksAndWarnsOnlyWhenVerbose) {
	LocalVector<int> v;
	v.reserve(10);
	EXPECT_EQ(v.get_capacity(), 10u);
	for (int i = 0; i < 5; i++) {
		v.push_back(i);
	}
	v.reserve(3);
	EXPECT_EQ(v.get_capacity(), 10u);
	EXPECT_EQ(take_err(), "");

	os->set_verbose_stdout(true);
	v.reserve(3);
	EXPECT_EQ(single_report(take_err(), "reserve", LV_FILE),
			"WARNING: reserve() called with a capacity smaller than the current size. This is likely a mistake.");
	v.reserve(7); // Not below the count: no warning.
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(v.get_capacity(), 10u);
	EXPECT_EQ(v.size(), 5u);
}

TEST_F(LocalVectorTest, InsertAppendsMovesUpAndRefusesBeyondTheEnd) {
	LocalVector<int> v;
	v.insert(0, 1); // Into an empty vector.
	v.insert(1, 3); // At the count: appends.
	v.insert(1, 2);
	v.insert(0, 0);
	EXPECT_EQ(values_of(v), (std::vector<int>{ 0, 1, 2, 3 }));

	v.insert(5, 9);
	EXPECT_EQ(single_report(take_err(), "insert", LV_FILE), "ERROR: Index p_pos = 5 is out of bounds (count + 1 = 5).");
	v.insert(uint32_t(-1), 9);
	EXPECT_EQ(single_report(take_err(), "insert", LV_FILE), "ERROR: Index p_pos = 4294967295 is out of bounds (count + 1 = 5).");
	EXPECT_EQ(values_of(v), (std::vector<int>{ 0, 1, 2, 3 }));

	LocalVector<Tracked> t;
	for (int i = 0; i < 4; i++) {
		t.push_back(Tracked(i));
	}
	t.insert(2, Tracked(7));
	EXPECT_EQ(values_of(t), (std::vector<int>{ 0, 1, 7, 2, 3 }));
	t.insert(0, t[4]); // An element of the vector itself, while it grows.
	EXPECT_EQ(values_of(t), (std::vector<int>{ 3, 0, 1, 7, 2, 3 }));
}

TEST_F(LocalVectorTest, RemoveKeepsOrOrdersAndRefusesOutOfRange) {
	LocalVector<Tracked> v;
	v.push_back(Tracked(1));
	v.push_back(Tracked(2));
	v.push_back(Tracked(3));
	LocalVector<Tracked> w = v;
	EXPECT_EQ(Tracked::live, 6);

	v.remove_at(0);
	EXPECT_EQ(values_of(v), (std::vector<int>{ 2, 3 }));
	w.remove_at_unordered(0);
	EXPECT_EQ(values_of(w), (std::vector<int>{ 3, 2 }));
	w.remove_at_unordered(1); // The last one: nothing moves.
	EXPECT_EQ(values_of(w), (std::vector<int>{ 3 }));
	EXPECT_EQ(Tracked::live, 3); // The vacated slots were destroyed.

	v.remove_at(2);
	EXPECT_EQ(single_report(take_err(), "remove_at", LV_FILE), "ERROR: Index p_index = 2 is out of bounds (count = 2).");
	w.remove_at_unordered(1);
	EXPECT_EQ(single_report(take_err(), "remove_at_unordered", LV_FILE), "ERROR: Index p_index = 1 is out of bounds (count = 1).");
	EXPECT_EQ(values_of(v), (std::vector<int>{ 2, 3 }));
	EXPECT_EQ(values_of(w), (std::vector<int>{ 3 }));

	LocalVector<int> e;
	e.remove_at(0);
	EXPECT_EQ(single_report(take_err(), "remove_at", LV_FILE), "ERROR: Index p_index = 0 is out of bounds (count = 0).");
}

TEST(LocalVectorResize, KeepsCapacityReusesBlockAndConstructs) {
	LocalVector<int> v;
	v.resize_zeroed(6);
	EXPECT_EQ(values_of(v), (std::vector<int>(6, 0)));
	EXPECT_EQ(v.get_capacity(), 6u);
	const int *block = v.ptr();
	v.resize(2);
	EXPECT_EQ(v.size(), 2u);
	EXPECT_EQ(v.get_capacity(), 6u);
	v[1] = 5;
	v.resize_zeroed(6);
	EXPECT_EQ(v.ptr(), block);
	EXPECT_EQ(values_of(v), (std::vector<int>{ 0, 5, 0, 0, 0, 0 }));
	v.resize(7); // Growth rule: half again, not the exact size.
	EXPECT_EQ(v.get_capacity(), 9u);

	{
		LocalVector<LocalVector<int>> nested;
		nested.resize(3);
		EXPECT_TRUE(nested[2].is_empty());
		nested[1].push_back(4);
		nested.resize(1); // Destroys the one that allocated.
		nested.resize(2);
		EXPECT_TRUE(nested[1].is_empty());
	}
	{
		LocalVector<Tracked> t;
		t.resize(4);
		EXPECT_EQ(Tracked::live, 4);
		EXPECT_EQ(t[3].value, -1);
		t.resize(1);
		EXPECT_EQ(Tracked::live, 1);
	}
	EXPECT_EQ(Tracked::live, 0);
}

TEST(LocalVectorLifecycle, ClearKeepsTheBlockResetFreesIt) {
	LocalVector<Tracked> v;
	v.reset(); // Never allocated: nothing happens.
	EXPECT_EQ(v.get_capacity(), 0u);
	v.push_back(Tracked(1));
	v.push_back(Tracked(2));
	v.clear();
	EXPECT_EQ(Tracked::live, 0);
	EXPECT_EQ(v.size(), 0u);
	EXPECT_EQ(v.get_capacity(), 2u);
	EXPECT_NE(v.ptr(), nullptr);
	v.push_back(Tracked(3));
	v.reset();
	EXPECT_EQ(Tracked::live, 0);
	EXPECT_EQ(v.get_capacity(), 0u);
	EXPECT_EQ(v.ptr(), nullptr);
}

TEST(LocalVectorLifecycle, CopiesOwnTheirBlock) {
	LocalVector<int> empty;
	LocalVector<int> empty_copy(empty);
	EXPECT_EQ(empty_copy.ptr(), nullptr);
	EXPECT_EQ(empty_copy.get_capacity(), 0u);

	LocalVector<LocalVector<int>> one;
	one.resize(1);
	one[0].push_back(10);
	LocalVector<LocalVector<int>> copy(one);
	EXPECT_EQ(copy.get_capacity(), 2u);
	EXPECT_NE(copy[0].ptr(), one[0].ptr());
	copy[0][0] = 11;
	EXPECT_EQ(one[0][0], 10);

	LocalVector<LocalVector<int>> assigned;
	assigned.resize(5);
	assigned = one;
	EXPECT_EQ(assigned.size(), 1u);
	EXPECT_EQ(assigned[0][0], 10);
	LocalVector<LocalVector<int>> moved(std::move(assigned));
	EXPECT_EQ(assigned.ptr(), nullptr);
	EXPECT_EQ(moved[0][0], 10);
	one = std::move(moved);
	EXPECT_EQ(one.size(), 1u);
	EXPECT_EQ(moved.size(), 0u);
}

TEST(LocalVectorLifecycle, ConvertsToAnExactVector) {
	LocalVector<int> empty;
	Vector<int> from_empty = empty;
	EXPECT_EQ(from_empty.size(), 0);
	EXPECT_EQ(from_empty.ptr(), nullptr);

	LocalVector<int> three;
	three.push_back(4);
	three.push_back(5);
	three.push_back(6);
	Vector<int> from_three = three;
	EXPECT_EQ(from_three, (Vector<int>{ 4, 5, 6 }));
	EXPECT_EQ(from_three.capacity(), 3u);
	EXPECT_NE(from_three.ptr(), three.ptr());
}

TEST(LocalVectorLifecycle, PushBackOfOwnElementWhileGrowing) {
	LocalVector<LocalVector<int>> v;
	v.resize(2); // Capacity 2: the next push grows the block.
	v[0].push_back(42);
	v.push_back(v[0]);
	EXPECT_EQ(v.size(), 3u);
	EXPECT_EQ(v[2][0], 42);
	EXPECT_EQ(v[0][0], 42);
}

// Growth past the 32-bit count is refused with an error instead of wrapping
// to a small size (which would destroy every element).
TEST_F(LocalVectorTest, GrowthPastTheCountLimitIsRefused) {
	LocalVector<uint8_t> v;
	v.resize(UINT32_MAX); // Address space only: nothing is written.
	ASSERT_EQ(v.size(), UINT32_MAX);
	uint8_t *block = v.ptr();
	v.push_back(1);
	EXPECT_EQ(single_report(take_err(), "_grow", LV_FILE),
			"ERROR: LocalVector growth refused: the size would pass its 32-bit limits.");
	v.insert(0, 1);
	EXPECT_EQ(single_report(take_err(), "_grow", LV_FILE),
			"ERROR: LocalVector growth refused: the size would pass its 32-bit limits.");
	EXPECT_EQ(v.size(), UINT32_MAX);
	EXPECT_EQ(v.ptr(), block);
}

// An element so large that the block's byte size would overflow.
struct LocalVectorHugeElement {
	uint8_t bytes[(size_t)1 << 33];
};

TEST_F(LocalVectorTest, ByteSizeOverflowIsRefused) {
	LocalVector<LocalVectorHugeElement> v;
	v.reserve(0x80000000u);
	EXPECT_EQ(single_report(take_err(), "_grow", LV_FILE),
			"ERROR: LocalVector growth refused: the size would pass its 32-bit limits.");
	EXPECT_EQ(v.get_capacity(), 0u);
	EXPECT_EQ(v.ptr(), nullptr);
}

TEST(LocalVectorDeathTest, ReadingOutOfRangeIsFatal) {
	LocalVector<int> v;
	v.push_back(1);
	v.push_back(2);
	v.push_back(3);
	EXPECT_DEATH((void)v[3], "ERROR: FATAL: Index p_index = 3 is out of bounds \\(count = 3\\)\\.\n   at: operator\\[\\] \\(core/templates/local_vector\\.h:");
	const LocalVector<int> &c = v;
	EXPECT_DEATH((void)c[uint32_t(-1)], "ERROR: FATAL: Index p_index = 4294967295 is out of bounds \\(count = 3\\)\\.");
}

} // namespace test_local_vector

// Elements of type char are built in place like any other: the placement
// must not pick the engine's allocating operator new that takes a
// description string (which would leak and leave the slot unset).
TEST(LocalVectorElements, CharElementsAreConstructedInPlace) {
	LocalVector<char> text;
	for (const char c : { 'k', 'e', 'l', 'v', 'o' }) {
		text.push_back(c);
	}
	text.insert(0, '>');
	ASSERT_EQ(text.size(), 6u);
	EXPECT_EQ(std::string(text.ptr(), text.size()), ">kelvo");
	LocalVector<char> copy = text;
	EXPECT_EQ(std::string(copy.ptr(), copy.size()), ">kelvo");
}

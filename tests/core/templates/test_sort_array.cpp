#include "core/templates/sort_array.h"
#include "support/capture_logger.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

using SortArrayTest = CaptureTest;

struct CountingLess {
	static inline int calls = 0;
	bool operator()(int a, int b) const {
		calls++;
		return a < b;
	}
};

struct AlwaysTrue {
	bool operator()(int, int) const { return true; }
};

TEST_F(SortArrayTest, SortsLikeStdSort) {
	std::mt19937 rng(1234);
	for (int len : { 2, 4, 15, 16, 17, 33, 100, 1000, 10000 }) {
		std::vector<int> sorted(len), reversed(len), random(len), few(len);
		for (int i = 0; i < len; i++) {
			sorted[i] = i;
			reversed[i] = len - i;
			random[i] = (int)rng();
			few[i] = (int)(rng() % 4);
		}
		for (std::vector<int> *v : { &sorted, &reversed, &random, &few }) {
			std::vector<int> expected = *v;
			std::sort(expected.begin(), expected.end());
			SortArray<int>().sort(v->data(), len);
			EXPECT_EQ(*v, expected) << len;
		}
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(SortArrayTest, SmallAndEqual) {
	CountingLess::calls = 0;
	int one = 5;
	SortArray<int, CountingLess>().sort(&one, 0);
	SortArray<int, CountingLess>().sort(&one, 1);
	EXPECT_EQ(CountingLess::calls, 0);

	int four[] = { 5, 3, 9, 1 };
	SortArray<int>().sort(four, 4);
	EXPECT_EQ(std::vector<int>(four, four + 4), (std::vector<int>{ 1, 3, 5, 9 }));

	std::vector<int> equal(1000, 7);
	SortArray<int>().sort(equal.data(), 1000);
	EXPECT_EQ(equal, std::vector<int>(1000, 7));
}

TEST_F(SortArrayTest, PartialSort) {
	int a[] = { 9, 1, 8, 2, 7, 3 };
	SortArray<int>().partial_sort(0, 6, 3, a);
	EXPECT_EQ(std::vector<int>(a, a + 3), (std::vector<int>{ 1, 2, 3 }));
	std::vector<int> rest(a + 3, a + 6);
	std::sort(rest.begin(), rest.end());
	EXPECT_EQ(rest, (std::vector<int>{ 7, 8, 9 }));
}

TEST_F(SortArrayTest, BrokenComparatorIsReportedNotOverrun) {
	for (int len : { 40, 300 }) {
		std::vector<int> v(len);
		for (int i = 0; i < len; i++) {
			v[i] = i * 7 % len;
		}
		SortArray<int, AlwaysTrue>().sort(v.data(), len);
		std::string err = take_err();
		EXPECT_EQ(err.substr(0, err.find('\n')), "ERROR: bad comparison function; sorting will be broken") << len;
		std::sort(v.begin(), v.end());
		for (int i = 0; i < len; i++) {
			EXPECT_EQ(v[i], i);
		}
	}
}

TEST_F(SortArrayTest, Bitlog) {
	EXPECT_EQ(SortArray<int>::bitlog(1), 0);
	EXPECT_EQ(SortArray<int>::bitlog(16), 4);
	EXPECT_EQ(SortArray<int>::bitlog(17), 4);
	EXPECT_EQ(SortArray<int>::bitlog(1000), 9);
}

} // namespace

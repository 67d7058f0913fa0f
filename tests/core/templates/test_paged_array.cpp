#include "core/templates/paged_array.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <algorithm>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace test_paged_array {

const char *const PAGED_FILE = "core/templates/paged_array.h";

using PagedArrayTest = CaptureTest;

std::vector<int> contents(const PagedArray<int> &p_array) {
	std::vector<int> values;
	for (uint64_t i = 0; i < p_array.size(); i++) {
		values.push_back(p_array[i]);
	}
	return values;
}

TEST_F(PagedArrayTest, PushPopAndResetRecyclePagesThroughThePool) {
	PagedArrayPool<int> pool(4);
	{
		PagedArray<int> array;
		array.set_page_pool(&pool);
		for (int i = 0; i < 10; i++) {
			array.push_back(i);
		}
		EXPECT_EQ(array.size(), 10u);
		EXPECT_EQ(contents(array), (std::vector<int>{ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
		EXPECT_EQ(pool.get_pages_allocated() - pool.get_pages_available(), 3u);

		// Popping the only element of the last page gives that page back.
		array.pop_back();
		array.pop_back();
		EXPECT_EQ(pool.get_pages_allocated() - pool.get_pages_available(), 2u);
		EXPECT_EQ(array[7], 7);

		const uint32_t allocated = pool.get_pages_allocated();
		array.reset();
		EXPECT_EQ(array.size(), 0u);
		EXPECT_EQ(pool.get_pages_available(), allocated);
		// Refilling reuses the pool's pages.
		for (int i = 0; i < 8; i++) {
			array.push_back(i);
		}
		EXPECT_EQ(pool.get_pages_allocated(), allocated);

		array.reset();
		array.pop_back();
		EXPECT_EQ(single_report(take_err(), "pop_back", PAGED_FILE), "ERROR: Condition \"count == 0\" is true.");
		// Attached once: a second pool is refused while page tables exist.
		PagedArrayPool<int> other(4);
		array.set_page_pool(&other);
		EXPECT_EQ(single_report(take_err(), "set_page_pool", PAGED_FILE), "ERROR: Condition \"max_pages_used > 0\" is true.");
	}
	EXPECT_EQ(take_err(), "");

	PagedArray<int> detached;
	detached.push_back(1);
	EXPECT_EQ(single_report(take_err(), "push_back", PAGED_FILE), "ERROR: Parameter \"page_pool\" is null.");
	EXPECT_EQ(detached.size(), 0u);
}

TEST_F(PagedArrayTest, MergeMovesEveryElementAndEmptiesTheOther) {
	struct Case {
		int own;
		int other;
	};
	// Empty, partial and full pages on either side (page size 4).
	const Case cases[] = { { 0, 0 }, { 0, 5 }, { 3, 0 }, { 3, 5 }, { 4, 8 }, { 6, 2 }, { 7, 7 }, { 1, 12 } };
	PagedArrayPool<int> pool(4);
	for (const Case &c : cases) {
		PagedArray<int> own;
		PagedArray<int> other;
		own.set_page_pool(&pool);
		other.set_page_pool(&pool);
		std::vector<int> expected;
		for (int i = 0; i < c.own; i++) {
			own.push_back(i);
			expected.push_back(i);
		}
		for (int i = 0; i < c.other; i++) {
			other.push_back(100 + i);
			expected.push_back(100 + i);
		}
		own.merge_unordered(other);
		EXPECT_EQ(other.size(), 0u);
		std::vector<int> merged = contents(own);
		std::sort(merged.begin(), merged.end());
		EXPECT_EQ(merged, expected) << c.own << " + " << c.other;
		// Pages in use are exactly the ones the merged count needs.
		EXPECT_EQ(pool.get_pages_allocated() - pool.get_pages_available(), uint32_t((own.size() + 3) / 4)) << c.own << " + " << c.other;
		// Both arrays remain usable.
		own.push_back(-1);
		other.push_back(-2);
		EXPECT_EQ(own[own.size() - 1], -1);
		EXPECT_EQ(other[0], -2);
	}
	EXPECT_EQ(pool.get_pages_available(), pool.get_pages_allocated());

	PagedArrayPool<int> second_pool(4);
	PagedArray<int> a;
	PagedArray<int> b;
	a.set_page_pool(&pool);
	b.set_page_pool(&second_pool);
	b.push_back(3);
	a.merge_unordered(b);
	EXPECT_EQ(single_report(take_err(), "merge_unordered", PAGED_FILE), "ERROR: Condition \"page_pool != p_array.page_pool\" is true.");
	EXPECT_EQ(a.size(), 0u);
	EXPECT_EQ(b.size(), 1u);
}

TEST_F(PagedArrayTest, ThreadsFillArraysOfOnePoolAtOnce) {
	PagedArrayPool<int> pool(16);
	constexpr int THREADS = 4;
	PagedArray<int> arrays[THREADS];
	for (PagedArray<int> &array : arrays) {
		array.set_page_pool(&pool);
	}
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&, t]() {
			for (int round = 0; round < 20; round++) {
				arrays[t].reset();
				for (int i = 0; i < 500; i++) {
					arrays[t].push_back(t * 1000 + i);
				}
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	for (int t = 1; t < THREADS; t++) {
		arrays[0].merge_unordered(arrays[t]);
	}
	std::vector<int> all = contents(arrays[0]);
	std::sort(all.begin(), all.end());
	ASSERT_EQ(all.size(), size_t(THREADS * 500));
	for (int t = 0; t < THREADS; t++) {
		for (int i = 0; i < 500; i++) {
			ASSERT_EQ(all[t * 500 + i], t * 1000 + i);
		}
	}
}

TEST_F(PagedArrayTest, APoolWithPagesStillInUseKeepsThemAndReports) {
	PagedArrayPool<int> *pool = new PagedArrayPool<int>(4);
	PagedArray<int> *array = nullptr;
	{
#if defined(__SANITIZE_ADDRESS__)
		__lsan::ScopedDisabler leak_is_intended;
#endif
		array = new PagedArray<int>;
		array->set_page_pool(pool);
		array->push_back(5);
	}
	delete pool; // The page stays valid for the array.
	EXPECT_EQ(single_report(take_err(), "~PagedArrayPool", PAGED_FILE), "ERROR: Condition \"pages_available < pages_allocated\" is true.");
	EXPECT_EQ((*array)[0], 5);
	// The leaked pages are deliberate: forget the array without touching
	// the freed pool.
	(void)array;
}

} // namespace test_paged_array

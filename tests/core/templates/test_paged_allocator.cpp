#include "core/templates/paged_allocator.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <set>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace test_paged_allocator {

const char *const PA_FILE = "core/templates/paged_allocator.h";

struct PagedItem {
	static inline int live = 0;
	int a;
	int b;
	PagedItem(int p_a = 0, int p_b = 0) :
			a(p_a), b(p_b) { live++; }
	~PagedItem() { live--; }
};

using PagedAllocatorTest = CaptureTest;

TEST_F(PagedAllocatorTest, ConfigureRoundsUpOnceBeforeTheFirstPage) {
	PagedAllocator<int> pool(1000);
	EXPECT_EQ(pool.get_page_size(), 1024u);
	int *first = pool.alloc(1);
	pool.configure(16);
	EXPECT_EQ(single_report(take_err(), "configure", PA_FILE), "ERROR: Condition \"page_pool != nullptr\" is true.");
	EXPECT_EQ(pool.get_page_size(), 1024u);
	// The pool is still usable: the whole first page comes from one block.
	std::vector<int *> more;
	for (int i = 1; i < 1024; i++) {
		more.push_back(pool.alloc(i));
	}
	EXPECT_EQ(more.back(), first - 1023);
	for (int *p : more) {
		pool.free(p);
	}
	pool.free(first);
	pool.reset();
	pool.configure(8); // Allowed again once the pages are gone.
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(pool.get_page_size(), 8u);

	// A size of 0 (or one that cannot be rounded up in 32 bits) is refused.
	PagedAllocator<int> bad(0);
	EXPECT_EQ(single_report(take_err(), "configure", PA_FILE), "ERROR: Page size must be between 1 and 2147483648.");
	EXPECT_EQ(bad.get_page_size(), 4096u);
	bad.configure(0x80000001u);
	EXPECT_EQ(single_report(take_err(), "configure", PA_FILE), "ERROR: Page size must be between 1 and 2147483648.");
	EXPECT_EQ(bad.get_page_size(), 4096u);
	int *one = bad.alloc(5);
	bad.free(one);
}

TEST_F(PagedAllocatorTest, SlotsComeFromTheTopOfEachPageAndAreReusedLastInFirstOut) {
	PagedAllocator<PagedItem> pool(4);
	PagedItem *p0 = pool.alloc(1, 2);
	EXPECT_EQ(p0->a, 1);
	EXPECT_EQ(p0->b, 2);
	// The first slot is the page's highest; the rest follow downwards.
	PagedItem *p1 = pool.alloc();
	PagedItem *p2 = pool.alloc();
	PagedItem *p3 = pool.alloc();
	EXPECT_EQ(p1, p0 - 1);
	EXPECT_EQ(p2, p0 - 2);
	EXPECT_EQ(p3, p0 - 3);
	PagedItem *q0 = pool.alloc(); // Page full: a new page.
	EXPECT_TRUE(q0 < p3 || q0 > p0);
	EXPECT_EQ(PagedItem::live, 5);

	pool.free(p1);
	EXPECT_EQ(PagedItem::live, 4);
	EXPECT_EQ(pool.alloc(), p1);
	pool.free(p2);
	pool.free(q0);
	EXPECT_EQ(pool.alloc(), q0); // Last freed, first handed out.
	EXPECT_EQ(pool.alloc(), p2);
	for (PagedItem *p : { p0, p1, p2, p3, q0 }) {
		pool.free(p);
	}
	EXPECT_EQ(PagedItem::live, 0);
	EXPECT_EQ(take_err(), "");
}

TEST_F(PagedAllocatorTest, ResetRefusesObjectsInUseUnlessAllowed) {
	PagedAllocator<int> pool(8);
	int *p = pool.alloc(7);
	pool.reset();
	EXPECT_EQ(single_report(take_err(), "_reset", PA_FILE),
			"ERROR: Condition \"allocs_available < pages_allocated * page_size\" is true.");
	EXPECT_EQ(*p, 7); // Nothing was freed.
	pool.reset(true);
	EXPECT_EQ(take_err(), "");
	// A fresh page after the reset.
	int *q = pool.alloc(3);
	EXPECT_EQ(*q, 3);
	pool.free(q);
}

TEST_F(PagedAllocatorTest, BadFreesAreRefused) {
	PagedAllocator<int> pool(4);
	int *p = pool.alloc(1);
	pool.free(p);
	pool.free(p); // Once too often: would write past the free-slot stack.
	EXPECT_EQ(single_report(take_err(), "free", PA_FILE), "ERROR: More objects freed than allocated.");
	pool.free(nullptr);
	EXPECT_EQ(single_report(take_err(), "free", PA_FILE), "ERROR: Parameter \"p_mem\" is null.");
	EXPECT_EQ(pool.alloc(2), p);
	pool.free(p);

	// An object with a destructor is not destroyed a second time.
	PagedAllocator<PagedItem> items(4);
	PagedItem *item = items.alloc();
	items.free(item);
	EXPECT_EQ(PagedItem::live, 0);
	items.free(item);
	EXPECT_EQ(single_report(take_err(), "free", PA_FILE), "ERROR: More objects freed than allocated.");
	EXPECT_EQ(PagedItem::live, 0);
}

TEST_F(PagedAllocatorTest, DestroyingWithObjectsInUseReportsAndLeaksThePages) {
	int *leaked;
	{
		PagedAllocator<PagedItem> pool(4);
		{
#if defined(__SANITIZE_ADDRESS__)
			__lsan::ScopedDisabler leak_is_intended;
#endif
			leaked = (int *)pool.alloc(41, 42);
		}
	}
	EXPECT_EQ(single_report(take_err(), "~PagedAllocator", PA_FILE),
			std::string("ERROR: Pages in use exist at exit in PagedAllocator: ") + typeid(PagedItem).name());
	EXPECT_EQ(leaked[0], 41); // The page is still there.
	PagedItem::live--;
}

TEST(PagedAllocatorThreads, ThreadSafePoolHandsOutEachSlotOnce) {
	PagedAllocator<int, true> pool(64);
	constexpr int THREADS = 4;
	constexpr int PER_THREAD = 2000;
	std::vector<std::vector<int *>> got(THREADS);
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&pool, &got, t]() {
			for (int i = 0; i < PER_THREAD; i++) {
				got[t].push_back(pool.alloc(t));
				if (i % 3 == 2) {
					pool.free(got[t].back());
					got[t].pop_back();
				}
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	std::set<int *> distinct;
	for (int t = 0; t < THREADS; t++) {
		for (int *p : got[t]) {
			EXPECT_EQ(*p, t);
			distinct.insert(p);
		}
	}
	EXPECT_EQ(distinct.size(), (size_t)THREADS * (PER_THREAD - PER_THREAD / 3));
	for (int t = 0; t < THREADS; t++) {
		for (int *p : got[t]) {
			pool.free(p);
		}
	}
}

} // namespace test_paged_allocator

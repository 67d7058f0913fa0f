#include "core/templates/element_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_element_pool {

struct Counted {
	static inline int alive = 0;
	std::string text;
	int64_t number;

	Counted(const std::string &p_text, int64_t p_number) :
			text(p_text), number(p_number) { alive++; }
	~Counted() { alive--; }
};

TEST(ElementPoolTest, BlocksAreDenseReusedLastFirstAndReleased) {
	ElementPool<Counted> pool;
	// Chunks double from one block: objects 3 to 6 share the third chunk and
	// lie side by side in the order they were created.
	std::vector<Counted *> objects;
	for (int i = 0; i < 7; i++) {
		objects.push_back(pool.alloc(std::to_string(i), i));
		ASSERT_NE(objects.back(), nullptr);
	}
	for (int i = 4; i < 7; i++) {
		EXPECT_EQ(objects[i], objects[i - 1] + 1) << i;
	}
	EXPECT_EQ(Counted::alive, 7);
	EXPECT_EQ(objects[5]->text, "5");
	EXPECT_EQ(objects[5]->number, 5);

	// Freed blocks come back last freed first, then new blocks follow on.
	pool.free(objects[2]);
	pool.free(objects[5]);
	EXPECT_EQ(Counted::alive, 5);
	EXPECT_EQ(pool.alloc("a", 10), objects[5]);
	EXPECT_EQ(pool.alloc("b", 11), objects[2]);
	Counted *fresh = pool.alloc("c", 12);
	EXPECT_NE(fresh, objects[6] + 1); // The third chunk is full: a new one.
	EXPECT_EQ(pool.alloc("d", 13), fresh + 1);
	EXPECT_EQ(objects[2]->text, "b");

	// Objects may also be destroyed by hand before release().
	for (Counted *object : objects) {
		object->~Counted();
	}
	fresh[0].~Counted();
	fresh[1].~Counted();
	EXPECT_EQ(Counted::alive, 0);
	pool.release();

	// A released pool starts over with one-block chunks (the leak checker
	// sees whether the chunks went back).
	Counted *again = pool.alloc("again", 1);
	EXPECT_EQ(again->text, "again");
	pool.free(again);
	pool.release();
}

TEST(ElementPoolTest, LargeCountsSpanManyChunks) {
	ElementPool<int64_t> pool;
	std::vector<int64_t *> values;
	for (int64_t i = 0; i < 100000; i++) {
		values.push_back(pool.alloc(i));
	}
	// Chunks double up to 64 KiB, 8192 blocks of 8 bytes, and stay there:
	// blocks 8191 to 16382 fill the first such chunk, 16383 on the second.
	const size_t start = 8191 + 8192;
	EXPECT_EQ(values[start + 8191], values[start] + 8191);
	EXPECT_NE(values[start + 8192], values[start + 8191] + 1);
	for (int64_t i = 0; i < 100000; i++) {
		ASSERT_EQ(*values[i], i);
	}
	for (int64_t *value : values) {
		pool.free(value);
	}
	pool.release();
}

#ifdef ELEMENT_POOL_ASAN
int64_t read_freed_object() {
	ElementPool<Counted> pool;
	Counted *kept = pool.alloc("kept", 1);
	Counted *freed = pool.alloc("freed", 2);
	pool.free(freed);
	const int64_t number = *(volatile int64_t *)&freed->number;
	pool.free(kept);
	pool.release();
	return number;
}

int64_t read_unused_block() {
	ElementPool<Counted> pool;
	std::vector<Counted *> objects;
	for (int i = 0; i < 4; i++) {
		objects.push_back(pool.alloc("object", i)); // Chunks of 1, 2 and 4 blocks.
	}
	const int64_t number = *(volatile int64_t *)&objects[3][1].number;
	for (Counted *object : objects) {
		pool.free(object);
	}
	pool.release();
	return number;
}
#endif

TEST(ElementPoolDeathTest, AddressSanitizerSeesBlocksWithoutObjects) {
#ifdef ELEMENT_POOL_ASAN
	EXPECT_DEATH(read_freed_object(), "AddressSanitizer: use-after-poison");
	EXPECT_DEATH(read_unused_block(), "AddressSanitizer: use-after-poison");
#else
	GTEST_SKIP() << "Built without AddressSanitizer.";
#endif
}

} // namespace test_element_pool

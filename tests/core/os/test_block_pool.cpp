#include "core/os/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Each test has its own object type, so each has its own pool.
template <int N>
struct Payload {
	uint8_t bytes[100];
	explicit Payload(uint8_t p_fill) { memset(bytes, p_fill, sizeof(bytes)); }
};

TEST(BlockPoolTest, ObjectsAreDistinctAlignedAndPagesGoBack) {
	using Pool = BlockPool<Payload<0>>;
	// Several pages' worth.
	constexpr int COUNT = 3000;
	std::vector<Payload<0> *> objects;
	for (int i = 0; i < COUNT; i++) {
		Payload<0> *object = Pool::make(uint8_t(i));
		ASSERT_NE(object, nullptr);
		EXPECT_EQ(uintptr_t(object) % 16, 0u);
		objects.push_back(object);
	}
	EXPECT_GE(Pool::get_pages().get_page_count(), 3u);
	// No two objects overlap: every one still holds its own fill.
	for (int i = 0; i < COUNT; i++) {
		for (uint8_t byte : objects[i]->bytes) {
			ASSERT_EQ(byte, uint8_t(i));
		}
	}

	// Drop them out of order: every other one, then the rest backwards.
	for (int i = 0; i < COUNT; i += 2) {
		Pool::destroy(objects[i]);
	}
	for (int i = COUNT - 1; i > 0; i -= 2) {
		Pool::destroy(objects[i]);
	}
	// The thread's own list holds at most LIST_MAX of them.
	EXPECT_LE(Pool::get_pages().get_blocks_in_use(), uint64_t(Pool::LIST_MAX));
	Pool::flush_thread_list();
	EXPECT_EQ(Pool::get_pages().get_blocks_in_use(), 0u);
	// Only the one spare page stays.
	EXPECT_EQ(Pool::get_pages().get_page_count(), 1u);

	// Objects are reused after that.
	Payload<0> *again = Pool::make(uint8_t(7));
	EXPECT_EQ(again->bytes[99], 7);
	Pool::destroy(again);
	Pool::flush_thread_list();
	EXPECT_EQ(Pool::get_pages().get_page_count(), 1u);
}

TEST(BlockPoolTest, ObjectsMadeOnOneThreadAreDroppedOnOthers) {
	using Pool = BlockPool<Payload<1>>;
	constexpr int THREADS = 4;
	constexpr int PER_THREAD = 2000;
	std::vector<std::vector<Payload<1> *>> made(THREADS);
	{
		std::vector<std::thread> makers;
		for (int t = 0; t < THREADS; t++) {
			makers.emplace_back([&made, t]() {
				for (int i = 0; i < PER_THREAD; i++) {
					made[t].push_back(Pool::make(uint8_t(t)));
				}
				// Churn through the thread's own list as well.
				for (int i = 0; i < PER_THREAD; i++) {
					Pool::destroy(Pool::make(uint8_t(0xff)));
				}
			});
		}
		for (std::thread &thread : makers) {
			thread.join();
		}
	}
	// Each thread gave its own list back when it ended.
	EXPECT_EQ(Pool::get_pages().get_blocks_in_use(), uint64_t(THREADS * PER_THREAD));

	// Drop each thread's objects on the next thread, all at once.
	{
		std::vector<std::thread> droppers;
		for (int t = 0; t < THREADS; t++) {
			droppers.emplace_back([&made, t]() {
				for (Payload<1> *object : made[(t + 1) % THREADS]) {
					EXPECT_EQ(object->bytes[0], uint8_t((t + 1) % THREADS));
					Pool::destroy(object);
				}
			});
		}
		for (std::thread &thread : droppers) {
			thread.join();
		}
	}
	EXPECT_EQ(Pool::get_pages().get_blocks_in_use(), 0u);
	EXPECT_EQ(Pool::get_pages().get_page_count(), 1u);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(BlockPoolDeathTest, UseAfterDropIsReported) {
	using Pool = BlockPool<Payload<2>>;
	EXPECT_DEATH(
			{
				Payload<2> *object = Pool::make(uint8_t(1));
				Pool::destroy(object);
				volatile uint8_t byte = object->bytes[50];
				(void)byte;
			},
			"use-after-poison");
}
#endif

} // namespace

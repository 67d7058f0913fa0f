#include "support/capture_logger.h"

#include <cstring>

namespace {

using MemoryTest = CaptureTest;

TEST_F(MemoryTest, PaddedBlockHeader) {
	uint8_t *p = (uint8_t *)Memory::alloc_static(0, true);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(*Memory::get_size_ptr(p), 0u);
	Memory::free_static(p, true);

	p = (uint8_t *)Memory::alloc_static(10, true);
	memcpy(p, "0123456789", 10);
	EXPECT_EQ(*Memory::get_size_ptr(p), 10u);
	p = (uint8_t *)Memory::realloc_static(p, 1000, true);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(*Memory::get_size_ptr(p), 1000u);
	EXPECT_EQ(memcmp(p, "0123456789", 10), 0);
	p = (uint8_t *)Memory::realloc_static(p, 4, true);
	EXPECT_EQ(*Memory::get_size_ptr(p), 4u);
	EXPECT_EQ(memcmp(p, "0123", 4), 0);

	// Shrinking a padded block to nothing frees it silently.
	EXPECT_EQ(Memory::realloc_static(p, 0, true), nullptr);
	EXPECT_EQ(take_err(), "");
}

TEST_F(MemoryTest, ReallocOfNullAllocates) {
	uint8_t *p = (uint8_t *)Memory::realloc_static(nullptr, 24, true);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(*Memory::get_size_ptr(p), 24u);
	Memory::free_static(p, true);

	void *q = Memory::realloc_static(nullptr, 8, false);
	ASSERT_NE(q, nullptr);
	Memory::free_static(q, false);

	void *z = Memory::alloc_static_zeroed(64);
	ASSERT_NE(z, nullptr);
	for (int i = 0; i < 64; i++) {
		EXPECT_EQ(((uint8_t *)z)[i], 0);
	}
	Memory::free_static(z);
	EXPECT_EQ(take_err(), "");
}

TEST_F(MemoryTest, FailuresAreReported) {
	struct Case {
		void *(*run)();
		const char *report;
	};
	const Case cases[] = {
		{ [] { return Memory::alloc_static(SIZE_MAX - 8, true); },
				"ERROR: Parameter \"mem\" is null.\n   at: alloc_static (core/os/memory.cpp:104)\n" },
		{ [] { return Memory::alloc_static((size_t)1 << 62, false); },
				"ERROR: Parameter \"mem\" is null.\n   at: alloc_static (core/os/memory.cpp:104)\n" },
		{ [] { return Memory::alloc_static_zeroed((size_t)1 << 62); },
				"ERROR: Parameter \"mem\" is null.\n   at: alloc_static (core/os/memory.cpp:104)\n" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.run(), nullptr);
		EXPECT_EQ(take_err(), c.report);
	}

	void *p = Memory::alloc_static(8, true);
	EXPECT_EQ(Memory::realloc_static(p, (size_t)1 << 62, true), nullptr);
	EXPECT_EQ(take_err(), "ERROR: Parameter \"mem\" is null.\n   at: realloc_static (core/os/memory.cpp:161)\n");
	Memory::free_static(p, true); // The old block is still the caller's.

	p = Memory::alloc_static(8, false);
	EXPECT_EQ(Memory::realloc_static(p, (size_t)1 << 62, false), nullptr);
	EXPECT_EQ(take_err(), "ERROR: Condition \"mem == nullptr && p_bytes > 0\" is true. Returning: nullptr\n"
						  "   at: realloc_static (core/os/memory.cpp:174)\n");
	Memory::free_static(p, false);

	Memory::free_static(nullptr, true);
	Memory::free_static(nullptr, false);
	const std::string line = "ERROR: Parameter \"p_ptr\" is null.\n   at: free_static (core/os/memory.cpp:182)\n";
	EXPECT_EQ(take_err(), line + line);
}

struct Counted {
	static inline int alive = 0;
	int value = 7;
	Counted() { alive++; }
	~Counted() { alive--; }
};

TEST_F(MemoryTest, Arrays) {
	EXPECT_EQ(memnew_arr(int32_t, 0), nullptr);
	EXPECT_EQ(take_err(), "");

	int32_t *ints = memnew_arr(int32_t, 5);
	ASSERT_NE(ints, nullptr);
	EXPECT_EQ(*(uint64_t *)((uint8_t *)ints - 8), 5u);
	EXPECT_EQ(*(uint64_t *)((uint8_t *)ints - 16), 20u);
	EXPECT_EQ(memarr_len(ints), 5u);
	memdelete_arr(ints);

	Counted *objs = memnew_arr(Counted, 3);
	EXPECT_EQ(Counted::alive, 3);
	EXPECT_EQ(objs[2].value, 7);
	memdelete_arr(objs);
	EXPECT_EQ(Counted::alive, 0);
}

TEST_F(MemoryTest, ArraySizeOverflowIsRefused) {
	// count * sizeof(T) would wrap around to a small allocation.
	EXPECT_EQ(memnew_arr(uint64_t, SIZE_MAX / 4), nullptr);
	std::string err = take_err();
	EXPECT_EQ(err.rfind("ERROR: Array allocation size overflows.\n   at: memnew_arr_template (core/os/memory.h:", 0), 0u) << err;
	EXPECT_EQ(Counted::alive, 0);
}

struct Base {
	int a = 1;
	virtual ~Base() {}
};
struct Derived : Base {
	static inline bool destroyed = false;
	char payload[64] = {};
	~Derived() override { destroyed = true; }
};

TEST_F(MemoryTest, NewAndDelete) {
	Base *b = memnew(Derived);
	EXPECT_EQ(b->a, 1);
	memdelete(b);
	EXPECT_TRUE(Derived::destroyed);

	int *i = memnew(int(42));
	EXPECT_EQ(*i, 42);
	memdelete(i);
	EXPECT_EQ(take_err(), "");
}

} // namespace

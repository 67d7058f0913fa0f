// The store of the language's global values: indices and addresses stay
// fixed while it grows, and readers see only filled slots.

#include "modules/kxscript/kxscript_global_values.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(KXScriptGlobalValues, AppendSetAndStableAddresses) {
	KXScriptGlobalValues values;
	EXPECT_EQ(values.size(), 0);
	EXPECT_EQ(values.append("first"), 0);
	const Variant *first = &values.get(0);
	for (int i = 1; i < 3000; i++) {
		ASSERT_EQ(values.append(i), i);
	}
	EXPECT_EQ(values.size(), 3000);
	// Growth never moved the first value.
	EXPECT_EQ(&values.get(0), first);
	EXPECT_EQ(values.get(0), Variant("first"));
	values.set(0, 7);
	EXPECT_EQ(*first, Variant(7));
	EXPECT_EQ(values.get(2999), Variant(2999));
}

TEST(KXScriptGlobalValues, ReaderSeesFilledSlotsWhileWriterAppends) {
	KXScriptGlobalValues values;
	constexpr int COUNT = 3000;
	std::atomic<bool> done{ false };
	std::atomic<int> bad{ 0 };
	std::thread reader([&]() {
		while (!done.load(std::memory_order_acquire)) {
			const int size = values.size();
			for (int i = 0; i < size; i++) {
				if (values.get(i) != Variant(i)) {
					bad.fetch_add(1);
				}
			}
		}
	});
	for (int i = 0; i < COUNT; i++) {
		values.append(i);
	}
	done.store(true, std::memory_order_release);
	reader.join();
	EXPECT_EQ(bad.load(), 0);
	EXPECT_EQ(values.size(), COUNT);
}

} // namespace

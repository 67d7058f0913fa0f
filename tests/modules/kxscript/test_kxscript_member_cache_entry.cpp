// One entry of the member cache: found only for its own key in the
// generation it was filled in, refilled any number of times (past the wrap
// of its write count), and emptied by any change of the generation.

#include "modules/kxscript/kxscript_member_cache.h"

#include <gtest/gtest.h>

namespace {

TEST(KXScriptMemberCacheEntryTest, FindsOnlyItsKeyInItsGeneration) {
	KXScriptMemberCache::Entry entry;
	const int first_key = 0;
	const int second_key = 0;
	int64_t value = -7;
	EXPECT_FALSE(entry.find(nullptr, value));
	EXPECT_FALSE(entry.find(&first_key, value));

	entry.store(&first_key, 42, KXScriptNameCache::generation());
	ASSERT_TRUE(entry.find(&first_key, value));
	EXPECT_EQ(value, 42);
	EXPECT_FALSE(entry.find(&second_key, value));

	// Refills keep working after the write count wraps, and each one
	// replaces the key and the value together.
	for (int64_t i = 0; i < 70000; i++) {
		entry.store((i & 1) ? &second_key : &first_key, i, KXScriptNameCache::generation());
	}
	ASSERT_TRUE(entry.find(&second_key, value));
	EXPECT_EQ(value, 69999);
	EXPECT_FALSE(entry.find(&first_key, value));

	// A value and a negative one (packed index -1) both come back whole.
	entry.store(&first_key, int64_t(-1), KXScriptNameCache::generation());
	ASSERT_TRUE(entry.find(&first_key, value));
	EXPECT_EQ(value, -1);

	// A resolution that began before a change is stale at once; a change
	// after the fill empties the entry.
	const uint64_t before_change = KXScriptNameCache::generation();
	KXScriptNameCache::changed();
	entry.store(&first_key, 5, before_change);
	EXPECT_FALSE(entry.find(&first_key, value));
	entry.store(&first_key, 6, KXScriptNameCache::generation());
	ASSERT_TRUE(entry.find(&first_key, value));
	EXPECT_EQ(value, 6);
	KXScriptNameCache::changed();
	EXPECT_FALSE(entry.find(&first_key, value));
}

} // namespace

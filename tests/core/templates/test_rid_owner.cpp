#include "core/templates/rid_owner.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <thread>
#include <vector>

namespace test_rid_owner {

const char *const RID_FILE = "core/templates/rid_owner.h";

struct RidRecord {
	static inline int live = 0;
	int value = 0;
	RidRecord() { live++; }
	RidRecord(int p_value) :
			value(p_value) { live++; }
	RidRecord(const RidRecord &p_other) :
			value(p_other.value) { live++; }
	~RidRecord() { live--; }
};

using RIDAllocTest = CaptureTest;

TEST(RID, LayoutAndOrder) {
	RID null;
	EXPECT_TRUE(null.is_null());
	EXPECT_FALSE(null.is_valid());
	RID rid = RID::from_uint64(0x0000000500000007ull);
	EXPECT_EQ(rid.get_local_index(), 7u);
	EXPECT_EQ(rid.get_id() >> 32, 5u);
	EXPECT_TRUE(rid.is_valid());
	EXPECT_TRUE(null < rid);
	EXPECT_EQ(rid, RID::from_uint64(rid.get_id()));
}

TEST_F(RIDAllocTest, HandlesNameSlotsAndCarryValidators) {
	RID_Alloc<RidRecord> alloc;
	RID a = alloc.create_rid(RidRecord(10));
	RID b = alloc.create_rid(RidRecord(20));
	EXPECT_EQ(a.get_local_index(), 0u);
	EXPECT_EQ(b.get_local_index(), 1u);
	uint32_t va = (uint32_t)(a.get_id() >> 32);
	uint32_t vb = (uint32_t)(b.get_id() >> 32);
	EXPECT_GE(va, 1u);
	EXPECT_LT(va, 0x7FFFFFFFu);
	EXPECT_NE(va, vb);
	EXPECT_EQ(alloc.get_or_null(a)->value, 10);
	EXPECT_EQ(alloc.get_or_null(b)->value, 20);
	EXPECT_TRUE(alloc.owns(a));
	EXPECT_EQ(RidRecord::live, 2);

	// Null, out-of-range and forged handles: null without a message.
	EXPECT_EQ(alloc.get_or_null(RID()), nullptr);
	EXPECT_EQ(alloc.get_or_null(RID::from_uint64(((uint64_t)va << 32) | 5000)), nullptr);
	EXPECT_EQ(alloc.get_or_null(RID::from_uint64(((uint64_t)(va + 1000) << 32) | 0)), nullptr);
	EXPECT_FALSE(alloc.owns(RID()));
	EXPECT_FALSE(alloc.owns(RID::from_uint64(((uint64_t)va << 32) | 5000)));
	EXPECT_EQ(take_err(), "");

	alloc.free(a);
	EXPECT_EQ(RidRecord::live, 1);
	EXPECT_EQ(alloc.get_or_null(a), nullptr); // Freed: silently null.
	EXPECT_FALSE(alloc.owns(a));
	EXPECT_EQ(take_err(), "");
	alloc.free(a); // Twice.
	EXPECT_EQ(single_report(take_err(), "free", RID_FILE), "ERROR: Attempted to free an uninitialized or invalid RID");

	// The slot is reused with a new validator: the old handle stays dead.
	RID c = alloc.create_rid(RidRecord(30));
	EXPECT_EQ(c.get_local_index(), 0u);
	EXPECT_NE(c, a);
	EXPECT_EQ(alloc.get_or_null(a), nullptr);
	EXPECT_EQ(take_err(), "");
	alloc.free(a);
	EXPECT_EQ(single_report(take_err(), "free", RID_FILE), "ERROR: Method/function failed.");
	alloc.free(RID::from_uint64(((uint64_t)va << 32) | 9999));
	EXPECT_EQ(single_report(take_err(), "free", RID_FILE), "ERROR: Method/function failed.");
	EXPECT_EQ(alloc.get_or_null(c)->value, 30);

	alloc.free(b);
	alloc.free(c);
	EXPECT_EQ(RidRecord::live, 0);
	EXPECT_EQ(take_err(), "");
}

TEST_F(RIDAllocTest, ReservedSlotsMustBeInitialisedOnce) {
	RID_Alloc<RidRecord> alloc;
	RID r = alloc._allocate_rid();
	EXPECT_TRUE(alloc.owns(r));
	EXPECT_EQ(alloc.get_or_null(r), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_or_null", RID_FILE), "ERROR: Attempting to use an uninitialized RID");
	alloc.free(r);
	EXPECT_EQ(single_report(take_err(), "free", RID_FILE), "ERROR: Attempted to free an uninitialized or invalid RID");

	// Listing gives the handle that reserved the slot, not one with the
	// uninitialised bit, which would reach the unbuilt object.
	List<RID> owned;
	alloc.list_owned(&owned);
	ASSERT_EQ(owned.size(), 1);
	EXPECT_EQ(owned.get(0), r);

	RID wrong = RID::from_uint64(r.get_id() + (1ull << 32));
	alloc.initialize_rid(wrong, RidRecord(1));
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Attempting to initialize the wrong RID");
	EXPECT_EQ(RidRecord::live, 0);

	alloc.initialize_rid(r);
	EXPECT_EQ(alloc.get_or_null(r)->value, 0);
	EXPECT_EQ(RidRecord::live, 1);
	alloc.initialize_rid(r, RidRecord(5));
	std::vector<std::string> lines = report_lines(take_err());
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "ERROR: Initializing already initialized RID");
	EXPECT_EQ(lines[1].rfind("   at: get_or_null (core/templates/rid_owner.h:", 0), 0u);
	EXPECT_EQ(lines[2], "ERROR: Parameter \"mem\" is null.");
	EXPECT_EQ(lines[3].rfind("   at: initialize_rid (core/templates/rid_owner.h:", 0), 0u);
	EXPECT_EQ(alloc.get_or_null(r)->value, 0);

	alloc.initialize_rid(RID());
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Parameter \"mem\" is null.");
	alloc.free(r);
	EXPECT_EQ(RidRecord::live, 0);
}

TEST_F(RIDAllocTest, FreedIndicesComeBackLastInFirstOut) {
	RID_Alloc<int> alloc;
	std::vector<RID> rids;
	for (int i = 0; i < 10; i++) {
		rids.push_back(alloc.create_rid(i));
	}
	alloc.free(rids[7]);
	alloc.free(rids[3]);
	RID first = alloc.create_rid(100);
	RID second = alloc.create_rid(101);
	EXPECT_EQ(first.get_local_index(), 3u);
	EXPECT_EQ(second.get_local_index(), 7u);

	List<RID> owned;
	alloc.list_owned(&owned);
	ASSERT_EQ(owned.size(), 10);
	int i = 0;
	for (const RID &rid : owned) {
		EXPECT_EQ(rid.get_local_index(), (uint32_t)i);
		EXPECT_EQ(*alloc.get_or_null(rid), i == 3 ? 100 : (i == 7 ? 101 : i));
		alloc.free(rid);
		i++;
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(RIDAllocTest, ChunksGrowAndPointersStayPut) {
	RID_Alloc<RidRecord> alloc(64, 1000); // Chunks of 64 bytes: eight 8-byte slots.
	std::vector<RID> rids;
	std::vector<RidRecord *> records;
	for (int i = 0; i < 50; i++) {
		rids.push_back(alloc.create_rid(RidRecord(i)));
		records.push_back(alloc.get_or_null(rids.back()));
	}
	for (int i = 0; i < 50; i++) {
		EXPECT_EQ(alloc.get_or_null(rids[i]), records[i]);
		EXPECT_EQ(records[i]->value, i);
		alloc.free(rids[i]);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(RIDAllocTest, ReplaceStoresAnotherPointer) {
	int x = 1;
	int y = 2;
	RID_Alloc<int *> alloc;
	RID rid = alloc.create_rid(&x);
	alloc.replace(rid, &y);
	EXPECT_EQ(*alloc.get_or_null(rid), &y);
	alloc.free(rid);
	alloc.replace(rid, &x);
	EXPECT_EQ(single_report(take_err(), "replace", RID_FILE), "ERROR: Parameter \"ptr\" is null.");
}

TEST_F(RIDAllocTest, ThreadSafeFormStopsAtItsChunkLimit) {
	RID_Alloc<int64_t, true> alloc; // 16-byte slots: 4,096 per chunk, 65 chunks.
	const int limit = 65 * 4096;
	for (int i = 0; i < limit; i++) {
		ASSERT_TRUE(alloc._allocate_rid().is_valid()) << i;
	}
	RID refused = alloc.create_rid(1);
	EXPECT_TRUE(refused.is_null());
	std::vector<std::string> lines = report_lines(take_err());
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "ERROR: Element limit reached.");
	EXPECT_EQ(lines[1].rfind("   at: _allocate_rid (core/templates/rid_owner.h:", 0), 0u);
	EXPECT_EQ(lines[2], "ERROR: Parameter \"mem\" is null.");

	alloc.set_description("Int64Thing");
	EXPECT_TRUE(alloc._allocate_rid().is_null());
	EXPECT_EQ(single_report(take_err(), "_allocate_rid", RID_FILE), "ERROR: Element limit for RID of type 'Int64Thing' reached.");

	List<RID> owned;
	alloc.list_owned(&owned);
	EXPECT_EQ(owned.size(), limit);
	for (const RID &rid : owned) {
		alloc.initialize_rid(rid, 0);
		alloc.free(rid);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(RIDAllocTest, DestructionReportsAndDestroysLeftovers) {
	{
		RID_Alloc<RidRecord> alloc;
		alloc.set_description("Record");
		alloc.create_rid(RidRecord(1));
		alloc.create_rid(RidRecord(2));
		alloc._allocate_rid(); // Reserved only: counted, nothing to destroy.
		EXPECT_EQ(RidRecord::live, 2);
	}
	EXPECT_EQ(RidRecord::live, 0);
	EXPECT_EQ(take_err(), "ERROR: 3 RID allocations of type 'Record' were leaked at exit.\n");
	{
		RID_Alloc<int> alloc;
		alloc.create_rid(1);
	}
	EXPECT_EQ(take_err(), std::string("ERROR: 1 RID allocations of type '") + typeid(int).name() + "' were leaked at exit.\n");
}

// Threads creating, looking up and freeing handles at once, across chunks.
TEST(RIDAllocThreads, ThreadSafeFormServesConcurrentUsers) {
	RID_Alloc<int, true> alloc(256, 100000);
	constexpr int THREADS = 4;
	constexpr int PER_THREAD = 3000;
	std::vector<std::vector<RID>> kept(THREADS);
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&alloc, &kept, t]() {
			for (int i = 0; i < PER_THREAD; i++) {
				RID rid = alloc.create_rid(t * PER_THREAD + i);
				if (alloc.get_or_null(rid) == nullptr || !alloc.owns(rid)) {
					return;
				}
				if (i % 2) {
					alloc.free(rid);
				} else {
					kept[t].push_back(rid);
				}
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	for (int t = 0; t < THREADS; t++) {
		ASSERT_EQ(kept[t].size(), (size_t)PER_THREAD / 2);
		for (size_t i = 0; i < kept[t].size(); i++) {
			EXPECT_EQ(*alloc.get_or_null(kept[t][i]), t * PER_THREAD + (int)i * 2);
			alloc.free(kept[t][i]);
		}
	}
}

} // namespace test_rid_owner

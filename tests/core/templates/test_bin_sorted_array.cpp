#include "core/templates/bin_sorted_array.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <map>
#include <random>
#include <vector>

namespace test_bin_sorted_array {

const char *const BIN_FILE = "core/templates/bin_sorted_array.h";

// Keeps each element's index as the hook reports it.
class TrackedArray : public BinSortedArray<int> {
public:
	std::map<int, uint64_t> where;
	int hook_calls = 0;

protected:
	void _update_idx(int &p_element, uint64_t p_idx) override {
		where[p_element] = p_idx;
		hook_calls++;
	}
};

using BinSortedArrayTest = CaptureTest;

TEST_F(BinSortedArrayTest, BinsRunFromTheHighestDownToBinZero) {
	PagedArrayPool<int> pool(4);
	TrackedArray array;
	array.set_page_pool(&pool);
	EXPECT_EQ(array.get_bin_count(), 1u);
	EXPECT_EQ(array.get_bin_size(0), 0u);

	EXPECT_EQ(array.insert(10, 0), 0u);
	EXPECT_EQ(array.insert(11, 0), 1u);
	EXPECT_EQ(array.hook_calls, 0); // No swap, no report.
	EXPECT_EQ(array.insert(20, 2), 0u); // Swapped through bins 1 and 2.
	EXPECT_EQ(array.where[20], 0u);
	EXPECT_EQ(array.where[10], 2u);
	EXPECT_EQ(array.insert(12, 1), 1u);
	// Layout: bin 2 [20], bin 1 [12], bin 0 [11, 10].
	EXPECT_EQ(array.get_bin_count(), 3u);
	EXPECT_EQ(array[0], 20);
	EXPECT_EQ(array[1], 12);
	const uint64_t starts[] = { 2, 1, 0 };
	const uint64_t sizes[] = { 2, 1, 1 };
	for (uint32_t bin = 0; bin < 3; bin++) {
		EXPECT_EQ(array.get_bin_start(bin), starts[bin]) << bin;
		EXPECT_EQ(array.get_bin_size(bin), sizes[bin]) << bin;
	}

	// Moving the highest bin's only element down drops that bin.
	EXPECT_EQ(array.move(0, 1), 0u);
	EXPECT_EQ(array.get_bin_count(), 2u);
	EXPECT_EQ(array.get_bin_size(1), 2u);

	array.remove_at(0);
	EXPECT_EQ(array.size(), 3u);
	EXPECT_EQ(array.get_bin_size(1), 1u);
	EXPECT_EQ(array.get_bin_size(0), 2u);

	EXPECT_EQ(array.get_bin_start(5), ~0U);
	EXPECT_EQ(single_report(take_err(), "get_bin_start", BIN_FILE), "ERROR: Condition \"p_bin >= get_bin_count()\" is true. Returning: ~0U");
	EXPECT_EQ(array.get_bin_size(5), 0u);
	EXPECT_EQ(single_report(take_err(), "get_bin_size", BIN_FILE), "ERROR: Condition \"p_bin >= get_bin_count()\" is true. Returning: 0");
	EXPECT_EQ(array.move(3, 1), uint64_t(-1));
	EXPECT_EQ(single_report(take_err(), "move", BIN_FILE), "ERROR: Index p_idx = 3 is out of bounds (array.size() = 3).");
	array.remove_at(7);
	EXPECT_EQ(single_report(take_err(), "remove_at", BIN_FILE), "ERROR: Index p_idx = 7 is out of bounds (array.size() = 3).");
	EXPECT_EQ(array.size(), 3u);

	array.reset();
	EXPECT_EQ(array.size(), 0u);
	EXPECT_EQ(array.get_bin_count(), 1u);
	EXPECT_EQ(array.get_bin_size(0), 0u);
}

TEST_F(BinSortedArrayTest, RandomOperationsKeepBinsAndReportedIndicesExact) {
	PagedArrayPool<int> pool(8);
	TrackedArray array;
	array.set_page_pool(&pool);
	std::map<int, uint32_t> bin_of;
	std::mt19937 rng(1234);
	int next_id = 0;
	for (int step = 0; step < 3000; step++) {
		const int op = int(rng() % 3);
		if (op == 0 || array.size() == 0) {
			const uint32_t bin = rng() % 6;
			const int id = next_id++;
			array.where[id] = array.insert(id, bin);
			bin_of[id] = bin;
		} else if (op == 1) {
			const uint64_t idx = rng() % array.size();
			const int id = array[idx];
			const uint32_t bin = rng() % 6;
			array.where[id] = array.move(idx, bin);
			bin_of[id] = bin;
		} else {
			const uint64_t idx = rng() % array.size();
			const int id = array[idx];
			array.remove_at(idx);
			bin_of.erase(id);
			array.where.erase(id);
		}
		ASSERT_EQ(array.size(), bin_of.size());
		// Every element sits in its bin's range at the index last reported.
		for (uint64_t i = 0; i < array.size(); i++) {
			const int id = array[i];
			ASSERT_EQ(array.where[id], i) << "step " << step;
			const uint32_t bin = bin_of[id];
			ASSERT_LT(bin, array.get_bin_count());
			const uint64_t start = array.get_bin_start(bin);
			ASSERT_GE(i, start) << "step " << step;
			ASSERT_LT(i, start + array.get_bin_size(bin)) << "step " << step;
		}
	}
	EXPECT_EQ(take_err(), "");
}

} // namespace test_bin_sorted_array

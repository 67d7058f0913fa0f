#include "core/templates/list.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <vector>

namespace test_list {

const char *const LIST_FILE = "core/templates/list.h";

std::vector<int> forward(const List<int> &p_list) {
	std::vector<int> out;
	for (int v : p_list) {
		out.push_back(v);
	}
	return out;
}

// The values walked backwards from the last element, checking the links agree.
std::vector<int> backward(const List<int> &p_list) {
	std::vector<int> out;
	for (const List<int>::Element *e = p_list.back(); e; e = e->prev()) {
		out.insert(out.begin(), e->get());
	}
	return out;
}

List<int> make_list(std::initializer_list<int> p_values) {
	List<int> list;
	for (int v : p_values) {
		list.push_back(v);
	}
	return list;
}

using ListTest = CaptureTest;

TEST(List, EmptyListOwnsNothingAndBookkeepingFollowsTheElements) {
	List<int> list;
	EXPECT_EQ(list.size(), 0);
	EXPECT_EQ(list.front(), nullptr);
	EXPECT_FALSE(list.erase(nullptr));

	List<int>::Element *e = list.push_back(7);
	EXPECT_EQ(list.size(), 1);
	EXPECT_EQ(list.front(), e);
	EXPECT_EQ(list.back(), e);
	EXPECT_TRUE(list.erase(e));
	EXPECT_EQ(list.size(), 0);
	EXPECT_EQ(list.front(), nullptr); // The bookkeeping record is gone again.
	list.push_back(8); // And comes back with the next insertion.
	EXPECT_EQ(forward(list), std::vector<int>{ 8 });
}

TEST(List, InsertEraseAndMoveKeepBothDirectionsLinked) {
	List<int> list;
	List<int>::Element *b = list.push_back(2);
	List<int>::Element *d = list.insert_before(nullptr, 4); // Null appends.
	List<int>::Element *a = list.insert_before(b, 1); // Before the first.
	list.insert_before(d, 3);
	EXPECT_EQ(forward(list), (std::vector<int>{ 1, 2, 3, 4 }));
	EXPECT_EQ(backward(list), (std::vector<int>{ 1, 2, 3, 4 }));
	EXPECT_EQ(list.size(), 4);

	// Moving the first to the front and the last to the back changes nothing.
	list.move_to_front(a);
	list.move_to_back(d);
	EXPECT_EQ(forward(list), (std::vector<int>{ 1, 2, 3, 4 }));

	list.move_to_front(d);
	EXPECT_EQ(forward(list), (std::vector<int>{ 4, 1, 2, 3 }));
	list.move_to_back(a);
	EXPECT_EQ(forward(list), (std::vector<int>{ 4, 2, 3, 1 }));
	list.move_to_back(d); // From the front to the back.
	list.move_to_front(a); // From the back to the front.
	EXPECT_EQ(forward(list), (std::vector<int>{ 1, 2, 3, 4 }));
	EXPECT_EQ(backward(list), (std::vector<int>{ 1, 2, 3, 4 }));

	EXPECT_TRUE(list.erase(b)); // From the middle.
	EXPECT_TRUE(list.erase(d)); // The last.
	EXPECT_TRUE(list.erase(a)); // The first.
	EXPECT_EQ(forward(list), std::vector<int>{ 3 });
	EXPECT_EQ(backward(list), std::vector<int>{ 3 });
	EXPECT_EQ(list.front(), list.back());
}

TEST(List, GetWalksToThePosition) {
	List<int> list = make_list({ 10, 20, 30 });
	EXPECT_EQ(list.get(0), 10);
	EXPECT_EQ(list.get(2), 30);
	list.get(1) = 25;
	const List<int> &c = list;
	EXPECT_EQ(c.get(1), 25);
}

TEST(List, CopiesAreIndependent) {
	List<int> source = make_list({ 1, 2, 3 });
	List<int> copy;
	copy.push_back(9);
	copy = source;
	EXPECT_EQ(forward(copy), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_NE(copy.front(), source.front());
	copy.front()->get() = 5;
	copy.erase(copy.back());
	EXPECT_EQ(forward(source), (std::vector<int>{ 1, 2, 3 }));

	copy = copy; // Self-assignment keeps the contents.
	EXPECT_EQ(forward(copy), (std::vector<int>{ 5, 2 }));

	List<int> constructed(source);
	EXPECT_EQ(forward(constructed), (std::vector<int>{ 1, 2, 3 }));
	constructed.clear();
	EXPECT_EQ(constructed.size(), 0);
	EXPECT_EQ(constructed.front(), nullptr);
}

TEST_F(ListTest, ElementsOfAnotherListAreRefused) {
	List<int> mine = make_list({ 1, 2 });
	List<int> other = make_list({ 3, 4 });
	List<int> empty;

	EXPECT_FALSE(mine.erase(other.front()));
	EXPECT_EQ(single_report(take_err(), "erase", LIST_FILE),
			"ERROR: Condition \"p_element->data != this\" is true. Returning: false");
	mine.move_to_front(other.back());
	EXPECT_EQ(single_report(take_err(), "move_to_front", LIST_FILE),
			"ERROR: Condition \"p_element->data != _data\" is true.");
	mine.move_to_back(other.front());
	EXPECT_EQ(single_report(take_err(), "move_to_back", LIST_FILE),
			"ERROR: Condition \"p_element->data != _data\" is true.");
	empty.move_to_back(other.front());
	EXPECT_EQ(single_report(take_err(), "move_to_back", LIST_FILE),
			"ERROR: Condition \"p_element->data != _data\" is true.");
	EXPECT_FALSE(empty.erase(other.front())); // An empty list refuses silently.
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(forward(mine), (std::vector<int>{ 1, 2 }));
	EXPECT_EQ(forward(other), (std::vector<int>{ 3, 4 }));
	EXPECT_EQ(empty.size(), 0);
}

TEST(ListDeathTest, BadIndexAndForeignInsertionAreFatal) {
	List<int> list = make_list({ 1, 2, 3 });
	List<int> other = make_list({ 4 });
	List<int> empty;
	EXPECT_DEATH((void)list.get(-1), "ERROR: FATAL: Index p_index = -1 is out of bounds \\(size\\(\\) = 3\\)\\.\n   at: get \\(core/templates/list\\.h:");
	EXPECT_DEATH((void)list.get(3), "ERROR: FATAL: Index p_index = 3 is out of bounds \\(size\\(\\) = 3\\)\\.");
	EXPECT_DEATH((void)empty.get(0), "ERROR: FATAL: Index p_index = 0 is out of bounds \\(size\\(\\) = 0\\)\\.");
	const char *foreign = "ERROR: FATAL: Condition \"p_element && \\(!_data \\|\\| p_element->data != _data\\)\" is true\\.\n   at: insert_before";
	EXPECT_DEATH(list.insert_before(other.front(), 5), foreign);
	EXPECT_DEATH(empty.insert_before(other.front(), 5), foreign);
}

} // namespace test_list

#include "core/templates/self_list.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <vector>

namespace test_self_list {

const char *const SL_FILE = "core/templates/self_list.h";

// An object listed through two records of its own.
struct Body {
	int id;
	SelfList<Body> active;
	SelfList<Body> query;
	explicit Body(int p_id) :
			id(p_id), active(this), query(this) {}
};

std::vector<int> ids(const SelfList<Body>::List &p_list) {
	std::vector<int> out;
	const SelfList<Body> *last = nullptr;
	for (const SelfList<Body> *e = p_list.first(); e; e = e->next()) {
		EXPECT_EQ(e->prev(), last);
		out.push_back(e->self()->id);
		last = e;
	}
	return out;
}

using SelfListTest = CaptureTest;

TEST_F(SelfListTest, AddsAtTheFrontAndRemovesAnywhere) {
	Body a(1), b(2), c(3);
	SelfList<Body>::List list;
	list.add(&a.active);
	list.add(&b.active);
	EXPECT_EQ(ids(list), (std::vector<int>{ 2, 1 }));
	list.add(&c.active);
	list.remove(&b.active); // From the middle.
	EXPECT_EQ(ids(list), (std::vector<int>{ 3, 1 }));
	list.remove(&c.active); // The first.
	EXPECT_EQ(ids(list), (std::vector<int>{ 1 }));
	EXPECT_EQ(list.first(), &a.active);
	list.remove(&a.active);
	EXPECT_EQ(list.first(), nullptr);
	EXPECT_FALSE(a.active.in_list());
	list.add(&a.active); // Removed records can come back.
	list.add(&b.active);
	list.remove(&a.active); // The last.
	EXPECT_EQ(ids(list), (std::vector<int>{ 2 }));
	EXPECT_EQ(take_err(), "");
}

TEST_F(SelfListTest, AddsAtTheBackInArrivalOrder) {
	Body a(1), b(2), c(3);
	SelfList<Body>::List list;
	list.add_last(&a.active);
	list.add_last(&b.active);
	list.add(&c.active);
	EXPECT_EQ(ids(list), (std::vector<int>{ 3, 1, 2 }));
	list.remove(&b.active); // The last, then append again behind the new last.
	list.add_last(&b.active);
	EXPECT_EQ(ids(list), (std::vector<int>{ 3, 1, 2 }));
	list.add_last(&b.active); // Already listed: refused.
	EXPECT_EQ(ids(list), (std::vector<int>{ 3, 1, 2 }));
	EXPECT_EQ(single_report(take_err(), "add_last", SL_FILE), "ERROR: Condition \"p_elem->_root\" is true.");
}

TEST_F(SelfListTest, MisuseIsRefusedAndChangesNothing) {
	Body a(1), b(2);
	SelfList<Body>::List list, other;
	list.add(&a.active);
	list.add(&a.active);
	EXPECT_EQ(single_report(take_err(), "add", SL_FILE), "ERROR: Condition \"p_elem->_root\" is true.");
	other.add(&a.active); // In another list already.
	EXPECT_EQ(single_report(take_err(), "add", SL_FILE), "ERROR: Condition \"p_elem->_root\" is true.");
	other.add(&b.active);
	list.remove(&b.active);
	EXPECT_EQ(single_report(take_err(), "remove", SL_FILE), "ERROR: Condition \"p_elem->_root != this\" is true.");
	EXPECT_EQ(ids(list), std::vector<int>{ 1 });
	EXPECT_EQ(ids(other), std::vector<int>{ 2 });

	// A removed record can be added to another list; one object, two lists.
	list.remove(&a.active);
	other.add(&a.active);
	list.add(&a.query);
	EXPECT_EQ(ids(other), (std::vector<int>{ 1, 2 }));
	EXPECT_EQ(ids(list), std::vector<int>{ 1 });
}

TEST_F(SelfListTest, DestroyedRecordsAndHeadsLeaveNothingDangling) {
	SelfList<Body>::List list;
	Body a(1);
	{
		Body b(2);
		list.add(&a.active);
		list.add(&b.active);
	}
	EXPECT_EQ(ids(list), std::vector<int>{ 1 });
	{
		SelfList<Body>::List temporary;
		temporary.add(&a.query);
	}
	EXPECT_FALSE(a.query.in_list());
	list.add(&a.query);
	EXPECT_EQ(ids(list), (std::vector<int>{ 1, 1 }));
	EXPECT_EQ(take_err(), "");
}

} // namespace test_self_list

#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include "core/object/ref_counted.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"

#include <thread>
#include <vector>

namespace {

using ArrayTest = CaptureTest;

TEST(ArrayHandles, CopiesShareOneBlock) {
	Array a;
	EXPECT_TRUE(a.is_empty());
	Array b = a;
	b.push_back(1);
	b.push_back("two");
	EXPECT_EQ(a.size(), 2);
	EXPECT_EQ((int64_t)a[0], 1);
	a.set(0, 5);
	EXPECT_EQ((int64_t)b.get(0), 5);

	Array c({ 1, 2.5, "x" });
	EXPECT_EQ(c.size(), 3);
	c = a;
	EXPECT_EQ(c.size(), 2);
	EXPECT_EQ(c.resize(4), OK);
	EXPECT_EQ(a[3].get_type(), Variant::NIL);
	a.clear();
	EXPECT_TRUE(c.is_empty());
}

TEST(ArrayHandles, VariantsHoldArraysByReference) {
	Array a({ 1 });
	Variant v = a;
	EXPECT_EQ(v.get_type(), Variant::ARRAY);
	Array through = v;
	through.push_back(2);
	EXPECT_EQ(a.size(), 2);
	EXPECT_FALSE(v.is_zero());
	EXPECT_TRUE(Variant(Array()).is_zero());
	EXPECT_TRUE(((Array)Variant(5)).is_empty());

	Variant w = Array({ 3 });
	w = v;
	EXPECT_EQ(((Array)w).size(), 2);
	w = 1;
	EXPECT_EQ(w.get_type(), Variant::INT);
}

TEST(ArrayHandles, HandlesDroppedOnManyThreadsReleaseTheBlockOnce) {
	// The probe's count shows whether the block (and so its element) was
	// released: it is back to 1 only once the last handle is gone.
	RefCounted *probe = memnew(RefCounted);
	const Variant probe_holder(probe);
	for (int round = 0; round < 20; round++) {
		std::vector<std::thread> threads;
		{
			Array shared({ probe_holder });
			EXPECT_EQ(probe->get_reference_count(), 2);
			for (int t = 0; t < 4; t++) {
				threads.emplace_back([copy = shared]() {
					std::vector<Array> copies(200, copy);
					std::vector<Variant> held(200, Variant(copy));
					// Handles are dropped here in turn, the last one possibly
					// after every other thread's and the test's.
				});
			}
		}
		for (std::thread &thread : threads) {
			thread.join();
		}
		EXPECT_EQ(probe->get_reference_count(), 1);
	}
}

// Writes its number to a log when it is freed.
class ReleaseProbe : public RefCounted {
	KXCLASS(ReleaseProbe, RefCounted);

public:
	std::vector<int> *log = nullptr;
	int number = 0;
	~ReleaseProbe() override { log->push_back(number); }
};

Variant release_probe(std::vector<int> &r_log, int p_number) {
	ReleaseProbe *probe = memnew(ReleaseProbe);
	probe->log = &r_log;
	probe->number = p_number;
	return Variant(probe);
}

// Nested Arrays free their elements in order, depth first, whether a block
// is untyped or typed or read-only, empty or not (a leak is reported); a
// block still held elsewhere stays whole until its own last handle goes.
TEST(ArrayHandles, NestedArraysReleaseTheirElementsInOrder) {
	struct Case {
		bool typed_outer;
		bool read_only_first;
		bool keep_second;
		std::vector<int> after_outer;
		std::vector<int> after_kept;
	};
	const Case cases[] = {
		{ false, false, false, { 1, 2, 3, 4, 5 }, {} },
		{ true, false, false, { 1, 2, 3, 4, 5 }, {} },
		{ false, true, false, { 1, 2, 3, 4, 5 }, {} },
		{ true, true, false, { 1, 2, 3, 4, 5 }, {} },
		{ false, false, true, { 1, 2, 5 }, { 3, 4 } },
		{ true, true, true, { 1, 2, 5 }, { 3, 4 } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << "typed " << c.typed_outer << ", read-only " << c.read_only_first << ", kept " << c.keep_second);
		std::vector<int> log;
		Array kept;
		{
			// [[1, [], [] read-only, [] typed, 2], [3, [4]], [5]]
			Array outer;
			if (c.typed_outer) {
				outer.set_typed(Variant::ARRAY, StringName(), Variant());
			}
			Array read_only_empty;
			read_only_empty.make_read_only();
			Array typed_empty;
			typed_empty.set_typed(Variant::INT, StringName(), Variant());
			Array first({ release_probe(log, 1), Array(), read_only_empty, typed_empty, release_probe(log, 2) });
			if (c.read_only_first) {
				first.make_read_only();
			}
			Array second({ release_probe(log, 3), Array({ release_probe(log, 4) }) });
			outer.push_back(first);
			outer.push_back(second);
			outer.push_back(Array({ release_probe(log, 5) }));
			if (c.keep_second) {
				kept = second;
			}
		}
		EXPECT_EQ(log, c.after_outer);
		log.clear();
		kept = Array();
		EXPECT_EQ(log, c.after_kept);
	}
}

TEST_F(ArrayTest, TextFormQuotesStringElements) {
	EXPECT_EQ(utf8_text(Variant(Array()).stringify()), "[]");
	const Array a({ 1, 2.0, "a \"b\"", Array({ Variant(), true }) });
	EXPECT_EQ(utf8_text(Variant(a).stringify()), "[1, 2.0, \"a \\\"b\\\"\", [<null>, true]]");
	EXPECT_EQ(take_err(), "");
}

TEST_F(ArrayTest, SelfContainingArrayStopsAtTheRecursionLimit) {
	Array a;
	a.push_back(a);
	const std::string text = utf8_text(Variant(a).stringify());
	EXPECT_EQ(text, std::string(101, '[') + "[...]" + std::string(101, ']'));
	EXPECT_EQ(single_report(take_err(), "stringify", "core/variant/variant.cpp"), "ERROR: Maximum array recursion reached!");
	// Break the cycle so the block is freed.
	a.clear();
}

TEST_F(ArrayTest, OrderingOfSelfContainingArraysStopsAtTheRecursionLimit) {
	Array a;
	a.push_back(a);
	Array b;
	b.push_back(b);
	// Past the depth limit the pair ties, in both directions.
	EXPECT_FALSE(a < b);
	EXPECT_FALSE(b < a);
	const std::string errors = take_err();
	EXPECT_NE(errors.find("ERROR: Max recursion reached"), std::string::npos);
	EXPECT_NE(errors.find("at: recursive_order (core/variant/array.cpp:"), std::string::npos);
	a.clear();
	b.clear();
}

TEST(ArrayDeathTest, ReadingOutOfRangeIsFatal) {
	const Array a({ 1 });
	EXPECT_DEATH((void)a[1], "Index p_index = 1 is out of bounds");
}

} // namespace

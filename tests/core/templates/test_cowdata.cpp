#include "core/templates/vector.h"
#include "support/capture_logger.h"

#include <string>

namespace {

using VectorTest = CaptureTest;

// An element with a heap payload and a live count, relocatable by its bytes.
struct Tracked {
	static inline int alive = 0;
	int *value;
	Tracked() :
			value(new int(-1)) { alive++; }
	Tracked(int p_v) :
			value(new int(p_v)) { alive++; }
	Tracked(const Tracked &p_o) :
			value(new int(*p_o.value)) { alive++; }
	Tracked &operator=(const Tracked &p_o) {
		*value = *p_o.value;
		return *this;
	}
	~Tracked() {
		delete value;
		alive--;
	}
	bool operator==(const Tracked &p_o) const { return *value == *p_o.value; }
};

uint64_t header_field(const void *p_elems, int p_offset) {
	return *(const uint64_t *)((const uint8_t *)p_elems - p_offset);
}

std::string first_line(const std::string &p_report) {
	return p_report.substr(0, p_report.find('\n'));
}

TEST_F(VectorTest, EmptyHoldsNoBlock) {
	Vector<int> v;
	EXPECT_EQ(v.size(), 0);
	EXPECT_EQ(v.capacity(), 0u);
	EXPECT_EQ(v.ptr(), nullptr);
	EXPECT_TRUE(v.is_empty());
	EXPECT_EQ(v.find(3), -1);
	EXPECT_EQ(sizeof(Vector<int>), sizeof(void *));
}

TEST_F(VectorTest, BlockHeaderLayout) {
	Vector<int> v = { 1, 2, 3 };
	const Vector<int> w = v;
	EXPECT_EQ(header_field(v.ptr(), 32), 2u); // reference count
	EXPECT_EQ(header_field(v.ptr(), 24), 3u); // capacity
	EXPECT_EQ(header_field(v.ptr(), 16), 3u); // size
}

TEST_F(VectorTest, GrowthSequence) {
	Vector<int> v;
	std::vector<uint64_t> caps;
	for (int i = 0; i < 12; i++) {
		v.push_back(i);
		if (caps.empty() || caps.back() != v.capacity()) {
			caps.push_back(v.capacity());
		}
	}
	EXPECT_EQ(caps, (std::vector<uint64_t>{ 2, 3, 5, 8, 12 }));
	for (int i = 12; i < 211; i++) {
		v.push_back(i);
		if (caps.back() != v.capacity()) {
			caps.push_back(v.capacity());
		}
	}
	EXPECT_EQ(caps, (std::vector<uint64_t>{ 2, 3, 5, 8, 12, 18, 27, 41, 62, 93, 140, 210, 315 }));
}

TEST_F(VectorTest, ShrinkRule) {
	Vector<int> v;
	ASSERT_EQ(v.reserve_exact(100), OK);
	v.resize(100);
	EXPECT_EQ(v.capacity(), 100u);
	while (v.size() > 25) {
		v.remove_at(v.size() - 1);
	}
	EXPECT_EQ(v.capacity(), 100u);
	v.remove_at(0);
	EXPECT_EQ(v.size(), 24);
	EXPECT_EQ(v.capacity(), 36u);
	v.resize(0);
	EXPECT_EQ(v.ptr(), nullptr);
}

TEST_F(VectorTest, CopyOnWrite) {
	Vector<Tracked> a = { Tracked(1), Tracked(2), Tracked(3) };
	a.reserve(10);
	Vector<Tracked> b = a;
	EXPECT_EQ(a.ptr(), b.ptr());
	EXPECT_EQ(a.refcount(), 2u);

	b.write[0] = Tracked(9);
	EXPECT_NE(a.ptr(), b.ptr());
	EXPECT_EQ(*a[0].value, 1);
	EXPECT_EQ(*b[0].value, 9);
	EXPECT_EQ(a.refcount(), 1u);
	EXPECT_EQ(b.refcount(), 1u);
	EXPECT_EQ(b.capacity(), a.capacity());

	// Removing and inserting through a shared copy leaves the original alone.
	Vector<Tracked> c = a;
	c.remove_at(1);
	c.insert(0, Tracked(7));
	EXPECT_EQ(a.size(), 3);
	EXPECT_EQ(*a[1].value, 2);
	EXPECT_EQ(c.size(), 3);
	EXPECT_EQ(*c[0].value, 7);
	EXPECT_EQ(*c[2].value, 3);

	Vector<Tracked> &self = a;
	a = self;
	EXPECT_EQ(a.refcount(), 1u);
	EXPECT_EQ(a.size(), 3);
}

TEST_F(VectorTest, AllElementsDestroyed) {
	{
		Vector<Tracked> a;
		for (int i = 0; i < 50; i++) {
			a.push_back(Tracked(i));
		}
		Vector<Tracked> b = a;
		b.remove_at(10);
		a.resize(5);
		a.append_array(a);
		b.fill(Tracked(3));
		b.reverse();
		EXPECT_EQ(a.size(), 10);
	}
	EXPECT_EQ(Tracked::alive, 0);
}

// The last reference destroys the elements exactly once, whether the block
// was never shared (released without the atomic subtraction) or outlived a
// copy (whose release only lowers the count), in either order.
TEST_F(VectorTest, LastReferenceDestroysElementsOnce) {
	enum Case { UNIQUE, COPY_DROPPED_FIRST, ORIGINAL_DROPPED_FIRST };
	for (Case c : { UNIQUE, COPY_DROPPED_FIRST, ORIGINAL_DROPPED_FIRST }) {
		SCOPED_TRACE(int(c));
		Vector<Tracked> *original = new Vector<Tracked>{ Tracked(1), Tracked(2) };
		Vector<Tracked> *copy = c == UNIQUE ? nullptr : new Vector<Tracked>(*original);
		Vector<Tracked> *last = original;
		if (copy) {
			EXPECT_EQ(original->refcount(), 2u);
			Vector<Tracked> *first = c == COPY_DROPPED_FIRST ? copy : original;
			last = c == COPY_DROPPED_FIRST ? original : copy;
			delete first;
		}
		EXPECT_EQ(last->refcount(), 1u);
		EXPECT_EQ(Tracked::alive, 2);
		EXPECT_EQ(*(*last)[1].value, 2);
		delete last;
		EXPECT_EQ(Tracked::alive, 0);
	}
}

TEST_F(VectorTest, DyingBlockIsNotShared) {
	CowData<int> a = { 1, 2 };
	uint64_t *count = (uint64_t *)((uint8_t *)a.ptr() - 32);
	*count = 0; // As if another thread had just released the last reference.
	CowData<int> b(a);
	EXPECT_EQ(b.ptr(), nullptr);
	*count = 1;
}

TEST_F(VectorTest, ResizeInitialisesNewElements) {
	Vector<int> v = { 1 };
	EXPECT_EQ(v.resize(-1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(first_line(take_err()), "ERROR: Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(v.size(), 1);
	const int *before = v.ptr();
	EXPECT_EQ(v.resize(1), OK);
	EXPECT_EQ(v.ptr(), before);

	Vector<uint8_t> bytes;
	bytes.resize_zeroed(5);
	for (uint8_t b : bytes) {
		EXPECT_EQ(b, 0);
	}
	Vector<Tracked> t;
	t.resize(3);
	EXPECT_EQ(Tracked::alive, 3);
	EXPECT_EQ(*t[2].value, -1);
}

TEST_F(VectorTest, OversizedResizeIsRefused) {
	Vector<int64_t> v = { 1 };
	EXPECT_EQ(v.resize(INT64_MAX / 2), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(first_line(take_err()), "ERROR: Array size exceeds the addressable limit.");
	EXPECT_EQ(v.size(), 1);
	EXPECT_EQ(v.reserve(INT64_MAX), ERR_OUT_OF_MEMORY);
	take_err();
}

TEST_F(VectorTest, OutOfRangeWritesAreReported) {
	Vector<int> v = { 1, 2, 3, 4, 5 };
	EXPECT_EQ(v.insert(5, 6), OK);
	EXPECT_EQ(v[5], 6);
	EXPECT_EQ(v.insert(7, 0), ERR_INVALID_PARAMETER);
	EXPECT_EQ(first_line(take_err()), "ERROR: Index p_pos = 7 is out of bounds (new_size = 7).");
	v.remove_at(6);
	EXPECT_EQ(first_line(take_err()), "ERROR: Index p_index = 6 is out of bounds (size() = 6).");
	v.set(-1, 0);
	EXPECT_EQ(first_line(take_err()), "ERROR: Index p_index = -1 is out of bounds (size() = 6).");
	EXPECT_EQ(v, (Vector<int>{ 1, 2, 3, 4, 5, 6 }));

	std::string err;
	Vector<int> short_v = { 1, 2, 3, 4, 5 };
	short_v.insert(7, 0);
	err = take_err();
	EXPECT_EQ(first_line(err), "ERROR: Index p_pos = 7 is out of bounds (new_size = 6).");
	EXPECT_NE(err.find("   at: insert (core/templates/cowdata.h:"), std::string::npos) << err;
}

TEST_F(VectorTest, Slice) {
	const Vector<int> v = { 1, 2, 3, 4 };
	struct Case {
		int64_t begin, end;
		Vector<int> expected;
	};
	const Case cases[] = {
		{ -2, 4, { 3, 4 } },
		{ 0, 100, { 1, 2, 3, 4 } },
		{ -100, 2, { 1, 2 } },
		{ 1, -1, { 2, 3 } },
		{ 2, 2, {} },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(v.slice(c.begin, c.end), c.expected) << c.begin << ".." << c.end;
	}
	EXPECT_EQ(take_err(), "");
	EXPECT_TRUE(v.slice(3, 1).is_empty());
	EXPECT_EQ(first_line(take_err()), "ERROR: Condition \"begin > end\" is true. Returning: result");
}

TEST_F(VectorTest, AppendArray) {
	Vector<int> a;
	const Vector<int> b = { 1, 2 };
	a.append_array(b);
	EXPECT_EQ(a.ptr(), b.ptr());
	EXPECT_EQ(b.refcount(), 2u);
	a.append_array(a);
	EXPECT_EQ(a, (Vector<int>{ 1, 2, 1, 2 }));
	a.append_array(Vector<int>());
	EXPECT_EQ(a.size(), 4);

	Vector<Tracked> t = { Tracked(1), Tracked(2), Tracked(3) };
	t.append_array(t);
	EXPECT_EQ(*t[5].value, 3);
}

TEST_F(VectorTest, FindReverseFillSort) {
	Vector<int> v = { 4, 2, 4, 1 };
	EXPECT_EQ(v.find(4), 0);
	EXPECT_EQ(v.find(1), 3);
	EXPECT_EQ(v.find(9), -1);
	v.reverse();
	EXPECT_EQ(v, (Vector<int>{ 1, 4, 2, 4 }));
	v.sort();
	EXPECT_EQ(v, (Vector<int>{ 1, 2, 4, 4 }));
	v.fill(7);
	EXPECT_EQ(v, (Vector<int>{ 7, 7, 7, 7 }));
}

TEST_F(VectorTest, Reserve) {
	Vector<int> a;
	EXPECT_EQ(a.reserve(0), OK);
	EXPECT_EQ(a.ptr(), nullptr);
	EXPECT_EQ(a.reserve(1), OK);
	EXPECT_EQ(a.capacity(), 2u);
	EXPECT_EQ(a.size(), 0);
	Vector<int> b;
	EXPECT_EQ(b.reserve_exact(1), OK);
	EXPECT_EQ(b.capacity(), 1u);
	EXPECT_EQ(b.reserve(-1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(first_line(take_err()), "ERROR: Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");

	Vector<int> c = { 1, 2, 3 };
	c.reserve(1);
	EXPECT_EQ(take_err(), "");
	os->set_verbose_stdout(true);
	c.reserve(1);
	EXPECT_EQ(first_line(take_err()), "WARNING: reserve() called with a capacity smaller than the current size. This is likely a mistake.");
	EXPECT_EQ(c.capacity(), 3u);
}

TEST(VectorDeathTest, OutOfRangeReadsAreFatal) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	Vector<int> v = { 1, 2, 3 };
	EXPECT_DEATH(v.get(3), "FATAL: Index p_index = 3 is out of bounds \\(size\\(\\) = 3\\)\\.");
	EXPECT_DEATH(v[-1], "FATAL: Index p_index = -1 is out of bounds \\(size\\(\\) = 3\\)\\.");
	EXPECT_DEATH(v.write[5] = 1, "FATAL: Index p_index = 5 is out of bounds \\(\\(\\(Vector<T> \\*\\)\\(this\\)\\)->_cowdata.size\\(\\) = 3\\)\\.");
	Span<int> s(v.ptr(), 2);
	EXPECT_DEATH(s[2], "FATAL: Condition \"p_idx >= _len\" is true\\.");
}

} // namespace

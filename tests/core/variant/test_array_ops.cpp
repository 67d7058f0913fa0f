#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include "core/object/ref_counted.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"

#include <iterator>

namespace {

using ArrayOpsTest = CaptureTest;

const char *const ARRAY_FILE = "core/variant/array.cpp";

std::string text_of(const Array &p_array) {
	return utf8_text(Variant(p_array).stringify());
}

TEST_F(ArrayOpsTest, ReadOnlyRefusesChanges) {
	Array a({ 1, 2 });
	a.make_read_only();
	EXPECT_TRUE(a.is_read_only());
	a.push_back(3);
	EXPECT_EQ(single_report(take_err(), "push_back", ARRAY_FILE), "ERROR: Array is in read-only state.");
	EXPECT_EQ(a.insert(0, 1), ERR_LOCKED);
	take_err();
	EXPECT_EQ(a.resize(5), ERR_LOCKED);
	EXPECT_EQ(single_report(take_err(), "resize", ARRAY_FILE), "ERROR: Array is in read-only state.");
	EXPECT_EQ(a.pop_back().get_type(), Variant::NIL);
	take_err();
	// Writable access hands out a copy.
	a[0] = 99;
	EXPECT_EQ((int64_t)a[0], 1);
	EXPECT_EQ(text_of(a), "[1, 2]");
	// assign replaces the contents even so.
	a.assign(Array({ 5 }));
	EXPECT_EQ(text_of(a), "[5]");
	EXPECT_EQ(take_err(), "");
}

TEST_F(ArrayOpsTest, InsertAndRemove) {
	Array a({ "a", "b", "c" });
	EXPECT_EQ(a.insert(3, "d"), OK);
	EXPECT_EQ(a.insert(-1, "x"), OK);
	EXPECT_EQ(text_of(a), "[\"a\", \"b\", \"c\", \"x\", \"d\"]");
	Array b({ 1, 2, 3 });
	EXPECT_EQ(b.insert(5, 0), ERR_INVALID_PARAMETER);
	EXPECT_EQ(single_report(take_err(), "insert", ARRAY_FILE), "ERROR: The calculated index 5 is out of bounds (the array has 3 elements). Leaving the array untouched.");
	b.remove_at(-1);
	EXPECT_EQ(text_of(b), "[1, 2]");
	b.remove_at(7);
	EXPECT_EQ(single_report(take_err(), "remove_at", ARRAY_FILE), "ERROR: The calculated index 7 is out of bounds (the array has 2 elements). Leaving the array untouched.");
	EXPECT_EQ(b.pop_at(9).get_type(), Variant::NIL);
	EXPECT_EQ(single_report(take_err(), "pop_at", ARRAY_FILE), "ERROR: The calculated index 9 is out of bounds (the array has 2 elements). Leaving the array untouched and returning `null`.");
	b.push_front(0);
	EXPECT_EQ((int64_t)b.pop_front(), 0);
	EXPECT_EQ((int64_t)b.pop_back(), 2);
	EXPECT_EQ((int64_t)b.pop_at(0), 1);
	EXPECT_EQ(b.pop_back().get_type(), Variant::NIL);
	EXPECT_EQ(b.pop_front().get_type(), Variant::NIL);
	EXPECT_EQ(b.pop_at(0).get_type(), Variant::NIL);
	EXPECT_EQ(take_err(), "");
}

TEST_F(ArrayOpsTest, EmptyArrayReads) {
	const Array empty;
	for (int i = 0; i < 3; i++) {
		const Variant v = i == 0 ? empty.front() : (i == 1 ? empty.back() : empty.pick_random());
		EXPECT_EQ(v.get_type(), Variant::NIL);
		EXPECT_EQ(report_lines(take_err())[0], "ERROR: Can't take value from empty array.");
	}
	EXPECT_EQ(empty.min().get_type(), Variant::NIL);
	EXPECT_EQ(empty.find(1), -1);
}

TEST_F(ArrayOpsTest, Search) {
	const Array a({ "x", "y", "x", 3, 4 });
	EXPECT_EQ(a.find("x"), 0);
	EXPECT_EQ(a.find("x", 1), 2);
	EXPECT_EQ(a.find("x", -1), -1);
	EXPECT_EQ(a.rfind("x"), 2);
	EXPECT_EQ(a.rfind("x", -100), 2);
	EXPECT_EQ(a.count("x"), 2);
	// A StringName finds Strings of the same text; erase compares strictly.
	EXPECT_TRUE(a.has(StringName("y")));
	Array b = a.duplicate();
	b.erase(StringName("y"));
	EXPECT_EQ(b.size(), 5);
	b.erase("y");
	EXPECT_EQ(b.size(), 4);
	EXPECT_EQ(take_err(), "");
}

TEST(ArrayOps, MinMaxAndSlices) {
	const Array m({ 2, 1, 1 });
	EXPECT_EQ((int64_t)m.min(), 1);
	EXPECT_EQ((int64_t)m.max(), 2);
	EXPECT_EQ(Array({ 1, "a" }).min().get_type(), Variant::NIL);

	const Array abcd({ "a", "b", "c", "d" });
	EXPECT_EQ(text_of(abcd.slice(1, -1, 1)), "[\"b\", \"c\"]");
	EXPECT_EQ(text_of(abcd.slice(-1, -5, -1)), "[\"d\", \"c\", \"b\", \"a\"]");
	EXPECT_EQ(text_of(abcd.slice(0, 4, 2)), "[\"a\", \"c\"]");
	Array r = abcd.duplicate();
	r.reverse();
	EXPECT_EQ(text_of(r), "[\"d\", \"c\", \"b\", \"a\"]");
	r.fill(0);
	EXPECT_EQ(text_of(r), "[0, 0, 0, 0]");
	EXPECT_TRUE(Array({ 1, 2 }) < Array({ 1, 3 }));
	EXPECT_TRUE(Array({ 1 }) < Array({ 1, 0 }));
	Array s({ 1, 2, 3, 4, 5 });
	s.shuffle();
	EXPECT_EQ(s.size(), 5);
	EXPECT_EQ(s.count(3), 1);
}

TEST_F(ArrayOpsTest, SliceStepZero) {
	EXPECT_TRUE(Array({ 1 }).slice(0, 1, 0).is_empty());
	EXPECT_EQ(single_report(take_err(), "slice", ARRAY_FILE), "ERROR: Slice step cannot be zero.");
}

TEST(ArrayOps, DuplicateShallowAndDeep) {
	Array inner({ 1 });
	Array outer({ inner });
	Array shallow = outer.duplicate(false);
	Array deep = outer.duplicate(true);
	inner.push_back(2);
	EXPECT_EQ(text_of(shallow), "[[1, 2]]");
	EXPECT_EQ(text_of(deep), "[[1]]");
	EXPECT_TRUE(outer == shallow);
	EXPECT_FALSE(outer == deep);
}

TEST_F(ArrayOpsTest, TypedArrays) {
	Array ints;
	ints.set_typed(Variant::INT, StringName(), Variant());
	EXPECT_TRUE(ints.is_typed());
	EXPECT_EQ(ints.resize(3), OK);
	EXPECT_EQ(text_of(ints), "[0, 0, 0]");
	ints.push_back(true); // Converted.
	EXPECT_EQ(ints[3].get_type(), Variant::INT);
	ints.push_back("5");
	const std::vector<std::string> lines = report_lines(take_err());
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "ERROR: Attempted to push_back a variable of type 'String' into a TypedArray of incompatible type 'int'.");
	EXPECT_EQ(lines[1].rfind("   at: _internal_convert_variant (core/variant/container_type_validate.cpp:", 0), 0u);
	EXPECT_EQ(lines[2], "ERROR: Parameter \"value\" is null.");
	EXPECT_EQ(ints.size(), 4);

	Array untyped;
	untyped.resize(2);
	EXPECT_EQ(text_of(untyped), "[<null>, <null>]");

	// Typing is set once, on an empty and unshared Array.
	ints.set_typed(Variant::FLOAT, StringName(), Variant());
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Type can only be set when array is empty.");
	Array twice;
	twice.set_typed(Variant::INT, StringName(), Variant());
	twice.set_typed(Variant::INT, StringName(), Variant());
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Type can only be set once.");
	Array named;
	named.set_typed(Variant::INT, StringName("Node"), Variant());
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Class names can only be set for type OBJECT");
	Array shared;
	Array other = shared;
	shared.set_typed(Variant::INT, StringName(), Variant());
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Type can only be set when array has no more than one user.");
	EXPECT_FALSE(shared.is_typed());
}

TEST_F(ArrayOpsTest, AssignConvertsOrRefuses) {
	Array floats;
	floats.set_typed(Variant::FLOAT, StringName(), Variant());
	Array ints;
	ints.set_typed(Variant::INT, StringName(), Variant());
	ints.push_back(1);
	ints.push_back(2);
	floats.assign(ints);
	EXPECT_EQ(text_of(floats), "[1.0, 2.0]");

	Array strings;
	strings.set_typed(Variant::STRING, StringName(), Variant());
	strings.push_back("a");
	ints.assign(strings);
	EXPECT_EQ(single_report(take_err(), "assign", ARRAY_FILE), "ERROR: Cannot assign contents of 'Array[String]' to 'Array[int]'.");
	EXPECT_EQ(text_of(ints), "[1, 2]");

	ints.assign(Array({ 3, "x" }));
	EXPECT_EQ(single_report(take_err(), "assign", ARRAY_FILE), "ERROR: Unable to convert array index 1 from 'String' to 'int'.");
	EXPECT_EQ(text_of(ints), "[1, 2]");

	const Array typed_copy(Array({ 1.5, true }), Variant::INT, StringName(), Variant());
	EXPECT_EQ(text_of(typed_copy), "[1, 1]");
}

TEST_F(ArrayOpsTest, AppendArray) {
	Array a({ 1 });
	a.append_array(Array({ 2, "three" }));
	EXPECT_EQ(text_of(a), "[1, 2, \"three\"]");
	Array ints;
	ints.set_typed(Variant::INT, StringName(), Variant());
	ints.append_array(Array({ 1, "x" }));
	EXPECT_TRUE(ints.is_empty());
	EXPECT_EQ(report_lines(take_err())[2], "ERROR: Parameter \"value\" is null.");
}

// append_values and append_moved_values give what push_back of each value
// gives, after the elements already there, reports of a typed Array's
// refusals included. The copies leave the values alone; the moves leave
// them Nil and hand the same instances over without another reference.
TEST_F(ArrayOpsTest, AppendValuesMatchesPushBack) {
	Ref<RefCounted> object;
	object.instantiate();
	const Array inner({ 1 });
	const Variant values[] = { 7, "text", inner, Variant(object), Variant(), 2.5, true };
	constexpr int COUNT = int(std::size(values));
	const Variant *sources[COUNT];
	for (int i = 0; i < COUNT; i++) {
		sources[i] = &values[i];
	}
	for (const Variant::Type type : { Variant::NIL, Variant::INT }) {
		SCOPED_TRACE(int(type));
		Array expected({ 0 });
		Array copied({ 0 });
		Array moved({ 0 });
		if (type != Variant::NIL) {
			for (Array *typed : { &expected, &copied, &moved }) {
				*typed = Array(*typed, type, StringName(), Variant());
			}
		}
		for (const Variant &value : values) {
			expected.push_back(value);
		}
		const std::string expected_reports = take_err();

		copied.append_values(sources, COUNT);
		EXPECT_EQ(take_err(), expected_reports);
		EXPECT_EQ(text_of(copied), text_of(expected));

		Variant movable[COUNT];
		Variant *movable_sources[COUNT];
		for (int i = 0; i < COUNT; i++) {
			movable[i] = values[i];
			movable_sources[i] = &movable[i];
		}
		const int references = object->get_reference_count();
		moved.append_moved_values(movable_sources, COUNT);
		EXPECT_EQ(take_err(), expected_reports);
		EXPECT_EQ(text_of(moved), text_of(expected));
		for (const Variant &source : movable) {
			EXPECT_EQ(source.get_type(), Variant::NIL);
		}
		if (type == Variant::NIL) {
			EXPECT_EQ(object->get_reference_count(), references);
			EXPECT_TRUE(Array(moved[3]).is_same_instance(inner));
			EXPECT_TRUE(Array(copied[3]).is_same_instance(inner));
		}
	}
	EXPECT_EQ(text_of(Array(values[2])), "[1]");

	Array locked;
	locked.make_read_only();
	locked.append_values(sources, COUNT);
	EXPECT_EQ(single_report(take_err(), "append_values", ARRAY_FILE), "ERROR: Array is in read-only state.");
	Variant kept = inner;
	Variant *kept_source = &kept;
	locked.append_moved_values(&kept_source, 1);
	EXPECT_EQ(single_report(take_err(), "append_moved_values", ARRAY_FILE), "ERROR: Array is in read-only state.");
	EXPECT_TRUE(locked.is_empty());
	EXPECT_EQ(kept.get_type(), Variant::ARRAY);
}

} // namespace

namespace {

TEST_F(ArrayOpsTest, SortAndBinarySearch) {
	Array a({ 3, 1, 2 });
	a.sort();
	EXPECT_EQ(text_of(a), "[1, 2, 3]");
	Array descending;
	for (int i = 40; i > 0; i--) {
		descending.push_back(i);
	}
	descending.sort();
	for (int i = 0; i < 40; i++) {
		EXPECT_EQ((int64_t)descending[i], i + 1);
	}
	Array mixed({ 2, "b", 1.5, "a", 1 });
	mixed.sort();
	EXPECT_EQ(mixed.size(), 5);
	EXPECT_EQ(take_err(), "");

	const Array sorted({ 1, 2, 2, 3 });
	EXPECT_EQ(sorted.bsearch(2, true), 1);
	EXPECT_EQ(sorted.bsearch(2, false), 3);
	EXPECT_EQ(sorted.bsearch(0), 0);
	EXPECT_EQ(sorted.bsearch(4), 4);
	EXPECT_EQ(Array().bsearch(4), 0);

	Array ints;
	ints.set_typed(Variant::INT, StringName(), Variant());
	ints.push_back(1);
	EXPECT_EQ(ints.bsearch("x"), -1);
	const std::vector<std::string> lines = report_lines(take_err());
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "ERROR: Attempted to binary search using a variable of type 'String' into a TypedArray of incompatible type 'int'.");

	Array locked({ 2, 1 });
	locked.make_read_only();
	locked.sort();
	EXPECT_EQ(single_report(take_err(), "sort", ARRAY_FILE), "ERROR: Array is in read-only state.");
	EXPECT_EQ(text_of(locked), "[2, 1]");
}

} // namespace

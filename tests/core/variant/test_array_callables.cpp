#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/variant.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

namespace array_callables_test {

typedef Variant (*Body)(const Variant **p_args, int p_argcount);

// A callable running a plain function; counts its calls. With p_fail set
// every call fails with "too many arguments".
class FunctionCallable : public CallableCustom {
public:
	Body body = nullptr;
	bool fail = false;
	int *calls = nullptr;

	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }
	uint32_t hash() const override { return 7; }
	String get_as_text() const override { return "function"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object() const override { return ObjectID(); }
	bool is_valid() const override { return true; }
	StringName get_method() const override { return StringName("function"); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		if (calls) {
			(*calls)++;
		}
		if (fail) {
			r_call_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGS;
			r_call_error.expected = 0;
			return;
		}
		r_call_error.error = Callable::CallError::CALL_OK;
		r_return_value = body(p_arguments, p_argcount);
	}
};

Callable make(Body p_body, int *r_calls = nullptr, bool p_fail = false) {
	FunctionCallable *custom = memnew(FunctionCallable);
	custom->body = p_body;
	custom->calls = r_calls;
	custom->fail = p_fail;
	return Callable(custom);
}

Variant is_even_bool(const Variant **p_args, int) { return (int64_t)*p_args[0] % 2 == 0; }
Variant is_even_int(const Variant **p_args, int) { return (int64_t)((int64_t)*p_args[0] % 2 == 0); }
Variant twice(const Variant **p_args, int) { return (int64_t)*p_args[0] * 2; }
Variant sum(const Variant **p_args, int) { return (int64_t)*p_args[0] + (int64_t)*p_args[1]; }
Variant greater(const Variant **p_args, int) { return (int64_t)*p_args[0] > (int64_t)*p_args[1]; }
Variant always_true(const Variant **, int) { return true; }

} // namespace array_callables_test

using namespace array_callables_test;

class ArrayCallablesTest : public CaptureTest {};

TEST_F(ArrayCallablesTest, SearchesNeedExactBoolAndHonourFrom) {
	Array a = { 1, 3, 4, 5, 6 };
	EXPECT_EQ(a.find_custom(make(is_even_bool)), 2);
	EXPECT_EQ(a.find_custom(make(is_even_bool), 3), 4);
	EXPECT_EQ(a.find_custom(make(is_even_bool), -1), -1);
	EXPECT_EQ(a.rfind_custom(make(is_even_bool)), 4);
	EXPECT_EQ(a.rfind_custom(make(is_even_bool), -2), 2);
	// A from still negative after adding the size starts at the last element.
	int calls = 0;
	EXPECT_EQ(a.rfind_custom(make(is_even_bool, &calls), -100), 4);
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(Array().find_custom(make(is_even_bool)), -1);
	EXPECT_EQ(Array().rfind_custom(make(is_even_bool)), -1);
	EXPECT_EQ(take_err(), "");

	// An int result is refused by the searches but taken by its truth value
	// by any, all and filter.
	EXPECT_EQ(a.find_custom(make(is_even_int)), -1);
	EXPECT_EQ(single_report(take_err(), "find_custom", "core/variant/array.cpp"),
			"ERROR: Error calling method from 'find_custom': Return type of callable must be boolean.");
	EXPECT_EQ(a.rfind_custom(make(is_even_int)), -1);
	EXPECT_EQ(single_report(take_err(), "rfind_custom", "core/variant/array.cpp"),
			"ERROR: Error calling method from 'rfind_custom': Return type of callable must be boolean.");
	EXPECT_TRUE(a.any(make(is_even_int)));
	EXPECT_FALSE(a.all(make(is_even_int)));
	EXPECT_EQ(a.filter(make(is_even_int)), Array({ 4, 6 }));
	EXPECT_EQ(take_err(), "");
}

TEST_F(ArrayCallablesTest, AnyAllOfEmptyArrayCallNothing) {
	int calls = 0;
	EXPECT_FALSE(Array().any(make(always_true, &calls)));
	EXPECT_TRUE(Array().all(make(always_true, &calls)));
	EXPECT_EQ(calls, 0);
	Array a = { 2, 3, 4 };
	EXPECT_FALSE(a.all(make(is_even_bool, &calls)));
	EXPECT_EQ(calls, 2);
}

TEST_F(ArrayCallablesTest, FilterKeepsTypingMapDoesNot) {
	Array typed;
	typed.set_typed(Variant::INT, StringName(), Variant());
	typed.push_back(1);
	typed.push_back(2);
	typed.push_back(4);
	Array filtered = typed.filter(make(is_even_bool));
	EXPECT_TRUE(filtered.is_typed());
	EXPECT_EQ(filtered.get_typed_builtin(), (uint32_t)Variant::INT);
	EXPECT_EQ(filtered, Array({ 2, 4 }));
	Array mapped = typed.map(make(twice));
	EXPECT_FALSE(mapped.is_typed());
	EXPECT_EQ(mapped, Array({ 2, 4, 8 }));
	EXPECT_EQ(typed, Array({ 1, 2, 4 }));
}

TEST_F(ArrayCallablesTest, ReduceStartsFromFirstElementOnNil) {
	Array a = { 1, 2, 3 };
	int calls = 0;
	EXPECT_EQ(a.reduce(make(sum, &calls), Variant()), Variant(6));
	EXPECT_EQ(calls, 2);
	calls = 0;
	EXPECT_EQ(a.reduce(make(sum, &calls), 10), Variant(16));
	EXPECT_EQ(calls, 3);
	EXPECT_EQ(Array().reduce(make(sum), 5), Variant(5));
	EXPECT_EQ(Array().reduce(make(sum), Variant()), Variant());
}

TEST_F(ArrayCallablesTest, FailedCallsReportAndGiveNeutralResults) {
	Array a = { 1, 2 };
	Callable failing = make(always_true, nullptr, true);
	struct Case {
		const char *function;
		Variant result;
		Variant expected;
	};
	const Case cases[] = {
		{ "find_custom", a.find_custom(failing), -1 },
		{ "rfind_custom", a.rfind_custom(failing), -1 },
		{ "any", a.any(failing), false },
		{ "all", a.all(failing), false },
		{ "filter", a.filter(failing), Array() },
		{ "map", a.map(failing), Array() },
		{ "reduce", a.reduce(failing, 0), Variant() },
	};
	std::vector<std::string> reports = report_lines(take_err());
	ASSERT_EQ(reports.size(), 14u) << take_err();
	for (int i = 0; i < 7; i++) {
		const Case &c = cases[i];
		EXPECT_EQ(c.result, c.expected) << c.function;
		const std::string expected = std::string("ERROR: Error calling method from '") + c.function + "': 'function': Method expected 0 argument(s), but called with " + (i == 6 ? "2" : "1") + ".";
		EXPECT_EQ(reports[i * 2], expected);
		EXPECT_EQ(reports[i * 2 + 1].rfind(std::string("   at: ") + c.function + " (core/variant/array.cpp", 0), 0u) << reports[i * 2 + 1];
	}
}

TEST_F(ArrayCallablesTest, SortAndSearchWithComparator) {
	Array a = { 3, 1, 2, 5, 4 };
	a.sort_custom(make(greater));
	EXPECT_EQ(a, Array({ 5, 4, 3, 2, 1 }));
	// Descending order: insertion indices under the same comparator.
	EXPECT_EQ(a.bsearch_custom(3, make(greater), true), 2);
	EXPECT_EQ(a.bsearch_custom(3, make(greater), false), 3);
	EXPECT_EQ(a.bsearch_custom(9, make(greater)), 0);
	EXPECT_EQ(take_err(), "");

	Array ro = { 2, 1 };
	ro.make_read_only();
	ro.sort_custom(make(greater));
	EXPECT_EQ(single_report(take_err(), "sort_custom", "core/variant/array.cpp"), "ERROR: Array is in read-only state.");
	EXPECT_EQ(ro, Array({ 2, 1 }));

	Array typed;
	typed.set_typed(Variant::INT, StringName(), Variant());
	EXPECT_EQ(typed.bsearch_custom("x", make(greater)), -1);
	std::vector<std::string> lines = report_lines(take_err());
	ASSERT_GE(lines.size(), 2u);
	EXPECT_EQ(lines[lines.size() - 2], "ERROR: Parameter \"value\" is null.");
}

TEST_F(ArrayCallablesTest, InconsistentComparatorIsReportedAndKeepsElements) {
	Array a;
	for (int i = 0; i < 40; i++) {
		a.push_back(i % 7);
	}
	a.sort_custom(make(always_true));
	EXPECT_NE(take_err().find("bad comparison function; sorting will be broken"), std::string::npos);
	EXPECT_EQ(a.size(), 40);
	Array counts = { 0, 0, 0, 0, 0, 0, 0 };
	for (int i = 0; i < a.size(); i++) {
		counts[(int)a[i]] = (int)counts[(int)a[i]] + 1;
	}
	EXPECT_EQ(counts, Array({ 6, 6, 6, 6, 6, 5, 5 }));
}

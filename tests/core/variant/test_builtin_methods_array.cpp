// The built-in methods of Array: the registered records (names, order,
// types, flags, defaults) and calls by name with their results and reports.

#include "core/math/vector2.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/variant_call.h"
#include "support/builtin_method_dump.h"
#include "support/capture_logger.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace builtin_methods_array_test {

using builtin_method_dump::call;
using builtin_method_dump::head_and_function;
using builtin_method_dump::MethodHash;
using builtin_method_dump::Outcome;

// A callable running a plain function over its arguments.
typedef Variant (*ArrayTestBody)(const Variant **p_args, int p_argcount);

class ArrayTestCallable : public CallableCustom {
public:
	ArrayTestBody body = nullptr;
	int *calls = nullptr;

	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }
	uint32_t hash() const override { return 11; }
	String get_as_text() const override { return "array_test"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object() const override { return ObjectID(); }
	bool is_valid() const override { return true; }
	StringName get_method() const override { return StringName("array_test"); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		if (calls) {
			(*calls)++;
		}
		r_call_error.error = Callable::CallError::CALL_OK;
		r_return_value = body(p_arguments, p_argcount);
	}
};

Callable make_callable(ArrayTestBody p_body, int *r_calls = nullptr) {
	ArrayTestCallable *custom = memnew(ArrayTestCallable);
	custom->body = p_body;
	custom->calls = r_calls;
	return Callable(custom);
}

Variant body_is_even(const Variant **p_args, int) { return (int64_t)*p_args[0] % 2 == 0; }
Variant body_twice(const Variant **p_args, int) { return (int64_t)*p_args[0] * 2; }
Variant body_sum(const Variant **p_args, int) { return (int64_t)*p_args[0] + (int64_t)*p_args[1]; }
Variant body_greater(const Variant **p_args, int) { return (int64_t)*p_args[0] > (int64_t)*p_args[1]; }
Variant body_always_true(const Variant **, int) { return true; }
Variant body_always_false(const Variant **, int) { return false; }
Variant body_is_three(const Variant **p_args, int) { return (int64_t)*p_args[0] == 3; }

} // namespace builtin_methods_array_test

using namespace builtin_methods_array_test;

class BuiltinMethodsArrayTest : public CaptureTest {};

TEST_F(BuiltinMethodsArrayTest, RegistryDump) {
	const BuiltinMethodTables *tables = builtin_method_tables();
	ASSERT_NE(tables, nullptr);
	// No record has argument names: a line with names would end in " names=...".
	const std::vector<std::string> lines = builtin_method_dump::dump(Variant::ARRAY, MethodHash::OMIT);
	const std::vector<std::string> expected = {
		"size() -> int const",
		"is_empty() -> bool const",
		"clear() -> void",
		"hash() -> int const",
		"assign(Array) -> void",
		"get(int) -> any const",
		"set(int, any) -> void",
		"push_back(any) -> void",
		"push_front(any) -> void",
		"append(any) -> void",
		"append_array(Array) -> void",
		"resize(int) -> int",
		"insert(int, any) -> int",
		"remove_at(int) -> void",
		"fill(any) -> void",
		"erase(any) -> void",
		"front() -> any const",
		"back() -> any const",
		"pick_random() -> any const",
		"find(any, int) = int:0 -> int const",
		"find_custom(Callable, int) = int:0 -> int const",
		"rfind(any, int) = int:-1 -> int const",
		"rfind_custom(Callable, int) = int:-1 -> int const",
		"count(any) -> int const",
		"has(any) -> bool const",
		"pop_back() -> any",
		"pop_front() -> any",
		"pop_at(int) -> any",
		"sort() -> void",
		"sort_custom(Callable) -> void",
		"shuffle() -> void",
		"bsearch(any, bool) = bool:true -> int const",
		"bsearch_custom(any, Callable, bool) = bool:true -> int const",
		"reverse() -> void",
		"duplicate(bool) = bool:false -> Array const",
		"duplicate_deep(int) = int:1 -> Array const",
		"slice(int, int, int, bool) = int:2147483647, int:1, bool:false -> Array const",
		"filter(Callable) -> Array const",
		"map(Callable) -> Array const",
		"reduce(Callable, any) = Nil:<null> -> any const",
		"any(Callable) -> bool const",
		"all(Callable) -> bool const",
		"max() -> any const",
		"min() -> any const",
		"is_typed() -> bool const",
		"is_same_typed(Array) -> bool const",
		"get_typed_builtin() -> int const",
		"get_typed_class_name() -> StringName const",
		"get_typed_script() -> any const",
		"make_read_only() -> void",
		"is_read_only() -> bool const",
	};
	EXPECT_EQ(lines, expected);
	EXPECT_EQ(lines.size(), 51u);
	EXPECT_EQ(tables->builtin_compat_method_info[Variant::ARRAY].size(), 0u);
	// Positions outside the declared arguments are "any".
	const BuiltinMethodInfo *slice = tables->builtin_method_info[Variant::ARRAY].getptr(StringName("slice"));
	EXPECT_EQ(slice->get_argument_type(4), Variant::NIL);
	EXPECT_EQ(slice->get_argument_type(-1), Variant::NIL);
}

TEST_F(BuiltinMethodsArrayTest, CallsByName) {
	struct Case {
		Array base;
		const char *method;
		std::vector<Variant> args;
		Variant ret; // Expected result ("untouched" for methods without one)
		Array after; // Expected base afterwards
	};
	const Variant none("untouched");
	const Callable even = make_callable(body_is_even);
	const Callable twice = make_callable(body_twice);
	const Callable sum = make_callable(body_sum);
	const Callable greater = make_callable(body_greater);
	const Callable is_three = make_callable(body_is_three);
	const std::vector<Case> cases = {
		{ { 1, 2, 3 }, "size", {}, 3, { 1, 2, 3 } },
		{ {}, "is_empty", {}, true, {} },
		{ { 1 }, "clear", {}, Variant(), {} },
		{ {}, "hash", {}, int64_t(4100093049u), {} },
		{ { 1 }, "assign", { Array{ 4, 5 } }, Variant(), { 4, 5 } },
		{ { 10, 20, 30 }, "get", { 1 }, 20, { 10, 20, 30 } },
		// Arguments of another type are converted, not refused.
		{ { 10, 20, 30 }, "get", { 2.7 }, 30, { 10, 20, 30 } },
		{ { 10, 20, 30 }, "set", { 0, "x" }, Variant(), { "x", 20, 30 } },
		{ { 1 }, "push_back", { 2 }, Variant(), { 1, 2 } },
		{ { 1 }, "push_front", { 2 }, Variant(), { 2, 1 } },
		{ { 1 }, "append", { 2 }, Variant(), { 1, 2 } },
		{ { 1 }, "append_array", { Array{ 2, 3 } }, Variant(), { 1, 2, 3 } },
		{ { 1 }, "resize", { 3 }, int64_t(OK), { 1, Variant(), Variant() } },
		{ { 1, 3 }, "insert", { 1, 2 }, int64_t(OK), { 1, 2, 3 } },
		{ { 1, 2, 3 }, "remove_at", { 1 }, Variant(), { 1, 3 } },
		// The position keeps only its low 32 bits: 2^32 is 0.
		{ { 1, 2, 3 }, "remove_at", { int64_t(4294967296) }, Variant(), { 2, 3 } },
		{ { 1, 2 }, "fill", { 7 }, Variant(), { 7, 7 } },
		{ { 1, 2, 1 }, "erase", { 1 }, Variant(), { 2, 1 } },
		{ { 1, 2 }, "front", {}, 1, { 1, 2 } },
		{ { 1, 2 }, "back", {}, 2, { 1, 2 } },
		{ { 5 }, "pick_random", {}, 5, { 5 } },
		{ { 1, 2, 1 }, "find", { 1 }, 0, { 1, 2, 1 } },
		{ { 1, 2, 1 }, "find", { 1, 1 }, 2, { 1, 2, 1 } },
		{ { 1, 2, 1 }, "find", { 1, -1 }, -1, { 1, 2, 1 } },
		{ { 1, 3, 3 }, "find_custom", { is_three }, 1, { 1, 3, 3 } },
		{ { 1, 2, 1 }, "rfind", { 1 }, 2, { 1, 2, 1 } },
		{ { 1, 2, 1 }, "rfind", { 1, -1 }, 2, { 1, 2, 1 } },
		{ { 1, 3, 3 }, "rfind_custom", { is_three }, 2, { 1, 3, 3 } },
		{ { 1, 2, 1 }, "count", { 1 }, 2, { 1, 2, 1 } },
		{ { 1, 2 }, "has", { 2 }, true, { 1, 2 } },
		{ { 1, 2 }, "pop_back", {}, 2, { 1 } },
		{ { 1, 2 }, "pop_front", {}, 1, { 2 } },
		{ { 1, 2, 3 }, "pop_at", { 1 }, 2, { 1, 3 } },
		{ { 3, 1, 2 }, "sort", {}, Variant(), { 1, 2, 3 } },
		{ { 1, 3, 2 }, "sort_custom", { greater }, Variant(), { 3, 2, 1 } },
		{ { 7 }, "shuffle", {}, Variant(), { 7 } },
		{ { 1, 2, 2, 3 }, "bsearch", { 2 }, 1, { 1, 2, 2, 3 } },
		{ { 1, 2, 2, 3 }, "bsearch", { 2, false }, 3, { 1, 2, 2, 3 } },
		{ { 3, 2, 2, 1 }, "bsearch_custom", { 2, greater }, 1, { 3, 2, 2, 1 } },
		{ { 3, 2, 2, 1 }, "bsearch_custom", { 2, greater, false }, 3, { 3, 2, 2, 1 } },
		{ { 1, 2, 3 }, "reverse", {}, Variant(), { 3, 2, 1 } },
		{ { 1, 2 }, "duplicate", {}, Array{ 1, 2 }, { 1, 2 } },
		{ { 1, 2 }, "duplicate_deep", {}, Array{ 1, 2 }, { 1, 2 } },
		{ { 0, 1, 2, 3, 4 }, "slice", { 1 }, Array{ 1, 2, 3, 4 }, { 0, 1, 2, 3, 4 } },
		{ { 0, 1, 2, 3, 4 }, "slice", { 4, 0, -2 }, Array{ 4, 2 }, { 0, 1, 2, 3, 4 } },
		{ { 1, 2, 3, 4 }, "filter", { even }, Array{ 2, 4 }, { 1, 2, 3, 4 } },
		{ { 1, 2 }, "map", { twice }, Array{ 2, 4 }, { 1, 2 } },
		{ { 1, 2, 3 }, "reduce", { sum }, 6, { 1, 2, 3 } },
		{ { 1, 2, 3 }, "reduce", { sum, 10 }, 16, { 1, 2, 3 } },
		{ { 1, 3 }, "any", { even }, false, { 1, 3 } },
		{ { 2, 4 }, "all", { even }, true, { 2, 4 } },
		// The first of equal extremes wins: an int, not the float.
		{ { 1, 3, 3.0 }, "max", {}, 3, { 1, 3, 3.0 } },
		{ { 2, 1, 1.0 }, "min", {}, 1, { 2, 1, 1.0 } },
		{ {}, "max", {}, Variant(), {} },
		{ {}, "is_typed", {}, false, {} },
		{ {}, "is_same_typed", { Array() }, true, {} },
		// A packed array converts to an untyped Array.
		{ {}, "is_same_typed", { PackedInt32Array() }, true, {} },
		{ {}, "get_typed_builtin", {}, 0, {} },
		{ {}, "get_typed_class_name", {}, StringName(), {} },
		{ {}, "get_typed_script", {}, Variant(), {} },
		{ {}, "is_read_only", {}, false, {} },
	};
	for (const Case &c : cases) {
		Variant base = c.base.duplicate();
		Outcome outcome = call(base, c.method, c.args);
		const std::string where = std::string(c.method) + " on " + utf8_text(Variant(c.base).stringify());
		EXPECT_EQ(outcome.error.error, Callable::CallError::CALL_OK) << where;
		EXPECT_EQ(outcome.ret.get_type(), c.ret.get_type()) << where;
		EXPECT_EQ(outcome.ret, c.ret) << where << ": " << utf8_text(outcome.ret.stringify());
		EXPECT_EQ(Array(base), c.after) << where << ": " << utf8_text(base.stringify());
		EXPECT_EQ(take_err(), "") << where;
	}
	(void)none;
}

TEST_F(BuiltinMethodsArrayTest, GetAndSetIndexErrors) {
	Variant base = Array{ 1, 2, 3 };
	Outcome got = call(base, "get", { -1 });
	EXPECT_EQ(got.error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(got.ret, Variant());
	EXPECT_EQ(head_and_function(take_err()), "ERROR: Index p_index = -1 is out of bounds (p_instance->size() = 3). | func_Array_get");
	// The index keeps all 64 bits.
	got = call(base, "get", { int64_t(4294967296) });
	EXPECT_EQ(got.ret, Variant());
	EXPECT_EQ(head_and_function(take_err()), "ERROR: Index p_index = 4294967296 is out of bounds (p_instance->size() = 3). | func_Array_get");
	Outcome set = call(base, "set", { 3, 0 });
	EXPECT_EQ(set.error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(head_and_function(take_err()), "ERROR: Index p_index = 3 is out of bounds (p_instance->size() = 3). | func_Array_set");
	EXPECT_EQ(Array(base), (Array{ 1, 2, 3 }));
	// A Vector2 index converts to 0.
	got = call(base, "get", { Vector2(1, 1) });
	EXPECT_EQ(got.ret, Variant(1));
}

TEST_F(BuiltinMethodsArrayTest, HashIsNonNegativeAndIgnoresTyping) {
	Variant empty = Array();
	Outcome h = call(empty, "hash", {});
	EXPECT_EQ(h.ret.get_type(), Variant::INT);
	EXPECT_EQ(int64_t(h.ret), int64_t(4100093049u));
	Variant untyped = Array{ 1, 2 };
	Variant typed = Array(Array{ 1, 2 }, Variant::INT, StringName(), Variant());
	EXPECT_EQ(call(untyped, "hash", {}).ret, call(typed, "hash", {}).ret);
	Outcome builtin = call(typed, "get_typed_builtin", {});
	EXPECT_EQ(builtin.ret, Variant(2));
	EXPECT_EQ(call(typed, "is_typed", {}).ret, Variant(true));
	// Only an untyped Array matches a packed array's conversion.
	EXPECT_EQ(call(typed, "is_same_typed", { PackedInt32Array() }).ret, Variant(false));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodsArrayTest, ReadOnly) {
	Variant base = Array{ 1 };
	call(base, "make_read_only", {});
	call(base, "make_read_only", {});
	EXPECT_EQ(call(base, "is_read_only", {}).ret, Variant(true));
	Outcome pushed = call(base, "push_back", { 1 });
	EXPECT_EQ(pushed.error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(take_err().substr(0, 36), "ERROR: Array is in read-only state.\n");
	EXPECT_EQ(Array(base).size(), 1);
	Variant copy = call(base, "duplicate", {}).ret;
	EXPECT_EQ(call(copy, "is_read_only", {}).ret, Variant(false));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodsArrayTest, ReduceWithoutCallsOnShortArrays) {
	int calls = 0;
	const Callable counted = make_callable(body_sum, &calls);
	Variant empty = Array();
	EXPECT_EQ(call(empty, "reduce", { counted }).ret, Variant());
	Variant one = Array{ 5 };
	EXPECT_EQ(call(one, "reduce", { counted }).ret, Variant(5));
	EXPECT_EQ(calls, 0);
}

TEST_F(BuiltinMethodsArrayTest, DeepCopiesCopyNestedContainers) {
	Array inner{ 1 };
	Variant base = Array{ inner };
	Array shallow = call(base, "duplicate", {}).ret;
	Array deep = call(base, "duplicate", { true }).ret;
	Array deeper = call(base, "duplicate_deep", { 2 }).ret;
	inner.push_back(2);
	EXPECT_EQ(Array(shallow[0]).size(), 2);
	EXPECT_EQ(Array(deep[0]).size(), 1);
	EXPECT_EQ(Array(deeper[0]).size(), 1);
}

// An inconsistent comparator (every pair "less") must not send the sort
// outside the array: it is reported and the elements stay a permutation.
TEST_F(BuiltinMethodsArrayTest, SortCustomWithInconsistentComparatorStaysInBounds) {
	for (ArrayTestBody body : { body_always_true, body_always_false }) {
		Array values;
		for (int i = 0; i < 64; i++) {
			values.push_back((i * 37) % 64);
		}
		Variant base = values;
		Outcome sorted = call(base, "sort_custom", { make_callable(body) });
		EXPECT_EQ(sorted.error.error, Callable::CallError::CALL_OK);
		Array result = base;
		ASSERT_EQ(result.size(), 64);
		result.sort();
		for (int i = 0; i < 64; i++) {
			EXPECT_EQ(result[i], Variant(i));
		}
		take_err();
	}
}

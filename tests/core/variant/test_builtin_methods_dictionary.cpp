// The built-in methods of Dictionary: the registered records (names, order,
// types, flags, defaults, signature hashes) and calls through the three
// entries with their results and reports.

#include "support/builtin_method_dump.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "support/capture_logger.h"

// The tests live in this namespace too: the unity build may put other
// tests' helpers of the same names in the global namespace.
namespace builtin_methods_dictionary_test {

using builtin_method_dump::call;
using builtin_method_dump::call_validated;
using builtin_method_dump::dump;
using builtin_method_dump::messages;
using builtin_method_dump::Outcome;
using builtin_method_dump::record;

Dictionary make(std::initializer_list<std::pair<Variant, Variant>> p_entries) {
	Dictionary d;
	for (const auto &entry : p_entries) {
		d[entry.first] = entry.second;
	}
	return d;
}

class BuiltinMethodsDictionaryTest : public CaptureTest {};

TEST_F(BuiltinMethodsDictionaryTest, RegistryDump) {
	const std::vector<std::string> expected = {
		"size() -> int const #bd229528",
		"is_empty() -> bool const #e99198b5",
		"clear() -> void #bfdd6d64",
		"assign(Dictionary) -> void #d9189546",
		"sort() -> void #bfdd6d64",
		"merge(Dictionary, bool) = bool:false -> void #7bf36632",
		"merged(Dictionary, bool) = bool:false -> Dictionary const #875f3cc7",
		"has(any) -> bool const #db5b5077",
		"has_all(Array) -> bool const #b21c0976",
		"find_key(any) -> any const #768b12eb",
		"erase(any) -> bool #69e57ae9",
		"hash() -> int const #bd229528",
		"keys() -> Array const #f702ec82",
		"values() -> Array const #f702ec82",
		"duplicate(bool) = bool:false -> Dictionary const #317a4e7d",
		"duplicate_deep(int) = int:1 -> Dictionary const #80c8268a",
		"get(any, any) = Nil:<null> -> any const #83745a2f",
		"get_or_add(any, any) = Nil:<null> -> any #3ebca7a4",
		"set(any, any) -> bool #81a92e2b",
		"is_typed() -> bool const #e99198b5",
		"is_typed_key() -> bool const #e99198b5",
		"is_typed_value() -> bool const #e99198b5",
		"is_same_typed(Dictionary) -> bool const #ceef1792",
		"is_same_typed_key(Dictionary) -> bool const #ceef1792",
		"is_same_typed_value(Dictionary) -> bool const #ceef1792",
		"get_typed_key_builtin() -> int const #bd229528",
		"get_typed_value_builtin() -> int const #bd229528",
		"get_typed_key_class_name() -> StringName const #6ccad4dc",
		"get_typed_value_class_name() -> StringName const #6ccad4dc",
		"get_typed_key_script() -> any const #57080006",
		"get_typed_value_script() -> any const #57080006",
		"make_read_only() -> void #bfdd6d64",
		"is_read_only() -> bool const #e99198b5",
		"recursive_equal(Dictionary, int) -> bool const #53b5840f",
	};
	EXPECT_EQ(dump(Variant::DICTIONARY), expected);
	EXPECT_EQ(record(Variant::DICTIONARY, "recursive_equal").get_argument_type(2), Variant::NIL);
	EXPECT_EQ(record(Variant::DICTIONARY, "get").get_argument_type(-1), Variant::NIL);
}

TEST_F(BuiltinMethodsDictionaryTest, CallsByName) {
	const Array nested = Array({ 1, 2 });
	const struct {
		Dictionary base;
		const char *method;
		std::vector<Variant> args;
		Variant expected;
		Dictionary after; // The base after the call.
	} cases[] = {
		{ Dictionary(), "size", {}, 0, Dictionary() },
		{ Dictionary(), "is_empty", {}, true, Dictionary() },
		{ Dictionary(), "keys", {}, Array(), Dictionary() },
		{ Dictionary(), "values", {}, Array(), Dictionary() },
		{ Dictionary(), "find_key", { 1 }, Variant(), Dictionary() },
		{ make({ { "a", 1 }, { "b", 2 } }), "size", {}, 2, make({ { "a", 1 }, { "b", 2 } }) },
		{ make({ { "a", 1 }, { "b", 2 } }), "keys", {}, Array({ "a", "b" }), make({ { "a", 1 }, { "b", 2 } }) },
		{ make({ { "a", 1 }, { "b", 2 } }), "values", {}, Array({ 1, 2 }), make({ { "a", 1 }, { "b", 2 } }) },
		{ make({ { "a", 1 }, { "b", 1 } }), "find_key", { 1 }, "a", make({ { "a", 1 }, { "b", 1 } }) },
		{ make({ { "a", 1 } }), "has", { "a" }, true, make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "has", { StringName("a") }, true, make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "has_all", { Array({ "a", "b" }) }, false, make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "get", { "a" }, 1, make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "get", { "z" }, Variant(), make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "get", { "z", 9 }, 9, make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "get_or_add", { "z" }, Variant(), make({ { "a", 1 }, { "z", Variant() } }) },
		{ make({ { "a", 1 } }), "get_or_add", { "z", 9 }, 9, make({ { "a", 1 }, { "z", 9 } }) },
		{ make({ { "a", 1 } }), "get_or_add", { "a", 9 }, 1, make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "set", { "b", 2 }, true, make({ { "a", 1 }, { "b", 2 } }) },
		{ make({ { "a", 1 } }), "erase", { "a" }, true, Dictionary() },
		{ make({ { "a", 1 } }), "erase", { "z" }, false, make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "clear", {}, Variant(), Dictionary() },
		{ make({ { "a", 1 } }), "merge", { make({ { "a", 2 }, { "b", 3 } }) }, Variant(), make({ { "a", 1 }, { "b", 3 } }) },
		{ make({ { "a", 1 } }), "merge", { make({ { "a", 2 }, { "b", 3 } }), true }, Variant(), make({ { "a", 2 }, { "b", 3 } }) },
		{ make({ { "a", 1 } }), "merged", { make({ { "a", 2 }, { "b", 3 } }) }, make({ { "a", 1 }, { "b", 3 } }), make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "merged", { make({ { "a", 2 }, { "b", 3 } }), true }, make({ { "a", 2 }, { "b", 3 } }), make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "assign", { make({ { "x", 5 } }) }, Variant(), make({ { "x", 5 } }) },
		{ make({ { "a", 1 } }), "recursive_equal", { make({ { "a", 1 } }), 0 }, true, make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "recursive_equal", { make({ { "a", 2 } }), 0 }, false, make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "recursive_equal", { Dictionary(), 0 }, false, make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "is_typed", {}, false, make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "get_typed_key_builtin", {}, 0, make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "get_typed_value_class_name", {}, StringName(), make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "get_typed_key_script", {}, Variant(static_cast<const Object *>(nullptr)), make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "get_typed_value_script", {}, Variant(static_cast<const Object *>(nullptr)), make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "is_same_typed", { Dictionary() }, true, make({ { "a", 1 } }) },
		{ make({ { "a", 1 } }), "is_read_only", {}, false, make({ { "a", 1 } }) },
		// Arguments of other types are converted: a non-dictionary is empty.
		{ make({ { "a", 1 } }), "merge", { 5 }, Variant(), make({ { "a", 1 } }) },
	};
	for (const auto &c : cases) {
		Variant base = c.base.duplicate();
		const Outcome outcome = call(base, c.method, c.args);
		SCOPED_TRACE(utf8_text(Variant(c.base).stringify()) + "." + c.method);
		EXPECT_EQ(outcome.error.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(outcome.ret.get_type(), c.expected.get_type()) << utf8_text(outcome.ret.stringify());
		EXPECT_EQ(outcome.ret, c.expected) << utf8_text(outcome.ret.stringify());
		EXPECT_EQ(base, Variant(c.after)) << utf8_text(base.stringify());
		EXPECT_EQ(utf8_text(base.stringify()), utf8_text(Variant(c.after).stringify())); // Order too.
	}
	EXPECT_EQ(take_err(), "");

	// Too few arguments are refused before anything runs.
	Variant base = make({ { "a", 1 } });
	const Outcome refused = call(base, "set", { "b" });
	EXPECT_EQ(refused.error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(refused.error.expected, 2);
	EXPECT_EQ(refused.ret, Variant("untouched"));
	EXPECT_EQ(int(call(base, "size").ret), 1);
}

TEST_F(BuiltinMethodsDictionaryTest, HashAndKeysFromTheDictionary) {
	Variant a = Dictionary();
	Variant b = Dictionary();
	EXPECT_EQ(call(a, "hash").ret, call(b, "hash").ret);
	Variant full = make({ { "a", 1 }, { 2, Array({ 3 }) } });
	const Variant hash = call(full, "hash").ret;
	EXPECT_GE(int64_t(hash), 0);
	EXPECT_EQ(int64_t(hash), int64_t(Dictionary(full).hash()));
	// Erasing a key read back from keys() removes it.
	const Array keys = call(full, "keys").ret;
	EXPECT_EQ(call(full, "erase", { keys[1] }).ret, Variant(true));
	EXPECT_EQ(int(call(full, "size").ret), 1);
	// The pointer and validated entries read the payload directly.
	const Dictionary raw = make({ { "a", 1 }, { "b", 2 } });
	int64_t size = -1;
	record(Variant::DICTIONARY, "size").ptrcall((void *)&raw, nullptr, &size, 0);
	EXPECT_EQ(size, 2);
	const Variant key = "b";
	const Variant fallback = 0;
	const void *args[2] = { &key, &fallback };
	Variant got;
	record(Variant::DICTIONARY, "get").ptrcall((void *)&raw, args, &got, 2);
	EXPECT_EQ(got, Variant(2));
	Variant base = raw;
	EXPECT_EQ(call_validated(base, Variant::DICTIONARY, "has", { "a" }, false), Variant(true));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodsDictionaryTest, DuplicatesShareOrCopyNestedContainers) {
	const Array nested = Array({ 1 });
	Variant base = make({ { "n", nested } });
	const struct {
		const char *method;
		std::vector<Variant> args;
		bool shares;
	} cases[] = {
		{ "duplicate", {}, true },
		{ "duplicate", { false }, true },
		{ "duplicate", { true }, false },
		{ "duplicate_deep", {}, false },
		{ "duplicate_deep", { 0 }, false },
		{ "duplicate_deep", { 2 }, false },
	};
	for (const auto &c : cases) {
		const Dictionary copy = call(base, c.method, c.args).ret;
		EXPECT_FALSE(copy.is_same_instance(Dictionary(base))) << c.method;
		EXPECT_EQ(Array(copy["n"]).is_same_instance(nested), c.shares) << c.method << " " << c.args.size();
		EXPECT_EQ(Variant(copy), base);
	}
}

TEST_F(BuiltinMethodsDictionaryTest, ReadOnly) {
	Dictionary locked = make({ { "a", 1 } });
	Variant base = locked;
	EXPECT_EQ(call(base, "make_read_only").ret, Variant());
	EXPECT_EQ(call(base, "is_read_only").ret, Variant(true));
	call(base, "make_read_only"); // A second time changes nothing.
	EXPECT_EQ(take_err(), "");
	const struct {
		const char *method;
		std::vector<Variant> args;
		Variant expected;
	} refused[] = {
		{ "set", { "b", 2 }, false },
		{ "erase", { "a" }, false },
		{ "clear", {}, Variant() },
		{ "sort", {}, Variant() },
		{ "merge", { make({ { "b", 2 } }) }, Variant() },
	};
	for (const auto &r : refused) {
		EXPECT_EQ(call(base, r.method, r.args).ret, r.expected) << r.method;
		EXPECT_EQ(messages(take_err()), "ERROR: Dictionary is in read-only state.\n") << r.method;
	}
	EXPECT_EQ(utf8_text(base.stringify()), "{ \"a\": 1 }");
	// Copies are new, writable data.
	Variant copies[] = { call(base, "duplicate").ret, call(base, "duplicate_deep").ret, call(base, "merged", { make({ { "b", 2 } }) }).ret };
	for (Variant &copy : copies) {
		EXPECT_EQ(call(copy, "is_read_only").ret, Variant(false));
		EXPECT_EQ(call(copy, "set", { "c", 3 }).ret, Variant(true));
	}
	EXPECT_EQ(copies[2], Variant(make({ { "a", 1 }, { "b", 2 }, { "c", 3 } })));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodsDictionaryTest, Typing) {
	Dictionary typed;
	typed.set_typed(Variant::INT, StringName(), Variant(), Variant::NIL, StringName(), Variant());
	typed[1] = "one";
	Variant base = typed;
	const struct {
		const char *method;
		std::vector<Variant> args;
		Variant expected;
	} cases[] = {
		{ "is_typed", {}, true },
		{ "is_typed_key", {}, true },
		{ "is_typed_value", {}, false },
		{ "get_typed_key_builtin", {}, 2 },
		{ "get_typed_value_builtin", {}, 0 },
		{ "get_typed_key_class_name", {}, StringName() },
		{ "get_typed_key_script", {}, Variant(static_cast<const Object *>(nullptr)) },
		{ "is_same_typed", { Dictionary() }, false },
		{ "is_same_typed_key", { Dictionary() }, false },
		{ "is_same_typed_value", { Dictionary() }, true },
		{ "is_same_typed", { typed.duplicate() }, true },
		// A float key converts to the int key type.
		{ "has", { 1.0 }, true },
	};
	for (const auto &c : cases) {
		const Variant ret = call(base, c.method, c.args).ret;
		EXPECT_EQ(ret.get_type(), c.expected.get_type()) << c.method;
		EXPECT_EQ(ret, c.expected) << c.method;
	}
	const Array keys = call(base, "keys").ret;
	EXPECT_EQ(keys.get_typed_builtin(), uint32_t(Variant::INT));
	EXPECT_EQ(take_err(), "");

	// Keys that cannot become an int are refused with the typing's message.
	const std::string refused_key = "Attempted to %s a variable of type 'String' into a TypedDictionary.Key of incompatible type 'int'.";
	const struct {
		const char *method;
		std::vector<Variant> args;
		Variant expected;
		const char *operation;
		bool null_report;
	} refused[] = {
		{ "has", { "x" }, false, "use 'has'", true },
		{ "set", { "x", 1 }, false, "set", true },
		{ "erase", { "x" }, false, "erase", true },
		{ "get", { "x", 7 }, 7, "get", false },
		{ "get_or_add", { "x", 7 }, 7, "get_or_add", false },
	};
	for (const auto &r : refused) {
		EXPECT_EQ(call(base, r.method, r.args).ret, r.expected) << r.method;
		std::string expected = "ERROR: " + refused_key;
		expected.replace(expected.find("%s"), 2, r.operation);
		expected += "\n";
		if (r.null_report) {
			expected += "ERROR: Parameter \"key\" is null.\n";
		}
		EXPECT_EQ(messages(take_err()), expected) << r.method;
	}
	EXPECT_EQ(int(call(base, "size").ret), 1);
}

TEST_F(BuiltinMethodsDictionaryTest, RecursionLimitOfEquality) {
	Variant base = make({ { "a", 1 } });
	EXPECT_EQ(call(base, "recursive_equal", { base, 0 }).ret, Variant(true));
	EXPECT_EQ(call(base, "recursive_equal", { make({ { "b", 2 } }), 101 }).ret, Variant(true));
	EXPECT_EQ(messages(take_err()), "ERROR: Max recursion reached\n");
	// Different sizes are told apart before the depth is checked.
	EXPECT_EQ(call(base, "recursive_equal", { Dictionary(), 101 }).ret, Variant(false));
	EXPECT_EQ(take_err(), "");
}

// A callable made from a dictionary value acts on the shared dictionary.
TEST_F(BuiltinMethodsDictionaryTest, BoundClearActsOnTheSharedDictionary) {
	const Dictionary shared = make({ { "a", 1 } });
	const Callable clear = Callable::create(shared, StringName("clear"));
	Variant ret = 5;
	Callable::CallError error;
	clear.callp(nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ret, Variant());
	EXPECT_TRUE(shared.is_empty());
}

} // namespace builtin_methods_dictionary_test

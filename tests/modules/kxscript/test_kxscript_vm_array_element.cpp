// Array element reads handed to a variable ("var v = a[i]"): the variable
// gets the element whatever both held before (plain values, objects, a mix),
// references are neither lost nor leaked, a read out of range still reports
// the fault, and a variable that is the array itself still works. Reads into
// a reused temporary give what the general read gives.

#include "kxscript_script_fixture.h"

#include "modules/kxscript/kxscript_opcodes.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using KXScriptArrayElementTest = KXScriptScriptTest;

Variant call_on_array(const Ref<KXScript> &p_script, const char *p_function, const Variant &p_first, const Variant &p_second = Variant()) {
	const Variant *args[2] = { &p_first, &p_second };
	Callable::CallError error;
	return p_script->call_method(p_function, args, p_second.get_type() == Variant::NIL ? 1 : 2, error);
}

const char *const SOURCE =
		"static func walk(a: Array) -> Array:\n"
		"\tvar out := []\n"
		"\tfor i in range(a.size()):\n"
		"\t\tvar v = a[i]\n"
		"\t\tout.append(v)\n"
		"\treturn out\n"
		"static func pick(a: Array, i: int):\n"
		"\tvar v = a[i]\n"
		"\treturn v\n"
		"static func unwrap(a: Array):\n"
		"\ta = a[0]\n"
		"\treturn a\n";

TEST_F(KXScriptArrayElementTest, ReadsHandedToAVariable) {
	Error error = FAILED;
	Ref<KXScript> script = compile(SOURCE, &error);
	ASSERT_EQ(error, OK) << take_err();
	const std::vector<int32_t> code = code_of(function(script, "walk"));
	ASSERT_NE(std::find(code.begin(), code.end(), int32_t(OPC_GET_INDEXED_VALIDATED)), code.end());

	Ref<RefCounted> first;
	first.instantiate();
	Ref<RefCounted> second;
	second.instantiate();
	Array nested;
	nested.push_back(5);
	// Every change of kind between neighbours: object to object, object to
	// int, int to string, string to object, object to array.
	Array items;
	items.push_back(first);
	items.push_back(second);
	items.push_back(2);
	items.push_back("x");
	items.push_back(first);
	items.push_back(nested);
	const int first_count = first->get_reference_count();
	const int second_count = second->get_reference_count();
	// Twice: the second run goes through the handlers kept for the positions.
	for (int run = 0; run < 2; run++) {
		const Variant walked = call_on_array(script, "walk", items);
		ASSERT_EQ(walked.get_type(), Variant::ARRAY);
		EXPECT_EQ(Array(walked), items);
		EXPECT_EQ(first->get_reference_count(), first_count + 2);
		EXPECT_EQ(second->get_reference_count(), second_count + 1);
	}
	EXPECT_EQ(first->get_reference_count(), first_count);
	EXPECT_EQ(second->get_reference_count(), second_count);

	const struct Case {
		int64_t index;
		Variant expected;
	} cases[] = {
		{ 2, 2 },
		{ -3, "x" },
		{ 5, nested },
		{ 0, first },
	};
	// The table itself holds one reference to the first object.
	const int count_with_table = first->get_reference_count();
	for (const Case &test : cases) {
		EXPECT_EQ(call_on_array(script, "pick", items, test.index), test.expected) << test.index;
	}
	EXPECT_EQ(first->get_reference_count(), count_with_table);
	EXPECT_EQ(take_err(), "");

	Array wrapped;
	wrapped.push_back(nested);
	EXPECT_EQ(call_on_array(script, "unwrap", wrapped), Variant(nested));
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(call_on_array(script, "pick", items, 6), Variant());
	EXPECT_EQ(report_heads(take_err()), std::vector<std::string>{ "SCRIPT ERROR: Index 6 is out of bounds of the Array being read." });
}

// Element reads at constant positions into a temporary that each read
// reuses, whatever it held before (an Array over an Array, over a plain
// value, over a string or an object, and the reverse), give what the
// general read of an untyped base gives, sharing the very Arrays.
TEST_F(KXScriptArrayElementTest, ReadsIntoReusedTemporaries) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"static func id(v):\n"
			"\treturn v\n"
			"static func typed_reads(a: Array) -> Array:\n"
			"\tvar r := []\n"
			"\tr.append(id(a[0]))\n"
			"\tr.append(id(a[1]))\n"
			"\tr.append(id(a[0]))\n"
			"\treturn r\n"
			"static func general_reads(a) -> Array:\n"
			"\tvar r := []\n"
			"\tr.append(id(a[0]))\n"
			"\tr.append(id(a[1]))\n"
			"\tr.append(id(a[0]))\n"
			"\treturn r\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();

	Ref<RefCounted> object;
	object.instantiate();
	const Variant held(object);
	// Held by the first Array only: free again once every handle on that
	// Array is gone, none lost or left behind by the reads.
	Ref<RefCounted> inside;
	inside.instantiate();
	{
		const Array first({ 1, inside });
		const Array second({ first });
		const std::vector<std::pair<Variant, Variant>> cases = {
			{ first, second },
			{ first, first },
			{ first, "s" },
			{ "s", first },
			{ held, first },
			{ first, held },
			{ Variant(), first },
			{ first, Variant() },
			{ 7, first },
		};
		const int references = object->get_reference_count();
		// Twice: the second run goes through the handlers kept for the positions.
		for (int run = 0; run < 2; run++) {
			for (const std::pair<Variant, Variant> &test : cases) {
				const Array items({ test.first, test.second });
				const Array typed = call_on_array(script, "typed_reads", items);
				EXPECT_EQ(typed, Array({ test.first, test.second, test.first }));
				EXPECT_EQ(typed, Array(call_on_array(script, "general_reads", items)));
				for (int i = 0; i < typed.size(); i++) {
					if (typed[i].get_type() == Variant::ARRAY) {
						EXPECT_TRUE(Array(typed[i]).is_same_instance(items[i == 1 ? 1 : 0]));
					}
				}
			}
			EXPECT_EQ(object->get_reference_count(), references);
		}
	}
	EXPECT_EQ(inside->get_reference_count(), 1);
	EXPECT_EQ(take_err(), "");
}

// The reads of one expression ("count(t[0]) + count(t[1])") reuse one
// temporary, each read going over the Array the one before left there:
// every handle taken is dropped again, whether the Arrays read are untyped,
// typed or read-only.
TEST_F(KXScriptArrayElementTest, ReadsOverAnArrayLeftInTheTemporary) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"static func count(t: Array) -> int:\n"
			"\tif t.size() < 2:\n"
			"\t\treturn 1\n"
			"\treturn 1 + count(t[0]) + count(t[1])\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();

	struct Case {
		bool typed;
		bool read_only;
	};
	const Case cases[] = { { false, false }, { true, false }, { false, true }, { true, true } };
	Ref<RefCounted> probe;
	probe.instantiate();
	// Twice: the second run goes through the handlers kept for the positions.
	for (int run = 0; run < 2; run++) {
		for (const Case &c : cases) {
			SCOPED_TRACE(testing::Message() << "typed " << c.typed << ", read-only " << c.read_only);
			{
				auto node = [&c](const Array &p_left, const Array &p_right) {
					Array pair;
					if (c.typed) {
						pair.set_typed(Variant::ARRAY, StringName(), Variant());
					}
					pair.push_back(p_left);
					pair.push_back(p_right);
					if (c.read_only) {
						pair.make_read_only();
					}
					return pair;
				};
				const Array leaf({ probe });
				// Nine nodes: [[leaf, leaf], [leaf, [leaf, leaf]]].
				const Array tree = node(node(leaf, leaf), node(leaf, node(leaf, leaf)));
				EXPECT_EQ(call_on_array(script, "count", tree), Variant(9));
			}
			EXPECT_EQ(probe->get_reference_count(), 1);
		}
	}
	EXPECT_EQ(take_err(), "");
}

} // namespace

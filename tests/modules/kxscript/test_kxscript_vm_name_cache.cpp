// The interpreter's side caches of calls and member accesses by name: what
// an instruction resolved on a script stays right after that script is
// reloaded (new function bodies, moved member indices) or fails to reload.

#include "kxscript_script_fixture.h"

#include <thread>
#include <vector>

namespace {

using KXScriptNameCacheTest = KXScriptScriptTest;

Variant call_with(const Ref<KXScript> &p_script, const char *p_function, const Variant &p_argument, Callable::CallError &r_error) {
	const Variant *args[1] = { &p_argument };
	return p_script->call_method(p_function, args, 1, r_error);
}

Variant instance_of(const Ref<KXScript> &p_script) {
	Callable::CallError error;
	return p_script->_new(nullptr, 0, error);
}

TEST_F(KXScriptNameCacheTest, StaticCallsFollowTheReloadedFunction) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"static func value():\n"
			"\treturn 1\n"
			"static func run():\n"
			"\treturn value() + value()\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	EXPECT_EQ(call(script, "run"), Variant(2));
	EXPECT_EQ(call(script, "run"), Variant(2));

	script->set_source_code(
			"static func value():\n"
			"\treturn 20\n"
			"static func run():\n"
			"\treturn value() + value()\n");
	ASSERT_EQ(script->reload(true), OK) << take_err();
	EXPECT_EQ(call(script, "run"), Variant(40));
	EXPECT_EQ(take_err(), "");
}

// A caller keeps its cache entries while another script it reaches through
// an instance is reloaded: the method it calls gets a new body, the member
// it reads and writes moves to another index, then a failed reload leaves
// the class without functions.
TEST_F(KXScriptNameCacheTest, AccessesToAnotherScriptsInstanceFollowItsReloads) {
	Error error = FAILED;
	Ref<KXScript> target = compile(
			"var x = 7\n"
			"func value():\n"
			"\treturn 1\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	Ref<KXScript> caller = compile(
			"static func call_value(o):\n"
			"\treturn o.value()\n"
			"static func read_x(o):\n"
			"\treturn o.x\n"
			"static func write_x(o):\n"
			"\to.x = 9\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	const Variant object = instance_of(target);
	ASSERT_EQ(object.get_type(), Variant::OBJECT);

	Callable::CallError call_error;
	EXPECT_EQ(call_with(caller, "call_value", object, call_error), Variant(1));
	EXPECT_EQ(call_with(caller, "read_x", object, call_error), Variant(7));

	target->set_source_code(
			"var w = -1\n"
			"var x = 7\n"
			"func value():\n"
			"\treturn 2\n");
	ASSERT_EQ(target->reload(true), OK) << take_err();
	EXPECT_EQ(call_with(caller, "call_value", object, call_error), Variant(2));
	// An instance made after the reload has x at its new index.
	const Variant reloaded = instance_of(target);
	Object *owner = reloaded;
	ASSERT_NE(owner, nullptr);
	EXPECT_EQ(call_with(caller, "read_x", reloaded, call_error), Variant(7));
	call_with(caller, "write_x", reloaded, call_error);
	EXPECT_EQ(owner->get("x"), Variant(9));
	EXPECT_EQ(owner->get("w"), Variant(-1));
	EXPECT_EQ(take_err(), "");

	target->set_source_code("func value(:\n");
	EXPECT_NE(target->reload(true), OK);
	take_err();
	EXPECT_EQ(call_with(caller, "call_value", object, call_error), Variant());
	EXPECT_EQ(report_heads(take_err()), std::vector<std::string>{ "SCRIPT ERROR: Invalid call on a value of type 'RefCounted': 'RefCounted::value': Method not found." });
}

// One instruction sequence reads and writes the same member name: the read
// and the write keep entries of their own, and both follow the member to
// its new index after a reload.
TEST_F(KXScriptNameCacheTest, ReadsAndWritesOfOneNameFollowTheMemberTogether) {
	Error error = FAILED;
	Ref<KXScript> target = compile("var x = 7\n", &error);
	ASSERT_EQ(error, OK) << take_err();
	Ref<KXScript> caller = compile(
			"static func bump(o):\n"
			"\to.x += 1\n"
			"\to.x += 1\n"
			"\treturn o.x\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	Callable::CallError call_error;
	const Variant object = instance_of(target);
	EXPECT_EQ(call_with(caller, "bump", object, call_error), Variant(9));
	EXPECT_EQ(call_with(caller, "bump", object, call_error), Variant(11));

	target->set_source_code(
			"var w = -1\n"
			"var x = 7\n");
	ASSERT_EQ(target->reload(true), OK) << take_err();
	const Variant reloaded = instance_of(target);
	Object *owner = reloaded;
	ASSERT_NE(owner, nullptr);
	EXPECT_EQ(call_with(caller, "bump", reloaded, call_error), Variant(9));
	EXPECT_EQ(owner->get("x"), Variant(9));
	EXPECT_EQ(owner->get("w"), Variant(-1));
	EXPECT_EQ(take_err(), "");
}

// Threads that run a function for the first time together each resolve its
// calls of the script's other static functions, and every one of them gets
// the same results (the resolution kept beside a call is seen whole).
TEST_F(KXScriptNameCacheTest, ThreadsRunningACallFirstTogetherAgree) {
	for (int round = 0; round < 8; round++) {
		Error error = FAILED;
		Ref<KXScript> script = compile(
				"static func twice(x: int) -> int:\n"
				"\treturn x * 2\n"
				"static func add(a: int, b: int, c: int) -> int:\n"
				"\treturn a + b + c\n"
				"static func run() -> int:\n"
				"\tvar s := 0\n"
				"\tfor i in range(2000):\n"
				"\t\ts += twice(i) + add(i, 1, 2)\n"
				"\treturn s\n",
				&error);
		ASSERT_EQ(error, OK) << take_err();
		std::vector<Variant> results(4);
		std::vector<std::thread> threads;
		for (size_t t = 0; t < results.size(); t++) {
			threads.emplace_back([&script, &results, t]() { results[t] = call(script, "run"); });
		}
		for (std::thread &thread : threads) {
			thread.join();
		}
		for (const Variant &result : results) {
			EXPECT_EQ(result, Variant(int64_t(3 * 1999 * 2000 / 2 + 3 * 2000)));
		}
	}
	EXPECT_EQ(take_err(), "");
}

} // namespace

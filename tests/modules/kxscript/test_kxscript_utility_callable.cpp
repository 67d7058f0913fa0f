// Built-in and engine utility functions used as values.

#include "kxscript_vm_test_util.h"

#include "modules/kxscript/kxscript_utility_callable.h"

using namespace kxvm_test;

class KXScriptUtilityCallableTest : public kxvm_test::VMTest {};

TEST_F(KXScriptUtilityCallableTest, ScopesTextsAndArgumentCounts) {
	struct Case {
		const char *name;
		KXScriptUtilityCallable::Scope scope;
		const char *text;
		int argument_count;
	};
	const Case cases[] = {
		{ "len", KXScriptUtilityCallable::SCOPE_KXSCRIPT, "@KXScript::len", 1 },
		{ "Color8", KXScriptUtilityCallable::SCOPE_KXSCRIPT, "@KXScript::Color8", 4 },
		{ "range", KXScriptUtilityCallable::SCOPE_KXSCRIPT, "@KXScript::range", 0 },
		{ "print_debug", KXScriptUtilityCallable::SCOPE_KXSCRIPT, "@KXScript::print_debug", 0 },
		{ "absf", KXScriptUtilityCallable::SCOPE_GLOBAL, "@GlobalScope::absf", 1 },
	};
	for (const Case &c : cases) {
		KXScriptUtilityCallable *custom = memnew(KXScriptUtilityCallable(c.name));
		Callable callable(custom);
		EXPECT_EQ(custom->get_scope(), c.scope) << c.name;
		EXPECT_EQ(text(Variant(callable).stringify()), c.text);
		EXPECT_EQ(callable.get_argument_count(), c.argument_count) << c.name;
		EXPECT_EQ(callable.get_method(), StringName(c.name));
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXScriptUtilityCallableTest, UnknownNameGivesAnInvalidCallable) {
	KXScriptUtilityCallable *custom = memnew(KXScriptUtilityCallable("no_such_function"));
	Callable callable(custom);
	EXPECT_EQ(single_report(take_err(), "KXScriptUtilityCallable", "modules/kxscript/kxscript_utility_callable.cpp"), "ERROR: Unknown utility function \"no_such_function\".");
	EXPECT_FALSE(callable.is_valid());
	EXPECT_EQ(text(Variant(callable).stringify()), "<invalid scope>::no_such_function");
	Variant result;
	Callable::CallError error;
	custom->call(nullptr, 0, result, error);
	EXPECT_EQ(result, Variant("Trying to call invalid utility function \"no_such_function\"."));
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
}

TEST_F(KXScriptUtilityCallableTest, CallsAndEquality) {
	Callable len(memnew(KXScriptUtilityCallable("len")));
	EXPECT_EQ(len.call("abc", 7), Variant(3));
	Variant result;
	Callable::CallError error;
	len.callp(nullptr, 0, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(error.expected, 1);
	Callable absf(memnew(KXScriptUtilityCallable("absf")));
	EXPECT_EQ(absf.call(-2.0), Variant(2.0));
	Callable first(memnew(KXScriptUtilityCallable("ord")));
	Callable second(memnew(KXScriptUtilityCallable("ord")));
	EXPECT_TRUE(first == second);
	EXPECT_EQ(first.hash(), second.hash());
	EXPECT_FALSE(first == len);
}

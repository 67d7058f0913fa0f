#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/string/regex.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <string>

class RegExTest : public CaptureTest {
protected:
	void SetUp() override {
		CaptureTest::SetUp();
		static bool registered = false;
		if (!registered) {
			registered = true;
			ClassDB::register_class<Object>();
			ClassDB::register_class<RefCounted>();
			ClassDB::register_class<RegEx>();
			ClassDB::register_class<RegExMatch>();
		}
	}

	static Ref<RegEx> make(const char *p_pattern) {
		Ref<RegEx> regex = RegEx::create_from_string(String(p_pattern));
		EXPECT_TRUE(regex->is_valid()) << p_pattern;
		return regex;
	}

	// The first line of the single report raised by p_function in regex.cpp.
	std::string report_of(const char *p_function) {
		return single_report(take_err(), p_function, "core/string/regex.cpp");
	}
};

TEST_F(RegExTest, CompileFailureKeepsThePatternAndReportsWhere) {
	Ref<RegEx> regex;
	regex.instantiate();
	EXPECT_EQ(regex->compile("(a"), FAILED);
	EXPECT_EQ(report_of("compile"), "ERROR: 2: missing closing parenthesis");
	EXPECT_FALSE(regex->is_valid());
	EXPECT_EQ(regex->get_pattern(), "(a");

	// Quiet form: same result, nothing printed.
	EXPECT_EQ(regex->compile("a)", false), FAILED);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(regex->get_pattern(), "a)");

	// A later good pattern replaces the state; clear keeps the pattern.
	EXPECT_EQ(regex->compile("a+"), OK);
	EXPECT_TRUE(regex->is_valid());
	regex->clear();
	EXPECT_FALSE(regex->is_valid());
	EXPECT_EQ(regex->get_pattern(), "a+");

	// create_from_string hands the object back even when compiling failed.
	Ref<RegEx> bad = RegEx::create_from_string("[", false);
	ASSERT_TRUE(bad.is_valid());
	EXPECT_FALSE(bad->is_valid());
	EXPECT_EQ(bad->get_pattern(), "[");
	EXPECT_EQ(take_err(), "");
}

TEST_F(RegExTest, SearchHonoursOffsetAndEnd) {
	Ref<RegEx> regex = make("c");
	struct Case {
		int offset;
		int end;
		int start; // -1: no match.
	};
	const Case cases[] = {
		{ 0, -1, 2 },
		{ 0, 100, 2 }, // Beyond the subject: the whole subject.
		{ 0, 4, 2 },
		{ 0, 3, 2 },
		{ 0, 2, -1 }, // "ab" only.
		{ 2, -1, 2 },
		{ 3, -1, -1 },
		{ 4, -1, -1 }, // At the end: nothing left, no error.
	};
	for (const Case &c : cases) {
		Ref<RegExMatch> match = regex->search("abcd", c.offset, c.end);
		if (c.start < 0) {
			EXPECT_TRUE(match.is_null()) << c.offset << " " << c.end;
		} else {
			ASSERT_TRUE(match.is_valid()) << c.offset << " " << c.end;
			EXPECT_EQ(match->get_start(), c.start);
			EXPECT_EQ(match->get_end(), c.start + 1);
			EXPECT_EQ(match->get_subject(), "abcd");
		}
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(RegExTest, GroupsThatDidNotTakePart) {
	Ref<RegExMatch> match = make("(a)|(b)")->search("b");
	ASSERT_TRUE(match.is_valid());
	EXPECT_EQ(match->get_group_count(), 2);
	EXPECT_EQ(match->get_start(1), -1);
	EXPECT_EQ(match->get_end(1), -1);
	EXPECT_EQ(match->get_string(1), "");
	EXPECT_EQ(match->get_start(2), 0);
	EXPECT_EQ(match->get_string(2), "b");
	EXPECT_EQ(match->get_strings(), PackedStringArray({ "b", "", "b" }));

	// Out of range, negative, unknown names and other types select no group.
	const Variant none[] = { Variant(5), Variant(3), Variant(-1), Variant("nope"), Variant(StringName("nope")), Variant(true), Variant() };
	for (const Variant &name : none) {
		EXPECT_EQ(match->get_string(name), "") << utf8_text(name.stringify(0));
		EXPECT_EQ(match->get_start(name), -1);
		EXPECT_EQ(match->get_end(name), -1);
	}
	// A float picks a group by its integer part.
	EXPECT_EQ(match->get_string(2.7), "b");
	EXPECT_EQ(take_err(), "");
}

TEST_F(RegExTest, NamedGroups) {
	Ref<RegEx> regex = make("(?<year>\\d+)-(?<month>\\d+)(?:-(?<day>\\d+))?");
	EXPECT_EQ(regex->get_group_count(), 3);
	EXPECT_EQ(regex->get_names(), PackedStringArray({ "day", "month", "year" })); // Table order: sorted.

	Ref<RegExMatch> match = regex->search("on 2024-07 only", 0);
	ASSERT_TRUE(match.is_valid());
	EXPECT_EQ(match->get_string("year"), "2024");
	EXPECT_EQ(match->get_string(StringName("month")), "07");
	EXPECT_EQ(match->get_start("month"), 8);
	EXPECT_EQ(match->get_end("month"), 10);
	EXPECT_EQ(match->get_string("day"), ""); // Did not take part: not among the names.
	const Dictionary names = match->get_names();
	EXPECT_EQ(names.size(), 2);
	EXPECT_EQ(int(names["year"]), 1);
	EXPECT_EQ(int(names["month"]), 2);
	EXPECT_FALSE(names.has("day"));
}

TEST_F(RegExTest, DuplicateNamesTakeTheGroupThatMatched) {
	Ref<RegEx> regex = make("(?<x>a)|(?<x>b)");
	EXPECT_EQ(regex->get_names(), PackedStringArray({ "x" }));
	Ref<RegExMatch> match = regex->search("b");
	ASSERT_TRUE(match.is_valid());
	EXPECT_EQ(int(match->get_names()["x"]), 2);
	EXPECT_EQ(match->get_string("x"), "b");
	match = regex->search("a");
	EXPECT_EQ(int(match->get_names()["x"]), 1);
}

TEST_F(RegExTest, SearchAllStepsOverEmptyMatches) {
	Array all = make("")->search_all("abc");
	ASSERT_EQ(all.size(), 4);
	for (int i = 0; i < 4; i++) {
		Ref<RegExMatch> match = all[i];
		ASSERT_TRUE(match.is_valid());
		EXPECT_EQ(match->get_start(), i);
		EXPECT_EQ(match->get_end(), i);
	}
	// Finding nothing more past the end is not an error.
	EXPECT_EQ(take_err(), "");

	all = make("\\d+")->search_all("1 22 333 4444", 2, 8);
	ASSERT_EQ(all.size(), 2);
	EXPECT_EQ(Ref<RegExMatch>(all[0])->get_string(), "22");
	EXPECT_EQ(Ref<RegExMatch>(all[1])->get_string(), "333");

	// The result is typed to RegExMatch objects, even when empty.
	Array none = make("z")->search_all("abc");
	EXPECT_EQ(none.size(), 0);
	EXPECT_EQ(none.get_typed_builtin(), uint32_t(Variant::OBJECT));
	EXPECT_EQ(none.get_typed_class_name(), StringName("RegExMatch"));
	EXPECT_EQ(take_err(), "");
}

TEST_F(RegExTest, SubReplacesFirstOrAllWithinTheLimits) {
	Ref<RegEx> regex = make("a");
	struct Case {
		bool all;
		int offset;
		int end;
		const char *expected;
	};
	const Case cases[] = {
		{ false, 0, -1, "baa" },
		{ true, 0, -1, "bbb" },
		{ true, 1, -1, "abb" },
		{ true, 0, 2, "bba" },
		{ false, 1, 2, "aba" },
		{ true, 3, -1, "aaa" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(utf8_text(regex->sub("aaa", "b", c.all, c.offset, c.end)), c.expected) << c.all << " " << c.offset << " " << c.end;
	}
	EXPECT_EQ(make("(\\w+) (\\w+)")->sub("hello world", "$2 ${1}!"), "world hello!");
	EXPECT_EQ(make("(a)|(b)")->sub("b", "[$1]"), "[]"); // Unset group: empty text.
	EXPECT_EQ(make("x")->sub("", "y"), "");
	EXPECT_EQ(make("^")->sub("", "y"), "y");
	EXPECT_EQ(take_err(), "");
}

TEST_F(RegExTest, SubGrowsTheOutputWhenNeeded) {
	const String long_text = "0123456789abcdefghijklmnopqrstuvwxyz";
	EXPECT_EQ(make("b")->sub("abc", long_text), "a" + long_text + "c");
	EXPECT_EQ(make("")->sub("ab", "--", true), "--a--b--");
	// Growing works together with the part beyond the end limit.
	EXPECT_EQ(make("a")->sub("aaaa", long_text, true, 0, 2), long_text + long_text + "aa");
	EXPECT_EQ(take_err(), "");
}

TEST_F(RegExTest, SubWithAnUnknownGroupReportsAndUsesEmptyText) {
	EXPECT_EQ(make("a")->sub("cab", "[$9]"), "c[]b");
	EXPECT_EQ(report_of("sub"), "ERROR: PCRE2 Error: unknown substring");
	EXPECT_EQ(make("a")->sub("aXa", "<${nope}>", true), "<>X<>");
	EXPECT_EQ(report_of("sub"), "ERROR: PCRE2 Error: unknown substring");
}

TEST_F(RegExTest, RefusedCalls) {
	Ref<RegEx> regex;
	regex.instantiate();
	EXPECT_TRUE(regex->search("abc").is_null());
	EXPECT_EQ(report_of("search"), "ERROR: Condition \"!is_valid()\" is true. Returning: nullptr");
	EXPECT_EQ(regex->search_all("abc").size(), 0);
	EXPECT_EQ(report_of("search"), "ERROR: Condition \"!is_valid()\" is true. Returning: nullptr");
	EXPECT_EQ(regex->sub("abc", "x"), "");
	EXPECT_EQ(report_of("sub"), "ERROR: Condition \"!is_valid()\" is true. Returning: String()");
	EXPECT_EQ(regex->get_group_count(), 0);
	EXPECT_EQ(report_of("get_group_count"), "ERROR: Condition \"!is_valid()\" is true. Returning: 0");
	EXPECT_TRUE(regex->get_names().is_empty());
	EXPECT_EQ(report_of("get_names"), "ERROR: Condition \"!is_valid()\" is true. Returning: result");

	regex->compile("a");
	EXPECT_TRUE(regex->search("abc", -1).is_null());
	EXPECT_EQ(report_of("search"), "ERROR: RegEx search offset must be >= 0");
	Array none = regex->search_all("abc", -2);
	EXPECT_EQ(none.size(), 0);
	EXPECT_EQ(none.get_typed_class_name(), StringName("RegExMatch"));
	EXPECT_EQ(report_of("search_all"), "ERROR: RegEx search offset must be >= 0");
	EXPECT_EQ(regex->sub("abc", "x", false, -1), "");
	EXPECT_EQ(report_of("sub"), "ERROR: RegEx sub offset must be >= 0");
	EXPECT_EQ(regex->get_pattern(), "a");
	EXPECT_TRUE(regex->is_valid());
}

TEST_F(RegExTest, MatchingFailuresAreReportedNotTakenForNoMatch) {
	Ref<RegEx> regex = make("a");
	EXPECT_TRUE(regex->search("abc", 4).is_null());
	EXPECT_EQ(report_of("search"), "ERROR: PCRE2 Error: bad offset value");
	EXPECT_EQ(regex->sub("abc", "x", false, 4), "");
	EXPECT_EQ(report_of("sub"), "ERROR: PCRE2 Error: bad offset value");

	// A pattern that lowers its own match limit runs out of it.
	Ref<RegEx> limited = make("(*LIMIT_MATCH=20)(a+)+$");
	const String subject = "aaaaaaaaaaaaaaaaaaab";
	EXPECT_TRUE(limited->search(subject).is_null());
	EXPECT_EQ(report_of("search"), "ERROR: PCRE2 Error: match limit exceeded");
	EXPECT_EQ(limited->search_all(subject).size(), 0);
	EXPECT_EQ(report_of("search"), "ERROR: PCRE2 Error: match limit exceeded");
	EXPECT_EQ(limited->sub(subject, "x"), "");
	EXPECT_EQ(report_of("sub"), "ERROR: PCRE2 Error: match limit exceeded");
}

TEST_F(RegExTest, CodePointsBeyondTheBasicPlane) {
	const String subject = String(U"ä😀b😀");
	Ref<RegExMatch> match = make("b(.)")->search(subject);
	ASSERT_TRUE(match.is_valid());
	EXPECT_EQ(match->get_start(), 2);
	EXPECT_EQ(match->get_end(), 4);
	EXPECT_EQ(match->get_string(1), String(U"😀"));
	EXPECT_EQ(make(".")->sub(subject, "-", true), "----");
}

TEST_F(RegExTest, RegisteredForScripts) {
	Ref<RegEx> regex;
	regex.instantiate();
	EXPECT_EQ(int(regex->call("compile", "(?<w>o+)")), int(OK));
	Variant found = regex->call("search", "foo");
	Ref<RegExMatch> match = found;
	ASSERT_TRUE(match.is_valid());
	EXPECT_EQ(match->get("subject"), Variant("foo"));
	EXPECT_EQ(PackedStringArray(match->get("strings")), PackedStringArray({ "oo", "oo" }));
	EXPECT_EQ(int(Dictionary(match->get("names"))["w"]), 1);
	EXPECT_EQ(String(match->call("get_string")), "oo");
	EXPECT_EQ(String(match->call("get_string", "w")), "oo");
	EXPECT_EQ(int(match->call("get_end")), 3);
	EXPECT_EQ(String(regex->call("sub", "foo foo", "0", true)), "f0 f0");
	EXPECT_EQ(Array(regex->call("search_all", "foo foo")).size(), 2);
	EXPECT_EQ(PackedStringArray(regex->call("get_names")), PackedStringArray({ "w" }));

	MethodBind *create = ClassDB::get_method("RegEx", "create_from_string");
	ASSERT_NE(create, nullptr);
	EXPECT_TRUE(create->is_static());
	EXPECT_EQ(create->get_argument_count(), 2);
	const Variant pattern("x+");
	const Variant *args[] = { &pattern };
	Callable::CallError error;
	Ref<RegEx> made = create->call(nullptr, args, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	ASSERT_TRUE(made.is_valid());
	EXPECT_EQ(made->get_pattern(), "x+");

	List<MethodInfo> methods;
	ClassDB::get_method_list("RegExMatch", &methods, true);
	EXPECT_EQ(methods.size(), 7);
	List<PropertyInfo> properties;
	ClassDB::get_property_list("RegExMatch", &properties, true);
	EXPECT_EQ(properties.size(), 3);
	EXPECT_EQ(take_err(), "");
}

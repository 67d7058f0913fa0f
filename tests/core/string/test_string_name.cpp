#include "core/string/string_name.h"

#include "core/templates/rb_set.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

class StringNameTest : public CaptureTest {};

TEST_F(StringNameTest, EqualTextsShareOneEntry) {
	const StringName from_c("abc");
	const StringName from_string(String("abc"));
	EXPECT_EQ(from_c, from_string);
	EXPECT_EQ(from_c.hash(), 193485963u);
	EXPECT_EQ(from_c.hash() & StringName::STRING_TABLE_MASK, 193485963u & 65535u);
	EXPECT_EQ(utf8_text(from_c), "abc");
	EXPECT_FALSE(from_c.is_empty());
	EXPECT_NE(from_c, StringName("abd"));
	EXPECT_NE(from_c, StringName("ab"));

	// C strings are Latin-1: byte 0xE9 is the code point U+00E9.
	EXPECT_EQ(StringName("caf\xe9"), StringName(String(U"caf\u00e9")));
	EXPECT_EQ(StringName("caf\xe9").hash(), String(U"caf\u00e9").hash());

	// Names whose hashes share a bucket stay apart.
	const StringName names[] = { StringName("key_1"), StringName("key_2"), StringName("key_3") };
	for (int i = 0; i < 3; i++) {
		for (int j = 0; j < 3; j++) {
			EXPECT_EQ(names[i] == names[j], i == j);
		}
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(StringNameTest, EmptyNamesAreNull) {
	const StringName defaulted;
	const StringName from_empty("");
	const StringName from_null((const char *)nullptr);
	const StringName from_empty_string{ String() };
	for (const StringName *name : { &defaulted, &from_empty, &from_null, &from_empty_string }) {
		EXPECT_TRUE(name->is_empty());
		EXPECT_EQ(name->hash(), 5381u);
		EXPECT_EQ(*name, defaulted);
		EXPECT_TRUE(*name == String());
		EXPECT_TRUE(String() == *name);
		EXPECT_TRUE(*name == "");
		EXPECT_FALSE(*name == String("a"));
		EXPECT_TRUE(String(*name).is_empty());
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(StringNameTest, ComparesWithText) {
	const StringName name("node");
	EXPECT_TRUE(name == String("node"));
	EXPECT_TRUE(String("node") == name);
	EXPECT_TRUE(name == "node");
	EXPECT_TRUE("node" == name);
	EXPECT_TRUE(name != String("nod"));
	EXPECT_TRUE(String("nodes") != name);
	EXPECT_TRUE(name != "");
	EXPECT_TRUE(name != (const char *)nullptr);
}

TEST_F(StringNameTest, TheTextSharesTheEntryBuffer) {
	String text("shared_text");
	const StringName name(text);
	EXPECT_EQ(String(name).ptr(), text.ptr());
	EXPECT_EQ(String(StringName("shared_text")).ptr(), text.ptr());
}

TEST_F(StringNameTest, CopiesAssignmentsAndRelease) {
	StringName a("alpha");
	StringName copy(a);
	EXPECT_EQ(copy, a);

	StringName b("beta");
	b = a;
	EXPECT_EQ(b, a);
	b = b;
	EXPECT_EQ(b, a);
	b = StringName();
	EXPECT_TRUE(b.is_empty());

	StringName moved(static_cast<StringName &&>(copy));
	EXPECT_EQ(moved, a);
	EXPECT_TRUE(copy.is_empty());
	b = static_cast<StringName &&>(moved);
	EXPECT_EQ(b, a);
	EXPECT_TRUE(moved.is_empty());

	a.unref();
	EXPECT_TRUE(a.is_empty());
	// The entry lives on in b; interning finds it again.
	EXPECT_EQ(StringName("alpha"), b);
	b.unref();
	a.unref(); // Releasing a null handle does nothing.
	EXPECT_EQ(utf8_text(StringName("alpha")), "alpha");
	EXPECT_EQ(take_err(), "");
}

TEST_F(StringNameTest, StaticNamesAreSharedWithOrdinaryOnes) {
	const StringName ordinary("static_shared");
	const StringName first("static_shared", true);
	const StringName second(String("static_shared"), true);
	EXPECT_EQ(first, ordinary);
	EXPECT_EQ(second, ordinary);
	EXPECT_EQ(take_err(), "");
}

// Releasing the last counted reference of an entry that static names took is a
// bug in the caller; it is reported, and the entry is kept for the static
// handles that may still point at it.
TEST_F(StringNameTest, LastReleaseOfAStaticEntryKeepsIt) {
	StringName name("static_released", true);
	alignas(StringName) unsigned char alias_bytes[sizeof(StringName)];
	// A second view of the static handle that no release path knows about, as
	// a function-local static that outlives an unbalanced release would be.
	std::memcpy((void *)alias_bytes, (const void *)&name, sizeof(StringName));
	const StringName &alias = *reinterpret_cast<const StringName *>(alias_bytes);

	name.unref();
	EXPECT_EQ(single_report(take_err(), "unref", "core/string/string_name.cpp"), "ERROR: BUG: Unreferenced static string to 0: static_released");
	EXPECT_TRUE(name.is_empty());

	// Still alive, still the entry of its text, and copies of it work.
	EXPECT_EQ(utf8_text(alias), "static_released");
	EXPECT_EQ(StringName("static_released"), alias);
	const StringName copy(alias);
	EXPECT_EQ(copy, alias);
	EXPECT_EQ(take_err(), "");
}

TEST_F(StringNameTest, ArraysSortByTextAndOrderedSetsByEntry) {
	const StringName b("b"), ab("ab"), a("a"), upper("B"), empty;
	Vector<StringName> names;
	for (const StringName &n : { b, ab, empty, a, upper }) {
		names.push_back(n);
	}
	names.sort();
	const StringName expected[] = { empty, upper, a, ab, b };
	ASSERT_EQ(names.size(), 5);
	for (int i = 0; i < 5; i++) {
		EXPECT_EQ(names[i], expected[i]) << i;
	}

	RBSet<StringName> set;
	for (const StringName &n : { b, ab, empty, a, upper }) {
		set.insert(n);
	}
	const StringName *prev = nullptr;
	int count = 0;
	for (RBSet<StringName>::Element *e = set.front(); e; e = e->next()) {
		const StringName &n = e->get();
		if (prev) {
			EXPECT_TRUE(*prev < n);
		} else {
			EXPECT_TRUE(n.is_empty()); // The null name has address 0.
		}
		prev = &n;
		count++;
	}
	EXPECT_EQ(count, 5);
}

// Threads intern, copy and release the same few names at once; every name must
// keep one identity while anything holds it.
TEST(StringNameThreadsTest, ConcurrentInterningAndReleaseKeepOneIdentity) {
	const char *texts[] = { "t_one", "t_two", "t_three", "t_four" };
	const StringName held(texts[0]);
	std::vector<std::thread> threads;
	std::vector<int> mismatches(4, 0);
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&, t]() {
			for (int i = 0; i < 4000; i++) {
				const char *text = texts[(i + t) & 3];
				StringName a(text);
				StringName b = a;
				const StringName c{ String(text) };
				if (a != c || b != a || a != text) {
					mismatches[t]++;
				}
				if (StringName(texts[0]) != held) {
					mismatches[t]++;
				}
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	for (int t = 0; t < 4; t++) {
		EXPECT_EQ(mismatches[t], 0);
	}
}

// The start and end of the table run in a child process, which reports a
// mismatch on its error stream and in its exit code.
class StringNameLifecycleDeathTest : public CaptureTest {
protected:
	static void child_check(bool p_ok, const std::string &p_what, bool &r_all_ok) {
		if (!p_ok) {
			fprintf(stderr, "child check failed: %s\n", p_what.c_str());
			r_all_ok = false;
		}
	}
};

TEST_F(StringNameLifecycleDeathTest, CleanupReportsOrphansOnlyWhenVerbose) {
	auto run = [this](bool p_verbose) {
		bool ok = true;
		// A fresh table, so that only this test's names are in it.
		StringName::cleanup();
		StringName::setup();
		os->set_verbose_stdout(p_verbose);
		StringName *leaked = new StringName("orphan_name");
		StringName *leaked_copy = new StringName(*leaked);
		(void)leaked_copy;
		// Released to 0 and made again: a fresh entry with count 1.
		StringName *recreated = new StringName("recreated_name");
		recreated->unref();
		*recreated = StringName("recreated_name");
		static StringName static_only("static_only_name", true);
		StringName::cleanup();
		const std::string out = take_out();
		if (p_verbose) {
			// Buckets are walked in index order: djb2 low 16 bits decide.
			const bool orphan_first = (String("orphan_name").hash() & 0xFFFF) < (String("recreated_name").hash() & 0xFFFF);
			const std::string orphan = "Orphan StringName: orphan_name (static: 0, total: 2)\n";
			const std::string recreated_line = "Orphan StringName: recreated_name (static: 0, total: 1)\n";
			const std::string expected = (orphan_first ? orphan + recreated_line : recreated_line + orphan) + "StringName: 2 unclaimed string names at exit.\n";
			child_check(out == expected, out, ok);
		} else {
			child_check(out.empty(), out, ok);
		}
		child_check(take_err().empty(), "errors", ok);
		// Handles left over after cleanup are inert.
		delete leaked;
		leaked = nullptr;
		child_check(take_err().empty(), "release after cleanup", ok);
		_exit(ok ? 0 : 1);
	};
	EXPECT_EXIT(run(true), ::testing::ExitedWithCode(0), "");
	EXPECT_EXIT(run(false), ::testing::ExitedWithCode(0), "");
}

TEST_F(StringNameLifecycleDeathTest, OutsideTheTableNamesStayEmpty) {
	auto run = [this]() {
		bool ok = true;
		StringName kept("kept_name");
		StringName::cleanup();

		const StringName from_c("abc");
		child_check(from_c.is_empty(), "C-string name", ok);
		child_check(single_report(take_err(), "StringName", "core/string/string_name.cpp") == "ERROR: Condition \"!configured\" is true.", "C-string report", ok);
		const StringName from_string(String("abc"));
		child_check(from_string.is_empty(), "String name", ok);
		child_check(single_report(take_err(), "StringName", "core/string/string_name.cpp") == "ERROR: Condition \"!configured\" is true.", "String report", ok);
		const StringName copy(kept);
		child_check(copy.is_empty(), "copy", ok);
		child_check(single_report(take_err(), "StringName", "core/string/string_name.cpp") == "ERROR: Condition \"!configured\" is true.", "copy report", ok);
		kept.unref();
		child_check(single_report(take_err(), "unref", "core/string/string_name.cpp") == "ERROR: Condition \"!configured\" is true.", "unref report", ok);

		StringName::setup();
		child_check(take_err().empty(), "setup", ok);
		StringName::setup();
		child_check(single_report(take_err(), "setup", "core/string/string_name.cpp") == "ERROR: Condition \"configured\" is true.", "second setup", ok);
		child_check(StringName("abc") == StringName(String("abc")), "names after setup", ok);
		_exit(ok ? 0 : 1);
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

#include "core/string/fuzzy_search.h"

#include "core/math/vector2i.h"
#include "core/object/class_db.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

class FuzzySearchTest : public CaptureTest {
protected:
	Ref<FuzzySearch> search;

	void SetUp() override {
		CaptureTest::SetUp();
		ClassDB::register_class<Object>();
		ClassDB::register_class<RefCounted>();
		ClassDB::register_class<FuzzySearchMatch>();
		ClassDB::register_class<FuzzySearch>();
		search.instantiate();
	}
	void TearDown() override {
		search.unref();
		CaptureTest::TearDown();
	}
	// "score: (start, length) ..." of one search, or "none".
	std::string describe(const char *p_query, const char *p_target) {
		const Ref<FuzzySearchMatch> match = search->search(p_query, p_target);
		if (match.is_null()) {
			return "none";
		}
		std::string text = std::to_string(match->score) + ":";
		const Array runs = match->get_matched_substrings();
		for (int i = 0; i < runs.size(); i++) {
			const Vector2i run = runs[i];
			text += " (" + std::to_string(run.x) + ", " + std::to_string(run.y) + ")";
		}
		return text;
	}
};

TEST_F(FuzzySearchTest, ScoresOfSingleTargets) {
	struct Case {
		const char *query;
		const char *target;
		bool exact;
		int max_misses;
		const char *expected;
	};
	// Columns: query, target, exact tokens, max misses, "score: runs".
	const Case cases[] = {
		// 4*4, doubled after the last "/", +4 boundary, +4 component start, +100 whole token, +1 in order.
		{ "main", "res://scenes/main.tscn", false, 2, "141: (13, 4)" },
		{ "mn", "main", false, 2, "17: (0, 1) (3, 1)" },
		{ "mn", "main", true, 2, "none" },
		{ "mxn", "main", false, 0, "none" },
		// One miss: -20, and the two runs of one character.
		{ "mxn", "main", false, 1, "-3: (0, 1) (3, 1)" },
		// The capital M differs from its lower case: 140 - 3, +1 in order.
		{ "Main", "Main.txt", false, 2, "138: (0, 4)" },
		{ "ab bc", "abc", true, 2, "none" },
		// ab takes 0-1 (116); bc collides at 1, so it takes only its c with one miss (-14).
		{ "ab bc", "abc", false, 2, "103: (0, 2) (2, 1)" },
		// Both match, but the second query token starts first: no in-order point.
		{ "b a", "a_b", false, 2, "216: (2, 1) (0, 1)" },
		{ "", "main", false, 2, "none" },
		{ "   ", "main", false, 2, "none" },
	};
	for (const Case &c : cases) {
		search->set_use_exact_tokens(c.exact);
		search->set_max_misses(c.max_misses);
		EXPECT_EQ(describe(c.query, c.target), c.expected) << c.query << " / " << c.target;
	}
	// Compared as written, the capital costs nothing.
	search->set_case_sensitive(true);
	EXPECT_EQ(describe("Main", "Main.txt"), "141: (0, 4)");
	EXPECT_EQ(describe("main", "Main.txt"), "3: (1, 3)");
}

TEST_F(FuzzySearchTest, SearchAllOrdersFiltersAndTruncates) {
	Vector<String> targets;
	for (int i = 0; i < 150; i++) {
		targets.push_back(String("dir/main_") + String::num_int64(149 - i));
	}
	Vector<Ref<FuzzySearchMatch>> results = search->search_all("main", targets);
	ASSERT_EQ(results.size(), 100);
	// Equal scores: shorter targets first, then code point order.
	EXPECT_EQ(utf8_text(results[0]->target), "dir/main_0");
	EXPECT_EQ(utf8_text(results[9]->target), "dir/main_9");
	EXPECT_EQ(utf8_text(results[10]->target), "dir/main_10");
	EXPECT_EQ(results[10]->original_index, 139);
	for (int i = 1; i < results.size(); i++) {
		EXPECT_GE(results[i - 1]->score, results[i]->score);
	}

	// Scores 141 and 10: the threshold is min(30, 75.5 + 65.5 * 0.1) = 30.
	Vector<String> pair;
	pair.push_back("mn");
	pair.push_back("res://scenes/main.tscn");
	results = search->search_all("main", pair);
	ASSERT_EQ(results.size(), 1);
	EXPECT_EQ(results[0]->score, 141);
	EXPECT_EQ(results[0]->original_index, 1);
	search->set_filter_low_scores(false);
	// "mn" matches too, with both allowed misses.
	EXPECT_EQ(search->search_all("main", pair).size(), 2);
	EXPECT_TRUE(search->search_all("  ", pair).is_empty());
}

TEST_F(FuzzySearchTest, SettersRefuseBadValues) {
	search->set_filter_factor(1.5f);
	EXPECT_EQ(single_report(take_err(), "set_filter_factor", "core/string/fuzzy_search.cpp"), "ERROR: filter_factor should be in the range [0, 1]");
	EXPECT_EQ(search->get_filter_factor(), 0.1f);
	search->set_start_offset(-1);
	EXPECT_EQ(single_report(take_err(), "set_start_offset", "core/string/fuzzy_search.cpp"), "ERROR: Condition \"p_offset < 0\" is true.");
	search->set_max_results(0);
	EXPECT_EQ(single_report(take_err(), "set_max_results", "core/string/fuzzy_search.cpp"), "ERROR: Condition \"p_max_results <= 0\" is true.");
	search->set_max_misses(-1);
	EXPECT_EQ(single_report(take_err(), "set_max_misses", "core/string/fuzzy_search.cpp"), "ERROR: Condition \"p_max_misses < 0\" is true.");
	EXPECT_EQ(search->get_start_offset(), 0);
	EXPECT_EQ(search->get_max_results(), 100);
	EXPECT_EQ(search->get_max_misses(), 2);
}

TEST_F(FuzzySearchTest, ScriptFacingMethodsAndProperties) {
	PackedStringArray targets;
	targets.push_back("res://scenes/main.tscn");
	const Variant found = search->call("search_all", "main", targets);
	const Array results = found;
	ASSERT_EQ(results.size(), 1);
	EXPECT_EQ(results.get_typed_builtin(), uint32_t(Variant::OBJECT));
	EXPECT_EQ(String(results.get_typed_class_name()), String("FuzzySearchMatch"));
	Object *match = results[0];
	EXPECT_EQ(match->get("score"), Variant(141));
	EXPECT_EQ(match->get("target"), Variant("res://scenes/main.tscn"));
	EXPECT_EQ(match->get("original_index"), Variant(0));

	search->set("max_misses", 0);
	EXPECT_EQ(search->get("max_misses"), Variant(0));
	EXPECT_EQ((Object *)search->call("search", "mxn", "main"), nullptr);
}

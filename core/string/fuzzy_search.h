#pragma once

// Scored fuzzy matching of a query against target strings (file paths, menu
// texts). The query is split into tokens at spaces; each token must occur in a
// target, as a substring (exact mode) or as a subsequence with a bounded
// number of missing characters, and the tokens' matches may not overlap.
// Long runs, runs in the last path component, runs at word boundaries and
// whole-token runs score high; misses and case differences cost.

#include "core/object/ref_counted.h"
#include "core/variant/array.h"

// An inclusive span of code-point indices; (-1, -1) is the empty one.
struct FuzzyInterval {
	int start = -1;
	int end = -1;

	bool is_valid() const { return start >= 0 && end >= start; }
	bool overlaps(const FuzzyInterval &p_other) const { return end >= p_other.start && p_other.end >= start; }
	void extend(const FuzzyInterval &p_other);
};

struct FuzzySearchToken {
	int idx = 0; // Position among the query's tokens.
	String string;
};

// How one token matched one target.
struct FuzzyTokenMatch {
	int matched_length = 0;
	int token_length = 0;
	int token_idx = -1;
	FuzzyInterval interval;
	int score = 0;
	// Runs of consecutive matched characters: (start, length), in target order.
	struct Substring {
		int start = 0;
		int length = 0;
	};
	Vector<Substring> substrings;

	void add_substring(int p_start, int p_length);
	int misses() const { return token_length - matched_length; }
};

class FuzzySearchMatch : public RefCounted {
	KXCLASS(FuzzySearchMatch, RefCounted);

	friend class FuzzySearch;

	int dir_index = -1; // Last "/" in the target.
	int miss_budget = 0;
	FuzzyInterval match_interval;

	// Whether a candidate's span overlaps the tokens matched so far.
	bool _intersects(const FuzzyTokenMatch &p_candidate) const;
	bool _is_word_boundary(int p_index) const;
	void _score_token_match(FuzzyTokenMatch &p_match, bool p_case_insensitive, const String &p_adjusted) const;
	void _maybe_apply_in_order_bonus();

protected:
	static void _bind_methods();

public:
	String target;
	int score = 0;
	int original_index = -1;
	Vector<FuzzyTokenMatch> token_matches;

	void set_target(const String &p_target) { target = p_target; }
	String get_target() const { return target; }
	void set_score(int p_score) { score = p_score; }
	int get_score() const { return score; }
	void set_original_index(int p_index) { original_index = p_index; }
	int get_original_index() const { return original_index; }
	// Every run of every token match, as Vector2i(start, length).
	Array get_matched_substrings() const;
};

class FuzzySearch : public RefCounted {
	KXCLASS(FuzzySearch, RefCounted);

	int start_offset = 0;
	int max_results = 100;
	int max_misses = 2;
	bool use_exact_tokens = false;
	bool case_sensitive = false;
	bool filter_low_scores = true;
	float filter_factor = 0.1f;
	float filter_cutoff = 30.0f;

	Vector<FuzzySearchToken> _tokenize(const String &p_query) const;
	// Fills the match for its target; false when the target does not match.
	bool _match_target(FuzzySearchMatch &r_match, const Vector<FuzzySearchToken> &p_tokens) const;
	bool _build_candidate(const FuzzySearchToken &p_token, const String &p_adjusted, int p_offset, int p_miss_budget, FuzzyTokenMatch &r_candidate) const;
	void _filter_low_scores(Vector<Ref<FuzzySearchMatch>> &r_results) const;
	Array _search_all_bind(const String &p_query, const Vector<String> &p_targets) const;

protected:
	static void _bind_methods();

public:
	void set_start_offset(int p_offset);
	int get_start_offset() const { return start_offset; }
	void set_max_results(int p_max_results);
	int get_max_results() const { return max_results; }
	void set_max_misses(int p_max_misses);
	int get_max_misses() const { return max_misses; }
	void set_use_exact_tokens(bool p_use) { use_exact_tokens = p_use; }
	bool get_use_exact_tokens() const { return use_exact_tokens; }
	void set_case_sensitive(bool p_case_sensitive) { case_sensitive = p_case_sensitive; }
	bool get_case_sensitive() const { return case_sensitive; }
	void set_filter_low_scores(bool p_filter) { filter_low_scores = p_filter; }
	bool get_filter_low_scores() const { return filter_low_scores; }
	void set_filter_factor(float p_filter_factor);
	float get_filter_factor() const { return filter_factor; }
	void set_filter_cutoff(float p_cutoff) { filter_cutoff = p_cutoff; }
	float get_filter_cutoff() const { return filter_cutoff; }

	// The matches in result order (best first), at most max_results.
	Vector<Ref<FuzzySearchMatch>> search_all(const String &p_query, const Vector<String> &p_targets) const;
	// The match of one target, or null; no filtering applies.
	Ref<FuzzySearchMatch> search(const String &p_query, const String &p_target) const;
};

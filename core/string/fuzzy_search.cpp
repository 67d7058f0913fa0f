#include "core/string/fuzzy_search.h"

#include "core/object/method_bind_t.h"
#include "core/templates/sort_array.h"

// The characters that separate words in paths and names.
static const String FUZZY_WORD_BOUNDARIES = U"/\\-_. ";

void FuzzyInterval::extend(const FuzzyInterval &p_other) {
	if (!is_valid()) {
		*this = p_other;
	} else if (p_other.is_valid()) {
		start = start < p_other.start ? start : p_other.start;
		end = end > p_other.end ? end : p_other.end;
	}
}

void FuzzyTokenMatch::add_substring(int p_start, int p_length) {
	substrings.push_back({ p_start, p_length });
	matched_length += p_length;
	interval.extend({ p_start, p_start + p_length - 1 });
}

// FuzzySearchMatch -------------------------------------------------------------

bool FuzzySearchMatch::_intersects(const FuzzyTokenMatch &p_candidate) const {
	if (!p_candidate.interval.is_valid() || !match_interval.is_valid() || !match_interval.overlaps(p_candidate.interval)) {
		return false;
	}
	// With one match so far, the overall span is that match's span.
	if (token_matches.size() == 1) {
		return true;
	}
	for (const FuzzyTokenMatch &match : token_matches) {
		if (match.interval.is_valid() && match.interval.overlaps(p_candidate.interval)) {
			return true;
		}
	}
	return false;
}

bool FuzzySearchMatch::_is_word_boundary(int p_index) const {
	if (p_index == -1 || p_index == target.length()) {
		return true;
	}
	return FUZZY_WORD_BOUNDARIES.find_char(target[p_index]) != -1;
}

void FuzzySearchMatch::_score_token_match(FuzzyTokenMatch &p_match, bool p_case_insensitive, const String &p_adjusted) const {
	int result = -20 * p_match.misses();
	if (p_case_insensitive) {
		bool case_differs = false;
		for (const FuzzyTokenMatch::Substring &run : p_match.substrings) {
			for (int i = run.start; i < run.start + run.length && !case_differs; i++) {
				case_differs = target[i] != p_adjusted[i];
			}
		}
		if (case_differs) {
			result -= 3;
		}
	}
	for (const FuzzyTokenMatch::Substring &run : p_match.substrings) {
		int value = run.length * run.length;
		if (run.start > dir_index) {
			value *= 2; // In the last path component.
		}
		if (_is_word_boundary(run.start - 1) || _is_word_boundary(run.start + run.length)) {
			value += 4;
		}
		if (run.start == dir_index + 1) {
			value += 4; // Starts the last path component.
		}
		if (run.length == p_match.token_length) {
			value += 100; // The whole token in one run.
		}
		result += value;
	}
	p_match.score = result;
}

// One point when the tokens were found in query order. A token without
// characters skips the comparison of itself and the next one.
void FuzzySearchMatch::_maybe_apply_in_order_bonus() {
	const int count = token_matches.size();
	LocalVector<int> starts;
	starts.resize(count);
	for (int i = 0; i < count; i++) {
		starts[i] = -1;
	}
	for (const FuzzyTokenMatch &match : token_matches) {
		if (match.token_idx >= 0 && match.token_idx < count) {
			starts[match.token_idx] = match.substrings.is_empty() ? -1 : match.interval.start;
		}
	}
	int i = 1;
	while (i < count) {
		if (starts[i] == -1) {
			i += 2;
		} else if (starts[i - 1] > starts[i]) {
			return;
		} else {
			i++;
		}
	}
	score += 1;
}

Array FuzzySearchMatch::get_matched_substrings() const {
	Array result;
	result.set_typed(Variant::VECTOR2I, StringName(), Variant());
	for (const FuzzyTokenMatch &match : token_matches) {
		for (const FuzzyTokenMatch::Substring &run : match.substrings) {
			result.push_back(Vector2i(run.start, run.length));
		}
	}
	return result;
}

void FuzzySearchMatch::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_target"), &FuzzySearchMatch::set_target);
	ClassDB::bind_method(D_METHOD("get_target"), &FuzzySearchMatch::get_target);
	ClassDB::bind_method(D_METHOD("set_score"), &FuzzySearchMatch::set_score);
	ClassDB::bind_method(D_METHOD("get_score"), &FuzzySearchMatch::get_score);
	ClassDB::bind_method(D_METHOD("set_original_index"), &FuzzySearchMatch::set_original_index);
	ClassDB::bind_method(D_METHOD("get_original_index"), &FuzzySearchMatch::get_original_index);
	ClassDB::bind_method(D_METHOD("get_matched_substrings"), &FuzzySearchMatch::get_matched_substrings);

	ADD_PROPERTY(PropertyInfo(Variant::STRING, "target"), "set_target", "get_target");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "score"), "set_score", "get_score");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "original_index"), "set_original_index", "get_original_index");
}

// FuzzySearch -----------------------------------------------------------------

// Longer tokens first; equal lengths keep query order.
struct FuzzyTokenOrder {
	bool operator()(const FuzzySearchToken &p_a, const FuzzySearchToken &p_b) const {
		if (p_a.string.length() != p_b.string.length()) {
			return p_a.string.length() > p_b.string.length();
		}
		return p_a.idx < p_b.idx;
	}
};

// Higher score first, then the shorter target, then code point order.
struct FuzzyResultOrder {
	bool operator()(const Ref<FuzzySearchMatch> &p_a, const Ref<FuzzySearchMatch> &p_b) const {
		if (p_a->score != p_b->score) {
			return p_a->score > p_b->score;
		}
		if (p_a->target.length() != p_b->target.length()) {
			return p_a->target.length() < p_b->target.length();
		}
		return p_a->target < p_b->target;
	}
};

Vector<FuzzySearchToken> FuzzySearch::_tokenize(const String &p_query) const {
	const Vector<String> parts = p_query.split(" ", false);
	Vector<FuzzySearchToken> tokens;
	tokens.resize(parts.size());
	for (int i = 0; i < parts.size(); i++) {
		tokens.write[i].idx = i;
		tokens.write[i].string = case_sensitive ? parts[i] : parts[i].to_lower();
	}
	SortArray<FuzzySearchToken, FuzzyTokenOrder> sorter;
	sorter.sort(tokens.ptrw(), tokens.size());
	return tokens;
}

bool FuzzySearch::_build_candidate(const FuzzySearchToken &p_token, const String &p_adjusted, int p_offset, int p_miss_budget, FuzzyTokenMatch &r_candidate) const {
	r_candidate = FuzzyTokenMatch();
	r_candidate.token_idx = p_token.idx;
	r_candidate.token_length = p_token.string.length();
	if (use_exact_tokens) {
		const int at = p_adjusted.find(p_token.string, p_offset);
		if (at == -1) {
			return false;
		}
		r_candidate.add_substring(at, r_candidate.token_length);
		return true;
	}
	int budget = p_miss_budget;
	int run_start = -1;
	int run_length = 0;
	int next = p_offset;
	for (int i = 0; i < r_candidate.token_length; i++) {
		const int at = p_adjusted.find_char(p_token.string[i], next);
		if (at == -1) {
			if (budget <= 0) {
				return false;
			}
			budget--;
			continue;
		}
		if (run_start != -1 && at == next) {
			run_length++;
		} else {
			if (run_start != -1) {
				r_candidate.add_substring(run_start, run_length);
			}
			run_start = at;
			run_length = 1;
		}
		next = at + 1;
	}
	if (run_start != -1) {
		r_candidate.add_substring(run_start, run_length);
	}
	return true;
}

bool FuzzySearch::_match_target(FuzzySearchMatch &r_match, const Vector<FuzzySearchToken> &p_tokens) const {
	r_match.dir_index = r_match.target.rfind_char('/');
	r_match.miss_budget = max_misses;
	r_match.token_matches.reserve(p_tokens.size());
	const String adjusted = case_sensitive ? r_match.target : r_match.target.to_lower();

	for (const FuzzySearchToken &token : p_tokens) {
		FuzzyTokenMatch best;
		bool have_best = false;
		int offset = start_offset;
		FuzzyTokenMatch candidate;
		while (_build_candidate(token, adjusted, offset, r_match.miss_budget, candidate)) {
			if (candidate.misses() <= r_match.miss_budget && !r_match._intersects(candidate)) {
				r_match._score_token_match(candidate, !case_sensitive, adjusted);
				// The earliest candidate wins ties.
				if (!have_best || candidate.score > best.score) {
					best = candidate;
					have_best = true;
				}
			}
			if (!candidate.interval.is_valid()) {
				break;
			}
			offset = candidate.interval.start + 1;
		}
		if (!have_best) {
			return false;
		}
		r_match.score += best.score;
		r_match.match_interval.extend(best.interval);
		r_match.miss_budget -= best.misses();
		r_match.token_matches.push_back(best);
	}
	if (!r_match.match_interval.is_valid()) {
		return false;
	}
	r_match._maybe_apply_in_order_bonus();
	return true;
}

void FuzzySearch::_filter_low_scores(Vector<Ref<FuzzySearchMatch>> &r_results) const {
	float sum = 0;
	float best = 0;
	for (const Ref<FuzzySearchMatch> &result : r_results) {
		sum += float(result->score);
		best = best > float(result->score) ? best : float(result->score);
	}
	const float mean = sum / r_results.size();
	const float raised = mean + (best - mean) * filter_factor;
	const float threshold = filter_cutoff < raised ? filter_cutoff : raised;
	int kept = 0;
	for (int i = 0; i < r_results.size(); i++) {
		if (!(float(r_results[i]->score) < threshold)) {
			r_results.write[kept++] = r_results[i];
		}
	}
	r_results.resize(kept);
}

Vector<Ref<FuzzySearchMatch>> FuzzySearch::search_all(const String &p_query, const Vector<String> &p_targets) const {
	Vector<Ref<FuzzySearchMatch>> results;
	const Vector<FuzzySearchToken> tokens = _tokenize(p_query);
	if (tokens.is_empty()) {
		return results;
	}
	for (int i = 0; i < p_targets.size(); i++) {
		Ref<FuzzySearchMatch> match;
		match.instantiate();
		match->target = p_targets[i];
		match->original_index = i;
		if (_match_target(*match.ptr(), tokens)) {
			results.push_back(match);
		}
	}
	if (!results.is_empty() && filter_low_scores) {
		_filter_low_scores(results);
	}
	SortArray<Ref<FuzzySearchMatch>, FuzzyResultOrder> sorter;
	if (results.size() > max_results) {
		sorter.partial_sort(0, results.size(), max_results, results.ptrw());
		results.resize(max_results);
	} else {
		sorter.sort(results.ptrw(), results.size());
	}
	return results;
}

Ref<FuzzySearchMatch> FuzzySearch::search(const String &p_query, const String &p_target) const {
	const Vector<FuzzySearchToken> tokens = _tokenize(p_query);
	if (tokens.is_empty()) {
		return Ref<FuzzySearchMatch>();
	}
	Ref<FuzzySearchMatch> match;
	match.instantiate();
	match->target = p_target;
	return _match_target(*match.ptr(), tokens) ? match : Ref<FuzzySearchMatch>();
}

Array FuzzySearch::_search_all_bind(const String &p_query, const Vector<String> &p_targets) const {
	Array result;
	result.set_typed(Variant::OBJECT, FuzzySearchMatch::get_class_static(), Variant());
	for (const Ref<FuzzySearchMatch> &match : search_all(p_query, p_targets)) {
		result.push_back(match);
	}
	return result;
}

void FuzzySearch::set_start_offset(int p_offset) {
	ERR_FAIL_COND(p_offset < 0);
	start_offset = p_offset;
}

void FuzzySearch::set_max_results(int p_max_results) {
	ERR_FAIL_COND(p_max_results <= 0);
	max_results = p_max_results;
}

void FuzzySearch::set_max_misses(int p_max_misses) {
	ERR_FAIL_COND(p_max_misses < 0);
	max_misses = p_max_misses;
}

void FuzzySearch::set_filter_factor(float p_filter_factor) {
	ERR_FAIL_COND_MSG(p_filter_factor < 0.0f || p_filter_factor > 1.0f, "filter_factor should be in the range [0, 1]");
	filter_factor = p_filter_factor;
}

void FuzzySearch::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_start_offset"), &FuzzySearch::set_start_offset);
	ClassDB::bind_method(D_METHOD("get_start_offset"), &FuzzySearch::get_start_offset);
	ClassDB::bind_method(D_METHOD("set_max_results"), &FuzzySearch::set_max_results);
	ClassDB::bind_method(D_METHOD("get_max_results"), &FuzzySearch::get_max_results);
	ClassDB::bind_method(D_METHOD("set_max_misses"), &FuzzySearch::set_max_misses);
	ClassDB::bind_method(D_METHOD("get_max_misses"), &FuzzySearch::get_max_misses);
	ClassDB::bind_method(D_METHOD("set_use_exact_tokens"), &FuzzySearch::set_use_exact_tokens);
	ClassDB::bind_method(D_METHOD("get_use_exact_tokens"), &FuzzySearch::get_use_exact_tokens);
	ClassDB::bind_method(D_METHOD("set_case_sensitive"), &FuzzySearch::set_case_sensitive);
	ClassDB::bind_method(D_METHOD("get_case_sensitive"), &FuzzySearch::get_case_sensitive);
	ClassDB::bind_method(D_METHOD("set_filter_low_scores"), &FuzzySearch::set_filter_low_scores);
	ClassDB::bind_method(D_METHOD("get_filter_low_scores"), &FuzzySearch::get_filter_low_scores);
	ClassDB::bind_method(D_METHOD("set_filter_factor"), &FuzzySearch::set_filter_factor);
	ClassDB::bind_method(D_METHOD("get_filter_factor"), &FuzzySearch::get_filter_factor);
	ClassDB::bind_method(D_METHOD("set_filter_cutoff"), &FuzzySearch::set_filter_cutoff);
	ClassDB::bind_method(D_METHOD("get_filter_cutoff"), &FuzzySearch::get_filter_cutoff);
	ClassDB::bind_method(D_METHOD("search"), &FuzzySearch::search);
	ClassDB::bind_method(D_METHOD("search_all"), &FuzzySearch::_search_all_bind);

	ADD_PROPERTY(PropertyInfo(Variant::INT, "start_offset"), "set_start_offset", "get_start_offset");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "max_results"), "set_max_results", "get_max_results");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "max_misses"), "set_max_misses", "get_max_misses");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "use_exact_tokens"), "set_use_exact_tokens", "get_use_exact_tokens");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "case_sensitive"), "set_case_sensitive", "get_case_sensitive");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "filter_low_scores"), "set_filter_low_scores", "get_filter_low_scores");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "filter_factor"), "set_filter_factor", "get_filter_factor");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "filter_cutoff"), "set_filter_cutoff", "get_filter_cutoff");
}

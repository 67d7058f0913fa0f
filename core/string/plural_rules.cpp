#include "core/string/plural_rules.h"

#include "core/string/char_utils.h"
#include "core/variant/variant.h"

#include <limits>

namespace plural_rules_parsing {

static bool is_operator_char(char32_t p_char) {
	for (const char *op = "()?:!=<>&|%*/+-~^"; *op; op++) {
		if (p_char == char32_t(*op)) {
			return true;
		}
	}
	return false;
}

// Rule text comes from translation files: a part may only use the count n,
// decimal integers, parentheses and operator characters, so that it cannot
// reach properties, methods or utility functions of the evaluator.
static bool is_plain_arithmetic(const String &p_text) {
	const char32_t *str = p_text.get_data();
	const int len = p_text.length();
	int i = 0;
	while (i < len) {
		const char32_t c = str[i];
		if (is_ascii_identifier_char(c)) {
			int end = i;
			while (end < len && is_ascii_identifier_char(str[end])) {
				end++;
			}
			bool digits = true;
			for (int j = i; j < end; j++) {
				digits = digits && is_digit(str[j]);
			}
			if (!digits && !(end - i == 1 && c == 'n')) {
				return false;
			}
			i = end;
			continue;
		}
		if (c > 32 && !is_operator_char(c)) {
			return false;
		}
		i++;
	}
	return true;
}

// The names of the count input.
static const Vector<String> &input_names() {
	static const Vector<String> names = { "n" };
	return names;
}

} // namespace plural_rules_parsing

Ref<PluralRules::EQNode> PluralRules::_split(const String &p_text, int p_depth, String &r_error) {
	if (p_depth > MAX_CONDITIONALS) {
		r_error = "Invalid plural rules format. Too many nested conditionals in `plural` expression.";
		return Ref<EQNode>();
	}

	String t = p_text;
	// One pair of outer parentheses is removed when it encloses the whole text.
	if (t.begins_with("(") && t.ends_with(")")) {
		int bcount = 0;
		for (int i = 1; i < t.length() - 1 && bcount >= 0; i++) {
			if (t[i] == '(') {
				bcount++;
			} else if (t[i] == ')') {
				bcount--;
			}
		}
		if (bcount == 0) {
			t = t.substr(1, t.length() - 2);
		}
	}

	// The first "?" and ":" outside parentheses; a "(" skips to the next ")".
	int p = -1;
	int c = -1;
	for (int i = 0; i < t.length(); i++) {
		if (t[i] == '(') {
			while (i < t.length() && t[i] != ')') {
				i++;
			}
			if (i >= t.length()) {
				break;
			}
		} else if (t[i] == '?' && p == -1) {
			p = i;
		} else if (t[i] == ':' && c == -1) {
			c = i;
		}
	}

	Ref<EQNode> node;
	node.instantiate();
	if (p == -1 && c == -1) {
		node->text = t.strip_edges();
		return node;
	}
	if (p == -1 || c == -1 || c < p) {
		r_error = "Invalid plural rules format. Unpaired \"?\" or \":\" in `plural` expression.";
		return Ref<EQNode>();
	}
	node->text = t.substr(0, p).strip_edges();
	node->when_true = _split(t.substr(p + 1, c - p - 1).strip_edges(), p_depth + 1, r_error);
	if (node->when_true.is_null()) {
		return Ref<EQNode>();
	}
	node->when_false = _split(t.substr(c + 1).strip_edges(), p_depth + 1, r_error);
	if (node->when_false.is_null()) {
		return Ref<EQNode>();
	}
	return node;
}

PluralRules *PluralRules::parse(const String &p_rules) {
	const int nplurals_eq = p_rules.find("=");
	ERR_FAIL_COND_V_MSG(nplurals_eq == -1, nullptr, "Invalid plural rules format. Missing equal sign for `nplurals`.");

	const int nplurals_semi_col = p_rules.find(";", nplurals_eq);
	ERR_FAIL_COND_V_MSG(nplurals_semi_col == -1, nullptr, "Invalid plural rules format. Missing semicolon for `nplurals`.");

	const String nplurals_str = p_rules.substr(nplurals_eq + 1, nplurals_semi_col - (nplurals_eq + 1)).strip_edges();
	ERR_FAIL_COND_V_MSG(!nplurals_str.is_valid_int(), nullptr, "Invalid plural rules format. `nplurals` should be an integer.");

	const int64_t nplurals = nplurals_str.to_int();
	ERR_FAIL_COND_V_MSG(nplurals < 1, nullptr, "Invalid plural rules format. `nplurals` should be at least 1.");

	const int expression_eq = p_rules.find("=", nplurals_semi_col + 1);
	ERR_FAIL_COND_V_MSG(expression_eq == -1, nullptr, "Invalid plural rules format. Missing equal sign for `plural`.");

	const int expression_start = expression_eq + 1;
	int expression_end = p_rules.rfind(";");
	if (expression_end <= expression_eq) {
		WARN_PRINT("Invalid plural rules format. Missing semicolon at the end of `plural` expression. Assuming ends at the end of the string.");
		expression_end = p_rules.length();
	}
	ERR_FAIL_COND_V_MSG(expression_end <= expression_start, nullptr, "Invalid plural rules format. `plural` expression is empty.");

	const String plural = p_rules.substr(expression_start, expression_end - expression_start).strip_edges();
	ERR_FAIL_COND_V_MSG(plural.is_empty(), nullptr, "Invalid plural rules format. `plural` expression is empty.");

	String split_error;
	const Ref<EQNode> equation = _split(plural, 0, split_error);
	ERR_FAIL_COND_V_MSG(equation.is_null(), nullptr, split_error);

	PluralRules *rules = memnew(PluralRules);
	rules->nplurals = nplurals > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(nplurals);
	rules->plural = plural;
	rules->equation = equation;
	rules->expr.instantiate();
	return rules;
}

int PluralRules::_eq_test(const Ref<EQNode> &p_node, const Array &p_input, const Variant &p_result) {
	if (p_node.is_null()) {
		return p_result;
	}

	String error_text;
	Error err;
	if (plural_rules_parsing::is_plain_arithmetic(p_node->text)) {
		err = expr->parse(p_node->text, plural_rules_parsing::input_names());
		error_text = expr->get_error_text();
	} else {
		err = ERR_PARSE_ERROR;
		error_text = "Only the count n, integers and operators may be used.";
	}
	ERR_FAIL_COND_V_MSG(err != OK, 0, vformat("Cannot parse expression \"%s\". Error: %s", p_node->text, error_text));

	// No base object and const calls only: the text is outside input.
	const Variant result = expr->execute(p_input, nullptr, true, true);
	ERR_FAIL_COND_V_MSG(expr->has_execute_failed(), 0, vformat("Cannot evaluate expression \"%s\".", p_node->text));

	if (result.is_zero()) {
		return _eq_test(p_node->when_false, p_input, result);
	}
	return _eq_test(p_node->when_true, p_input, result);
}

int PluralRules::evaluate(int p_n) {
	List<CacheEntry>::Element **cached = cache_map.getptr(p_n);
	if (cached) {
		cache_list.move_to_front(*cached);
		return (*cached)->get().index;
	}

	Array input;
	input.push_back(p_n);
	const int index = _eq_test(equation, input, 0);

	CacheEntry entry;
	entry.count = p_n;
	entry.index = index;
	cache_map.insert(p_n, cache_list.insert_before(cache_list.front(), entry));
	while (cache_map.size() > CACHE_CAPACITY) {
		List<CacheEntry>::Element *oldest = cache_list.back();
		cache_map.erase(oldest->get().count);
		cache_list.erase(oldest);
	}
	return index;
}

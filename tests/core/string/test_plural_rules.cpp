// PluralRules: parsing of plural-forms headers, form indices against a
// reference for every built-in rule, the refused headers, and the cache.

#include "core/string/plural_rules.h"

#include "core/string/locale_tables.h"
#include "../math/math_test_support.h"
#include "support/string_text.h"

#include <cstring>
#include <vector>

class PluralRulesTest : public math_test::ReportTest {
protected:
	// Parses rules that must be accepted.
	PluralRules *accepted(const char *p_rules) {
		PluralRules *rules = PluralRules::parse(String(p_rules));
		EXPECT_NE(rules, nullptr) << p_rules;
		return rules;
	}
};

namespace plural_rules_test {

// One built-in rule: its text, its form count and the same expression
// compiled as C++ (the rules use the C syntax), as the reference.
struct Row {
	std::string text;
	int nplurals;
	int (*reference)(int);
};

#define PLURAL_ROW(m_nplurals, m_expr) \
	Row { "nplurals=" #m_nplurals "; plural=" #m_expr ";", m_nplurals, [](int n) -> int { (void)n; return int(m_expr); } }

// The rules in the order of the locale table.
static std::vector<Row> rows() {
	return {
		PLURAL_ROW(1, 0),
		PLURAL_ROW(2, (n != 1)),
		PLURAL_ROW(2, (n > 1)),
		PLURAL_ROW(2, (n%10==1 && n%100!=11)),
		PLURAL_ROW(2, (n<=1 || (n>=11 && n<=99))),
		PLURAL_ROW(2, (n==0 || n==1)),
		PLURAL_ROW(2, (n==1 || n==2 || n==3 || (n%10!=4 && n%10!=6 && n%10!=9))),
		PLURAL_ROW(3, (n%10==0 || (n%100>=11 && n%100<=19) ? 0 : n%10==1 && n%100!=11 ? 1 : 2)),
		PLURAL_ROW(3, (n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2)),
		PLURAL_ROW(3, (n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) ? 1 : 2)),
		PLURAL_ROW(3, (n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)),
		PLURAL_ROW(3, (n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<12 || n%100>14) ? 1 : 2)),
		PLURAL_ROW(3, (n==0 ? 0 : (n==0 || n==1) && n!=0 ? 1 : 2)),
		PLURAL_ROW(3, (n==0 ? 0 : n==1 ? 1 : 2)),
		PLURAL_ROW(3, (n==0 || n==1 ? 0 : n>=2 && n<=10 ? 1 : 2)),
		PLURAL_ROW(3, (n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)),
		PLURAL_ROW(3, (n==1 ? 0 : n==0 || (n!=1 && n%100>=1 && n%100<=19) ? 1 : 2)),
		PLURAL_ROW(3, (n==1 ? 0 : n==2 ? 1 : 2)),
		PLURAL_ROW(3, (n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2),
		PLURAL_ROW(3, n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2),
		PLURAL_ROW(3, n==1 ? 0 : n==2 ? 1 : 2),
		PLURAL_ROW(4, (n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3)),
		PLURAL_ROW(4, (n%100==1 ? 0 : n%100==2 ? 1 : n%100>=3 && n%100<=4 ? 2 : 3)),
		PLURAL_ROW(4, (n%10==1 ? 0 : n%10==2 ? 1 : n%100==0 || n%100==20 || n%100==40 || n%100==60 || n%100==80 ? 2 : 3)),
		PLURAL_ROW(4, (n==1 || n==11 ? 0 : n==2 || n==12 ? 1 : (n>=3 && n<=10) || (n>=13 && n<=19) ? 2 : 3)),
		PLURAL_ROW(5, (n%10==1 && n%100!=11 && n%100!=71 && n%100!=91 ? 0 : n%10==2 && n%100!=12 && n%100!=72 && n%100!=92 ? 1 : ((n%10>=3 && n%10<=4) || n%10==9) && (n%100<10 || n%100>19) && (n%100<70 || n%100>79) && (n%100<90 || n%100>99) ? 2 : n!=0 && n%1000000==0 ? 3 : 4)),
		PLURAL_ROW(5, (n==1 ? 0 : n==2 ? 1 : n==0 || (n%100>=3 && n%100<=10) ? 2 : n%100>=11 && n%100<=19 ? 3 : 4)),
		PLURAL_ROW(6, (n==0 ? 0 : n==1 ? 1 : n%100==2 || n%100==22 || n%100==42 || n%100==62 || n%100==82 || (n%1000==0 && ((n%100000>=1000 && n%100000<=20000) || n%100000==40000 || n%100000==60000 || n%100000==80000)) || (n!=0 && n%1000000==100000) ? 2 : n%100==3 || n%100==23 || n%100==43 || n%100==63 || n%100==83 ? 3 : n!=1 && (n%100==1 || n%100==21 || n%100==41 || n%100==61 || n%100==81) ? 4 : 5)),
		PLURAL_ROW(6, (n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 && n%100<=99 ? 4 : 5)),
		PLURAL_ROW(6, (n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n==3 ? 3 : n==6 ? 4 : 5)),
	};
}

#undef PLURAL_ROW

// The counts checked for every rule: the small ones, and large ones that
// reach the rules' million and hundred-thousand cases.
static std::vector<int> counts() {
	std::vector<int> result;
	for (int n = 0; n <= 230; n++) {
		result.push_back(n);
	}
	for (int n : { 1000, 1001, 1011, 20000, 21000, 40000, 100000, 100001, 1000000, 1100000, 2000000, 2000001, 2147483647 }) {
		result.push_back(n);
	}
	return result;
}

} // namespace plural_rules_test

TEST_F(PluralRulesTest, EveryBuiltInRuleMatchesItsReference) {
	const std::vector<plural_rules_test::Row> rows = plural_rules_test::rows();
	const std::vector<int> counts = plural_rules_test::counts();
	size_t row = 0;
	for (; locale_plural_rules[row].first; row++) {
		ASSERT_LT(row, rows.size());
		const plural_rules_test::Row &expected = rows[row];
		EXPECT_EQ(std::string(locale_plural_rules[row].second), expected.text) << "row " << row;

		PluralRules *rules = accepted(locale_plural_rules[row].second);
		ASSERT_NE(rules, nullptr);
		EXPECT_EQ(rules->get_nplurals(), expected.nplurals) << expected.text;
		for (int n : counts) {
			ASSERT_EQ(rules->evaluate(n), expected.reference(n)) << expected.text << " n=" << n;
		}
		memdelete(rules);
	}
	EXPECT_EQ(row, rows.size());
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(PluralRulesTest, WrittenExamples) {
	struct Case {
		const char *rules;
		int nplurals;
		std::vector<std::pair<int, int>> forms;
	} cases[] = {
		{ "nplurals=2; plural=(n != 1);", 2, { { 1, 0 }, { 0, 1 }, { 2, 1 }, { 5, 1 } } },
		{ "nplurals=1; plural=0;", 1, { { 0, 0 }, { 1, 0 }, { 99, 0 } } },
		{ "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", 3,
				{ { 1, 0 }, { 21, 0 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 22, 1 }, { 5, 2 }, { 11, 2 }, { 12, 2 }, { 14, 2 } } },
		{ "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;", 3, { { 1, 0 }, { 3, 1 }, { 7, 2 } } },
		// The words before the equal signs are not examined.
		{ "count = 2 ; rule = n > 1 ;", 2, { { 1, 0 }, { 2, 1 } } },
		// A conditional in a true branch stands in parentheses.
		{ "nplurals=3; plural=n > 5 ? (n > 10 ? 2 : 1) : 0;", 3, { { 3, 0 }, { 7, 1 }, { 12, 2 } } },
		{ "nplurals=+3; plural=((n));", 3, { { 0, 0 }, { 2, 2 } } },
	};
	for (const Case &c : cases) {
		PluralRules *rules = accepted(c.rules);
		ASSERT_NE(rules, nullptr);
		EXPECT_EQ(rules->get_nplurals(), c.nplurals) << c.rules;
		for (const std::pair<int, int> &form : c.forms) {
			EXPECT_EQ(rules->evaluate(form.first), form.second) << c.rules << " n=" << form.first;
		}
		memdelete(rules);
	}
	EXPECT_TRUE(take_reports().empty());

	// Without the final semicolon: a warning, then the same rules.
	PluralRules *rules = accepted("nplurals=2; plural=(n != 1)");
	ASSERT_NE(rules, nullptr);
	std::vector<math_test::Report> reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Invalid plural rules format. Missing semicolon at the end of `plural` expression. Assuming ends at the end of the string.");
	EXPECT_EQ(reports[0].type, ERROR_TYPE_WARNING);
	EXPECT_EQ(reports[0].function, "parse");
	EXPECT_EQ(rules->evaluate(1), 0);
	EXPECT_EQ(rules->evaluate(2), 1);
	memdelete(rules);
}

TEST_F(PluralRulesTest, RefusedHeaders) {
	struct Case {
		const char *rules;
		const char *condition;
		const char *message;
	} cases[] = {
		{ "nplurals 2", "Condition \"nplurals_eq == -1\" is true. Returning: nullptr", "Invalid plural rules format. Missing equal sign for `nplurals`." },
		{ "", "Condition \"nplurals_eq == -1\" is true. Returning: nullptr", "Invalid plural rules format. Missing equal sign for `nplurals`." },
		{ "nplurals=2", "Condition \"nplurals_semi_col == -1\" is true. Returning: nullptr", "Invalid plural rules format. Missing semicolon for `nplurals`." },
		{ "nplurals=two; plural=(n != 1);", "Condition \"!nplurals_str.is_valid_int()\" is true. Returning: nullptr", "Invalid plural rules format. `nplurals` should be an integer." },
		{ "plural=(n != 1);", "Condition \"!nplurals_str.is_valid_int()\" is true. Returning: nullptr", "Invalid plural rules format. `nplurals` should be an integer." },
		{ "nplurals=; plural=0;", "Condition \"!nplurals_str.is_valid_int()\" is true. Returning: nullptr", "Invalid plural rules format. `nplurals` should be an integer." },
		{ "nplurals=0; plural=0;", "Condition \"nplurals < 1\" is true. Returning: nullptr", "Invalid plural rules format. `nplurals` should be at least 1." },
		{ "nplurals=-2; plural=0;", "Condition \"nplurals < 1\" is true. Returning: nullptr", "Invalid plural rules format. `nplurals` should be at least 1." },
		{ "nplurals=2; plural", "Condition \"expression_eq == -1\" is true. Returning: nullptr", "Invalid plural rules format. Missing equal sign for `plural`." },
		{ "nplurals=2; plural=;", "Condition \"expression_end <= expression_start\" is true. Returning: nullptr", "Invalid plural rules format. `plural` expression is empty." },
		{ "nplurals=2; plural=  ;", "Condition \"plural.is_empty()\" is true. Returning: nullptr", "Invalid plural rules format. `plural` expression is empty." },
		// Conditionals that do not pair up.
		{ "nplurals=2; plural=n > 1 ? 1;", "Condition \"equation.is_null()\" is true. Returning: nullptr", "Invalid plural rules format. Unpaired \"?\" or \":\" in `plural` expression." },
		{ "nplurals=2; plural=n > 1 : 0 ? 1;", "Condition \"equation.is_null()\" is true. Returning: nullptr", "Invalid plural rules format. Unpaired \"?\" or \":\" in `plural` expression." },
		{ "nplurals=2; plural=n : 1;", "Condition \"equation.is_null()\" is true. Returning: nullptr", "Invalid plural rules format. Unpaired \"?\" or \":\" in `plural` expression." },
		{ "nplurals=3; plural=n > 5 ? n > 10 ? 2 : 1 : 0;", "Condition \"equation.is_null()\" is true. Returning: nullptr", "Invalid plural rules format. Unpaired \"?\" or \":\" in `plural` expression." },
		{ "nplurals=3; plural=n ? 0 : n ? 1;", "Condition \"equation.is_null()\" is true. Returning: nullptr", "Invalid plural rules format. Unpaired \"?\" or \":\" in `plural` expression." },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(PluralRules::parse(String(c.rules)), nullptr) << c.rules;
		const std::vector<math_test::Report> reports = take_reports();
		ASSERT_EQ(reports.size(), 1u) << c.rules;
		EXPECT_EQ(reports[0].message, c.condition) << c.rules;
		EXPECT_EQ(reports[0].detail, c.message) << c.rules;
		EXPECT_EQ(reports[0].function, "parse") << c.rules;
		EXPECT_EQ(reports[0].type, ERROR_TYPE_ERROR) << c.rules;
	}

	// An expression that is empty after its equal sign and has no final
	// semicolon: the warning, then the refusal.
	EXPECT_EQ(PluralRules::parse("nplurals=2; plural="), nullptr);
	const std::vector<math_test::Report> reports = take_reports();
	ASSERT_EQ(reports.size(), 2u);
	EXPECT_EQ(reports[0].type, ERROR_TYPE_WARNING);
	EXPECT_EQ(reports[1].detail, "Invalid plural rules format. `plural` expression is empty.");

	// An endless chain of conditionals is refused instead of exhausting the
	// stack.
	String chain = "nplurals=2; plural=";
	for (int i = 0; i <= PluralRules::MAX_CONDITIONALS + 1; i++) {
		chain += "n == 1 ? 0 : ";
	}
	EXPECT_EQ(PluralRules::parse(chain + "1;"), nullptr);
	const std::vector<math_test::Report> deep = take_reports();
	ASSERT_EQ(deep.size(), 1u);
	EXPECT_EQ(deep[0].detail, "Invalid plural rules format. Too many nested conditionals in `plural` expression.");
}

TEST_F(PluralRulesTest, EvaluationErrorsGiveFormZero) {
	struct Case {
		const char *rules;
		const char *condition;
		const char *message;
	} cases[] = {
		{ "nplurals=2; plural=n = 1;", "Condition \"err != OK\" is true. Returning: 0", "Cannot parse expression \"n = 1\". Error: Expected '='" },
		{ "nplurals=2; plural=(n !=);", "Condition \"err != OK\" is true. Returning: 0", "Cannot parse expression \"n !=\". Error: Expected expression." },
		// Rule text is outside input: nothing but n, integers and operators.
		{ "nplurals=2; plural=(m != 1);", "Condition \"err != OK\" is true. Returning: 0", "Cannot parse expression \"m != 1\". Error: Only the count n, integers and operators may be used." },
		{ "nplurals=2; plural=print('x');", "Condition \"err != OK\" is true. Returning: 0", "Cannot parse expression \"print('x')\". Error: Only the count n, integers and operators may be used." },
		{ "nplurals=2; plural=n.get_class();", "Condition \"err != OK\" is true. Returning: 0", "Cannot parse expression \"n.get_class()\". Error: Only the count n, integers and operators may be used." },
		{ "nplurals=2; plural=n > 1 and 1;", "Condition \"err != OK\" is true. Returning: 0", "Cannot parse expression \"n > 1 and 1\". Error: Only the count n, integers and operators may be used." },
		{ "nplurals=2; plural=0x1;", "Condition \"err != OK\" is true. Returning: 0", "Cannot parse expression \"0x1\". Error: Only the count n, integers and operators may be used." },
		{ "nplurals=2; plural=nn;", "Condition \"err != OK\" is true. Returning: 0", "Cannot parse expression \"nn\". Error: Only the count n, integers and operators may be used." },
	};
	for (const Case &c : cases) {
		PluralRules *rules = accepted(c.rules);
		ASSERT_NE(rules, nullptr);
		for (int n : { 1, 2 }) {
			EXPECT_EQ(rules->evaluate(n), 0) << c.rules;
			const std::vector<math_test::Report> reports = take_reports();
			ASSERT_EQ(reports.size(), 1u) << c.rules;
			EXPECT_EQ(reports[0].message, c.condition) << c.rules;
			EXPECT_EQ(reports[0].detail, c.message) << c.rules;
			EXPECT_EQ(reports[0].function, "_eq_test") << c.rules;
		}
		memdelete(rules);
	}
	EXPECT_TRUE(take_out().empty());

	// A failed execution: the evaluator's report, then the rule's.
	PluralRules *rules = accepted("nplurals=2; plural=n ? 1 : -(n < 1);");
	ASSERT_NE(rules, nullptr);
	EXPECT_EQ(rules->evaluate(0), 0);
	const std::vector<math_test::Report> reports = take_reports();
	ASSERT_EQ(reports.size(), 2u);
	EXPECT_EQ(reports[0].function, "execute");
	EXPECT_EQ(reports[0].detail, "Invalid operands to operator unary-, bool and Nil.");
	EXPECT_EQ(reports[1].message, "Condition \"expr->has_execute_failed()\" is true. Returning: 0");
	EXPECT_EQ(reports[1].detail, "Cannot evaluate expression \"-(n < 1)\".");
	EXPECT_EQ(reports[1].function, "_eq_test");
	EXPECT_EQ(rules->evaluate(3), 1);
	memdelete(rules);
}

TEST_F(PluralRulesTest, LeastRecentlyUsedCache) {
	// A rule that fails reports on every computation, so the reports count
	// the cache misses.
	PluralRules *rules = accepted("nplurals=2; plural=n = 1;");
	ASSERT_NE(rules, nullptr);
	auto misses = [&](int p_n) {
		rules->evaluate(p_n);
		return take_reports().size();
	};

	// Twice in a row: computed once.
	EXPECT_EQ(misses(7), 1u);
	EXPECT_EQ(misses(7), 0u);

	// 65 counts: the first one is evicted, the last ones stay.
	for (int n = 100; n < 100 + PluralRules::CACHE_CAPACITY + 1; n++) {
		EXPECT_EQ(misses(n), 1u);
	}
	EXPECT_EQ(misses(7), 1u); // Evicted by the 64th new count.
	EXPECT_EQ(misses(100 + PluralRules::CACHE_CAPACITY), 0u);
	// 100 went with the 65th new count; re-adding it evicts the least
	// recently used entry, 102 (101 went when 7 came back).
	EXPECT_EQ(misses(100), 1u);
	EXPECT_EQ(misses(101), 1u);
	EXPECT_EQ(misses(102), 1u);

	// A hit makes an entry the most recent: 105 survives the next new count,
	// 106 does not.
	EXPECT_EQ(misses(105), 0u);
	EXPECT_EQ(misses(5000), 1u);
	EXPECT_EQ(misses(105), 0u);
	EXPECT_EQ(misses(106), 1u);
	memdelete(rules);
}

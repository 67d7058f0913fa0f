#pragma once

// Plural-form rules of the gettext kind ("nplurals=2; plural=(n != 1);"):
// maps a count to the index of a plural form. The conditional operator of
// the rule (a ? b : c) is split into a tree here; the arithmetic and logic
// of each part is evaluated by Expression. Results are cached per count.
//
// Rule text comes from translation files, so it is treated as outside
// input: each part may only use the count n, integers and operators, and is
// evaluated with no base object and const calls only.
//
// Not thread-safe: evaluate() writes the cache and re-parses the shared
// evaluator; the owner serialises calls.

#include "core/math/expression.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"

class PluralRules : public Object {
	KXCLASS(PluralRules, Object);

public:
	// One part of the rule: a leaf (both branches null) or a conditional
	// whose text is the condition.
	class EQNode : public RefCounted {
		KXCLASS(EQNode, RefCounted);

	public:
		String text;
		Ref<EQNode> when_true;
		Ref<EQNode> when_false;
	};

	static constexpr int CACHE_CAPACITY = 64;
	// Deeper chains of conditionals are refused.
	static constexpr int MAX_CONDITIONALS = 128;

private:
	struct CacheEntry {
		int count = 0;
		int index = 0;
	};
	// Least recently used cache: the list's front is the most recent entry;
	// the map points each cached count at its list element.
	HashMap<int, List<CacheEntry>::Element *> cache_map;
	List<CacheEntry> cache_list;

	int nplurals = 1;
	String plural;
	Ref<EQNode> equation;
	Ref<Expression> expr;

	// Splits p_text at its conditional operators; null with r_error set when
	// a "?" and a ":" do not pair up.
	static Ref<EQNode> _split(const String &p_text, int p_depth, String &r_error);
	int _eq_test(const Ref<EQNode> &p_node, const Array &p_input, const Variant &p_result);

public:
	PluralRules() {}

	// A new object owned by the caller, or null after reporting why.
	static PluralRules *parse(const String &p_rules);

	// The form index for the count; not checked against get_nplurals().
	int evaluate(int p_n);
	int get_nplurals() const { return nplurals; }
};

// The plural side of Translation: the rules that pick a plural form for a
// count, and the table lookup through them.

#include "core/string/plural_rules.h"
#include "core/string/translation.h"
#include "core/string/translation_server.h"

void Translation::_free_plural_rules_cache() const {
	if (plural_rules_cache) {
		memdelete(plural_rules_cache);
		plural_rules_cache = nullptr;
	}
}

PluralRules *Translation::_get_plural_rules() const {
	if (plural_rules_cache) {
		return plural_rules_cache;
	}
	if (!plural_rules_override.is_empty()) {
		// A failed parse has been reported by the parser; fall back below.
		plural_rules_cache = PluralRules::parse(plural_rules_override);
		if (plural_rules_cache) {
			return plural_rules_cache;
		}
	}
	const TranslationServer *server = TranslationServer::get_singleton();
	const String rules = server ? server->get_plural_rules(locale) : String();
	if (!rules.is_empty()) {
		plural_rules_cache = PluralRules::parse(rules);
	}
	if (!plural_rules_cache) {
		plural_rules_cache = PluralRules::parse("nplurals=2; plural=(n != 1);");
	}
	return plural_rules_cache;
}

StringName Translation::get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n, const StringName &p_context) const {
	StringName ret;
	if (_get_plural_message_override(p_src_text, p_plural_text, p_n, p_context, ret)) {
		return ret;
	}
	ERR_FAIL_COND_V_MSG(p_n < 0, StringName(), "N passed into translation to get a plural message should not be negative. For negative numbers, use singular translation please. Search \"gettext PO Plural Forms\" online for details on translating negative numbers.");

	const Vector<StringName> *msgstrs = message_map.getptr(MessageKey{ p_context, p_src_text });
	if (!msgstrs) {
		return StringName();
	}
	PluralRules *rules = _get_plural_rules();
	ERR_FAIL_NULL_V(rules, StringName());
	const int index = rules->evaluate(p_n);
	ERR_FAIL_INDEX_V_MSG(index, msgstrs->size(), StringName(), "Plural index returned or number of plural translations is not valid.");
	return (*msgstrs)[index];
}

Translation::~Translation() {
	_free_plural_rules_cache();
}

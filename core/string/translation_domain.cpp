#include "core/string/translation_domain.h"

#include "core/object/method_bind_t.h"
#include "core/string/translation_server.h"
#include "core/variant/array.h"

namespace translation_domain_pseudo {

// Replacement of each ASCII letter, searched from the top.
struct AccentRow {
	char32_t letter;
	const char32_t *replacement;
};

static const AccentRow accent_rows[] = {
	{ U'A', U"\u00C5" }, { U'B', U"\u00DF" }, { U'C', U"\u00C7" }, { U'D', U"\u00D0" },
	{ U'E', U"\u00C9" }, { U'F', U"F\u0301" }, { U'G', U"\u011C" }, { U'H', U"\u0124" },
	{ U'I', U"\u0128" }, { U'J', U"\u0134" }, { U'K', U"\u0138" }, { U'L', U"\u0141" },
	{ U'M', U"\u1E3E" }, { U'N', U"\u0439" }, { U'O', U"\u00D6" }, { U'P', U"\u1E54" },
	{ U'Q', U"Q\u0301" }, { U'R', U"\u0158" }, { U'S', U"\u015C" }, { U'T', U"\u0166" },
	{ U'U', U"\u0168" }, { U'V', U"\u1E7C" }, { U'W', U"\u0174" }, { U'X', U"X\u0301" },
	{ U'Y', U"\u0178" }, { U'Z', U"\u017D" },
	{ U'a', U"\u00E1" }, { U'b', U"\u1E05" }, { U'c', U"\u0107" }, { U'd', U"d\u0301" },
	{ U'e', U"\u00E9" }, { U'f', U"f\u0301" }, { U'g', U"\u01F5" }, { U'h', U"h\u0300" },
	{ U'i', U"\u00ED" }, { U'j', U"\u01F0" }, { U'k', U"\u1E31" }, { U'l', U"\u0142" },
	{ U'm', U"m\u0300" }, { U'n', U"\u1F75" }, { U'o', U"\u00F4" }, { U'p', U"\u1E55" },
	{ U'q', U"q\u0301" }, { U'r', U"\u0155" }, { U's', U"\u0161" }, { U't', U"\u0167" },
	{ U'u', U"\u00FC" }, { U'v', U"\u1E7D" }, { U'w', U"\u0175" }, { U'x', U"x\u0301" },
	{ U'y', U"\u00FD" }, { U'z', U"\u017A" },
};

static const char32_t *accent_of(char32_t p_char) {
	for (const AccentRow &row : accent_rows) {
		if (row.letter == p_char) {
			return row.replacement;
		}
	}
	return nullptr;
}

static bool is_vowel(char32_t p_char) {
	switch (p_char) {
		case 'A':
		case 'E':
		case 'I':
		case 'O':
		case 'U':
		case 'a':
		case 'e':
		case 'i':
		case 'o':
		case 'u':
			return true;
		default:
			return false;
	}
}

} // namespace translation_domain_pseudo

namespace tdp = translation_domain_pseudo;

// ---------------------------------------------------------------------------
// Members.

void TranslationDomain::add_translation(const Ref<Translation> &p_translation) {
	ERR_FAIL_COND_MSG(p_translation.is_null(), "Invalid translation provided.");
	translations.insert(p_translation);
}

void TranslationDomain::remove_translation(const Ref<Translation> &p_translation) {
	translations.erase(p_translation);
}

void TranslationDomain::clear() {
	translations.clear();
}

Vector<Ref<Translation>> TranslationDomain::get_translations() const {
	Vector<Ref<Translation>> result;
	for (const Ref<Translation> &translation : translations) {
		result.push_back(translation);
	}
	return result;
}

Ref<Translation> TranslationDomain::get_translation_object(const String &p_locale) const {
	const TranslationServer *server = TranslationServer::get_singleton();
	ERR_FAIL_NULL_V(server, Ref<Translation>());
	Ref<Translation> chosen;
	int best = 0;
	for (const Ref<Translation> &translation : translations) {
		const int score = server->compare_locales(p_locale, translation->get_locale());
		if (score > 0 && score >= best) {
			chosen = translation;
			best = score;
			if (score == 10) {
				break;
			}
		}
	}
	return chosen;
}

bool TranslationDomain::has_translation_for_locale(const String &p_locale, bool p_exact) const {
	const TranslationServer *server = TranslationServer::get_singleton();
	for (const Ref<Translation> &translation : translations) {
		if (p_exact ? translation->get_locale() == p_locale : (server && server->compare_locales(p_locale, translation->get_locale()) > 0)) {
			return true;
		}
	}
	return false;
}

Vector<Ref<Translation>> TranslationDomain::find_translations(const String &p_locale, bool p_exact) const {
	const TranslationServer *server = TranslationServer::get_singleton();
	Vector<Ref<Translation>> result;
	for (const Ref<Translation> &translation : translations) {
		if (p_exact ? translation->get_locale() == p_locale : (server && server->compare_locales(p_locale, translation->get_locale()) > 0)) {
			result.push_back(translation);
		}
	}
	return result;
}

// ---------------------------------------------------------------------------
// Lookups.

String TranslationDomain::_get_effective_locale() const {
	if (!locale_override.is_empty()) {
		return locale_override;
	}
	const TranslationServer *server = TranslationServer::get_singleton();
	return server ? server->get_locale() : String("en");
}

StringName TranslationDomain::_search(const String &p_locale, const StringName &p_message, const StringName *p_plural, int p_n, const StringName &p_context) const {
	const TranslationServer *server = TranslationServer::get_singleton();
	if (!server) {
		return StringName();
	}
	StringName result;
	int best = 0;
	for (const Ref<Translation> &translation : translations) {
		const int score = server->compare_locales(p_locale, translation->get_locale());
		if (score <= 0 || score < best) {
			continue;
		}
		const StringName answer = p_plural ? translation->get_plural_message(p_message, *p_plural, p_n, p_context) : translation->get_message(p_message, p_context);
		if (answer == StringName()) {
			continue;
		}
		result = answer;
		best = score;
		if (score == 10) {
			break;
		}
	}
	return result;
}

StringName TranslationDomain::translate(const StringName &p_message, const StringName &p_context) const {
	if (!enabled) {
		return p_message;
	}
	StringName result = _search(_get_effective_locale(), p_message, nullptr, 0, p_context);
	if (result == StringName()) {
		const TranslationServer *server = TranslationServer::get_singleton();
		const String fallback = server ? server->get_fallback_locale() : String();
		if (fallback.length() >= 2) {
			result = _search(fallback, p_message, nullptr, 0, p_context);
		}
	}
	if (result == StringName()) {
		result = p_message;
	}
	return pseudolocalization.enabled ? pseudolocalize(result) : result;
}

StringName TranslationDomain::translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context) const {
	if (!enabled) {
		return p_n == 1 ? p_message : p_message_plural;
	}
	StringName result = _search(_get_effective_locale(), p_message, &p_message_plural, p_n, p_context);
	if (result == StringName()) {
		const TranslationServer *server = TranslationServer::get_singleton();
		const String fallback = server ? server->get_fallback_locale() : String();
		if (fallback.length() >= 2) {
			result = _search(fallback, p_message, &p_message_plural, p_n, p_context);
		}
	}
	if (result == StringName()) {
		return p_n == 1 ? p_message : p_message_plural;
	}
	return result;
}

void TranslationDomain::set_locale_override(const String &p_locale) {
	if (p_locale.is_empty()) {
		locale_override = String();
		return;
	}
	const TranslationServer *server = TranslationServer::get_singleton();
	locale_override = server ? server->standardize_locale(p_locale) : p_locale;
}

// ---------------------------------------------------------------------------
// Pseudolocalization.

bool TranslationDomain::_is_placeholder(const String &p_message, int p_index) {
	if (p_index >= p_message.length() - 1 || p_message[p_index] != '%') {
		return false;
	}
	switch (p_message[p_index + 1]) {
		case 's':
		case 'c':
		case 'd':
		case 'o':
		case 'x':
		case 'X':
		case 'f':
			return true;
		default:
			return false;
	}
}

// Walks the text: a placeholder (when they are skipped) is copied as its two
// code points, every other code point goes through p_transform.
template <typename F>
static String translation_domain_walk(const String &p_message, bool p_skip_placeholders, bool (*p_is_placeholder)(const String &, int), F p_transform) {
	String result;
	const int length = p_message.length();
	for (int i = 0; i < length; i++) {
		if (p_skip_placeholders && p_is_placeholder(p_message, i)) {
			result += p_message[i];
			result += p_message[i + 1];
			i++;
			continue;
		}
		p_transform(result, p_message[i]);
	}
	return result;
}

String TranslationDomain::_replace_with_stars(const String &p_message) const {
	return translation_domain_walk(p_message, pseudolocalization.skip_placeholders_enabled, &_is_placeholder, [](String &r_out, char32_t p_char) {
		r_out += '*';
	});
}

String TranslationDomain::_double_vowels(const String &p_message) const {
	return translation_domain_walk(p_message, pseudolocalization.skip_placeholders_enabled, &_is_placeholder, [](String &r_out, char32_t p_char) {
		r_out += p_char;
		if (tdp::is_vowel(p_char)) {
			r_out += p_char;
		}
	});
}

String TranslationDomain::_replace_with_accents(const String &p_message) const {
	return translation_domain_walk(p_message, pseudolocalization.skip_placeholders_enabled, &_is_placeholder, [](String &r_out, char32_t p_char) {
		const char32_t *accent = ((p_char >= 'A' && p_char <= 'Z') || (p_char >= 'a' && p_char <= 'z')) ? tdp::accent_of(p_char) : nullptr;
		if (accent) {
			r_out += String(accent);
		} else {
			r_out += p_char;
		}
	});
}

String TranslationDomain::_wrap_with_fake_bidi(const String &p_message) const {
	static constexpr char32_t RLO = 0x202E; // Right-to-left override.
	static constexpr char32_t PDF = 0x202C; // Pop directional formatting.
	String result;
	result += RLO;
	const int length = p_message.length();
	for (int i = 0; i < length; i++) {
		if (p_message[i] == '\n') {
			result += PDF;
			result += '\n';
			result += RLO;
		} else if (pseudolocalization.skip_placeholders_enabled && _is_placeholder(p_message, i)) {
			result += PDF;
			result += p_message[i];
			result += p_message[i + 1];
			result += RLO;
			i++;
		} else {
			result += p_message[i];
		}
	}
	result += PDF;
	return result;
}

String TranslationDomain::_add_padding(const String &p_message, int p_length) const {
	const int count = int(float(p_length) * pseudolocalization.expansion_ratio * 0.5f);
	const String pad = String("_").repeat(count);
	return pseudolocalization.prefix + pad + p_message + pad + pseudolocalization.suffix;
}

StringName TranslationDomain::pseudolocalize(const StringName &p_message) const {
	if (p_message == StringName() || String(p_message).is_empty()) {
		return p_message;
	}
	String message = p_message;
	const int length = message.length();
	if (pseudolocalization.override_enabled) {
		message = _replace_with_stars(message);
	}
	if (pseudolocalization.double_vowels_enabled) {
		message = _double_vowels(message);
	}
	if (pseudolocalization.accents_enabled) {
		message = _replace_with_accents(message);
	}
	if (pseudolocalization.fake_bidi_enabled) {
		message = _wrap_with_fake_bidi(message);
	}
	return StringName(_add_padding(message, length));
}

// ---------------------------------------------------------------------------
// Registration.

Array TranslationDomain::to_typed_array(const Vector<Ref<Translation>> &p_translations) {
	Array array;
	array.set_typed(Variant::OBJECT, Translation::get_class_static(), Variant());
	for (const Ref<Translation> &translation : p_translations) {
		array.push_back(translation);
	}
	return array;
}

Array TranslationDomain::_get_translations_bind() const {
	return to_typed_array(get_translations());
}

Array TranslationDomain::_find_translations_bind(const String &p_locale, bool p_exact) const {
	return to_typed_array(find_translations(p_locale, p_exact));
}

void TranslationDomain::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_translation_object", "locale"), &TranslationDomain::get_translation_object);
	ClassDB::bind_method(D_METHOD("add_translation", "translation"), &TranslationDomain::add_translation);
	ClassDB::bind_method(D_METHOD("remove_translation", "translation"), &TranslationDomain::remove_translation);
	ClassDB::bind_method(D_METHOD("clear"), &TranslationDomain::clear);
	ClassDB::bind_method(D_METHOD("get_translations"), &TranslationDomain::_get_translations_bind);
	ClassDB::bind_method(D_METHOD("has_translation_for_locale", "locale", "exact"), &TranslationDomain::has_translation_for_locale);
	ClassDB::bind_method(D_METHOD("has_translation", "translation"), &TranslationDomain::has_translation);
	ClassDB::bind_method(D_METHOD("find_translations", "locale", "exact"), &TranslationDomain::_find_translations_bind);
	ClassDB::bind_method(D_METHOD("translate", "message", "context"), &TranslationDomain::translate, DEFVAL(StringName()));
	ClassDB::bind_method(D_METHOD("translate_plural", "message", "message_plural", "n", "context"), &TranslationDomain::translate_plural, DEFVAL(StringName()));
	ClassDB::bind_method(D_METHOD("get_locale_override"), &TranslationDomain::get_locale_override);
	ClassDB::bind_method(D_METHOD("set_locale_override", "locale"), &TranslationDomain::set_locale_override);
	ClassDB::bind_method(D_METHOD("is_enabled"), &TranslationDomain::is_enabled);
	ClassDB::bind_method(D_METHOD("set_enabled", "enabled"), &TranslationDomain::set_enabled);

	ClassDB::bind_method(D_METHOD("is_pseudolocalization_enabled"), &TranslationDomain::is_pseudolocalization_enabled);
	ClassDB::bind_method(D_METHOD("set_pseudolocalization_enabled", "enabled"), &TranslationDomain::set_pseudolocalization_enabled);
	ClassDB::bind_method(D_METHOD("is_pseudolocalization_accents_enabled"), &TranslationDomain::is_pseudolocalization_accents_enabled);
	ClassDB::bind_method(D_METHOD("set_pseudolocalization_accents_enabled", "enabled"), &TranslationDomain::set_pseudolocalization_accents_enabled);
	ClassDB::bind_method(D_METHOD("is_pseudolocalization_double_vowels_enabled"), &TranslationDomain::is_pseudolocalization_double_vowels_enabled);
	ClassDB::bind_method(D_METHOD("set_pseudolocalization_double_vowels_enabled", "enabled"), &TranslationDomain::set_pseudolocalization_double_vowels_enabled);
	ClassDB::bind_method(D_METHOD("is_pseudolocalization_fake_bidi_enabled"), &TranslationDomain::is_pseudolocalization_fake_bidi_enabled);
	ClassDB::bind_method(D_METHOD("set_pseudolocalization_fake_bidi_enabled", "enabled"), &TranslationDomain::set_pseudolocalization_fake_bidi_enabled);
	ClassDB::bind_method(D_METHOD("is_pseudolocalization_override_enabled"), &TranslationDomain::is_pseudolocalization_override_enabled);
	ClassDB::bind_method(D_METHOD("set_pseudolocalization_override_enabled", "enabled"), &TranslationDomain::set_pseudolocalization_override_enabled);
	ClassDB::bind_method(D_METHOD("is_pseudolocalization_skip_placeholders_enabled"), &TranslationDomain::is_pseudolocalization_skip_placeholders_enabled);
	ClassDB::bind_method(D_METHOD("set_pseudolocalization_skip_placeholders_enabled", "enabled"), &TranslationDomain::set_pseudolocalization_skip_placeholders_enabled);
	ClassDB::bind_method(D_METHOD("get_pseudolocalization_expansion_ratio"), &TranslationDomain::get_pseudolocalization_expansion_ratio);
	ClassDB::bind_method(D_METHOD("set_pseudolocalization_expansion_ratio", "ratio"), &TranslationDomain::set_pseudolocalization_expansion_ratio);
	ClassDB::bind_method(D_METHOD("get_pseudolocalization_prefix"), &TranslationDomain::get_pseudolocalization_prefix);
	ClassDB::bind_method(D_METHOD("set_pseudolocalization_prefix", "prefix"), &TranslationDomain::set_pseudolocalization_prefix);
	ClassDB::bind_method(D_METHOD("get_pseudolocalization_suffix"), &TranslationDomain::get_pseudolocalization_suffix);
	ClassDB::bind_method(D_METHOD("set_pseudolocalization_suffix", "suffix"), &TranslationDomain::set_pseudolocalization_suffix);
	ClassDB::bind_method(D_METHOD("pseudolocalize", "message"), &TranslationDomain::pseudolocalize);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "enabled"), "set_enabled", "is_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_enabled"), "set_pseudolocalization_enabled", "is_pseudolocalization_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_accents_enabled"), "set_pseudolocalization_accents_enabled", "is_pseudolocalization_accents_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_double_vowels_enabled"), "set_pseudolocalization_double_vowels_enabled", "is_pseudolocalization_double_vowels_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_fake_bidi_enabled"), "set_pseudolocalization_fake_bidi_enabled", "is_pseudolocalization_fake_bidi_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_override_enabled"), "set_pseudolocalization_override_enabled", "is_pseudolocalization_override_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_skip_placeholders_enabled"), "set_pseudolocalization_skip_placeholders_enabled", "is_pseudolocalization_skip_placeholders_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "pseudolocalization_expansion_ratio"), "set_pseudolocalization_expansion_ratio", "get_pseudolocalization_expansion_ratio");
	ADD_PROPERTY(PropertyInfo(Variant::STRING, "pseudolocalization_prefix"), "set_pseudolocalization_prefix", "get_pseudolocalization_prefix");
	ADD_PROPERTY(PropertyInfo(Variant::STRING, "pseudolocalization_suffix"), "set_pseudolocalization_suffix", "get_pseudolocalization_suffix");
}

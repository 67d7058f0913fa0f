#include "core/string/translation_server.h"

#include "core/object/method_bind_t.h"
#include "core/os/main_loop.h"
#include "core/os/os.h"
#include "core/string/char_utils.h"
#include "core/string/locale_tables.h"
#include "core/templates/hash_set.h"
#include "core/variant/array.h"

TranslationServer *TranslationServer::singleton = nullptr;

namespace translation_server_locales {

struct ScriptDefault {
	String language;
	String script;
	String default_country;
	HashSet<String> countries;
};

// Class-wide tables, filled by the constructor and read-only afterwards.
struct Tables {
	HashMap<String, String> language_names;
	HashMap<String, String> script_names;
	HashMap<String, String> country_names;
	HashMap<String, String> language_renames;
	HashMap<String, String> country_renames;
	HashMap<String, String> variants; // Variant -> language.
	Vector<ScriptDefault> script_defaults;
	HashMap<String, HashSet<String>> language_scripts;
	HashMap<String, String> plural_rules;
	// Locale code -> row of locale_number_systems.
	HashMap<String, int> number_systems;
};

static Tables tables;

static void fill_map(HashMap<String, String> &r_map, const LocaleTableRow *p_rows, bool p_skip_empty_value) {
	r_map.clear();
	for (const LocaleTableRow *row = p_rows; row->first; row++) {
		if (p_skip_empty_value && row->second[0] == 0) {
			continue;
		}
		const String key = String::from_utf8(row->first);
		if (!r_map.has(key)) {
			r_map.insert(key, String::from_utf8(row->second));
		}
	}
}

// Four letters, the first upper case and the others lower case.
static bool has_script_shape(const String &p_text) {
	return p_text.length() == 4 && is_ascii_upper_case(p_text[0]) && is_ascii_lower_case(p_text[1]) &&
			is_ascii_lower_case(p_text[2]) && is_ascii_lower_case(p_text[3]);
}

// Two upper-case letters.
static bool has_country_shape(const String &p_text) {
	return p_text.length() == 2 && is_ascii_upper_case(p_text[0]) && is_ascii_upper_case(p_text[1]);
}

// The lower-case form of the text when it is a variant of the language.
static bool find_variant(const String &p_text, const String &p_language, String &r_variant) {
	const String lower = p_text.to_lower();
	const String *language = tables.variants.getptr(lower);
	if (language && *language == p_language) {
		r_variant = lower;
		return true;
	}
	return false;
}

static Vector<String> map_keys(const HashMap<String, String> &p_map) {
	Vector<String> keys;
	keys.resize(p_map.size());
	String *w = keys.ptrw();
	for (const KeyValue<String, String> &kv : p_map) {
		*w++ = kv.key;
	}
	return keys;
}

static String name_or_code(const HashMap<String, String> &p_map, const String &p_code) {
	const String *name = p_map.getptr(p_code);
	return name ? *name : p_code;
}

} // namespace translation_server_locales

namespace tsl_locales = translation_server_locales;

void TranslationServer::init_locale_info() {
	tsl_locales::fill_map(tsl_locales::tables.language_names, locale_language_names, false);

	tsl_locales::tables.script_defaults.clear();
	for (const LocaleScriptDefaultRow *row = locale_script_defaults; row->language; row++) {
		tsl_locales::ScriptDefault info;
		info.language = row->language;
		info.script = row->script;
		info.default_country = row->default_country;
		for (const String &country : String(row->countries).split(",", false)) {
			info.countries.insert(country);
		}
		tsl_locales::tables.script_defaults.push_back(info);
	}

	tsl_locales::fill_map(tsl_locales::tables.script_names, locale_script_names, false);
	tsl_locales::fill_map(tsl_locales::tables.variants, locale_variants, true);
	tsl_locales::fill_map(tsl_locales::tables.language_renames, locale_language_renames, true);

	tsl_locales::tables.language_scripts.clear();
	for (const LocaleTableRow *row = locale_scripts_per_language; row->first; row++) {
		const String language = row->first;
		HashSet<String> *scripts = tsl_locales::tables.language_scripts.getptr(language);
		if (!scripts) {
			scripts = &tsl_locales::tables.language_scripts.insert(language, HashSet<String>())->value;
		}
		for (const String &script : String(row->second).split(" ", false)) {
			scripts->insert(script);
		}
	}

	tsl_locales::fill_map(tsl_locales::tables.country_names, locale_country_names, false);
	tsl_locales::fill_map(tsl_locales::tables.country_renames, locale_country_renames, true);

	tsl_locales::tables.plural_rules.clear();
	for (const LocaleTableRow *row = locale_plural_rules; row->first; row++) {
		const String rule = row->second;
		for (const String &locale : String(row->first).split(" ", false)) {
			tsl_locales::tables.plural_rules.insert(locale, rule);
		}
	}
}

TranslationServer::LocaleParts::LocaleParts(const String &p_locale, bool p_add_defaults) {
	const String u = p_locale.replace("-", "_");

	const int at = u.find("@");
	const Vector<String> elements = (at < 0 ? u : u.substr(0, at)).split("_", true);
	language = elements[0];

	if (elements.size() >= 2) {
		if (tsl_locales::has_script_shape(elements[1])) {
			script = elements[1];
		}
		if (tsl_locales::has_country_shape(elements[1])) {
			country = elements[1];
		}
	}
	if (elements.size() >= 3) {
		if (tsl_locales::has_country_shape(elements[2])) {
			country = elements[2];
		} else {
			tsl_locales::find_variant(elements[2], language, variant);
		}
	}
	if (elements.size() >= 4) {
		tsl_locales::find_variant(elements[3], language, variant);
	}

	// The "@" part: a script name or variants separated by ";".
	if (at >= 0) {
		const int next_at = u.find("@", at + 1);
		const String extra = u.substr(at + 1, next_at < 0 ? -1 : next_at - at - 1);
		for (const String &piece : extra.split(";", true)) {
			const String p = piece.to_lower();
			if (p == "cyrillic") {
				script = "Cyrl";
				break;
			} else if (p == "latin") {
				script = "Latn";
				break;
			} else if (p == "devanagari") {
				script = "Deva";
				break;
			}
			tsl_locales::find_variant(p, language, variant);
		}
	}

	if (const String *renamed = tsl_locales::tables.language_renames.getptr(language)) {
		language = *renamed;
	}
	if (const String *renamed = tsl_locales::tables.country_renames.getptr(country)) {
		country = *renamed;
	}
	if (!tsl_locales::tables.script_names.has(script)) {
		script = String();
	}

	if (!p_add_defaults) {
		return;
	}
	if (script.is_empty()) {
		for (const tsl_locales::ScriptDefault &info : tsl_locales::tables.script_defaults) {
			if (info.language == language && (country.is_empty() || info.countries.has(country))) {
				script = info.script;
				break;
			}
		}
	}
	if (!script.is_empty() && country.is_empty()) {
		for (const tsl_locales::ScriptDefault &info : tsl_locales::tables.script_defaults) {
			if (info.language == language && info.script == script) {
				country = info.default_country;
				break;
			}
		}
	}
}

String TranslationServer::LocaleParts::to_string() const {
	String result = language;
	for (const String *part : { &script, &country, &variant }) {
		if (!part->is_empty()) {
			result += "_";
			result += *part;
		}
	}
	return result;
}

String TranslationServer::standardize_locale(const String &p_locale, bool p_add_defaults) const {
	return LocaleParts(p_locale, p_add_defaults).to_string();
}

int TranslationServer::compare_locales(const String &p_locale_a, const String &p_locale_b) const {
	if (p_locale_a == p_locale_b) {
		return 10;
	}

	const LocalePair key{ p_locale_a, p_locale_b };
	{
		MutexLock lock(locale_compare_cache_mutex);
		if (const int *cached = locale_compare_cache.getptr(key)) {
			return *cached;
		}
	}

	const LocaleParts a(p_locale_a, true);
	const LocaleParts b(p_locale_b, true);
	int score;
	if (a.language == b.language && a.script == b.script && a.country == b.country && a.variant == b.variant) {
		score = 10;
	} else if (a.language != b.language) {
		score = 0;
	} else {
		score = 5;
		const String *pairs[3][2] = { { &a.script, &b.script }, { &a.country, &b.country }, { &a.variant, &b.variant } };
		for (const auto &pair : pairs) {
			if (!pair[0]->is_empty() && !pair[1]->is_empty()) {
				score += *pair[0] == *pair[1] ? 1 : -1;
			}
		}
	}

	MutexLock lock(locale_compare_cache_mutex);
	if (locale_compare_cache.size() >= COMPARE_CACHE_MAX) {
		locale_compare_cache.clear();
	}
	locale_compare_cache.insert(key, score);
	return score;
}

uint32_t TranslationServer::get_locale_compare_cache_size() const {
	MutexLock lock(locale_compare_cache_mutex);
	return locale_compare_cache.size();
}

String TranslationServer::get_language_name(const String &p_language) const {
	return tsl_locales::name_or_code(tsl_locales::tables.language_names, p_language);
}

String TranslationServer::get_script_name(const String &p_script) const {
	return tsl_locales::name_or_code(tsl_locales::tables.script_names, p_script);
}

String TranslationServer::get_country_name(const String &p_country) const {
	return tsl_locales::name_or_code(tsl_locales::tables.country_names, p_country);
}

Vector<String> TranslationServer::get_all_languages() const {
	return tsl_locales::map_keys(tsl_locales::tables.language_names);
}

Vector<String> TranslationServer::get_all_scripts() const {
	return tsl_locales::map_keys(tsl_locales::tables.script_names);
}

Vector<String> TranslationServer::get_all_countries() const {
	return tsl_locales::map_keys(tsl_locales::tables.country_names);
}

String TranslationServer::get_locale_name(const String &p_locale) const {
	const Vector<String> elements = standardize_locale(p_locale).split("_", true);
	const String &language = elements[0];
	String script;
	String country;
	if (elements.size() >= 2) {
		if (tsl_locales::has_script_shape(elements[1])) {
			script = elements[1];
		}
		if (tsl_locales::has_country_shape(elements[1])) {
			country = elements[1];
		}
	}
	if (elements.size() >= 3 && tsl_locales::has_country_shape(elements[2])) {
		country = elements[2];
	}

	String name = get_language_name(language);
	if (!script.is_empty()) {
		name += " (" + get_script_name(script) + ")";
	}
	if (!country.is_empty()) {
		name += ", " + get_country_name(country);
	}
	return name;
}

String TranslationServer::get_plural_rules(const String &p_locale) const {
	if (const String *rule = tsl_locales::tables.plural_rules.getptr(p_locale)) {
		return *rule;
	}
	const LocaleParts parts(p_locale, false);
	if (!parts.country.is_empty()) {
		if (const String *rule = tsl_locales::tables.plural_rules.getptr(parts.language + "_" + parts.country)) {
			return *rule;
		}
	}
	if (const String *rule = tsl_locales::tables.plural_rules.getptr(parts.language)) {
		return *rule;
	}
	return String();
}

bool TranslationServer::locale_supports_script(const String &p_locale, const String &p_script) {
	const LocaleParts parts(p_locale, true);
	if (parts.script == p_script) {
		return true;
	}
	const HashSet<String> *scripts = tsl_locales::tables.language_scripts.getptr(parts.language);
	return scripts && scripts->has(p_script);
}


// ---------------------------------------------------------------------------
// Number systems.

void TranslationServer::init_num_systems() {
	tsl_locales::tables.number_systems.clear();
	for (int row = 0; locale_number_systems[row].locales; row++) {
		for (const String &code : String(locale_number_systems[row].locales).split(" ", false)) {
			tsl_locales::tables.number_systems.insert(code, row);
		}
	}
}

String TranslationServer::format_number(const String &p_string, const String &p_locale) const {
	ERR_FAIL_COND_V(p_locale.is_empty(), p_string);
	const int *row_index = tsl_locales::tables.number_systems.getptr(p_locale);
	if (!row_index) {
		return p_string;
	}
	const LocaleNumberSystemRow &row = locale_number_systems[*row_index];
	String result = p_string.replace("e", row.exp_lower).replace("E", row.exp_upper);
	char32_t *w = result.ptrw();
	for (int i = 0; i < result.length(); i++) {
		const char32_t c = w[i];
		if (c >= '0' && c <= '9') {
			w[i] = row.digits[c - '0'];
		} else if (c == '.' || c == ',') {
			w[i] = row.digits[10];
		}
	}
	return result;
}

String TranslationServer::parse_number(const String &p_string, const String &p_locale) const {
	ERR_FAIL_COND_V(p_locale.is_empty(), p_string);
	const int *row_index = tsl_locales::tables.number_systems.getptr(p_locale);
	if (!row_index) {
		return p_string;
	}
	const LocaleNumberSystemRow &row = locale_number_systems[*row_index];
	String result = p_string.replace(row.exp_lower, "e").replace(row.exp_upper, "E");
	char32_t *w = result.ptrw();
	for (int i = 0; i < result.length(); i++) {
		const char32_t c = w[i];
		if (c == row.digits[10]) {
			w[i] = '.';
			continue;
		}
		for (int digit = 0; digit < 10; digit++) {
			if (c == row.digits[digit]) {
				w[i] = char32_t('0' + digit);
				break;
			}
		}
	}
	return result;
}

String TranslationServer::get_percent_sign(const String &p_locale) const {
	ERR_FAIL_COND_V(p_locale.is_empty(), "%");
	const int *row_index = tsl_locales::tables.number_systems.getptr(p_locale);
	return row_index ? String(locale_number_systems[*row_index].percent_sign) : String("%");
}

// ---------------------------------------------------------------------------
// Locale and the main domain.

void TranslationServer::_notify_translation_changed() {
	// Waits for the resource loader's translation remaps: the resources
	// loaded through a remap are reloaded here, before the main loop hears of
	// the change, once the loader keeps that list.
	OS *os = OS::get_singleton();
	MainLoop *main_loop = os ? os->get_main_loop() : nullptr;
	if (main_loop) {
		main_loop->notification(MainLoop::NOTIFICATION_TRANSLATION_CHANGED);
	}
}

void TranslationServer::set_locale(const String &p_locale) {
	ERR_FAIL_COND_MSG(p_locale.is_empty(), "Locale cannot be an empty string.");
	const String standardized = standardize_locale(p_locale);
	if (standardized == locale) {
		return;
	}
	locale = standardized;
	_notify_translation_changed();
}

String TranslationServer::get_tool_locale() {
	int best = 0;
	String chosen;
	for (const Ref<Translation> &translation : main_domain->get_translations()) {
		const String translation_locale = translation->get_locale();
		const int score = compare_locales(locale, translation_locale);
		if (score > 0 && score >= best) {
			chosen = translation_locale;
			best = score;
			if (score == 10) {
				return locale;
			}
		}
	}
	return best > 0 ? chosen : fallback;
}

StringName TranslationServer::translate(const StringName &p_message, const StringName &p_context) const {
	return main_domain->translate(p_message, p_context);
}

StringName TranslationServer::translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context) const {
	return main_domain->translate_plural(p_message, p_message_plural, p_n, p_context);
}

void TranslationServer::add_translation(const Ref<Translation> &p_translation) {
	main_domain->add_translation(p_translation);
}

void TranslationServer::remove_translation(const Ref<Translation> &p_translation) {
	main_domain->remove_translation(p_translation);
}

Ref<Translation> TranslationServer::get_translation_object(const String &p_locale) {
	return main_domain->get_translation_object(p_locale);
}

Vector<Ref<Translation>> TranslationServer::get_translations() const {
	return main_domain->get_translations();
}

Vector<Ref<Translation>> TranslationServer::find_translations(const String &p_locale, bool p_exact) const {
	return main_domain->find_translations(p_locale, p_exact);
}

bool TranslationServer::has_translation_for_locale(const String &p_locale, bool p_exact) const {
	return main_domain->has_translation_for_locale(p_locale, p_exact);
}

bool TranslationServer::has_translation(const Ref<Translation> &p_translation) const {
	return main_domain->has_translation(p_translation);
}

void TranslationServer::clear() {
	main_domain->clear();
}

StringName TranslationServer::pseudolocalize(const StringName &p_message) const {
	return main_domain->pseudolocalize(p_message);
}

Vector<String> TranslationServer::get_loaded_locales() const {
	Vector<String> locales;
	for (const Ref<Translation> &translation : main_domain->get_translations()) {
		const String translation_locale = translation->get_locale();
		if (locales.find(translation_locale) < 0) {
			locales.push_back(translation_locale);
		}
	}
	return locales;
}

bool TranslationServer::is_pseudolocalization_enabled() const {
	return main_domain->is_pseudolocalization_enabled();
}

void TranslationServer::set_pseudolocalization_enabled(bool p_enabled) {
	main_domain->set_pseudolocalization_enabled(p_enabled);
	_notify_translation_changed();
}

// ---------------------------------------------------------------------------
// Named domains.

bool TranslationServer::has_domain(const StringName &p_domain) const {
	return p_domain == StringName() || custom_domains.has(p_domain);
}

Ref<TranslationDomain> TranslationServer::get_or_add_domain(const StringName &p_domain) {
	if (p_domain == StringName()) {
		return main_domain;
	}
	if (const Ref<TranslationDomain> *domain = custom_domains.getptr(p_domain)) {
		if (domain->is_valid()) {
			return *domain;
		}
		ERR_PRINT("Bug (please report): Found invalid translation domain.");
	}
	Ref<TranslationDomain> domain;
	domain.instantiate();
	custom_domains[p_domain] = domain;
	return domain;
}

void TranslationServer::remove_domain(const StringName &p_domain) {
	ERR_FAIL_COND_MSG(p_domain == StringName(), "Cannot remove main translation domain.");
	custom_domains.erase(p_domain);
}

// ---------------------------------------------------------------------------
// Registration, construction.

Array TranslationServer::_get_translations_bind() const {
	return TranslationDomain::to_typed_array(get_translations());
}

Array TranslationServer::_find_translations_bind(const String &p_locale, bool p_exact) const {
	return TranslationDomain::to_typed_array(find_translations(p_locale, p_exact));
}

void TranslationServer::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_locale", "locale"), &TranslationServer::set_locale);
	ClassDB::bind_method(D_METHOD("get_locale"), &TranslationServer::get_locale);
	ClassDB::bind_method(D_METHOD("get_tool_locale"), &TranslationServer::get_tool_locale);
	ClassDB::bind_method(D_METHOD("compare_locales", "locale_a", "locale_b"), &TranslationServer::compare_locales);
	ClassDB::bind_method(D_METHOD("standardize_locale", "locale", "add_defaults"), &TranslationServer::standardize_locale, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_all_languages"), &TranslationServer::get_all_languages);
	ClassDB::bind_method(D_METHOD("get_language_name", "language"), &TranslationServer::get_language_name);
	ClassDB::bind_method(D_METHOD("get_all_scripts"), &TranslationServer::get_all_scripts);
	ClassDB::bind_method(D_METHOD("get_script_name", "script"), &TranslationServer::get_script_name);
	ClassDB::bind_method(D_METHOD("get_all_countries"), &TranslationServer::get_all_countries);
	ClassDB::bind_method(D_METHOD("get_country_name", "country"), &TranslationServer::get_country_name);
	ClassDB::bind_method(D_METHOD("get_locale_name", "locale"), &TranslationServer::get_locale_name);
	ClassDB::bind_method(D_METHOD("get_plural_rules", "locale"), &TranslationServer::get_plural_rules);
	ClassDB::bind_method(D_METHOD("translate", "message", "context"), &TranslationServer::translate, DEFVAL(StringName()));
	ClassDB::bind_method(D_METHOD("translate_plural", "message", "plural_message", "n", "context"), &TranslationServer::translate_plural, DEFVAL(StringName()));
	ClassDB::bind_method(D_METHOD("add_translation", "translation"), &TranslationServer::add_translation);
	ClassDB::bind_method(D_METHOD("remove_translation", "translation"), &TranslationServer::remove_translation);
	ClassDB::bind_method(D_METHOD("get_translation_object", "locale"), &TranslationServer::get_translation_object);
	ClassDB::bind_method(D_METHOD("get_translations"), &TranslationServer::_get_translations_bind);
	ClassDB::bind_method(D_METHOD("find_translations", "locale", "exact"), &TranslationServer::_find_translations_bind);
	ClassDB::bind_method(D_METHOD("has_translation_for_locale", "locale", "exact"), &TranslationServer::has_translation_for_locale);
	ClassDB::bind_method(D_METHOD("has_translation", "translation"), &TranslationServer::has_translation);
	ClassDB::bind_method(D_METHOD("has_domain", "domain"), &TranslationServer::has_domain);
	ClassDB::bind_method(D_METHOD("get_or_add_domain", "domain"), &TranslationServer::get_or_add_domain);
	ClassDB::bind_method(D_METHOD("remove_domain", "domain"), &TranslationServer::remove_domain);
	ClassDB::bind_method(D_METHOD("clear"), &TranslationServer::clear);
	ClassDB::bind_method(D_METHOD("get_loaded_locales"), &TranslationServer::get_loaded_locales);
	ClassDB::bind_method(D_METHOD("format_number", "number", "locale"), &TranslationServer::format_number);
	ClassDB::bind_method(D_METHOD("get_percent_sign", "locale"), &TranslationServer::get_percent_sign);
	ClassDB::bind_method(D_METHOD("parse_number", "number", "locale"), &TranslationServer::parse_number);
	ClassDB::bind_method(D_METHOD("is_pseudolocalization_enabled"), &TranslationServer::is_pseudolocalization_enabled);
	ClassDB::bind_method(D_METHOD("set_pseudolocalization_enabled", "enabled"), &TranslationServer::set_pseudolocalization_enabled);
	ClassDB::bind_method(D_METHOD("pseudolocalize", "message"), &TranslationServer::pseudolocalize);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_enabled"), "set_pseudolocalization_enabled", "is_pseudolocalization_enabled");
}

// The form without the flag for added defaults.
void TranslationServer::_bind_compatibility_methods() {
	ClassDB::bind_compatibility_method(D_METHOD("standardize_locale", "locale"), &TranslationServer::_standardize_locale_bind_compat);
}

TranslationServer::TranslationServer() {
	singleton = this;
	main_domain.instantiate();
	init_locale_info();
	init_num_systems();
}

TranslationServer::~TranslationServer() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

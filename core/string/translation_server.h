#pragma once

// The translation server: for now its locale vocabulary, which parses,
// standardises, names and compares locale codes against built-in tables.
// The tables are class-wide and filled by the constructor; the comparison
// cache belongs to the instance.

#include "core/os/mutex.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/vector.h"

class TranslationServer {
	static TranslationServer *singleton;

	// Scores of compare_locales keyed by "a|b" as passed. Bounded: when it
	// holds COMPARE_CACHE_MAX entries it is emptied before the next insert.
	// The lock lets several threads compare locales at once.
	mutable HashMap<String, int> locale_compare_cache;
	mutable BinaryMutex locale_compare_cache_mutex;

	static void init_locale_info();

public:
	static constexpr uint32_t COMPARE_CACHE_MAX = 4096;

	// A parsed locale code: language, then optional script, country and
	// variant, each possibly empty.
	struct LocaleParts {
		String language;
		String script;
		String country;
		String variant;

		LocaleParts(const String &p_locale, bool p_add_defaults);
		// Language, then "_" and each part that is not empty.
		String to_string() const;
	};

	static TranslationServer *get_singleton() { return singleton; }

	String standardize_locale(const String &p_locale, bool p_add_defaults = false) const;
	// From 0 (another language) to 10 (the same locale after standardisation
	// with defaults).
	int compare_locales(const String &p_locale_a, const String &p_locale_b) const;

	// The English name from the table, or the code itself when it has none.
	String get_language_name(const String &p_language) const;
	String get_script_name(const String &p_script) const;
	String get_country_name(const String &p_country) const;

	Vector<String> get_all_languages() const;
	Vector<String> get_all_scripts() const;
	Vector<String> get_all_countries() const;

	// "Language (Script), Country" for a locale.
	String get_locale_name(const String &p_locale) const;
	// The plural-forms rule text for a locale, or empty.
	String get_plural_rules(const String &p_locale) const;

	// Whether text in the script suits the locale.
	static bool locale_supports_script(const String &p_locale, const String &p_script);

	uint32_t get_locale_compare_cache_size() const;

	TranslationServer();
	~TranslationServer();
};

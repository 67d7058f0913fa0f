#pragma once

// TranslationServer: the engine-wide singleton that translates messages. It
// holds the current and fallback locales, owns the main translation domain
// that serves ordinary translation calls and a registry of named domains,
// formats numbers in the digits of a locale, and holds the locale vocabulary
// that parses, standardises, names and compares locale codes against
// built-in tables. The tables are class-wide and filled by the constructor;
// the comparison cache belongs to the instance.
//
// No lock guards the locale, the fallback or the domain registry: callers on
// other threads serialise their use with the main thread.

#include "core/object/object.h"
#include "core/os/mutex.h"
#include "core/string/translation_domain.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/vector.h"

class TranslationServer : public Object {
	KXCLASS(TranslationServer, Object);

	static TranslationServer *singleton;

	// Destroyed in reverse order: the comparison cache below first, then the
	// named domains, the main domain, the fallback and the locale.
	String locale = "en";
	String fallback;
	Ref<TranslationDomain> main_domain;
	HashMap<StringName, Ref<TranslationDomain>> custom_domains;

	// Scores of compare_locales keyed by the pair of locales as passed. A
	// pair rather than one joined text, so a lookup builds no new String.
	// Bounded: when it holds COMPARE_CACHE_MAX entries it is emptied before
	// the next insert. The lock lets several threads compare locales at once.
	struct LocalePair {
		String a;
		String b;

		bool operator==(const LocalePair &p_other) const { return a == p_other.a && b == p_other.b; }
		uint32_t hash() const { return hash_fmix32(hash_murmur3_one_32(b.hash(), hash_murmur3_one_32(a.hash()))); }
	};
	mutable HashMap<LocalePair, int> locale_compare_cache;
	mutable BinaryMutex locale_compare_cache_mutex;

	static void init_locale_info();
	static void init_num_systems();

	// Reloads the resources loaded through a translation remap and tells the
	// main loop that the translation changed.
	void _notify_translation_changed();

	String _standardize_locale_bind_compat(const String &p_locale) const { return standardize_locale(p_locale); }
	Array _get_translations_bind() const;
	Array _find_translations_bind(const String &p_locale, bool p_exact) const;

protected:
	static void _bind_methods();
	static void _bind_compatibility_methods();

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

	// Locales.
	// Stores the standardised locale; a change reloads remapped resources and
	// notifies the main loop.
	void set_locale(const String &p_locale);
	String get_locale() const { return locale; }
	// Searched when the current locale yields nothing; set at start-up.
	void set_fallback_locale(const String &p_locale) { fallback = p_locale; }
	String get_fallback_locale() const { return fallback; }
	// The locale of the loaded translation that best fits the current one.
	String get_tool_locale();

	// The main domain's operations.
	StringName translate(const StringName &p_message, const StringName &p_context = StringName()) const;
	StringName translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context = StringName()) const;
	void add_translation(const Ref<Translation> &p_translation);
	void remove_translation(const Ref<Translation> &p_translation);
	Ref<Translation> get_translation_object(const String &p_locale);
	Vector<Ref<Translation>> get_translations() const;
	Vector<Ref<Translation>> find_translations(const String &p_locale, bool p_exact) const;
	bool has_translation_for_locale(const String &p_locale, bool p_exact) const;
	bool has_translation(const Ref<Translation> &p_translation) const;
	void clear();
	StringName pseudolocalize(const StringName &p_message) const;
	// The main domain's translations' locales, each once, in set order.
	Vector<String> get_loaded_locales() const;

	bool is_pseudolocalization_enabled() const;
	// Also when the value does not change: reloads and notifies.
	void set_pseudolocalization_enabled(bool p_enabled);

	// Named domains; the empty name is the main domain.
	bool has_domain(const StringName &p_domain) const;
	Ref<TranslationDomain> get_or_add_domain(const StringName &p_domain);
	void remove_domain(const StringName &p_domain);

	// Numbers in the digits, separators and exponent signs of a locale; a
	// locale without its own number system leaves the text unchanged.
	String format_number(const String &p_string, const String &p_locale) const;
	String parse_number(const String &p_string, const String &p_locale) const;
	String get_percent_sign(const String &p_locale) const;

	TranslationServer();
	~TranslationServer();
};

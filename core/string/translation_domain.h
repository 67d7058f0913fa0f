#pragma once

// TranslationDomain: a group of translations asked for messages together,
// with its own switch, an optional locale that replaces the server's, and
// pseudolocalization settings that distort the texts it returns.
//
// Members are kept in a set whose dense order decides ties: insertion order,
// except that removing a member moves the last one into its place. Later
// members win ties between equally good locales.

#include "core/object/ref_counted.h"
#include "core/string/translation.h"
#include "core/templates/hash_set.h"

class TranslationDomain : public RefCounted {
	KXCLASS(TranslationDomain, RefCounted);

public:
	struct PseudolocalizationConfig {
		bool enabled = false;
		bool accents_enabled = true;
		bool double_vowels_enabled = false;
		bool fake_bidi_enabled = false;
		bool override_enabled = false;
		bool skip_placeholders_enabled = true;
		float expansion_ratio = 0.0;
		String prefix = "[";
		String suffix = "]";
	};

private:
	struct RefHasher {
		static uint32_t hash(const Ref<Translation> &p_ref) { return HashMapHasherDefault::hash(p_ref.ptr()); }
	};

	bool enabled = true;
	String locale_override;
	HashSet<Ref<Translation>, RefHasher> translations;
	PseudolocalizationConfig pseudolocalization;

	// The best answer of the members for the locale: the highest score wins,
	// later members win ties, an exact match stops the walk. A null plural
	// text asks for a plain message.
	StringName _search(const String &p_locale, const StringName &p_message, const StringName *p_plural, int p_n, const StringName &p_context) const;
	String _get_effective_locale() const;

	// The pseudolocalization steps, each over the output of the one before.
	String _replace_with_stars(const String &p_message) const;
	String _double_vowels(const String &p_message) const;
	String _replace_with_accents(const String &p_message) const;
	String _wrap_with_fake_bidi(const String &p_message) const;
	String _add_padding(const String &p_message, int p_length) const;
	// A "%" followed by one of "scdoxXf" inside the text.
	static bool _is_placeholder(const String &p_message, int p_index);

	Array _get_translations_bind() const;
	Array _find_translations_bind(const String &p_locale, bool p_exact) const;

protected:
	static void _bind_methods();

public:
	// An Array typed to Translation objects, as scripts receive member lists.
	static Array to_typed_array(const Vector<Ref<Translation>> &p_translations);

	void add_translation(const Ref<Translation> &p_translation);
	void remove_translation(const Ref<Translation> &p_translation);
	bool has_translation(const Ref<Translation> &p_translation) const { return translations.has(p_translation); }
	void clear();

	// Members in set order.
	Vector<Ref<Translation>> get_translations() const;
	// The best member for the locale, whether or not it holds a message.
	Ref<Translation> get_translation_object(const String &p_locale) const;
	// Exact: the member's locale text equals the locale; otherwise its score
	// is above 0.
	bool has_translation_for_locale(const String &p_locale, bool p_exact) const;
	Vector<Ref<Translation>> find_translations(const String &p_locale, bool p_exact) const;

	StringName translate(const StringName &p_message, const StringName &p_context = StringName()) const;
	StringName translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context = StringName()) const;
	// Applied whatever the switches say.
	StringName pseudolocalize(const StringName &p_message) const;

	void set_locale_override(const String &p_locale);
	String get_locale_override() const { return locale_override; }

	void set_enabled(bool p_enabled) { enabled = p_enabled; }
	bool is_enabled() const { return enabled; }

	void set_pseudolocalization_enabled(bool p_enabled) { pseudolocalization.enabled = p_enabled; }
	bool is_pseudolocalization_enabled() const { return pseudolocalization.enabled; }
	void set_pseudolocalization_accents_enabled(bool p_enabled) { pseudolocalization.accents_enabled = p_enabled; }
	bool is_pseudolocalization_accents_enabled() const { return pseudolocalization.accents_enabled; }
	void set_pseudolocalization_double_vowels_enabled(bool p_enabled) { pseudolocalization.double_vowels_enabled = p_enabled; }
	bool is_pseudolocalization_double_vowels_enabled() const { return pseudolocalization.double_vowels_enabled; }
	void set_pseudolocalization_fake_bidi_enabled(bool p_enabled) { pseudolocalization.fake_bidi_enabled = p_enabled; }
	bool is_pseudolocalization_fake_bidi_enabled() const { return pseudolocalization.fake_bidi_enabled; }
	void set_pseudolocalization_override_enabled(bool p_enabled) { pseudolocalization.override_enabled = p_enabled; }
	bool is_pseudolocalization_override_enabled() const { return pseudolocalization.override_enabled; }
	void set_pseudolocalization_skip_placeholders_enabled(bool p_enabled) { pseudolocalization.skip_placeholders_enabled = p_enabled; }
	bool is_pseudolocalization_skip_placeholders_enabled() const { return pseudolocalization.skip_placeholders_enabled; }
	void set_pseudolocalization_expansion_ratio(float p_ratio) { pseudolocalization.expansion_ratio = p_ratio; }
	float get_pseudolocalization_expansion_ratio() const { return pseudolocalization.expansion_ratio; }
	void set_pseudolocalization_prefix(const String &p_prefix) { pseudolocalization.prefix = p_prefix; }
	String get_pseudolocalization_prefix() const { return pseudolocalization.prefix; }
	void set_pseudolocalization_suffix(const String &p_suffix) { pseudolocalization.suffix = p_suffix; }
	String get_pseudolocalization_suffix() const { return pseudolocalization.suffix; }

	TranslationDomain() {}
};

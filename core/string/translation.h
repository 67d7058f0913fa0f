#pragma once

// Translation: the translated messages of one locale, as a resource. Each
// message is keyed by a (context, source text) pair of names and holds one
// translated text or several plural forms; plural rules pick the form for a
// count. The empty context is the null name.
//
// Invariants: every stored vector holds at least one element; the table keeps
// the order in which keys were first inserted (a replaced value keeps its
// place); `plural_rules_cache` is owned and null whenever the rules it came
// from have changed.

#include "core/io/resource.h"
#include "core/templates/hash_map.h"
#include "core/templates/hashfuncs.h"

class PluralRules;

class Translation : public Resource {
	KXCLASS(Translation, Resource);

public:
	struct MessageKey {
		StringName context;
		StringName message;

		bool operator==(const MessageKey &p_other) const { return context == p_other.context && message == p_other.message; }
		// The two names' stored hashes mixed as a two-name key.
		uint32_t hash() const {
			uint32_t h = hash_murmur3_one_32(context.hash());
			h = hash_murmur3_one_32(message.hash(), h);
			return hash_fmix32(h);
		}
	};

private:
	String locale = "en";
	HashMap<MessageKey, Vector<StringName>> message_map;
	mutable PluralRules *plural_rules_cache = nullptr;
	String plural_rules_override;

	// Warns about keys that external translation tools cannot represent; the
	// message is stored all the same.
	static void _check_for_incompatibility(const String &p_context, const String &p_message);
	void _free_plural_rules_cache() const;
	// An override supplied by the attached script; false when none answered
	// and the table is to be asked.
	bool _get_message_override(const StringName &p_src_text, const StringName &p_context, StringName &r_ret) const;
	bool _get_plural_message_override(const StringName &p_src_text, const StringName &p_plural_text, int p_n, const StringName &p_context, StringName &r_ret) const;

protected:
	static void _bind_methods();

public:
	// Registers the file extension "translation" for this class; core start-up
	// runs it for Translation and for its subclasses.
	static void register_resource_extension();

	// Saved under this class name, with this base file extension.
	String get_save_class() const { return "Translation"; }
	String get_base_extension() const { return "translation"; }

	// The operations subclasses may replace, in their slot order.
	virtual Vector<String> _get_message_list() const;
	virtual Dictionary _get_messages() const;
	virtual void _set_messages(const Dictionary &p_messages);
	virtual void add_message(const StringName &p_src_text, const StringName &p_xlated_text, const StringName &p_context = StringName());
	virtual void add_plural_message(const StringName &p_src_text, const Vector<String> &p_plural_xlated_texts, const StringName &p_context = StringName());
	// The null name tells every caller that the message is not translated.
	virtual StringName get_message(const StringName &p_src_text, const StringName &p_context = StringName()) const;
	virtual StringName get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n, const StringName &p_context = StringName()) const;
	virtual void erase_message(const StringName &p_src_text, const StringName &p_context = StringName());
	// Appends the source of every key without context, and context, U+0004
	// and source for the others, in table order.
	virtual void get_message_list(List<StringName> *r_messages) const;
	virtual int get_message_count() const;
	virtual Vector<String> get_translated_message_list() const;

	// Stored standardised, without added defaults.
	void set_locale(const String &p_locale);
	String get_locale() const { return locale; }

	void set_plural_rules_override(const String &p_rules);
	String get_plural_rules_override() const { return plural_rules_override; }
	// The parsed rules (override, then the locale's, then the two-form
	// default), built on first use and owned by the translation.
	PluralRules *_get_plural_rules() const;

	Translation() {}
	~Translation();
};

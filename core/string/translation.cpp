#include "core/string/translation.h"

#include "core/object/method_bind_t.h"
#include "core/object/script_instance.h"
#include "core/string/translation_server.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

// The end-of-transmission character that joins context and source text in
// message lists, as the PO and MO formats do.
static constexpr char32_t TRANSLATION_EOT = 0x04;

void Translation::_check_for_incompatibility(const String &p_context, const String &p_message) {
	if (p_context.is_empty() && p_message.is_empty()) {
		WARN_PRINT("Both context and the untranslated string are empty. This may cause issues with the translation system and external tools.");
	}
	if (p_context.find_char(TRANSLATION_EOT) >= 0) {
		WARN_PRINT(vformat("Found EOT character (0x04) within context '%s'. This may cause issues with the translation system and external tools.", p_context));
	}
	if (p_message.find_char(TRANSLATION_EOT) >= 0) {
		WARN_PRINT(vformat("Found EOT character (0x04) within untranslated string '%s'. This may cause issues with the translation system and external tools.", p_message));
	}
}

// Calls a lookup the attached script defines; false when there is no script
// or the call fails (typically: the script has no such method).
static bool translation_script_override(const Translation *p_translation, const StringName &p_method, const Variant **p_args, int p_argcount, StringName &r_ret) {
	ScriptInstance *instance = p_translation->get_script_instance();
	if (instance == nullptr) {
		return false;
	}
	Callable::CallError error;
	const Variant result = instance->callp(p_method, p_args, p_argcount, error);
	if (error.error != Callable::CallError::CALL_OK) {
		return false;
	}
	r_ret = result;
	return true;
}

bool Translation::_get_message_override(const StringName &p_src_text, const StringName &p_context, StringName &r_ret) const {
	static const StringName method("_get_message", true);
	const Variant source = p_src_text;
	const Variant context = p_context;
	const Variant *args[2] = { &source, &context };
	// Waits for native extensions: an extension class's implementation is
	// asked after the script once extension classes exist.
	return translation_script_override(this, method, args, 2, r_ret);
}

bool Translation::_get_plural_message_override(const StringName &p_src_text, const StringName &p_plural_text, int p_n, const StringName &p_context, StringName &r_ret) const {
	static const StringName method("_get_plural_message", true);
	const Variant source = p_src_text;
	const Variant plural = p_plural_text;
	const Variant n = p_n;
	const Variant context = p_context;
	const Variant *args[4] = { &source, &plural, &n, &context };
	return translation_script_override(this, method, args, 4, r_ret);
}

void Translation::set_locale(const String &p_locale) {
	const TranslationServer *server = TranslationServer::get_singleton();
	locale = server ? server->standardize_locale(p_locale) : p_locale;
	// Without an override the cached rules were the old locale's.
	if (plural_rules_cache && plural_rules_override.is_empty()) {
		_free_plural_rules_cache();
	}
}

void Translation::set_plural_rules_override(const String &p_rules) {
	plural_rules_override = p_rules;
	_free_plural_rules_cache();
}

void Translation::add_message(const StringName &p_src_text, const StringName &p_xlated_text, const StringName &p_context) {
	_check_for_incompatibility(p_context, p_src_text);
	Vector<StringName> texts;
	texts.push_back(p_xlated_text);
	message_map[MessageKey{ p_context, p_src_text }] = texts;
}

void Translation::add_plural_message(const StringName &p_src_text, const Vector<String> &p_plural_xlated_texts, const StringName &p_context) {
	ERR_FAIL_COND_MSG(p_plural_xlated_texts.is_empty(), "Parameter vector p_plural_xlated_texts passed in is empty.");
	Vector<StringName> forms;
	forms.resize(p_plural_xlated_texts.size());
	StringName *w = forms.ptrw();
	for (const String &text : p_plural_xlated_texts) {
		*w++ = text.is_empty() ? StringName() : StringName(text);
	}
	_check_for_incompatibility(p_context, p_src_text);
	message_map[MessageKey{ p_context, p_src_text }] = forms;
}

StringName Translation::get_message(const StringName &p_src_text, const StringName &p_context) const {
	StringName ret;
	if (_get_message_override(p_src_text, p_context, ret)) {
		return ret;
	}
	const Vector<StringName> *texts = message_map.getptr(MessageKey{ p_context, p_src_text });
	return texts ? (*texts)[0] : StringName();
}

void Translation::erase_message(const StringName &p_src_text, const StringName &p_context) {
	message_map.erase(MessageKey{ p_context, p_src_text });
}

void Translation::get_message_list(List<StringName> *r_messages) const {
	for (const KeyValue<MessageKey, Vector<StringName>> &kv : message_map) {
		if (kv.key.context == StringName()) {
			r_messages->push_back(kv.key.message);
		} else {
			String joined = kv.key.context;
			joined += TRANSLATION_EOT;
			joined += String(kv.key.message);
			r_messages->push_back(joined);
		}
	}
}

Vector<String> Translation::_get_message_list() const {
	List<StringName> messages;
	get_message_list(&messages);
	Vector<String> result;
	result.resize(messages.size());
	String *w = result.ptrw();
	for (const StringName &message : messages) {
		*w++ = message;
	}
	return result;
}

int Translation::get_message_count() const {
	return message_map.size();
}

Vector<String> Translation::get_translated_message_list() const {
	Vector<String> result;
	for (const KeyValue<MessageKey, Vector<StringName>> &kv : message_map) {
		for (const StringName &text : kv.value) {
			result.push_back(text);
		}
	}
	return result;
}

Dictionary Translation::_get_messages() const {
	Dictionary messages;
	for (const KeyValue<MessageKey, Vector<StringName>> &kv : message_map) {
		Array key;
		key.push_back(kv.key.context);
		key.push_back(kv.key.message);
		Array value;
		for (const StringName &text : kv.value) {
			value.push_back(text);
		}
		messages[key] = value;
	}
	return messages;
}

void Translation::_set_messages(const Dictionary &p_messages) {
	if (!message_map.is_empty()) {
		message_map.clear();
	}
	for (const Variant &key : p_messages.get_key_list()) {
		const Variant &value = p_messages[key];
		switch (key.get_type()) {
			case Variant::STRING:
			case Variant::STRING_NAME: {
				// Built by hand: a source without context and one text.
				const StringName source = key;
				_check_for_incompatibility(String(), source);
				Vector<StringName> texts;
				texts.push_back(StringName(value));
				message_map[MessageKey{ StringName(), source }] = texts;
			} break;
			case Variant::ARRAY: {
				const Array key_array = key;
				if (key_array.size() < 2) {
					ERR_PRINT(vformat("Invalid key in messages dictionary: expected [context, untranslated string], got %d element(s).", key_array.size()));
					continue;
				}
				const StringName context = key_array[0];
				const StringName source = key_array[1];
				const Array storage_value = value;
				ERR_CONTINUE_MSG(storage_value.is_empty(), vformat("No translated strings for untranslated string '%s' with context '%s'.", source, context));
				Vector<StringName> texts;
				texts.resize(storage_value.size());
				StringName *w = texts.ptrw();
				for (int i = 0; i < storage_value.size(); i++) {
					w[i] = storage_value[i];
				}
				_check_for_incompatibility(context, source);
				message_map[MessageKey{ context, source }] = texts;
			} break;
			default:
				WARN_PRINT(vformat("Invalid key type in messages dictionary: %s.", Variant::get_type_name(key.get_type())));
				continue;
		}
	}
}

void Translation::register_resource_extension() {
	ClassDB::add_resource_base_extension(StringName("translation"), get_class_static());
}

void Translation::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_locale", "locale"), &Translation::set_locale);
	ClassDB::bind_method(D_METHOD("get_locale"), &Translation::get_locale);
	ClassDB::bind_method(D_METHOD("add_message", "src_message", "xlated_message", "context"), &Translation::add_message, DEFVAL(StringName()));
	ClassDB::bind_method(D_METHOD("add_plural_message", "src_message", "xlated_messages", "context"), &Translation::add_plural_message, DEFVAL(StringName()));
	ClassDB::bind_method(D_METHOD("get_message", "src_message", "context"), &Translation::get_message, DEFVAL(StringName()));
	ClassDB::bind_method(D_METHOD("get_plural_message", "src_message", "src_plural_message", "n", "context"), &Translation::get_plural_message, DEFVAL(StringName()));
	ClassDB::bind_method(D_METHOD("erase_message", "src_message", "context"), &Translation::erase_message, DEFVAL(StringName()));
	ClassDB::bind_method(D_METHOD("get_message_list"), &Translation::_get_message_list);
	ClassDB::bind_method(D_METHOD("get_translated_message_list"), &Translation::get_translated_message_list);
	ClassDB::bind_method(D_METHOD("get_message_count"), &Translation::get_message_count);
	ClassDB::bind_method(D_METHOD("_set_messages", "messages"), &Translation::_set_messages);
	ClassDB::bind_method(D_METHOD("_get_messages"), &Translation::_get_messages);
	ClassDB::bind_method(D_METHOD("set_plural_rules_override", "rules"), &Translation::set_plural_rules_override);
	ClassDB::bind_method(D_METHOD("get_plural_rules_override"), &Translation::get_plural_rules_override);

	ADD_PROPERTY(PropertyInfo(Variant::DICTIONARY, "messages", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL), "_set_messages", "_get_messages");
	ADD_PROPERTY(PropertyInfo(Variant::STRING, "locale", PROPERTY_HINT_LOCALE_ID), "set_locale", "get_locale");
	ADD_PROPERTY(PropertyInfo(Variant::STRING, "plural_rules_override"), "set_plural_rules_override", "get_plural_rules_override");
}

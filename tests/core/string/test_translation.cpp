// Translation: messages keyed by context and source, the compatibility
// warnings, the stored form and the registered interface.

#include "core/object/class_db.h"
#include "core/string/plural_rules.h"
#include "core/string/translation.h"
#include "core/string/translation_domain.h"
#include "core/string/translation_server.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

using string_ops_test::S;

class TranslationTest : public CaptureTest {
protected:
	TranslationServer *server = nullptr;
	Ref<Translation> tr;

	void SetUp() override {
		CaptureTest::SetUp();
		server = memnew(TranslationServer);
		tr.instantiate();
	}
	void TearDown() override {
		tr.unref();
		memdelete(server);
		CaptureTest::TearDown();
	}

	std::vector<std::string> message_list() {
		List<StringName> messages;
		tr->get_message_list(&messages);
		std::vector<std::string> out;
		for (const StringName &message : messages) {
			out.push_back(utf8_text(message));
		}
		return out;
	}

	// The first lines of every report printed since the last call.
	std::vector<std::string> report_heads() {
		std::vector<std::string> heads;
		for (const std::string &line : report_lines(take_err())) {
			if (line.rfind("   at: ", 0) != 0) {
				heads.push_back(line);
			}
		}
		return heads;
	}
};

TEST_F(TranslationTest, MessagesByContextAndSource) {
	EXPECT_EQ(utf8_text(tr->get_locale()), "en");
	EXPECT_EQ(tr->get_message("Hello"), StringName());

	tr->add_message("Hello", "Hallo");
	tr->add_message("Open", S("Öffnen"), "menu");
	tr->add_message("Close", S("Schließen"));
	// A second translation of the same key replaces the value in place.
	tr->add_message("Hello", "Servus");

	EXPECT_EQ(utf8_text(tr->get_message("Hello")), "Servus");
	EXPECT_EQ(utf8_text(tr->get_message("Open", "menu")), "Öffnen");
	EXPECT_EQ(tr->get_message("Open"), StringName());
	EXPECT_EQ(tr->get_message("Hello", "menu"), StringName());
	EXPECT_EQ(tr->get_message_count(), 3);
	EXPECT_EQ(message_list(), (std::vector<std::string>{ "Hello", "menu\x04Open", "Close" }));
	EXPECT_EQ(utf8_texts(tr->_get_message_list()), (std::vector<std::string>{ "Hello", "menu\x04Open", "Close" }));
	EXPECT_EQ(utf8_texts(tr->get_translated_message_list()), (std::vector<std::string>{ "Servus", "Öffnen", "Schließen" }));

	tr->erase_message("Open", "menu");
	tr->erase_message("Never added");
	EXPECT_EQ(message_list(), (std::vector<std::string>{ "Hello", "Close" }));
	EXPECT_EQ(take_err(), "");

	// Plural forms: the table keeps them in order; the plain lookup gives the
	// first.
	tr->add_plural_message("%d file", string_ops_test::SV({ "%d Datei", "%d Dateien" }));
	EXPECT_EQ(utf8_text(tr->get_message("%d file")), "%d Datei");
	EXPECT_EQ(utf8_texts(tr->get_translated_message_list()), (std::vector<std::string>{ "Servus", "Schließen", "%d Datei", "%d Dateien" }));
}

TEST_F(TranslationTest, KeyHashMixesTheTwoNameHashes) {
	const StringName context("menu");
	const StringName source("Open");
	const Translation::MessageKey keyed{ context, source };
	EXPECT_EQ(keyed.hash(), hash_fmix32(hash_murmur3_one_32(source.hash(), hash_murmur3_one_32(context.hash(), 0x7F07C65))));
	// The null context counts as 5381.
	const Translation::MessageKey plain{ StringName(), source };
	EXPECT_EQ(plain.hash(), hash_fmix32(hash_murmur3_one_32(source.hash(), hash_murmur3_one_32(5381, 0x7F07C65))));
}

TEST_F(TranslationTest, CompatibilityWarningsStillStoreTheMessage) {
	const String eot = String(U"\u0004");
	const struct {
		StringName context;
		StringName source;
		std::vector<std::string> warnings;
	} cases[] = {
		{ StringName(), StringName(), { "WARNING: Both context and the untranslated string are empty. This may cause issues with the translation system and external tools." } },
		{ StringName("a" + eot + "b"), StringName("x"), { "WARNING: Found EOT character (0x04) within context 'a\x04" "b'. This may cause issues with the translation system and external tools." } },
		{ StringName(), StringName("y" + eot), { "WARNING: Found EOT character (0x04) within untranslated string 'y\x04'. This may cause issues with the translation system and external tools." } },
		{ StringName(eot), StringName(eot),
				{ "WARNING: Found EOT character (0x04) within context '\x04'. This may cause issues with the translation system and external tools.",
						"WARNING: Found EOT character (0x04) within untranslated string '\x04'. This may cause issues with the translation system and external tools." } },
	};
	for (const auto &c : cases) {
		tr->add_message(c.source, "t", c.context);
		EXPECT_EQ(report_heads(), c.warnings) << utf8_text(c.source);
		EXPECT_EQ(utf8_text(tr->get_message(c.source, c.context)), "t");
	}
	tr->add_message(StringName(), "u");
	EXPECT_EQ(single_report(take_err(), "_check_for_incompatibility", "core/string/translation.cpp"),
			"WARNING: Both context and the untranslated string are empty. This may cause issues with the translation system and external tools.");
}

TEST_F(TranslationTest, RefusedCalls) {
	tr->add_plural_message("file", Vector<String>());
	EXPECT_EQ(single_report(take_err(), "add_plural_message", "core/string/translation.cpp"), "ERROR: Parameter vector p_plural_xlated_texts passed in is empty.");
	EXPECT_EQ(tr->get_message_count(), 0);

	tr->add_plural_message("file", string_ops_test::SV({ "Datei", "Dateien" }));
	EXPECT_EQ(tr->get_plural_message("file", "files", -1), StringName());
	EXPECT_EQ(single_report(take_err(), "get_plural_message", "core/string/translation_plural.cpp"),
			"ERROR: N passed into translation to get a plural message should not be negative. For negative numbers, use singular translation please. Search \"gettext PO Plural Forms\" online for details on translating negative numbers.");
	// An absent key is no error, whatever the count.
	EXPECT_EQ(tr->get_plural_message("never", "nevers", 3), StringName());
	EXPECT_EQ(take_err(), "");
}

TEST_F(TranslationTest, LocaleIsStandardised) {
	const struct {
		const char *in;
		const char *out;
	} cases[] = { { "pt-BR", "pt_BR" }, { "en_us", "en" }, { "zh", "zh" }, { "sr@latin", "sr_Latn" } };
	for (const auto &c : cases) {
		tr->set_locale(c.in);
		EXPECT_EQ(utf8_text(tr->get_locale()), c.out) << c.in;
	}
}

TEST_F(TranslationTest, StoredForm) {
	Dictionary by_hand;
	by_hand[String("Hello")] = String("Hallo");
	tr->_set_messages(by_hand);
	const Dictionary stored = tr->_get_messages();
	ASSERT_EQ(stored.size(), 1);
	const Variant key = stored.get_key_list()[0];
	ASSERT_EQ(key.get_type(), Variant::ARRAY);
	const Array key_array = key;
	ASSERT_EQ(key_array.size(), 2);
	EXPECT_EQ(key_array[0].get_type(), Variant::STRING_NAME);
	EXPECT_EQ(StringName(key_array[0]), StringName());
	EXPECT_EQ(key_array[1].get_type(), Variant::STRING_NAME);
	EXPECT_EQ(utf8_text(StringName(key_array[1])), "Hello");
	const Array value = stored[key];
	ASSERT_EQ(value.size(), 1);
	EXPECT_EQ(value[0].get_type(), Variant::STRING_NAME);
	EXPECT_EQ(utf8_text(StringName(value[0])), "Hallo");

	// A saved table with context and plural forms loads back the same.
	Ref<Translation> other;
	other.instantiate();
	other->add_message("Open", S("Öffnen"), "menu");
	other->add_plural_message("file", string_ops_test::SV({ "Datei", "Dateien" }));
	tr->_set_messages(other->_get_messages());
	EXPECT_EQ(utf8_text(tr->get_message("Open", "menu")), "Öffnen");
	EXPECT_EQ(utf8_texts(tr->get_translated_message_list()), (std::vector<std::string>{ "Öffnen", "Datei", "Dateien" }));
	EXPECT_EQ(tr->get_message("Hello"), StringName());

	// Bad entries are reported and skipped; the good ones still load.
	Dictionary bad;
	Array empty_value_key;
	empty_value_key.push_back(StringName("ctx"));
	empty_value_key.push_back(StringName("src"));
	bad[empty_value_key] = Array();
	bad[int64_t(7)] = String("seven");
	Array short_key;
	short_key.push_back(StringName("lonely"));
	bad[short_key] = String("x");
	bad[StringName("Yes")] = StringName("Ja");
	tr->_set_messages(bad);
	EXPECT_EQ(report_heads(), (std::vector<std::string>{
									  "ERROR: No translated strings for untranslated string 'src' with context 'ctx'.",
									  "WARNING: Invalid key type in messages dictionary: int.",
									  "ERROR: Invalid key in messages dictionary: expected [context, untranslated string], got 1 element(s).",
							  }));
	EXPECT_EQ(tr->get_message_count(), 1);
	EXPECT_EQ(utf8_text(tr->get_message("Yes")), "Ja");

	// An empty dictionary empties the table.
	tr->_set_messages(Dictionary());
	EXPECT_EQ(tr->get_message_count(), 0);
}

TEST_F(TranslationTest, RegisteredInterface) {
	for (const char *method : { "set_locale", "get_locale", "add_message", "add_plural_message", "get_message", "get_plural_message", "erase_message", "get_message_list",
				 "get_translated_message_list", "get_message_count", "_set_messages", "_get_messages", "set_plural_rules_override", "get_plural_rules_override" }) {
		EXPECT_TRUE(ClassDB::has_method("Translation", method, true)) << method;
	}
	List<PropertyInfo> properties;
	ClassDB::get_property_list("Translation", &properties, true);
	std::vector<std::string> names;
	std::vector<uint32_t> usages;
	for (const PropertyInfo &property : properties) {
		names.push_back(utf8_text(property.name));
		usages.push_back(property.usage);
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "messages", "locale", "plural_rules_override" }));
	EXPECT_EQ(usages, (std::vector<uint32_t>{ 10, 6, 6 }));

	// Through the property interface, as a loader fills it.
	tr->set("locale", String("de-AT"));
	EXPECT_EQ(utf8_text(tr->get_locale()), "de_AT");
	Variant result = tr->call("get_message", StringName("absent"));
	EXPECT_EQ(result.get_type(), Variant::STRING_NAME);
	EXPECT_EQ(utf8_text(tr->get_save_class()), "Translation");
	EXPECT_EQ(utf8_text(tr->get_base_extension()), "translation");
}

// Plural lookups: three forms under "file", two under "pair".
static void translation_test_add_plurals(Translation *p_tr) {
	p_tr->add_plural_message("file", string_ops_test::SV({ "one", "two", "three" }));
	p_tr->add_plural_message("pair", string_ops_test::SV({ "first", "second" }));
}

static std::string translation_test_plural(Translation *p_tr, const char *p_source, int p_n) {
	return utf8_text(p_tr->get_plural_message(p_source, "plural", p_n));
}

TEST_F(TranslationTest, RulesPickTheForm) {
	translation_test_add_plurals(tr.ptr());
	// 'xx' has no rules of its own: the two-form default applies.
	const struct {
		const char *locale;
		const char *override;
		int nplurals;
		std::vector<std::string> forms; // For n = 0, 1, 2, 5, 22.
	} cases[] = {
		{ "xx", "", 2, { "two", "one", "two", "two", "two" } },
		{ "en", "nplurals=2; plural=(n != 1);", 2, { "two", "one", "two", "two", "two" } },
		{ "pt_BR", "", 2, { "one", "one", "two", "two", "two" } },
		{ "pl", "", 3, { "three", "one", "two", "three", "two" } },
		{ "en", "nplurals=3; plural=(n==1 ? 0 : n==2 ? 1 : 2);", 3, { "three", "one", "two", "three", "three" } },
	};
	for (const auto &c : cases) {
		tr->set_plural_rules_override(c.override);
		tr->set_locale(c.locale);
		ASSERT_NE(tr->_get_plural_rules(), nullptr);
		EXPECT_EQ(tr->_get_plural_rules()->get_nplurals(), c.nplurals) << c.locale;
		std::vector<std::string> forms;
		for (int n : { 0, 1, 2, 5, 22 }) {
			forms.push_back(translation_test_plural(tr.ptr(), "file", n));
		}
		EXPECT_EQ(forms, c.forms) << c.locale << " " << c.override;
		EXPECT_EQ(utf8_text(tr->get_message("file")), "one");
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(TranslationTest, OverrideOutlivesLocaleChanges) {
	translation_test_add_plurals(tr.ptr());
	tr->set_locale("pl");
	EXPECT_EQ(translation_test_plural(tr.ptr(), "file", 5), "three");
	tr->set_plural_rules_override("nplurals=2; plural=(n != 1);");
	EXPECT_EQ(translation_test_plural(tr.ptr(), "file", 5), "two");
	tr->set_locale("pt_BR");
	EXPECT_EQ(translation_test_plural(tr.ptr(), "file", 0), "two");
	tr->set_plural_rules_override("");
	EXPECT_EQ(translation_test_plural(tr.ptr(), "file", 0), "one");
}

TEST_F(TranslationTest, IndexOutsideTheFormsIsReported) {
	translation_test_add_plurals(tr.ptr());
	tr->set_plural_rules_override("nplurals=3; plural=(n==1 ? 0 : n==2 ? 1 : 2);");
	EXPECT_EQ(translation_test_plural(tr.ptr(), "pair", 2), "second");
	EXPECT_EQ(tr->get_plural_message("pair", "pairs", 7), StringName());
	EXPECT_EQ(single_report(take_err(), "get_plural_message", "core/string/translation_plural.cpp"), "ERROR: Plural index returned or number of plural translations is not valid.");
}

TEST_F(TranslationTest, DomainsAskForPluralForms) {
	translation_test_add_plurals(tr.ptr());
	tr->set_locale("de");
	Ref<TranslationDomain> domain;
	domain.instantiate();
	domain->add_translation(tr);
	server->set_locale("de_CH");
	EXPECT_EQ(utf8_text(domain->translate_plural("file", "files", 1)), "one");
	EXPECT_EQ(utf8_text(domain->translate_plural("file", "files", 3)), "two");
	EXPECT_EQ(utf8_text(domain->translate_plural("dir", "dirs", 3)), "dirs");
}

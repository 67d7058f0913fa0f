// Translation domains: the best-locale search with fallback, the switches,
// membership and pseudolocalization.

#include "core/string/translation_domain.h"
#include "core/string/translation_server.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

using string_ops_test::S;

class TranslationDomainTest : public CaptureTest {
protected:
	TranslationServer *server = nullptr;
	Ref<TranslationDomain> domain;

	void SetUp() override {
		CaptureTest::SetUp();
		server = memnew(TranslationServer);
		domain.instantiate();
	}
	void TearDown() override {
		domain.unref();
		memdelete(server);
		CaptureTest::TearDown();
	}

	// A translation for the locale holding "Hello" -> p_text (when given),
	// added to the domain.
	Ref<Translation> add(const char *p_locale, const char *p_text) {
		Ref<Translation> translation;
		translation.instantiate();
		translation->set_locale(p_locale);
		if (p_text) {
			translation->add_message("Hello", S(p_text));
			translation->add_plural_message("file", string_ops_test::SV({ p_text, p_text }));
		}
		domain->add_translation(translation);
		return translation;
	}

	std::string hello() { return utf8_text(domain->translate("Hello")); }
};

TEST_F(TranslationDomainTest, BestLocaleAnswers) {
	add("de", "de");
	add("de_DE", "de_DE");
	add("fr", "fr");
	server->set_locale("de_DE");
	EXPECT_EQ(hello(), "de_DE");
	// 'de' scores 5, 'de_DE' 4 (countries differ).
	server->set_locale("de_AT");
	EXPECT_EQ(hello(), "de");
	server->set_locale("it");
	EXPECT_EQ(hello(), "Hello");

	// The exact match wins wherever it stands.
	domain->clear();
	add("de_DE", "de_DE");
	add("de", "de");
	server->set_locale("de_DE");
	EXPECT_EQ(hello(), "de_DE");

	// Equal locales tie: the later member answers.
	domain->clear();
	add("de", "first");
	add("de", "second");
	EXPECT_EQ(hello(), "second");

	// A better member without the message does not stop a weaker one.
	domain->clear();
	add("de", "de");
	add("de_DE", nullptr);
	EXPECT_EQ(hello(), "de");
	EXPECT_EQ(utf8_text(domain->get_translation_object("de_DE")->get_locale()), "de_DE");
	EXPECT_EQ(take_err(), "");
}

TEST_F(TranslationDomainTest, FallbackAndPluralTexts) {
	add("en", "en");
	server->set_locale("fr");
	server->set_fallback_locale("e");
	EXPECT_EQ(hello(), "Hello");
	EXPECT_EQ(utf8_text(domain->translate_plural("file", "files", 1)), "file");
	EXPECT_EQ(utf8_text(domain->translate_plural("file", "files", 0)), "files");
	EXPECT_EQ(utf8_text(domain->translate_plural("file", "files", -2)), "files");
	server->set_fallback_locale("en");
	EXPECT_EQ(hello(), "en");
}

TEST_F(TranslationDomainTest, DisabledDomainReturnsTheSources) {
	add("en", "translated");
	domain->set_pseudolocalization_enabled(true);
	domain->set_enabled(false);
	EXPECT_EQ(hello(), "Hello");
	EXPECT_EQ(utf8_text(domain->translate_plural("file", "files", 1)), "file");
	EXPECT_EQ(utf8_text(domain->translate_plural("file", "files", 2)), "files");

	domain->set_enabled(true);
	EXPECT_EQ(hello(), "[ŧŕáήšłáŧéd́]");
	// Plural lookups are never pseudolocalized.
	EXPECT_EQ(utf8_text(domain->translate_plural("never", "nevers", 2)), "nevers");
}

TEST_F(TranslationDomainTest, LocaleOverride) {
	add("pt_BR", "pt_BR");
	add("pt", "pt");
	server->set_locale("en");
	const struct {
		const char *override;
		const char *stored;
		const char *answer;
	} cases[] = {
		{ "pt-BR", "pt_BR", "pt_BR" },
		{ "pt-br", "pt", "pt" },
		{ "", "", "Hello" },
	};
	for (const auto &c : cases) {
		domain->set_locale_override(c.override);
		EXPECT_EQ(utf8_text(domain->get_locale_override()), c.stored);
		EXPECT_EQ(hello(), c.answer) << c.override;
	}
}

TEST_F(TranslationDomainTest, Membership) {
	const Ref<Translation> en_us = add("en_US", nullptr);
	const Ref<Translation> de = add("de", nullptr);
	const Ref<Translation> fr = add("fr", nullptr);
	domain->add_translation(de); // Already a member: nothing changes.
	EXPECT_EQ(domain->get_translations().size(), 3);
	EXPECT_TRUE(domain->has_translation(de));

	EXPECT_FALSE(domain->has_translation_for_locale("en-US", true));
	EXPECT_TRUE(domain->has_translation_for_locale("en_US", true));
	EXPECT_TRUE(domain->has_translation_for_locale("en-US", false));
	EXPECT_EQ(domain->find_translations("en-US", true).size(), 0);
	ASSERT_EQ(domain->find_translations("en-US", false).size(), 1);
	EXPECT_EQ(domain->find_translations("en-US", false)[0], en_us);
	EXPECT_TRUE(domain->get_translation_object("ja").is_null());

	// Removing a member moves the last one into its place.
	domain->remove_translation(en_us);
	domain->remove_translation(en_us);
	const Vector<Ref<Translation>> members = domain->get_translations();
	ASSERT_EQ(members.size(), 2);
	EXPECT_EQ(members[0], fr);
	EXPECT_EQ(members[1], de);

	domain->add_translation(Ref<Translation>());
	EXPECT_EQ(single_report(take_err(), "add_translation", "core/string/translation_domain.cpp"), "ERROR: Invalid translation provided.");
	domain->clear();
	EXPECT_EQ(domain->get_translations().size(), 0);
}

TEST_F(TranslationDomainTest, Pseudolocalize) {
	enum Flag {
		ACCENTS = 1,
		DOUBLE = 2,
		BIDI = 4,
		OVERRIDE = 8,
		SKIP = 16,
	};
	const struct {
		const char *message;
		int flags;
		float ratio;
		const char *expected;
	} cases[] = {
		{ "Hello %s", ACCENTS | SKIP, 0, "[Ĥéłłô %s]" },
		{ "Hello %s", ACCENTS | DOUBLE | SKIP, 0, "[Ĥééłłôô %s]" },
		{ "Hello", DOUBLE | SKIP, 0, "[Heelloo]" },
		{ "50%d", ACCENTS | OVERRIDE | SKIP, 0, "[**%d]" },
		{ "50%d", ACCENTS | OVERRIDE, 0, "[****]" },
		{ "a b\n", OVERRIDE | SKIP, 0, "[****]" },
		// No placeholder: '%' at the end, '%q'.
		{ "x%", ACCENTS | SKIP, 0, "[x́%]" },
		{ "%q", ACCENTS | SKIP, 0, "[%q́]" },
		{ "%s", ACCENTS, 0, "[%š]" },
		{ "a\nb", BIDI | SKIP, 0, "[\u202Ea\u202C\n\u202Eb\u202C]" },
		{ "a%db", BIDI | SKIP, 0, "[\u202Ea\u202C%d\u202Eb\u202C]" },
		{ "0123456789", SKIP, 0.5, "[__0123456789__]" },
		{ "0123456789", SKIP, 0.3, "[_0123456789_]" },
		{ "", ACCENTS | SKIP, 2, "" },
	};
	for (const auto &c : cases) {
		domain->set_pseudolocalization_accents_enabled(c.flags & ACCENTS);
		domain->set_pseudolocalization_double_vowels_enabled(c.flags & DOUBLE);
		domain->set_pseudolocalization_fake_bidi_enabled(c.flags & BIDI);
		domain->set_pseudolocalization_override_enabled(c.flags & OVERRIDE);
		domain->set_pseudolocalization_skip_placeholders_enabled(c.flags & SKIP);
		domain->set_pseudolocalization_expansion_ratio(c.ratio);
		EXPECT_EQ(utf8_text(domain->pseudolocalize(StringName(S(c.message)))), c.expected) << c.message << " " << c.flags;
	}

	// Every ASCII letter has its row.
	Ref<TranslationDomain> fresh;
	fresh.instantiate();
	EXPECT_EQ(utf8_text(fresh->pseudolocalize("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz")),
			"[ÅßÇÐÉF́ĜĤĨĴĸŁḾйÖṔQ́ŘŜŦŨṼŴX́ŸŽ áḅćd́éf́ǵh̀íǰḱłm̀ήôṕq́ŕšŧüṽŵx́ýź]");
	fresh->set_pseudolocalization_prefix("<<");
	fresh->set_pseudolocalization_suffix(">>");
	fresh->set_pseudolocalization_accents_enabled(false);
	EXPECT_EQ(utf8_text(fresh->pseudolocalize("ok")), "<<ok>>");
}

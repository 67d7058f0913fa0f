// Locale codes: parsing, standardising, naming, comparing and plural rules.

#include "core/string/translation_server.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using string_ops_test::S;

class LocaleTest : public ::testing::Test {
protected:
	TranslationServer ts;
};

TEST_F(LocaleTest, StandardizeLocale) {
	const struct {
		const char *in;
		const char *out;
	} cases[] = {
		{ "en-US", "en_US" },
		{ "en_US", "en_US" },
		{ "en_us", "en" },
		{ "EN_US", "EN_US" },
		{ "in_ID", "id_ID" },
		{ "iw", "he" },
		{ "no_NO", "nb_NO" },
		{ "C", "en" },
		{ "en_UK", "en_GB" },
		{ "sr@latin", "sr_Latn" },
		{ "uz@cyrillic", "uz_Cyrl" },
		{ "hi@Devanagari", "hi_Deva" },
		{ "ca@valencia", "ca_valencia" },
		{ "ca-ES@valencia", "ca_ES_valencia" },
		{ "ca_ES_valencia", "ca_ES_valencia" },
		{ "ca_ES_VALENCIA", "ca_ES_valencia" },
		{ "es@valencia", "es" },
		{ "en_Qaaa_US", "en_US" },
		{ "ja_Jpan", "ja" },
		{ "sr_Latn_RS", "sr_Latn_RS" },
		{ "tt_RU_iqtelif", "tt_RU_iqtelif" },
		{ "es_ES_x_tradnl", "es_ES_tradnl" },
		{ "ca@foo;valencia", "ca_valencia" },
		{ "sr@latin;cyrillic", "sr_Latn" },
		{ "", "" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.in);
		EXPECT_EQ(utf8_text(ts.standardize_locale(S(c.in))), c.out);
	}
}

TEST_F(LocaleTest, StandardizeLocaleWithDefaults) {
	const struct {
		const char *in;
		const char *out;
	} cases[] = {
		{ "zh", "zh_Hans_CN" },
		{ "zh_TW", "zh_Hant_TW" },
		{ "zh_SG", "zh_Hans_SG" },
		{ "zh_HK", "zh_Hant_HK" },
		{ "sr", "sr_Cyrl" },
		{ "sr_ME", "sr_Latn_ME" },
		{ "pa", "pa_Arab_PK" },
		{ "pa_Guru", "pa_Guru_IN" },
		{ "az", "az_Latn" },
		{ "de", "de" },
		{ "zh_US", "zh_US" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.in);
		EXPECT_EQ(utf8_text(ts.standardize_locale(S(c.in), true)), c.out);
	}
}

TEST_F(LocaleTest, CompareLocales) {
	const struct {
		const char *a;
		const char *b;
		int score;
	} cases[] = {
		{ "zh", "zh_CN", 10 },
		{ "zh_TW", "zh_CN", 3 },
		{ "en", "en_US", 5 },
		{ "en_GB", "en_US", 4 },
		{ "en", "fr", 0 },
		{ "en-US", "en_US", 10 },
		{ "ca_ES_valencia", "ca_ES", 5 + 1 },
		{ "sr_Latn", "sr_Cyrl", 4 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(std::string(c.a) + " " + c.b);
		EXPECT_EQ(ts.compare_locales(S(c.a), S(c.b)), c.score);
		// A second call answers from the cache with the same score.
		EXPECT_EQ(ts.compare_locales(S(c.a), S(c.b)), c.score);
	}
	const uint32_t cached = ts.get_locale_compare_cache_size();
	EXPECT_EQ(cached, (uint32_t)std::size(cases));
	EXPECT_EQ(ts.compare_locales(S("en"), S("en")), 10);
	EXPECT_EQ(ts.get_locale_compare_cache_size(), cached);
}

TEST_F(LocaleTest, CompareCacheIsBounded) {
	for (uint32_t i = 0; i < TranslationServer::COMPARE_CACHE_MAX + 10; i++) {
		const std::string code = std::string("en_") + char('A' + i % 26) + char('A' + (i / 26) % 26) + "_x" + std::to_string(i);
		const String b = S(code.c_str());
		ts.compare_locales(S("en"), b);
		ASSERT_LE(ts.get_locale_compare_cache_size(), TranslationServer::COMPARE_CACHE_MAX);
	}
	EXPECT_EQ(ts.compare_locales(S("en_GB"), S("en_US")), 4);
}

TEST_F(LocaleTest, CompareLocalesFromSeveralThreads) {
	static const char *locales[] = { "en", "en_US", "en_GB", "zh", "zh_TW", "zh_CN", "sr", "sr_ME", "fr", "pt_BR" };
	TranslationServer reference;
	std::vector<int> expected;
	for (const char *a : locales) {
		for (const char *b : locales) {
			expected.push_back(reference.compare_locales(S(a), S(b)));
		}
	}
	std::atomic<int> mismatches{ 0 };
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&]() {
			for (int round = 0; round < 20; round++) {
				int k = 0;
				for (const char *a : locales) {
					for (const char *b : locales) {
						if (ts.compare_locales(S(a), S(b)) != expected[k++]) {
							mismatches++;
						}
					}
				}
			}
		});
	}
	for (std::thread &t : threads) {
		t.join();
	}
	EXPECT_EQ(mismatches.load(), 0);
}

TEST_F(LocaleTest, Names) {
	EXPECT_EQ(utf8_text(ts.get_locale_name(S("zh_Hant_TW"))), "Chinese (Traditional Han), Taiwan");
	EXPECT_EQ(utf8_text(ts.get_locale_name(S("xx"))), "xx");
	EXPECT_EQ(utf8_text(ts.get_locale_name(S("en-GB"))), "English, United Kingdom");
	EXPECT_EQ(utf8_text(ts.get_locale_name(S("sr_Latn"))), "Serbian (Latin)");
	EXPECT_EQ(utf8_text(ts.get_locale_name(S("ca_ES_valencia"))), "Catalan, Spain");

	const struct {
		String (TranslationServer::*get)(const String &) const;
		const char *code;
		const char *name;
	} cases[] = {
		{ &TranslationServer::get_language_name, "aa", "Afar" },
		{ &TranslationServer::get_language_name, "mi", "Māori" },
		{ &TranslationServer::get_language_name, "gwi", "Gwichʼin" },
		{ &TranslationServer::get_language_name, "vro", "Võro" },
		{ &TranslationServer::get_language_name, "nb", "Norwegian Bokmål" },
		{ &TranslationServer::get_language_name, "tlh", "Klingon" },
		{ &TranslationServer::get_language_name, "km", "Central Khmer" },
		{ &TranslationServer::get_language_name, "EN", "EN" },
		{ &TranslationServer::get_language_name, "iw", "iw" },
		{ &TranslationServer::get_script_name, "Mymr", "Myanmar / Burmese" },
		{ &TranslationServer::get_script_name, "Nshu", "Nüshu" },
		{ &TranslationServer::get_script_name, "Nkoo", "N'ko" },
		{ &TranslationServer::get_script_name, "Qaaa", "Qaaa" },
		{ &TranslationServer::get_country_name, "AX", "Åland Islands" },
		{ &TranslationServer::get_country_name, "CI", "Côte d'Ivoire" },
		{ &TranslationServer::get_country_name, "US", "United States of America" },
		{ &TranslationServer::get_country_name, "SH", "St. Helena, Ascension and Tristan da Cunha" },
		{ &TranslationServer::get_country_name, "UK", "UK" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.code);
		EXPECT_EQ(utf8_text((ts.*c.get)(S(c.code))), c.name);
	}
}

TEST_F(LocaleTest, AllCodesInTableOrder) {
	const Vector<String> languages = ts.get_all_languages();
	ASSERT_EQ(languages.size(), 616);
	EXPECT_EQ(utf8_text(languages[0]), "aa");
	EXPECT_EQ(utf8_text(languages[11]), "ain");
	EXPECT_EQ(utf8_text(languages[12]), "agr");
	EXPECT_EQ(utf8_text(languages[615]), "zza");
	int nan_count = 0;
	for (const String &code : languages) {
		nan_count += code == "nan";
	}
	EXPECT_EQ(nan_count, 1);

	const Vector<String> scripts = ts.get_all_scripts();
	ASSERT_EQ(scripts.size(), 191);
	EXPECT_EQ(utf8_text(scripts[0]), "Adlm");
	EXPECT_EQ(utf8_text(scripts[190]), "Zanb");

	const Vector<String> countries = ts.get_all_countries();
	ASSERT_EQ(countries.size(), 261);
	EXPECT_EQ(utf8_text(countries[0]), "AC");
	EXPECT_EQ(utf8_text(countries[53]), "CQ");
	EXPECT_EQ(utf8_text(countries[260]), "ZW");

	// A second server refills the class-wide tables without duplicating rows.
	TranslationServer again;
	EXPECT_EQ(again.get_all_languages().size(), 616);
}

TEST_F(LocaleTest, PluralRules) {
	const struct {
		const char *locale;
		const char *rule;
	} cases[] = {
		{ "pt_BR", "nplurals=2; plural=(n > 1);" },
		{ "pt-BR", "nplurals=2; plural=(n > 1);" },
		{ "pt", "nplurals=2; plural=(n != 1);" },
		{ "de_AT", "nplurals=2; plural=(n != 1);" },
		{ "ja", "nplurals=1; plural=0;" },
		{ "cs", "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;" },
		{ "ar", "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 && n%100<=99 ? 4 : 5);" },
		{ "gd", "nplurals=4; plural=(n==1 || n==11 ? 0 : n==2 || n==12 ? 1 : (n>=3 && n<=10) || (n>=13 && n<=19) ? 2 : 3);" },
		{ "xx", "" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.locale);
		EXPECT_EQ(utf8_text(ts.get_plural_rules(S(c.locale))), c.rule);
	}
}

TEST_F(LocaleTest, LocaleSupportsScript) {
	EXPECT_TRUE(TranslationServer::locale_supports_script(S("ja"), S("Hira")));
	EXPECT_FALSE(TranslationServer::locale_supports_script(S("ja"), S("Latn")));
	EXPECT_TRUE(TranslationServer::locale_supports_script(S("sr_ME"), S("Latn")));
	EXPECT_TRUE(TranslationServer::locale_supports_script(S("nan"), S("Latn")));
	EXPECT_TRUE(TranslationServer::locale_supports_script(S("nan"), S("Hant")));
	EXPECT_TRUE(TranslationServer::locale_supports_script(S("gd"), S("Latn")));
	EXPECT_FALSE(TranslationServer::locale_supports_script(S("xx"), S("Latn")));
	EXPECT_FALSE(TranslationServer::locale_supports_script(S("ase"), S("Latn")));
}

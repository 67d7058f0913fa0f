// The translation server: locale changes and their notification, the main
// and named domains, the tool locale, and numbers in the digits of a locale.

#include "core/object/class_db.h"
#include "core/os/main_loop.h"
#include "core/string/translation_server.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

using string_ops_test::S;

// Counts the translation-changed notifications it receives.
class TranslationChangeLoop : public MainLoop {
	KXCLASS(TranslationChangeLoop, MainLoop);

protected:
	void _notification(int p_what) {
		if (p_what == NOTIFICATION_TRANSLATION_CHANGED) {
			changes++;
		}
	}

public:
	int changes = 0;
};

class TranslationServerTest : public CaptureTest {
protected:
	TranslationChangeLoop *loop = nullptr;
	TranslationServer *server = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		loop = memnew(TranslationChangeLoop);
		static_cast<TestOS *>(os)->main_loop = loop;
		server = memnew(TranslationServer);
	}
	void TearDown() override {
		memdelete(server);
		memdelete(loop);
		CaptureTest::TearDown();
	}

	Ref<Translation> add(const char *p_locale) {
		Ref<Translation> translation;
		translation.instantiate();
		translation->set_locale(p_locale);
		translation->add_message("Hello", S(p_locale));
		server->add_translation(translation);
		return translation;
	}
};

TEST_F(TranslationServerTest, SetLocaleNotifiesOnChange) {
	EXPECT_EQ(TranslationServer::get_singleton(), server);
	EXPECT_EQ(utf8_text(server->get_locale()), "en");
	server->set_locale("pt-BR");
	EXPECT_EQ(utf8_text(server->get_locale()), "pt_BR");
	EXPECT_EQ(loop->changes, 1);
	server->set_locale("pt_BR");
	EXPECT_EQ(loop->changes, 1);

	server->set_locale("");
	EXPECT_EQ(single_report(take_err(), "set_locale", "core/string/translation_server.cpp"), "ERROR: Locale cannot be an empty string.");
	EXPECT_EQ(utf8_text(server->get_locale()), "pt_BR");
	EXPECT_EQ(loop->changes, 1);

	// The pseudolocalization switch notifies even when it does not change.
	server->set_pseudolocalization_enabled(false);
	EXPECT_EQ(loop->changes, 2);
}

TEST_F(TranslationServerTest, MainDomain) {
	add("de");
	add("fr");
	add("de");
	server->set_locale("de");
	EXPECT_EQ(utf8_text(server->translate("Hello")), "de");
	EXPECT_EQ(utf8_text(server->translate("Bye")), "Bye");
	EXPECT_EQ(utf8_texts(server->get_loaded_locales()), (std::vector<std::string>{ "de", "fr" }));
	EXPECT_EQ(server->get_translations().size(), 3);
	EXPECT_TRUE(server->has_translation_for_locale("fr", true));

	server->set_pseudolocalization_enabled(true);
	EXPECT_TRUE(server->is_pseudolocalization_enabled());
	EXPECT_EQ(utf8_text(server->translate("Hello")), "[d́é]");
	EXPECT_EQ(utf8_text(server->translate_plural("one", "many", 2)), "many");
	EXPECT_EQ(utf8_text(server->pseudolocalize("ab")), "[áḅ]");

	server->clear();
	EXPECT_EQ(server->get_translations().size(), 0);
	EXPECT_EQ(take_err(), "");
}

TEST_F(TranslationServerTest, ToolLocale) {
	server->set_fallback_locale("en");
	EXPECT_EQ(utf8_text(server->get_tool_locale()), "en");
	add("de");
	add("fr");
	server->set_locale("de_AT");
	EXPECT_EQ(utf8_text(server->get_tool_locale()), "de");
	server->clear();
	add("zh_CN");
	server->set_locale("zh");
	EXPECT_EQ(utf8_text(server->get_tool_locale()), "zh");
}

TEST_F(TranslationServerTest, NamedDomains) {
	EXPECT_TRUE(server->has_domain(StringName()));
	EXPECT_FALSE(server->has_domain("editor"));
	const Ref<TranslationDomain> first = server->get_or_add_domain("editor");
	EXPECT_TRUE(server->has_domain("editor"));
	EXPECT_EQ(server->get_or_add_domain("editor"), first);
	first->set_enabled(false);
	server->remove_domain("editor");
	server->remove_domain("never");
	EXPECT_FALSE(server->has_domain("editor"));
	const Ref<TranslationDomain> second = server->get_or_add_domain("editor");
	EXPECT_NE(second, first);
	EXPECT_TRUE(second->is_enabled());
	EXPECT_EQ(take_err(), "");

	server->remove_domain(StringName());
	EXPECT_EQ(single_report(take_err(), "remove_domain", "core/string/translation_server.cpp"), "ERROR: Cannot remove main translation domain.");
	EXPECT_TRUE(server->get_or_add_domain(StringName()).is_valid());
}

TEST_F(TranslationServerTest, Numbers) {
	const struct {
		const char *number;
		const char *locale;
		const char *formatted;
	} cases[] = {
		{ "-1.5e+3", "ar", "-\u0661\u066B\u0665\u0627\u0633+\u0663" },
		{ "1,234.5", "bn", "\u09E7.\u09E8\u09E9\u09EA.\u09EB" },
		{ "3.5", "ar_EG", "\u0663\u066B\u0665" },
		{ "3.5", "ar-EG", "3.5" },
		{ "2E9", "ff", "\U0001E952\U0001E909\U0001E959" },
		{ "10", "ccp", "\U00011137\U00011136" },
		{ "7", "en", "7" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8_text(server->format_number(S(c.number), c.locale)), c.formatted) << c.number << " " << c.locale;
	}
	EXPECT_EQ(utf8_text(server->parse_number(S("-\u0661\u066B\u0665\u0627\u0633+\u0663"), "ar")), "-1.5e+3");
	EXPECT_EQ(utf8_text(server->parse_number(S("\u09E7.\u09E8"), "bn")), "1.2");
	EXPECT_EQ(utf8_text(server->get_percent_sign("fa")), "\u066A");
	EXPECT_EQ(utf8_text(server->get_percent_sign("en")), "%");
	EXPECT_EQ(take_err(), "");

	const struct {
		String (TranslationServer::*op)(const String &, const String &) const;
		const char *function;
		const char *report;
	} refused[] = {
		{ &TranslationServer::format_number, "format_number", "ERROR: Condition \"p_locale.is_empty()\" is true. Returning: p_string" },
		{ &TranslationServer::parse_number, "parse_number", "ERROR: Condition \"p_locale.is_empty()\" is true. Returning: p_string" },
	};
	for (const auto &r : refused) {
		EXPECT_EQ(utf8_text((server->*r.op)("12", "")), "12");
		EXPECT_EQ(single_report(take_err(), r.function, "core/string/translation_server.cpp"), r.report);
	}
	EXPECT_EQ(utf8_text(server->get_percent_sign("")), "%");
	EXPECT_EQ(single_report(take_err(), "get_percent_sign", "core/string/translation_server.cpp"), "ERROR: Condition \"p_locale.is_empty()\" is true. Returning: \"%\"");
}

TEST_F(TranslationServerTest, RegisteredInterface) {
	for (const char *method : { "set_locale", "get_tool_locale", "compare_locales", "standardize_locale", "get_locale_name", "translate", "translate_plural",
				 "get_or_add_domain", "remove_domain", "format_number", "parse_number", "get_percent_sign", "set_pseudolocalization_enabled", "pseudolocalize" }) {
		EXPECT_TRUE(ClassDB::has_method("TranslationServer", method, true)) << method;
	}
	const Variant standardized = server->call("standardize_locale", String("zh"), true);
	EXPECT_EQ(utf8_text(String(standardized)), "zh_Hans_CN");
	const Variant typed = server->call("get_translations");
	EXPECT_EQ(typed.get_type(), Variant::ARRAY);
	EXPECT_EQ(utf8_text(Array(typed).get_typed_class_name()), "Translation");
}

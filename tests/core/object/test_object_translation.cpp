// Objects translate their messages through the translation server: the main
// domain or the object's own named domain, with contexts and plural forms;
// the engine's own message translation goes through the main domain.

#include "core/string/translation_server.h"
#include "object_test_classes.h"
#include "support/string_text.h"

namespace {

class ObjectTranslationTest : public ObjectTest {
protected:
	TranslationServer *server = nullptr;
	Object *object = nullptr;

	void SetUp() override {
		ObjectTest::SetUp();
		server = memnew(TranslationServer);
		server->add_translation(german("Hallo"));
		server->set_locale("de");
		object = memnew(Object);
	}
	void TearDown() override {
		memdelete(object);
		memdelete(server);
		ObjectTest::TearDown();
	}

	// A German translation of "Hello" (p_hello), of "Hello" in the context
	// "formal", of the plural "apple"/"apples" and of the unit "KiB".
	static Ref<Translation> german(const char *p_hello) {
		Ref<Translation> translation;
		translation.instantiate();
		translation->set_locale("de");
		translation->add_message("Hello", String::from_utf8(p_hello));
		translation->add_message("Hello", "Guten Tag", "formal");
		Vector<String> apples;
		apples.push_back("Apfel");
		apples.push_back(String::from_utf8("Äpfel"));
		translation->add_plural_message("apple", apples);
		translation->add_message("KiB", "KiO");
		return translation;
	}
};

TEST_F(ObjectTranslationTest, MessagesGoThroughTheMainDomain) {
	struct Case {
		const char *message;
		const char *context;
		const char *expected;
	} cases[] = {
		{ "Hello", "", "Hallo" },
		{ "Hello", "formal", "Guten Tag" },
		{ "Bye", "", "Bye" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(utf8_text(object->tr(c.message, c.context)), c.expected) << c.message << " " << c.context;
	}
	EXPECT_EQ(utf8_text(object->tr_n("apple", "apples", 1)), "Apfel");
	EXPECT_EQ(utf8_text(object->tr_n("apple", "apples", 2)), "Äpfel");
	EXPECT_EQ(utf8_text(object->tr_n("pear", "pears", 2)), "pears");
	// The bound forms answer the same.
	EXPECT_EQ(utf8_text(String(object->call("tr", "Hello"))), "Hallo");
	EXPECT_EQ(utf8_text(String(object->call("tr_n", "apple", "apples", 0))), "Äpfel");
	EXPECT_EQ(take_err(), "");
}

TEST_F(ObjectTranslationTest, SwitchedOffTheMessageStays) {
	object->set_message_translation(false);
	EXPECT_EQ(utf8_text(object->tr("Hello")), "Hello");
	EXPECT_EQ(utf8_text(object->tr_n("apple", "apples", 1)), "apple");
	EXPECT_EQ(utf8_text(object->tr_n("apple", "apples", 3)), "apples");
	object->set_message_translation(true);
	EXPECT_EQ(utf8_text(object->tr("Hello")), "Hallo");
}

TEST_F(ObjectTranslationTest, ANamedDomainServesItsObjectsAlone) {
	Ref<TranslationDomain> menu = server->get_or_add_domain("menu");
	menu->add_translation(german("Servus"));
	object->set_translation_domain("menu");
	EXPECT_EQ(utf8_text(object->tr("Hello")), "Servus");
	EXPECT_EQ(utf8_text(server->translate("Hello")), "Hallo");

	// The domain's locale override decides the object's locale.
	EXPECT_EQ(utf8_text(object->get_translation_locale()), "de");
	menu->set_locale_override("fr");
	EXPECT_EQ(utf8_text(object->get_translation_locale()), "fr");
	EXPECT_EQ(utf8_text(object->tr("Hello")), "Hello");
	object->set_translation_domain("elsewhere_unregistered");
	EXPECT_EQ(utf8_text(object->get_translation_locale()), "de");
}

TEST_F(ObjectTranslationTest, EngineMessagesUseTheMainDomain) {
	EXPECT_EQ(utf8_text(translate_text("KiB", "")), "KiO");
	EXPECT_EQ(utf8_text(String::humanize_size(2048)), "2.00 KiO");
	EXPECT_EQ(utf8_text(translate_text("MiB", "")), "MiB");
}

} // namespace
